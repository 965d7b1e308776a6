/*
 * Keeps, per MemberID, which slots a module is known to hold, and moves that knowledge to and from
 * a JSON document with a "members" array. load and fromBytes parse it, and toBytes writes it with
 * the members sorted by id, so equal content always gives equal bytes. operator== and
 * updateKnownImages compare those bytes to tell whether anything changed. learn, forgetSlots and
 * forget edit the hash in memory. saveKnownImages writes through a SaveSet, and removes the file
 * once no member is left.
 */
#include "project/known_images.h"

#include "common/log.h"
#include "project/save_set.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zvr::project {

namespace {

// "2=0300 3=0000 ...": slot and the stored telegram's two bytes in hexadecimal.
QString slotsText(const QMap<int, bus::Telegram>& held) {
    QStringList parts;
    parts.reserve(held.size());
    // QMap iterates in ascending slot order, so equal maps always give the same text.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        parts << QStringLiteral("%1=%2%3")
                     .arg(it.key())
                     .arg(it->byte0, 2, 16, QLatin1Char('0'))
                     .arg(it->byte1, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// Each space-separated part must be "slot=hhhh" with a slot from 0 to 127 and exactly four hex
// digits. For example, "2=0300" gives slot 2 with bytes 0x03 and 0x00. One bad part fails the
// whole text, an empty text gives an empty map, and a slot named twice keeps its last bytes.
Result<QMap<int, bus::Telegram>> parseSlots(const QString& text) {
    QMap<int, bus::Telegram> held;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        bool slotOk = false;
        bool bytesOk = false;
        // Without '=', eq is -1 and both halves are read from the whole part; the eq < 0 test
        // below rejects that case whatever the conversions gave.
        const int slot = part.left(eq).toInt(&slotOk);
        const uint bytes = part.mid(eq + 1).toUInt(&bytesOk, 16);
        // The length test counts the characters after '='. For example, "2=300" parses as hex but
        // is refused, keeping the fixed four-digit form that slotsText writes.
        if (eq < 0 || !slotOk || !bytesOk || part.size() - eq - 1 != 4 || slot < 0 || slot > 127)
            return makeError(QStringLiteral("slot '%1' cannot be read").arg(part));
        held.insert(
            slot, bus::Telegram::raw(static_cast<int>(bytes >> 8), static_cast<int>(bytes & 0xFF)));
    }
    return held;
}

} // namespace

Result<KnownImages> KnownImages::load(const QString& projectDir) {
    QFile file(QDir(projectDir).filePath(kKnownImagesFile));
    // A project without the file is not an error: it simply knows nothing yet.
    if (!file.exists())
        return KnownImages{};
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("%1: %2").arg(kKnownImagesFile, file.errorString()));
    return fromBytes(file.readAll());
}

Result<KnownImages> KnownImages::fromBytes(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return makeError(QStringLiteral("%1 cannot be read: %2")
                             .arg(kKnownImagesFile, parseError.errorString()));
    KnownImages images;
    // A missing or non-array "members" yields an empty set rather than an error.
    for (const QJsonValue& value : document.object().value(QStringLiteral("members")).toArray()) {
        const QJsonObject o = value.toObject();
        KnownImage image;
        const QString memberId = o.value(QStringLiteral("memberId")).toString();
        // Missing group or address read as -1.
        image.group = o.value(QStringLiteral("group")).toInt(-1);
        image.address = o.value(QStringLiteral("address")).toInt(-1);
        image.version = o.value(QStringLiteral("version")).toString();
        image.learnt =
            QDateTime::fromString(o.value(QStringLiteral("learnt")).toString(), Qt::ISODateWithMs);
        const auto held = parseSlots(o.value(QStringLiteral("slots")).toString());
        // One member without an id or with unreadable slots fails the whole file, not just that
        // member. A MemberID that appears twice keeps the later entry.
        if (memberId.isEmpty() || !held)
            return makeError(QStringLiteral("%1 cannot be read: %2")
                                 .arg(kKnownImagesFile, held ? QStringLiteral("a member "
                                                                              "without MemberID")
                                                             : held.errorText()));
        image.held = *held;
        images.m_images.insert(memberId, image);
    }
    return images;
}

QByteArray KnownImages::toBytes() const {
    // QHash order is arbitrary, so the ids are sorted to make the output deterministic.
    QStringList ids = m_images.keys();
    ids.sort();
    QJsonArray members;
    for (const QString& id : ids) {
        const KnownImage& image = m_images[id];
        members.append(QJsonObject{
            {QStringLiteral("memberId"), id},
            {QStringLiteral("group"), image.group},
            {QStringLiteral("address"), image.address},
            {QStringLiteral("version"), image.version},
            {QStringLiteral("learnt"), image.learnt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("slots"), slotsText(image.held)}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("members"), members}})
        .toJson(QJsonDocument::Indented);
}

const KnownImage* KnownImages::find(const QString& memberId) const {
    const auto it = m_images.constFind(memberId);
    return it == m_images.cend() ? nullptr : &*it;
}

void KnownImages::learn(const QString& memberId, int group, int address, const QString& version,
                        const QMap<int, bus::Telegram>& held, const QDateTime& when) {
    // operator[] creates a default image for an unknown member. When the stored image is not about
    // this group, address and version, it is replaced, so slots learnt at another place or version
    // are dropped before the new ones go in.
    KnownImage& image = m_images[memberId];
    if (!image.isAbout(group, address, version)) {
        image = KnownImage{};
        image.group = group;
        image.address = address;
        image.version = version;
    }
    // This merges rather than replaces: slots not named in held keep what was known before, and
    // named ones take the new bytes.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        image.held.insert(it.key(), *it);
    image.learnt = when.toUTC();
}

void KnownImages::forgetSlots(const QString& memberId, const QList<int>& slotNumbers) {
    const auto it = m_images.find(memberId);
    if (it == m_images.end())
        return;
    for (const int slot : slotNumbers)
        it->held.remove(slot);
    // A member with no known slot left is removed, so isEmpty() and the deletion of the file in
    // saveKnownImages follow from it.
    if (it->held.isEmpty())
        m_images.erase(it);
}

void KnownImages::forget(const QString& memberId) {
    m_images.remove(memberId);
}

// Comparing the serialised form ignores hash order, but does count every field that is written,
// including the learnt time to the millisecond.
bool operator==(const KnownImages& a, const KnownImages& b) {
    return a.toBytes() == b.toBytes();
}

Status saveKnownImages(const QString& projectDir, const KnownImages& images,
                       const QString& action) {
    const QString path = QDir(projectDir).filePath(kKnownImagesFile);
    SaveSet set;
    // An empty set removes the file; when there is no file, nothing is saved and no save is
    // recorded.
    if (images.isEmpty()) {
        if (!QFile::exists(path))
            return {};
        set.addRemoval(path);
    } else {
        set.addBytes(path, images.toBytes());
    }
    return saveTogether(projectDir, set, action);
}

Status updateKnownImages(const QString& projectDir, const QString& action,
                         const std::function<void(KnownImages&)>& change) {
    auto loaded = KnownImages::load(projectDir);
    if (!loaded)
        qCWarning(lcProject).noquote()
            << loaded.errorText() << "- every module is taken as unknown from here";
    KnownImages images = loaded ? std::move(*loaded) : KnownImages{};
    // A damaged file has no "before" bytes and skips the comparison below, so it is always
    // rewritten from the fresh set, even when change does nothing.
    const QByteArray before = loaded ? images.toBytes() : QByteArray();
    change(images);
    if (loaded && images.toBytes() == before)
        return {};
    return saveKnownImages(projectDir, images, action);
}

} // namespace zvr::project

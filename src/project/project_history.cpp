/*
 * Keeps, lists, compares and restores earlier versions of a project's files in numbered history
 * folders. A save passes each file's before and after bytes to writeVersion, which stores the old
 * bytes compressed and an index with row and member counts; dropOldVersions then trims the oldest
 * folders. listVersions reads those indexes newest first, filesOfVersion rebuilds a version's
 * files from them, and diffVersions and revertToVersion build on filesOfVersion. Version folders
 * are ordered by their numeric name, and a folder without a readable index is left out of every
 * listing, so version numbers count only indexed folders.
 */
#include "project/project_history.h"

#include "project/known_images.h"
#include "project/save_set.h"

#include "common/function_names.h"
#include "common/ini_file.h"
#include "common/log.h"
#include "data/column_names.h"
#include "data/datapacket/datapacket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zvr::project {

namespace column = data::column;

namespace {

const QString kCompressedSuffix = QStringLiteral(".z");

// Any folder name that parses as an integer counts as a version; other folders in the history
// folder are ignored.
bool isVersionId(const QString& name) {
    bool number = false;
    name.toLongLong(&number);
    return number && !name.isEmpty();
}

QStringList versionIds(const QString& projectDir) {
    QStringList ids;
    for (const QString& name :
         QDir(historyFolder(projectDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (isVersionId(name))
            ids << name;
    }
    // Sorted by numeric value, oldest first, so ordering does not depend on the zero padding
    // nextVersionId gives.
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    return ids;
}

// Returns an error when opening, writing all bytes or flushing fails; on Unix the file is then
// fsynced so the bytes reach the disk before the index that names them.
Status writeSynced(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
#ifdef Q_OS_UNIX
    ::fsync(file.handle());
#endif
    return {};
}

// On Unix the folder itself is opened and fsynced so its new entries survive a crash; elsewhere
// this does nothing.
void syncFolder(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// A file that did not exist reads as an empty packet, so every row of the other side counts as
// added or removed; only unreadable bytes give nullopt.
std::optional<datapacket::Packet> packetOf(const std::optional<QByteArray>& bytes,
                                           const QString& name) {
    if (!bytes)
        return datapacket::Packet{};
    auto packet = datapacket::readBytes(*bytes, name);
    if (!packet)
        return std::nullopt;
    return std::move(packet).value();
}

// An invalid value gets a control-character marker so it never equals an empty text, and the
// fields are joined with the unit separator, which a field value is unlikely to contain.
QString rowKey(const QList<QVariant>& row) {
    QStringList parts;
    for (const QVariant& v : row)
        parts << (v.isValid() ? v.toString() : QStringLiteral("\x01"));
    return parts.join(QChar(0x1f));
}

// The rows added and removed between two packets, and the members of those rows.
void countChanges(VersionFile& out, const std::optional<QByteArray>& before,
                  const std::optional<QByteArray>& after) {
    // Either side unreadable marks both counts as -1, meaning not read.
    const auto old = packetOf(before, out.file);
    const auto now = packetOf(after, out.file);
    if (!old || !now) {
        out.rowsAdded = out.rowsRemoved = -1;
        return;
    }
    // A multiset comparison: each old row may match one equal new row. Example: old rows A, A, B
    // and new rows A, C give one added row (C) and two removed rows (one A and B).
    QHash<QString, int> counts;
    for (const auto& row : old->rows)
        ++counts[rowKey(row)];
    QSet<QString> members;
    const int oldMember = old->fieldIndex(column::MemberID);
    const int newMember = now->fieldIndex(column::MemberID);
    QList<const QList<QVariant>*> added;
    for (const auto& row : now->rows) {
        auto it = counts.find(rowKey(row));
        // A row matched before its count reaches zero is unchanged; once the matches are used up,
        // further copies count as added.
        if (it != counts.end() && *it > 0) {
            --*it;
            continue;
        }
        ++out.rowsAdded;
        if (newMember >= 0)
            members.insert(row.value(newMember).toString());
    }
    // The reverse pass uses counts of the new rows, so a changed row counts once as added and once
    // as removed.
    QHash<QString, int> kept;
    for (const auto& row : now->rows)
        ++kept[rowKey(row)];
    for (const auto& row : old->rows) {
        auto it = kept.find(rowKey(row));
        if (it != kept.end() && *it > 0) {
            --*it;
            continue;
        }
        ++out.rowsRemoved;
        if (oldMember >= 0)
            members.insert(row.value(oldMember).toString());
    }
    // The members are sorted so the index lists them in a stable order.
    out.members = QStringList(members.cbegin(), members.cend());
    out.members.sort();
}

} // namespace

QString historyFolder(const QString& projectDir) {
    return QDir(projectDir).filePath(kHistoryFolder);
}

// A negative setting falls back to the default; 0 is kept as is and means no versions are kept.
int keptVersionsSetting(const QString& zvrIniPath) {
    const int kept = IniFile(zvrIniPath)
                         .readInteger(QStringLiteral("Project"), QStringLiteral("KeptVersions"),
                                      kDefaultKeptVersions);
    return kept >= 0 ? kept : kDefaultKeptVersions;
}

QList<ProjectVersion> listVersions(const QString& projectDir) {
    QList<ProjectVersion> versions;
    const QStringList ids = versionIds(projectDir);
    // Walks the ids from the highest down, so index 0 is the newest save, that is version 1.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        ProjectVersion v;
        v.id = *it;
        v.folder = QDir(historyFolder(projectDir)).filePath(*it);
        QFile index(QDir(v.folder).filePath(kHistoryIndex));
        if (!index.open(QIODevice::ReadOnly)) {
            qCWarning(lcProject) << "version without an index:" << v.folder;
            continue;
        }
        const QJsonObject o = QJsonDocument::fromJson(index.readAll()).object();
        v.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
        v.action = o.value(QStringLiteral("action")).toString();
        for (const QJsonValue& f : o.value(QStringLiteral("files")).toArray()) {
            const QJsonObject fo = f.toObject();
            VersionFile file;
            file.file = fo.value(QStringLiteral("file")).toString();
            // A missing "existed" key reads as true.
            file.existed = fo.value(QStringLiteral("existed")).toBool(true);
            file.rowsAdded = fo.value(QStringLiteral("rowsAdded")).toInt();
            file.rowsRemoved = fo.value(QStringLiteral("rowsRemoved")).toInt();
            for (const QJsonValue& m : fo.value(QStringLiteral("members")).toArray())
                file.members << m.toString();
            v.files << file;
        }
        versions << v;
    }
    return versions;
}

Result<std::optional<QByteArray>> versionFileBytes(const ProjectVersion& version,
                                                   const QString& file) {
    const auto found = std::find_if(version.files.cbegin(), version.files.cend(),
                                    [&](const VersionFile& f) { return f.file == file; });
    // Asking for a file the version did not change is an error, not a read from disk.
    if (found == version.files.cend())
        return makeError(QStringLiteral("version %1 does not hold %2").arg(version.id, file));
    // A file the save created has no stored bytes; an empty optional says it did not exist before
    // that save.
    if (!found->existed)
        return std::optional<QByteArray>();
    QFile stored(QDir(version.folder).filePath(file + kCompressedSuffix));
    if (!stored.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot read %1").arg(stored.fileName()));
    // qUncompress gives a null array for bytes it cannot unpack, reported as damage.
    const QByteArray bytes = qUncompress(stored.readAll());
    if (bytes.isNull())
        return makeError(QStringLiteral("%1 is damaged").arg(stored.fileName()));
    return std::optional<QByteArray>(bytes);
}

Result<QMap<QString, std::optional<QByteArray>>> filesOfVersion(const QString& projectDir, int n) {
    const QList<ProjectVersion> versions = listVersions(projectDir);
    // n may equal the count, which rebuilds the project as it was before the oldest kept save; 0
    // gives an empty map, meaning the project as it is now.
    if (n < 0 || n > versions.size())
        return makeError(QStringLiteral("there is no version %1 (the project has %2)")
                             .arg(n)
                             .arg(versions.size()));
    // A file takes its bytes from the oldest of the saves since version n that changed it.
    QMap<QString, std::optional<QByteArray>> files;
    // Saves are walked newest first and later inserts overwrite, so the oldest save since version
    // n wins. Example: n = 2, a file changed by both saves takes the bytes saved by version 2.
    for (int i = 0; i < n; ++i) {
        for (const VersionFile& f : versions[i].files) {
            const auto bytes = versionFileBytes(versions[i], f.file);
            if (!bytes)
                return bytes.error();
            files.insert(f.file, *bytes);
        }
    }
    return files;
}

QString nextVersionId(const QString& projectDir) {
    const QStringList ids = versionIds(projectDir);
    const qlonglong next = ids.isEmpty() ? 1 : ids.last().toLongLong() + 1;
    // Zero-padded to six digits: after "000017" comes "000018"; with no versions the first is
    // "000001".
    return QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
}

Status writeVersion(const QString& folder, const QDateTime& time, const QString& action,
                    const QList<VersionInput>& files) {
    if (!QDir().mkpath(folder))
        return makeError(QStringLiteral("Cannot make %1").arg(folder));
    QJsonArray list;
    for (const VersionInput& f : files) {
        // existed is true exactly when the file had bytes before this save.
        VersionFile counted{f.file, f.before.has_value(), 0, 0, {}};
        countChanges(counted, f.before, f.after);
        // Only the old bytes are kept; a file the save created leaves just its index entry.
        if (f.before) {
            const QString path = QDir(folder).filePath(f.file + kCompressedSuffix);
            // The file name may hold sub-folders, which are made under the version folder.
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (const Status s = writeSynced(path, qCompress(*f.before)); !s)
                return s;
        }
        QJsonObject o;
        o.insert(QStringLiteral("file"), f.file);
        o.insert(QStringLiteral("existed"), counted.existed);
        o.insert(QStringLiteral("rowsAdded"), counted.rowsAdded);
        o.insert(QStringLiteral("rowsRemoved"), counted.rowsRemoved);
        o.insert(QStringLiteral("members"), QJsonArray::fromStringList(counted.members));
        list.append(o);
    }
    QJsonObject index;
    index.insert(QStringLiteral("time"), time.toString(Qt::ISODateWithMs));
    index.insert(QStringLiteral("action"), action);
    index.insert(QStringLiteral("files"), list);
    // The index is written after all stored files, so a write that stops early leaves a folder
    // without an index, which listVersions skips.
    if (const Status s = writeSynced(QDir(folder).filePath(kHistoryIndex),
                                     QJsonDocument(index).toJson(QJsonDocument::Indented));
        !s)
        return s;
    syncFolder(folder);
    return {};
}

void dropOldVersions(const QString& projectDir, int kept) {
    const QStringList ids = versionIds(projectDir);
    // ids run oldest first, so this removes all but the last `kept`. Example: 23 versions and kept
    // 20 remove the three oldest; kept 0 removes every version. A failed removal is only logged.
    for (qsizetype i = 0; i + kept < ids.size(); ++i) {
        const QString folder = QDir(historyFolder(projectDir)).filePath(ids[i]);
        if (!QDir(folder).removeRecursively())
            qCWarning(lcProject) << "cannot drop the old version" << folder;
    }
}

// --- What differs -----------------------------------------------------------------------

namespace {

// A project's files in one version, read on demand.
class VersionView {
public:
    VersionView(QString projectDir, QMap<QString, std::optional<QByteArray>> files)
        : m_dir(std::move(projectDir)), m_files(std::move(files)) {}

    // A file named in the map takes those bytes, including nullopt for a file that did not exist
    // then; any other file is read from the project folder, and an unreadable one gives nullopt.
    std::optional<QByteArray> bytes(const QString& file) const {
        if (const auto it = m_files.constFind(file); it != m_files.constEnd())
            return *it;
        QFile f(QDir(m_dir).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    }
    // A missing or unreadable file gives an empty packet; parse errors are logged as well.
    datapacket::Packet packet(const QString& file) const {
        const auto b = bytes(file);
        if (!b)
            return {};
        auto p = datapacket::readBytes(*b, file);
        if (!p) {
            qCWarning(lcProject).noquote() << p.errorText();
            return {};
        }
        return std::move(p).value();
    }
    // MemberID to name.
    QHash<QString, QString> memberNames() const {
        // Without a MemberID field no names are collected; without a Name field each member maps
        // to an empty text.
        QHash<QString, QString> names;
        const datapacket::Packet p = packet(QStringLiteral("Members.xml"));
        const int id = p.fieldIndex(column::MemberID);
        const int name = p.fieldIndex(column::Name);
        for (const auto& row : p.rows)
            if (id >= 0)
                names.insert(row.value(id).toString(),
                             name >= 0 ? row.value(name).toString() : QString());
        return names;
    }

private:
    QString m_dir;
    QMap<QString, std::optional<QByteArray>> m_files;
};

QString valueText(const QVariant& v) {
    return v.isValid() ? v.toString() : QString();
}

// A member's own fields as one text ("Name=Keuken, Group=1, ...").
QString memberFieldsText(const datapacket::Packet& p, const QList<QVariant>& row) {
    QStringList parts;
    // Only fields with a valid value are named, in the packet's field order.
    for (qsizetype i = 0; i < p.fields.size(); ++i) {
        if (row.value(i).isValid())
            parts << p.fields[i].name + QLatin1Char('=') + valueText(row.value(i));
    }
    return parts.join(QStringLiteral(", "));
}

// An action row as the read-out compare names a slot: its target and its function.
QString actionRowText(const datapacket::Packet& p, const QList<QVariant>& row,
                      const QHash<QString, QString>& names) {
    QStringList parts;
    const int target = p.fieldIndex(column::ActionID);
    const int function = p.fieldIndex(column::Function);
    const int onOff = p.fieldIndex(column::On_Off);
    if (target >= 0) {
        const QString id = valueText(row.value(target));
        // The target is named by the member's name, else by its id, and "-" when it has no id.
        parts << QStringLiteral("doel %1").arg(id.isEmpty() ? QStringLiteral("-")
                                                            : names.value(id, id));
    }
    if (function >= 0) {
        const int code = row.value(function).toInt();
        const QString name = defaultFunctionName(code);
        // An unknown function code is shown as its number.
        parts << QStringLiteral("functie %1").arg(name.isEmpty() ? QString::number(code) : name);
    }
    if (onOff >= 0)
        parts << (row.value(onOff).toBool() ? QStringLiteral("aan") : QStringLiteral("uit"));
    // The other values, so that no difference goes unnamed.
    for (qsizetype i = 0; i < p.fields.size(); ++i) {
        const QString& field = p.fields[i].name;
        // Skips the fields already named above, the owner and module ids, ActionNr and empty
        // values.
        if (i == target || i == function || i == onOff || field == column::MemberID ||
            field.endsWith(QStringLiteral("ModuleID")) || field == column::ActionNr ||
            !row.value(i).isValid() || valueText(row.value(i)).isEmpty())
            continue;
        parts << field + QLatin1Char('=') + valueText(row.value(i));
    }
    return parts.join(QStringLiteral(", "));
}

// The key of an action row: its owner and its slot (ActionNr, else Switch/Register, else
// its place among the owner's rows).
struct RowKey {
    QString member;
    QString slot;
};

QList<std::pair<RowKey, QString>> actionRows(const datapacket::Packet& p,
                                             const QHash<QString, QString>& names) {
    QList<std::pair<RowKey, QString>> rows;
    const int owner = p.fieldIndex(column::MemberID);
    // The slot is ActionNr, else Switch; a Register value is appended after a dot, so Switch 3
    // with Register 1 gives "3.1".
    int slotField = p.fieldIndex(column::ActionNr);
    if (slotField < 0)
        slotField = p.fieldIndex(column::Switch);
    const int reg = p.fieldIndex(column::Register);
    QHash<QString, int> places;
    for (const auto& row : p.rows) {
        const QString member = owner >= 0 ? valueText(row.value(owner)) : QString();
        QString slot = slotField >= 0 ? valueText(row.value(slotField)) : QString();
        if (reg >= 0)
            slot += QLatin1Char('.') + valueText(row.value(reg));
        // With neither slot field the row's place among its owner's rows is used (1, 2, ...), and
        // it replaces any register text.
        if (slotField < 0)
            slot = QString::number(++places[member]);
        rows.append({{member, slot}, actionRowText(p, row, names)});
    }
    return rows;
}

} // namespace

Result<QList<VersionDifference>> diffVersions(const QString& projectDir, int from, int to) {
    const auto fromFiles = filesOfVersion(projectDir, from);
    if (!fromFiles)
        return fromFiles.error();
    const auto toFiles = filesOfVersion(projectDir, to);
    if (!toFiles)
        return toFiles.error();
    // Both views fall back to the project folder for files their map does not name, so unchanged
    // files compare equal.
    const VersionView before(projectDir, *fromFiles);
    const VersionView after(projectDir, *toFiles);

    // The files either side names that may differ: those some save between them changed.
    QSet<QString> candidates;
    for (auto it = fromFiles->cbegin(); it != fromFiles->cend(); ++it)
        candidates.insert(it.key());
    for (auto it = toFiles->cbegin(); it != toFiles->cend(); ++it)
        candidates.insert(it.key());
    // What the modules were known to hold is no design of the project: no rows to compare.
    candidates.remove(kKnownImagesFile);
    QStringList files(candidates.cbegin(), candidates.cend());
    files.sort(Qt::CaseInsensitive);
    // The members first.
    if (files.removeOne(QStringLiteral("Members.xml")))
        files.prepend(QStringLiteral("Members.xml"));

    // Names from both sides are merged, and the later side wins for a member present in both.
    QHash<QString, QString> names = before.memberNames();
    names.insert(after.memberNames());
    const auto nameOf = [&](const QString& id) {
        const QString name = names.value(id);
        return name.isEmpty() ? id : name;
    };

    QList<VersionDifference> differences;
    for (const QString& file : files) {
        // Byte-identical files are skipped before any parsing.
        if (before.bytes(file) == after.bytes(file))
            continue;
        const datapacket::Packet a = before.packet(file);
        const datapacket::Packet b = after.packet(file);
        if (file == QLatin1String("Members.xml")) {
            // Members are keyed by MemberID; a member on one side only shows an empty text on the
            // other.
            QMap<QString, QString> left;
            QMap<QString, QString> right;
            const int ida = a.fieldIndex(column::MemberID);
            const int idb = b.fieldIndex(column::MemberID);
            for (const auto& row : a.rows)
                left.insert(valueText(row.value(ida)), memberFieldsText(a, row));
            for (const auto& row : b.rows)
                right.insert(valueText(row.value(idb)), memberFieldsText(b, row));
            QStringList ids = left.keys() + right.keys();
            ids.removeDuplicates();
            for (const QString& id : ids) {
                if (left.value(id) != right.value(id))
                    differences.append({file, nameOf(id), {}, left.value(id), right.value(id)});
            }
            continue;
        }
        // Action rows, by member and slot; rows that share a key are paired in order.
        QMap<QString, QStringList> left;
        QMap<QString, QStringList> right;
        QMap<QString, RowKey> keys;
        // In slot order: a number sorts by its value.
        const auto keyText = [](const RowKey& k) {
            bool number = false;
            const int n = k.slot.toInt(&number);
            // Numeric slots are padded to ten digits so the map orders them by value: "2" sorts
            // before "10". Other slots such as "3.1" sort as text.
            return k.member + QChar(0x1f) +
                   (number ? QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')) : k.slot);
        };
        for (const auto& [key, text] : actionRows(a, names)) {
            left[keyText(key)] << text;
            keys.insert(keyText(key), key);
        }
        for (const auto& [key, text] : actionRows(b, names)) {
            right[keyText(key)] << text;
            keys.insert(keyText(key), key);
        }
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            const QStringList l = left.value(it.key());
            const QStringList r = right.value(it.key());
            // Rows sharing a key are paired by position; an unmatched row is reported against an
            // empty text.
            for (qsizetype i = 0; i < qMax(l.size(), r.size()); ++i) {
                // A pair is skipped only when both rows exist and read alike.
                if (l.value(i) == r.value(i) && i < l.size() && i < r.size())
                    continue;
                differences.append({file, nameOf(it->member), it->slot,
                                    i < l.size() ? l[i] : QString(),
                                    i < r.size() ? r[i] : QString()});
            }
        }
    }
    return differences;
}

Result<QStringList> revertToVersion(const QString& projectDir, int n, int keptVersions) {
    // Version 0 is the project as it is now, so there is nothing to revert to.
    if (n < 1)
        return makeError(QStringLiteral("a version is numbered from 1"));
    const auto files = filesOfVersion(projectDir, n);
    if (!files)
        return files.error();
    SaveSet set;
    QStringList written;
    for (auto it = files->cbegin(); it != files->cend(); ++it) {
        // Putting the design back changes nothing in the modules: what they are known to hold
        // stays as it was learnt last.
        if (it.key() == kKnownImagesFile)
            continue;
        const QString path = QDir(projectDir).filePath(it.key());
        // A file that did not exist in version n is removed.
        if (it->has_value())
            set.addBytes(path, **it);
        else
            set.addRemoval(path);
        // The list names removed files as well as written ones.
        written << it.key();
    }
    // The revert is written as one ordinary save, with an action text naming the version.
    if (const Status s = saveTogether(
            projectDir, set, QStringLiteral("project revert --to %1").arg(n), {keptVersions, {}});
        !s)
        return s.error();
    return written;
}

} // namespace zvr::project

/*
 * Backs the member change window: it offers factory addresses and version choices, marks members
 * that belong to another module, and turns a requested rename or move into a plan.
 * planMemberChange reads the members table's stored rows without moving its cursor and either
 * refuses the change or returns a plan that leaves the place unchanged, protects a module part, or
 * moves the member with a re-addressing sequence. applyMemberChange then writes that plan to the
 * member's row and posts it. It trusts the plan's kind and repeats none of the range or clash
 * checks, so the plan must come from planMemberChange for the same request.
 */
#include "members/member_change.h"

#include "data/column_names.h"
#include "data/table.h"
#include "data/text_tables.h"

namespace zvr::members {

namespace column = data::column;

namespace {

// Each message has two lines joined by a carriage return. The range messages are filled with
// "oude" or "nieuwe" and the refused number.
const QString kGroupRange = QStringLiteral("De %1 groep moet een getal van 0 tot 15 zijn (nu %2).\r"
                                           "Er werd niets gewijzigd of verzonden.");
const QString kAddressRange =
    QStringLiteral("Het %1 adres moet een getal van 0 tot 255 zijn (nu %2).\r"
                   "Er werd niets gewijzigd of verzonden.");
const QString kPlaceTaken = QStringLiteral("Groep %1, adres %2 is al in gebruik door \"%3\".\r"
                                           "Er werd niets gewijzigd of verzonden.");
const QString kNoSuchMember = QStringLiteral("Het member %1 bestaat niet in dit project.");

// The position of a column among a table's stored values; -1 when it is not stored.
int storedPosition(const data::Table& table, const QString& column) {
    // Stored rows hold only the stored columns, so the table's column index is translated into a
    // position in that list. indexOf gives -1 when the column is not stored.
    return table.storedColumns().indexOf(table.columnIndex(column));
}

} // namespace

const QString kModulePartMoveWarning =
    QStringLiteral("Dit adres hoort bij een module, de adressering wordt niet aangepast.\r"
                   "Enkel het hoofdadres kan gewijzigd worden.");

const QList<FactoryAddress>& factoryAddresses() {
    // Built once on the first call and shared by reference with every caller.
    static const QList<FactoryAddress> buttons = {
        {QStringLiteral("KXW/GLO2P"), 1, false},    {QStringLiteral("BTQ"), 2, false},
        {QStringLiteral("PXR"), 3, false},          {QStringLiteral("HVQ"), 5, false},
        {QStringLiteral("AGD"), 8, false},          {QStringLiteral("PHQ"), 9, false},
        {QStringLiteral("AYR"), 11, false},         {QStringLiteral("GWM"), 15, false},
        {QStringLiteral("GWR"), 35, false},         {QStringLiteral("VDT"), 44, false},
        {QStringLiteral("BTQ6W6RKnop"), 46, false}, {QStringLiteral("BTQ6W6RLed"), 47, false},
        {QStringLiteral("Kelvoon"), 1, true},       {QStringLiteral("Drukknopprint"), 10, true},
        {QStringLiteral("Thermostaat"), 3, true},
    };
    return buttons;
}

bool isAudioZone(const QString& version) {
    // Member creation makes zones of all four gateways.
    for (const char* zone : {"GWR", "GWM", "GWX", "GWK"}) {
        if (version == QLatin1String(zone))
            return true;
    }
    return false;
}

bool isPartOfModule(const QString& version) {
    return isAudioZone(version) || version == QLatin1String("SDim") ||
           version == QLatin1String("Control");
}

std::optional<VersionChoice> versionChoice(const data::VersionsFile& versions,
                                           const QString& version) {
    QString type;
    // GLO2P is tested first and keeps its five-character type. BTQ, PXR and PHQ use their first
    // three characters, so "BTQ2" reads the "BTQ" section.
    if (version.startsWith(QLatin1String("GLO2P")))
        type = QStringLiteral("GLO2P");
    else if (version.startsWith(QLatin1String("BTQ")) || version.startsWith(QLatin1String("PXR")) ||
             version.startsWith(QLatin1String("PHQ")))
        type = version.left(3);
    else
        return std::nullopt;
    VersionChoice choice{versions.versionsOf(type), versions.currentVersion(type)};
    // When Versions.ini names no current version for the type, the member's own Version is offered
    // as the current one.
    if (choice.current.isEmpty())
        choice.current = version;
    return choice;
}

Result<int> parseAddressField(const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored, so " 12 " gives 12. An empty or non-numeric text fails.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return makeError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

bus::Sequence readdressSequence(int oldAddress, int oldGroup, int newAddress, int newGroup) {
    // For example, old group 2, address 8 and new group 3, address 9 give (8, 0xF2), (9, 0xB3),
    // (1, 0).
    return {bus::Telegram::raw(oldAddress, 0xF0 + oldGroup),
            bus::Telegram::raw(newAddress, 0xB0 + newGroup), bus::Telegram::raw(1, 0)};
}

Result<MemberChangePlan> planMemberChange(const data::Table& members,
                                          const MemberChangeRequest& r) {
    const int idPos = storedPosition(members, column::MemberID);
    const int namePos = storedPosition(members, column::Name);
    const int versionPos = storedPosition(members, column::Version);
    const int groupPos = storedPosition(members, column::Group);
    const int addressPos = storedPosition(members, column::Address);
    const QList<QList<QVariant>> rows = members.storedRows();
    std::optional<QString> storedVersion;
    // Every stored row is scanned. A MemberID that matches no row refuses the change even when
    // nothing moves.
    for (const QList<QVariant>& row : rows) {
        if (row.value(idPos).toString() == r.memberId)
            storedVersion = row.value(versionPos).toString();
    }
    if (!storedVersion)
        return makeError(kNoSuchMember.arg(r.memberId));
    MemberChangePlan plan;
    // With the same group and address the plan stays Unchanged, carries no telegrams and skips the
    // range checks.
    if (!r.moves())
        return plan;
    // The member's stored Version decides protection, not the version typed into the request.
    if (isPartOfModule(*storedVersion)) {
        plan.kind = MemberChangeKind::Protected;
        return plan;
    }
    // Bytes outside their range would be cut on the wire and reach another module or
    // another function: refused before anything is stored or sent.
    const struct {
        int value;
        bool group;
        const char* which;
    } checks[] = {{r.oldGroup, true, "oude"},
                  {r.oldAddress, false, "oude"},
                  {r.newGroup, true, "nieuwe"},
                  {r.newAddress, false, "nieuwe"}};
    // The old place is checked as well, because its values go into the first telegram.
    for (const auto& c : checks) {
        if (c.group && (c.value < 0 || c.value > 15))
            return makeError(kGroupRange.arg(QLatin1String(c.which)).arg(c.value));
        if (!c.group && (c.value < 0 || c.value > 255))
            return makeError(kAddressRange.arg(QLatin1String(c.which)).arg(c.value));
    }
    for (const QList<QVariant>& row : rows) {
        // The member's own row is skipped, so only another member on the new group and address
        // refuses the move. That member's Name goes into the message.
        if (row.value(idPos).toString() != r.memberId &&
            row.value(groupPos).toInt() == r.newGroup &&
            row.value(addressPos).toInt() == r.newAddress)
            return makeError(
                kPlaceTaken.arg(r.newGroup).arg(r.newAddress).arg(row.value(namePos).toString()));
    }
    plan.kind = MemberChangeKind::Moved;
    plan.telegrams = readdressSequence(r.oldAddress, r.oldGroup, r.newAddress, r.newGroup);
    return plan;
}

Status applyMemberChange(data::Table& members, const MemberChangeRequest& r,
                         const MemberChangePlan& plan) {
    // A protected plan writes nothing, not even the name or version.
    if (plan.kind == MemberChangeKind::Protected)
        return {};
    // The cursor is kept when it already sits on the member. Otherwise the table is searched by
    // MemberID.
    if (!members.hasCurrentRow() || members.value(column::MemberID).toString() != r.memberId) {
        if (!members.locate(column::MemberID, r.memberId))
            return makeError(kNoSuchMember.arg(r.memberId));
    }
    const auto set = [&members](const QString& column, const QVariant& value) {
        // A column is written only when its value differs, so an unchanged field does not put the
        // row into editing.
        if (members.value(column) != value && !members.setValue(column, value))
            return false;
        return true;
    };
    bool ok = set(column::Name, r.name);
    // An empty version field leaves the stored Version as it is.
    if (ok && !r.version.isEmpty())
        ok = set(column::Version, r.version);
    if (ok && plan.kind == MemberChangeKind::Moved)
        ok = set(column::Group, r.newGroup) && set(column::Address, r.newAddress);
    // The table's error text is read before cancel, which discards the row's partial edits.
    if (!ok) {
        const QString reason = members.errorString();
        members.cancel();
        return makeError(reason);
    }
    // Pending edits are stored as well, also when nothing else changed.
    if (!members.isEditing())
        return {};
    // A refused post is cancelled so the row does not stay in editing, and the post's status is
    // returned.
    if (const Status posted = members.post(); !posted) {
        members.cancel();
        return posted;
    }
    return {};
}

} // namespace zvr::members

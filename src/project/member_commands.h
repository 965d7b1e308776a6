#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "project/member_panel_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace zvr::data {
class Table;
class VersionsFile;
} // namespace zvr::data

namespace zvr::project {

// The current row of the members table, as the members window's commands use it.
struct CurrentMember {
    QString memberId;
    QString name;
    QString version;
    int group = 0;
    int address = 0;
    int memberType = 0;
    ParameterValues params{};
};

// None when the table has no current row.
std::optional<CurrentMember> currentMember(const data::Table& members);
// The member with this MemberID, found through the members' MemberID index whatever the
// table's filter and cursor (neither moves); its stored values. None when the table is closed
// or holds no such member.
std::optional<CurrentMember> memberOfId(const data::Table& members, const QString& memberId);
// Its row id (data::RowId; 0: none).
quint64 memberRowOfId(const data::Table& members, const QString& memberId);
// Writes the fields into the row of the member with this MemberID (found through the index,
// whatever the cursor and the filter) and posts it; the current row and the filter are as
// they were afterwards. On a refusal the edit is cancelled and the reason returned.
Status storeMemberFieldsOfId(data::Table& members, const QString& memberId,
                             const QList<std::pair<QString, QVariant>>& fields);

// The telegrams of a panel button for a member: Set (A, 0x30+G), Reset, Toggle, Status,
// Timer, Dimmer, Versie and Reboot (data-select 15 and 16), Initialiseer, and Parameters
// (the sixteen parameters at the member's parameter location).
bus::Sequence memberCommandSequence(PanelButton button, const CurrentMember& member);

// "Alle parameters uitschakelen": Param1 .. Param16 of the current member false, posted.
Status switchAllParametersOff(data::Table& members);

// "Member types aanvullen": the filter off, then every member's MemberType from the
// ConvertOld section of Versions.ini (key: the first three characters of its Version,
// default 0), each posted. A member whose post is refused keeps its old type and is
// named in the result; the others are still filled.
struct MemberTypesFilled {
    int filled = 0;
    QStringList refused; // "Name (group/address): reason"
};
MemberTypesFilled fillMemberTypes(data::Table& members, const data::VersionsFile& versions);

// What the member windows are handed from the current member.
// "Wijzig &Member Details": the version, and the address and group as both old and new.
struct MemberChangeFields {
    QString version;
    int oldAddress = 0;
    int oldGroup = 0;
    int newAddress = 0;
    int newGroup = 0;
};
MemberChangeFields memberChangeFields(const CurrentMember& member);

// "Verwijder Member uit &Project".
struct MemberRemovalFields {
    QString memberId;
    QString version;
    int address = 0;
    int group = 0;
    QString name;
};
MemberRemovalFields memberRemovalFields(const CurrentMember& member);

} // namespace zvr::project

/*
 * Reads rows of the members table into CurrentMember values, turns a panel button into its bus
 * sequence, and writes member fields back. Lookups by MemberID go through the MemberID index and
 * yield a row id, with 0 meaning none. storeMemberFieldsOfId moves the cursor to that row, edits
 * and posts it, then puts back the cursor and the filter. The other writers act on the current
 * row, or walk the whole table with the filter lifted.
 */
#include "project/member_commands.h"

#include "bus/sequences.h"
#include "common/log.h"
#include "data/column_names.h"
#include "data/table.h"
#include "data/text_tables.h"

#include <array>

namespace zvr::project {

namespace {

// Parameter n is the column "Param" followed by n, e.g. Param3.
QString paramColumn(int number) {
    return QStringLiteral("Param%1").arg(number);
}

using SingleCommand = bus::Sequence (*)(int address, int group);

// The buttons that send one fixed sequence to the member's address and group.
constexpr std::array<std::pair<PanelButton, SingleCommand>, 9> kCommands = {{
    {PanelButton::Set, &bus::seq::set},
    {PanelButton::Reset, &bus::seq::reset},
    {PanelButton::Toggle, &bus::seq::toggle},
    {PanelButton::Status, &bus::seq::status},
    {PanelButton::Timer, &bus::seq::timer},
    {PanelButton::Dimmer, &bus::seq::dimmer},
    {PanelButton::Versie, &bus::seq::version},
    {PanelButton::Reboot, &bus::seq::reboot},
    {PanelButton::Initialiseer, &bus::seq::initialise},
}};

} // namespace

namespace {

// A member from its fields, read through `value` (a column name to its value).
template <class Value> CurrentMember memberFrom(const Value& value) {
    // The template lets the current row (value) and a row found by id (rowValue) share one list of
    // columns.
    CurrentMember m;
    m.memberId = value(QStringLiteral("MemberID")).toString();
    m.name = value(QStringLiteral("Name")).toString();
    m.version = value(QStringLiteral("Version")).toString();
    m.group = value(QStringLiteral("Group")).toInt();
    m.address = value(QStringLiteral("Address")).toInt();
    m.memberType = value(QStringLiteral("MemberType")).toInt();
    // params is zero-based: element n-1 holds column Param n.
    for (int n = 1; n <= kParameterCount; ++n)
        m.params.at(n - 1) = value(paramColumn(n)).toBool();
    return m;
}

} // namespace

std::optional<CurrentMember> currentMember(const data::Table& members) {
    if (!members.hasCurrentRow())
        return std::nullopt;
    return memberFrom([&](const QString& column) { return members.value(column); });
}

quint64 memberRowOfId(const data::Table& members, const QString& memberId) {
    // A closed table or an empty id gives 0 without a search.
    if (!members.isOpen() || memberId.isEmpty())
        return 0;
    return members.findKey(data::index::MembersByMemberId, {memberId});
}

std::optional<CurrentMember> memberOfId(const data::Table& members, const QString& memberId) {
    const data::RowId row = memberRowOfId(members, memberId);
    if (row == 0)
        return std::nullopt;
    return memberFrom([&](const QString& column) { return members.rowValue(row, column); });
}

bus::Sequence memberCommandSequence(PanelButton button, const CurrentMember& member) {
    if (button == PanelButton::Parameters) {
        return bus::seq::parameters(member.address, member.group, member.params,
                                    bus::seq::parameterLocation(member.version));
    }
    // Parameters needs the version and the parameter values, so it is handled above; every other
    // button is looked up in kCommands, and a button found in neither gives an empty sequence.
    for (const auto& [command, sequence] : kCommands) {
        if (command == button)
            return sequence(member.address, member.group);
    }
    return {};
}

Status storeMemberFieldsOfId(data::Table& members, const QString& memberId,
                             const QList<std::pair<QString, QVariant>>& fields) {
    const data::RowId row = memberRowOfId(members, memberId);
    if (row == 0)
        return makeError(QStringLiteral("Member %1 is niet gevonden.").arg(memberId));
    // Only a current row takes an edit: the member is made current for it, and the row and
    // the filter that were in force are put back afterwards.
    const data::Bookmark before = members.bookmark();
    // The filter state is saved as well as the row, because reaching the member may require
    // lifting the filter.
    const bool filtered = members.isFiltered();
    // The filter is put back before the bookmark, so the old row is sought in the view that was in
    // force. Without a valid bookmark, the cursor is left on the member's row.
    const auto restore = [&] {
        if (members.isFiltered() != filtered)
            members.setFiltered(filtered);
        if (before && members.currentRowId() != before)
            members.gotoBookmark(before);
    };
    // A row hidden by the filter cannot be reached, so the filter is lifted and the move tried
    // once more before giving up.
    if (!members.gotoRow(row)) {
        members.setFiltered(false);
        if (!members.gotoRow(row)) {
            const QString why = members.errorString();
            restore();
            return makeError(why);
        }
    }
    for (const auto& [column, value] : fields) {
        // The first refused field cancels the whole edit, so no field of the list reaches the row
        // unless all are accepted.
        if (!members.setValue(column, value)) {
            const QString why = members.errorString();
            members.cancel();
            restore();
            return makeError(why);
        }
    }
    // A refused post is cancelled as well, so the table leaves edit mode before the cursor and
    // filter are restored.
    const Status posted = members.post();
    if (!posted)
        members.cancel();
    restore();
    return posted;
}

Status switchAllParametersOff(data::Table& members) {
    // Works on the row the cursor is on and does not move it.
    if (!members.hasCurrentRow())
        return makeError(QStringLiteral("Geen member geselecteerd."));
    for (int n = 1; n <= kParameterCount; ++n) {
        if (!members.setValue(paramColumn(n), false))
            return makeError(members.errorString());
    }
    return members.post();
}

MemberTypesFilled fillMemberTypes(data::Table& members, const data::VersionsFile& versions) {
    MemberTypesFilled result;
    // The filter is lifted and the cursor put on the first row so every member is visited.
    // recordCount bounds the loop, and hasCurrentRow stops it early if the cursor runs out of
    // rows.
    members.setFiltered(false);
    members.first();
    const int count = members.recordCount();
    for (int i = 0; i < count && members.hasCurrentRow(); ++i) {
        const QString version = members.value(QStringLiteral("Version")).toString();
        members.setValue(QStringLiteral("MemberType"), versions.convertOld(version));
        if (const Status posted = members.post(); posted) {
            ++result.filled;
        } else {
            result.refused << QStringLiteral("%1 (%2/%3): %4")
                                  .arg(members.value(QStringLiteral("Name")).toString())
                                  .arg(members.value(QStringLiteral("Group")).toInt())
                                  .arg(members.value(QStringLiteral("Address")).toInt())
                                  .arg(posted.errorText());
            qCWarning(lcProject).noquote() << "member type not filled:" << result.refused.last();
            // Cancelling the refused edit leaves that member with its old type before the cursor
            // moves on.
            members.cancel();
        }
        members.next();
    }
    return result;
}

MemberChangeFields memberChangeFields(const CurrentMember& member) {
    // The same address and group fill both the old and the new fields, so the change window opens
    // with no change made yet.
    return {member.version, member.address, member.group, member.address, member.group};
}

MemberRemovalFields memberRemovalFields(const CurrentMember& member) {
    return {member.memberId, member.version, member.address, member.group, member.name};
}

} // namespace zvr::project

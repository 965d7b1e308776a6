#include "members/member_by_name.h"

#include "data/column_names.h"
#include "data/table.h"

#include <QStringList>

namespace zvr::members {

namespace {

// Puts the cursor on the member of that MemberID: through the MemberID index where the table
// has one (a run over every member of a large house names each by its MemberID, and a walk
// through the table for each would make that quadratic), by a walk otherwise (a member view).
bool locateMemberId(data::Table& members, const QString& memberId) {
    if (!members.indexNames().contains(data::index::MembersByMemberId))
        return members.locate(data::column::MemberID, memberId);
    const data::RowId row = members.findKey(data::index::MembersByMemberId, {memberId});
    return row != 0 && members.gotoRow(row);
}

} // namespace

Result<QString> locateMemberByIdOrName(data::Table& members, const QString& which) {
    members.setFiltered(false);
    if (locateMemberId(members, which))
        return which;
    const int id = members.columnIndex(data::column::MemberID);
    const int name = members.columnIndex(data::column::Name);
    QStringList found;
    for (int i = 0; id >= 0 && name >= 0 && i < members.recordCount(); ++i) {
        if (members.valueAt(i, name).toString().compare(which, Qt::CaseInsensitive) == 0)
            found << members.valueAt(i, id).toString();
    }
    if (found.isEmpty())
        return makeError(QStringLiteral("no member '%1' in the project").arg(which));
    if (found.size() > 1)
        return makeError(QStringLiteral("%1 members are named '%2': give the MemberID (%3)")
                             .arg(found.size())
                             .arg(which, found.join(QStringLiteral(", "))));
    locateMemberId(members, found.first());
    return found.first();
}

} // namespace zvr::members

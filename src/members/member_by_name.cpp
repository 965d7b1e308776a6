#include "members/member_by_name.h"

#include "data/table.h"

#include <QStringList>

namespace zvr::members {

Result<QString> locateMemberByIdOrName(data::Table& members, const QString& which) {
    members.setFiltered(false);
    if (members.locate(QStringLiteral("MemberID"), which))
        return which;
    const int id = members.columnIndex(QStringLiteral("MemberID"));
    const int name = members.columnIndex(QStringLiteral("Name"));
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
    members.locate(QStringLiteral("MemberID"), found.first());
    return found.first();
}

} // namespace zvr::members

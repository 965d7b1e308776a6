#pragma once

#include <QString>

#include <optional>

namespace zvr::project {

// The filters of the members window. Each replaces the previous one; values are quoted
// with data::quoteFilterValue, so an apostrophe in a name is a letter like any other.
//
// "Name Like '%text%'": the names that hold the text (every member for an empty text).
QString memberNameFilter(const QString& text);
// "Group = 'text'"; none for an empty text (the filter in force stays).
std::optional<QString> memberGroupFilter(const QString& text);
// "Version = 'text*'": the versions that begin with the text; none for an empty text.
std::optional<QString> memberVersionFilter(const QString& text);

// The members index of the members table.
inline const QString kMembersIndexGroupAddress = QStringLiteral("cdsMembersIndexGroupAddress");
inline const QString kMembersIndexGroupAddressDesc =
    QStringLiteral("cdsMembersIndexGroupAddressDesc");
inline const QString kMembersIndexMember = QStringLiteral("cdsMembersIndexMember");
inline const QString kMembersIndexMemberDesc = QStringLiteral("cdsMembersIndexMemberDesc");

// A click on a column title: Group or Address switch between the ascending and the
// descending group/address index (ascending unless the ascending one is active), Name
// likewise between the name indexes. None for the other columns.
std::optional<QString> membersSortIndexAfterClick(const QString& column,
                                                  const QString& activeIndex);

} // namespace zvr::project

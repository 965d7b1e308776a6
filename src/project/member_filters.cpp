/*
 * Builds the filter expressions and the sort index of the members window from the typed text and
 * the clicked column title.
 */
#include "project/member_filters.h"

#include "data/filter.h"

namespace zvr::project {

QString memberNameFilter(const QString& text) {
    // An empty text gives '%%', which matches every name.
    return QStringLiteral("Name Like ") +
           data::quoteFilterValue(QLatin1Char('%') + text + QLatin1Char('%'));
}

std::optional<QString> memberGroupFilter(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return QStringLiteral("Group = ") + data::quoteFilterValue(text);
}

std::optional<QString> memberVersionFilter(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // For example, "ab" gives Version = 'ab*' after quoting; the appended '*' makes it a prefix
    // match.
    return QStringLiteral("Version = ") + data::quoteFilterValue(text + QLatin1Char('*'));
}

std::optional<QString> membersSortIndexAfterClick(const QString& column,
                                                  const QString& activeIndex) {
    // When the ascending index is active, the descending one is given; any other active index,
    // including another column's, leads to the ascending one.
    const auto toggle = [&activeIndex](const QString& ascending, const QString& descending) {
        return activeIndex == ascending ? descending : ascending;
    };
    // Column titles are compared case-insensitively.
    if (column.compare(QLatin1String("Group"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("Address"), Qt::CaseInsensitive) == 0)
        return toggle(kMembersIndexGroupAddress, kMembersIndexGroupAddressDesc);
    if (column.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return toggle(kMembersIndexMember, kMembersIndexMemberDesc);
    return std::nullopt;
}

} // namespace zvr::project

/*
 * Maps each sub-screen to its module window, column geometry and member filter, then builds that
 * screen's member buttons from the members table. memberButtonPositions fills at most two columns,
 * top to bottom. memberColumn applies memberColumnFilter, reads MemberID and Name by row index,
 * and leaves the filter on with the cursor on the first row. chooseMember reapplies the filter
 * without the Modinfo11 term before locating a member, so it also changes the table's filter.
 */
#include "pctouch/touch_sub_screens.h"

#include "data/filter.h"
#include "data/module_catalogue.h"
#include "data/table.h"

namespace zvr::pctouch {

namespace {

constexpr int kColumnLeft = 5;
constexpr int kSecondColumnLeft = 115;
constexpr int kButtonPitch = 60;
constexpr int kBottomMargin = 60;

} // namespace

WindowId subScreenWindow(SubScreen screen) {
    switch (screen) {
    case SubScreen::Climate:
        return WindowId::HVQ;
    case SubScreen::Clock:
        return WindowId::AGD;
    case SubScreen::Colour:
        return WindowId::CQW;
    }
    // Reached only for a value outside the three enumerators; such a value gets the climate
    // window.
    return WindowId::HVQ;
}

int memberColumnWidth(SubScreen screen) {
    return screen == SubScreen::Clock ? 110 : 220;
}

int memberColumnTop(SubScreen screen) {
    return screen == SubScreen::Colour ? 56 : 5;
}

QList<QPoint> memberButtonPositions(int count, int columnHeight, SubScreen screen) {
    QList<QPoint> at;
    const int top = memberColumnTop(screen);
    int x = kColumnLeft;
    int y = top;
    for (int i = 0; i < count; ++i) {
        // The check comes before placing, so a top exactly at the limit still fits. With
        // columnHeight 300 and top 5 the limit is 240: tops 5, 65, 125 and 185 fit, and 245 moves
        // to x 115.
        if (y > columnHeight - kBottomMargin) {
            // A full second column ends the loop, so the list can be shorter than `count`.
            if (x == kSecondColumnLeft)
                break;
            x = kSecondColumnLeft;
            y = top;
        }
        at << QPoint(x, y);
        y += kButtonPitch;
    }
    return at;
}

QString memberColumnFilter(SubScreen screen, bool appTouchCode) {
    QString filter = QStringLiteral("Version = ") +
                     data::quoteFilterValue(data::memberPattern(subScreenWindow(screen)));
    // The clock screen never gets this term, even with access codes in use.
    if (appTouchCode && screen != SubScreen::Clock)
        filter += QStringLiteral(" and Modinfo11 <> 1");
    return filter;
}

QList<MemberButton> memberColumn(data::Table& members, SubScreen screen, bool appTouchCode,
                                 int columnHeight) {
    QList<MemberButton> buttons;
    if (!members.isOpen() || !members.applyFilter(memberColumnFilter(screen, appTouchCode)))
        return buttons;
    const int id = members.columnIndex(QStringLiteral("MemberID"));
    const int name = members.columnIndex(QStringLiteral("Name"));
    const QList<QPoint> at = memberButtonPositions(members.recordCount(), columnHeight, screen);
    // The loop runs over the positions, not the record count, so members past the second column
    // get no button.
    for (int i = 0; i < at.size(); ++i)
        buttons.append(
            {members.valueAt(i, id).toString(), members.valueAt(i, name).toString(), at[i]});
    members.first();
    return buttons;
}

bool chooseMember(data::Table& members, SubScreen screen, const QString& memberId) {
    if (!members.isOpen() || !members.applyFilter(memberColumnFilter(screen, false)))
        return false;
    return members.locate(QStringLiteral("MemberID"), memberId);
}

} // namespace zvr::pctouch

#pragma once

// What the PC touch panel's climate, clock and colour screens decide without a window: which
// members their column lists and where each button goes.

#include "common/window_id.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace zvr::data {
class Table;
}

namespace zvr::pctouch {

// The three screens: the thermostats, the clocks and the RGBW light controllers.
enum class SubScreen { Climate, Clock, Colour };

// The module window whose members a screen lists (its catalogue row names the pattern).
WindowId subScreenWindow(SubScreen screen);

// The member column: 220 wide (the clock's 110), buttons 100 x 50 from (5, 5), on the colour
// screen from (5, 56), 60 apart; a button whose top would pass the column's height - 60
// starts the second column at x 115. There is no third: members beyond it get no button.
inline constexpr int kMemberButtonWidth = 100;
inline constexpr int kMemberButtonHeight = 50;
int memberColumnWidth(SubScreen screen);
int memberColumnTop(SubScreen screen);
QList<QPoint> memberButtonPositions(int count, int columnHeight, SubScreen screen);

// "Version = " and the quoted member pattern of the screen's window (its catalogue row): the
// screen's members; on the climate and colour screens with access codes in use
// (`AppTouchCode`) without those marked 1 in ModInfo11.
QString memberColumnFilter(SubScreen screen, bool appTouchCode);

// A button of the column: the member it stands for (by MemberID, never by its name: two
// members may share one) and its caption.
struct MemberButton {
    QString memberId;
    QString name;
    QPoint at;
};
// The column's buttons over the members table: filtered with memberColumnFilter, in the
// table's order, placed. The table's filter stays on, its cursor on the first member.
QList<MemberButton> memberColumn(data::Table& members, SubScreen screen, bool appTouchCode,
                                 int columnHeight);

// Makes the member current in the members table filtered to the screen's members (without the
// ModInfo11 term); false when it is not among them.
bool chooseMember(data::Table& members, SubScreen screen, const QString& memberId);

} // namespace zvr::pctouch

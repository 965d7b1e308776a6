#pragma once

// Where the phone designer places its buttons.

#include <QPoint>

namespace zvr::phone {

// The navigation column (170 wide): buttons 150 x 40, top-down 45 apart from (5, 5); a new
// column 155 further right when the next position would pass columnHeight - 50.
QPoint navigationButtonPosition(int index, int columnHeight);

// The button area: buttons 150 x 40, left to right 155 apart from (10, 10); a new row 45
// lower when the next position would pass areaWidth - 160.
QPoint actionButtonPosition(int index, int areaWidth);

} // namespace zvr::phone

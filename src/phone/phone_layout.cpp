/*
 * Places designer buttons by stepping from the first slot once per index. A position past the
 * limit wraps to a new column or row.
 */
#include "phone/phone_layout.h"

namespace zvr::phone {

QPoint navigationButtonPosition(int index, int columnHeight) {
    QPoint at(5, 5);
    for (int i = 0; i < index; ++i) {
        at.ry() += 45;
        // With columnHeight 200, y runs 5, 50, 95, 140; the next step, 185, passes 150 and moves
        // to (160, 5).
        if (at.y() > columnHeight - 50)
            at = QPoint(at.x() + 155, 5);
    }
    return at;
}

QPoint actionButtonPosition(int index, int areaWidth) {
    QPoint at(10, 10);
    for (int i = 0; i < index; ++i) {
        at.rx() += 155;
        if (at.x() > areaWidth - 160)
            at = QPoint(10, at.y() + 45);
    }
    return at;
}

} // namespace zvr::phone

#pragma once

#include "modules/action_program.h"

#include <optional>

namespace zvr::test {

// An action row as the slot rules read it.
inline modules::ActionRow actionRow(int slot, bool on, int aad, int agr, int function,
                                    int flank = 0) {
    modules::ActionRow r;
    r.actionNr = slot;
    r.onOff = on;
    r.aad = aad;
    r.agr = agr;
    r.function = function;
    r.flank = flank;
    return r;
}

// Plain rows on every slot of a range, each on with a Set of group 2, address = slot.
inline QList<modules::ActionRow> rowsOn(int first, int last, int step = 1) {
    QList<modules::ActionRow> rows;
    for (int slot = first; slot <= last; slot += step)
        rows << actionRow(slot, true, slot, 2, 48);
    return rows;
}

// The slots of an image, in its order.
inline QList<int> slotsOf(const QList<modules::SlotValue>& image) {
    QList<int> numbers;
    for (const modules::SlotValue& s : image)
        numbers << s.slot;
    return numbers;
}

// What the image stores in a slot; none when it writes no such slot.
inline std::optional<bus::Telegram> storedIn(const QList<modules::SlotValue>& image, int slot) {
    for (const modules::SlotValue& s : image) {
        if (s.slot == slot)
            return s.stored;
    }
    return std::nullopt;
}

} // namespace zvr::test

#pragma once

#include "modules/action_program.h"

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

} // namespace zvr::test

#pragma once

#include "common/result.h"
#include "modules/action_program.h"

#include <QList>
#include <QString>

namespace zvr::modules {

// The eight-character lines of the displays (music display, thermostat display): a line takes
// four slots, each holding two characters as (code of the odd character, code of the even
// character), and is kept whole in DataName of a "DATAW" row.

constexpr int kDisplayLineLength = 8;
constexpr int kDisplayLineSlots = 4;

// The line padded with blanks at its end to eight characters; a longer text stays as it is.
QString paddedDisplayLine(const QString& text);
// The four slots from firstSlot on: the padded line's characters two by two, each the low byte
// of its code, a code 0 sent as 32 (a blank).
QList<SlotValue> displayLineSlots(int firstSlot, const QString& text);
// A line the installer typed: at most eight characters; the refusal names the line.
Status checkDisplayLine(const QString& caption, const QString& text);

} // namespace zvr::modules

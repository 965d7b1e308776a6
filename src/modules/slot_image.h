#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>

namespace zvr::modules {

// The slot image of a module: every slot that "Prog module" and the window's buttons write,
// with its bytes, from the member's rows and fields. Slots 0 and 1 and the parameter slot of
// the version (0 or 126) are never part of it: the parameters are sent from the Param fields
// by "Parameters" alone, and a row on the parameter slot is never programmed over them.

// True for the slots an action row never writes: 0, 1 and the version's parameter slot.
bool isReservedSlot(const ModuleMember& member, int slot);

// The relay module: slot 2 is the relay timer (ModInfo1, 0), as "Program Timerwaarde" writes
// it; every other row as its payload; the parameter slot 126 of "...KXW_3" and "...192"
// versions is left alone.
QList<SlotValue> relayRowSlots(const ModuleMember& member, const ActionRow& row);
// The push-button module: a register and its edge byte, the blocking row (253, 15) when off,
// and the push-and-pulse row 2 as "Program Timers" writes it: slot 2 (ModInfo1, ModInfo2) and
// the software timer slot 68 (ModInfo5, 0).
QList<SlotValue> pushButtonRowSlots(const ModuleMember& member, const ActionRow& row);

// Why the member's fields or rows cannot go into the image unchanged: a byte field
// (type.byteFields) outside 0 to 255, or a row the type's rowRefusal refuses; named with the
// member ("Dimmer hal (1002DiGL): ModInfo2 is 300, ..."). Empty when everything fits.
QString fieldRefusal(const ModuleType& type, const ModuleMember& member,
                     const QList<ActionRow>& rows);

// The slots one row writes: the type's rule, or, for a type whose image is not built yet, the
// row's payload kind.
QList<SlotValue> slotsOfRow(const ModuleType& type, const ModuleMember& member,
                            const ActionRow& row);
// The image of the member: the slots of its fields (the type's fieldSlots) and of its rows,
// in slot order. An error naming the type when its image is not
// built yet, and the fieldRefusal when a field does not fit: nothing may then be programmed
// from a script.
Result<QList<SlotValue>> slotImage(const ModuleType& type, const ModuleMember& member,
                                   const QList<ActionRow>& rows);
// What the rows alone write (without the slots of the member's fields), in slot order; empty
// for a type whose image is not built.
QList<SlotValue> rowImage(const ModuleType& type, const ModuleMember& member,
                          const QList<ActionRow>& rows);
// The slots of the image that lie in the range.
QList<SlotValue> slotsWithin(const QList<SlotValue>& image, const SlotRange& range);
// One program sequence per slot, in the order given.
bus::Sequence programSlots(const ModuleMember& member, const QList<SlotValue>& written);

// A part of the image as it goes out: its telegrams, and the last slot they write (a run that
// stopped continues after it).
struct SlotBatch {
    bus::Sequence telegrams;
    int lastSlot = 0;
};
// The written slots of the image as they go out, in order: a program sequence a slot, or the
// type's own form (the oldest push-button modules take a register and its edge in one form of
// three telegrams, the other half taken from `image` when it is not written).
QList<SlotBatch> slotBatches(const ModuleType& type, const ModuleMember& member,
                             const QList<SlotValue>& image, const QList<SlotValue>& written);
// All of them, one after the other.
bus::Sequence programImage(const ModuleType& type, const ModuleMember& member,
                           const QList<SlotValue>& image, const QList<SlotValue>& written);
// "Program Actie" and "Prog module": the rows through the type's rule, or (image not built)
// through their payload kind as before.
bus::Sequence programRows(const ModuleType& type, const ModuleMember& member,
                          const QList<ActionRow>& rows);

} // namespace zvr::modules

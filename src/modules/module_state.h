#pragma once

#include "modules/action_program.h"
#include "modules/commissioning.h"
#include "project/known_images.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace zvr::modules {

// A member's module against the project: current when it is known to hold every slot of the
// member's slot image byte for byte; out of date when some slots differ from what it is known
// to hold (or are not known); unknown when nothing is known of it at its address, group and
// version (never programmed nor read back, or something may have changed it behind the
// project's back). When in doubt, unknown.
enum class ModuleState { Current, OutOfDate, Unknown };

struct MemberState {
    ModuleState state = ModuleState::Unknown;
    // What a program of the changed slots sends, in slot order: the slots whose bytes differ
    // from the known image (the whole image when the member is unknown).
    QList<SlotValue> changed;
    int changedSlots() const;
    // "current", "out of date (3 slots)", "unknown".
    QString text() const;
};

// The image as one telegram per slot: what the module holds once the image went out (a slot
// written twice holds the last).
QMap<int, bus::Telegram> slotMap(const QList<SlotValue>& values);

// The member's image against what its module is known to hold.
MemberState memberState(const project::KnownImages& known, const ModuleMember& member,
                        const QList<SlotValue>& image);

// What a program that went out whole teaches: the module holds these slots.
void learnProgrammed(project::KnownImages& known, const ModuleMember& member,
                     const QList<SlotValue>& sent, const QDateTime& when);
// What a read-out teaches: a slot that is Ok holds what the module sent; a slot that differs
// is unknown (the project's bytes are not there, and what is cannot be trusted to stay).
void learnReadOut(project::KnownImages& known, const ModuleMember& member,
                  const QList<SlotCheck>& checks, const QDateTime& when);

// The state of every member of the project that stands for a module (MemberID to state); a
// member whose type has no slot image yet is unknown with nothing to send, a member without a
// module window (a virtual member) is not named.
QHash<QString, MemberState> memberStates(HeadlessProject& project,
                                         const project::KnownImages& known);

} // namespace zvr::modules

/*
 * Compares a member's slot image with what the project knows its module holds, and updates that
 * record after a program or read-out. slotMap reduces a list of slot values to one telegram per
 * slot. memberState uses it to find differing slots, learnProgrammed records a sent list, and
 * learnReadOut records Ok slots and forgets doubtful ones. memberStates runs memberState over the
 * members chosen from a headless project.
 */
#include "modules/module_state.h"

#include "modules/slot_image.h"

#include <QSet>

namespace zvr::modules {

// Counts distinct slot numbers: changed entries for slots 3, 3 and 5 give 2.
int MemberState::changedSlots() const {
    QSet<int> numbers;
    for (const SlotValue& v : changed)
        numbers.insert(v.slot);
    return static_cast<int>(numbers.size());
}

QString MemberState::text() const {
    switch (state) {
    case ModuleState::Current:
        return QStringLiteral("current");
    case ModuleState::OutOfDate: {
        const int n = changedSlots();
        // Singular only when n is exactly 1: n=1 gives "out of date (1 slot)", n=0 gives "out of
        // date (0 slots)".
        return QStringLiteral("out of date (%1 %2)")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("slot") : QStringLiteral("slots"));
    }
    case ModuleState::Unknown:
        break;
    }
    // Unknown, and any value outside the enum, end here.
    return QStringLiteral("unknown");
}

QMap<int, bus::Telegram> slotMap(const QList<SlotValue>& values) {
    QMap<int, bus::Telegram> map;
    // QMap::insert replaces an existing key, so the later value for a slot wins.
    for (const SlotValue& v : values)
        map.insert(v.slot, v.stored);
    return map;
}

MemberState memberState(const project::KnownImages& known, const ModuleMember& member,
                        const QList<SlotValue>& image) {
    MemberState result;
    const project::KnownImage* k = known.find(member.member.memberId);
    // With no record, or one about another group, address or version, the whole image counts as
    // changed and the state stays Unknown.
    if (!k || !k->isAbout(member.group(), member.address(), member.version())) {
        result.changed = image;
        return result;
    }
    const QMap<int, bus::Telegram> wanted = slotMap(image);
    QSet<int> differing;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto held = k->held.constFind(it.key());
        // Only the image's slots are compared; slots the module holds beyond the image never make
        // it out of date.
        if (held == k->held.cend() || *held != *it)
            differing.insert(it.key());
    }
    // Walking the original list keeps its order and every entry of a differing slot, repeats
    // included.
    for (const SlotValue& v : image) {
        if (differing.contains(v.slot))
            result.changed << v;
    }
    result.state = differing.isEmpty() ? ModuleState::Current : ModuleState::OutOfDate;
    return result;
}

void learnProgrammed(project::KnownImages& known, const ModuleMember& member,
                     const QList<SlotValue>& sent, const QDateTime& when) {
    // An empty list teaches nothing and leaves any earlier record untouched.
    if (sent.isEmpty())
        return;
    known.learn(member.member.memberId, member.group(), member.address(), member.version(),
                slotMap(sent), when);
}

void learnReadOut(project::KnownImages& known, const ModuleMember& member,
                  const QList<SlotCheck>& checks, const QDateTime& when) {
    QList<SlotValue> held;
    QList<int> doubtful;
    for (const SlotCheck& check : checks) {
        if (check.ok) {
            held += check.module;
            continue;
        }
        // A failed check makes its own slot doubtful, plus every slot named on the module's or the
        // project's side.
        doubtful << check.slot;
        for (const SlotValue& v : check.module + check.project)
            doubtful << v.slot;
    }
    // Learning comes before forgetting, so a slot that is in an Ok check and also named by a
    // failed one ends up forgotten.
    learnProgrammed(known, member, held, when);
    known.forgetSlots(member.member.memberId, doubtful);
}

QHash<QString, MemberState> memberStates(HeadlessProject& project,
                                         const project::KnownImages& known) {
    QHash<QString, MemberState> states;
    const auto chosen = chooseMembers(project, MemberSelection{true, {}, {}});
    // When choosing fails, the map comes back empty, the same as for a project with no members.
    if (!chosen)
        return states;
    for (const ChosenMember& who : *chosen) {
        const MemberImage image = memberImage(project, who);
        // A member without a module window stands for no module of its own.
        if (!image.skipped.isEmpty() && image.member.member.memberId.isEmpty())
            continue;
        // A skipped member that does have a MemberID gets a default MemberState: Unknown, with
        // nothing changed.
        states.insert(who.memberId, image.skipped.isEmpty()
                                        ? memberState(known, image.member, image.image)
                                        : MemberState{});
    }
    return states;
}

} // namespace zvr::modules

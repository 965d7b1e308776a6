/*
 * Builds what the older push-button input module is sent and what it sends back. Each call first
 * looks up the member version's programming rule, and the code branches on it. With the current
 * rule, registers go out as the shared push-button program sequences. With the oldest rule, a
 * register goes out as three telegrams, its action and edge slots travel together, and
 * oldestFormRegister turns a heard third telegram back into a register slot. Test codes, simulated
 * presses and the edge-name lists share the numbers in kOldInputRules and oldEdgeFlanks.
 */
#include "modules/old_input_module.h"

#include "bus/sequences.h"
#include "data/module_catalogue.h"
#include "data/text_tables.h"
#include "modules/button_module.h"

#include <algorithm>

namespace zvr::modules {

bool pressTimeWarning(int modInfo2) {
    return modInfo2 <= 0;
}

const QList<int>& oldEdgeFlanks() {
    // Position i of the edge list stores flanks[i]; the function-local static is built once on
    // first use.
    static const QList<int> flanks = {0, 1, 2, 3, 4, 9};
    return flanks;
}

bool hasOldInputRule(const QString& version) {
    return legacyInputRule(version) != LegacyInputRule::None;
}

QString noOldInputRuleText(const QString& version) {
    return QStringLiteral("Geen programmeerregel voor versie %1: niets verzonden.").arg(version);
}

Result<bus::Sequence> programContact(const ModuleMember& member, const QList<ActionRow>& memberRows,
                                     int contact) {
    // The rule is checked here, so programSwitch is not reached for a version without one.
    if (!hasOldInputRule(member.version()))
        return makeError(noOldInputRuleText(member.version()));
    return programSwitch(member, memberRows, contact, kOldInputRules, PayloadKind::LegacyInput);
}

QList<SlotValue> oldInputRowSlots(const ModuleMember& member, const ActionRow& row) {
    switch (legacyInputRule(member.version())) {
    case LegacyInputRule::Current:
        return slotsOfRow(PayloadKind::LegacyInput, member, row);
    case LegacyInputRule::Oldest: {
        // The oldest form's second and third telegram: the action and the edge telegram.
        const bus::Sequence sent = programRow(PayloadKind::LegacyInput, member, row);
        // Anything other than exactly three telegrams yields no slots rather than a partial pair.
        if (sent.size() != 3)
            return {};
        return {{row.actionNr, sent[1]}, {row.actionNr + 1, sent[2]}};
    }
    case LegacyInputRule::None:
        break;
    }
    return {};
}

QList<SlotBatch> oldInputSlotBatches(const ModuleMember& member, const QList<SlotValue>& image,
                                     const QList<SlotValue>& written) {
    QList<SlotBatch> batches;
    // Without the oldest rule, each written slot becomes its own batch, tagged with that slot.
    if (legacyInputRule(member.version()) != LegacyInputRule::Oldest) {
        for (const SlotValue& s : written)
            batches.append({programSlots(member, {s}), s.slot});
        return batches;
    }
    // A written value wins over the image. A slot found in neither yields a default Telegram.
    const auto storedIn = [&](int slot) {
        for (const QList<SlotValue>* list : {&written, &image}) {
            for (const SlotValue& s : *list) {
                if (s.slot == slot)
                    return s.stored;
            }
        }
        return bus::Telegram{};
    };
    // Holds the action slots already batched, so writing both the action and the edge of one
    // register sends that register once.
    QList<int> sent;
    for (const SlotValue& s : written) {
        // An odd edge slot maps back to its register: slot 15 gives 14.
        const int actionSlot = s.slot - s.slot % 2; // the register's; its edge is the next
        if (sent.contains(actionSlot))
            continue;
        sent << actionSlot;
        // Inverts slot = 2 (5 (s - 1) + r): slot 14 gives (7 - 1) / 5 + 1 = contact 2.
        const int contact = (actionSlot / 2 - 1) / kOldInputRules.registersPerSwitch + 1;
        batches.append({{bus::Telegram::make(bus::Function::Program, contact - 1, member.address()),
                         storedIn(actionSlot), storedIn(actionSlot + 1)},
                        actionSlot + 1});
    }
    return batches;
}

QString oldInputProgramRefusal(const ModuleMember& member) {
    return hasOldInputRule(member.version()) ? QString() : noOldInputRuleText(member.version());
}

int oldInputTestCode(OldInputTest test, int contact) {
    switch (test) {
    case OldInputTest::Version:
        return 15;
    case OldInputTest::Reboot:
        return 16;
    case OldInputTest::In:
        return 6 + contact;
    case OldInputTest::Out:
        return 16 + contact;
    }
    // Reached only for a value outside the enum.
    return 0;
}

bus::Sequence oldInputTest(const ModuleMember& member, OldInputTest test, int contact) {
    return bus::seq::dataSelect(oldInputTestCode(test, contact), member.address(), member.group());
}

std::optional<OldestFormRegister> oldestFormRegister(int contactIndex, bus::Telegram third) {
    // The low nibble counts registers from 0 and the high nibble is the group: byte1 0x32 gives
    // group 3, register 3.
    const int reg = (third.byte1 & 0x0F) + 1;
    // A register number above registersPerSwitch, or a contact index outside 0..switches - 1,
    // names no register.
    if (contactIndex < 0 || contactIndex >= kOldInputRules.switches ||
        reg > kOldInputRules.registersPerSwitch)
        return std::nullopt;
    return OldestFormRegister{third.byte1 >> 4,
                              registerSlot(contactIndex + 1, reg, kOldInputRules)};
}

} // namespace zvr::modules

namespace zvr::modules {

bus::Sequence oldInputPressTelegrams(const QList<bus::Telegram>& memory, int code) {
    // Called without a contact, so in is 6 and out is 16, the bases the press codes count from.
    const int in = oldInputTestCode(OldInputTest::In);
    const int out = oldInputTestCode(OldInputTest::Out);
    const bool closing = code >= in + 1 && code <= in + kOldInputRules.switches;
    const bool opening = code >= out + 1 && code <= out + kOldInputRules.switches;
    if (!closing && !opening)
        return {};
    // Code 9 is a closing of contact 9 - 6 = 3, which looks for edge code 2.
    const int contact = code - (closing ? in : out);
    const int wanted = closing ? 2 : 1;
    bus::Sequence sent;
    for (int r = 1; r <= kOldInputRules.registersPerSwitch; ++r) {
        const int slot = registerSlot(contact, r, kOldInputRules);
        // Memory too short to hold this register's edge slot ends the scan, because later
        // registers lie even further on.
        if (slot + 1 >= memory.size())
            break;
        const bus::Telegram stored = memory[slot];
        if (stored.byte0 == 0 && stored.byte1 == 0)
            continue;
        if (memory[slot + 1].byte0 - 128 == wanted)
            sent << stored;
    }
    return sent;
}

} // namespace zvr::modules

namespace zvr::modules {

namespace {

bool isTableOf(WindowId window, const QString& actionTable) {
    const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window);
    // A window with no catalogue row matches no table.
    return row && row->actionTable.compare(actionTable, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList edgeNamesOf(const QString& actionTable, const data::TextTables& texts) {
    if (isTableOf(WindowId::InOld, actionTable))
        return texts.oldFlankNames().mid(0, oldEdgeFlanks().size());
    if (isTableOf(WindowId::BTQ, actionTable))
        return texts.flankNames();
    return {};
}

std::optional<int> flankOfEdgeName(const QString& actionTable, const QString& name,
                                   const data::TextTables& texts) {
    const QStringList names = edgeNamesOf(actionTable, texts);
    for (int i = 0; i < names.size(); ++i) {
        // The given name is trimmed, but the list's names are compared as they are.
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // On the older module's table the position goes through oldEdgeFlanks (the sixth gives 9).
        // On the push-button table the position is the flank.
        return isTableOf(WindowId::InOld, actionTable) ? oldEdgeFlanks().value(i) : i;
    }
    return std::nullopt;
}

} // namespace zvr::modules

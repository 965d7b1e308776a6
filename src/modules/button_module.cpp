/*
 * Implements the push-button input module's rules: register slot arithmetic, the action table's
 * view filter, programming sequences for switches, timers and tests, row editing, read-back
 * interpretation and the import of old module lines. Slot arithmetic is driven by an
 * InputModuleRules value, so the older input module reuses programSwitch and eraseSwitch with its
 * own rules, payload and erase callback. The row-editing functions (eraseButtonRow, eraseSwitch,
 * gotoFirstRegister, copyOldButtonRow) act on the data::Table's current row, so the caller must
 * position its cursor first. Programming functions only build bus sequences and never touch the
 * table.
 */
#include "modules/button_module.h"

#include "data/module_catalogue.h"

#include "bus/sequences.h"
#include "data/filter.h"
#include "data/table.h"
#include "modules/module_tables.h"

#include <algorithm>

namespace zvr::modules {

namespace {

const QString kActionNr = QStringLiteral("ActionNr");
const QString kSwitch = QStringLiteral("Switch");
const QString kRegister = QStringLiteral("Register");

} // namespace

// A result of 0 marks a switch or register outside the rules; callers test for 0 rather than for a
// range. With firstSlot 3, two slots per register and four registers per switch, switch 2 register
// 3 gives 3 + 2 * (4 * 1 + 2) = 15.
int registerSlot(int switchNr, int reg, const InputModuleRules& rules) {
    if (switchNr < 1 || switchNr > rules.switches || reg < 1 || reg > rules.registersPerSwitch)
        return 0;
    return rules.firstSlot +
           rules.slotsPerRegister * (rules.registersPerSwitch * (switchNr - 1) + reg - 1);
}

bool validPins(int pins, const InputModuleRules& rules) {
    return rules.pinCounts.contains(pins);
}

int shownSwitches(int pins, const InputModuleRules& rules) {
    // An invalid count falls back to the first listed pin count; an empty list gives 0.
    return validPins(pins, rules) ? pins : rules.pinCounts.value(0);
}

// Precedence is fixed: "show all lines" beats "per switch", which beats the pins view.
ButtonView buttonOverallView(bool showAllLines, bool perSwitch, const QString& filterExp, int pins,
                             const InputModuleRules& rules) {
    ButtonView view;
    if (showAllLines) {
        view.filtered = false;
        return view;
    }
    if (perSwitch) {
        view.filter = filterExp;
        return view;
    }
    // Pins 2 deliberately takes the else branch, giving the two-switch filter without a warning;
    // pins 4 gives "Switch>=1 and Switch<=4", while pins 3 falls back to switches 1 and 2 with the
    // warning set.
    if (pins != 2 && validPins(pins, rules)) {
        view.filter = QStringLiteral("Switch>=1 and Switch<=%1").arg(pins);
    } else {
        view.filter = QStringLiteral("Switch=1 or Switch=2");
        view.pinsWarning = pins != 2;
    }
    return view;
}

Status applyButtonView(data::Table& actions, const ButtonView& view) {
    // A closed table is not an error: nothing changes and success is returned.
    if (!actions.isOpen())
        return {};
    if (!view.filtered) {
        actions.setFiltered(false);
        return {};
    }
    return actions.applyFilter(view.filter);
}

// Only the filtered flag flips; the filter text stays set, so unticking brings the previous view
// back.
Status showAllButtonLines(data::Table& actions, bool ticked) {
    if (actions.isOpen())
        actions.setFiltered(!ticked);
    return {};
}

QString switchView(int switchNr) {
    return QStringLiteral("Switch=%1").arg(switchNr);
}

// Unlike switchView, the number is quoted, so it matches the per-switch filter format.
QString perSwitchView(int switchNr) {
    return QStringLiteral("Switch = ") + data::quoteFilterValue(QString::number(switchNr));
}

Result<bus::Sequence> programSwitch(const ModuleMember& member, const QList<ActionRow>& memberRows,
                                    int switchNr, const InputModuleRules& rules,
                                    PayloadKind payload) {
    // Checked up front so a bad switch yields a message instead of registerSlot's 0.
    if (switchNr < 1 || switchNr > rules.switches)
        return makeError(
            QStringLiteral("Alleen de schakelaars 1 tot %1 hebben registers (niet %2).")
                .arg(rules.switches)
                .arg(switchNr));
    bus::Sequence out;
    // Each register's row is found by ActionNr equal to its slot; one missing register aborts with
    // an error, so no partial sequence is returned.
    for (int reg = 1; reg <= rules.registersPerSwitch; ++reg) {
        const int slot = registerSlot(switchNr, reg, rules);
        const auto it = std::find_if(memberRows.cbegin(), memberRows.cend(),
                                     [slot](const ActionRow& r) { return r.actionNr == slot; });
        if (it == memberRows.cend())
            return makeError(
                QStringLiteral("Register %1 van schakelaar %2 ontbreekt.").arg(reg).arg(switchNr));
        out += programRow(payload, member, *it);
    }
    return out;
}

bus::Sequence programTimers(const ModuleMember& member) {
    return writeValue(member, member.modInfo1, member.modInfo2, kPushPulseSlot) +
           writeValue(member, member.modInfo5, 0, kSoftTimerSlot);
}

bus::Sequence blockingTest(bool set, const ActionRow& blockingRow) {
    return testRow(set ? RowTest::Set : RowTest::Reset, blockingRow);
}

bus::Sequence sendId(const ModuleMember& member, bool on) {
    // Code 20 switches the ID on and 21 off, followed by 255 with the member's group.
    return bus::seq::dataSelect(on ? 20 : 21, 255, member.group());
}

// Pin 3 pressed gives 7, released gives 8; each pin owns a pair of codes.
int ocCode(int pin, bool pressed) {
    return 2 * pin + (pressed ? 1 : 2);
}

Status prepareButtonInsert(data::Table& actions) {
    return editActionRow(actions, {{QStringLiteral("On_Off"), true}, {QStringLiteral("Flank"), 1}});
}

Status eraseButtonRow(data::Table& actions) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    // The push-and-pulse row is restored to its preset rather than cleared, since that slot always
    // holds the timer row.
    if (actions.value(kSwitch).toInt() == kPushPulseSwitch)
        return editActionRow(actions, {{QStringLiteral("On_Off"), true},
                                       {QStringLiteral("DataName"), QStringLiteral("Push - Pulse")},
                                       {QStringLiteral("ActionID"), QStringLiteral("PushPulse")},
                                       {QStringLiteral("DataAd"), 3},
                                       {QStringLiteral("DataGr"), 3}});
    return editActionRow(actions, {{QStringLiteral("On_Off"), false},
                                   {QStringLiteral("Flank"), 0},
                                   {QStringLiteral("Function"), 0},
                                   {QStringLiteral("ActionID"), QString()}});
}

bool gotoFirstRegister(data::Table& actions, const InputModuleRules& rules) {
    if (!actions.hasCurrentRow())
        return false;
    const int switchNr = actions.value(kSwitch).toInt();
    const int slot = registerSlot(switchNr, 1, rules);
    // A slot of 0 short-circuits before locate, so an out-of-range switch never searches for
    // ActionNr 0.
    return slot > 0 && actions.locate(kActionNr, slot);
}

Status eraseSwitch(data::Table& actions, const InputModuleRules& rules,
                   Status (*erase)(data::Table&)) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    const int switchNr = actions.value(kSwitch).toInt();
    if (registerSlot(switchNr, 1, rules) == 0)
        return makeError(
            QStringLiteral("Alleen de schakelaars 1 tot %1 hebben registers (niet %2).")
                .arg(rules.switches)
                .arg(switchNr));
    // Registers are visited from last to first so that the final locate leaves the cursor on
    // register 1. If one erase fails, the higher registers already erased stay erased.
    for (int reg = rules.registersPerSwitch; reg >= 1; --reg) {
        if (!actions.locate(kActionNr, registerSlot(switchNr, reg, rules)))
            return makeError(
                QStringLiteral("Register %1 van schakelaar %2 ontbreekt.").arg(reg).arg(switchNr));
        if (const Status s = erase(actions); !s)
            return s;
    }
    return {};
}

std::optional<PinsReply> pinsReply(int reply, int currentPins) {
    // The field is reset to 0 before asking, so 0 means no answer yet.
    if (reply == 0)
        return std::nullopt;
    PinsReply r;
    r.pins = currentPins;
    // An invalid count is not accepted and keeps the current pins; only kCheckPins is reported.
    // The check uses the default push-button rules.
    if (!validPins(reply)) {
        r.messages << kCheckPins;
        return r;
    }
    r.accepted = true;
    r.pins = reply;
    // With current 4 and reply 6: accepted, pins 6, messages kIncorrectPins then kPinsCorrect; a
    // matching reply gives only kPinsCorrect.
    if (reply != currentPins)
        r.messages << kIncorrectPins;
    r.messages << kPinsCorrect;
    return r;
}

QStringList ioLabels(int mask) {
    QStringList labels;
    // Bit 0 maps to pin 1; bits above 5 are ignored.
    for (int bit = 0; bit < 6; ++bit)
        labels << (((mask >> bit) & 1) ? QStringLiteral("Ingang") : QStringLiteral("Uitgang"));
    return labels;
}

QStringList ocCaptions(int mask, const QStringList& io) {
    QStringList captions;
    for (int bit = 0; bit < 6; ++bit) {
        const bool set = ((mask >> bit) & 1) != 0;
        // A label missing from `io` reads as empty, so that pin gets the contact captions.
        if (io.value(bit) == QLatin1String("Uitgang"))
            captions << (set ? QStringLiteral("Led uit") : QStringLiteral("Led aan"));
        else
            captions << (set ? QStringLiteral("Gesloten") : QStringLiteral("Open"));
    }
    return captions;
}

QString blockingActiveText(int value) {
    // Only exactly 16 reads as not active.
    return value == 16 ? QStringLiteral("Not Active") : QStringLiteral("Active");
}

bool blockingReadBackOk(int readAddress, int readGroup, const ActionRow& blockingRow) {
    // What programming the row stored in the blocking slot: (Aad, Agr), or (253, 15) when off.
    ActionRow row = blockingRow;
    row.actionNr = kBlockingSlot;
    const QList<SlotValue> stored = slotsOfRow(PayloadKind::InputEdge, ModuleMember{}, row);
    return stored.size() == 1 &&
           stored.first().stored == bus::Telegram::raw(readAddress, readGroup);
}

QString addressGroupFilter(int address, int group) {
    return QStringLiteral("Address = ") + data::quoteFilterValue(QString::number(address)) +
           QStringLiteral(" and Group = ") + data::quoteFilterValue(QString::number(group));
}

int oldButtonFlank(const QString& flank, const QString& function) {
    static const QStringList names = {QStringLiteral("Openen"),
                                      QStringLiteral("Sluiten"),
                                      QStringLiteral("Sluiten en openen"),
                                      QStringLiteral("Kort drukken"),
                                      QStringLiteral("Lang drukken"),
                                      QStringLiteral("Pulsteller"),
                                      QStringLiteral("Reactie pulsteller"),
                                      QStringLiteral("Reactie bij set"),
                                      QStringLiteral("Reactie bij reset"),
                                      QStringLiteral("Uitgang")};
    // An unknown edge text maps to 0, the same as "Openen".
    const int index = static_cast<int>(names.indexOf(flank));
    if (index < 0)
        return 0;
    // "Uitgang" combined with "Invers volgen" is the only case that yields 10.
    if (index == 9 && function == QLatin1String("Invers volgen"))
        return 10;
    return index;
}

std::optional<int> oldButtonFunction(const QString& function, const QStringList& oldFunctions) {
    const qsizetype position = oldFunctions.indexOf(function);
    // Only list positions 0 to 15 are accepted, so the result stays between 0 and 240; position 14
    // gives 224.
    if (position < 0 || position > 15)
        return std::nullopt;
    return static_cast<int>(position) * 16;
}

Result<ReadOutCopy> copyOldButtonRow(const OldButtonRow& old, const QStringList& oldFunctions,
                                     data::Table& actions, const data::Table& memberView) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    // A line that is off erases the register instead of copying fields.
    if (!old.on) {
        if (const Status s = eraseButtonRow(actions); !s)
            return s.error();
        return ReadOutCopy{ReadOutCopy::Outcome::Erased, {}};
    }
    const auto function = oldButtonFunction(old.function, oldFunctions);
    if (!function)
        return makeError(QStringLiteral("De oude functie '%1' is onbekend; er is niets "
                                        "overgenomen.")
                             .arg(old.function));
    QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("Function"), *function},
        {QStringLiteral("Flank"), oldButtonFlank(old.flank, old.function)},
        {QStringLiteral("On_Off"), true}};
    ReadOutCopy result;
    // Function 224 (position 14) stores the old address, group and output text as raw data under
    // ActionID "DATAW" instead of linking a member.
    if (*function == 224) {
        values.append({QStringLiteral("DataAd"), old.address});
        values.append({QStringLiteral("DataGr"), old.group});
        values.append({QStringLiteral("DataName"), old.output});
        values.append({QStringLiteral("ActionID"), QStringLiteral("DATAW")});
    } else {
        // Exactly one member at the address and group names the target. With none or several,
        // ActionID is left as it was and the caller gets a lookup filter, while Function, Flank
        // and On_Off are still written.
        const QStringList matches = membersAt(memberView, old.address, old.group);
        if (matches.size() == 1) {
            values.append({QStringLiteral("ActionID"), matches.first()});
        } else {
            result.outcome = ReadOutCopy::Outcome::NeedsLookup;
            result.lookupFilter = addressGroupFilter(old.address, old.group);
        }
    }
    if (const Status s = editActionRow(actions, values); !s)
        return s.error();
    return result;
}

QString oldModuleFilter(const QString& memberName) {
    return QStringLiteral("NaamModule = ") + data::quoteFilterValue(memberName);
}

// The typed text is wrapped in % wildcards before quoting, so LIKE matches it anywhere in the
// name.
QString oldModuleSearch(const QString& typed) {
    return QStringLiteral("Versie = ") +
           data::quoteFilterValue(data::memberPattern(WindowId::BTQ)) +
           QStringLiteral(" and NaamModule Like ") +
           data::quoteFilterValue(QLatin1Char('%') + typed + QLatin1Char('%'));
}

} // namespace zvr::modules

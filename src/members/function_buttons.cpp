/*
 * Defines the function chooser's buttons and applies one to the hand-over's rows. Each definition
 * lists which rows, at offsets from the current row, receive which field values, and where the
 * cursor ends. It also gives the lookup category and mode that follow. functionButtonRows derives
 * the span of rows a button needs, and applyFunctionButton refuses when the member does not cover
 * that span. It then writes the rows in order, moves the cursor, and reports the follow-up.
 * offeredButtons picks the buttons shown for each selection context.
 */
#include "members/function_buttons.h"

#include "members/lookup_modes.h"

#include <algorithm>

namespace zvr::members {

namespace {

using B = FunctionButton;
using C = LookupCategory;
using F = FunctionFollowUp;

// Field lists holding just Function, or Function and Flank, for the simple button definitions.
FieldValues fn(int function) {
    return {{QStringLiteral("Function"), function}};
}
FieldValues fnFlank(int function, int flank) {
    return {{QStringLiteral("Function"), function}, {QStringLiteral("Flank"), flank}};
}

QList<FunctionButtonDef> makeButtons() {
    const QString line = QStringLiteral("Stel de geselecteerde lijn in ");
    // Master/Slave and Follow write the same three rows: Function 0, 48 and 16 with Flank 9, 7 and
    // 8.
    const QList<RowWrite> masterSlave = {
        {0, fnFlank(0, 9)}, {1, fnFlank(48, 7)}, {2, fnFlank(16, 8)}};
    // Each entry gives the button, object name, caption and hint, then the row writes as offset
    // and fields, the cursor's end offset, the lookup category and the lookup mode, then optional
    // further settings.
    return {
        {B::Toggle,
         "btnToggle",
         "Toggle",
         line + "met functie Toggle",
         {{0, fn(32)}},
         0,
         C::SwitchAddresses,
         4},
        {B::Set,
         "btnSet",
         "Set",
         line + "met functie Set",
         {{0, fn(48)}},
         0,
         C::SwitchAddresses,
         4},
        {B::Reset,
         "btnReset",
         "Reset",
         line + "met functie Reset",
         {{0, fn(16)}},
         0,
         C::SwitchAddresses,
         4},
        {B::Switch,
         "btnSwitch",
         "Schakelaar",
         "Stel schakelaar in",
         {{0, fn(48)}},
         0,
         C::SwitchAddresses,
         9},
        {B::Timer,
         "btnTimer",
         "Timer",
         line + "met timer functie (Alleen voor de aansturing van KXW)",
         {{0, fn(96)}},
         0,
         C::SwitchAddresses,
         4},
        {B::DataTimer,
         "btnDataTimer",
         "Data + Timer",
         line + "met timer functie",
         {{0, fn(224)}, {1, fn(96)}},
         1,
         C::SwitchAddresses,
         2},
        {B::Dim, "btnDim", "Dimmer", line + "als dimmer", {{0, fn(128)}}, 0, C::Dimmer, 5},
        {B::Mood,
         "btnMood",
         "Sfeer",
         line + "als sfeerknop zonder recordfunctie",
         {{0, fn(128)}},
         0,
         C::Scenes,
         4},
        {B::DataMood,
         "btnDataMood",
         "Sfeer + record",
         line + "als sfeerknop met recordfunctie",
         {{0,
           {{"Function", 224},
            {"DataGr", 5},
            {"DataAd", 5},
            {"DataName", "Kortdruktijd"},
            {"ActionID", "DATAW"}}},
          {1,
           {{"Function", 208},
            {"ActionID", "DATAW"},
            {"On_Off", true},
            {"Flank", 1},
            {"DataAd", 254},
            {"DataName", "Groepssfeer"}}},
          {2, {{"Function", 128}, {"On_Off", true}, {"Flank", 0}}}},
         1,
         C::Scenes,
         18},
        {B::DimPct,
         "btnDimPct",
         "Dim %",
         line + "voor de aansturing van een dimmer met een specifiek percentage.",
         {{0, fn(224)}},
         1,
         C::Dimmer,
         14},
        {B::Dimfct,
         "btnDimfct",
         "Dimfunctie",
         line + "met een specifieke dimmerfunctie",
         {{0, fn(128)}},
         0,
         C::DimControls,
         4},
        {B::Rol,
         "btnRol",
         "Rolluik",
         line + "als rolluiksturing  voor openen of sluiten, MET mogelijkheid tot stoppen.",
         {{1, fn(32)}},
         1,
         C::SwitchAddresses,
         6},
        {B::RolDown,
         "btnRolDown",
         "Rolluik neer",
         line + "als rolluiksturing met gelijkspanning, als neer",
         {{1, fn(16)}},
         1,
         C::SwitchAddresses,
         6},
        {B::RolUp,
         "btnRolUp",
         "Rolluik op",
         line + "als rolluiksturing met gelijkspanning, als op",
         {{1, fn(48)}},
         1,
         C::SwitchAddresses,
         7},
        {B::TempDisp,
         "btnTempDisp",
         "Temp. display",
         line + "om een temperatuurdisplay te bedienen",
         {{0, fn(224)}, {1, fn(208)}},
         1,
         C::ThermostatDisplays,
         3},
        {B::MusDisp,
         "btnMusDisp",
         "Muziekdisplay",
         line + "om een muziekdisplay aan te sturen",
         {{0, fn(224)}, {1, fn(208)}},
         1,
         C::MusicDisplays,
         3},
        {B::Music,
         "btnMusic",
         "Muziek",
         line + "om een versterker/Multiroom/Multizone toestel aan te sturen",
         {{0, fn(64)}, {1, fn(208)}},
         1,
         C::AudioGateways,
         3},
        {B::HVQ,
         "btnHVQ",
         "HVQ",
         line + "om HVQ aan te sturen",
         {{0, fn(224)}, {1, fn(208)}},
         1,
         C::ThermostatSensors,
         3},
        {B::CQW,
         "btnCQW",
         "CQW",
         line + "als sfeerknop met recordfunctie",
         {{0, fnFlank(224, 1)}, {1, fnFlank(96, 1)}},
         1,
         C::CqwControllers,
         3},
        {B::Led,
         "btnLed",
         "LED",
         "Stel een contact in als uitgang (voor aansturing van een LED)",
         {{0, fnFlank(0, 9)}},
         0,
         C::SwitchAddresses,
         4},
        {B::MasterSlave, "btnMasterSlave", "Master/Slave",
         "Stel een Master/Slave in voor een hulpadres", masterSlave, 2, C::SwitchAddresses, 10},
        {B::Follow, "btnFollow", "Volgen", "Uitgang een andere uitgang laten volgen", masterSlave,
         2, C::SwitchAddresses, 11},
        {B::Misc, "btnMisc", "Misc", {}, {{0, fn(64)}}, 0, C::SwitchAddresses, 4, F::Lookup, true},
        {B::Select,
         "btnSelect",
         "Select",
         {},
         {{0, fn(208)}},
         0,
         C::SwitchAddresses,
         4,
         F::Lookup,
         true},
        {B::Data,
         "btnData",
         "Data",
         {},
         {{0, {{"Function", 224}, {"ActionID", "DATAW"}}}},
         0,
         std::nullopt,
         0,
         F::DataChooser,
         true},
        {B::DataSelect,
         "btnDataSelect",
         "Data+Select",
         {},
         {{0, fn(224)}, {1, fn(208)}},
         1,
         C::AudioGateways,
         3,
         F::Lookup,
         true},
        {B::Pulse,
         "btnPulse",
         "Pulsen",
         "Stel een drukknop in die pulsen telt alvorens acties uit te voeren.",
         {{0, {{"Function", 0}, {"ActionID", ""}, {"Flank", 5}}}},
         1,
         std::nullopt,
         0,
         F::NoMember},
    };
}

// The shared tail of the two-line offer set and of allFunctionButtons.
const QList<B> kT = {B::Timer,    B::Dim,     B::Mood,  B::Dimfct, B::Rol,    B::DimPct,
                     B::TempDisp, B::MusDisp, B::Music, B::RolUp,  B::RolDown};

// Set and Reset on the relay table (cdsKXW) look up targets rather than switch addresses in mode
// 4.
int lookupModeOf(const FunctionButtonDef& def, bool relayTable) {
    if ((def.button == B::Set || def.button == B::Reset) && relayTable)
        return kLookupModeTarget;
    return def.lookupMode;
}

} // namespace

const QList<FunctionButtonDef>& functionButtons() {
    static const QList<FunctionButtonDef> buttons = makeButtons();
    return buttons;
}

// An unlisted button falls back to the first definition, Toggle, so the result is always a valid
// reference.
const FunctionButtonDef& functionButton(FunctionButton button) {
    for (const FunctionButtonDef& def : functionButtons()) {
        if (def.button == button)
            return def;
    }
    return functionButtons().front();
}

QList<FunctionButton> offeredButtons(OfferSet set) {
    // SelectTwoLines and the three sets grouped with it share this list; SelectBtqInFirst adds
    // Pulse to it.
    const QList<B> twoLines = QList<B>{B::Switch,     B::Data,   B::Select, B::Misc,
                                       B::DataSelect, B::Toggle, B::Set,    B::Reset} +
                              kT + QList<B>{B::DataTimer, B::DataMood, B::Led};
    switch (set) {
    case OfferSet::SelectOneLine:
        return {B::Data,  B::Select, B::Misc, B::Toggle, B::Set,
                B::Reset, B::Timer,  B::Mood, B::Dimfct};
    case OfferSet::SelectTwoLines:
    case OfferSet::SelectAGD:
    case OfferSet::SelectBtqIn:
    case OfferSet::SelectTwoBtqLines:
        return twoLines;
    case OfferSet::SelectBtqInFirst:
        return twoLines + QList<B>{B::Pulse};
    case OfferSet::SelectLed:
        return {B::Led};
    case OfferSet::SelectTO8:
        return {B::Timer, B::Led, B::MasterSlave, B::Follow};
    case OfferSet::SelectBtqOut:
        return {B::Led, B::MasterSlave, B::Follow};
    case OfferSet::SelectSetReset:
        return {B::Set, B::Reset};
    case OfferSet::SelectSet:
        return {B::Set};
    }
    // Reached only for an OfferSet value outside the named cases.
    return {};
}

QList<FunctionButton> allFunctionButtons() {
    return QList<B>{B::Data,  B::Select, B::Misc,   B::DataSelect, B::MasterSlave, B::Follow,
                    B::Pulse, B::Led,    B::Switch, B::Toggle,     B::Set,         B::Reset} +
           kT + QList<B>{B::DataTimer, B::DataMood};
}

bool isHiddenByOffers(FunctionButton button) {
    // Returns false only for HVQ and CQW, which none of the lists above contain.
    return button != B::HVQ && button != B::CQW;
}

LookupRowSpan functionButtonRows(FunctionButton button, bool relayTable) {
    const FunctionButtonDef& def = functionButton(button);
    // The span starts at {0, 0}, so the current row is always included even when a button only
    // writes at offset 1.
    LookupRowSpan span{0, 0};
    auto cover = [&span](int offset) {
        span.from = std::min(span.from, offset);
        span.to = std::max(span.to, offset);
    };
    for (const RowWrite& row : def.rows)
        cover(row.offset);
    // For a lookup follow-up, the rows the lookup mode fills are counted relative to the cursor's
    // end row.
    if (def.followUp == F::Lookup) {
        cover(def.cursorEnd);
        if (const auto rows = lookupModeRows(lookupModeOf(def, relayTable))) {
            cover(def.cursorEnd + rows->from);
            cover(def.cursorEnd + rows->to);
        }
    }
    return span;
}

Result<FunctionOutcome> applyFunctionButton(FunctionButton button, ActionHandOver& handOver) {
    const FunctionButtonDef& def = functionButton(button);
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    // The relay check must come before the span, because it changes the lookup mode, and so the
    // rows for Set and Reset.
    const bool relayTable = handOver.is(QStringLiteral("cdsKXW"));
    const LookupRowSpan span = functionButtonRows(button, relayTable);
    // Example: Master/Slave writes offsets 0 to 2, so the message asks for 3 lines when the member
    // does not hold them.
    if (!handOver.rowsWithinMember(span.from, span.to))
        return makeError(QStringLiteral("Deze functie vult %1 opeenvolgende actielijnen, en die "
                                        "heeft dit member niet rond de geselecteerde lijn. Kies "
                                        "een andere lijn.")
                             .arg(span.to - span.from + 1));
    int at = 0;
    // The cursor moves by the difference between offsets. Example: Data + Timer steps 0 and writes
    // Function 224, steps 1 and writes 96, then steps 0, ending on the second row.
    for (const RowWrite& row : def.rows) {
        handOver.step(row.offset - at);
        at = row.offset;
        // A failed write returns at once, leaving earlier rows written and the cursor on the
        // failing row.
        if (Status written = handOver.write(row.fields); !written)
            return written.error();
    }
    handOver.step(def.cursorEnd - at);

    if (button == B::Set || button == B::Reset)
        handOver.storeSeriesFunction(button == B::Set ? 48 : 16);

    FunctionOutcome outcome;
    outcome.followUp = def.followUp;
    // The mode is recomputed for the outcome with the same relay rule used for the span, so both
    // agree.
    outcome.lookupMode = lookupModeOf(def, relayTable);
    outcome.filter = def.filter;
    if (def.followUp == F::NoMember)
        outcome.message = QStringLiteral("Voor deze functie is geen member vereist.");
    return outcome;
}

} // namespace zvr::members

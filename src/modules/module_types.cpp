/*
 * Describes every module window as one `ModuleType` value: `makeTypes` fills in one record per
 * window (some copied from another, some made in a loop), and `moduleTypes` builds that list once,
 * on its first call, and keeps it for the rest of the program. Each record starts from the
 * window's catalogue row, which supplies the member version patterns and the action table name.
 * Fields then set the chooser rules or callback, the row colours, the read-outs and read-backs,
 * the test buttons and the menu items. The lookup functions scan this fixed list in order and
 * return the first match, so a type's position in `makeTypes` decides which record wins when
 * patterns or table names overlap. `chooserMode` and `rowColour` turn a slot number into the
 * chooser mode or the grid colour for that record, and the filter helpers build member-table
 * filter strings from the version patterns.
 */
#include "modules/module_types.h"

#include "bus/climate_display.h"
#include "data/column_names.h"
#include "data/filter.h"
#include "data/module_catalogue.h"
#include "modules/action_program.h"
#include "modules/audio_module.h"
#include "modules/climate_module.h"
#include "modules/clock_module.h"
#include "modules/light_module.h"
#include "modules/old_clock_module.h"
#include "modules/old_display_module.h"
#include "modules/old_input_module.h"
#include "modules/old_logic_module.h"
#include "modules/old_rc5_module.h"
#include "modules/relay_module.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"

#include <algorithm>

namespace zvr::modules {

namespace {

using M = ChooserMode;
using C = RowColour;
using T = ModuleTest;

// What the windows offer: the menu items the base makes (module_types.h, `menuItems`) and the
// "Test selected action" sets.
const QString kClose = QStringLiteral("mClose");
const QString kOldData = QStringLiteral("mOldData");
const QString kResetParams = QStringLiteral("mResetParams");
const QString kEmptyModule = QStringLiteral("mEmptyModule");
const QString kHelp = QStringLiteral("Help2");
// The usual row tests; most types below take this list for `rowTests`, and types that never set
// `rowTests` keep the default from `ModuleType`.
const QList<RowTest> kSetResetToggle = {RowTest::Set, RowTest::Reset, RowTest::Toggle};

// Shorthand for a test button made from Latin-1 literals; it gives the same value as the brace
// form `{QStringLiteral(..), QStringLiteral(..), ModuleTest::..}` that other types use.
ModuleTestButton moduleTest(const char* name, const char* caption, ModuleTest test) {
    return {QString::fromLatin1(name), QString::fromLatin1(caption), test};
}
// Turns the literals into a list in the given order. The callers append the result to a menu list,
// so the position of each item in the call is its position in the menu.
QStringList items(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// A chooser rule that matches the listed slots. Its range part is set to -1 at both ends, and
// `holdsFor` tests the list and the range alike.
ChooserRule slotsAre(QList<int> list, ChooserMode mode) {
    return {std::move(list), {-1, -1}, mode};
}
// A chooser rule for the slots from `first` to `last`, with an empty slot list.
ChooserRule range(int first, int last, ChooserMode mode) {
    return {{}, {first, last}, mode};
}
// The type of a window with its member filter patterns and its action table from the
// window's row of the module catalogue.
ModuleType moduleType(WindowId window) {
    ModuleType type;
    type.window = window;
    if (const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window)) {
        type.versionPatterns = row->memberPatterns;
        type.actionTable = row->actionTable;
    }
    return type;
}

// A colour rule for the slots from `first` to `last`. The calls elsewhere, such as `paint(19, 19,
// ...)`, use it for a single slot as well.
ColourRule paint(int first, int last, RowColour colour) {
    return {{first, last}, colour};
}

// The sensor windows' blocks of four: the last slot of a block takes one-slot functions,
// the conditions from slot 12 on only Set and Reset.
QList<ChooserRule> sensorChooser() {
    // `chooserMode` tries the rules in list order and takes the first one that holds. So slots 7
    // and 11 get one-line functions, slots 12 to 127 get Set and Reset, and every other slot falls
    // to the type's `chooserDefault`.
    return {slotsAre({7, 11}, M::SelectOneLine), range(12, 127, M::SelectSetReset)};
}

// The push-button registers: slot 3 + 8 (switch - 1) + 2 (register - 1) holds the register,
// the slot after it its edge byte; slot 67 is the blocking address.
ChooserMode pushButtonChooser(const ChooserContext& c) {
    // Slot 67 is handled first, because it lies outside the register blocks that the arithmetic
    // below decodes.
    if (c.actionNr == 67)
        return M::SelectSet;
    // Slots below 3 or above 65 (other than 67) fall outside the eight switches of four two-slot
    // registers, so they keep the two-line mode.
    if (c.actionNr < 3 || c.actionNr > 65)
        return M::SelectTwoBtqLines;
    // Integer division makes a register slot and its edge byte give the same index. Slots 3 and 4
    // give index 0 (switch 1, register 1); slot 13 gives index 5 (switch 2, register 2); slot 65
    // gives index 31 (switch 8, register 4).
    const int index = (c.actionNr - 3) / 2;
    const int pushButton = index / 4 + 1;
    const int reg = index % 4 + 1;
    // The checks below run in order and later ones override earlier ones: register 1 is refined
    // first, register 4 is forced to one-line, and the LED case is tested last so it replaces any
    // register-1 mode.
    ChooserMode mode = M::SelectTwoBtqLines;
    if (reg == 1)
        mode = M::SelectBtqInFirst;
    // Switch 8 register 1 covers slots 59 and 60: with `param1` set it uses the TO8 chooser,
    // otherwise the output chooser that switch 7 register 1 (slots 51 and 52) also gets.
    if (pushButton == 8 && reg == 1 && c.param1)
        mode = M::SelectTO8;
    else if ((pushButton == 7 || pushButton == 8) && reg == 1)
        mode = M::SelectBtqOut;
    // The fourth register of every switch, for example slots 9 and 10 for switch 1, takes one-line
    // functions only.
    if (reg == 4)
        mode = M::SelectOneLine;
    // The six-button variant with its LED option.
    if (c.version.startsWith(QLatin1String("BT6W6R")) && reg == 1 && c.modInfo4 == 1)
        mode = M::SelectLed;
    return mode;
}

// The old push-button module: contact s, register r (1..5) in slot 2 (5 (s - 1) + r).
ChooserMode oldPushButtonChooser(const ChooserContext& c) {
    // Two slots per register and five registers per contact. Slot 2 gives (1 - 1) % 5 + 1 = 1;
    // slot 10 gives (5 - 1) % 5 + 1 = 5, so one-line; slot 12 gives (6 - 1) % 5 + 1 = 1, the first
    // register of contact 2. Slots 0 and 1 give -1 % 5, which is -1 in C++, so `reg` is 0 and the
    // mode is two-line.
    const int reg = (c.actionNr / 2 - 1) % 5 + 1;
    return reg == 5 ? M::SelectOneLine : M::SelectTwoLines;
}

QList<ReadOutRange> relayReadOuts() {
    return {
        {18, {3, 3}, 1, QStringLiteral("Uitlezen Ventilator"), 4},
        {19, {14, 19}, 1, QStringLiteral("Uitlezen And"), 24},
        {20, {26, 33}, 1, QStringLiteral("Uitlezen And"), 32},
        {21, {20, 25}, 1, QStringLiteral("Uitlezen Or"), 24},
        {22, {34, 41}, 1, QStringLiteral("Uitlezen Or"), 32},
        {23, {42, 122}, 1, QStringLiteral("Uitlezen Loop"), 324},
    };
}

// Builds a read-back with the flag, request code and the target field names, keeping their order.
// An empty field list is allowed; the clock's pulse-timer request uses one.
ReadBack ask(const char* flag, int code, std::initializer_list<const char*> fields) {
    ReadBack r{QString::fromLatin1(flag), code, {}};
    for (const char* field : fields)
        r.fields << QString::fromLatin1(field);
    return r;
}

// The relay's values: the parameter bytes (code 1 for parameters 1-8, 0 for 9-16), the And
// and Or inputs and states, the loop's type, position and timers, the relay timer.
QList<ReadBack> relayReadBacks() {
    // Codes 0 to 11 each appear once here. `readBack` matches on the flag, so if two entries
    // shared a flag only the first would ever be found.
    return {
        ask("cbAskParam18", 1, {"edAskParam18"}),     ask("cbAskParam916", 0, {"edAskParam916"}),
        ask("cbAskAndIn", 2, {"edAskAndIn"}),         ask("cbAskAnd", 3, {"edAskAnd"}),
        ask("cbAskOrIn", 4, {"edAskOrIn"}),           ask("cbAskOr", 5, {"edAskOr"}),
        ask("cbAskLoopTyp", 6, {"edLoopTyp"}),        ask("cbAskLoopPos", 7, {"lblLoopPos"}),
        ask("cbAskLoopTimSec", 8, {"lblLoopTimSec"}), ask("cbAskLoopTimMin", 9, {"lblLoopTimMin"}),
        ask("cbAskTimSec", 10, {"lblAskTimeSec"}),    ask("cbAskTimMin", 11, {"lblAskTimeMin"})};
}

// The push-button module keeps its software timer in Param1 and Param2; only the versions
// with a software timer ("_23") change them. The six-button variant is made as "BT6W6R...";
// "BTQ6W6R_23" is what older projects call it.
bool pushButtonParameterEnabled(const QString& version, int parameter) {
    // These are exact, case-sensitive comparisons, not prefix tests. A version such as "BTQ_23X"
    // has no soft timer, and neither does a plain "BTQ".
    const bool softTimer = version == QLatin1String("BTQ_23") ||
                           version == QLatin1String("BTQ6W6R_23") ||
                           version == QLatin1String("BT6W6R_23");
    // Only parameters 1 and 2 can be enabled; every other parameter number returns false, for
    // every version.
    return softTimer && (parameter == 1 || parameter == 2);
}

// The push-button module's: its pins, the IO and OC checks, the blocking state and the
// blocking address it holds.
QList<ReadBack> pushButtonReadBacks() {
    // The blocking read-out fills two fields, address then group, in that order; every other
    // request here fills one field.
    return {ask("chPinsCheck", 23, {"edPinsResp"}), ask("cbAskIO", 18, {"edAskIO"}),
            ask("cbAskOC", 19, {"edAskOC"}), ask("cbAskBlock", 2, {"edAskBlock"}),
            ask("cbReadOutBlock", 1, {"edReadOutBlockAd", "edReadOutBloCkGr"})};
}

// The motion and voltage detectors' and the wind sensor's And function: its inputs and its
// state.
QList<ReadBack> sensorAndReadBacks() {
    // Shared by the motion detector and the wind sensor; the voltage detector gets the same list
    // because it is copied from the motion detector.
    return {ask("cbAskAndIn", 2, {"edAskAndin"}), ask("cbAskAnd", 3, {"edAskAnd"})};
}

// Switch n has code 23 + n and eight slots from 3 + 8 (n - 1). Switch 1 is code 24 with slots 3 to
// 10; switch 8 is code 31 with slots 59 to 66. These are the same blocks that `pushButtonChooser`
// decodes.
QList<ReadOutRange> pushButtonReadOuts() {
    QList<ReadOutRange> ranges;
    for (int n = 1; n <= 8; ++n) {
        const int first = 3 + 8 * (n - 1);
        ranges.append({23 + n, {first, first + 7}, 2, QStringLiteral("Readout Switch"), 32});
    }
    return ranges;
}

// Timer t has code 17 + t and five slots from 6 + 5 (t - 1). Timer 1 is code 18 with slots 6 to
// 10; timer 24 is code 41 with slots 121 to 125.
QList<ReadOutRange> clockReadOuts() {
    QList<ReadOutRange> ranges;
    for (int timer = 1; timer <= 24; ++timer) {
        const int first = 6 + 5 * (timer - 1);
        ranges.append({17 + timer, {first, first + 4}, 1, QStringLiteral("Actie uitlezen"), 20});
    }
    return ranges;
}

// The blocks start at 3, 19, 35 and 51, each eight slots long, so the switches in between keep the
// default colour. This alternation is what marks one switch off from the next in the grid.
QList<ColourRule> pushButtonColours() {
    // Rows of odd switches are light grey.
    QList<ColourRule> colours;
    for (int pushButton : {1, 3, 5, 7}) {
        const int first = 3 + 8 * (pushButton - 1);
        colours << paint(first, first + 7, C::LightGrey);
    }
    return colours;
}

// Each of the eight blocks is 11 slots wide. Block n is coloured from 11 (n - 1) + 9 to 11 (n - 1)
// + 12: block 1 is slots 9 to 12, block 8 is slots 86 to 89.
QList<ColourRule> lightSensorColours() {
    QList<ColourRule> colours;
    for (int n = 1; n <= 8; ++n) {
        const int b = 11 * (n - 1);
        colours << paint(b + 9, b + 12, C::MoneyGreen);
    }
    return colours;
}

// Two slots per block: block 1 gives 8 and 12, block 2 gives 19 and 23. Each second slot is also
// the last coloured slot of its block in `lightSensorColours`.
QList<int> lightSensorOneLine() {
    QList<int> oneLine;
    for (int n = 1; n <= 8; ++n)
        oneLine << 11 * (n - 1) + 8 << 11 * (n - 1) + 12;
    return oneLine;
}

// The dimmer's window gives its own captions and hints (the members window's differ for
// Param3).
QList<ParameterCaption> dimmerParameterCaptions() {
    // Captions are keyed by parameter number, 1 to 6 here. The hints use "\r" as their line break.
    return {
        {1, QStringLiteral("Status zenden"),
         QStringLiteral("Status van de module zenden.\rSet bij hoger dan 2%\rReset bij lager dan "
                        "2%")},
        {2, QStringLiteral("Relais sturing activeren"),
         QStringLiteral("Een extra adres voor een relaissturing uitzenden")},
        {3, QStringLiteral("Sfeer aan/uit"),
         QStringLiteral("Bij achtereenvolgende sfeersturingen schakelt de module in en uit\rAls "
                        "de parameter aan staat, kan de sfeer alleen ingeschakeld worden")},
        {4, QStringLiteral("Memofunctie gebruiken"),
         QStringLiteral("Bij kort drukken gaat de module naar de laatst gebruikte waarde,\ren "
                        "niet naar maximum.")},
        {5, QStringLiteral("Sferen uitschakelen"),
         QStringLiteral("Gebruik van sferen voor deze module uitschakelen")},
        {6, QStringLiteral("Sfeeracties gebruiken"),
         QStringLiteral("Gebruik van extra sfeer actieadressen inschakelen")},
    };
}

// The order of the appends below matters. The lookups return the first record that matches, and
// some records copy fields from records built earlier (the voltage detector copies the motion
// detector; the clock panel copies the old clock).
QList<ModuleType> makeTypes() {
    QList<ModuleType> t;
    ModuleType glo2p = moduleType(WindowId::Glo2P);
    // A filter expression on `ActionNr` that shows slots 8 to 10 when the window opens.
    glo2p.defaultView = QStringLiteral("ActionNr >=8 and ActionNr <= 10");
    glo2p.chooserDefault = M::SelectSetReset;
    glo2p.payload = PayloadKind::NoFunction;
    // The dimmer's own captions; no timer test.
    glo2p.moduleTests = {
        {QStringLiteral("btnInitialize"), QStringLiteral("Initialize"), ModuleTest::Initialize},
        {QStringLiteral("btnVersion"), QStringLiteral("Version"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), ModuleTest::Status},
        {QStringLiteral("btnReset"), QStringLiteral("Reset"), ModuleTest::Reset},
        {QStringLiteral("btnToggle"), QStringLiteral("Toggle"), ModuleTest::Toggle},
        {QStringLiteral("btnSet"), QStringLiteral("Set"), ModuleTest::Set}};
    glo2p.rowSlots = dimmerRowSlots;
    glo2p.byteFields = {1, 2, 3};
    glo2p.parameterCaptions = dimmerParameterCaptions();
    // The only parameter lock among the types, keyed by parameter 5.
    glo2p.parameterLocks = {{5, {3, 6}}};
    glo2p.menuItems = {kClose, kOldData, QStringLiteral("mDefaultTimers"), kHelp};
    glo2p.rowTests = kSetResetToggle;
    t << glo2p;

    ModuleType btq = moduleType(WindowId::BTQ);
    btq.defaultView = QStringLiteral("Switch=1");
    // With a callback set, `chooserMode` returns the callback's result and never looks at
    // `chooserRules` or `chooserDefault` for this type.
    btq.chooserFor = pushButtonChooser;
    btq.colours = pushButtonColours();
    btq.payload = PayloadKind::InputEdge;
    btq.readOutLayout = ReadOutLayout::Input;
    btq.readOuts = pushButtonReadOuts();
    btq.readBacks = pushButtonReadBacks();
    btq.parameterCaptions = {{1, QStringLiteral("SoftTimer actief"), {}},
                             {2, QStringLiteral("SoftTimer in minuten"), {}}};
    btq.parameterEnabled = pushButtonParameterEnabled;
    btq.rowSlots = pushButtonRowSlots;
    btq.byteFields = {1, 2, 5};
    btq.readOutLookupMode = members::kLookupModePlainTarget;
    btq.oldDataWindow = WindowId::InsertOldIn;
    // Each pair is a table column and its grid heading. The On_Off column has an empty heading.
    btq.actionGridColumns = {{QStringLiteral("Switch"), QStringLiteral("S")},
                             {QStringLiteral("Register"), QStringLiteral("R")},
                             {QStringLiteral("Agr"), QStringLiteral("Gr")},
                             {QStringLiteral("Aad"), QStringLiteral("Adr")},
                             {QStringLiteral("AName"), QStringLiteral("Action")},
                             {QStringLiteral("Afct"), QStringLiteral("Function")},
                             {QStringLiteral("Aflank"), QStringLiteral("Flank")},
                             {QStringLiteral("On_Off"), QString()}};
    btq.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot)};
    btq.menuItems = {kClose,
                     kOldData,
                     kEmptyModule,
                     QStringLiteral("mPrintModule"),
                     QStringLiteral("mShowAllLines"),
                     QStringLiteral("mCompleteDataSets"),
                     QStringLiteral("mInsertBtqData"),
                     kHelp};
    btq.rowTests = kSetResetToggle;
    t << btq;

    ModuleType kxw = moduleType(WindowId::KXW);
    // The Set rule for slot 42 is reached only for slot 42 itself, because the first rule stops at
    // 25. Slots outside both rules get the default mode of `ModuleType`.
    kxw.chooserRules = {range(14, 25, M::SelectSetReset), slotsAre({42}, M::SelectSet)};
    // `rowColour` takes the first rule whose range holds, so the list order counts only where
    // ranges overlap; none of these ranges overlap.
    kxw.colours = {paint(26, 29, C::MoneyGreen), paint(30, 33, C::Silver), paint(19, 19, C::Red),
                   paint(34, 37, C::MoneyGreen), paint(38, 41, C::Silver), paint(25, 25, C::Red),
                   paint(42, 42, C::MoneyGreen)};
    kxw.memberGridColumns = {{QStringLiteral("AndText"), QStringLiteral("AndText")},
                             {QStringLiteral("OrText"), QStringLiteral("OrText")},
                             {QStringLiteral("CyclusText"), QStringLiteral("LoopText")}};
    kxw.readOutLayout = ReadOutLayout::Relay;
    kxw.readOuts = relayReadOuts();
    kxw.readBacks = relayReadBacks();
    kxw.rowSlots = relayRowSlots;
    kxw.logicRules = &kRelayLogic;
    kxw.byteFields = {1};
    // Function Null is a pause in the loop, the ventilator's member in slot 3, raw data
    // elsewhere.
    kxw.nullFunctionCopy = {
        true, kRelayLogic.loopActions, kRelayLogic.pausePrefix, {kRelayVentilatorSlot}};
    // Every module test, every base item, and the row tests with Misc and the used function.
    kxw.moduleTests = standardModuleTests();
    kxw.menuItems = {kClose, kOldData, kResetParams, kEmptyModule};
    // The base items come first, then the relay's own items, then Help last.
    kxw.menuItems << items({"mPrintAnd", "mPrintOr", "mPrintLoop", "mEraseModule", "mAskParams",
                            "mReadWholeModule", "mCompleteDataSets"})
                  << kHelp;
    kxw.rowTests = {RowTest::UsedFunction, RowTest::Misc, RowTest::Set, RowTest::Reset,
                    RowTest::Toggle};
    t << kxw;

    // The same view filter (slots 4 to 15) is used by the motion detector, both thermostats and,
    // through the copy, the voltage detector.
    const QString sensorView = QStringLiteral("ActionNr >=4 and ActionNr <= 15");
    const QList<ColourRule> sensorColours = {paint(8, 11, C::MoneyGreen), paint(12, 15, C::Silver)};
    ModuleType pxr = moduleType(WindowId::PXR);
    pxr.defaultView = sensorView;
    pxr.chooserRules = sensorChooser();
    pxr.colours = sensorColours;
    pxr.readBacks = sensorAndReadBacks();
    pxr.rowSlots = detectorRowSlots;
    pxr.fieldSlots = detectorFieldSlots;
    pxr.byteFields = {1};
    // Kept as named values so that the voltage detector further down can reuse the caption and the
    // whole minutes entry.
    const ParameterCaption andFunction{1, QStringLiteral("And functie gebruiken"), {}};
    const ParameterCaption minutes{3, QStringLiteral("Tijd in minuten"),
                                   QStringLiteral("Tijdseenheid wordt uitgedrukt in minuten")};
    pxr.parameterCaptions = {
        {1, andFunction.caption,
         QStringLiteral("Beweging wordt enkel gedetecteerd\nals de and functie voldaan is.")},
        {2, QStringLiteral("Gevoelig"),
         QStringLiteral("Selecteer enkel als gevoelig gewenst is\nhou er rekening mee dat "
                        "\"valse\" detectie mogelijk is.")},
        minutes};
    // "Sensor continu" and "Sensor automatisch" keep the sensor on or give it back its own
    // detection.
    pxr.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot),
                       moduleTest("btnReset", "Reset", T::Reset),
                       moduleTest("btnSet", "Set", T::Set),
                       moduleTest("btnSensorContinu", "Sensor continu", T::Set),
                       moduleTest("btnSensorAutomatisch", "Sensor automatisch", T::Reset)};
    pxr.menuItems = {kClose, kOldData, kHelp};
    pxr.rowTests = kSetResetToggle;
    t << pxr;

    ModuleType avq = moduleType(WindowId::AVQ);
    // With `viewOff`, no default view filter is set for the window.
    avq.viewOff = true; // the window sets the view of its choice
    avq.rowSlots = musicRowSlots;
    avq.fieldSlots = musicFieldSlots;
    // The settings and the scroll order go out as a byte each.
    avq.byteFields = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    avq.parameterCaptions = {{1, QStringLiteral("Backlight continu"), {}}};
    avq.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot}};
    avq.menuItems = {kClose, kHelp};
    t << avq;

    ModuleType hvw = moduleType(WindowId::HVW);
    hvw.viewOff = true;
    hvw.rowSlots = thermostatDisplayRowSlots;
    hvw.fieldSlots = thermostatDisplayFieldSlots;
    hvw.byteFields = {1}; // the backlight
    hvw.parameterCaptions = {{1, QStringLiteral("Backlight continu"), {}}};
    // Comfort 1 sends the Reset test and Comfort 2 the Set test.
    hvw.moduleTests = {
        {QStringLiteral("btnTestComf1"), QStringLiteral("Test Comfort 1"), ModuleTest::Reset},
        {QStringLiteral("btnTestComf2"), QStringLiteral("Test Comfort 2"), ModuleTest::Set}};
    // The display's own version and reboot are command pairs the window sends.
    hvw.moduleTests << moduleTest("btnVersie", "Versie", T::Own)
                    << moduleTest("btnReboot", "Reboot", T::Own);
    hvw.menuItems = {kClose, kHelp};
    t << hvw;

    ModuleType cqw = moduleType(WindowId::CQW);
    // This type sets no view, chooser rules or colours, so it keeps the defaults of `ModuleType`
    // for those.
    cqw.payload = PayloadKind::RawData;
    cqw.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), ModuleTest::Status},
        {QStringLiteral("btnSet"), QStringLiteral("Set"), ModuleTest::Set},
        {QStringLiteral("btnReset"), QStringLiteral("Reset"), ModuleTest::Reset},
        {QStringLiteral("btnToggle"), QStringLiteral("Toggle"), ModuleTest::Toggle}};
    cqw.rowSlots = controllerRowSlots;
    cqw.byteFields = {1, 2, 3, 4, 5};
    // The colour: four Value telegrams (channel in the group), then ProcessAskVal.
    cqw.readBacks = {
        ask("cbAskValues", kColourRequestCode, {"AskRed", "AskGreen", "AskBlue", "AskWhite"})};
    cqw.menuItems = {kClose, QStringLiteral("mSetValues"), kHelp};
    t << cqw;

    ModuleType agd = moduleType(WindowId::AGD);
    agd.viewOff = true;
    agd.chooserDefault = M::SelectAGD;
    agd.payload = PayloadKind::WindowOwn;
    agd.readOutLayout = ReadOutLayout::Clock;
    agd.readOuts = clockReadOuts();
    agd.readOutLookupMode = members::kLookupModePlainTarget;
    agd.twoLineTimers = true;
    agd.rowSlots = clockRowSlots;
    agd.fieldSlots = clockFieldSlots;
    agd.byteFields = {1}; // the pulse timer
    // The module time (six Readout telegrams) and the pulse timer (into the member's ModInfo1).
    agd.readBacks = {ask("cbAskTime", kClockTimeCode,
                         {"edAGDSEC", "edAGDMIN", "edAGDHRS", "edAGDDOW", "edAGDDAY", "edAGDMON"}),
                     ask("cbAskPulsTimer", kClockPulseTimerCode, {})};
    agd.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot)};
    agd.menuItems = {kClose};
    agd.menuItems << items({"mModuleTime", "mOwnTime", "mAskPulseTimer"});
    // Adds six entries named "mAskModule" followed by a code number, for the codes from
    // `kClockSecondsCode` to `kClockSecondsCode` + 5.
    for (int code = kClockSecondsCode; code < kClockSecondsCode + 6; ++code)
        agd.menuItems << QStringLiteral("mAskModule%1").arg(code);
    agd.menuItems << items({"mDatabase", "mVersion", "mReboot"}) << kHelp;
    t << agd;

    ModuleType hvq = moduleType(WindowId::HVQ);
    hvq.defaultView = sensorView;
    // Every fourth slot from 11 to 39. Slots 15, 23, 31 and 39 are also the last slots of the
    // sky-blue blocks below.
    hvq.chooserRules = {slotsAre({11, 15, 19, 23, 27, 31, 35, 39}, M::SelectOneLine)};
    hvq.colours = {paint(12, 15, C::SkyBlue), paint(20, 23, C::SkyBlue), paint(28, 31, C::SkyBlue),
                   paint(36, 39, C::SkyBlue)};
    hvq.rowSlots = thermostatRowSlots;
    hvq.fieldSlots = thermostatFieldSlots;
    // Every field of the image goes out as a byte; the alarms doubled, so within 0 to 127.
    hvq.byteFields = {1, 2, 3, 4, 5, 6, 9, 10};
    hvq.programRefusal = thermostatProgramRefusal;
    // The heating state, asked after every report shown; the live values come unasked.
    hvq.readBacks = {ask("askVW", bus::kHeatingStateCode, {"edAskVW"})};
    hvq.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), ModuleTest::Status},
        {QStringLiteral("btnReset"), QStringLiteral("Reset"), ModuleTest::Reset}};
    hvq.parameterCaptions = {
        {1, QStringLiteral("Alarmen gebruiken"),
         QStringLiteral("Gebruik het signaleren van minimum en maximumalarmen.")},
        {2, QStringLiteral("Extra vermogen gebruiken"),
         QStringLiteral(
             "Gebruik extra vermogen dat na een bepaalde tijd kan ingeschakeld worden.")},
        {3, QStringLiteral("Timer extra vermogen in min"),
         QStringLiteral("Gebruik de timer van het extra vermogen in minuten")},
        {4, QStringLiteral("Altijd zenden"),
         QStringLiteral("Zend na iedere meetperiode de waarde. Standaard worden alleen wijzigingen "
                        "verstuurd.")}};
    // Parameters 9 to 12 get the captions "Comfort 1 bij opstart" to "Comfort 4 bij opstart": for
    // example, 9 - 8 gives 1.
    for (int n = 9; n <= 12; ++n)
        hvq.parameterCaptions.append({n, QStringLiteral("Comfort %1 bij opstart").arg(n - 8),
                                      QStringLiteral("Gebruik deze comfort wanneer de module "
                                                     "opstart")});
    hvq.menuItems = {kClose, QStringLiteral("mShowTouch"), kHelp};
    hvq.rowTests = kSetResetToggle;
    t << hvq;

    ModuleType phq = moduleType(WindowId::PHQ);
    phq.chooserRules = {slotsAre(lightSensorOneLine(), M::SelectOneLine)};
    phq.colours = lightSensorColours();
    phq.readBacks = {ask("cbAskVal", 2, {"edAskValA", "edAskValG"})};
    phq.rowSlots = lightRowSlots;
    phq.fieldSlots = lightFieldSlots;
    // The set points (low byte and high part of each) and the measuring interval go out as a
    // byte each.
    for (int n = 1; n <= kIntervalField; ++n)
        phq.byteFields << n;
    phq.parameterCaptions = {{1, QStringLiteral("Altijd sturen"),
                              QStringLiteral("Bij iedere meting de gegevens op de bus zetten, "
                                             "\nook al moet er niet gestuurd worden")}};
    phq.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot)};
    phq.menuItems = {kClose, kOldData, QStringLiteral("mShowSetpoints"), kHelp};
    phq.rowTests = kSetResetToggle;
    t << phq;

    // The voltage detector has the motion detector's rules, and its own parameters.
    ModuleType vdt = pxr;
    // This takes the voltage detector's own catalogue row, so its member patterns and table are
    // the voltage detector's, not the motion detector's.
    const ModuleType vdtOwn = moduleType(WindowId::VDT);
    vdt.window = vdtOwn.window;
    vdt.versionPatterns = vdtOwn.versionPatterns;
    vdt.actionTable = vdtOwn.actionTable;
    vdt.parameterCaptions = {
        {1, andFunction.caption,
         QStringLiteral("Het contact wordt enkel gelezen als de interne and functie voldaan is.")},
        {2, QStringLiteral("Ingang volgen"),
         QStringLiteral("Selecteer als de module de ingang moet volgen\nDe interne timer wordt "
                        "dan uitgeschakeld.\nDit wil zeggen dat de module wordt uitgestuurd als "
                        "het ingangssignaal wegvalt")},
        minutes,
        {4, QStringLiteral("Contact inverteren"),
         QStringLiteral("Selecteer als de module moet reageren als het contactgeopend wordt "
                        "(NC)\nDeselecteer als de module moet reageren als het contact gesloten "
                        "wordt (NO) = Standaard")}};
    vdt.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot),
                       moduleTest("btnStatus", "Status", T::Status),
                       moduleTest("btnReset", "Reset", T::Reset),
                       moduleTest("btnToggle", "Toggle", T::Toggle),
                       moduleTest("btnSet", "Set", T::Set)};
    t << vdt;

    // The audio gateways: zone commands and, GWR and GWM, the channel conversion table.
    const ModuleTestButton version{QStringLiteral("btnVersion"), QStringLiteral("Versie"),
                                   ModuleTest::Version};
    const ModuleTestButton reboot{QStringLiteral("btnReboot"), QStringLiteral("Reboot"),
                                  ModuleTest::Reboot};
    const ModuleTestButton reset{QStringLiteral("btnReset"), QStringLiteral("Reset"),
                                 ModuleTest::Reset};
    // The three gateways share their row layout and refusal rules; they differ only in their
    // catalogue data and in the Reset button.
    for (const WindowId gateway : {WindowId::GWR, WindowId::GWX, WindowId::GWM}) {
        ModuleType gw = moduleType(gateway);
        gw.rowSlots = gatewayRowSlots;
        gw.fieldSlots = gatewayFieldSlots;
        gw.programRefusal = gatewayProgramRefusal;
        gw.slotBatches = gatewaySlotBatches;
        gw.moduleTests = {version, reboot};
        // GWX and GWM get a Reset button after Version and Reboot; GWR keeps only the two.
        if (gateway != WindowId::GWR)
            gw.moduleTests << reset;
        gw.menuItems = {kClose, kHelp};
        t << gw;
    }

    ModuleType ayr = moduleType(WindowId::AYR);
    // One slot wider than the other sensors' view, because slot 16 carries the sky-blue row below.
    ayr.defaultView = QStringLiteral("ActionNr >=4 and ActionNr <= 16");
    ayr.chooserRules = sensorChooser();
    ayr.colours = {paint(8, 11, C::MoneyGreen), paint(12, 15, C::Silver),
                   paint(16, 16, C::SkyBlue)};
    ayr.readBacks = sensorAndReadBacks();
    ayr.rowSlots = windRowSlots;
    ayr.fieldSlots = windFieldSlots;
    ayr.byteFields = {1, 2, 3, 4};
    ayr.parameterCaptions = {{1, QStringLiteral("Automatisch openen toelaten"), {}},
                             {2, QStringLiteral("Controleadres verzenden"), {}},
                             {8, QStringLiteral("Meetwaardes continu zenden"), {}}};
    // No old data to take over; the questions are the window's own requests.
    ayr.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                       moduleTest("btnReboot", "Reboot", T::Reboot),
                       moduleTest("btnAskNext", "Volgende meting?", T::Own),
                       moduleTest("btnAskControl", "Controleadres?", T::Own)};
    ayr.menuItems = {kClose, kHelp};
    ayr.rowTests = kSetResetToggle;
    t << ayr;

    // The older generation.
    ModuleType inOld = moduleType(WindowId::InOld);
    inOld.defaultView = QStringLiteral("Switch=1");
    inOld.chooserFor = oldPushButtonChooser;
    inOld.payload = PayloadKind::LegacyInput;
    inOld.oldDataWindow = WindowId::InsertOldIn;
    // The Switch, Register and On_Off columns use the shared column name constants; the other
    // columns are named by literals.
    inOld.actionGridColumns = {{data::column::Switch, QStringLiteral("Switch")},
                               {data::column::Register, QStringLiteral("R")},
                               {QStringLiteral("Agr"), QStringLiteral("Gr")},
                               {QStringLiteral("Aad"), QStringLiteral("Ad")},
                               {QStringLiteral("AName"), QStringLiteral("Uitgang")},
                               {QStringLiteral("Afct"), QStringLiteral("Functie")},
                               {QStringLiteral("Aflank"), QStringLiteral("Glank")},
                               {data::column::On_Off, QStringLiteral("On_Off")}};
    inOld.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot}};
    inOld.rowSlots = oldInputRowSlots;
    inOld.programRefusal = oldInputProgramRefusal;
    inOld.byteFields = {2};
    inOld.slotBatches = oldInputSlotBatches;
    // No parameters in the window, so no "Reset alle parameters".
    inOld.menuItems = {kClose, kOldData, QStringLiteral("mShowAllLines"),
                       QStringLiteral("mCompleteDataSets"), kHelp};
    inOld.rowTests = kSetResetToggle;
    t << inOld;

    ModuleType oldLogic = moduleType(WindowId::OldLogic);
    oldLogic.colours = {paint(13, 13, C::MoneyGreen), paint(14, 14, C::Silver),
                        paint(20, 20, C::MoneyGreen), paint(21, 21, C::Silver),
                        paint(65, 65, C::MoneyGreen)};
    oldLogic.payload = PayloadKind::LegacyLogic;
    // Conditions and the cycle's start take Set; the true and false actions and the cycle's
    // lines two-line functions.
    oldLogic.chooserRules = {range(kOldAndConditions.first, kOldAndConditions.last, M::SelectSet),
                             range(kOldOrConditions.first, kOldOrConditions.last, M::SelectSet),
                             slotsAre({kOldCycleStart}, M::SelectSet)};
    oldLogic.memberGridColumns = {{QStringLiteral("AndText"), QStringLiteral("AndText")},
                                  {QStringLiteral("OrText"), QStringLiteral("OrText")},
                                  {QStringLiteral("CyclusText"), QStringLiteral("CyclusText")}};
    // The And and Or inputs, answered in group 0.
    oldLogic.readBacks = {ask("cbAskAndIn", 3, {"edAskAndIn"}), ask("cbAskOrIn", 4, {"edAskOrIn"})};
    // The window's other requests: parameters 1 to 8 (both menu entries), the And test box's
    // read-outs and the loop's; their replies are shown by the bus monitor alone.
    oldLogic.monitorAsks = {{1, QStringLiteral("Parameter1-8 opvragen")},
                            {19, QStringLiteral("Readout inputs")},
                            {20, QStringLiteral("Readout outputs")},
                            {6, QStringLiteral("Loop typ")},
                            {7, QStringLiteral("Loop pos")},
                            {8, QStringLiteral("Loop Timer (s)")},
                            {9, QStringLiteral("Loop Timer(m)")},
                            {23, QStringLiteral("Loop ReadOut")}};
    oldLogic.parameterCaptions = oldLogicParameterCaptions();
    // The old logic window decides which parameters to show through its own function, as the
    // push-button window does through its soft-timer check.
    oldLogic.parameterEnabled = oldLogicParameterShown;
    oldLogic.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot},
        {QStringLiteral("btnReset"), QStringLiteral("Reset"), ModuleTest::Reset},
        {QStringLiteral("btnToggle"), QStringLiteral("Toggle"), ModuleTest::Toggle},
        {QStringLiteral("btnSet"), QStringLiteral("Set"), ModuleTest::Set},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), ModuleTest::Status}};
    oldLogic.rowSlots = oldLogicRowSlots;
    oldLogic.logicRules = &kOldLogic;
    // "Initialiseer" stands in the window's box "Prog instellingen".
    oldLogic.moduleTests << moduleTest("btnInitialize", "Initialiseer", T::Initialize);
    oldLogic.menuItems = {kClose};
    oldLogic.menuItems << items({"mEraseModule", "mAskParam18", "mAskParam916"}) << kOldData
                       << QStringLiteral("mCompleteDataSets") << kHelp;
    oldLogic.rowTests = {RowTest::Set, RowTest::Reset, RowTest::Toggle, RowTest::UsedFunction};
    t << oldLogic;

    // The older displays: every row of the member shown as raw rows; pages of their own.
    for (const WindowId display : {WindowId::OldDisplay, WindowId::OldDisplayM}) {
        ModuleType type = moduleType(display);
        type.viewOff = true;
        type.actionGridColumns = {{QStringLiteral("ActionNr"), QStringLiteral("ActionNr")},
                                  {QStringLiteral("Agr"), QStringLiteral("Gr")},
                                  {QStringLiteral("Aad"), QStringLiteral("Adr")},
                                  {QStringLiteral("AName"), QStringLiteral("Action")},
                                  {QStringLiteral("Afct"), QStringLiteral("Function")},
                                  {QStringLiteral("On_Off"), QStringLiteral("On_Off")}};
        type.moduleTests = {
            {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
            {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot}};
        type.rowSlots =
            display == WindowId::OldDisplay ? oldDisplayRowSlots : oldMusicDisplayRowSlots;
        type.menuItems = {kClose, QStringLiteral("mDataBase")};
        if (display == WindowId::OldDisplay)
            type.menuItems << QStringLiteral("mTestButtons");
        // Added after the display-only item, so old data and Help stay last for both displays.
        type.menuItems << kOldData << kHelp;
        t << type;
    }

    ModuleType oldHvq = moduleType(WindowId::OldHVQ);
    oldHvq.defaultView = sensorView;
    // Slots 9, 15, 23 and 29 are the last slots of the green blocks 10 to 15 and 24 to 29, so each
    // is both one-line and coloured.
    oldHvq.chooserRules = {slotsAre({9, 15, 23, 29}, M::SelectOneLine)};
    oldHvq.colours = {paint(10, 15, C::MoneyGreen), paint(24, 29, C::MoneyGreen)};
    oldHvq.moduleTests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), ModuleTest::Status}};
    oldHvq.parameterCaptions = {
        {1, QStringLiteral("Afwijnking +"), QStringLiteral("Sensor geeft meer weer dan hij meet")},
        {2, QStringLiteral("Afwijking -"), QStringLiteral("Sensor geeft minder weer dan hij meet")},
        {9, QStringLiteral("0.5"), QStringLiteral("Afwijking van halve graad")},
        {10, QStringLiteral("1"), QStringLiteral("Afwijking van hele graad")},
        {11, QStringLiteral("2"), QStringLiteral("Afwijking van twee graden")}};
    oldHvq.rowSlots = oldSensorRowSlots;
    oldHvq.fieldSlots = oldSensorFieldSlots;
    // Only the first two fields go out as a byte; together they form the settings slot.
    oldHvq.byteFields = {1, 2}; // the settings slot
    // Help and the help picture do nothing in this window, nor do "Touchscreenweergave" and
    // "Fabrieks programmatie".
    oldHvq.menuItems = {kClose, QStringLiteral("mTouchscreen"), QStringLiteral("mFactory"),
                        kOldData, kHelp};
    // Cleared here and for the old infrared receiver and old clock; every other type keeps the
    // default of `ModuleType`.
    oldHvq.helpOpensManual = false;
    oldHvq.rowTests = kSetResetToggle;
    t << oldHvq;

    ModuleType oldRc5 = moduleType(WindowId::OldRC5);
    oldRc5.viewOff = true;
    // Slots 67 to 127 get one-line functions; lower slots get the default mode of `ModuleType`.
    oldRc5.chooserRules = {range(67, 127, M::SelectOneLine)};
    oldRc5.actionGridColumns = oldRc5GridColumns();
    oldRc5.parameterCaptions = oldRc5ParameterCaptions();
    oldRc5.rowSlots = oldRc5RowSlots;
    // Version, reboot and status only: "Initialiseer" would give a new module at 0/0 an
    // address. Help, "Fabrieks programmatie" and the picture do nothing.
    oldRc5.moduleTests = {moduleTest("btnVersion", "Versie", T::Version),
                          moduleTest("btnReboot", "Reboot", T::Reboot),
                          moduleTest("btnStatus", "Status", T::Status)};
    oldRc5.menuItems = {kClose, QStringLiteral("mOldRc5Data"), QStringLiteral("mFactory"), kHelp};
    oldRc5.helpOpensManual = false;
    oldRc5.rowTests = kSetResetToggle;
    t << oldRc5;

    ModuleType oldKlok = moduleType(WindowId::OldKlok);
    oldKlok.viewOff = true;
    // No rules and no callback, so every slot of the old clock gets one-line functions.
    oldKlok.chooserDefault = M::SelectOneLine;
    oldKlok.payload = PayloadKind::OldClockTimer;
    oldKlok.actionGridColumns = oldClockGridColumns();
    oldKlok.parameterCaptions = {{1, QStringLiteral("Acties niet uitvoeren"),
                                  QStringLiteral("Aanzetten als acties niet moeten uitgevoerd "
                                                 "worden")}};
    oldKlok.rowSlots = oldClockRowSlots;
    oldKlok.rowRefusal = oldClockRowRefusal;
    // As the infrared receiver: version, reboot and status; Help and the picture do nothing.
    oldKlok.moduleTests = oldRc5.moduleTests;
    oldKlok.menuItems = {kClose, QStringLiteral("mOldClockData"), kHelp};
    oldKlok.helpOpensManual = false;
    oldKlok.rowTests = kSetResetToggle;
    t << oldKlok;

    // The graphic panel's windows: every one shows all of the panel's rows of its table and
    // programs them into the panel's pages itself.
    for (const WindowId panel : {WindowId::GPNSetting, WindowId::GPNText, WindowId::GPNDisp,
                                 WindowId::GPNKlok, WindowId::GPNKnop}) {
        ModuleType type = moduleType(panel);
        type.viewOff = true;
        type.payload = PayloadKind::WindowOwn;
        if (panel == WindowId::GPNKnop)
            type.oldDataWindow = WindowId::InsertOldGPNBut;
        type.moduleTests = {
            {QStringLiteral("btnVersion"), QStringLiteral("Versie"), ModuleTest::Version},
            {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot}};
        if (panel == WindowId::GPNKlok) {
            // The older clock display's timer grid, chooser and parameter.
            type.chooserDefault = M::SelectOneLine;
            // Copies the grid and the parameter caption from `oldKlok`, which is why the old clock
            // is built before this loop.
            type.actionGridColumns = oldKlok.actionGridColumns;
            type.parameterCaptions = oldKlok.parameterCaptions;
        }
        if (panel == WindowId::GPNSetting) {
            // Captions "Param1", "Param3" and so on for the nine parameter numbers listed, added
            // after any captions the record already holds.
            for (const int n : {1, 3, 4, 5, 6, 7, 13, 14, 15})
                type.parameterCaptions.append({n, QStringLiteral("Param%1").arg(n), {}});
        }
        if (panel == WindowId::GPNText) {
            // The text rows' grid: the screen and its lines.
            type.actionGridColumns.append({QStringLiteral("ScreenNr"), QStringLiteral("ScreenNr")});
            // Adds 16 line columns after ScreenNr, 17 columns in all, each with the field name as
            // its own heading.
            for (int n = 1; n <= 16; ++n)
                type.actionGridColumns.append(
                    {QStringLiteral("Line%1").arg(n), QStringLiteral("Line%1").arg(n)});
        }
        if (panel == WindowId::GPNKnop) {
            // The switch rows' grid: where a row lies, its target, then every field.
            QStringList fields = QStringLiteral("ScreenNr Switch Register Agr Aad AName Afct "
                                                "Aflank In_Out On_Off ActionNr")
                                     .split(QLatin1Char(' '));
            for (int n = 1; n <= 9; ++n)
                fields << QStringLiteral("ProgF%1").arg(n);
            fields += QStringLiteral("ProgF0 BlokW BlokX BlokY BlokZ Flank Function DataAd DataGr "
                                     "DataName ActionID")
                          .split(QLatin1Char(' '));
            for (const QString& f : fields)
                type.actionGridColumns.append({f, f});
        }
        // GPNText takes the default branch, so it gets only Close and Help.
        switch (panel) {
        case WindowId::GPNSetting:
            type.menuItems = {kClose};
            type.menuItems << items({"mCopyPanel", "mDatabaseSensors", "mEditor"}) << kHelp;
            break;
        case WindowId::GPNDisp:
            type.menuItems = {kClose, QStringLiteral("mEditor"), kHelp};
            break;
        case WindowId::GPNKlok:
            type.menuItems = {kClose, QStringLiteral("mOldClockData"), kHelp};
            // Of the panel windows only the clock window gets row tests; the others keep the
            // default of `ModuleType`.
            type.rowTests = kSetResetToggle;
            break;
        case WindowId::GPNKnop:
            // Index 1 is the Reboot button of the two-button list set above; only its caption
            // changes.
            type.moduleTests[1].caption = QStringLiteral("Reboot module");
            type.menuItems = {kClose};
            type.menuItems << items({"mKopieerRegister", "mKopieerSchakelaar", "mPlakRegister",
                                     "mPlakSchakelaar", "mProgSchakelaar", "mKlokKnoppen",
                                     "mDisplayLinksBoven", "mDisplayRechtsBoven",
                                     "mDisplayLinksOnder", "mDisplayRechtsOnder", "mAlleLijnen"})
                           << kOldData << kHelp << QStringLiteral("mExpert");
            break;
        default:
            type.menuItems = {kClose, kHelp};
            break;
        }
        t << type;
    }

    // Runs after every record is in the list, so the flag is set from each record's final window,
    // copies included. The seven windows named here are the legacy ones; every other record gets
    // false.
    for (ModuleType& type : t)
        type.legacy = type.window == WindowId::InOld || type.window == WindowId::OldLogic ||
                      type.window == WindowId::OldDisplay || type.window == WindowId::OldDisplayM ||
                      type.window == WindowId::OldHVQ || type.window == WindowId::OldRC5 ||
                      type.window == WindowId::OldKlok;
    return t;
}

// A trailing '*' makes the rest of the pattern a prefix: "BTQ*" matches "BTQ_23", and "*" alone
// matches any version. Without '*' the version must equal the pattern exactly, with case counted.
bool matchesPattern(const QString& version, const QString& pattern) {
    if (pattern.endsWith(QLatin1Char('*')))
        return version.startsWith(QStringView(pattern).chopped(1));
    return version == pattern;
}

} // namespace

// Each mode maps to its own name; a value not listed in the switch gives an empty string.
QString chooserModeName(ChooserMode mode) {
    switch (mode) {
    case M::SelectOneLine:
        return QStringLiteral("SelectOneLine");
    case M::SelectTwoLines:
        return QStringLiteral("SelectTwoLines");
    case M::SelectAGD:
        return QStringLiteral("SelectAGD");
    case M::SelectBtqIn:
        return QStringLiteral("SelectBtqIn");
    case M::SelectTwoBtqLines:
        return QStringLiteral("SelectTwoBtqLines");
    case M::SelectBtqInFirst:
        return QStringLiteral("SelectBtqInFirst");
    case M::SelectLed:
        return QStringLiteral("SelectLed");
    case M::SelectTO8:
        return QStringLiteral("SelectTO8");
    case M::SelectBtqOut:
        return QStringLiteral("SelectBtqOut");
    case M::SelectSetReset:
        return QStringLiteral("SelectSetReset");
    case M::SelectSet:
        return QStringLiteral("SelectSet");
    }
    return {};
}

unsigned int rowColourRgb(RowColour colour) {
    // As the design gives them: 0xBBGGRR.
    unsigned int bgr = 0xFFFFFF;
    switch (colour) {
    case RowColour::Default:
        bgr = 0xFFFFFF;
        break;
    case RowColour::MoneyGreen:
        bgr = 0xC0DCC0;
        break;
    case RowColour::Silver:
        bgr = 0xC0C0C0;
        break;
    case RowColour::SkyBlue:
        bgr = 0xF0CAA6;
        break;
    case RowColour::Red:
        bgr = 0x0000FF;
        break;
    case RowColour::LightGrey:
        bgr = 0xE1E2E0;
        break;
    }
    // The bytes are swapped from 0xBBGGRR to 0xRRGGBB. SkyBlue 0xF0CAA6 becomes 0xA6CAF0, and Red
    // 0x0000FF becomes 0xFF0000; grey values such as Silver come out unchanged.
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// A rule holds when either its slot list or its slot range holds the slot; rules made by `range`
// have an empty list, so only their range counts.
bool ChooserRule::holdsFor(int actionNr) const {
    return slotList.contains(actionNr) || slotRange.contains(actionNr);
}

const QList<ModuleTestButton>& standardModuleTests() {
    using T = ModuleTest;
    // A function-local static, built once on first use; C++ makes that first initialisation
    // thread-safe. Callers such as the relay type take a copy.
    static const QList<ModuleTestButton> tests = {
        {QStringLiteral("btnVersion"), QStringLiteral("Versie"), T::Version},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), T::Reboot},
        {QStringLiteral("btnSet"), QStringLiteral("Set"), T::Set},
        {QStringLiteral("btnReset"), QStringLiteral("Reset"), T::Reset},
        {QStringLiteral("btnToggle"), QStringLiteral("Toggle"), T::Toggle},
        {QStringLiteral("btnStatus"), QStringLiteral("Status"), T::Status},
        {QStringLiteral("btnInitialize"), QStringLiteral("Initialiseer"), T::Initialize},
        {QStringLiteral("btnTimer"), QStringLiteral("Timer"), T::Timer},
    };
    return tests;
}

const QList<ModuleType>& moduleTypes() {
    // Built on the first call and never changed afterwards. The pointers that the lookups below
    // return therefore stay valid until the program ends.
    static const QList<ModuleType> types = makeTypes();
    return types;
}

// Returns the first record in `makeTypes` order whose window matches, or null when no record has
// that window.
const ModuleType* moduleTypeFor(WindowId window) {
    for (const ModuleType& type : moduleTypes()) {
        if (type.window == window)
            return &type;
    }
    return nullptr;
}

// The table name is compared ignoring case. Types without an action table are skipped, so an empty
// name never matches them.
const ModuleType* moduleTypeOfTable(const QString& componentName) {
    for (const ModuleType& type : moduleTypes()) {
        if (type.hasActionTable() &&
            type.actionTable.compare(componentName, Qt::CaseInsensitive) == 0)
            return &type;
    }
    return nullptr;
}

// Patterns are tried in list order and types in `makeTypes` order. A version that matches patterns
// of two types resolves to whichever type was appended first.
const ModuleType* moduleTypeOfVersion(const QString& version) {
    for (const ModuleType& type : moduleTypes()) {
        for (const QString& pattern : type.versionPatterns) {
            if (matchesPattern(version, pattern))
                return &type;
        }
    }
    return nullptr;
}

// One "version = " term per pattern, each value quoted by `quoteFilterValue`. A type without
// patterns gives an empty string.
QString membersFilter(const ModuleType& type) {
    QStringList terms;
    for (const QString& pattern : type.versionPatterns)
        terms << QStringLiteral("version = ") + data::quoteFilterValue(pattern);
    return terms.join(QStringLiteral("or "));
}

// Empty input gives no filter at all, so the caller can tell "no name typed" apart from a filter
// that matches nothing.
std::optional<QString> nameFilter(const ModuleType& type, const QString& typed) {
    if (typed.isEmpty())
        return std::nullopt;
    QStringList versions;
    for (const QString& pattern : type.versionPatterns)
        versions << QStringLiteral("Version=") + data::quoteFilterValue(pattern);
    QString versionTerm = versions.join(QStringLiteral(" or "));
    // With two or more patterns the version terms are put in brackets, so the name test that
    // follows applies to all of them and not only to the last one.
    if (versions.size() > 1)
        versionTerm = QLatin1Char('(') + versionTerm + QLatin1Char(')');
    // The typed text is wrapped in '%' on both sides, so it matches anywhere in the name. The
    // whole pattern is quoted by `quoteFilterValue`.
    return versionTerm + QStringLiteral("and Name Like ") +
           data::quoteFilterValue(QLatin1Char('%') + typed + QLatin1Char('%'));
}

// A type's callback takes priority over everything else. Without one, the first rule that holds
// for the slot decides, and `chooserDefault` applies when no rule holds.
ChooserMode chooserMode(const ModuleType& type, const ChooserContext& context) {
    if (type.chooserFor)
        return type.chooserFor(context);
    for (const ChooserRule& rule : type.chooserRules) {
        if (rule.holdsFor(context.actionNr))
            return rule.mode;
    }
    return type.chooserDefault;
}

// Only the slot number is set; the version, `param1` and `modInfo4` keep their defaults. A
// callback such as the push-button chooser will therefore never pick its TO8 or LED modes through
// this overload.
ChooserMode chooserMode(const ModuleType& type, int actionNr) {
    ChooserContext context;
    context.actionNr = actionNr;
    return chooserMode(type, context);
}

// The first rule whose range holds the slot wins; a slot outside every rule gets the default
// colour.
RowColour rowColour(const ModuleType& type, int actionNr) {
    for (const ColourRule& rule : type.colours) {
        if (rule.slotRange.contains(actionNr))
            return rule.colour;
    }
    return RowColour::Default;
}

// Returns a pointer into the type's own list, or null when no read-back has that flag. With the
// same flag twice, only the first entry is found.
const ReadBack* readBack(const ModuleType& type, const QString& flag) {
    const auto it = std::find_if(type.readBacks.cbegin(), type.readBacks.cend(),
                                 [&flag](const ReadBack& r) { return r.flag == flag; });
    return it == type.readBacks.cend() ? nullptr : &*it;
}

// Finds the read-out by its request code, such as 24 to 31 for the push-button switches. Returns
// null for a code the type does not list, including every code for types that have no read-outs.
const ReadOutRange* readOutRange(const ModuleType& type, int code) {
    const auto it = std::find_if(type.readOuts.cbegin(), type.readOuts.cend(),
                                 [code](const ReadOutRange& r) { return r.code == code; });
    return it == type.readOuts.cend() ? nullptr : &*it;
}

} // namespace zvr::modules

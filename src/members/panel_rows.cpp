/*
 * Builds the default rows of the graphic panel's five windows, each one taking its class name and
 * action table from the window catalogue. The text screens are keyed on ScreenNr alone, and the
 * clock rows carry the zero-time plain values. The switch window has no slot range of its own:
 * every screen, switch and register gets one preset row. Each preset stores its switch's two block
 * numbers split into high and low bytes.
 */
#include "members/panel_rows.h"

#include "common/window_id.h"
#include "data/module_catalogue.h"

namespace zvr::members {

namespace {

// Per switch, in six groups of ten, the two numbers as the panel expects them. They are not a
// formula: the groups 31-40 and 41-50 break the step of three in the second number.
constexpr std::array<SwitchBlock, kPanelSwitches> kBlocks = {{
    {0, 633},    {3, 636},    {6, 639},    {9, 642},    {12, 645},   {15, 648},   {18, 651},
    {21, 654},   {24, 657},   {27, 660},   {660, 751},  {663, 754},  {666, 757},  {669, 760},
    {672, 763},  {675, 766},  {678, 769},  {681, 772},  {684, 775},  {687, 778},  {1290, 613},
    {1293, 616}, {1296, 619}, {1299, 622}, {1302, 625}, {1305, 628}, {1308, 631}, {1311, 634},
    {1314, 637}, {1317, 640}, {1920, 731}, {1923, 735}, {1926, 738}, {1929, 741}, {1932, 744},
    {1935, 747}, {1938, 750}, {1941, 753}, {1944, 756}, {1947, 759}, {2550, 844}, {2553, 845},
    {2556, 850}, {2559, 853}, {2562, 600}, {2565, 603}, {2568, 606}, {2571, 609}, {2574, 612},
    {2577, 615}, {3180, 736}, {3183, 739}, {3186, 742}, {3189, 745}, {3192, 748}, {3195, 751},
    {3198, 754}, {3201, 757}, {3204, 760}, {3207, 763},
}};

// Only the window class and action table come from the catalogue. When the catalogue has no row
// for the window, the action table stays empty. Callers adjust the key columns, presets and values
// afterwards.
DefaultRows panelRows(WindowId window, const char* keyIndex, int first, int last) {
    DefaultRows d;
    d.windowClass = windowClassName(window);
    if (const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window))
        d.actionTable = row->actionTable;
    d.firstSlot = first;
    d.lastSlot = last;
    d.keyIndex = QString::fromLatin1(keyIndex);
    d.keyColumns = {QStringLiteral("ActionNr")};
    return d;
}

} // namespace

SwitchBlock switchBlock(int switchNr) {
    // Outside 1..60 both numbers are 0. Switch 1 also has 0 as its first number, so a zero first
    // number does not by itself mark a bad switch.
    if (switchNr < 1 || switchNr > kPanelSwitches)
        return {};
    return kBlocks[static_cast<std::size_t>(switchNr - 1)];
}

QList<DefaultRows> panelDefaultRows() {
    QList<DefaultRows> all;
    all << panelRows(WindowId::GPNSetting, "cdsGPNSettings", 2, 99);

    // The text screens carry only their ScreenNr.
    DefaultRows texts = panelRows(WindowId::GPNText, "cdsGPNTextIndex1", 1, 16);
    // Clearing slotColumns and keying on ScreenNr gives one row per text screen 1..16.
    texts.keyColumns = {QStringLiteral("ScreenNr")};
    texts.slotColumns = false;
    all << texts;

    DefaultRows clock = panelRows(WindowId::GPNKlok, "cdsOldKlokIndexAction", 1, 83);
    clock.plainValues = clockDisplayZeroTime();
    all << clock;
    all << panelRows(WindowId::GPNDisp, "cdsGPNDispIndex", 128, 255);

    // The switches: every row is a preset with its screen, switch, register and blocks.
    DefaultRows buttons = panelRows(WindowId::GPNKnop, "cdsGPNButIndexSwitchRegister", 1, 0);
    buttons.keyColumns = {QStringLiteral("ScreenNr"), QStringLiteral("Switch"),
                          QStringLiteral("Register")};
    // 16 x 60 x 5 = 4800 presets. The last one, screen 16, switch 60, register 5, gets ActionNr
    // (15 x 60 + 59) x 5 + 5 = 4800.
    buttons.presets.reserve(kPanelScreens * kPanelSwitches * kPanelRegisters);
    for (int screen = 1; screen <= kPanelScreens; ++screen) {
        for (int k = 1; k <= kPanelSwitches; ++k) {
            // The block depends only on the switch, so it is looked up once for all five
            // registers.
            const SwitchBlock b = switchBlock(k);
            for (int r = 1; r <= kPanelRegisters; ++r) {
                // Each number is split into a high byte and a low byte. For switch 11, {660, 751}
                // gives BlokW 2, BlokX 148, BlokY 2 and BlokZ 239. For screen 2, switch 3,
                // register 4 the ActionNr is (60 + 2) x 5 + 4 = 314.
                buttons.presets.append({panelButtonActionNr(screen, k, r),
                                        {{QStringLiteral("ScreenNr"), screen},
                                         {QStringLiteral("Switch"), k},
                                         {QStringLiteral("Register"), r},
                                         {QStringLiteral("BlokW"), b.first / 256},
                                         {QStringLiteral("BlokX"), b.first % 256},
                                         {QStringLiteral("BlokY"), b.second / 256},
                                         {QStringLiteral("BlokZ"), b.second % 256}}});
            }
        }
    }
    all << buttons;
    return all;
}

} // namespace zvr::members

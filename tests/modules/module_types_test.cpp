/*
 * Checks the static module type registry against what the rest of the program expects of it. Each
 * type is looked up by window, by member version and by action table. Its filters, chooser modes,
 * row colours, read-out ranges, default rows, read-back routes, menu items and tests are compared
 * with tables kept here. The registry is read-only, so the tests share no state and can run in any
 * order. Most tests walk every type from moduleTypes() or memberWindowTypes(), so a type added
 * later is checked without any edit here.
 */
#include "bus/readback.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/default_rows.h"
#include "modules/action_program.h"
#include "modules/module_types.h"
#include "project/member_dispatch.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zvr;
using namespace zvr::modules;

namespace {

using M = ChooserMode;

// Expected settings of one type. Its modes and colours hold only sample slots, not every slot, and
// they may be listed in any order.
struct TypeCase {
    WindowId window;
    const char* membersFilter;
    const char* actionTable;
    const char* defaultView;
    PayloadKind payload;
    // Pairs of slot and the chooser mode that chooserMode(type, slot) is expected to return for
    // that slot.
    QList<std::pair<int, ChooserMode>> modes;
    QList<std::pair<int, RowColour>> colours;
};

// The expected settings for twelve types. An empty actionTable or defaultView is compared as the
// empty string, and GWR expects both of them empty.
const QList<TypeCase> kCases = {
    {WindowId::KXW,
     "version = 'KXW*'",
     "cdsKXW",
     "",
     PayloadKind::Standard,
     {{3, M::SelectTwoLines},
      {14, M::SelectSetReset},
      {25, M::SelectSetReset},
      {26, M::SelectTwoLines},
      {42, M::SelectSet},
      {43, M::SelectTwoLines}},
     {{19, RowColour::Red},
      {26, RowColour::MoneyGreen},
      {33, RowColour::Silver},
      {25, RowColour::Red},
      {42, RowColour::MoneyGreen},
      {43, RowColour::Default}}},
    {WindowId::BTQ,
     "version = 'BTQ*'or version = 'BT6*'",
     "cdsBtq",
     "Switch=1",
     PayloadKind::InputEdge,
     {{3, M::SelectBtqInFirst},
      {5, M::SelectTwoBtqLines},
      {9, M::SelectOneLine},
      {51, M::SelectBtqOut},
      {59, M::SelectBtqOut},
      {67, M::SelectSet}},
     {{3, RowColour::LightGrey}, {11, RowColour::Default}, {19, RowColour::LightGrey}}},
    {WindowId::PXR,
     "version = 'PXR*'",
     "cdsPXR",
     "ActionNr >=4 and ActionNr <= 15",
     PayloadKind::Standard,
     {{4, M::SelectTwoLines},
      {7, M::SelectOneLine},
      {11, M::SelectOneLine},
      {12, M::SelectSetReset}},
     {{4, RowColour::Default}, {8, RowColour::MoneyGreen}, {12, RowColour::Silver}}},
    {WindowId::AYR,
     "version = 'AYR*'",
     "cdsAYR",
     "ActionNr >=4 and ActionNr <= 16",
     PayloadKind::Standard,
     {{9, M::SelectTwoLines}, {11, M::SelectOneLine}, {16, M::SelectSetReset}},
     {{16, RowColour::SkyBlue}, {15, RowColour::Silver}}},
    {WindowId::HVQ,
     "version = 'HVQ*'",
     "cdsHVQ",
     "ActionNr >=4 and ActionNr <= 15",
     PayloadKind::Standard,
     {{11, M::SelectOneLine}, {12, M::SelectTwoLines}, {39, M::SelectOneLine}},
     {{12, RowColour::SkyBlue}, {16, RowColour::Default}, {39, RowColour::SkyBlue}}},
    {WindowId::PHQ,
     "version = 'PHQ*'",
     "cdsPHQ",
     "",
     PayloadKind::Standard,
     {{8, M::SelectOneLine}, {89, M::SelectOneLine}, {9, M::SelectTwoLines}},
     {{9, RowColour::MoneyGreen}, {89, RowColour::MoneyGreen}, {13, RowColour::Default}}},
    {WindowId::Glo2P,
     "version = 'GLO2*'",
     "cdsGlo2P",
     "ActionNr >=8 and ActionNr <= 10",
     PayloadKind::NoFunction,
     {{8, M::SelectSetReset}},
     {}},
    {WindowId::AVQ,
     "version = 'AVQ*'",
     "cdsAVQ",
     "",
     PayloadKind::Standard,
     {{3, M::SelectTwoLines}, {127, M::SelectTwoLines}},
     {}},
    {WindowId::GWR, "version = 'GWR*'or version = 'GWK*'", "", "", PayloadKind::Standard, {}, {}},
    {WindowId::OldRC5,
     "version = 'hc_*'",
     "cdsOldRC5",
     "",
     PayloadKind::Standard,
     {{3, M::SelectTwoLines}, {67, M::SelectOneLine}},
     {}},
    {WindowId::InOld,
     "version = 'kb_*'",
     "cdsInOld",
     "Switch=1",
     PayloadKind::LegacyInput,
     {{2, M::SelectTwoLines}, {10, M::SelectOneLine}, {12, M::SelectTwoLines}},
     {}},
    {WindowId::OldLogic,
     "version = 'Q_1*'",
     "cdsOldLogic",
     "",
     PayloadKind::LegacyLogic,
     {},
     {{13, RowColour::MoneyGreen}, {14, RowColour::Silver}, {65, RowColour::MoneyGreen}}},
};

} // namespace

// Goes through every row of the member dispatch table and checks that the row's window has a type,
// and that a version built from the row's code finds that same type again.
TEST(ModuleTypes, EveryWindowOfTheMemberDispatchHasItsType) {
    for (const project::MemberWindowType& row : project::memberWindowTypes()) {
        const ModuleType* type = moduleTypeFor(row.window);
        ASSERT_NE(type, nullptr) << row.code.toStdString();
        // A member of the code is one of the type's members.
        const ModuleType* byVersion = moduleTypeOfVersion(row.code + QStringLiteral("_1"));
        ASSERT_NE(byVersion, nullptr) << row.code.toStdString();
        EXPECT_EQ(byVersion->window, row.window) << row.code.toStdString();
        // Its action table exists in the project.
        if (type->hasActionTable()) {
            // This is checked only for types that declare a table, so a type without one, such as
            // GWR, passes without a table definition.
            EXPECT_NE(data::createProjectTableDefinition(type->actionTable), nullptr)
                << type->actionTable.toStdString();
        }
    }
    // A version that starts with no known prefix finds no type at all, rather than falling back to
    // some default type.
    EXPECT_EQ(moduleTypeOfVersion(QStringLiteral("VirtX")), nullptr);
    EXPECT_EQ(moduleTypeOfVersion(QStringLiteral("kxw_3")), nullptr); // prefixes keep case
}

// Compares each entry of kCases with the registry. Each message carries the window class, so a
// failure shows which type differs.
TEST(ModuleTypes, TableOfDefinitions) {
    for (const TypeCase& c : kCases) {
        const ModuleType* type = moduleTypeFor(c.window);
        ASSERT_NE(type, nullptr);
        const std::string name = type->windowClass().toStdString();
        // The members filter is built by a function rather than stored on the type. For BTQ it
        // joins two version patterns, BTQ* and BT6*, with "or".
        EXPECT_EQ(membersFilter(*type), QString::fromLatin1(c.membersFilter)) << name;
        EXPECT_EQ(type->actionTable, QString::fromLatin1(c.actionTable)) << name;
        EXPECT_EQ(type->defaultView, QString::fromLatin1(c.defaultView)) << name;
        EXPECT_EQ(type->payload, c.payload) << name;
        // The modes are compared by their names, so a failure prints two readable names instead of
        // two enum numbers.
        for (const auto& [slot, mode] : c.modes)
            EXPECT_EQ(chooserModeName(chooserMode(*type, slot)), chooserModeName(mode))
                << name << " slot " << slot;
        for (const auto& [slot, colour] : c.colours)
            EXPECT_EQ(rowColour(*type, slot), colour) << name << " slot " << slot;
    }
}

// The BTQ chooser depends on more than the slot: parameter 1, the member version and modInfo4 each
// change the mode it returns.
TEST(ModuleTypes, PushButtonChooserFollowsSwitchRegisterParameterAndVariant) {
    const ModuleType& btq = *moduleTypeFor(WindowId::BTQ);
    ChooserContext c;
    c.actionNr = 59; // switch 8, register 1
    EXPECT_EQ(chooserMode(btq, c), M::SelectBtqOut);
    // With the same slot 59, setting param1 turns SelectBtqOut into SelectTO8.
    c.param1 = true;
    EXPECT_EQ(chooserMode(btq, c), M::SelectTO8);
    // The context is reset here so that param1 from the previous case does not carry over into the
    // slot 3 cases.
    c = {};
    c.actionNr = 3;
    c.version = QStringLiteral("BT6W6R_23");
    c.modInfo4 = 1;
    EXPECT_EQ(chooserMode(btq, c), M::SelectLed);
    // Only the version changes from the case above. A BTQ version with modInfo4 1 keeps the plain
    // first-input mode, and only the BT6 variant gives SelectLed.
    c.version = QStringLiteral("BTQ_23");
    EXPECT_EQ(chooserMode(btq, c), M::SelectBtqInFirst);
}

// The expected values are written as red, green, blue in hex. Red must come out as 0xFF0000, so a
// conversion applied twice or not at all would swap the red and blue bytes and fail here.
TEST(ModuleTypes, ColoursAreConvertedFromTheDesignsBlueGreenRedOnce) {
    EXPECT_EQ(rowColourRgb(RowColour::MoneyGreen), 0xC0DCC0u);
    EXPECT_EQ(rowColourRgb(RowColour::Silver), 0xC0C0C0u);
    EXPECT_EQ(rowColourRgb(RowColour::SkyBlue), 0xA6CAF0u);
    EXPECT_EQ(rowColourRgb(RowColour::Red), 0xFF0000u);
    EXPECT_EQ(rowColourRgb(RowColour::LightGrey), 0xE0E2E1u);
}

// The name filter adds a LIKE on the name to the type's version filter. It returns nullopt for
// empty text instead of a filter that matches everything.
TEST(ModuleTypes, NameFilterQuotesTheTypedTextAndKeepsTheFilterWhenEmpty) {
    const ModuleType& pxr = *moduleTypeFor(WindowId::PXR);
    EXPECT_EQ(nameFilter(pxr, QStringLiteral("hal")),
              QStringLiteral("Version='PXR*'and Name Like '%hal%'"));
    EXPECT_EQ(nameFilter(pxr, QString()), std::nullopt);
    // A single quote typed into the name is doubled inside the SQL string literal, so "'s a"
    // becomes '%''s a%'.
    EXPECT_EQ(nameFilter(pxr, QStringLiteral("'s a")),
              QStringLiteral("Version='PXR*'and Name Like '%''s a%'"));

    // The filters compile and select what they say, a quote in the name included.
    const auto members = test::membersTable({{"m1", "Hal", 0, 0, "PXR_2"},
                                             {"m2", "'s avonds hal", 0, 0, "PXR_2"},
                                             {"m3", "Hal relais", 0, 0, "KXW_3"},
                                             {"m4", "Knop", 0, 0, "BTQ_23"},
                                             {"m5", "Knop 6", 0, 0, "BT6W6R_23"}});
    // The filters run on a members table of five rows. Of the PXR members, only m2 contains "'s".
    ASSERT_TRUE(members->applyFilter(*nameFilter(pxr, QStringLiteral("'s"))).ok());
    EXPECT_EQ(members->recordCount(), 1);
    // "hal" matches both PXR members, "Hal" and "'s avonds hal", so the LIKE here ignores case. m3
    // is left out because it is a KXW member.
    ASSERT_TRUE(members->applyFilter(*nameFilter(pxr, QStringLiteral("hal"))).ok());
    EXPECT_EQ(members->recordCount(), 2);
    // The BTQ filter matches both m4 (BTQ_23) and m5 (BT6W6R_23).
    ASSERT_TRUE(members->applyFilter(membersFilter(*moduleTypeFor(WindowId::BTQ))).ok());
    EXPECT_EQ(members->recordCount(), 2);
    // The name part narrows the two BTQ members down to m5, the only name that contains "6".
    ASSERT_TRUE(
        members->applyFilter(*nameFilter(*moduleTypeFor(WindowId::BTQ), QStringLiteral("6"))).ok());
    EXPECT_EQ(members->recordCount(), 1);
}

// Every KXW read-out range asks for four data telegrams per slot, so readDataNr equals 4 times the
// slot count.
TEST(ModuleTypes, ReadOutRangesCountFourTelegramsPerRelaySlot) {
    const ModuleType& kxw = *moduleTypeFor(WindowId::KXW);
    for (const ReadOutRange& r : kxw.readOuts)
        EXPECT_EQ(r.readDataNr, 4 * r.slotRange.count()) << r.code;
    ASSERT_NE(readOutRange(kxw, 23), nullptr);
    // Range code 23 has 324 telegrams, which is 4 times 81 slots.
    EXPECT_EQ(readOutRange(kxw, 23)->readDataNr, 324);
    const ModuleType& btq = *moduleTypeFor(WindowId::BTQ);
    ASSERT_NE(readOutRange(btq, 25), nullptr);
    // For BTQ, range code 25 starts at slot 11 and covers 4 rows.
    EXPECT_EQ(readOutRange(btq, 25)->slotRange.first, 11);
    EXPECT_EQ(readOutRange(btq, 25)->rowCount(), 4);
}

// Checks the first and last default slot of eight window classes against the default row table. It
// then checks that every type with an action table has an entry there naming the same table.
TEST(ModuleTypes, DefaultRowsComeFromTheDefaultRowTable) {
    const struct {
        WindowId window;
        int first;
        int last;
    } ranges[] = {{WindowId::KXW, 2, 127},  {WindowId::PXR, 3, 40}, {WindowId::VDT, 2, 40},
                  {WindowId::Glo2P, 2, 40}, {WindowId::AYR, 2, 40}, {WindowId::HVQ, 8, 40},
                  {WindowId::CQW, 2, 127},  {WindowId::AVQ, 3, 127}};
    for (const auto& r : ranges) {
        const members::DefaultRows* rows =
            members::defaultRowsFor(moduleTypeFor(r.window)->windowClass());
        ASSERT_NE(rows, nullptr) << windowClassName(r.window).toStdString();
        EXPECT_EQ(rows->firstSlot, r.first) << windowClassName(r.window).toStdString();
        EXPECT_EQ(rows->lastSlot, r.last) << windowClassName(r.window).toStdString();
    }
    // Every type with rows has default rows in the same table.
    for (const ModuleType& type : moduleTypes()) {
        // Types without an action table have no rows to default, so they are skipped.
        if (!type.hasActionTable())
            continue;
        const members::DefaultRows* rows = members::defaultRowsFor(type.windowClass());
        ASSERT_NE(rows, nullptr) << type.windowClass().toStdString();
        EXPECT_EQ(rows->actionTable, type.actionTable) << type.windowClass().toStdString();
    }
}

// For each read-back a type declares, the wait key windowClass.flag must appear in the route
// table. The WriteByte and WriteGroup step names of its cases must be exactly the declared fields.
TEST(ModuleTypes, EveryDeclaredReadBackHasItsWaitAndWritesItsFieldsInTheRouteTable) {
    int declared = 0;
    for (const ModuleType& type : moduleTypes()) {
        for (const ReadBack& r : type.readBacks) {
            ++declared;
            // The wait key joins the window class and the flag with a dot. The route table is
            // searched for this exact string.
            const QString wait = type.windowClass() + QLatin1Char('.') + r.flag;
            QStringList written;
            bool routed = false;
            // All rows with this wait are collected, so fields written by any of their cases
            // count.
            for (const bus::RouteRow& row : bus::readBackRoutes()) {
                if (row.wait != wait)
                    continue;
                routed = true;
                for (const bus::RouteCase& c : row.cases) {
                    for (const bus::RouteStep& step : c.steps) {
                        if (step.kind == bus::StepKind::WriteByte ||
                            step.kind == bus::StepKind::WriteGroup)
                            written << step.name;
                    }
                }
            }
            EXPECT_TRUE(routed) << wait.toStdString() << " is no wait of the route table";
            // Both lists are sorted before they are compared, so order does not matter. A field
            // written twice still makes the lists differ.
            written.sort();
            QStringList fields = r.fields;
            fields.sort();
            EXPECT_EQ(written, fields) << wait.toStdString();
            // A flag declared twice on one type would give the same wait key twice, so each flag
            // must occur exactly once.
            EXPECT_EQ(std::count_if(type.readBacks.cbegin(), type.readBacks.cend(),
                                    [&r](const ReadBack& o) { return o.flag == r.flag; }),
                      1)
                << wait.toStdString() << " is declared twice";
        }
    }
    // Guards against the loop above passing simply because no type declares a read-back.
    EXPECT_GT(declared, 0);
}

// The read-out copy looks members up with the relay module's target-only mode. The push-button and
// clock modules use the plain target mode.
TEST(ModuleTypes, TheReadOutCopyAsksTheLookupInTheModeOfItsModule) {
    EXPECT_EQ(moduleTypeFor(WindowId::KXW)->readOutLookupMode, members::kLookupModeTargetOnly);
    EXPECT_EQ(moduleTypeFor(WindowId::BTQ)->readOutLookupMode, members::kLookupModePlainTarget);
    EXPECT_EQ(moduleTypeFor(WindowId::AGD)->readOutLookupMode, members::kLookupModePlainTarget);
}

// The captions are compared as ordered lists, so the button order on each module counts as well.
TEST(ModuleTypes, TheLightModulesOfferTheirOwnModuleTestsByTheirCaptions) {
    const auto captions = [](WindowId window) {
        QStringList texts;
        for (const ModuleTestButton& t : moduleTypeFor(window)->moduleTests)
            texts << t.caption;
        return texts;
    };
    EXPECT_EQ(captions(WindowId::Glo2P),
              (QStringList{"Initialize", "Version", "Reboot", "Status", "Reset", "Toggle", "Set"}));
    EXPECT_EQ(captions(WindowId::CQW), (QStringList{"Versie", "Status", "Set", "Reset", "Toggle"}));
    // The relay module knows the standard eight.
    EXPECT_EQ(captions(WindowId::KXW), (QStringList{"Versie", "Reboot", "Set", "Reset", "Toggle",
                                                    "Status", "Initialiseer", "Timer"}));
}

// What a window offers is declared on its type, item by item; what the base could make and the
// module does not have is absent.
struct OfferCase {
    // The window whose type is checked. The fields below must equal the type's fields exactly, not
    // merely contain them.
    WindowId window;
    QStringList menuItems;
    QStringList moduleTests; // captions
    // Row tests in the order the type lists them. An empty list means the window offers no row
    // test.
    QList<RowTest> rowTests;
    bool helpOpensManual;
};

// Compares the menu items, the captions of the module tests, the row tests and the Help behaviour
// of seven types, each list in full and in order.
TEST(ModuleTypes, EachTypeOffersTheMenuItemsAndTestsOfItsModule) {
    using R = RowTest;
    const QList<OfferCase> cases = {
        {WindowId::KXW,
         {"mClose", "mOldData", "mResetParams", "mEmptyModule", "mPrintAnd", "mPrintOr",
          "mPrintLoop", "mEraseModule", "mAskParams", "mReadWholeModule", "mCompleteDataSets",
          "Help2"},
         {"Versie", "Reboot", "Set", "Reset", "Toggle", "Status", "Initialiseer", "Timer"},
         {R::UsedFunction, R::Misc, R::Set, R::Reset, R::Toggle},
         true},
        // The older clock display and infrared receiver: no "Initialiseer" (it would give a
        // new module at 0/0 an address), Help does nothing.
        {WindowId::OldKlok,
         {"mClose", "mOldClockData", "Help2"},
         {"Versie", "Reboot", "Status"},
         {R::Set, R::Reset, R::Toggle},
         false},
        {WindowId::OldRC5,
         {"mClose", "mOldRc5Data", "mFactory", "Help2"},
         {"Versie", "Reboot", "Status"},
         {R::Set, R::Reset, R::Toggle},
         false},
        // The temperature sensor: no relay tests, no old data, no parameter reset.
        {WindowId::HVQ,
         {"mClose", "mShowTouch", "Help2"},
         {"Versie", "Reboot", "Status", "Reset"},
         {R::Set, R::Reset, R::Toggle},
         true},
        {WindowId::HVW,
         {"mClose", "Help2"},
         {"Test Comfort 1", "Test Comfort 2", "Versie", "Reboot"},
         {},
         true},
        // The panel's text screens: no generic old-data import.
        {WindowId::GPNText, {"mClose", "Help2"}, {"Versie", "Reboot"}, {}, true},
        // The older input module shows no parameters: nothing resets them.
        {WindowId::InOld,
         {"mClose", "mOldData", "mShowAllLines", "mCompleteDataSets", "Help2"},
         {"Versie", "Reboot"},
         {R::Set, R::Reset, R::Toggle},
         true},
    };
    // SCOPED_TRACE tags each failure with the window class, so the checks inside need no message
    // of their own.
    for (const OfferCase& c : cases) {
        const ModuleType& type = *moduleTypeFor(c.window);
        SCOPED_TRACE(type.windowClass().toStdString());
        EXPECT_EQ(type.menuItems, c.menuItems);
        QStringList captions;
        for (const ModuleTestButton& t : type.moduleTests)
            captions << t.caption;
        EXPECT_EQ(captions, c.moduleTests);
        EXPECT_EQ(type.rowTests, c.rowTests);
        EXPECT_EQ(type.helpOpensManual, c.helpOpensManual);
    }
}

// No window gets the base's generic items unless its module has them.
TEST(ModuleTypes, OnlyTheRelayModuleResetsAllParametersFromItsMenu) {
    // Runs over every type. Both the mResetParams item and the Misc row test must be present on
    // KXW and absent on every other type.
    for (const ModuleType& type : moduleTypes()) {
        EXPECT_EQ(type.menuItems.contains(QStringLiteral("mResetParams")),
                  type.window == WindowId::KXW)
            << type.windowClass().toStdString();
        EXPECT_EQ(type.rowTests.contains(RowTest::Misc), type.window == WindowId::KXW)
            << type.windowClass().toStdString();
    }
}

// A type is found by its action table whatever the case; only the clock module's rows are
// timers of two lines.
TEST(ModuleTypes, ATypeIsFoundByItsActionTable) {
    // "cdsagd" is all lower case, so the table lookup ignores case, while a table no type declares
    // gives null.
    const ModuleType* clock = moduleTypeOfTable(QStringLiteral("cdsagd"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->window, WindowId::AGD);
    EXPECT_EQ(moduleTypeOfTable(QStringLiteral("cdsKXW"))->window, WindowId::KXW);
    EXPECT_EQ(moduleTypeOfTable(QStringLiteral("cdsNone")), nullptr);
    // twoLineTimers is set on AGD and on no other type.
    for (const ModuleType& type : moduleTypes())
        EXPECT_EQ(type.twoLineTimers, type.window == WindowId::AGD)
            << type.windowClass().toStdString();
}

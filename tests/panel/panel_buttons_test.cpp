// The panel's touch switches: where a switch lies in the panel's pages, its options, the switch
// under the mouse, the row kinds, the standard layouts and the clipboards.
#include "panel_fixture.h"

#include "members/action_handover.h"
#include "members/lookup_modes.h"
#include "panel/panel_buttons.h"
#include "panel/panel_records.h"

using namespace zvr;
using namespace zvr::panel;
using test::PanelProject;

namespace {

// A panel with its records, the member current (the button rows in view).
struct Buttons {
    PanelProject p;
    data::Table& t;
    // The panel's module rows are created through a StoreTableFiles on the project store, then the
    // panel is made the current member, and the button table is opened through the same files;
    // each step is only EXPECTed, so a failure shows but the fixture still finishes.
    Buttons() : t(p.table("cdsGPNBut")) {
        members::StoreTableFiles files(p.store);
        EXPECT_TRUE(CreateGPNModule(p.data, files, PanelProject::kPanel).ok());
        EXPECT_TRUE(p.table("cdsMembers").locate(QStringLiteral("MemberID"), PanelProject::kPanel));
        EXPECT_TRUE(files.openTable(t).ok());
    }
    // Finds the row of one register of one switch on one screen of the panel; at and reg read
    // through it.
    data::RowId row(int screen, int sw, int reg) {
        return buttonRow(t, PanelProject::kPanel, screen, sw, reg);
    }
    QVariant at(int screen, int sw, int reg, const char* column) {
        return t.rowValue(row(screen, sw, reg), QString::fromLatin1(column));
    }
    // Builds the ButtonRegister of that row, the form registerTelegram and registerOptions take.
    ButtonRegister reg(int screen, int sw, int r) {
        return buttonRegisterOf(t, row(screen, sw, r));
    }
};

// A switched-on register 1 with aad 3, agr 8 and function 32, so its telegram is (3, 8 + 32) = (3,
// 40); only the edge, the kind and the program flags vary between cases.
ButtonRegister on(int flank, int inOut, int f0, int f1 = 0, int f3 = 0) {
    ButtonRegister r;
    r.reg = 1;
    r.onOff = true;
    r.aad = 3;
    r.agr = 8;
    r.function = 32;
    r.flank = flank;
    r.inOut = inOut;
    r.progF0 = f0;
    r.progF1 = f1;
    r.progF3 = f3;
    return r;
}

} // namespace

// The expected pages and first positions fit ten switches of twelve positions to a page and six
// pages to a screen: switch 17 of screen 1 is the seventh on page 1, at 6 × 12 = 72; switch 60 of
// screen 2 is on page 6 + 5 = 11, at 9 × 12 = 108.
TEST(PanelButtons, ASwitchLiesOnItsPageAtTwelvePositions) {
    const struct {
        int screen, sw, page, first;
    } cases[] = {{1, 1, 0, 0}, {1, 17, 1, 72}, {2, 60, 11, 108}, {16, 60, 95, 108}, {3, 31, 15, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(switchPlace(c.screen, c.sw), (SwitchPlace{c.page, c.first})) << c.sw;
    }
    // Screen 2 switch 60: header (236, 11), (237, 11); register 5's options (247, 11).
    QList<ButtonRegister> regs;
    for (int r = 1; r <= 5; ++r) {
        ButtonRegister b;
        b.reg = r;
        b.blokW = 12;
        b.blokX = 135;
        b.blokY = 2;
        b.blokZ = 251;
        regs << b;
    }
    const QList<PositionValue> positions = switchPositions(2, 60, regs);
    ASSERT_EQ(positions.size(), 12);
    // Each position becomes three telegrams: the lead (1, 0xF8), the value, then the position and
    // page, so 12 positions make 36; seq[1] and seq[4] are the block pairs W, X and Y, Z.
    const auto seq = writePositions(8, 1, positions);
    ASSERT_EQ(seq.size(), 36u);
    EXPECT_EQ(seq[0], bus::Telegram::raw(1, 0xF8));
    EXPECT_EQ(seq[1], bus::Telegram::raw(12, 135));
    EXPECT_EQ(seq[2], bus::Telegram::raw(236, 11));
    EXPECT_EQ(seq[4], bus::Telegram::raw(2, 251));
    EXPECT_EQ(seq[5], bus::Telegram::raw(237, 11));
    EXPECT_EQ(seq[35], bus::Telegram::raw(247, 11));
    EXPECT_EQ(seq[34], bus::Telegram::raw(0, 0)); // register 5 is off
}

TEST(PanelButtons, OptionsCarryTheEdgeTheKindAndTheFeedback) {
    // Built from the plain case with only onOff cleared, so the zero options and telegram come
    // from that flag alone.
    ButtonRegister off = on(1, 1, 1);
    off.onOff = false;
    // Edge 5 with program flag 3: next to the module key (edge 0, same flag), the options lose
    // their low bit, 0x10 against 0x11.
    ButtonRegister display = on(5, 0, 0, 0, 1);
    const struct {
        const char* what;
        ButtonRegister r;
        bus::Telegram options;
    } cases[] = {
        {"plain", on(1, 1, 1), bus::Telegram::raw(0x42, 0)},
        {"feedback", on(1, 2, 1), bus::Telegram::raw(0x42, 0x40)},
        {"navigation", on(1, 0, 0, 1), bus::Telegram::raw(0x82, 0)},
        {"module key", on(0, 0, 0, 0, 1), bus::Telegram::raw(0x11, 0)},
        {"display key", display, bus::Telegram::raw(0x10, 0)},
        {"both edges", on(2, 1, 1), bus::Telegram::raw(0x43, 0)},
        {"off", off, bus::Telegram::raw(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registerOptions(c.r), c.options) << c.what;
    // The telegram is aad, then agr plus function: (3, 8 + 32).
    EXPECT_EQ(registerTelegram(on(1, 1, 1)), bus::Telegram::raw(3, 40));
    EXPECT_EQ(registerTelegram(off), bus::Telegram::raw(0, 0));
}

// The cases fit ten switches 25 pixels apart and six rows 22 pixels apart, the last pixel of each
// step dividing: x 24 and y 21 find none, (100, 50) is column 5 of row 3, switch 25, and (239,
// 125) is switch 60; x 240 and y 126 lie outside.
TEST(PanelButtons, TheMouseFindsTheSwitchAndTheDividingPixelsNone) {
    const struct {
        int x, y;
        std::optional<int> sw;
    } cases[] = {{24, 10, std::nullopt}, {25, 10, 2},  {100, 50, 25},
                 {239, 125, 60},         {0, 0, 1},    {23, 20, 1},
                 {10, 21, std::nullopt}, {10, 22, 11}, {240, 10, std::nullopt},
                 {10, 126, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(switchAt(c.x, c.y), c.sw) << c.x << "," << c.y;
}

TEST(PanelButtons, NavigationStoresTheTwoScreensAndRefusesAMissingChoice) {
    Buttons b;
    // Register 4 is cleared first; register 1 must still be off after both refusals, so a refused
    // call is seen to write nothing.
    ASSERT_TRUE(clearLine(b.t, b.row(1, 5, 4)).ok());
    EXPECT_EQ(placeNavigation(b.t, PanelProject::kPanel, 1, 5, -1, 1).errorText(),
              kChooseGraphicScreen);
    EXPECT_EQ(placeNavigation(b.t, PanelProject::kPanel, 1, 5, 2, -1).errorText(),
              kChooseTextScreen);
    EXPECT_FALSE(b.at(1, 5, 1, "On_Off").toBool());

    // The choices count from zero: 2 and 1 become graphic screen 3 and text screen 2 in the names.
    ASSERT_TRUE(placeNavigation(b.t, PanelProject::kPanel, 1, 5, 2, 1).ok()); // Gr 3, Tx 2
    EXPECT_EQ(b.at(1, 5, 1, "DataName").toString(), QStringLiteral("Graf  3"));
    EXPECT_EQ(b.at(1, 5, 2, "DataName").toString(), QStringLiteral("Tekst  2"));
    EXPECT_EQ(registerTelegram(b.reg(1, 5, 1)), bus::Telegram::raw(2, 1));
    EXPECT_EQ(registerTelegram(b.reg(1, 5, 2)), bus::Telegram::raw(17, 3));
    EXPECT_EQ(registerOptions(b.reg(1, 5, 1)), bus::Telegram::raw(0x82, 0));
    // Register 3 stays off: the navigation fills registers 1 and 2 only.
    EXPECT_FALSE(b.at(1, 5, 3, "On_Off").toBool());
}

TEST(PanelButtons, RowKindsSetTheirFields) {
    Buttons b;
    const data::RowId r = b.row(1, 7, 2);
    // A data insert gives the plain options 0x42; quick key 2 then gives 0x43, the same as the
    // both-edges case.
    ASSERT_TRUE(prepareDataInsert(b.t, r).ok());
    EXPECT_EQ(registerOptions(b.reg(1, 7, 2)), bus::Telegram::raw(0x42, 0));
    ASSERT_TRUE(setQuickKey(b.t, r, 2).ok());
    EXPECT_EQ(registerOptions(b.reg(1, 7, 2)), bus::Telegram::raw(0x43, 0));
    // A module key sends its key code as the first byte with no group, with the module-key options
    // 0x11.
    ASSERT_TRUE(makeModuleKey(b.t, r, 48).ok());
    EXPECT_EQ(registerTelegram(b.reg(1, 7, 2)), bus::Telegram::raw(48, 0));
    EXPECT_EQ(registerOptions(b.reg(1, 7, 2)), bus::Telegram::raw(0x11, 0));
    EXPECT_EQ(b.at(1, 7, 2, "DataName").toString(), QStringLiteral("Modulknop"));
    ASSERT_TRUE(clearLine(b.t, r).ok());
    EXPECT_EQ(registerOptions(b.reg(1, 7, 2)), bus::Telegram::raw(0, 0));
    EXPECT_EQ(b.at(1, 7, 2, "ActionID").toString(), QString());
    EXPECT_EQ(insertModeOfRegister(5), members::OfferSet::SelectOneLine);
    EXPECT_EQ(insertModeOfRegister(1), members::OfferSet::SelectBtqIn);
    // The key name table has 64 entries, some empty, such as 11.
    EXPECT_EQ(panelKeyNames().size(), 64);
    EXPECT_EQ(panelKeyNames()[48], QStringLiteral("Ok "));
    EXPECT_EQ(panelKeyNames()[63], QStringLiteral("Disp +"));
    EXPECT_EQ(panelKeyNames()[11], QString());
}

TEST(PanelButtons, AFeedbackButtonThroughTheLookupKeepsItsFeedback) {
    Buttons b;
    ASSERT_TRUE(prepareFeedbackButton(b.t, PanelProject::kPanel, 1, 4).ok());
    members::ActionHandOver handOver;
    // The hand-over writes into the button table at its current row, so register 1 of switch 4 is
    // made current before the lookup.
    handOver.setTable(&b.t);
    ASSERT_TRUE(b.t.gotoRow(b.row(1, 4, 1)));
    members::PickedMember relay{
        PanelProject::kRelay, QStringLiteral("Gang"), QStringLiteral("KXW_3"), {}, 8, 3};
    const members::LookupTables tables{&b.p.table("cdsMembers"), nullptr,
                                       [](const QString&) { return true; }};
    // The picked relay's 8 and 3 come out as agr 8 and aad 3 with function 32, and the options
    // keep the feedback byte 0x40 that prepareFeedbackButton set.
    const auto picked =
        members::applyLookupSelection(members::kLookupModePanelButton, relay, handOver, tables);
    ASSERT_TRUE(picked.ok()) << picked.errorText().toStdString();
    const ButtonRegister r = b.reg(1, 4, 1);
    EXPECT_EQ(registerTelegram(r), bus::Telegram::raw(3, 8 + 32));
    EXPECT_EQ(registerOptions(r), bus::Telegram::raw(0x42, 0x40));
    // The default step itself leaves the feedback alone and sets a plain button's In_Out.
    ASSERT_TRUE(ZetDrukknop(b.t, b.row(1, 4, 1)).ok());
    EXPECT_EQ(b.at(1, 4, 1, "In_Out").toInt(), 2);
    // Register 2 held no feedback, so the same step gives it In_Out 1.
    ASSERT_TRUE(ZetDrukknop(b.t, b.row(1, 4, 2)).ok());
    EXPECT_EQ(b.at(1, 4, 2, "In_Out").toInt(), 1);
}

TEST(PanelButtons, StandardClockKeysLeaveEachSwitchInItsEndState) {
    Buttons b;
    // Rows with content beforehand, so the clears show.
    for (const int sw : {1, 23, 44, 56})
        for (int r = 1; r <= 5; ++r)
            ASSERT_TRUE(prepareDataInsert(b.t, b.row(2, sw, r)).ok());
    // Switch 21 has only register 5 filled, to show that a key keeps its register 5 while
    // registers 2 to 4 are cleared.
    ASSERT_TRUE(prepareDataInsert(b.t, b.row(2, 21, 5)).ok());
    ASSERT_TRUE(standardClockKeys(b.t, PanelProject::kPanel, 2).ok());

    const struct {
        int sw, code;
        const char* name;
        int blokW, blokX; // -1: the switch's own
    } keys[] = {{21, 1, "asci waarde 1", -1, -1},
                {23, 3, "asci waarde 3", -1, -1},
                {52, 0, "asci waarde 0", -1, -1},
                {36, 57, "asci waarde 57 _ ACT", 6, 4},
                {46, 50, "asci waarde 50 _ setactie", 6, 2},
                {48, 52, "asci waarde 52 _ toggleactie", 6, 2},
                {56, 49, "asci waarde 49 _ klok", 6, 6},
                {59, 56, "asci waarde 56 _ actie uit", -1, -1}};
    // Every key is a module key: its code with no group, options 0x11, and registers 2 to 4 off.
    for (const auto& k : keys) {
        const ButtonRegister r = b.reg(2, k.sw, 1);
        EXPECT_EQ(registerTelegram(r), bus::Telegram::raw(k.code, 0)) << k.sw;
        EXPECT_EQ(registerOptions(r), bus::Telegram::raw(0x11, 0)) << k.sw;
        EXPECT_EQ(b.at(2, k.sw, 1, "DataName").toString(), QString::fromLatin1(k.name)) << k.sw;
        if (k.blokW >= 0) {
            EXPECT_EQ(r.blokW, k.blokW) << k.sw;
            EXPECT_EQ(r.blokX, k.blokX) << k.sw;
        }
        for (int reg = 2; reg <= 4; ++reg)
            EXPECT_FALSE(b.at(2, k.sw, reg, "On_Off").toBool()) << k.sw;
    }
    EXPECT_TRUE(b.at(2, 21, 5, "On_Off").toBool());  // register 5 of a key stays
    EXPECT_FALSE(b.at(2, 23, 5, "On_Off").toBool()); // 23 is cleared, then a key
    // Switch 1 gets no key and is cleared in full; switch 44, also filled beforehand, is left as
    // it was.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_FALSE(b.at(2, 1, r, "On_Off").toBool());
        EXPECT_TRUE(b.at(2, 44, r, "On_Off").toBool()); // 44 untouched
    }
    EXPECT_TRUE(b.at(1, 1, 1, "On_Off").toBool() == false); // another screen: untouched
}

TEST(PanelButtons, DisplayKeysRightBelowForDisplayTwo) {
    Buttons b;
    // Group 7 is stored in switch 50's register 1 first, so the zero second byte below shows the
    // layout drops it.
    ASSERT_TRUE(prepareDataInsert(b.t, b.row(3, 50, 1)).ok());
    ASSERT_TRUE(b.t.gotoRow(b.row(3, 50, 1)));
    ASSERT_TRUE(b.t.setValue(QStringLiteral("DataGr"), 7));
    ASSERT_TRUE(b.t.post().ok());
    ASSERT_TRUE(
        standardDisplayKeys(b.t, PanelProject::kPanel, 3, DisplayLocation::RechtsOnder, 5).ok());
    const struct {
        int sw, code;
        const char* name;
    } keys[] = {{50, 17, "Dispk: save"},
                {57, 60, "Dispk:1"},
                {58, 61, "Dispk:2"},
                {59, 62, "Dispk:3"},
                {60, 63, "Dispk:4"}};
    for (const auto& k : keys) {
        // Each display key gets edge 5 and program flag 3, which give options 0x10, and its own
        // switch number in the row.
        EXPECT_EQ(b.at(3, k.sw, 1, "Flank").toInt(), 5) << k.sw;
        EXPECT_EQ(b.at(3, k.sw, 1, "ProgF3").toInt(), 1) << k.sw;
        EXPECT_EQ(b.at(3, k.sw, 1, "Switch").toInt(), k.sw);
        EXPECT_EQ(b.at(3, k.sw, 1, "DataName").toString(), QString::fromLatin1(k.name));
        // Sent without a group, whatever the row held before.
        EXPECT_EQ(registerTelegram(b.reg(3, k.sw, 1)), bus::Telegram::raw(k.code, 0)) << k.sw;
        EXPECT_EQ(registerOptions(b.reg(3, k.sw, 1)), bus::Telegram::raw(0x10, 0)) << k.sw;
    }
    EXPECT_EQ(displayLocationOf(QStringLiteral("ro")), DisplayLocation::RechtsOnder);
    EXPECT_EQ(displayKeySwitches(DisplayLocation::LinksBoven).save, 14);
    EXPECT_FALSE(
        standardDisplayKeys(b.t, PanelProject::kPanel, 3, DisplayLocation::LinksBoven, 3).ok());
}

TEST(PanelButtons, ProgrammingFromSwitchThirtyOnTakesSwitchesThirtyOneToSixty) {
    Buttons b;
    // The filter on another screen does not matter: the rows are found directly.
    ASSERT_TRUE(b.t.applyFilter(QStringLiteral("ScreenNr = '4'")).ok());
    // Switches 31 to 60 of screen 4 lie on pages 21 to 23, and a page position is the switch's
    // first plus 128: switch 31 starts at 128 of page 21, switch 60 ends at 128 + 119 of page 23.
    const auto positions = switchesPositions(b.t, PanelProject::kPanel, 4, 31, 60);
    ASSERT_TRUE(positions.ok());
    ASSERT_EQ(positions->size(), 30 * 12);
    EXPECT_EQ(positions->first().at, (PanelPosition{0, 21, 128}));
    EXPECT_EQ(positions->last().at, (PanelPosition{0, 23, 128 + 119}));
    // 360 positions at three telegrams each.
    EXPECT_EQ(writePositions(8, 1, *positions).size(), 1080u);
    // An unknown member gives an error instead of positions.
    EXPECT_FALSE(switchesPositions(b.t, QStringLiteral("nobody"), 4, 1, 1).ok());
}

TEST(PanelButtons, CopyAndPasteARegisterAndASwitch) {
    Buttons b;
    // Choices 4 and 0 fill registers 1 and 2 of switch 2 on screen 1 with graphic screen 5 and
    // text screen 1.
    ASSERT_TRUE(placeNavigation(b.t, PanelProject::kPanel, 1, 2, 4, 0).ok());
    // One clip per register, five in all.
    const QList<RegisterClip> clips = copySwitch(b.t, PanelProject::kPanel, 1, 2);
    ASSERT_EQ(clips.size(), 5);
    ASSERT_TRUE(pasteSwitch(b.t, PanelProject::kPanel, 5, 9, clips).ok());
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(registerTelegram(b.reg(5, 9, r)), registerTelegram(b.reg(1, 2, r))) << r;
        EXPECT_EQ(registerOptions(b.reg(5, 9, r)), registerOptions(b.reg(1, 2, r))) << r;
    }
    // Blocks stay those of the switch pasted into.
    EXPECT_EQ(b.reg(5, 9, 1).blokZ, b.reg(1, 9, 1).blokZ);
    // Register 2's text navigation, copied alone, lands in register 3 of switch 1 on screen 6,
    // name and all.
    ASSERT_TRUE(pasteRegister(b.t, b.row(6, 1, 3), copyRegister(b.t, b.row(1, 2, 2))).ok());
    EXPECT_EQ(b.at(6, 1, 3, "DataName").toString(), QStringLiteral("Tekst  1"));
}

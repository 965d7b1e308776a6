/*
 * Tests the action choosers (function buttons, timer box, percentage and value buttons,
 * fillAction) by writing through the fixture's hand-over into the action rows of one member, slots
 * 40 to 45, then reading each slot back with slotValue and the ActionNr cursor. Successes are
 * checked column by column; refusals by comparing storedRows before and after and seeing the
 * cursor stay where it was.
 */
#include "members/action_fill.h"
#include "members/data_values.h"
#include "members/function_buttons.h"
#include "members/project_fixture.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::ProjectFixture;

namespace {

// The member whose rows are prepared and its six slots; 45 is the last slot a row may land on,
// which the refusal tests rely on.
const QString kRelay = QStringLiteral("Relais keuken");
const QList<int> kSlots = {40, 41, 42, 43, 44, 45};

class Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        f.open();
        kxw = &f.actionRows(QStringLiteral("cdsKXW"), kRelay, kSlots);
    }
    // The cursor's slot is the ActionNr of the table's current row.
    int currentSlot(data::Table& t) const { return t.value(QStringLiteral("ActionNr")).toInt(); }
    QVariant at(data::Table& t, int slot, const char* column) {
        return f.slotValue(t, slot, QString::fromLatin1(column));
    }

    ProjectFixture f;
    data::Table* kxw = nullptr;
};

// What a button writes, as the installer's manual gives it: per row the function and, on
// tables with edges, the edge (-1: none written).
struct RowFn {
    // Counted from the starting slot 42.
    int offset;
    int function;
    // When -1 the check expects the preset edge 3 to remain.
    int flank = -1;
};
struct ButtonCase {
    FunctionButton button;
    QList<RowFn> rows;
    // Slots past 42 where the cursor must end; relayMode is the lookup mode expected on cdsKXW,
    // otherMode the one on cdsBtq.
    int cursorEnd;
    int relayMode;
    int otherMode;
    std::optional<LookupCategory> filter;
};

} // namespace

TEST_F(Choosers, EveryFunctionButtonWritesItsRowsOnARelayAndAnInputRow) {
    using B = FunctionButton;
    using C = LookupCategory;
    // For example DataTimer writes 224 at 42 and 96 at 43 and leaves the cursor on 43; MasterSlave
    // writes 0, 48 and 16 with edges 9, 7 and 8 at 42..44 and ends on 44.
    const QList<ButtonCase> cases = {
        {B::Toggle, {{0, 32}}, 0, 4, 4, C::SwitchAddresses},
        {B::Set, {{0, 48}}, 0, 1, 4, C::SwitchAddresses},
        {B::Reset, {{0, 16}}, 0, 1, 4, C::SwitchAddresses},
        {B::Switch, {{0, 48}}, 0, 9, 9, C::SwitchAddresses},
        {B::Timer, {{0, 96}}, 0, 4, 4, C::SwitchAddresses},
        {B::DataTimer, {{0, 224}, {1, 96}}, 1, 2, 2, C::SwitchAddresses},
        {B::Dim, {{0, 128}}, 0, 5, 5, C::Dimmer},
        {B::Mood, {{0, 128}}, 0, 4, 4, C::Scenes},
        {B::DataMood, {{0, 224}, {1, 208, 1}, {2, 128, 0}}, 1, 18, 18, C::Scenes},
        {B::DimPct, {{0, 224}}, 1, 14, 14, C::Dimmer},
        {B::Dimfct, {{0, 128}}, 0, 4, 4, C::DimControls},
        {B::Rol, {{1, 32}}, 1, 6, 6, C::SwitchAddresses},
        {B::RolDown, {{1, 16}}, 1, 6, 6, C::SwitchAddresses},
        {B::RolUp, {{1, 48}}, 1, 7, 7, C::SwitchAddresses},
        {B::TempDisp, {{0, 224}, {1, 208}}, 1, 3, 3, C::ThermostatDisplays},
        {B::MusDisp, {{0, 224}, {1, 208}}, 1, 3, 3, C::MusicDisplays},
        {B::Music, {{0, 64}, {1, 208}}, 1, 3, 3, C::AudioGateways},
        {B::HVQ, {{0, 224}, {1, 208}}, 1, 3, 3, C::ThermostatSensors},
        {B::CQW, {{0, 224, 1}, {1, 96, 1}}, 1, 3, 3, C::CqwControllers},
        {B::Led, {{0, 0, 9}}, 0, 4, 4, C::SwitchAddresses},
        {B::MasterSlave, {{0, 0, 9}, {1, 48, 7}, {2, 16, 8}}, 2, 10, 10, C::SwitchAddresses},
        {B::Follow, {{0, 0, 9}, {1, 48, 7}, {2, 16, 8}}, 2, 11, 11, C::SwitchAddresses},
        {B::Misc, {{0, 64}}, 0, 4, 4, C::SwitchAddresses},
        {B::Select, {{0, 208}}, 0, 4, 4, C::SwitchAddresses},
        {B::DataSelect, {{0, 224}, {1, 208}}, 1, 3, 3, C::AudioGateways},
    };
    // Data and Pulse have no row here, hence the two added to the count.
    EXPECT_EQ(cases.size() + 2, functionButtons().size()) << "Data and Pulse are tested apart";
    data::Table& btq = f.actionRows(QStringLiteral("cdsBtq"), kRelay, kSlots);
    // Each case runs on both tables; only on cdsBtq are the Flank values checked.
    for (data::Table* table : {kxw, &btq}) {
        const bool relay = table == kxw;
        f.handOver.setTable(table);
        for (const ButtonCase& c : cases) {
            SCOPED_TRACE(testing::Message() << functionButton(c.button).objectName.toStdString()
                                            << (relay ? " on cdsKXW" : " on cdsBtq"));
            f.moveToSlot(*table, 42);
            for (table->first(); !table->eof(); table->next())
                ASSERT_TRUE(f.handOver.write({{"Function", 255 & ~15}, {"Flank", 3}}).ok());
            // The preset loop left the cursor at the end, so the case must start again from 42.
            f.moveToSlot(*table, 42);
            const auto outcome = applyFunctionButton(c.button, f.handOver);
            ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();
            EXPECT_EQ(currentSlot(*table), 42 + c.cursorEnd);
            EXPECT_EQ(outcome->lookupMode, relay ? c.relayMode : c.otherMode);
            EXPECT_EQ(outcome->filter, c.filter);
            QList<int> written;
            for (const RowFn& row : c.rows) {
                written << 42 + row.offset;
                EXPECT_EQ(at(*table, 42 + row.offset, "Function").toInt(), row.function);
                if (!relay) {
                    EXPECT_EQ(at(*table, 42 + row.offset, "Flank").toInt(),
                              row.flank < 0 ? 3 : row.flank);
                }
            }
            // Every slot not listed must still hold 240, showing the button writes no row beyond
            // its own.
            for (int slot : kSlots) {
                if (!written.contains(slot)) {
                    EXPECT_EQ(at(*table, slot, "Function").toInt(), 240) << "slot " << slot;
                }
            }
        }
    }
}

// DataMood writes DATAW with group 5, address 5 at 42, DATAW with address 254 at 43 and sets
// On_Off at 44; the cursor ends on 43, matching its cursorEnd of 1 above.
TEST_F(Choosers, MoodButtonWritesItsThreeRows) {
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(applyFunctionButton(FunctionButton::DataMood, f.handOver).ok());
    EXPECT_EQ(at(*kxw, 42, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(at(*kxw, 42, "DataGr").toInt(), 5);
    EXPECT_EQ(at(*kxw, 42, "DataAd").toInt(), 5);
    EXPECT_EQ(at(*kxw, 42, "DataName").toString(), QStringLiteral("Kortdruktijd"));
    EXPECT_EQ(at(*kxw, 43, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_TRUE(at(*kxw, 43, "On_Off").toBool());
    EXPECT_EQ(at(*kxw, 43, "DataAd").toInt(), 254);
    EXPECT_EQ(at(*kxw, 43, "DataName").toString(), QStringLiteral("Groepssfeer"));
    EXPECT_TRUE(at(*kxw, 44, "On_Off").toBool());
    EXPECT_EQ(currentSlot(*kxw), 43);
}

// Pulse on cdsBtq writes edge 5 and no ActionID, needs no member and moves the cursor to 43.
TEST_F(Choosers, PulseNeedsNoMemberAndDataOpensTheTimerBox) {
    data::Table& btq = f.actionRows(QStringLiteral("cdsBtq"), kRelay, kSlots);
    f.moveToSlot(btq, 42);
    const auto pulse = applyFunctionButton(FunctionButton::Pulse, f.handOver);
    ASSERT_TRUE(pulse.ok());
    EXPECT_EQ(pulse->followUp, FunctionFollowUp::NoMember);
    EXPECT_EQ(pulse->message, QStringLiteral("Voor deze functie is geen member vereist."));
    EXPECT_EQ(at(btq, 42, "Flank").toInt(), 5);
    EXPECT_EQ(at(btq, 42, "ActionID").toString(), QString());
    EXPECT_EQ(currentSlot(btq), 43);

    // The hand-over is pointed back at cdsKXW before Data, which writes 224 and DATAW and asks for
    // the data chooser next.
    f.handOver.setTable(kxw);
    f.moveToSlot(*kxw, 42);
    const auto data = applyFunctionButton(FunctionButton::Data, f.handOver);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data->followUp, FunctionFollowUp::DataChooser);
    EXPECT_EQ(at(*kxw, 42, "Function").toInt(), 224);
    EXPECT_EQ(at(*kxw, 42, "ActionID").toString(), QStringLiteral("DATAW"));
}

TEST_F(Choosers, SetAndResetStoreTheSeriesFunctionWhileSeriesIsTicked) {
    bool ticked = false;
    int seriesFunct = 0;
    // The three callbacks say whether series is ticked and read and store the series function.
    f.handOver.setRelaySeries(
        {[&] { return ticked; }, [&] { return seriesFunct; }, [&](int fn) { seriesFunct = fn; }});
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(applyFunctionButton(FunctionButton::Set, f.handOver).ok());
    // Unticked, Set leaves the stored function at 0; ticked, Reset stores 16 and Set 48, the same
    // values they write to the Function column.
    EXPECT_EQ(seriesFunct, 0);
    ticked = true;
    ASSERT_TRUE(applyFunctionButton(FunctionButton::Reset, f.handOver).ok());
    EXPECT_EQ(seriesFunct, 16);
    ASSERT_TRUE(applyFunctionButton(FunctionButton::Set, f.handOver).ok());
    EXPECT_EQ(seriesFunct, 48);
}

TEST_F(Choosers, MultiRowButtonsAreRefusedWhereTheirRowsLeaveTheMember) {
    struct Case {
        FunctionButton button;
        int slot;
    };
    // Every start is 44 or 45, near the last slot 45; each refusal must carry an error text and
    // leave storedRows and the cursor untouched.
    for (const Case c : {Case{FunctionButton::DataTimer, 45}, Case{FunctionButton::Switch, 45},
                         Case{FunctionButton::Dim, 45}, Case{FunctionButton::Rol, 45},
                         Case{FunctionButton::DataMood, 44}, Case{FunctionButton::MasterSlave, 44},
                         Case{FunctionButton::Follow, 44}, Case{FunctionButton::DimPct, 45}}) {
        SCOPED_TRACE(functionButton(c.button).objectName.toStdString());
        f.moveToSlot(*kxw, c.slot);
        const auto before = kxw->storedRows();
        const auto outcome = applyFunctionButton(c.button, f.handOver);
        EXPECT_FALSE(outcome.ok());
        EXPECT_FALSE(outcome.errorText().isEmpty());
        EXPECT_TRUE(kxw->storedRows() == before);
        EXPECT_EQ(currentSlot(*kxw), c.slot);
    }
    // One-row buttons fit the last slot.
    f.moveToSlot(*kxw, 45);
    EXPECT_TRUE(applyFunctionButton(FunctionButton::Toggle, f.handOver).ok());
}

TEST_F(Choosers, OfferSetsShowTheirButtons) {
    using B = FunctionButton;
    // SelectOneLine offers 9 buttons without DataTimer, SelectTwoLines 22 without Pulse, while
    // SelectBtqInFirst has Pulse.
    EXPECT_EQ(offeredButtons(OfferSet::SelectSetReset), (QList<B>{B::Set, B::Reset}));
    EXPECT_EQ(offeredButtons(OfferSet::SelectOneLine).size(), 9);
    EXPECT_FALSE(offeredButtons(OfferSet::SelectOneLine).contains(B::DataTimer));
    EXPECT_EQ(offeredButtons(OfferSet::SelectTwoLines).size(), 22);
    EXPECT_TRUE(offeredButtons(OfferSet::SelectBtqInFirst).contains(B::Pulse));
    EXPECT_FALSE(offeredButtons(OfferSet::SelectTwoLines).contains(B::Pulse));
    EXPECT_EQ(offeredButtons(OfferSet::SelectTO8),
              (QList<B>{B::Timer, B::Led, B::MasterSlave, B::Follow}));
    // 25 here, two fewer than functionButtons, whose size the first test puts at the 25 cases plus
    // 2.
    EXPECT_EQ(allFunctionButtons().size(), 25);
    EXPECT_FALSE(isHiddenByOffers(B::HVQ));
    EXPECT_FALSE(isHiddenByOffers(B::CQW));
}

TEST(TimerBox, OptionsAreTheBitsOfThePairsWhoseFirstChoiceIsNotChosen) {
    using P = PairChoice;
    EXPECT_EQ(timerOptions(defaultTimerChoices(false)), 8);
    EXPECT_EQ(timerOptions(defaultTimerChoices(true)), 9);
    EXPECT_EQ(timerOptions({}), 15);
    // Pair i sets bit i when its first choice is not chosen: {First, Second, Second, First} sets
    // bits 1 and 2, giving 6; an empty list sets all four bits, 15; the defaults give 8 (bit 3)
    // and, for minutes, 9 (bits 0 and 3).
    EXPECT_EQ(timerOptions({P::First, P::Second, P::Second, P::First}), 6);
}

TEST(TimerBox, TypedValueMustBeAWholeNumberFrom1To255) {
    // Fractions, letters and the empty string fail like the out-of-range numbers.
    for (const char* bad : {"0", "-1", "256", "300", "abc", "", "1.5"})
        EXPECT_FALSE(parseTimerValue(QString::fromLatin1(bad)).ok()) << bad;
    EXPECT_EQ(*parseTimerValue(QStringLiteral("1")), 1);
    EXPECT_EQ(*parseTimerValue(QStringLiteral("255")), 255);
}

TEST_F(Choosers, TimerOkWritesTheDataRowAndMovesPastThePair) {
    struct Case {
        bool minutes;
        int mode;
        int dataGr;
        const char* name;
        int endSlot;
    };
    // For the timer mode the cursor ends two past 42, on 44; the free timer ends on 43.
    for (const Case c : {Case{false, kDataModeTimer, 8, "Tijd in seconden", 44},
                         Case{true, kDataModeTimer, 9, "Tijd in minuten", 44},
                         Case{false, kDataModeFreeTimer, 8, "Tijd in seconden", 43}}) {
        f.moveToSlot(*kxw, 42);
        ASSERT_TRUE(
            applyTimer(defaultTimerChoices(c.minutes), QStringLiteral("30"), c.mode, f.handOver)
                .ok());
        EXPECT_EQ(at(*kxw, 42, "ActionID").toString(), QStringLiteral("DATAW"));
        // DataGr equals timerOptions of the choices: 8 for the seconds default, 9 for minutes.
        EXPECT_EQ(at(*kxw, 42, "DataGr").toInt(), c.dataGr);
        EXPECT_EQ(at(*kxw, 42, "DataAd").toInt(), 30);
        EXPECT_EQ(at(*kxw, 42, "DataName").toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(currentSlot(*kxw), c.endSlot);
    }
    f.moveToSlot(*kxw, 40);
    ASSERT_TRUE(applyTimer({}, QStringLiteral("7"), kDataModeTimer, f.handOver).ok());
    // Empty choices give options 15, so DataGr 15; as with 9, bit 0 set reads as minutes.
    EXPECT_EQ(at(*kxw, 40, "DataGr").toInt(), 15);
    EXPECT_EQ(at(*kxw, 40, "DataName").toString(), QStringLiteral("Tijd in minuten"));

    f.moveToSlot(*kxw, 41);
    const auto before = kxw->storedRows();
    // 300 is above 255, so applyTimer refuses before any row changes.
    const Status refused = applyTimer({}, QStringLiteral("300"), kDataModeTimer, f.handOver);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(kxw->storedRows() == before);
    EXPECT_EQ(currentSlot(*kxw), 41);
}

TEST_F(Choosers, PercentageForAGlo2pAndForAnOlderDimmerChannel) {
    EXPECT_EQ(oldDimValue(10), 31);
    EXPECT_EQ(oldDimValue(16), 51);
    EXPECT_EQ(oldDimValue(20), 63);

    f.moveToSlot(*kxw, 42);
    // A Glo2p channel gets one DimProcent row with DataGr 0 and DataAd 50, and the cursor moves to
    // 44.
    ASSERT_TRUE(applyPercentage(10, f.picked(QStringLiteral("Dimmer salon")), f.handOver).ok());
    EXPECT_EQ(at(*kxw, 42, "DataGr").toInt(), 0);
    EXPECT_EQ(at(*kxw, 42, "DataAd").toInt(), 50);
    EXPECT_EQ(at(*kxw, 42, "DataName").toString(), QStringLiteral("DimProcent"));
    EXPECT_EQ(currentSlot(*kxw), 44);

    // "Oude dimmer": address 16 of group 3.
    f.moveToSlot(*kxw, 40);
    // An older channel gets two DATAW rows: group 2 with oldDimValue(10), 31, at 40, then group 3,
    // address 28, Function 128 at 41, where the cursor stays.
    ASSERT_TRUE(applyPercentage(10, f.picked(QStringLiteral("Oude dimmer")), f.handOver).ok());
    EXPECT_EQ(at(*kxw, 40, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(at(*kxw, 40, "DataGr").toInt(), 2);
    EXPECT_EQ(at(*kxw, 40, "DataAd").toInt(), 31);
    EXPECT_EQ(at(*kxw, 41, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(at(*kxw, 41, "DataGr").toInt(), 3);
    EXPECT_EQ(at(*kxw, 41, "DataAd").toInt(), 28);
    EXPECT_EQ(at(*kxw, 41, "Function").toInt(), 128);
    EXPECT_EQ(currentSlot(*kxw), 41);

    // An older dimmer outside 14..18 would keep a stale channel.
    f.moveToSlot(*kxw, 43);
    const auto before = kxw->storedRows();
    const Status refused =
        applyPercentage(10, f.picked(QStringLiteral("Oude dimmer buiten")), f.handOver);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(kxw->storedRows() == before);
}

TEST(DataBoxValues, AudioAndOldAmplifierButtonsWriteTheirValues) {
    struct Case {
        const char* box;
        const char* caption;
        int dataGr;
        int dataAd;
        const char* name;
    };
    // The four strings reach the HVQ box: its "Nacht" button is found by that caption and named
    // after it.
    const QList<ValueBox> boxes = valueBoxes({"Nacht", "Dag", "Avond", "Weg"});
    for (const Case c : {
             Case{"gbGWM", "Vol up", 0, 9, "Multiroom Volume up"},
             Case{"gbGWM", "Vol down", 0, 10, "Multiroom Volume down"},
             Case{"gbGWM", "Source 8", 0, 8, "Multiroom Source 8"},
             Case{"gbGWX", "Input 3", 0, 3, "Audac  Input3"},
             Case{"gbGWX", "Volume neer", 0, 10, "Audac  Volume af"},
             Case{"gbGWX", "Scroll inputs neer", 0, 15, "Audac  Scrill inputs neer"},
             Case{"gbAVQ", "Input 8", 0, 28, "AVQ  Input8"},
             Case{"gbAVQ", "Volume neer", 0, 30, "AVQ  Vol af"},
             Case{"gbGWK24", "Volume op", 0, 9, "GWK24 Vol op"},
             Case{"gbGWK24", "Volume af", 0, 10, "GWK24 Vol af"},
             Case{"gbCQW", "Loop 4", 5, 4, "Loop 4"},
             Case{"gbCQW", "Loop Stoppen", 5, 0, "Loop Stoppen"},
             Case{"gbHVQ", "Nacht", 0, 11, "HVQ Comfort 1 -  Nacht"},
             Case{"gbOldAV", "Vol down", 0, 11, "Old Music Display Chan Vol Down"},
             Case{"gbOldSnv", "Channel 1", 0, 63, "Old Music Module Chan 1"},
             Case{"gbOldSnv", "Channel 2", 4, 255, "Old Music Module Chan 2"},
             Case{"gbOldSnv", "Channel 3", 5, 63, "Old Music Module Chan 3"},
             Case{"gbOldSnv", "Channel 4", 4, 191, "Old Music Module Chan 4"},
             Case{"gbOldSnv", "Off", 4, 12, "Old Music Module Off"},
             Case{"gbOldHV", "Regime 5", 0, 19, "Old Thermo Display Reg 5"},
         }) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.caption);
        const ValueButton* found = nullptr;
        for (const ValueBox& box : boxes) {
            if (box.objectName != QLatin1String(c.box))
                continue;
            // No break, so the last button with the caption is the one checked.
            for (const ValueButton& button : box.buttons) {
                if (button.caption == QLatin1String(c.caption))
                    found = &button;
            }
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->dataGr, c.dataGr);
        EXPECT_EQ(found->dataAd, c.dataAd);
        EXPECT_EQ(found->dataName, QString::fromLatin1(c.name));
    }
    // The data mode and the member type choose the boxes: GWR shows gbGWM, KXW none, and both
    // timer modes gbTimer even with no type.
    EXPECT_EQ(shownBoxes(kDataModeValue, "GWR"), QStringList{"gbGWM"});
    EXPECT_EQ(shownBoxes(kDataModeValue, "GWK"), QStringList{"gbGWK24"});
    EXPECT_TRUE(shownBoxes(kDataModeValue, "KXW").isEmpty());
    EXPECT_EQ(shownBoxes(kDataModeTimer, "Timer"), QStringList{"gbTimer"});
    EXPECT_EQ(shownBoxes(kDataModeFreeTimer, {}), QStringList{"gbTimer"});
    EXPECT_EQ(shownBoxes(kDataModePercentage, "GLO"), QStringList{"gbPCT"});
}

TEST_F(Choosers, ValueButtonWritesTheFirstRowOfThePairOrIsRefusedAtTheMembersLastRow) {
    const ValueButton loop4{"Loop 4", 5, 4, "Loop 4"};
    f.moveToSlot(*kxw, 42);
    // Only the first row of the pair is written at 42, yet the cursor moves past both to 44.
    ASSERT_TRUE(applyValueButton(loop4, f.handOver).ok());
    EXPECT_EQ(at(*kxw, 42, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(at(*kxw, 42, "DataGr").toInt(), 5);
    EXPECT_EQ(at(*kxw, 42, "DataAd").toInt(), 4);
    EXPECT_EQ(currentSlot(*kxw), 44);

    // At 45 the pair would leave the member, so the button is refused and no row changes.
    f.moveToSlot(*kxw, 45);
    const auto before = kxw->storedRows();
    EXPECT_FALSE(applyValueButton(loop4, f.handOver).ok());
    EXPECT_TRUE(kxw->storedRows() == before);
}

TEST_F(Choosers, FillActionGoesFromTheButtonThroughTheLookupToTheDataChooser) {
    ActionFill music;
    music.button = FunctionButton::Music;
    music.target = f.picked(QStringLiteral("Multiroom"));
    music.valueCaption = QStringLiteral("mute");
    f.moveToSlot(*kxw, 40);
    // Music with value "mute" writes Function 64 and name "Multiroom Mute" at 40, then the picked
    // member's id with 208 at 41.
    ASSERT_TRUE(fillAction(music, f.handOver, f.tables()).ok());
    EXPECT_EQ(at(*kxw, 40, "Function").toInt(), 64);
    EXPECT_EQ(at(*kxw, 40, "DataName").toString(), QStringLiteral("Multiroom Mute"));
    EXPECT_EQ(at(*kxw, 41, "Function").toInt(), 208);
    EXPECT_EQ(at(*kxw, 41, "ActionID").toString(), f.ids["Multiroom"]);

    ActionFill follow;
    follow.button = FunctionButton::Follow;
    follow.target = f.picked(QStringLiteral("Lamp hal"));
    f.moveToSlot(*kxw, 42);
    // Follow needs a follower; without one nothing is filled.
    EXPECT_FALSE(fillAction(follow, f.handOver, f.tables()).ok()) << "the follower is missing";
    follow.follower = f.picked(QStringLiteral("Relais keuken"));
    f.moveToSlot(*kxw, 42);
    ASSERT_TRUE(fillAction(follow, f.handOver, f.tables()).ok());
    // With one, the followed member's id lands at 42 and the follower's at 43 and 44.
    EXPECT_EQ(at(*kxw, 42, "ActionID").toString(), f.ids["Lamp hal"]);
    EXPECT_EQ(at(*kxw, 43, "ActionID").toString(), f.ids["Relais keuken"]);
    EXPECT_EQ(at(*kxw, 44, "ActionID").toString(), f.ids["Relais keuken"]);
}

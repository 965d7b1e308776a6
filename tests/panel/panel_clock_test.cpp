// The panel's clock: its character table, where timers and their texts lie, how a timer is
// packed, the check before anything is sent, and the clock the panel takes from timeSlots 2..5.
#include "modules/module_tables.h"
#include "modules/module_types.h"
#include "panel/panel_clock.h"
#include "panel/panel_records.h"
#include "panel_fixture.h"
#include "state_file.h"
#include "virtual_module.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::panel;
using bus::Telegram;

namespace {

// Only the number, the time fields and the on flag are set; aad, agr, function and aname keep
// their defaults unless a test sets them.
modules::ActionRow timer(int n, int uur, int min, int sec, int weekNr, int dag, int maand,
                         bool on) {
    modules::ActionRow r;
    r.actionNr = n;
    r.uur = uur;
    r.minutes = min;
    r.sec = sec;
    r.weekNr = weekNr;
    r.dag = dag;
    r.maand = maand;
    r.onOff = on;
    return r;
}

} // namespace

// Space, letters and digits take their character code minus 32 ('A' 65 → 33, '0' 48 → 16), the
// listed punctuation keeps its own code ('=' 61, '{' 123), and anything else, such as '~', a tab
// or 'é', gives 0.
TEST(PanelClock, TheClockTableKeepsItsOwnCodesWhereTheTextTableHasNone) {
    const struct {
        QChar c;
        int code;
    } cases[] = {{u' ', 0},   {u'A', 33},  {u'a', 65}, {u'0', 16}, {u'=', 61},
                 {u'_', 95},  {u'@', 64},  {u'<', 60}, {u'[', 91}, {u'`', 96},
                 {u'{', 123}, {u'}', 125}, {u'~', 0},  {u'\t', 0}, {u'\u00e9', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(clockCharacterCode(c.c), c.code) << QString(c.c).toStdString();
}

// Timers take three positions from 128, 42 to a page: timer 42 ends page 96 at 128 + 41 × 3 = 251,
// and timer 43 opens page 97. Texts take eight positions, 16 to a page from page 99: timer 42 is
// text 9 of page 101, at 128 + 9 × 8 = 200.
TEST(PanelClock, TimersAndTheirTextsLieOnTheirPages) {
    const struct {
        int timer;
        PanelPosition first;
        PanelPosition text;
    } cases[] = {{1, {0, 96, 128}, {0, 99, 128}},
                 {42, {0, 96, 251}, {0, 101, 200}},
                 {43, {0, 97, 128}, {0, 101, 208}},
                 {83, {0, 97, 248}, {0, 104, 144}}};
    for (const auto& c : cases) {
        EXPECT_EQ(timerPosition(c.timer, 0), c.first) << c.timer;
        EXPECT_EQ(timerTextPosition(c.timer, 0), c.text) << c.timer;
    }
    // Timer 43: positions 128..130 of page 97, its text 208..215 of page 101.
    const QList<PositionValue> t43 = panelTimerPositions(timer(43, 0, 0, 0, 0, 0, 0, false));
    // Three timer positions, then eight text positions.
    ASSERT_EQ(t43.size(), 11);
    EXPECT_EQ(t43[2].at, (PanelPosition{0, 97, 130}));
    EXPECT_EQ(t43[3].at, (PanelPosition{0, 101, 208}));
    EXPECT_EQ(t43[10].at, (PanelPosition{0, 101, 215}));
    // Both lie in their regions of the memory map.
    EXPECT_TRUE(memoryRegion(RegionKind::ClockTimers)->contains(timerPosition(83, 2)));
    EXPECT_TRUE(memoryRegion(RegionKind::TimerTexts)->contains(timerTextPosition(83, 7)));
    // Timer 84 lies past the last timer, 83, and gives no positions.
    EXPECT_TRUE(panelTimerPositions(timer(84, 0, 0, 0, 0, 0, 0, true)).isEmpty());
}

TEST(PanelClock, ATimerIsPackedWithItsWeekdayCodesInTheFirstPosition) {
    const struct {
        modules::ActionRow row;
        Telegram first;
        Telegram second;
    } cases[] = {
        // 13:05:00, on, every day (10), day 7, month 3.
        {timer(1, 13, 5, 0, 10, 7, 3, true), Telegram::raw(192, 197), Telegram::raw(49, 71)},
        // 07:30:15, off, weekday 2: nothing added.
        {timer(1, 7, 30, 15, 2, 0, 0, false), Telegram::raw(15, 30), Telegram::raw(7, 64)},
        // Monday to Friday (8) marks the first byte also when off, Min + 64, Dag + 256 wraps.
        {timer(1, 0, 1, 0, 8, 3, 0, false), Telegram::raw(128, 65), Telegram::raw(0, 3)},
        // 9: the first byte's mark only.
        {timer(1, 23, 59, 59, 9, 0, 12, false), Telegram::raw(251, 59), Telegram::raw(203, 32)},
    };
    for (const auto& c : cases) {
        const QList<PositionValue> p = timerPositions(c.row);
        ASSERT_EQ(p.size(), 3);
        EXPECT_EQ(p[0].value, c.first) << c.row.uur << ":" << c.row.minutes;
        EXPECT_EQ(p[1].value, c.second) << c.row.uur << ":" << c.row.minutes;
    }
    // The third position holds the target, packed as aad, then agr plus function: 3 and 8 + 48 =
    // 56.
    modules::ActionRow target = timer(1, 0, 0, 0, 0, 0, 0, false);
    target.aad = 3;
    target.agr = 8;
    target.function = 48;
    EXPECT_EQ(timerPositions(target)[2].value, Telegram::raw(3, 56)); // also when off
}

TEST(PanelClock, TheTextIsTheNamePaddedToSixteenInPairs) {
    // Each pair is two clock codes: 'L' 44 and 'a' 65, then 'm' 77 and 'p' 80; the six pairs after
    // the name are zero, as a space is.
    const QList<PositionValue> lamp = timerTextPositions(1, QStringLiteral("Lamp"));
    ASSERT_EQ(lamp.size(), 8);
    EXPECT_EQ(lamp[0].value, Telegram::raw(44, 65));
    EXPECT_EQ(lamp[1].value, Telegram::raw(77, 80));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(lamp[i].value, Telegram::raw(0, 0)) << i;
    // Longer than sixteen: the first sixteen characters.
    const QList<PositionValue> longName =
        timerTextPositions(1, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(longName.last().value, Telegram::raw(47, 48)); // "OP"
}

TEST(PanelClock, ProgActieIsThirtyThreeTelegramsToThePanel) {
    modules::ModuleMember panel;
    panel.member.group = 8;
    panel.member.address = 1;
    modules::ActionRow row = timer(1, 7, 30, 0, 10, 0, 0, true);
    row.aad = 1;
    row.agr = 1;
    row.function = 48;
    row.aname = QStringLiteral("Keuken");
    const bus::Sequence s = programPanelTimer(panel, row);
    // Eleven positions at three telegrams each: the lead 01 f8, the value, and the position and
    // page, here 128 to 130 of page 96 (0x60); the third value 01 31 is aad 1 and agr 1 + function
    // 48.
    ASSERT_EQ(s.size(), 33);
    EXPECT_EQ(bus::toBytes(s.mid(0, 9)).toHex(' '),
              QByteArray("01 f8 80 de 80 60 01 f8 07 40 81 60 01 f8 01 31 82 60"));
    // "Ke" at position 128 of page 99.
    EXPECT_EQ(bus::toBytes(s.mid(9, 3)).toHex(' '), QByteArray("01 f8 2b 45 80 63"));
}

TEST(PanelClock, AValueOutsideItsFieldIsRefusedBeforeAnythingIsPacked) {
    // Timer 83 with every field at its top (WeekNr 10, Uur 23, Min 59, Dag 31, Maand 12) passes.
    EXPECT_TRUE(checkPanelTimer(timer(83, 23, 59, 59, 10, 31, 12, true)).ok());
    const struct {
        modules::ActionRow row;
        const char* names;
    } refused[] = {{timer(1, 0, 0, 0, 11, 0, 0, true), "WeekNr"},
                   {timer(2, 24, 0, 0, 0, 0, 0, true), "Uur"},
                   {timer(3, 0, 60, 0, 0, 0, 0, true), "Min"},
                   {timer(4, 0, 0, 0, 0, 0, 13, true), "Maand"},
                   {timer(84, 0, 0, 0, 0, 0, 0, true), "84"}};
    // Each refusal must name the field, or the timer number, that is out of range.
    for (const auto& r : refused) {
        const Status s = checkPanelTimer(r.row);
        ASSERT_FALSE(s) << r.names;
        EXPECT_TRUE(s.errorText().contains(QLatin1String(r.names))) << s.errorText().toStdString();
    }
}

TEST(PanelClock, TheTimersOfAMemberFromTheTableAreAllCheckedFirst) {
    test::PanelProject p;
    data::Table& timers = p.table("cdsGPNKlok");
    // Before the panel's module rows exist, the call refuses with a message containing "maak
    // eerst".
    const auto none = panelTimersPositions(timers, p.kPanel, 1, 83);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.errorText().contains(QLatin1String("maak eerst")))
        << none.errorText().toStdString();

    members::StoreTableFiles files(p.store);
    ASSERT_TRUE(CreateGPNModule(p.data, files, p.kPanel).ok());
    // The filter is lifted so that locate reaches timer 2 among all rows.
    timers.setFiltered(false);
    ASSERT_TRUE(timers.locate(QStringLiteral("ActionNr"), 2));
    ASSERT_TRUE(timers.setValue(QStringLiteral("ActionID"), p.kRelay));
    ASSERT_TRUE(timers.setValue(QStringLiteral("Function"), 48));
    ASSERT_TRUE(timers.setValue(QStringLiteral("Uur"), 7));
    ASSERT_TRUE(timers.post().ok());
    const auto all = panelTimersPositions(timers, p.kPanel, 1, 83);
    ASSERT_TRUE(all) << all.errorText().toStdString();
    // All 83 timers of 11 positions; timer 2 starts at index 11, so 11 + 2 is its target and 11 +
    // 3 its first text pair, at 128 + 1 × 8 = 136 of page 99.
    ASSERT_EQ(all->size(), 83 * 11);
    // Timer 2's target and its name "Gang" (AName).
    EXPECT_EQ(all->at(11 + 2).value, Telegram::raw(3, 8 + 48));
    EXPECT_EQ(all->at(11 + 3).value, Telegram::raw(39, 65)); // "Ga"
    EXPECT_EQ(all->at(11 + 3).at, (PanelPosition{0, 99, 136}));

    // One timer out of range: the whole job is refused.
    ASSERT_TRUE(timers.locate(QStringLiteral("ActionNr"), 50));
    // WeekNr 12 is past the top of 10, so timer 50 alone makes the whole range refuse.
    ASSERT_TRUE(timers.setValue(QStringLiteral("WeekNr"), 12));
    ASSERT_TRUE(timers.post().ok());
    const auto refused = panelTimersPositions(timers, p.kPanel, 1, 83);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.errorText().contains(QLatin1String("Timer 50")))
        << refused.errorText().toStdString();
    // Timers 2 to 2 leave timer 50 out and pass.
    EXPECT_TRUE(panelTimersPositions(timers, p.kPanel, 2, 2).ok());
}

TEST(PanelClock, TheClockTheModuleTakesIsTheBcdOfSlotsTwoToFive) {
    modules::OldClockTime written{7, 59, 23, 5, 9, 2, 2024}; // sec, min, uur, dag, dd, mm, jj
    QList<Telegram> timeSlots;
    for (const modules::SlotValue& s : modules::oldClockTimeSlots(written))
        timeSlots << s.stored;
    ASSERT_EQ(timeSlots.size(), 4);
    EXPECT_EQ(timeSlots[0], Telegram::raw(0x07, 0x59)); // "PC tijd -> Module" at 23:59:07
    EXPECT_EQ(timeSlots[1], Telegram::raw(0x23, 5));
    // clockOfSlots reads the BCD back from the four slots; the year returns as its last two
    // digits, so the expected value is adjusted before comparing.
    const auto taken = clockOfSlots(timeSlots);
    ASSERT_TRUE(taken);
    written.jj = 24; // the year's last two digits
    EXPECT_EQ(*taken, written);
    EXPECT_EQ(panelClockText(*taken), QStringLiteral("dag 5, 9/2/24, 23:59:07"));
    timeSlots[2] = Telegram::raw(0x3A, 0x02); // no BCD
    EXPECT_FALSE(clockOfSlots(timeSlots));
    // Fewer than four slots are refused as well.
    EXPECT_FALSE(clockOfSlots(timeSlots.mid(0, 3)));
}

TEST(PanelClock, TheVirtualPanelTakesItsClockOnRequestSeventeenAndTheStateFileShowsIt) {
    sim::VirtualModules modules;
    sim::VirtualModule panel;
    panel.at = {8, 1};
    panel.version = QStringLiteral("gp_1.52");
    modules.add(panel);
    modules::ModuleMember member;
    member.member.group = 8;
    member.member.address = 1;
    const modules::OldClockTime time{0, 30, 7, 1, 14, 12, 2026};
    // Feeds every telegram of a sequence to the virtual modules, as if sent on the bus.
    const auto hear = [&](const bus::Sequence& s) {
        for (const Telegram t : s)
            modules.hear(1, t);
    };
    hear(*modules::writeOldClockTime(member, time));
    EXPECT_TRUE(modules.find({8, 1})->panelClock.isEmpty()); // written, not yet taken
    EXPECT_TRUE(sim::stateJson(modules).contains("\"clock\":\"\""));
    hear(modules::oldClockTakeOver(member));
    EXPECT_EQ(modules.find({8, 1})->panelClock, QStringLiteral("dag 1, 14/12/26, 07:30:00"));
    EXPECT_TRUE(sim::stateJson(modules).contains("\"clock\":\"dag 1, 14/12/26, 07:30:00\""));
    // Slots that hold no time leave the clock as it was.
    hear({Telegram::raw(1, 0xF8), Telegram::raw(0xFF, 0xFF), Telegram::raw(2, 0)});
    hear(modules::oldClockTakeOver(member));
    EXPECT_EQ(modules.find({8, 1})->panelClock, QStringLiteral("dag 1, 14/12/26, 07:30:00"));
}

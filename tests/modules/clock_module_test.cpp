// The clock module's rules: timer slots by version, the module clock in BCD, the list lines,
// the hour byte, the check of a read timer, and the slot image and read-out of the type.
#include "bus/sequences.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"

#include "action_rows.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using bus::Telegram;
using test::actionRow;

namespace {

ModuleMember clockMember(const char* version, int pulseTimer = 0) {
    ModuleMember m;
    m.member.group = 6;
    m.member.address = 1;
    m.member.version = QString::fromLatin1(version);
    // modInfo1 holds the pulse timer, which the image stores in slot 2 as (value, 0).
    m.modInfo1 = pulseTimer;
    return m;
}

// Timer 3 "Ma t/m vr" 07:30 on 15 June, a pulse; line 1 sets 2/10, line 2 resets 2/11.
ActionRow lineOne(bool on) {
    // Slot 16 is the first slot of timer 3. The target is address 10 in group 2, and the time
    // fields of the whole timer come from this row alone.
    ActionRow r = actionRow(16, on, 10, 2, 48, 1);
    r.reg = 1;
    r.minutes = 30;
    r.hours = 7;
    // Day of week 8 is listed as "Ma t/m vr"; the take test reads it back under that name.
    r.dayOfWeek = 8;
    r.day = 15;
    r.month = 6;
    return r;
}
ActionRow lineTwo(bool on) {
    ActionRow r = actionRow(16, on, 11, 2, 16);
    r.reg = 2;
    return r;
}

// Turns the slots that programming writes into what a read returns: byte0 and byte1 as the first
// two values. written must not be empty, since the last entry is changed.
QList<ReadOutValues> readsOf(const QList<SlotValue>& written) {
    QList<ReadOutValues> read;
    for (const SlotValue& s : written)
        read.append({s.stored.byte0, s.stored.byte1, 0, 0});
    // Every timer's fifth slot is the month slot, whose second byte is already 0 here, so this
    // only repeats what a read gives.
    read.last().msb = 0; // the fifth slot comes back with its first byte only
    return read;
}

} // namespace

TEST(ClockModule, TimersTakeFiveSlotsFromSlotSixAndReadWithCodes18To41) {
    // A timer's first slot is 6 + 5 × (timer − 1), so timer 3 starts at 16 and timer 24 at 121.
    EXPECT_EQ(timerFirstSlot(1), 6);
    EXPECT_EQ(timerFirstSlot(3), 16);
    EXPECT_EQ(timerFirstSlot(24), 121);
    // The read code is the timer number plus 17, so 18 to 41 for timers 1 to 24.
    EXPECT_EQ(timerReadCode(1), 18);
    EXPECT_EQ(timerReadCode(24), 41);
    const ModuleType& type = *moduleTypeFor(WindowId::AGD);
    // The range of code 41 is timer 24's five slots, 121 to 125.
    const ReadOutRange* last = readOutRange(type, 41);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->slotRange.first, 121);
    EXPECT_EQ(last->slotRange.last, 125);
    EXPECT_EQ(last->readDataNr, 20);
}

TEST(ClockModule, TimerSlotsFollowTheVersion) {
    const struct {
        const char* name;
        const char* version;
        bool line1On;
        bool line2On;
        QList<Telegram> stored; // slots 16..20
    } cases[] = {
        {"on bit, pulse, line 1 on",
         "AGD_82",
         true,
         true,
         {Telegram::raw(10, 0x32), Telegram::raw(11, 0x12), Telegram::raw(30, 0xC7),
          Telegram::raw(8, 15), Telegram::raw(6, 0)}},
        {"on bit version keeps both lines when off",
         "AGD_82",
         false,
         false,
         {Telegram::raw(10, 0x32), Telegram::raw(11, 0x12), Telegram::raw(30, 0x87),
          Telegram::raw(8, 15), Telegram::raw(6, 0)}},
        {"other versions: pulse in bit 7 only",
         "AGD_81",
         true,
         true,
         {Telegram::raw(10, 0x32), Telegram::raw(11, 0x12), Telegram::raw(30, 0x87),
          Telegram::raw(8, 15), Telegram::raw(6, 0)}},
        {"other versions: line 1 off empties all but line 2",
         "AGD_81",
         false,
         true,
         {Telegram::raw(0, 0), Telegram::raw(11, 0x12), Telegram::raw(0, 0), Telegram::raw(0, 0),
          Telegram::raw(0, 0)}},
        {"other versions: line 2 off",
         "AGD_1",
         true,
         false,
         {Telegram::raw(10, 0x32), Telegram::raw(0, 0), Telegram::raw(30, 0x87),
          Telegram::raw(8, 15), Telegram::raw(6, 0)}},
    };
    // Each version gives exactly five slot values, numbered from the first row's slot, 16 to 20
    // for timer 3.
    for (const auto& c : cases) {
        const QList<SlotValue> timer =
            timerSlots(QString::fromLatin1(c.version), lineOne(c.line1On), lineTwo(c.line2On));
        ASSERT_EQ(timer.size(), 5) << c.name;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(timer[i].slot, 16 + i) << c.name;
            EXPECT_EQ(timer[i].stored, c.stored[i]) << c.name << " slot " << 16 + i;
        }
    }
}

TEST(ClockModule, SlotImageIsThePulseTimerAndEveryTimerInSlotOrder) {
    const ModuleType& type = *moduleTypeFor(WindowId::AGD);
    const auto image = slotImage(type, clockMember("AGD_82", 12), {lineTwo(true), lineOne(true)});
    ASSERT_TRUE(image) << image.errorText().toStdString();
    EXPECT_EQ(test::slotsOf(*image), (QList<int>{2, 16, 17, 18, 19, 20}));
    EXPECT_EQ(test::storedIn(*image, 2), Telegram::raw(12, 0));
    EXPECT_EQ(test::storedIn(*image, 18), Telegram::raw(30, 0xC7));
    // Programming the timer: one program sequence per slot, byte for byte.
    const bus::Sequence programmed =
        programSlots(clockMember("AGD_82"), slotsWithin(*image, {16, 16}));
    EXPECT_EQ(programmed, (bus::Sequence{Telegram::raw(1, 0xF6), Telegram::raw(10, 0x32),
                                         Telegram::raw(16, 0)}));
}

TEST(ClockModule, BcdAndTheClockSlots) {
    const struct {
        int value;
        int bcd;
    } cases[] = {{0, 0x00}, {9, 0x09}, {10, 0x10}, {31, 0x31}, {45, 0x45}, {59, 0x59}};
    for (const auto& c : cases) {
        // BCD keeps each decimal digit in its own nibble, so 31 is 0x31 and 59 is 0x59.
        EXPECT_EQ(toBcd(c.value), c.bcd) << c.value;
        EXPECT_EQ(fromBcd(c.bcd), c.value) << c.value;
    }
    // Sunday 31 December 23:59:45.
    const ClockTime t = clockTimeOf(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 45)));
    // The fields are seconds, minutes, hours, day of week, day and month; Sunday is day 7.
    EXPECT_EQ(t, (ClockTime{45, 59, 23, 7, 31, 12}));
    // Slot 3 holds seconds and minutes, slot 4 the hour and the day of week, and slot 5 the day
    // and month. All are in BCD; the day of week 7 reads the same either way.
    const QList<SlotValue> timer = clockSlots(t);
    EXPECT_EQ(timer, (QList<SlotValue>{{3, Telegram::raw(0x45, 0x59)},
                                       {4, Telegram::raw(0x23, 7)},
                                       {5, Telegram::raw(0x31, 0x12)}}));
    EXPECT_EQ(clockLine(t), QStringLiteral("Zondag 31/12, 23:59:45"));
    // The line has no leading zeros, so minute 4 and second 5 show as "7:4:5". Day of week 1 is
    // "Maandag".
    EXPECT_EQ(clockLine({5, 4, 7, 1, 2, 3}), QStringLiteral("Maandag 2/3, 7:4:5"));
    const auto sent = setClockSequence(clockMember("AGD_82"), t);
    ASSERT_TRUE(sent);
    // There are three slot writes, one each for slots 3, 4 and 5, in that order.
    EXPECT_EQ(*sent, (bus::Sequence{
                         Telegram::raw(1, 0xF6), Telegram::raw(0x45, 0x59), Telegram::raw(3, 0),
                         Telegram::raw(1, 0xF6), Telegram::raw(0x23, 7), Telegram::raw(4, 0),
                         Telegram::raw(1, 0xF6), Telegram::raw(0x31, 0x12), Telegram::raw(5, 0)}));
}

TEST(ClockModule, AnOwnTimeOutsideItsRangesIsRefused) {
    const ClockTime good{50, 14, 7, 1, 2, 3};
    // The good time has day of week 1; day of week 7, day 31 and month 12 were already accepted
    // above.
    EXPECT_TRUE(checkClockTime(good));
    const struct {
        const char* name;
        ClockTime time;
    } bad[] = {
        {"75 seconds", {75, 14, 7, 1, 2, 3}},  {"60 minutes", {0, 60, 7, 1, 2, 3}},
        {"24 hours", {0, 0, 24, 1, 2, 3}},     {"day of week 0", {0, 0, 0, 0, 2, 3}},
        {"day of week 8", {0, 0, 0, 8, 2, 3}}, {"day 0", {0, 0, 0, 1, 0, 3}},
        {"day 32", {0, 0, 0, 1, 32, 3}},       {"month 13", {0, 0, 0, 1, 2, 13}},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(checkClockTime(c.time)) << c.name;
        // A refused time also yields no sequence at all, so nothing is sent.
        EXPECT_FALSE(setClockSequence(clockMember("AGD_82"), c.time)) << c.name;
    }
}

TEST(ClockModule, TimerListLines) {
    // A timer that is not on lists as unused, whatever its other fields hold.
    EXPECT_EQ(timerListLine(3, {false, "x", "y", "Maandag", 7, 30}),
              QStringLiteral("3 - Niet gebruikt"));
    // The description comes before the target's name.
    EXPECT_EQ(timerListLine(3, {true, "Rolluik op", "Bureau", "Ma t/m vr", 7, 5}),
              QStringLiteral("3 - Rolluik op - Ma t/m vr @ 7:5"));
    // An empty description falls back to the target's name.
    EXPECT_EQ(timerListLine(12, {true, "", "Bureau", "Alle dagen", 0, 0}),
              QStringLiteral("12 - Bureau - Alle dagen @ 0:0"));
}

TEST(ClockModule, HourByteDecodesByVersion) {
    const struct {
        const char* version;
        int byte;
        bool stored;
        HourByte want;
    } cases[] = {
        {"AGD_82", 0xC7, true, {7, true, true}},
        {"AGD_82", 0x87, true, {7, false, true}},
        {"AGD_82", 0x47, true, {7, true, false}},
        {"AGD_82", 0x07, true, {7, false, false}},
        // Other versions: a pulse timer's hour + 0x80 is no "off".
        {"AGD_81", 0x87, true, {7, true, true}},
        {"AGD_81", 0x17, true, {23, true, false}},
        {"AGD_81", 0x00, false, {0, false, false}},
    };
    for (const auto& c : cases) {
        const HourByte h = decodeHourByte(QString::fromLatin1(c.version), c.byte, c.stored);
        EXPECT_EQ(h.hour, c.want.hour) << c.version << " " << c.byte;
        EXPECT_EQ(h.on, c.want.on) << c.version << " " << c.byte;
        EXPECT_EQ(h.pulse, c.want.pulse) << c.version << " " << c.byte;
    }
}

TEST(ClockModule, CheckIsOkExactlyWhenTheFiveSlotsHoldWhatProgrammingStores) {
    for (const char* version : {"AGD_82", "AGD_81"}) {
        const QString v = QString::fromLatin1(version);
        const QList<ReadOutValues> same = readsOf(timerSlots(v, lineOne(true), lineTwo(true)));
        const TimerReading ok = checkTimer(v, lineOne(true), lineTwo(true), same);
        EXPECT_TRUE(ok.complete && ok.ok) << version;
        EXPECT_EQ(ok.line1.address, 10);
        EXPECT_EQ(ok.line1.group, 2);
        EXPECT_EQ(ok.line1.function, 48);
        EXPECT_EQ(ok.hour.hour, 7);
        EXPECT_TRUE(ok.hour.pulse);
        EXPECT_EQ(ok.dayOfWeek, 8);
        EXPECT_EQ(ok.month, 6);

        QList<ReadOutValues> otherHour = same;
        // Slot 18's second byte rises by one, so the hour reads 8 instead of 7 and the check
        // fails.
        otherHour[2].msb += 1; // 08:30
        EXPECT_FALSE(checkTimer(v, lineOne(true), lineTwo(true), otherHour).ok) << version;
        // An off line 1 that keeps its target matches what was programmed for it.
        const QList<ReadOutValues> off = readsOf(timerSlots(v, lineOne(false), lineTwo(true)));
        EXPECT_TRUE(checkTimer(v, lineOne(false), lineTwo(true), off).ok) << version;
        EXPECT_FALSE(checkTimer(v, lineOne(true), lineTwo(true), off).ok) << version;
        // Four rows: not complete, not OK.
        EXPECT_FALSE(checkTimer(v, lineOne(true), lineTwo(true), same.mid(0, 4)).ok);
    }
}

TEST(ClockModule, ReadOutComparesTheTimersSlotsOfBothLines) {
    const ModuleType& type = *moduleTypeFor(WindowId::AGD);
    const ModuleMember m = clockMember("AGD_82");
    // Code 20 is timer 3's read code, so the range is slots 16 to 20.
    const ReadOutRange& range = *readOutRange(type, 20);
    const QList<ActionRow> rows = {lineOne(true), lineTwo(true)};
    QList<ReadOutValues> read = readsOf(timerSlots(m.version(), lineOne(true), lineTwo(true)));
    QList<SlotCheck> checks = compareReadOut(type, m, range, read, rows);
    // There is one check per slot of the range.
    ASSERT_EQ(checks.size(), 5);
    for (const SlotCheck& c : checks)
        EXPECT_TRUE(c.ok) << c.slot;
    // Slot 19's second byte is the day, so 15 becomes 16. Only that slot's check fails, and the
    // month slot still matches.
    read[3].msb = 16; // another day
    checks = compareReadOut(type, m, range, read, rows);
    EXPECT_FALSE(checks[3].ok);
    EXPECT_TRUE(checks[4].ok);
}

// "Modulegevens in database zetten" on a version without the on bit: a pulse timer (hour +
// 0x80) stays on, its target is named, and the empty line 2 is erased.
TEST(ClockModule, TakingAPulseTimerOfAPlainVersionKeepsLineOneOn) {
    auto table = data::createProjectTableDefinition(QStringLiteral("cdsAGD"));
    ASSERT_TRUE(table->open().ok());
    // Each test works on a fresh project table with a member's default rows. It turns filtering
    // off so that every timer line can be located.
    ASSERT_TRUE(
        createMemberDefaultRows(*moduleTypeFor(WindowId::AGD), *table, QStringLiteral("c1")).ok());
    table->setFiltered(false);
    ASSERT_TRUE(locateTimerLine(*table, 3, 2));
    ASSERT_TRUE(editActionRow(*table, {{QStringLiteral("ActionID"), QStringLiteral("old")},
                                       {QStringLiteral("On_Off"), true}})
                    .ok());
    const auto members = test::membersTable({{"r1", {}, 2, 10}});

    const QList<ReadOutValues> read = {
        {10, 0x32, 0, 0}, {0, 0, 0, 0}, {30, 0x87, 0, 0}, {8, 15, 0, 0}, {6, 0, 0, 0}};
    ASSERT_TRUE(locateTimerLine(*table, 3, 1));
    const auto taken = takeTimerIntoTable(*moduleTypeFor(WindowId::AGD), QStringLiteral("AGD_81"),
                                          read, *table, *members);
    ASSERT_TRUE(taken) << taken.errorText().toStdString();
    EXPECT_TRUE(taken->lookups.isEmpty());
    ASSERT_TRUE(locateTimerLine(*table, 3, 1));
    const ActionRow one = *currentActionRow(*table);
    EXPECT_TRUE(one.onOff);
    // A pulse shows as flank 1 on the taken line.
    EXPECT_EQ(one.flank, 1);
    EXPECT_EQ(one.hours, 7);
    EXPECT_EQ(one.minutes, 30);
    EXPECT_EQ(one.dayOfWeek, 8);
    EXPECT_EQ(one.day, 15);
    EXPECT_EQ(one.month, 6);
    EXPECT_EQ(one.function, 48);
    EXPECT_EQ(one.actionId, QStringLiteral("r1"));
    EXPECT_EQ(table->value(QStringLiteral("ADow")).toString(), QStringLiteral("Ma t/m vr"));
    ASSERT_TRUE(locateTimerLine(*table, 3, 2));
    EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_TRUE(table->value(QStringLiteral("ActionID")).toString().isEmpty());
}

// "Modulegevens in database zetten": every line whose target no single member has waits for
// the lookup, line 1 before line 2; a line that names its member, or is empty, does not.
TEST(ClockModule, TakingATimerGivesEachLineThatNeedsTheLookupInOrder) {
    // 2/10 is one member's; 2/11 two members'; 2/12 nobody's.
    const auto members =
        test::membersTable({{"r1", {}, 2, 10}, {"r2", {}, 2, 11}, {"r3", {}, 2, 11}});
    const ReadOutValues one{10, 0x32, 0, 0}, two{11, 0x32, 0, 0}, none{12, 0x12, 0, 0},
        empty{0, 0, 0, 0};
    const QString at11 = QStringLiteral("Address = '11' and Group = '2'");
    const QString at12 = QStringLiteral("Address = '12' and Group = '2'");
    const struct {
        const char* name;
        ReadOutValues line1;
        ReadOutValues line2;
        QList<TimerLookup> lookups;
    } cases[] = {
        {"both lines need the lookup", two, none, {{1, at11}, {2, at12}}},
        {"line 2 only", one, none, {{2, at12}}},
        {"line 1 only, line 2 empty", none, empty, {{1, at12}}},
        {"both named", one, one, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = data::createProjectTableDefinition(QStringLiteral("cdsAGD"));
        ASSERT_TRUE(table->open().ok());
        ASSERT_TRUE(
            createMemberDefaultRows(*moduleTypeFor(WindowId::AGD), *table, QStringLiteral("c1"))
                .ok());
        table->setFiltered(false);
        ASSERT_TRUE(locateTimerLine(*table, 3, 1));
        const QList<ReadOutValues> read = {
            c.line1, c.line2, {30, 0x47, 0, 0}, {8, 15, 0, 0}, {6, 0, 0, 0}};
        const auto taken = takeTimerIntoTable(*moduleTypeFor(WindowId::AGD),
                                              QStringLiteral("AGD_82"), read, *table, *members);
        ASSERT_TRUE(taken) << taken.errorText().toStdString();
        EXPECT_EQ(taken->lookups, c.lookups);
    }
}

// The installer's description and the target's name are shown as typed, also where they hold
// what looks like a placeholder.
TEST(ClockModule, ADescriptionWithPlaceholdersIsListedAsTyped) {
    // Texts with percent placeholders must come out unchanged in both lists, whether they sit in
    // the description or in the target's name.
    for (const char* text : {"%1", "%2 uit", "Licht %3%4", "%5", "%1 %2 %3 %4 %5 %6"}) {
        SCOPED_TRACE(text);
        const QString typed = QString::fromLatin1(text);
        EXPECT_EQ(timerListLine(3, {true, typed, QStringLiteral("Bureau"),
                                    QStringLiteral("Ma t/m vr"), 7, 5}),
                  QStringLiteral("3 - ") + typed + QStringLiteral(" - Ma t/m vr @ 7:5"));
        EXPECT_EQ(timerListLine(3, {true, QString(), typed, QStringLiteral("Alle dagen"), 0, 0}),
                  QStringLiteral("3 - ") + typed + QStringLiteral(" - Alle dagen @ 0:0"));
        const TimerSelectorLine line{
            typed, QStringLiteral("Keuken"), QStringLiteral("Set"), 8, 7, 30, true};
        EXPECT_EQ(timerSelectorEntry(3, line),
                  QStringLiteral("3 - ") + typed + QStringLiteral(" - Ma t/m vr @ 7:30 (Set)"));
        TimerSelectorLine named = line;
        // With the description cleared, the selector entry falls back to the target's name.
        named.info.clear();
        named.aName = typed;
        EXPECT_EQ(timerSelectorEntry(3, named),
                  QStringLiteral("3 - ") + typed + QStringLiteral(" - Ma t/m vr @ 7:30 (Set)"));
    }
}

TEST(ClockModule, ATimersLineTwoIsProgrammedIntoTheSlotAfterItsFirst) {
    for (const int timer : {1, 3, 24}) {
        const int first = timerFirstSlot(timer);
        EXPECT_EQ(timerLineSlot(first, 1), first);
        EXPECT_EQ(timerLineSlot(first, 2), first + 1);
        // The slot image agrees: line 2 writes the slot after the first.
        ActionRow two = lineTwo(true);
        two.actionNr = first;
        const QList<SlotValue> written = clockRowSlots(clockMember("AGD_82"), two);
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written.first().slot, timerLineSlot(first, 2));
    }
}

TEST(ClockModule, TheTimerSelectorNamesEachTimersLineOne) {
    EXPECT_EQ(timerSelectorHeading(),
              (QStringList{QStringLiteral(" Selecteer hieronder een actie"), QString(30, u'-')}));
    const TimerSelectorLine on{
        QStringLiteral("Licht"), QStringLiteral("Keuken"), QStringLiteral("Set"), 8, 7, 30, true};
    TimerSelectorLine off = on;
    off.on = false;
    TimerSelectorLine named = on;
    named.info.clear();
    const QList<std::pair<TimerSelectorLine, QString>> cases = {
        {on, QStringLiteral("3 - Licht - Ma t/m vr @ 7:30 (Set)")},
        {off, QStringLiteral("3 - Licht - Ma t/m vr @ 7:30 (Set) - (uitgeschakeld)")},
        {named, QStringLiteral("3 - Keuken - Ma t/m vr @ 7:30 (Set)")},
        {TimerSelectorLine{}, QStringLiteral("3 - Niet gebruikt")},
    };
    for (const auto& [line, entry] : cases)
        EXPECT_EQ(timerSelectorEntry(3, line), entry);
    // Timer 15 is checked with request code 32.
    EXPECT_EQ(timerReadCode(15), 32);
}

TEST(ClockModule, TheSelectorTakesLineOneOfEachTimerFromTheClocksRows) {
    auto t = data::createProjectTableDefinition(QStringLiteral("cdsAGD"));
    ASSERT_TRUE(t->open().ok());
    for (int timer = 1; timer <= 2; ++timer) {
        for (int line = 1; line <= 2; ++line) {
            ASSERT_TRUE(t->append());
            t->setValue(QStringLiteral("MemberID"), QStringLiteral("0601KlAG"));
            t->setValue(QStringLiteral("Switch"), timer);
            t->setValue(QStringLiteral("Register"), line);
            t->setValue(QStringLiteral("ActionInfo"),
                        timer == 2 && line == 1 ? QStringLiteral("Wekker") : QString());
            t->setValue(QStringLiteral("Hrs"), 6);
            t->setValue(QStringLiteral("Min"), 45);
            t->setValue(QStringLiteral("Dow"), 0);
            t->setValue(QStringLiteral("On_Off"), true);
            ASSERT_TRUE(t->post().ok());
        }
    }
    const QStringList entries = timerSelectorEntries(*t);
    // There is one entry for every timer, 24 here, including timers with no rows at all.
    ASSERT_EQ(entries.size(), kClockTimers);
    // Timer 1 has lines that are on, but no description and no target name, and it lists as
    // unused.
    EXPECT_EQ(entries[0], QStringLiteral("1 - Niet gebruikt"));
    // Only the start of the entry is checked; the text after the bracket is left open.
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("2 - Wekker - Alle dagen @ 6:45 (")))
        << entries[1].toStdString();
    EXPECT_EQ(entries[23], QStringLiteral("24 - Niet gebruikt"));
}

/*
 * Tests the older clock module and the older infrared (RC5) receiver. It covers how their timer or
 * channel rows become slot values and bus telegrams, the BCD time setting, and how lines from the
 * legacy tables become action rows. Helper functions build a clock member at 2/40, timer rows
 * aimed at 12/3, a members view in which 12/3 is one member and 20/1 is two, and action tables
 * filled with default rows. Each test builds its own tables, so no state is shared between them.
 * The tests on legacy lines drive convertLegacyClockLine or convertLegacyRc5Line first and
 * applyLegacyLine after it, which is the order the window uses.
 */
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/module_tables.h"
#include "modules/old_clock_module.h"
#include "modules/old_rc5_module.h"
#include "modules/slot_image.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

namespace zvr::modules {

namespace {

using bus::Telegram;

// The default version "cw_63" is used for the clock. The RC5 test passes "hc_1.2", which matches
// the OldRC5 pattern 'hc_*'.
ModuleMember clockMember(const char* version = "cw_63") {
    ModuleMember m;
    m.member.memberId = QStringLiteral("c1");
    m.member.group = 2;
    m.member.address = 40;
    m.member.version = QString::fromLatin1(version);
    return m;
}

// Builds a timer row aimed at 12/3 with function 48. In memberView, 12/3 is the single member m1,
// so conversions that use it resolve to m1.
ActionRow timer(int n, int uur, int min, int sec, bool on) {
    ActionRow r;
    r.actionNr = n;
    r.uur = uur;
    r.minutes = min;
    r.sec = sec;
    r.onOff = on;
    r.aad = 12;
    r.agr = 3;
    r.function = 48;
    return r;
}

// The members view: one member at 12/3 ("m1"), two at 20/1.
std::unique_ptr<data::Table> memberView() {
    // Three members, two of which share 20/1. A line aimed there cannot pick a target by itself
    // and must ask for a lookup.
    return test::membersTable({{"m1", {}, 3, 12}, {"m2", {}, 1, 20}, {"m3", {}, 1, 20}});
}

// Opens the project table, fills it with the type's default rows for member c1, and clears the
// filter so that all rows can be navigated.
std::unique_ptr<data::Table> tableWithRows(const char* table, WindowId window) {
    auto t = data::createProjectTableDefinition(QString::fromLatin1(table));
    EXPECT_TRUE(t->open().ok());
    EXPECT_TRUE(createMemberDefaultRows(*moduleTypeFor(window), *t, QStringLiteral("c1")).ok());
    // Left filtered, the table would show only the current member's rows, and recordCount and
    // locate would see only those.
    t->setFiltered(false);
    return t;
}

// Each programmed slot is sent as three telegrams, and byte0 of the third one carries the slot. So
// index 2, 5, 8 and so on give the slots in sending order.
QList<int> slotsWritten(const bus::Sequence& sent) {
    QList<int> written;
    for (qsizetype i = 2; i < sent.size(); i += 3)
        written << sent[i].byte0;
    return written;
}

// Gives back the value assigned to a field in a fill, or an invalid QVariant when the fill does
// not set that field. The tests use this to tell "not set" apart from a value of zero.
QVariant valueOf(const LegacyLineFill& fill, const QString& field) {
    for (const auto& [name, value] : fill.values) {
        if (name == field)
            return value;
    }
    return {};
}

} // namespace

// Each timer n fills the three slots 3n+3 to 3n+5: timer 1 uses 6 to 8, timer 2 uses 9 to 11, and
// timer 32 uses 99 to 101. Only timers 1 to 32 give any slots.
TEST(OldClockTimers, ThreeSlotsFromTheTimeFields) {
    ActionRow afternoon = timer(1, 14, 5, 30, true);
    afternoon.dag = 3;
    afternoon.maand = 7;
    afternoon.weekNr = 2;
    ActionRow noon = timer(5, 12, 0, 0, true);
    ActionRow off = timer(2, 7, 15, 0, false);
    ActionRow last = timer(32, 0, 0, 0, true);
    // The overflowing fields are chosen so that the expected bytes show wrap-around modulo 256
    // rather than clamping or an error.
    ActionRow spill = timer(3, 23, 59, 59, true); // every byte past 255 wraps
    spill.weekNr = 8;
    spill.dag = 31;
    spill.maand = 15;
    spill.agr = 250;
    const struct {
        const char* name;
        ActionRow row;
        QList<SlotValue> expected;
    } cases[] = {
        {"14:05:30 on",
         afternoon,
         {{6, Telegram::raw(0x9E, 0x85)},
          {7, Telegram::raw(0x72, 0x43)},
          {8, Telegram::raw(12, 51)}}},
        {"noon is pm with hour 0",
         noon,
         {{18, Telegram::raw(128, 128)}, {19, Telegram::raw(0, 0)}, {20, Telegram::raw(12, 51)}}},
        {"off keeps its target",
         off,
         {{9, Telegram::raw(0, 15)}, {10, Telegram::raw(7, 0)}, {11, Telegram::raw(12, 51)}}},
        {"timer 32",
         last,
         {{99, Telegram::raw(0, 128)}, {100, Telegram::raw(0, 0)}, {101, Telegram::raw(12, 51)}}},
        {"modulo 256",
         spill,
         {{12, Telegram::raw(187, 187)},
          {13, Telegram::raw(11 + 240, 31)},
          {14, Telegram::raw(12, 42)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oldClockTimerSlots(c.row), c.expected) << c.name;
    // Timer numbers 0 and 33 fall outside 1 to 32, so they give an empty list rather than slots
    // before 6 or after 101.
    EXPECT_TRUE(oldClockTimerSlots(timer(0, 1, 1, 1, true)).isEmpty());
    EXPECT_TRUE(oldClockTimerSlots(timer(33, 1, 1, 1, true)).isEmpty());
}

// The clock type programs a timer through the generic programRows. The result must equal both the
// dedicated timer programmer and the timer's own slot list, so the three paths cannot drift apart.
TEST(OldClockTimers, TheTypeProgramsAndImagesItsTimers) {
    // "Prog actie" on timer 1 at 07:15:00 to a member at 7/1 with Set.
    ActionRow row = timer(1, 7, 15, 0, true);
    row.aad = 7;
    row.agr = 1;
    const ModuleType& type = *moduleTypeFor(WindowId::OldKlok);
    // Three slots, each sent as three telegrams headed by one whose first byte is the member
    // address 40. The third telegram of each group holds the slot number: 6, 7 and 8.
    EXPECT_EQ(programRows(type, clockMember(), {row}),
              (bus::Sequence{Telegram::raw(40, 0xF2), Telegram::raw(0, 143), Telegram::raw(6, 0),
                             Telegram::raw(40, 0xF2), Telegram::raw(7, 0), Telegram::raw(7, 0),
                             Telegram::raw(40, 0xF2), Telegram::raw(7, 49), Telegram::raw(8, 0)}));
    EXPECT_EQ(programOldClockTimer(clockMember(), row), programRows(type, clockMember(), {row}));
    EXPECT_EQ(slotsOfRow(PayloadKind::OldClockTimer, clockMember(), row), oldClockTimerSlots(row));
    // The whole member: 32 timers, 96 slots 6..101.
    auto table = tableWithRows("cdsOldKlok", WindowId::OldKlok);
    // The slot image covers all 32 default timer rows. That is 32 × 3 = 96 slots, numbered 6 to
    // 101 with no gap.
    const auto image = slotImage(type, clockMember(), rowsInView(*table));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 96);
    EXPECT_EQ(image->first().slot, 6);
    EXPECT_EQ(image->last().slot, 101);
}

// Time fields are sent as BCD in slots 2 to 5. For example, minute 59 goes out as 0x59, and year
// 2024 keeps only its last two digits, 0x24. The weekday, 5, is sent unchanged.
TEST(OldClockTime, PcTimeToModuleInBcd) {
    // The field order is seconds, minutes, hours, weekday, day of month, month, year, as the names
    // in the refusal test show.
    OldClockTime t{7, 59, 23, 5, 31, 12, 2024};
    EXPECT_EQ(oldClockTimeSlots(t), (QList<SlotValue>{{2, Telegram::raw(0x07, 0x59)},
                                                      {3, Telegram::raw(0x23, 5)},
                                                      {4, Telegram::raw(0x31, 0x12)},
                                                      {5, Telegram::raw(0x24, 0)}}));
    // The time is written through the same three-telegram pattern as the timers, so slotsWritten
    // can read its slots too.
    const auto sent = writeOldClockTime(clockMember(), t);
    ASSERT_TRUE(sent);
    EXPECT_EQ(slotsWritten(*sent), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(sent->first(), Telegram::raw(40, 0xF2));
    // The default year 2004 goes out as 0x04.
    EXPECT_EQ(oldClockTimeSlots(OldClockTime{}).last(), (SlotValue{5, Telegram::raw(0x04, 0)}));
    // Taking over the clock is a fixed pair of telegrams. Only the second one carries the member
    // address 40.
    EXPECT_EQ(oldClockTakeOver(clockMember()),
              (bus::Sequence{Telegram::raw(17, 0xE0), Telegram::raw(40, 0xD2)}));
}

// Each case puts exactly one field just outside its range: sec or min 60, uur 24, dag 8, dd 32, mm
// 13, or a negative year. Nothing is sent, and the error names that field in double quotes.
TEST(OldClockTime, ValuesOutsideTheirRangeSendNothing) {
    const struct {
        OldClockTime time;
        const char* field;
    } refused[] = {{{60, 0, 0, 0, 1, 1, 2024}, "sec"}, {{0, 60, 0, 0, 1, 1, 2024}, "min"},
                   {{0, 0, 24, 0, 1, 1, 2024}, "uur"}, {{0, 0, 0, 8, 1, 1, 2024}, "dag"},
                   {{0, 0, 0, 0, 32, 1, 2024}, "dd"},  {{0, 0, 0, 0, 1, 13, 2024}, "mm"},
                   {{0, 0, 0, 0, 1, 1, -1}, "jj"}};
    for (const auto& r : refused) {
        const auto sent = writeOldClockTime(clockMember(), r.time);
        ASSERT_FALSE(sent) << r.field;
        EXPECT_TRUE(
            sent.errorText().contains(QLatin1Char('"') + QLatin1String(r.field) + QLatin1Char('"')))
            << sent.errorText().toStdString();
    }
}

// The caption has no zero padding and puts day/month/year and the time apart with six spaces.
// oldClockTimeOf takes its weekday from the argument, 6, instead of working it out from the date.
TEST(OldClockTime, PcTimeFromTheClock) {
    const QDateTime moment(QDate(2026, 3, 4), QTime(7, 5, 9));
    EXPECT_EQ(pcTimeCaption(moment), QStringLiteral("4/3/2026      7:5:9"));
    EXPECT_EQ(oldClockTimeOf(moment, 6), (OldClockTime{9, 5, 7, 6, 4, 3, 2026}));
}

TEST(OldClockLines, LineConversions) {
    auto members = memberView();
    // Fields in order: sec 30, min 5, uur 14, weekday 2, dag 3, maand 7, address 12, group 3,
    // function 4. The base line resolves to the single member m1.
    LegacyClockLine line{30, 5, 14, QVariant(2), 3, 7, QVariant(12), QVariant(3), 4};
    const struct {
        const char* name;
        LegacyClockLine line;
        LegacyWeekday rule;
        LegacyLineFill::Outcome outcome;
        QVariant actionId;
        int function;
        // The expected WeekNr. It is 2 for the numeric weekday and 10 for panel text "A".
        int weekNr;
        QString lookup;
    } cases[] = {
        {"one member",
         line,
         LegacyWeekday::Number,
         LegacyLineFill::Outcome::Filled,
         "m1",
         48,
         2,
         {}},
        {"ACTIEFCT 0 is no function",
         [&] {
             auto l = line;
             l.function = 0;
             return l;
         }(),
         LegacyWeekday::Number,
         LegacyLineFill::Outcome::Filled,
         "m1",
         0,
         2,
         {}},
        {"ACTIEFCT 17 is no function",
         [&] {
             auto l = line;
             l.function = 17;
             return l;
         }(),
         LegacyWeekday::Number,
         LegacyLineFill::Outcome::Filled,
         "m1",
         0,
         2,
         {}},
        {"two members look up",
         [&] {
             auto l = line;
             l.address = 20;
             l.group = 1;
             return l;
         }(),
         LegacyWeekday::Number, LegacyLineFill::Outcome::NeedsLookup, QString(), 48, 2,
         "Address = '20' and Group = '1'"},
        {"no member looks up",
         [&] {
             auto l = line;
             l.address = 99;
             return l;
         }(),
         LegacyWeekday::Number, LegacyLineFill::Outcome::NeedsLookup, QString(), 48, 2,
         "Address = '99' and Group = '3'"},
        {"panel weekday A",
         [&] {
             auto l = line;
             l.weekday = QStringLiteral("A");
             return l;
         }(),
         LegacyWeekday::PanelText,
         LegacyLineFill::Outcome::Filled,
         "m1",
         48,
         10,
         {}},
        {"0/0 erases",
         [&] {
             auto l = line;
             l.address = 0;
             l.group = 0;
             return l;
         }(),
         LegacyWeekday::Number,
         LegacyLineFill::Outcome::Erased,
         {},
         0,
         0,
         {}},
        {"empty erases",
         [&] {
             auto l = line;
             l.address = QVariant();
             l.group = QVariant();
             return l;
         }(),
         LegacyWeekday::Number,
         LegacyLineFill::Outcome::Erased,
         {},
         0,
         0,
         {}},
    };
    // Every case converts the same base line with one change. The expected outcome decides whether
    // a target is taken, looked up or erased.
    for (const auto& c : cases) {
        const LegacyLineFill fill = convertLegacyClockLine(c.line, c.rule, *members);
        EXPECT_EQ(fill.outcome, c.outcome) << c.name;
        EXPECT_EQ(fill.lookupFilter, c.lookup) << c.name;
        // Only a line that waits for the lookup keeps the cursor on its row. Filled, erased and
        // refused lines all advance.
        EXPECT_EQ(fill.targetAdvances(), c.outcome != LegacyLineFill::Outcome::NeedsLookup)
            << c.name;
        if (c.outcome == LegacyLineFill::Outcome::Erased)
            continue;
        // Erased lines are skipped above, so these checks cover only filled lines and lines that
        // wait for a lookup.
        EXPECT_EQ(valueOf(fill, QStringLiteral("ActionID")), c.actionId) << c.name;
        EXPECT_EQ(valueOf(fill, QStringLiteral("Function")).toInt(), c.function) << c.name;
        EXPECT_EQ(valueOf(fill, QStringLiteral("WeekNr")).toInt(), c.weekNr) << c.name;
        // On only with its target: a row waiting for the lookup stays off.
        EXPECT_EQ(valueOf(fill, QStringLiteral("On_Off")).toBool(),
                  c.outcome == LegacyLineFill::Outcome::Filled)
            << c.name;
        // On_Off is always present in the fill, so applying a line that waits for a lookup
        // switches the row off explicitly rather than leaving it unchanged.
        EXPECT_TRUE(valueOf(fill, QStringLiteral("On_Off")).isValid()) << c.name;
        EXPECT_EQ(valueOf(fill, QStringLiteral("Uur")).toInt(), 14) << c.name;
    }
}

// Writes the same legacy line into both conversion tables. The display table keeps a numeric
// weekday and the panel table uses the letter "A", and both must read back as WeekNr 2 and 10.
TEST(OldClockLines, ReadFromBothLegacyTablesAndApplied) {
    auto members = memberView();
    auto display = data::createConversionTableDefinition(QStringLiteral("cdsKlokDispDBFXml"));
    auto panel = data::createConversionTableDefinition(QStringLiteral("cdsKlokDbfXml"));
    for (data::Table* t : {display.get(), panel.get()}) {
        ASSERT_TRUE(t->open().ok());
        ASSERT_TRUE(t->append());
        for (const auto& [field, value] :
             QList<std::pair<const char*, QVariant>>{{"SEC", 30},
                                                     {"MIN", 5},
                                                     {"UUR", 14},
                                                     {"DAG", 3},
                                                     {"MAAND", 7},
                                                     {"ACTIEADRES", 12},
                                                     {"ACTIEGROEP", 3},
                                                     {"ACTIEFCT", 4}})
            ASSERT_TRUE(t->setValue(QString::fromLatin1(field), value)) << field;
        // This is the only field that differs between the two tables.
        ASSERT_TRUE(
            t->setValue(QStringLiteral("WEEKDAG"), t == panel.get() ? QVariant("A") : QVariant(2)));
        ASSERT_TRUE(t->post().ok());
    }
    EXPECT_EQ(legacyWeekNr(legacyClockLineOf(*display).weekday, LegacyWeekday::Number), 2);
    EXPECT_EQ(legacyWeekNr(legacyClockLineOf(*panel).weekday, LegacyWeekday::PanelText), 10);

    // The line is applied to timer 1, so its first slot must then match the 14:05:30 case of the
    // first test.
    auto timers = tableWithRows("cdsOldKlok", WindowId::OldKlok);
    ASSERT_TRUE(timers->locate(QStringLiteral("ActionNr"), 1));
    const auto fill =
        convertLegacyClockLine(legacyClockLineOf(*display), LegacyWeekday::Number, *members);
    // eraseOldClockRow is passed as the erase step, so an erased line would clear the time fields
    // as well as the target.
    ASSERT_TRUE(applyLegacyLine(fill, *timers, eraseOldClockRow).ok());
    EXPECT_EQ(timers->value(QStringLiteral("ActionID")).toString(), QStringLiteral("m1"));
    EXPECT_EQ(oldClockTimerSlots(*currentActionRow(*timers)).first(),
              (SlotValue{6, Telegram::raw(0x9E, 0x85)}));

    // "Wis actie": no target, off, every time field 0.
    ASSERT_TRUE(eraseOldClockRow(*timers).ok());
    const ActionRow erased = *currentActionRow(*timers);
    EXPECT_TRUE(erased.actionId.isEmpty());
    EXPECT_FALSE(erased.onOff);
    // All six time fields add up to 0, which shows that each one was cleared after erasing.
    EXPECT_EQ(erased.sec + erased.minutes + erased.uur + erased.dag + erased.maand + erased.weekNr,
              0);
}

// A clock or infrared line names its target by address and group: both empty or 0 is no
// target (the row is erased); anything else that is not two numbers 0..255 is refused and
// writes nothing.
TEST(OldLegacyTargets, AddressAndGroupAreNumbersOrTheLineIsRefused) {
    // Every case is converted by both the clock path and the RC5 path. They share the same rule
    // for targets, so each case must give the same outcome in both.
    auto members = memberView();
    const QStringList oldFunctions = {"Basis", "Reset", "Toggle", "Set"};
    using Outcome = LegacyLineFill::Outcome;
    const struct {
        const char* name;
        QVariant address;
        QVariant group;
        Outcome outcome;
    } cases[] = {
        {"numbers", 12, 3, Outcome::Filled},
        {"numbers as text with blanks", QStringLiteral(" 12 "), QStringLiteral("3"),
         Outcome::Filled},
        {"both empty", QVariant(), QVariant(), Outcome::Erased},
        {"both empty text", QStringLiteral(""), QStringLiteral(" "), Outcome::Erased},
        {"empty and 0", QVariant(), 0, Outcome::Erased},
        {"empty address", QVariant(), 3, Outcome::Refused},
        {"empty group", 12, QStringLiteral(""), Outcome::Refused},
        {"address no number", QStringLiteral("12a"), 3, Outcome::Refused},
        {"group no number", 12, QStringLiteral("drie"), Outcome::Refused},
        {"address above a byte", 300, 3, Outcome::Refused},
        {"negative group", 12, -1, Outcome::Refused},
    };
    for (const auto& c : cases) {
        const LegacyLineFill clock = convertLegacyClockLine(
            {30, 5, 14, QVariant(2), 3, 7, c.address, c.group, 4}, LegacyWeekday::Number, *members);
        const LegacyLineFill rc5 =
            convertLegacyRc5Line({c.address, c.group, "Set"}, oldFunctions, *members);
        // A refused line sets no values, carries a message and does not advance. A refused clock
        // or RC5 line therefore leaves its row as it was.
        for (const LegacyLineFill* fill : {&clock, &rc5}) {
            EXPECT_EQ(fill->outcome, c.outcome) << c.name;
            if (c.outcome == Outcome::Refused) {
                EXPECT_TRUE(fill->values.isEmpty()) << c.name;
                EXPECT_FALSE(fill->message.isEmpty()) << c.name;
                EXPECT_FALSE(fill->targetAdvances()) << c.name;
            }
        }
    }
}

// A line whose target the lookup is to pick leaves the row off and without its former
// target: closing the lookup without a pick programs nothing to 0/0 nor to the old target.
TEST(OldLegacyTargets, ARowWaitingForTheLookupStaysOff) {
    // Both rows start aimed at m1 and switched on. The line's 20/1 target matches two members, so
    // its fill must clear the target and switch the row off.
    auto members = memberView();
    const QStringList oldFunctions = {"Basis", "Reset", "Toggle", "Set"};
    const struct {
        const char* name;
        const char* table;
        WindowId window;
        LegacyLineFill fill;
    } cases[] = {
        {"clock", "cdsOldKlok", WindowId::OldKlok,
         convertLegacyClockLine({30, 5, 14, QVariant(2), 3, 7, 20, 1, 4}, LegacyWeekday::Number,
                                *members)},
        {"infrared", "cdsOldRC5", WindowId::OldRC5,
         convertLegacyRc5Line({20, 1, "Set"}, oldFunctions, *members)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.fill.outcome, LegacyLineFill::Outcome::NeedsLookup) << c.name;
        auto table = tableWithRows(c.table, c.window);
        ASSERT_TRUE(table->first()) << c.name;
        // The row held a target and was on before the line.
        ASSERT_TRUE(editActionRow(*table, {{QStringLiteral("ActionID"), QStringLiteral("m1")},
                                           {QStringLiteral("On_Off"), true},
                                           {QStringLiteral("Function"), 48}})
                        .ok())
            << c.name;
        // Applying a line that waits for the lookup uses eraseActionRow as the erase step, yet no
        // erase is expected here. The fill's own values clear ActionID and On_Off.
        ASSERT_TRUE(applyLegacyLine(c.fill, *table, eraseActionRow).ok()) << c.name;
        EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool()) << c.name;
        EXPECT_TRUE(table->value(QStringLiteral("ActionID")).toString().isEmpty()) << c.name;
    }
}

// --- The infrared receiver ---------------------------------------------------------------

TEST(OldRc5, ChannelsAndTheirSlots) {
    // Register 1 maps channel c to slot c + 2, and register 2 maps it to c + 66. Channels 1 to 61
    // cover slots 3 to 63 and 67 to 127, and channel 62 maps to 0.
    EXPECT_EQ(rc5Slot(1, 1), 3);
    EXPECT_EQ(rc5Slot(61, 1), 63);
    EXPECT_EQ(rc5Slot(1, 2), 67);
    EXPECT_EQ(rc5Slot(61, 2), 127);
    EXPECT_EQ(rc5Slot(62, 1), 0);
    for (const int slot : {2, 64, 65, 66, 128})
        EXPECT_EQ(rc5ChannelOfSlot(slot), 0) << slot;
    // Slots 2, 64 to 66 and 128 belong to no channel. Slot 67 belongs to channel 1 on its second
    // register.
    EXPECT_EQ(rc5ChannelOfSlot(67), 1);

    // A stored image of 128 telegrams, indexed by slot. Channel 1 reads index 3.
    QList<Telegram> stored(128, Telegram::raw(0, 0));
    stored[3] = Telegram::raw(7, 0x21);
    EXPECT_EQ(rc5ChannelTelegram(stored, 1), Telegram::raw(7, 0x21));
    // Channel 2 reads slot 4, which is still (0, 0), so it returns nothing. Channel 62 falls
    // outside the channels and also returns nothing.
    EXPECT_FALSE(rc5ChannelTelegram(stored, 2)); // (0, 0): nothing
    EXPECT_FALSE(rc5ChannelTelegram(stored, 62));
}

// The RC5 table holds kRc5Rows rows, two for each of the 61 channels. The sort order changes only
// the view, and programming still sends the rows in slot order.
TEST(OldRc5, RowsOrdersAndProgModule) {
    auto table = tableWithRows("cdsOldRC5", WindowId::OldRC5);
    ASSERT_EQ(table->recordCount(), kRc5Rows);
    // By channel: a channel's two rows next to each other.
    ASSERT_TRUE(setRc5Order(*table, Rc5Order::PerSwitch));
    QList<int> first;
    for (int i = 0; i < 4; ++i)
        first << actionRowAt(*table, i).actionNr;
    // Sorted per switch, the two slots of a channel come next to each other: 3 and 67 for channel
    // 1, then 4 and 68.
    EXPECT_EQ(first, (QList<int>{3, 67, 4, 68}));
    // By slot.
    ASSERT_TRUE(setRc5Order(*table, Rc5Order::BySlot));
    first.clear();
    // Sorted by slot, rows 0 to 60 are slots 3 to 63 and rows 61 to 121 are slots 67 to 127, which
    // makes 122 rows in all.
    for (const int i : {0, 60, 61, 121})
        first << actionRowAt(*table, i).actionNr;
    EXPECT_EQ(first, (QList<int>{3, 63, 67, 127}));

    // "Prog module": every row, (0, 0) when off, in slot order.
    const bus::Sequence sent =
        programRows(*moduleTypeFor(WindowId::OldRC5), clockMember("hc_1.2"), rowsInView(*table));
    // All 122 rows are sent, including rows that are off, at three telegrams each: 122 × 3 = 366.
    ASSERT_EQ(sent.size(), 366);
    const QList<int> written = slotsWritten(sent);
    EXPECT_EQ(written.first(), 3);
    EXPECT_EQ(written.last(), 127);
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    // The second telegram of the first group carries the payload of slot 3. A default row is off,
    // so that payload is (0, 0).
    EXPECT_EQ(sent[1], Telegram::raw(0, 0));
}

// Function names map through their position in oldFunctions: Basis gives 0, Toggle gives 32 and
// Set gives 48. A name missing from the list refuses the line.
TEST(OldRc5, LineConversions) {
    auto members = memberView();
    const QStringList oldFunctions = {"Basis", "Reset", "Toggle", "Set"};
    const struct {
        const char* name;
        LegacyRc5Line line;
        LegacyLineFill::Outcome outcome;
        QVariant actionId;
        int function;
    } cases[] = {
        {"one member", {12, 3, "Toggle"}, LegacyLineFill::Outcome::Filled, "m1", 32},
        {"first name is 0", {12, 3, "Basis"}, LegacyLineFill::Outcome::Filled, "m1", 0},
        {"two members", {20, 1, "Set"}, LegacyLineFill::Outcome::NeedsLookup, QString(), 48},
        {"unknown function", {12, 3, "Dimmen?"}, LegacyLineFill::Outcome::Refused, {}, 0},
        {"0/0 erases", {0, 0, "Onbekend"}, LegacyLineFill::Outcome::Erased, {}, 0},
    };
    // The 0/0 case carries an unknown name but is still erased, because an empty target is decided
    // before the function name is looked up.
    for (const auto& c : cases) {
        const LegacyLineFill fill = convertLegacyRc5Line(c.line, oldFunctions, *members);
        EXPECT_EQ(fill.outcome, c.outcome) << c.name;
        EXPECT_EQ(valueOf(fill, QStringLiteral("ActionID")), c.actionId) << c.name;
        EXPECT_EQ(valueOf(fill, QStringLiteral("Function")).toInt(), c.function) << c.name;
    }
    // A refusal writes nothing and says which function.
    auto table = tableWithRows("cdsOldRC5", WindowId::OldRC5);
    ASSERT_TRUE(table->locate(QStringLiteral("ActionNr"), 3));
    const auto refused = convertLegacyRc5Line({12, 3, "Dimmen?"}, oldFunctions, *members);
    EXPECT_FALSE(refused.targetAdvances());
    // Applying a refused fill returns a failed Status that names the function. The row stays off
    // and is not left in edit mode.
    const Status s = applyLegacyLine(refused, *table, eraseActionRow);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.errorText().contains(QStringLiteral("Dimmen?")));
    EXPECT_FALSE(table->value(QStringLiteral("On_Off")).toBool());
    EXPECT_FALSE(table->isEditing());
}

} // namespace zvr::modules

// The dimmer and the RGBW light controller: their slots, live telegrams, read-back and the
// virtual modules of zvr-sim heard with the same telegrams.
#include "bus/sequences.h"
#include "bus/telegram.h"
#include "modules/light_module.h"
#include "modules/slot_image.h"
#include "virtual_module.h"

#include "action_rows.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using bus::Telegram;
using test::actionRow;

namespace {

// Builds a member with only the group, address and version filled in; every telegram and image
// below is derived from these three, and the remaining fields keep their defaults unless a test
// sets them.
ModuleMember lightMember(const char* version, int group, int address) {
    ModuleMember m;
    m.member.group = group;
    m.member.address = address;
    m.member.version = QString::fromLatin1(version);
    return m;
}

// Prints the bytes of a whole sequence as lowercase hex pairs separated by spaces, so the expected
// strings read telegram by telegram.
QByteArray hex(const bus::Sequence& s) {
    return bus::toBytes(s).toHex(' ');
}

// Prints each slot as its number, a colon and the stored telegram's hex text, for example "20:01
// 02". A space goes between slots, and trim() drops the last one.
QByteArray hex(const QList<SlotValue>& image) {
    QByteArray out;
    for (const SlotValue& s : image)
        out += QByteArray::number(s.slot) + ':' + s.stored.toHex().toLatin1() + ' ';
    return out.trimmed();
}

// Starts from a row with zero data and then overwrites dataAd and dataGr directly, so a test can
// place any two bytes in a row.
ActionRow rawRow(int slot, bool on, int dataAd, int dataGr) {
    ActionRow r = actionRow(slot, on, 0, 0, 0);
    r.dataAd = dataAd;
    r.dataGr = dataGr;
    return r;
}

} // namespace

// Each mood takes two slots from 16 upward (mood n starts at 16 + 2·(n−1): 1→16, 3→20, 8→30). Each
// loop takes 24 slots from 32 upward, three per step.
TEST(LightModule, ControllerMoodAndLoopSlots) {
    const struct {
        int first;
        int expected;
    } moods[] = {{moodSlot(1), 16}, {moodSlot(3), 20}, {moodSlot(8), 30}};
    for (const auto& c : moods)
        EXPECT_EQ(c.first, c.expected);
    // The four channel values of a mood are packed two per slot: mood 3 with 1,2,3,4 gives slot 20
    // = 01 02 and slot 21 = 03 04.
    EXPECT_EQ(hex(moodSlots(3, {1, 2, 3, 4})), QByteArray("20:01 02 21:03 04"));
    EXPECT_EQ(loopStepSlot(1, 1), 32);
    // Loop 4 starts at 32 + 3·24 = 104, and its step 8 starts at 104 + 7·3 = 125.
    EXPECT_EQ(loopStepSlot(4, 8), 125);
    // Default steps everywhere except step 8, so only the last three slots of the loop carry
    // recognisable bytes.
    QList<LoopStep> steps(kLoopSteps);
    steps[7] = {9, 10, {11, 12, 13, 14}};
    const QList<SlotValue> loop4 = loopSlots(4, steps);
    // 8 steps of 3 slots each give 24 slots, so mid(21) is exactly step 8.
    ASSERT_EQ(loop4.size(), 24);
    // The step's first two fields go into its first slot, and its four colour values fill the next
    // two slots in pairs.
    EXPECT_EQ(hex(loop4.mid(21)), QByteArray("125:09 0a 126:0b 0c 127:0d 0e"));
    // The views are ActionNr ranges that cover exactly those slots: every mood 16..31, mood 8
    // 30..31, and loop 4 104..127.
    EXPECT_EQ(moodsView(), QStringLiteral("ActionNr >=16 and ActionNr <= 31"));
    EXPECT_EQ(moodView(8), QStringLiteral("ActionNr >=30 and ActionNr <= 31"));
    EXPECT_EQ(loopView(4), QStringLiteral("ActionNr >=104 and ActionNr <= 127"));
}

TEST(LightModule, LiveColourTelegramsByteForByte) {
    // Every telegram below carries 11, which is address 17 in hex.
    const ModuleMember m = lightMember("CQW_1", 3, 17);
    const struct {
        const char* name;
        bus::Sequence sent;
        const char* expected;
    } cases[] = {
        {"direct white 200", directColour(m, {{Channel::White, 200}}), "c8 ee 11 63"},
        {"direct red and blue", directColour(m, {{Channel::Red, 1}, {Channel::Blue, 2}}),
         "01 eb 11 63 02 ed 11 63"},
        {"fade, fourth channel off", fadeColour(m, {10, 20, 30, 40}, false),
         "0a e1 11 63 14 e2 11 63 1e e3 11 63 00 e4 11 63"},
        {"fade, fourth channel on", fadeColour(m, {10, 20, 30, 40}, true),
         "0a e1 11 63 14 e2 11 63 1e e3 11 63 28 e4 11 63"},
        {"Start loop 2", loopCommand(m, 2), "02 e5 11 63"},
        {"Loop 1234", loopCommand(m, kLoopSeries), "05 e5 11 63"},
        {"Loop Random", loopCommand(m, kLoopRandom), "06 e5 11 63"},
        {"Stop Loop", loopCommand(m, kLoopStop), "00 e5 11 63"},
        {"colour request", colourRequest(m), "03 e0 11 d3"},
        {"mood 3 test", moodTest(3, 3), "df 83"},
    };
    // Each case compares the sequence byte for byte and names itself when it fails.
    for (const auto& c : cases)
        EXPECT_EQ(hex(c.sent), QByteArray(c.expected)) << c.name;
}

TEST(LightModule, DimmerTelegrams) {
    // The dimmer's own telegrams come from its member at group 2, address 9; the mood telegrams
    // take only a group and a mood number.
    const ModuleMember m = lightMember("GLO2P_12", 2, 9);
    EXPECT_EQ(hex(moodTest(2, 4)), QByteArray("e0 82"));
    EXPECT_EQ(hex(moodRecord(2)), QByteArray("e5 82"));
    EXPECT_EQ(hex(dimmerPress(m)), QByteArray("09 82"));
    EXPECT_EQ(hex(dimmerRelease(m)), QByteArray("dc 82"));
    // The level is parsed from the field text and sent as its first byte: 50 becomes 0x32.
    const auto level = dimmerLevel(m, QStringLiteral("Stuur"), QStringLiteral("50"));
    ASSERT_TRUE(level.ok());
    EXPECT_EQ(hex(*level), QByteArray("32 e0 09 62"));
}

TEST(LightModule, ARefusedFieldNamesItselfAndGivesNothingToSend) {
    const ModuleMember m = lightMember("GLO2P_12", 2, 9);
    // A value above the level range (101), a negative value, trailing letters and empty text are
    // each refused. The error text starts with the field's name and a colon, so the user can tell
    // which field it was.
    for (const char* text : {"101", "-1", "5x", ""}) {
        const auto level = dimmerLevel(m, QStringLiteral("Stuur"), QString::fromLatin1(text));
        ASSERT_FALSE(level.ok()) << text;
        EXPECT_TRUE(level.errorText().startsWith(QStringLiteral("Stuur:"))) << text;
    }
    // 256 would wrap to 0 in a byte: refused, and the fields after it are not looked at.
    const auto values = fieldValues({{QStringLiteral("Sfeer 1 R"), QStringLiteral("12")},
                                     {QStringLiteral("Sfeer 1 G"), QStringLiteral("256")},
                                     {QStringLiteral("Sfeer 1 B"), QStringLiteral("zz")}});
    // The first bad field stops the parse, so the error names G even though B is also bad.
    ASSERT_FALSE(values.ok());
    EXPECT_TRUE(values.errorText().startsWith(QStringLiteral("Sfeer 1 G:")));
    // Surrounding spaces are accepted: " 255 " parses to 255, the largest value that fits a byte.
    const auto good = fieldValues({{QStringLiteral("R"), QStringLiteral(" 255 ")}});
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good->value(0), 255);
}

TEST(LightModule, DimmerImageHasItsAddressesAndBothTimerPairsInSlotsOfTheirOwn) {
    // The test assumes the Glo2P window has a module type; the dereference relies on that.
    const ModuleType& dimmer = *moduleTypeFor(WindowId::Glo2P);
    ModuleMember m = lightMember("GLO2P_12", 2, 9);
    // These member fields become the two timer slots: modInfo1 and modInfo2 give slot 2 (20 → 14,
    // 7 → 07), and modInfo3 gives slot 3 (05 00).
    m.modInfo1 = 20;
    m.modInfo2 = 7;
    m.modInfo3 = 5;
    QList<ActionRow> rows;
    // One row per slot from 2 to 40, so rows[slot - 2] is the row for that slot.
    for (int slot = 2; slot <= 40; ++slot)
        rows << actionRow(slot, false, 0, 0, 0);
    rows[8 - 2] = actionRow(8, true, 14, 3, 48); // a Set: the function is not stored
    rows[10 - 2] = actionRow(10, true, 15, 4, 16);
    const auto image = slotImage(dimmer, m, rows);
    ASSERT_TRUE(image.ok()) << image.errorText().toStdString();
    // Rows 8 and 10 contribute their first two data values (14 → 0e, 15 → 0f) without the
    // function. The expected image also holds slot 9 as 00 00 and no other off rows.
    EXPECT_EQ(hex(*image), QByteArray("2:14 07 3:05 00 8:0e 03 9:00 00 10:0f 04"));
    // The timer slots alone come from the member, with no rows needed.
    EXPECT_EQ(hex(dimmerTimerSlots(m)), QByteArray("2:14 07 3:05 00"));
}

TEST(LightModule, ControllerImageTakesSlotsTwoToFiveFromTheMemberAndTheLinkAndOffRowsKeepBytes) {
    const ModuleType& controller = *moduleTypeFor(WindowId::CQW);
    ModuleMember m = lightMember("CQW_1", 3, 2);
    // modInfo2..5 fill slots 2 and 3 in pairs (10,20 → 0a 14 and 30,40 → 1e 28), and modInfo1
    // fills slot 4 (06 00).
    m.modInfo1 = 6;
    m.modInfo2 = 10;
    m.modInfo3 = 20;
    m.modInfo4 = 30;
    m.modInfo5 = 40;
    QList<ActionRow> rows;
    // A row exists for every controller slot from 2 to 127, indexed as rows[slot - 2].
    for (int slot = 2; slot <= 127; ++slot)
        rows << rawRow(slot, false, 0, 0);
    // Because row 2 names a member, slot 5 holds that member's address and group, 07 01.
    rows[2 - 2].actionId = QStringLiteral("1007Sc"); // the external control member at 1/7
    rows[2 - 2].aad = 7;
    rows[2 - 2].agr = 1;
    rows[20 - 2] = rawRow(20, false, 255, 30); // mood 3, off: still its bytes
    rows[21 - 2] = rawRow(21, true, 0, 9);
    const auto image = slotImage(controller, m, rows);
    ASSERT_TRUE(image.ok()) << image.errorText().toStdString();
    // 4 slots (2..5) from the member and the link, plus 112 slots (16..127) from the moods and
    // loops. Rows 6..15 add nothing.
    ASSERT_EQ(image->size(), 4 + 112);
    EXPECT_EQ(hex(image->mid(0, 4)), QByteArray("2:0a 14 3:1e 28 4:06 00 5:07 01"));
    // slotsWithin takes an inclusive slot range.
    EXPECT_EQ(hex(slotsWithin(*image, {20, 21})), QByteArray("20:ff 1e 21:00 09"));
    EXPECT_EQ(image->last().slot, 127);

    // Without a link slot 5 is (0, 0); the unused rows 5..15 never write over 2..5.
    rows[2 - 2].actionId.clear();
    // Row 5 is turned on with data 99,99, yet slot 5 stays 00 00, showing the row's data is not
    // what fills it.
    rows[5 - 2] = rawRow(5, true, 99, 99);
    const auto unlinked = slotImage(controller, m, rows);
    ASSERT_TRUE(unlinked.ok());
    EXPECT_EQ(hex(slotsWithin(*unlinked, {2, 15})), QByteArray("2:0a 14 3:1e 28 4:06 00 5:00 00"));
}

// The window stores and programs a slot only where the member has the row whose slot rule
// writes it: what the check lets through is in the slot image of those rows, so the project
// keeps what the module gets; a missing row is named and nothing is stored or sent.
TEST(LightModule, ControllerSlotsAreProgrammedOnlyWhereTheirRowIsKept) {
    // Checks that each slot a change writes has the row that keeps it. If any row is missing, the
    // whole change is refused.
    const ModuleType& controller = *moduleTypeFor(WindowId::CQW);
    const ModuleMember m = lightMember("CQW_1", 3, 2);
    QList<int> all;
    for (int slot = 2; slot <= 127; ++slot)
        all << slot;
    // Returns every slot from 2 to 127 minus the named ones, as the set of rows a member still
    // has.
    const auto without = [&all](std::initializer_list<int> gone) {
        QList<int> rows = all;
        for (const int slot : gone)
            rows.removeAll(slot);
        return rows;
    };
    const QList<SlotValue> mood3 = moodSlots(3, {1, 2, 3, 4});
    const QList<SlotValue> mood1 = moodSlots(1, {1, 2, 3, 4});
    const QList<SlotValue> loop4 = loopSlots(4, QList<LoopStep>(kLoopSteps));
    // The link is written into slot 5, but its row is row 2 (see controllerRowOfSlot below). That
    // is why removing row 5 still passes and removing row 2 fails.
    const QList<SlotValue> link = {controllerLinkSlot(7, 1)};
    const QList<SlotValue> set = controllerSetSlots(m);
    // The fade time is kept in row 4, which is what the last case checks.
    const QList<SlotValue> fade = {{kControllerFadeTimeSlot, Telegram::raw(6, 0)}};
    const struct {
        const char* name;
        QList<SlotValue> written;
        QList<int> rows;
        const char* missing; // empty: programmed
    } cases[] = {
        {"mood 3, every row", mood3, all, ""},
        {"mood 3 without row 21", mood3, without({21}), "rij 21 "},
        {"mood 1 without its rows", mood1, without({16, 17}), "rijen 16, 17 "},
        {"loop 4 without its last row", loop4, without({127}), "rij 127 "},
        {"the link kept in row 2, no row 5", link, without({5}), ""},
        {"the link without row 2", link, without({2}), "rij 2 "},
        {"Set without row 3", set, without({3}), "rij 3 "},
        {"the fade time without row 4", fade, without({4}), "rij 4 "},
    };
    // A case with a missing row must be refused with that row named. A singular or plural word
    // precedes the row numbers, as in "rij 21 " or "rijen 16, 17 ". The refusal must also say
    // nothing was saved or sent. Every other case must build an image that holds each written slot
    // exactly once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Status checked =
            checkControllerRows(c.written, QSet<int>(c.rows.begin(), c.rows.end()));
        const QString missing = QString::fromLatin1(c.missing);
        if (!missing.isEmpty()) {
            ASSERT_FALSE(checked.ok());
            EXPECT_TRUE(checked.errorText().contains(missing)) << checked.errorText().toStdString();
            EXPECT_TRUE(checked.errorText().contains(QStringLiteral("niets bewaard of verzonden")));
            continue;
        }
        ASSERT_TRUE(checked.ok()) << checked.errorText().toStdString();
        QList<ActionRow> rows;
        for (const int slot : c.rows)
            rows << rawRow(slot, false, 0, 0);
        // Every passing case keeps row 2, so rows[0] is row 2 and carries the link to the member
        // at 1/7.
        rows[0].actionId = QStringLiteral("1007Sc"); // row 2 names the member at 1/7
        rows[0].aad = 7;
        rows[0].agr = 1;
        const auto image = slotImage(controller, m, rows);
        ASSERT_TRUE(image.ok());
        for (const SlotValue& s : c.written)
            EXPECT_EQ(slotsWithin(*image, {s.slot, s.slot}).size(), 1) << s.slot;
    }
    // Slot 5 is kept by row 2, slot 10 by no row (0), and a mood slot such as 21 by the row of the
    // same number.
    EXPECT_EQ(controllerRowOfSlot(5), 2);
    EXPECT_EQ(controllerRowOfSlot(10), 0);
    EXPECT_EQ(controllerRowOfSlot(21), 21);
}

TEST(LightModule, ProcessAskValNeedsAllFourChannels) {
    // If any channel is still kNotArrived, the whole answer is refused so it can be asked again.
    const auto missing = processAskVal({1, 2, kNotArrived, 4});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.errorText(), QStringLiteral("Probeer opnieuw"));
    const auto complete = processAskVal({1, 2, 3, 4});
    ASSERT_TRUE(complete.ok());
    EXPECT_EQ(*complete, (Colour{1, 2, 3, 4}));

    ColourReadBack readBack;
    // start() begins waiting. Each channel reply is stored in place and make take() return false
    // until the closing telegram arrives.
    readBack.start();
    EXPECT_FALSE(readBack.take(colourReply(Channel::Red, 9)));
    EXPECT_FALSE(readBack.take(colourReply(Channel::White, 8)));
    // The System-function telegram ends the read-back: take() returns true and waiting stops.
    EXPECT_TRUE(readBack.take(Telegram::make(bus::Function::System, 3, 2)));
    EXPECT_FALSE(readBack.isWaiting());
    EXPECT_EQ(readBack.asked()[0], 9);
    // Green never came, so its entry stays kNotArrived. Red lands at index 0 and White at index 3.
    EXPECT_EQ(readBack.asked()[1], kNotArrived);
    EXPECT_EQ(readBack.asked()[3], 8);
}

namespace {

// The virtual modules hear a sequence as one client sends it; the replies in order.
bus::Sequence hearAll(sim::VirtualModules& modules, const bus::Sequence& sent) {
    // Each telegram is heard separately as coming from client 1, and the replies are appended in
    // the order they came.
    bus::Sequence replies;
    for (const Telegram t : sent)
        replies += modules.hear(1, t).replies;
    return replies;
}

// Places a simulated module at the given group and address with the given version string.
sim::VirtualModule virtualModule(int group, int address, const char* version) {
    sim::VirtualModule v;
    v.at = {group, address};
    v.version = QString::fromLatin1(version);
    return v;
}

} // namespace

TEST(LightModule, TheVirtualDimmerFollowsLevelSetResetToggleDimmingAndMoods) {
    sim::VirtualModules modules;
    modules.add(virtualModule(2, 9, "GLO2P_12"));
    const ModuleMember m = lightMember("GLO2P_12", 2, 9);
    // Reads the simulated dimmer's level anew on each call, so every check sees the state after
    // the telegrams heard so far.
    const auto level = [&] { return modules.find({2, 9})->light.level; };
    hearAll(modules, *dimmerLevel(m, QStringLiteral("Stuur"), QStringLiteral("40")));
    EXPECT_EQ(level(), 40);
    hearAll(modules, moodRecord(2) + moodTest(2, 3)); // mood 3 recorded at 40
    // One press and release raises the level from 40 to 50.
    hearAll(modules, dimmerPress(m) + dimmerRelease(m));
    EXPECT_EQ(level(), 50);
    hearAll(modules, moodTest(2, 3));
    EXPECT_EQ(level(), 40);
    // The sequence helpers take the address first and the group second: 9, then 2.
    hearAll(modules, bus::seq::reset(9, 2));
    EXPECT_EQ(level(), 0);
    // A toggle from 0 brings the level to 100.
    hearAll(modules, bus::seq::toggle(9, 2));
    EXPECT_EQ(level(), 100);
    // Group 1's mood test leaves the group 2 dimmer at 100.
    hearAll(modules, moodTest(1, 3)); // another group's mood
    EXPECT_EQ(level(), 100);
}

TEST(LightModule, TheVirtualControllerTakesColoursLoopsMoodsAndAnswersItsColour) {
    sim::VirtualModules modules;
    modules.add(virtualModule(3, 17, "CQW_1"));
    const ModuleMember m = lightMember("CQW_1", 3, 17);
    const auto light = [&] { return modules.find({3, 17})->light; };
    // Only the named channels change: red 5 lands at index 0 and white 200 at index 3.
    hearAll(modules, directColour(m, {{Channel::White, 200}, {Channel::Red, 5}}));
    EXPECT_EQ(light().colour, (std::array<int, 4>{5, 0, 0, 200}));
    // A fade sends all four channels, so it replaces the whole colour. With the fourth channel
    // off, white becomes 0.
    hearAll(modules, fadeColour(m, {1, 2, 3, 4}, false));
    EXPECT_EQ(light().colour, (std::array<int, 4>{1, 2, 3, 0}));
    hearAll(modules, loopCommand(m, 4));
    EXPECT_EQ(light().loop, 4);

    // The controller answers one reply per channel and then a closing telegram, the same form
    // ColourReadBack waits for.
    const bus::Sequence answer = hearAll(modules, colourRequest(m));
    EXPECT_EQ(hex(answer), QByteArray("01 71 02 72 03 73 00 74 11 b3"));
    ColourReadBack readBack;
    readBack.start();
    // take()'s return value is ignored; only the collected channels are used.
    for (const Telegram t : answer)
        (void)readBack.take(t);
    // The round trip returns the colour that was set, with white still 0 from the fade.
    EXPECT_EQ(*processAskVal(readBack.asked()), (Colour{1, 2, 3, 0}));

    // Mood 3 and Set from the programmed slots.
    hearAll(modules, programSlots(m, moodSlots(3, {10, 20, 30, 40}) +
                                         QList<SlotValue>{{2, Telegram::raw(7, 8)},
                                                          {3, Telegram::raw(9, 6)}}));
    hearAll(modules, moodTest(3, 3));
    EXPECT_EQ(light().colour, (std::array<int, 4>{10, 20, 30, 40}));
    // Running a mood also stops the loop that was started with loopCommand(m, 4).
    EXPECT_EQ(light().loop, 0);
    hearAll(modules, bus::seq::set(17, 3));
    // Set takes its colour from slots 2 and 3 in order, giving 7,8,9,6.
    EXPECT_EQ(light().colour, (std::array<int, 4>{7, 8, 9, 6}));
    hearAll(modules, bus::seq::reset(17, 3));
    EXPECT_EQ(light().colour, (std::array<int, 4>{}));
}

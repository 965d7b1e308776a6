/*
 * Checks the bus sequence builders byte for byte, the parameter block's bit layout and location
 * lookup, the empty-module sequence, and the pairing of a raw byte stream into telegrams. Each
 * sequence is turned into one string of its telegrams' hex forms, so a multi-telegram result is
 * compared in a single check.
 */
#include "bus/sequences.h"
#include "common/function_names.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zvr::bus;

namespace {

// Joins each telegram's own hex text with a bar; an empty sequence gives an empty string.
QString hex(const Sequence& s) {
    QStringList lines;
    for (const Telegram& t : s)
        lines << t.toHex();
    return lines.join(QLatin1Char('|'));
}

// One table row: make is only called inside the loop, and name labels any failure.
struct Case {
    const char* name;
    std::function<Sequence()> make;
    const char* expected;
};

} // namespace

// In each telegram the first byte is the address and the second holds the function in its high
// nibble and the group in its low nibble; for example, set to address 25 in group 0 gives 0x19
// then 0x30.
TEST(Sequences, StandardCommandsByteForByte) {
    const Case cases[] = {
        {"set g0 a25", [] { return seq::set(25, 0); }, "19 30"},
        {"reset g15 a255", [] { return seq::reset(255, 15); }, "ff 1f"},
        {"toggle", [] { return seq::toggle(7, 2); }, "07 22"},
        {"status", [] { return seq::status(7, 2); }, "07 52"},
        {"timer", [] { return seq::timer(7, 2); }, "07 62"},
        {"dimmer", [] { return seq::dimmer(7, 2); }, "07 82"},
        {"version g3 a10", [] { return seq::version(10, 3); }, "0f e0|0a d3"},
        {"reboot", [] { return seq::reboot(10, 3); }, "10 e0|0a d3"},
        {"data-select", [] { return seq::dataSelect(31, 200, 15); }, "1f e0|c8 df"},
        {"misc-select", [] { return seq::miscSelect(5, 1, 0); }, "05 40|01 d0"},
        {"initialise", [] { return seq::initialise(10, 3); }, "00 f0|0a b3|01 00"},
        {"program slot", [] { return seq::programSlot(10, 3, Telegram::raw(0x22, 0x35), 9); },
         "0a f3|22 35|09 00"},
        {"action on", [] { return seq::programAction(10, 3, true, 25, 1, 48, 4); },
         "0a f3|19 31|04 00"},
        {"action off clears the slot",
         [] { return seq::programAction(10, 3, false, 25, 1, 48, 4); }, "0a f3|00 00|04 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(c.make()), QString::fromLatin1(c.expected)) << c.name;
}

TEST(Sequences, ParameterBlockBitsAndLocation) {
    seq::Parameters params{};
    params[0] = true;  // Param1
    params[15] = true; // Param16
    // Param1 is the lowest bit of the first byte and Param16 the highest bit of the second; a
    // location of 0 makes the third telegram 00 00.
    EXPECT_EQ(hex(seq::parameters(10, 3, params, 0)), QStringLiteral("0a f3|01 80|00 00"));
    params = {};
    params[2] = params[7] = params[8] = true; // Param3, Param8, Param9
    // Worked: Param3 is bit 2 and Param8 bit 7 of the first byte, so 0x04 + 0x80 = 0x84, and
    // Param9 is bit 0 of the second byte.
    EXPECT_EQ(seq::parameterBytes(params), Telegram::raw(0x84, 0x01));

    const std::pair<const char*, int> locations[] = {
        {"KXW_3", 126}, {"BTQ192", 126}, {"xKXW_3", 126}, {"KXW_2", 0},
        {"kxw_3", 0},   {"BTQ_1", 0},    {"", 0},         {"192x", 0},
    };
    for (const auto& [version, expected] : locations)
        EXPECT_EQ(seq::parameterLocation(QString::fromLatin1(version)), expected) << version;
    // 126 is 0x7e, which becomes the first byte of the third telegram.
    EXPECT_EQ(hex(seq::parameters(1, 0, {}, seq::parameterLocation(QStringLiteral("KXW_3")))),
              QStringLiteral("01 f0|00 00|7e 00"));
}

TEST(Sequences, EmptyModuleClearsEverySlotButOne) {
    const Sequence s = seq::emptyModule(10, 3);
    ASSERT_EQ(s.size(), 384);
    // Each slot takes three telegrams, so 128 × 3 = 384; the third telegram carries the slot
    // number, and only slot 1 has a non-zero second telegram.
    for (int slot = 0; slot < 128; ++slot) {
        EXPECT_EQ(s[slot * 3], Telegram::raw(10, 0xF3));
        EXPECT_EQ(s[slot * 3 + 1], slot == 1 ? Telegram::raw(10, 0xB3) : Telegram::raw(0, 0))
            << slot;
        EXPECT_EQ(s[slot * 3 + 2], Telegram::raw(slot, 0));
    }
}

TEST(Telegram, DecodesFunctionAndGroupAndPairsAnyStream) {
    const Telegram t = Telegram::raw(0x0A, 0xD3);
    EXPECT_EQ(t.function(), Function::Select);
    EXPECT_EQ(t.group(), 3);
    EXPECT_EQ(zvr::defaultFunctionName(t.functionCode()), QStringLiteral("Select"));
    EXPECT_EQ(zvr::defaultOldFunctionName(9), QStringLiteral("Klok"));

    TelegramPairer pairer;
    EXPECT_TRUE(pairer.feed(QByteArray("\x01", 1)).isEmpty());
    // The held 0x01 pairs with 0x30, and the trailing 0x03 is kept until 0x32 arrives in the next
    // feed.
    EXPECT_EQ(pairer.feed(QByteArray("\x30\x02\x31\x03", 4)),
              (Sequence{Telegram::raw(1, 0x30), Telegram::raw(2, 0x31)}));
    EXPECT_TRUE(pairer.hasPendingByte());
    EXPECT_EQ(pairer.feed(QByteArray("\x32", 1)), (Sequence{Telegram::raw(3, 0x32)}));
}

/*
 * Checks how the test-string lines become telegrams, how bad fields are reported, and how the
 * lines are read from and written to an ini section. Each line holds a label, a function code, a
 * group, an address and a tick. Only ticked lines are built, and only their fields are validated.
 */
#include "bus/test_strings.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::bus;

namespace {

QString hex(const Sequence& s) {
    QStringList out;
    for (const Telegram& t : s)
        out << t.toHex();
    return out.join(QLatin1Char('|'));
}

// Entry n of the defaults is stored at index n - 1.
TestLines defaults() {
    TestLines lines;
    for (int n = 1; n <= kTestLineCount; ++n)
        lines[n - 1] = defaultTestLine(n);
    return lines;
}

} // namespace

TEST(TestStrings, TickedLinesGoOutInOrderAsFunctionTimesSixteenPlusGroup) {
    TestLines lines = defaults();
    // With every default line unticked, the build succeeds with an empty sequence.
    EXPECT_EQ(hex(*buildTestTelegrams(lines)), QString()) << "nothing ticked, nothing sent";
    // The version request to address 10 in group 3.
    lines[0] = {"Data", "14", "0", "15", true};
    lines[1] = {"Select", "13", "3", "10", true};
    // Worked: Data 14 in group 0 gives address 15 = 0x0f, then 14 × 16 + 0 = 0xe0; Select 13 in
    // group 3 gives address 10 = 0x0a, then 13 × 16 + 3 = 0xd3.
    EXPECT_EQ(hex(*buildTestTelegrams(lines)), QStringLiteral("0f e0|0a d3"));
    // A function code typed by hand is reduced to eight bits: 16 in group 0 gives 0x00.
    lines[1].checked = false;
    lines[4] = {"Data", "16", "0", "255", true};
    lines[7] = {"Select", " 3 ", "15", "0", true};
    // The spaces around 3 are accepted, so 3 × 16 + 15 = 0x3f; lines[0] is still ticked and goes
    // out first.
    EXPECT_EQ(hex(*buildTestTelegrams(lines)), QStringLiteral("0f e0|ff 00|00 3f"));
}

TEST(TestStrings, ABadFieldOfATickedLineIsNamedAndNothingIsBuilt) {
    struct Case {
        int line;
        QString TestLine::*field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {3, &TestLine::gr, "1x", "Lijn 3: \"1x\" in gr3 is geen geheel getal."},
        {8, &TestLine::fct, "", "Lijn 8: \"\" in fct8 is geen geheel getal."},
        {5, &TestLine::ad, "2.5", "Lijn 5: \"2.5\" in ad5 is geen geheel getal."},
        {2, &TestLine::ad, "256", "Lijn 2: 256 in ad2 ligt niet tussen 0 en 255."},
        {6, &TestLine::gr, "16", "Lijn 6: 16 in gr6 ligt niet tussen 0 en 15."},
    };
    // Every line is ticked so that only the spoiled field can stop the build; an address must lie
    // within 0–255 and a group within 0–15, while a function code of 16 passes.
    for (const Case& c : cases) {
        TestLines lines = defaults();
        for (TestLine& l : lines)
            l.checked = true;
        lines[c.line - 1].*c.field = QString::fromUtf8(c.text);
        const Result<Sequence> built = buildTestTelegrams(lines);
        ASSERT_FALSE(built.ok()) << c.message;
        EXPECT_EQ(built.errorText(), QString::fromUtf8(c.message));
        // The same field on a line that is not ticked is not looked at.
        lines[c.line - 1].checked = false;
        // With one line unticked, each other line still yields one telegram, seven in all.
        EXPECT_EQ(buildTestTelegrams(lines)->size(), 7) << c.message;
    }
}

TEST(TestStrings, FortyKeysWithDefaultsWrittenInTheirOrder) {
    test::TempDir dir;
    const QString ini = dir.file("zvr.ini");
    // A missing file reads as the defaults.
    EXPECT_EQ(readTestLines(ini), defaults()) << "first run";
    EXPECT_EQ(defaultTestLine(1), (TestLine{"Data", "14", "0", "0", false}));
    EXPECT_EQ(defaultTestLine(2), (TestLine{"Select", "13", "0", "0", false}));

    // A section holding only ck3 and ad3 keeps the defaults for every other field and line.
    test::writeFileBytes(ini, "[Path]\nLogging=1\n[TestSt]\nck3=1\nad3=7\n");
    TestLines lines = readTestLines(ini);
    EXPECT_TRUE(lines[2].checked);
    EXPECT_EQ(lines[2].ad, QStringLiteral("7"));
    EXPECT_EQ(lines[3], defaultTestLine(4));

    lines[0] = {"Set", "3", "2", "25", true};
    ASSERT_TRUE(writeTestLines(ini, lines).ok());
    EXPECT_EQ(readTestLines(ini), lines);
    // The other sections stay; the keys of TestSt are l, fct, gr, ad, then ck as 1/0.
    EXPECT_TRUE(IniFile(ini).readBool("Path", "Logging", false));
    const QString fresh = dir.file("fresh.ini");
    // Written to a fresh file, the keys come out grouped by prefix, each prefix running over every
    // line number.
    ASSERT_TRUE(writeTestLines(fresh, lines).ok());
    QStringList expected;
    for (const char* prefix : {"l", "fct", "gr", "ad", "ck"})
        for (int n = 1; n <= kTestLineCount; ++n)
            expected << QString::fromLatin1(prefix) + QString::number(n);
    EXPECT_EQ(IniFile(fresh).keys(kTestStringsSection), expected);
    EXPECT_EQ(IniFile(ini).readString(kTestStringsSection, "ck1"), QStringLiteral("1"));
    EXPECT_EQ(IniFile(ini).readString(kTestStringsSection, "ck2"), QStringLiteral("0"));
}

/*
 * Checks that TextTables reads function and flank names from Functions.ini and Flanks.ini in a
 * directory, keeping its own defaults for every key a file does not give. It also checks that
 * VersionsFile turns the sections of Versions.ini into lookups, each with its own fallback when a
 * key is absent. Each test writes CRLF-terminated files into a fresh TempDir and loads through the
 * directory path with its trailing separator.
 */
#include "data/text_tables.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr::data;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

TEST(TextTables, MissingFilesGiveTheDefaults) {
    TempDir dir;
    const TextTables t = TextTables::load(dir.pathWithSeparator());
    // With no files there are 16 function names and 11 flank names, plus separate old lists such
    // as six old flank names.
    ASSERT_EQ(t.functionNames().size(), 16);
    EXPECT_EQ(t.functionName(0), QStringLiteral("Null"));
    EXPECT_EQ(t.functionName(15), QStringLiteral("Program"));
    EXPECT_EQ(t.oldFunctionNames()[7], QStringLiteral("Meetwaarde"));
    ASSERT_EQ(t.flankNames().size(), 11);
    EXPECT_EQ(t.flankName(10), QStringLiteral("Invers volgen"));
    EXPECT_EQ(t.oldFlankNames().size(), 6);
    // An index outside a list, such as 16 past the end or -1, gives an empty string.
    EXPECT_EQ(t.functionName(16), QString());
    EXPECT_EQ(t.flankName(-1), QString());
}

TEST(TextTables, FilesOverrideSingleKeys) {
    TempDir dir;
    // The files set only function key 3, old function key 0 and flank key 5. Every other key keeps
    // its default.
    writeFileBytes(dir.file(QStringLiteral("Functions.ini")),
                   "[functiontext]\r\n3=Aan\r\n[FunctionTextOld]\r\n0=Nul\r\n");
    writeFileBytes(dir.file(QStringLiteral("Flanks.ini")), "[FlankTextNL]\r\n5=Puls\r\n");
    const TextTables t = TextTables::load(dir.pathWithSeparator());
    EXPECT_EQ(t.functionName(3), QStringLiteral("Aan"));
    // Key 1 is absent from the file, so it still reads the default "Reset".
    EXPECT_EQ(t.functionName(1), QStringLiteral("Reset"));
    EXPECT_EQ(t.oldFunctionNames()[0], QStringLiteral("Nul"));
    EXPECT_EQ(t.flankName(5), QStringLiteral("Puls"));
}

TEST(VersionsFile, SectionsAndDefaults) {
    TempDir dir;
    // [KXW] lists its versions as keys with empty values, and [ConvertOld] maps a type to a
    // number.
    writeFileBytes(
        dir.file(QStringLiteral("Versions.ini")),
        "[MemberVersions]\r\nKXW=Relais KXW\r\n[Current]\r\nKXW=KXW_3\r\nRoll KXW=KXW_3\r\n"
        "[CurrentDeprecated]\r\nQ_1=Q_1.133\r\n[KXW]\r\nKXW_2=\r\nKXW_3=\r\n"
        "[MemberTypeDutch]\r\n4=Relaismodule\r\n[ConvertOld]\r\nKXW=4\r\n");
    const VersionsFile v(dir.pathWithSeparator());
    EXPECT_EQ(v.memberVersionName(QStringLiteral("KXW")), QStringLiteral("Relais KXW"));
    // An unknown member type falls back to its own name.
    EXPECT_EQ(v.memberVersionName(QStringLiteral("BTQ")), QStringLiteral("BTQ"));
    // currentTypeNames returns the keys of [Current] in file order, including one with a space.
    EXPECT_EQ(v.currentTypeNames(),
              (QStringList{QStringLiteral("KXW"), QStringLiteral("Roll KXW")}));
    // The lowercase key "kxw" still finds the entry written as KXW.
    EXPECT_EQ(v.currentVersion(QStringLiteral("kxw")), QStringLiteral("KXW_3"));
    EXPECT_EQ(v.deprecatedVersion(QStringLiteral("Q_1")), QStringLiteral("Q_1.133"));
    EXPECT_EQ(v.versionsOf(QStringLiteral("KXW")),
              (QStringList{QStringLiteral("KXW_2"), QStringLiteral("KXW_3")}));
    EXPECT_EQ(v.memberTypeDutch(4), QStringLiteral("Relaismodule"));
    EXPECT_EQ(v.memberTypeDutch(5), QString());
    // The version KXW_3 resolves to the number given under KXW, and a version with no entry gives
    // 0.
    EXPECT_EQ(v.convertOld(QStringLiteral("KXW_3")), 4);
    EXPECT_EQ(v.convertOld(QStringLiteral("BTQ_1")), 0);
}

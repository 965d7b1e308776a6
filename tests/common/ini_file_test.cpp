/*
 * Checks IniFile, which reads and writes settings files, along with the text decoding helpers.
 * Reads match section and key names regardless of case, and fall back to the given default when
 * the file or key is missing or a number does not parse. Each write goes straight to the file: it
 * changes only the affected line or appends a key or section, keeps the file's line endings and
 * encoding, and quotes values so they read back exactly. Writes that would add lines or sections
 * are refused and leave the file as it was.
 */
#include "common/ini_file.h"
#include "common/text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

TEST(IniFile, MissingFileReadsDefaults) {
    TempDir dir;
    IniFile ini(dir.file(QStringLiteral("zvr.ini")));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(
        ini.readString(QStringLiteral("Path"), QStringLiteral("ProjDir"), QStringLiteral("x")),
        QStringLiteral("x"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Com"), QStringLiteral("LocalPort"), 10001), 10001);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Path"), QStringLiteral("AutoUpdate"), true));
}

// Logging=2 reads as true and 0 as false. "12x" is not an integer, so the default 7 comes back.
// The blanks around 10002 are trimmed, and the CR of a CRLF line is not part of the value.
TEST(IniFile, NamesMatchWithoutRegardToCaseAndValuesParseLikeTheDesign) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("zvr.ini"));
    writeFileBytes(path,
                   "[path]\r\nLogging=2\r\nAppTouch=0\r\nbad=12x\r\n[Tips]\r\nVerNr=1.0.0.20\r\n"
                   "[Com]\r\nLocalPort= 10002 \r\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Path"), QStringLiteral("logging"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("PATH"), QStringLiteral("AppTouch"), true));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Path"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.readString(QStringLiteral("tips"), QStringLiteral("Vernr")),
              QStringLiteral("1.0.0.20"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("com"), QStringLiteral("localport"), 0), 10002);
    EXPECT_FALSE(ini.readString(QStringLiteral("Tips"), QStringLiteral("VerNr"))
                     .endsWith(QLatin1Char('\r')));
}

TEST(IniFile, WritesGoToTheFileAtOnceAndKeepEverythingElse) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("zvr.ini"));
    // The comment, the blank line and the CRLF endings survive. Logging is changed in place, Dir2
    // goes after Dir1 in its section, and the new Speedb section is appended after a blank line.
    writeFileBytes(path, "; settings\r\n[Path]\r\nProjDir=C:\\ZVRXE\\Files\\A\r\nLogging=0\r\n\r\n"
                         "[Recent]\r\nDir1=A\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeBool(QStringLiteral("path"), QStringLiteral("LOGGING"), true).ok());
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Recent"), QStringLiteral("Dir2"), QStringLiteral("B"))
            .ok());
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("Speedb"), QStringLiteral("Button1"), 4).ok());
    EXPECT_EQ(readFileBytes(path),
              QByteArray("; settings\r\n[Path]\r\nProjDir=C:\\ZVRXE\\Files\\A\r\nLogging=1\r\n\r\n"
                         "[Recent]\r\nDir1=A\r\nDir2=B\r\n\r\n[Speedb]\r\nButton1=4\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.readInteger(QStringLiteral("speedb"), QStringLiteral("button1"), 0), 4);
}

TEST(IniFile, NewFileIsCreatedWithItsFolder) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("sub/ProjSett.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.writeBool(QStringLiteral("Com"), QStringLiteral("LanCon"), false).ok());
    // A file created from nothing uses plain LF endings.
    EXPECT_EQ(readFileBytes(path), QByteArray("[Com]\nLanCon=0\n"));
}

TEST(IniFile, Windows1252TextIsReadAndKeptInItsEncoding) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("ProjSett.ini"));
    // 0xE9 is not valid UTF-8, so the file reads as Windows-1252, and the new value is written in
    // that encoding too.
    writeFileBytes(path, "[Comfort]\r\nText1=Caf\xE9\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Comfort"), QStringLiteral("Text1")),
              QString::fromUtf8("Café"));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Comfort"), QStringLiteral("Text2"), QString::fromUtf8("Bé"))
            .ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("[Comfort]\r\nText1=Caf\xE9\r\nText2=B\xE9\r\n"));
}

TEST(IniFile, TextWhoseBytesWouldReadAsAnotherEncodingGetsAByteOrderMark) {
    struct Case {
        QByteArray before;
        QString value;
        QByteArray after;
    };
    const Case cases[] = {
        // Windows-1252 whose only byte outside UTF-8 is replaced: "Ã©" must not read as "é".
        {"[A]\nK=\xE9\nL=\xC3\xA9\n", QStringLiteral("x"),
         "\xEF\xBB\xBF[A]\nK=x\nL=\xC3\x83\xC2\xA9\n"},
        // Windows-1252 that stays so once written.
        {"[A]\nK=\xE9\nL=\xE8\n", QStringLiteral("x"), "[A]\nK=x\nL=\xE8\n"},
        // Marks after the file's own are text: "\uFEFF\uFEFF[A]" is no section header, before
        // the write or after it.
        {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[A]\nL=1\n", QStringLiteral("x"),
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[A]\nL=1\n\n[A]\nK=x\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.file(QStringLiteral("ProjSett.ini"));
        writeFileBytes(path, c.before);
        IniFile ini(path);
        // L is read before the write so that, after re-reading, the check can show its value did
        // not change with the rewrite.
        const QString other = ini.readString(QStringLiteral("A"), QStringLiteral("L"));
        ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("K"), c.value).ok());
        // In the first case the rewritten bytes would be valid UTF-8, so the file is written as
        // UTF-8 with a mark and L's "Ã©" becomes C3 83 C2 A9. In the third case no [A] section
        // exists, so a new one is appended.
        EXPECT_EQ(readFileBytes(path), c.after) << c.before.toHex().constData();
        const IniFile again(path);
        EXPECT_EQ(again.readString(QStringLiteral("A"), QStringLiteral("K")), c.value);
        EXPECT_EQ(again.readString(QStringLiteral("A"), QStringLiteral("L")), other);
    }
}

TEST(IniFile, ValuesReadBackAsWrittenWithBlanksAndQuotesAtTheirEnds) {
    struct Case {
        const char* value;
        const char* line; // as written
    };
    // Values with blanks at an end, or starting and ending with a quote of either kind, are
    // wrapped in double quotes. A value with a quote at only one end, or none, is written bare,
    // and an empty value leaves nothing after '='.
    const Case cases[] = {
        {"C:\\Files\\A", "ProjDir=C:\\Files\\A"},
        {"  spaties  ", "ProjDir=\"  spaties  \""},
        {"\"quoted\"", "ProjDir=\"\"quoted\"\""},
        {"'x'", "ProjDir=\"'x'\""},
        {"\"half", "ProjDir=\"half"},
        {"", "ProjDir="},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.file(QStringLiteral("zvr.ini"));
        IniFile ini(path);
        const QString value = QString::fromUtf8(c.value);
        ASSERT_TRUE(ini.writeString(QStringLiteral("Path"), QStringLiteral("ProjDir"), value).ok());
        EXPECT_EQ(readFileBytes(path), QByteArray("[Path]\n") + c.line + '\n') << c.value;
        EXPECT_EQ(IniFile(path).readString(QStringLiteral("Path"), QStringLiteral("ProjDir")),
                  value)
            << c.value;
    }
}

TEST(IniFile, AKeyLineNeverReadsBackAsASectionHeader) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("zvr.ini"));
    writeFileBytes(path, "[Path]\n[Dir=0\n");
    IniFile ini(path);
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Path"), QStringLiteral("[Dir"), QStringLiteral("x]")).ok());
    // The value is quoted, so the line ends in '"' rather than ']' and is not taken as a section
    // header; only Path is found, and the key "[Dir" reads back.
    EXPECT_EQ(readFileBytes(path), QByteArray("[Path]\n[Dir=\"x]\"\n"));
    IniFile again(path);
    EXPECT_EQ(again.sections(), QStringList({QStringLiteral("Path")}));
    EXPECT_EQ(again.readString(QStringLiteral("Path"), QStringLiteral("[Dir")),
              QStringLiteral("x]"));
}

TEST(IniFile, ALineBreakCannotWriteAnotherKeyOrSection) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("zvr.ini"));
    writeFileBytes(path, "[Path]\r\nProjDir=A\r\n");
    IniFile ini(path);
    const QString path1 = QStringLiteral("Path");
    const QString dirKey = QStringLiteral("ProjDir");
    // Values with CR or LF, keys with a line break or '=', and section names with ']' and a line
    // break are all refused; the file bytes and the value read back stay as they were.
    EXPECT_FALSE(ini.writeString(path1, dirKey, QStringLiteral("B\r\n[Com]\r\nLanCon=1")).ok());
    EXPECT_FALSE(ini.writeString(path1, dirKey, QStringLiteral("B\nLogging=1")).ok());
    EXPECT_FALSE(ini.writeString(path1, QStringLiteral("Logging=1\nX"), QStringLiteral("1")).ok());
    EXPECT_FALSE(ini.writeString(QStringLiteral("Com]\n[Path"), dirKey, QStringLiteral("C")).ok());
    EXPECT_FALSE(ini.writeString(path1, QStringLiteral("a=b"), QStringLiteral("1")).ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("[Path]\r\nProjDir=A\r\n"));
    EXPECT_EQ(ini.readString(path1, dirKey), QStringLiteral("A"));
}

TEST(Text, LenientDecodingTellsUtf8FromWindows1252) {
    // Valid UTF-8 decodes as it is, and a leading mark is dropped.
    EXPECT_EQ(text::decodeLenient("Caf\xC3\xA9").text, QString::fromUtf8("Café"));
    EXPECT_EQ(text::decodeLenient("\xEF\xBB\xBFx").text, QStringLiteral("x"));
    // A mark after the file's own is text and stays.
    EXPECT_EQ(text::decodeLenient("\xEF\xBB\xBF\xEF\xBB\xBFx").text, QStringLiteral("\uFEFFx"));
    // Bytes that are not valid UTF-8 switch decoding to Windows-1252, where 0x80, 0x93 and 0x94
    // give €, “ and ”; encoding back returns the same bytes.
    const auto legacy = text::decodeLenient("\x80 \x93q\x94 Caf\xE9");
    EXPECT_EQ(legacy.encoding, text::Encoding::Windows1252);
    EXPECT_EQ(legacy.text, QString::fromUtf8("€ “q” Café"));
    EXPECT_EQ(text::encodeWindows1252(legacy.text), QByteArray("\x80 \x93q\x94 Caf\xE9"));
    // A lone lead byte and the overlong form C0 80 are both rejected.
    EXPECT_FALSE(text::isValidUtf8("\xC3"));
    EXPECT_FALSE(text::isValidUtf8("\xC0\x80"));
}

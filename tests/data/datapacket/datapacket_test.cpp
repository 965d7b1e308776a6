/*
 * Tests data packets, the XML form of a table: FIELD definitions under METADATA and one ROW per
 * record, with the values held in attributes. Writing is checked by round trips of every field
 * type, by exact bytes against a fixture, and by escaping of names and characters XML cannot
 * carry. Reading is checked against encodings and layouts found in real files, against replay of
 * row states and CHANGE_LOG, and against errors that name the file, line and column. Also covered
 * are failed writes that keep the previous file, and CSV and JSON output. Most checks compare
 * describe() texts.
 */
#include "data/datapacket/datapacket.h"
#include "data/datapacket/row_attribute_name.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zvr;
using namespace zvr::datapacket;

namespace {

// Decodes the UTF-8 source literals, so characters such as é, € and 𝄞 reach the tests intact.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A packet in one line per field and row, with every value tagged by its type, so that a
// wrong type shows as plainly as a wrong value: "text" for QString, 7 for int, TRUE/FALSE for
// bool, 1.5d for double, ~ for no value.
std::string describe(const Packet& packet) {
    QStringList lines;
    for (const FieldDef& f : packet.fields) {
        // Memo is spelled "memo" here instead of its fieldTypeName. The width shows in parentheses
        // only when it is positive, and " required" only when set, as in "Name string(20)
        // required".
        lines << QStringLiteral("%1 %2%3%4")
                     .arg(f.name,
                          f.type == FieldType::Memo ? QStringLiteral("memo")
                                                    : fieldTypeName(f.type),
                          f.width > 0 ? QStringLiteral("(%1)").arg(f.width) : QString(),
                          f.required ? QStringLiteral(" required") : QString());
    }
    for (const QList<QVariant>& row : packet.rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            // Switches on the stored type rather than converting. An integer read back as text
            // therefore shows as "7" in quotes, and any unexpected type shows as ?name, for
            // example ?qlonglong.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                cells << QStringLiteral("~");
                break;
            case QMetaType::QString:
                cells << QLatin1Char('"') + v.toString() + QLatin1Char('"');
                break;
            case QMetaType::Int:
                cells << QString::number(v.toInt());
                break;
            case QMetaType::Bool:
                cells << (v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case QMetaType::Double:
                // Seventeen significant digits tell any two doubles apart, and the d suffix keeps
                // 150.0 ("150d") from looking like the integer 150.
                cells << QString::number(v.toDouble(), 'g', 17) + QLatin1Char('d');
                break;
            default:
                cells << QStringLiteral("?%1").arg(QString::fromLatin1(v.typeName()));
            }
        }
        lines << QLatin1String("| ") + cells.join(QLatin1String(" | "));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A failed read becomes "ERROR " followed by its message, so a case that should read shows why it
// did not right in the failed expectation.
std::string readAndDescribe(const QByteArray& bytes) {
    const Result<Packet> packet = readBytes(bytes, QStringLiteral("t.xml"));
    if (!packet)
        return "ERROR " + packet.errorText().toStdString();
    return describe(*packet);
}

// Width 0 means no width, and describe() then prints no parentheses.
FieldDef field(const char* name, FieldType type, int width = 0, bool required = false) {
    return FieldDef{QString::fromUtf8(name), type, width, required};
}

// Every field type, with values, with empty texts, and without values.
Packet everyTypePacket() {
    Packet p;
    p.fields = {field("MemberID", FieldType::String, 20, true),
                field("Group", FieldType::SmallInt),
                field("Address", FieldType::Integer),
                field("On_Off", FieldType::Boolean),
                field("BtqMemo", FieldType::Memo),
                field("VOLGNUM", FieldType::Float),
                field("A&B <\"x\">", FieldType::String, 50)};
    p.rows = {
        {q("1025"), -32768, 2147483647, true, q("line 1\r\nline 2\ttab"), 1.5, q("Café €")},
        {q("<>&'\"\\ \r\n\t"), 32767, -7, false, q(""), -0.1, q("ünïcode 𝄞")},
        {q(""), 0, 0, false, q("x"), 1e20, q("")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    return p;
}

} // namespace

TEST(DataPacketWrite, EveryTypeRoundTripsWithEscapesAndEmptyValues) {
    const Packet original = everyTypePacket();
    const QByteArray bytes = toBytes(original);
    const Result<Packet> read = readBytes(bytes, QStringLiteral("t.xml"));
    ASSERT_TRUE(read) << read.errorText().toStdString();
    // Fields are compared directly and values through describe(), so a type change in any cell
    // fails.
    EXPECT_EQ(read->fields, original.fields);
    EXPECT_EQ(describe(*read), describe(original));
    // Written again, the bytes are the same: nothing drifts from save to save.
    EXPECT_EQ(toBytes(*read), bytes);
}

TEST(DataPacketWrite, SmallPacketBytesAreExact) {
    Packet p;
    p.fields = {field("Name", FieldType::String, 20, true), field("Nr", FieldType::Integer),
                field("On", FieldType::Boolean), field("Note", FieldType::Memo),
                field("Val", FieldType::Float)};
    // The fixture pins the exact written form: escapes in a string, CRLF and tab in a memo, and a
    // second row that mixes an empty text with nulls.
    p.rows = {{q("Keuken <1> & \"Hal\" 'x'\\"), 3, true, q("a\r\nb\tc"), 2.25},
              {q(""), QVariant(), false, QVariant(), QVariant()}};
    EXPECT_EQ(toBytes(p), test::readFileBytes(test::testDataPath("datapacket/small_written.xml")));
}

TEST(DataPacketWrite, NamesAndCharactersXmlCannotCarryStillReadBack) {
    struct NameCase {
        const char* field;
        const char* rowAttribute;
    };
    // Characters valid in an XML name stay as they are, here underscore, inner digits and é. Any
    // other becomes _xHHHH_ with its four-digit hex code, and a leading digit is escaped too. A
    // name that already looks like such an escape gets its first underscore escaped, so reading
    // "_x0026_" back cannot turn it into "&".
    const NameCase names[] = {
        {"On_Off", "On_Off"},        {"Param16", "Param16"}, {"Café", "Café"},
        {"A&B", "A_x0026_B"},        {"1st", "_x0031_st"},   {"a:b c", "a_x003A_b_x0020_c"},
        {"_x0026_", "_x005F_x0026_"}};
    for (const NameCase& n : names)
        EXPECT_EQ(detail::rowAttributeName(q(n.field)), q(n.rowAttribute)) << n.field;

    Packet p;
    p.fields = {field("Name", FieldType::String, 20)};
    // 0x01, the lone surrogate 0xD800 and 0xFFFF cannot appear in XML 1.0 text. The write still
    // succeeds, and each reads back as U+FFFD, the Unicode replacement character, around the kept
    // "b".
    p.rows = {{q("a\x01") + QChar(0xD800) + q("b") + QChar(0xFFFF)}};
    const Result<Packet> read = readBytes(toBytes(p), QStringLiteral("t.xml"));
    ASSERT_TRUE(read) << read.errorText().toStdString();
    EXPECT_EQ(read->rows[0][0].toString(), q("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                             "b\xEF\xBF\xBD"));
}

// Files as real installations hold them: each fixture is read and shown with its types.
TEST(DataPacketRead, LenientWhereRealFilesVary) {
    const QByteArray canonical = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Name" fieldtype="string" WIDTH="20"/><FIELD attrname="Nr" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW Name="Caf&#233;" Nr="3"/></ROWDATA></DATAPACKET>)";
    // The expected description for every case that holds the one Name and Nr row.
    const std::string cafe = "Name string(20)\nNr i4\n| \"Café\" | 3";
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string expected;
    };
    // Without a declaration, the byte 0xE9, which is not valid UTF-8 here, still reads as é. With
    // a windows-1252 declaration, 0x80 reads as €. Type, attribute and element names match in any
    // case. bin.hex with SUBTYPE Text is a memo, string.uni is a string and ui1 becomes i2.
    // Unknown elements and attributes, a nested PARAM and comments are skipped.
    const Case cases[] = {
        {"canonical", canonical, cafe},
        {"byte-order mark", "\xEF\xBB\xBF" + canonical, cafe},
        {"Windows-1252 bytes without declaration",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Name\" "
         "fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"Nr\" fieldtype=\"i4\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW Name=\"Caf\xE9\" Nr=\"3\"/></ROWDATA></DATAPACKET>",
         cafe},
        {"Windows-1252 declared, with the euro sign 0x80",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><DATAPACKET><METADATA><FIELDS>"
         "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW Name=\"\x80 Caf\xE9\"/></ROWDATA></DATAPACKET>",
         "Name string(20)\n| \"€ Café\""},
        {"UTF-8 declared",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><DATAPACKET "
         "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Name\" fieldtype=\"string\" "
         "WIDTH=\"20\"/><FIELD attrname=\"Nr\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
         "<ROW Name=\"Caf\xC3\xA9\" Nr=\"3\"/></ROWDATA></DATAPACKET>",
         cafe},
        {"upper-case type names and attribute names, lower-case elements",
         R"(<datapacket><metadata><fields><field ATTRNAME="A" FIELDTYPE="STRING" width="5"/>
            <field attrname="B" fieldtype="I2"/><field attrname="C" fieldtype="BOOLEAN"/>
            <field attrname="D" fieldtype="BIN.HEX" SUBTYPE="TEXT"/><field attrname="E"
            fieldtype="R8" REQUIRED="TRUE"/></fields></metadata>
            <rowdata><row A="x" B="-2" C="true" D="m" E="2"/></rowdata></datapacket>)",
         "A string(5)\nB i2\nC boolean\nD memo\nE r8 required\n| \"x\" | -2 | TRUE | \"m\" | 2d"},
        {"attribute order, quotes, white space and CRLF line breaks",
         "<?xml version=\"1.0\" standalone=\"yes\"?>  \r\n<DATAPACKET Version='2.0'>\r\n"
         "  <METADATA>\r\n\t<FIELDS>\r\n"
         "\t\t<FIELD WIDTH = \"20\"\r\n fieldtype=\"string\" attrname=\"Name\" />\r\n"
         "\t\t<FIELD required=\"true\" fieldtype=\"i4\" attrname=\"Nr\"></FIELD>\r\n"
         "\t</FIELDS>\r\n\t<PARAMS LCID=\"1043\" DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\"/>\r\n"
         "  </METADATA>\r\n  <ROWDATA>\r\n    <ROW Nr=\"3\"   Name='Caf&#233;'/>\r\n"
         "  </ROWDATA>\r\n</DATAPACKET>\r\n",
         "Name string(20)\nNr i4 required\n| \"Café\" | 3"},
        {"value spellings: comma and exponent floats, boolean words, empty numbers",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="F" fieldtype="r8"/>
            <FIELD attrname="G" fieldtype="r8"/><FIELD attrname="B" fieldtype="boolean"/>
            <FIELD attrname="I" fieldtype="i4"/><FIELD attrname="S" fieldtype="string"/>
            </FIELDS></METADATA><ROWDATA>
            <ROW F="1,5" G="1.5E+2" B="FALSE" I="" S=""/><ROW F="-3" G="0" B="1" I=" 12 "/>
            </ROWDATA></DATAPACKET>)",
         "F r8\nG r8\nB boolean\nI i4\nS string\n| 1.5d | 150d | FALSE | ~ | \"\"\n"
         "| -3d | 0d | TRUE | 12 | ~"},
        {"escaped line breaks, tab and backslash in a memo; nested and unknown elements",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="M" fieldtype="bin.hex"
            SUBTYPE="Text"><PARAM x="1"/></FIELD></FIELDS><EXTRA/></METADATA><ROWDATA>
            <ROW M="a&#013;&#010;b&#009;c&#092;d&apos;&quot;&lt;&gt;&amp;" Unknown="x"/>
            <!-- comment --></ROWDATA></DATAPACKET>)",
         "M memo\n| \"a\r\nb\tc\\d'\"<>&\""},
        {"string.uni and small unsigned integer types",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="W" fieldtype="string.uni"
            WIDTH="40"/><FIELD attrname="U" fieldtype="ui1"/></FIELDS></METADATA><ROWDATA>
            <ROW W="w" U="255"/></ROWDATA></DATAPACKET>)",
         "W string(40)\nU i2\n| \"w\" | 255"},
        {"no rows", R"(<DATAPACKET><METADATA><FIELDS/><PARAMS/></METADATA></DATAPACKET>)", ""},
    };
    // The value-spellings case shows that a comma decimal and an exponent both parse as doubles
    // and "1" reads as true. An empty or absent number reads as null (~) while an empty string
    // attribute stays "", and " 12 " is trimmed to 12.
    for (const Case& c : cases)
        EXPECT_EQ(readAndDescribe(c.bytes), c.expected) << c.what;
}

// Files written before their change log was merged: the packet read is the table as it was.
TEST(DataPacketRead, AppliesRowStatesAndChangeLog) {
    // Builds a packet with fields Name and Nr, placing params inside METADATA and rows inside
    // ROWDATA, so each case varies only the change log and the rows.
    const auto file = [](const char* params, const char* rows) {
        return QByteArray(R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0">)"
                          R"(<METADATA><FIELDS><FIELD attrname="Name" fieldtype="string" )"
                          R"(WIDTH="20"/><FIELD attrname="Nr" fieldtype="i4"/></FIELDS>)") +
               params + "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string expectedRows;
    };
    // CHANGE_LOG is read in triples. The errors further down show that the first number is a row
    // position counted from 1 that must fit the rows, and that entries pointing at each other form
    // a cycle. In the second case, row 4 (a2) takes the place of row 1 (a), row 2 (b) goes, and
    // row 5 (d) stays at the end, giving a2, c, d.
    const Case cases[] = {
        {"two inserts, the second modified (state 5, then 12)",
         file(R"(<PARAMS CHANGE_LOG="1 0 4 2 0 4 3 2 8"/>)",
              R"(<ROW RowState="4" Name="a" Nr="1"/><ROW RowState="5" Name="b" Nr="2"/>)"
              R"(<ROW RowState="12" Name="b2" Nr="22"/>)"),
         "| \"a\" | 1\n| \"b2\" | 22"},
        {"loaded rows: one modified in place, one deleted, one inserted at the end",
         file(R"(<PARAMS CHANGE_LOG="2 0 2 4 1 8 5 0 4" LCID="1043"/>)",
              R"(<ROW RowState="1" Name="a" Nr="1"/><ROW RowState="2" Name="b" Nr="2"/>)"
              R"(<ROW Name="c" Nr="3"/><ROW RowState="8" Name="a2" Nr="11"/>)"
              R"(<ROW RowState="4" Name="d" Nr="4"/>)"),
         "| \"a2\" | 11\n| \"c\" | 3\n| \"d\" | 4"},
        {"a modification that leaves a column out clears it",
         file(R"(<PARAMS CHANGE_LOG="2 1 8"/>)",
              R"(<ROW RowState="1" Name="a" Nr="1"/><ROW RowState="8" Name="a"/>)"),
         "| \"a\" | ~"},
        {"a chain of modifications keeps the first place and the last values",
         file(R"(<PARAMS CHANGE_LOG="3 2 8 4 3 8"/>)",
              R"(<ROW Name="x" Nr="0"/><ROW RowState="1" Name="a" Nr="1"/>)"
              R"(<ROW RowState="9" Name="a2" Nr="2"/><ROW RowState="8" Name="a3" Nr="3"/>)"),
         "| \"x\" | 0\n| \"a3\" | 3"},
        {"a modified row deleted afterwards vanishes with its original",
         file(R"(<PARAMS CHANGE_LOG="2 1 8 2 0 2"/>)",
              R"(<ROW RowState="1" Name="a" Nr="1"/><ROW RowState="10" Name="a2" Nr="2"/>)"
              R"(<ROW Name="b" Nr="3"/>)"),
         "| \"b\" | 3"},
        {"row states without a change log",
         file("<PARAMS/>", R"(<ROW RowState="1" Name="a" Nr="1"/><ROW Name="b" Nr="2"/>)"
                           R"(<ROW RowState="8" Name="a2" Nr="11"/><ROW RowState="5" Name="c"/>)"
                           R"(<ROW RowState="12" Name="c2"/><ROW RowState="2" Name="d"/>)"
                           R"(<ROW RowState="6" Name="e"/><ROW RowState="64" Name="f"/>)"),
         "| \"a2\" | 11\n| \"b\" | 2\n| \"c2\" | ~\n| \"f\" | ~"},
        {"an empty change log changes nothing",
         file(R"(<PARAMS CHANGE_LOG=""/>)", R"(<ROW Name="a" Nr="1"/><ROW Name="b" Nr="2"/>)"),
         "| \"a\" | 1\n| \"b\" | 2"},
    };
    // In the case without a change log, RowState alone decides the outcome. a2 and c2 replace a
    // and c, d and e are dropped, and f is kept, with Nr null wherever a row leaves it out.
    for (const Case& c : cases) {
        EXPECT_EQ(readAndDescribe(c.bytes), "Name string(20)\nNr i4\n" + c.expectedRows) << c.what;
    }
}

TEST(DataPacketRead, StrictWhereDataWouldBeLost) {
    // Opens a packet with one i4 field Nr and leaves it unclosed. Each case appends the rest, and
    // some still leave the document unfinished, so the error must be raised before the end is
    // reached.
    const auto fields = [](const char* rest) {
        return QByteArray(R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4"/>)"
                          R"(</FIELDS>)") +
               rest;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string expected;
    };
    // Field "NR" after "Nr" counts as the same field, so names are compared ignoring case. A
    // change log entry for row 3 of 2 rows is rejected, and so is a cycle of entries.
    const Case cases[] = {
        {"mismatched tags", "<?xml version=\"1.0\"?>\n<DATAPACKET>\n<METADATA>\n</DATAPACKET>",
         "t.xml, line 4, column 13: Opening and ending tag mismatch."},
        {"half a file", fields("</METADATA><ROWDATA><ROW Nr=\"1\"/><ROW Nr="),
         "t.xml, line 1, column 117:"},
        {"empty file", "", "t.xml, line 1, column 0:"},
        {"text after the document", fields("</METADATA></DATAPACKET>x"), "t.xml, line 1, column"},
        {"not a data packet", "<html/>",
         "t.xml, line 1, column 7: not a data packet: the document element is <html>"},
        {"a value that is not its type", fields("</METADATA><ROWDATA>\n<ROW Nr=\"1x\"/>"),
         "t.xml, line 2, column 14: field 'Nr': '1x' is not an integer"},
        {"a boolean that is neither",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="B" fieldtype="boolean"/></FIELDS>)"
         R"(</METADATA><ROWDATA><ROW B="ja"/></ROWDATA></DATAPACKET>)",
         "t.xml, line 1, column 113: field 'B': 'ja' is not a boolean"},
        {"a type no table holds",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="D" fieldtype="date"/>)",
         "t.xml, line 1, column 68: field 'D' has the type 'date', which this program cannot "
         "hold"},
        {"binary blob",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="P" fieldtype="bin.hex")"
         R"( SUBTYPE="Graphics"/>)",
         "t.xml, line 1, column 90: field 'P' has the type 'bin.hex' (Graphics), which this "
         "program cannot hold"},
        {"a field twice",
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4"/>)"
         R"(<FIELD attrname="NR" fieldtype="i2"/>)",
         "t.xml, line 1, column 104: field 'NR' appears twice"},
        {"rows before fields", R"(<DATAPACKET><ROWDATA><ROW/></ROWDATA></DATAPACKET>)",
         "t.xml, line 1, column 21: ROWDATA comes before FIELDS"},
        {"no fields at all", R"(<DATAPACKET></DATAPACKET>)",
         "t.xml, line 1, column 25: the data packet has no FIELDS"},
        {"change log beyond the rows",
         fields(R"(<PARAMS CHANGE_LOG="1 0 4 3 0 4"/></METADATA><ROWDATA><ROW Nr="1"/>)"
                R"(<ROW Nr="2"/></ROWDATA></DATAPACKET>)"),
         "t.xml, line 1, column 110: CHANGE_LOG entry \"3 0 4\" does not fit the 2 rows"},
        {"a circular change log",
         fields(R"(<PARAMS CHANGE_LOG="1 2 8 2 1 8"/></METADATA><ROWDATA><ROW Nr="1"/>)"
                R"(<ROW Nr="2"/></ROWDATA></DATAPACKET>)"),
         "t.xml, line 1, column 110: CHANGE_LOG is circular"},
        {"change log not in triples",
         fields(R"(<PARAMS CHANGE_LOG="1 0"/></METADATA></DATAPACKET>)"),
         "t.xml, line 1, column 102: CHANGE_LOG does not hold triples"},
    };
    // Only the expected length is compared, so the XML parser's wording after the position may
    // vary. ASSERT_FALSE stops at the first case that reads without an error.
    for (const Case& c : cases) {
        const Result<Packet> read = readBytes(c.bytes, QStringLiteral("t.xml"));
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.errorText().left(int(c.expected.size())).toStdString(), c.expected)
            << c.what << "\n  full message: " << read.errorText().toStdString();
    }
}

TEST(DataPacketRead, SampleMembersFileWithChangeLog) {
    // The fixture holds a memo with width 1, a CRLF inside it, and a null memo in the second row.
    const QString path = test::testDataPath("datapacket/members_change_log.xml");
    const Result<Packet> read = readFile(path);
    ASSERT_TRUE(read) << read.errorText().toStdString();
    EXPECT_EQ(describe(*read),
              "MemberID string(20) required\nName string(50)\nGroup i2\nAddress i4\n"
              "Version string(20)\nOn_Off boolean\nPins memo(1)\n"
              "| \"1025123Ke\" | \"Keuken\" | 1 | 25 | \"KXW_3\" | TRUE | \"Pin 1\r\nPin 2\"\n"
              "| \"2003456Ca\" | \"Café terras\" | 2 | 3 | \"BTQ_2\" | FALSE | ~");
    // requireFields finds "memberid" despite the difference in case.
    EXPECT_EQ(requireFields(*read, QStringLiteral("cdsMembers"),
                            {QStringLiteral("memberid"), QStringLiteral("Name")})
                  .ok(),
              true);

    // A missing file fails with a message that starts with "Cannot open " and the path.
    const Result<Packet> missing = readFile(path + QStringLiteral(".absent"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.errorText().startsWith(QStringLiteral("Cannot open ") + path));
}

TEST(DataPacketRead, MissingFieldMessageIsTheOneTheProjectStoreKnows) {
    EXPECT_EQ(missingFieldMessage(QStringLiteral("cdsPCTouchBut"), QStringLiteral("Caption")),
              QStringLiteral("cdsPCTouchBut: Field 'Caption' not found"));
    Packet p;
    p.fields = {field("ActionID", FieldType::String), field("StartIt", FieldType::Boolean)};
    // fieldIndex ignores case and returns -1 for an absent name.
    EXPECT_EQ(p.fieldIndex(QStringLiteral("startit")), 1);
    EXPECT_EQ(p.fieldIndex(QStringLiteral("Caption")), -1);
    // Caption and Active are both absent, but only the first missing name, in the order asked, is
    // reported.
    EXPECT_EQ(requireFields(
                  p, QStringLiteral("cdsPCTouchBut"),
                  {QStringLiteral("StartIt"), QStringLiteral("Caption"), QStringLiteral("Active")})
                  .errorText(),
              QStringLiteral("cdsPCTouchBut: Field 'Caption' not found"));
}

namespace {

// Limits the size of files this process writes while it lives, so that a write fails the way
// it does on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit on file size, which can be raised back later since the hard limit
    // is kept. Writing beyond it makes the kernel send SIGXFSZ.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ ends the process by default. Ignoring it makes the oversized write fail with an
        // error instead, which writeFile must then report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the old limit and handler, so later tests can write files of any size.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits and the signal handler that were in force before construction.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(DataPacketWrite, FailedWriteLeavesThePreviousFile) {
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("Members.xml"));
    // 2000 copies of the first row make the written bytes larger than the 4096-byte limit below.
    Packet big = everyTypePacket();
    for (int i = 0; i < 2000; ++i)
        big.rows.append(big.rows[0]);

    // A write that succeeds replaces the file.
    test::writeFileBytes(target, "old");
    // Replaces the three-byte "old" file with the packet's bytes.
    ASSERT_TRUE(writeFile(target, everyTypePacket()));
    EXPECT_EQ(test::readFileBytes(target), toBytes(everyTypePacket()));

    // The disk fills up halfway: the error is reported and the file is as it was.
    test::writeFileBytes(target, "old");
    Status full;
    {
        // The block ends the limit before the checks, so the reads and later writes are not
        // limited.
        FileSizeLimit limit(4096);
        full = writeFile(target, big);
    }
    EXPECT_FALSE(full);
    EXPECT_TRUE(full.errorText().startsWith(QStringLiteral("Cannot write ") + target))
        << full.errorText().toStdString();
    EXPECT_EQ(test::readFileBytes(target), QByteArray("old"));
    // Only Members.xml remains, so the failed write left no partial or temporary file in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Members.xml")});

    // A folder that cannot exist (its parent is a file): an error, and the file stays.
    const Status noFolder = writeFile(target + QStringLiteral("/Members.xml"), big);
    EXPECT_FALSE(noFolder);
    EXPECT_TRUE(noFolder.errorText().startsWith(QStringLiteral("Cannot write ")));
    EXPECT_EQ(test::readFileBytes(target), QByteArray("old"));
}

TEST(DataPacketRender, CsvAndJsonOfASmallPacket) {
    Packet p;
    p.fields = {field("Name", FieldType::String, 20), field("Nr", FieldType::Integer),
                field("On", FieldType::Boolean), field("Note", FieldType::Memo),
                field("Val", FieldType::Float)};
    // Row 0 holds a comma, quotes, CR and LF. Row 1 holds nulls, and row 2 an empty text, a
    // control character and 1e20.
    p.rows = {{q("Hal, boven"), 3, true, q("zegt \"hoi\"\r\nen\tdag\\"), 2.5},
              {q("Café"), -1, false, QVariant(), QVariant()},
              {q(""), QVariant(), QVariant(), q("a\x01"), 1e20}};
    // A cell holding a comma, quotes or a line break is quoted, with inner quotes doubled. Tab,
    // backslash and 0x01 stay raw, and booleans become TRUE/FALSE. Null and empty text both become
    // empty cells, so CSV cannot tell them apart.
    EXPECT_EQ(toCsv(p), QByteArray("Name,Nr,On,Note,Val\n"
                                   "\"Hal, boven\",3,TRUE,\"zegt \"\"hoi\"\"\r\nen\tdag\\\",2.5\n"
                                   "Caf\xC3\xA9,-1,FALSE,,\n"
                                   ",,,a\x01,1e+20\n"));
    EXPECT_EQ(toJson(p),
              QByteArray("[\n"
                         "  {\"Name\": \"Hal, boven\", \"Nr\": 3, \"On\": true, \"Note\": \"zegt "
                         "\\\"hoi\\\"\\r\\nen\\tdag\\\\\", \"Val\": 2.5},\n"
                         "  {\"Name\": \"Caf\xC3\xA9\", \"Nr\": -1, \"On\": false, \"Note\": "
                         "null, \"Val\": null},\n"
                         "  {\"Name\": \"\", \"Nr\": null, \"On\": null, \"Note\": "
                         "\"a\\u0001\", \"Val\": 1e+20}\n"
                         "]\n"));
    // An empty packet gives an empty array, and CSV still writes the header when there are no
    // rows.
    EXPECT_EQ(toJson(Packet{}), QByteArray("[]\n"));
    EXPECT_EQ(toCsv(Packet{p.fields, {}}), QByteArray("Name,Nr,On,Note,Val\n"));
}

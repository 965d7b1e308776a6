// The rows scanner against the XML reader: the same packet or the same error from both, for
// files the scanner takes and files it leaves to the reader.
#include "data/datapacket/datapacket.h"
#include "data/datapacket/row_scanner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

using namespace zvr;
using namespace zvr::datapacket;
using detail::RowReading;

namespace {

// Fields, rows and values with their types, or the error, as one text.
std::string outcome(const Result<Packet>& read) {
    // A failed read becomes one line holding its error text, so the two readers must fail with the
    // same message, not merely both fail.
    if (!read)
        return "ERROR " + read.errorText().toStdString();
    QStringList lines;
    // Each field prints its name, type name, width and required flag, so a header read differently
    // shows up even when the rows agree.
    for (const FieldDef& f : read->fields)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(f.name, fieldTypeName(f.type))
                     .arg(f.width)
                     .arg(f.required);
    for (const QList<QVariant>& row : read->rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            // An invalid QVariant is a value the row left out. It prints as ~ so that it differs
            // from an empty string, which prints as its type name with ''.
            if (!v.isValid()) {
                cells << QStringLiteral("~");
            } else if (v.typeId() == QMetaType::Double) {
                // Doubles are compared by their 64 raw bits in hexadecimal, not by printed text.
                // Two parses of a value like 1e+20 that differ only in the last bit still show as
                // different.
                const double d = v.toDouble();
                quint64 bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                cells << QStringLiteral("double %1").arg(bits, 16, 16, QLatin1Char('0'));
            } else {
                // Other values carry their type name, so an integer 7 and a string '7' do not
                // print alike.
                cells << QStringLiteral("%1 '%2'").arg(QString::fromLatin1(v.typeName()),
                                                       v.toString());
            }
        }
        lines << cells.join(QLatin1String(" | "));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Both outcomes for one input, plus whether the scanner read the rows itself (true) or handed the
// file to the XML reader (false).
struct Compared {
    std::string scanner;
    std::string reader;
    bool scanned = false;
};

Compared compare(const QByteArray& bytes) {
    Compared c;
    // Only the scanner run reports through &c.scanned. Both runs get the same bytes and the same
    // file name, so only the way the rows are read differs.
    c.scanner = outcome(
        detail::readBytesWith(bytes, QStringLiteral("t.xml"), RowReading::Scanner, &c.scanned));
    c.reader =
        outcome(detail::readBytesWith(bytes, QStringLiteral("t.xml"), RowReading::XmlReader));
    return c;
}

// Builds a complete packet with four fields (string of width 20, i4, boolean, r8) around the given
// ROW text. header goes between the XML declaration and DATAPACKET, where a document type belongs.
QByteArray file(const char* rows, const char* header = "") {
    return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\n") + header +
           "<DATAPACKET Version=\"2.0\">\n<METADATA>\n<FIELDS>\n"
           "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"/>\n"
           "<FIELD attrname=\"Nr\" fieldtype=\"i4\"/>\n"
           "<FIELD attrname=\"On\" fieldtype=\"boolean\"/>\n"
           "<FIELD attrname=\"Val\" fieldtype=\"r8\"/>\n"
           "</FIELDS>\n<PARAMS/>\n</METADATA>\n<ROWDATA>\n" +
           rows + "</ROWDATA>\n</DATAPACKET>\n";
}

} // namespace

// What the scanner takes it reads as the reader does; what it is not sure of goes to the reader.
TEST(RowScanner, ReadsAsTheXmlReaderOrLeavesTheFileToIt) {
    // Each case has a label for failure output, the file bytes, and whether the scanner is
    // expected to take the file (true) or leave it to the reader (false).
    struct Case {
        const char* what;
        QByteArray bytes;
        bool scanned;
    };
    // Every case, whether taken or left, must also give the same outcome both ways. For the
    // malformed files this means both readers report the same error.
    const Case cases[] = {
        {"as written", file("<ROW Name=\"Keuken\" Nr=\"3\" On=\"TRUE\" Val=\"1.5\"/>\n"), true},
        {"no rows", file(""), true},
        {"values left out, fields in another order",
         file("<ROW Nr=\"-4\" Name=\"\"/>\n<ROW/>\n<ROW Val=\"1e+20\"/>\n"), true},
        {"single quotes, blanks around =, rows on one line",
         file("<ROW Name = 'a \"b\"' Nr='7'/><ROW Name='c'  />"), true},
        {"escapes and character references",
         file("<ROW Name=\"&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;&#x41;&#x1D11E;\"/>\n"),
         true},
        {"UTF-8 text", file("<ROW Name=\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E\"/>\n"), true},
        {"names in another case", file("<ROW name=\"x\" NR=\"1\" rowstate=\"0\"/>\n"), true},
        {"integers the plain reader leaves out", file("<ROW Nr=\" 12 \"/><ROW Nr=\"+5\"/>\n"),
         true},
        {"a row state", file("<ROW Name=\"a\" RowState=\"4\"/>\n"), true},
        {"a tab in a value (the reader makes it a space)", file("<ROW Name=\"a\tb\"/>\n"), false},
        {"a line end in a value", file("<ROW Name=\"a\r\nb\"/>\n"), false},
        {"an entity the file does not declare", file("<ROW Name=\"&nbsp;\"/>\n"), false},
        {"a reference to a character XML refuses", file("<ROW Name=\"&#0;\"/>\n"), false},
        {"U+FFFF in the text", file("<ROW Name=\"\xEF\xBF\xBF\"/>\n"), false},
        {"a value that does not convert", file("<ROW Nr=\"12a\"/>\n"), false},
        {"a boolean that is none", file("<ROW On=\"ja\"/>\n"), false},
        {"an attribute that names no field", file("<ROW Name=\"a\" Extra=\"1\"/>\n"), false},
        {"the same attribute twice", file("<ROW Name=\"a\" Name=\"b\"/>\n"), false},
        {"one field named twice in two cases", file("<ROW Name=\"a\" NAME=\"b\"/>\n"), false},
        {"a row with content", file("<ROW Name=\"a\"></ROW>\n"), false},
        {"a comment between rows", file("<ROW Name=\"a\"/>\n<!-- x -->\n<ROW Name=\"b\"/>\n"),
         false},
        {"text between rows", file("<ROW Name=\"a\"/>x<ROW Name=\"b\"/>\n"), false},
        {"another element between rows", file("<ROW Name=\"a\"/><X/><ROW Name=\"b\"/>\n"), false},
        {"attributes not apart", file("<ROW Name=\"a\"Nr=\"1\"/>\n"), false},
        {"a '<' in a value", file("<ROW Name=\"a<b\"/>\n"), false},
        {"a row cut off", file("<ROW Name=\"a\" \n"), false},
        {"an unclosed value", file("<ROW Name=\"a/>\n"), false},
        {"a document type that declares an entity",
         file("<ROW Name=\"&e;\"/>\n", "<!DOCTYPE DATAPACKET [<!ENTITY e \"x\">]>\n"), false},
        {"a document type with a default attribute",
         file("<ROW Name=\"a\"/>\n", "<!DOCTYPE DATAPACKET [<!ATTLIST ROW Nr CDATA \"9\">]>\n"),
         false},
        {"an encoding declared",
         QByteArray(file("<ROW Name=\"a\"/>\n"))
             .replace("standalone", "encoding=\"ISO-8859-1\" standalone"),
         false},
        {"a byte-order mark", "\xEF\xBB\xBF" + file("<ROW Name=\"a\"/>\n"), false},
        {"bytes that are not UTF-8", file("<ROW Name=\"Caf\xE9\"/>\n"), false},
        {"a lower-case rowdata before the rows",
         QByteArray(file("<ROW Name=\"a\"/>\n")).replace("</METADATA>", "</METADATA><rowdata/>"),
         false},
        {"a second ROWDATA",
         QByteArray(file("<ROW Name=\"a\"/>\n"))
             .replace("</DATAPACKET>", "<ROWDATA><ROW Name=\"b\"/></ROWDATA>"
                                       "</DATAPACKET>"),
         true},
        {"malformed after the rows",
         QByteArray(file("<ROW Name=\"a\"/>\n")).replace("</DATAPACKET>", "</DATAPAKET>"), false},
        {"rows before the fields", "<DATAPACKET><ROWDATA><ROW Name=\"a\"/></ROWDATA></DATAPACKET>",
         false},
    };
    for (const Case& c : cases) {
        const Compared got = compare(c.bytes);
        // EXPECT_EQ does not stop at a mismatch, so every case is checked and c.what names each
        // one that fails.
        EXPECT_EQ(got.scanner, got.reader) << c.what;
        EXPECT_EQ(got.scanned, c.scanned) << c.what;
    }
}

// Every table file kept with the sources (the example project, the fuzz seeds and reproducers,
// the test data): the same outcome both ways; every file of the example project, which this
// program wrote, is read by the scanner.
TEST(RowScanner, EveryFileOfTheSourcesReadsAsTheXmlReaderReadsIt) {
    // files counts every file compared. examples and scannedExamples count only the example
    // project's own files outside its ZVRConversionFiles folder.
    int files = 0;
    int scannedExamples = 0;
    int examples = 0;
    // Both folders are walked with all their subfolders.
    for (const char* folder : {ZVR_EXAMPLES_DIR, ZVR_TESTS_DIR}) {
        QDirIterator it(QString::fromUtf8(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Files under a fuzz folder are compared whatever their extension; elsewhere only .xml
            // files, in any letter case, count.
            const bool seed = path.contains(QLatin1String("/fuzz/"));
            if (!path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !seed)
                continue;
            QFile f(path);
            // A file that cannot be opened stops the test rather than being compared as empty
            // bytes.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const Compared got = compare(f.readAll());
            EXPECT_EQ(got.scanner, got.reader) << path.toStdString();
            ++files;
            // Only example files outside ZVRConversionFiles must be taken by the scanner; the
            // conversion files are compared but may go to the reader.
            if (path.startsWith(QString::fromUtf8(ZVR_EXAMPLES_DIR)) &&
                !path.contains(QLatin1String("ZVRConversionFiles"))) {
                ++examples;
                scannedExamples += got.scanned ? 1 : 0;
                EXPECT_TRUE(got.scanned) << path.toStdString();
            }
        }
    }
    // Lower bounds on the counts keep the test from passing with nothing compared, for example
    // when a folder path is wrong and the iterator finds no files.
    EXPECT_GT(files, 50);
    EXPECT_GT(examples, 20);
    // Sums the per-file expectation above into one check: every counted example file was scanned.
    EXPECT_EQ(scannedExamples, examples);
}

/*
 * Runs zvrctl's table, project and help commands as a child process and checks their output and
 * exit codes. Table dump reads a DATAPACKET XML file and prints it as CSV or JSON, optionally
 * through a named table definition. Project new writes a full set of table files, which project
 * check then checks one by one. The help tests parse the full usage text and compare it with each
 * command's own help.
 */
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using zvr::test::testDataPath;

using Output = zvr::test::CliRun;
using zvr::test::zvrctl;

TEST(ZvrctlTableDump, PrintsTheTableAsItWasWritten) {
    const QString file = testDataPath(QStringLiteral("tools/legacy_export.xml"));
    const Output csv = zvrctl({"table", "dump", file});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // CSV quotes values that hold a comma, a line break or a quote, doubles inner quotes and keeps
    // the CR LF inside the field; the empty note is an empty cell, and booleans print as TRUE.
    EXPECT_EQ(csv.out, QByteArray("Nr,Naam,Waarde,Notitie,Aan\n"
                                  "1,\"Keuken, links\",1.5,\"regel 1\r\nregel 2\",TRUE\n"
                                  "2,\"Hal \"\"boven\"\"\",-3,,TRUE\n"));

    // JSON keeps the types: numbers stay numbers, an empty value is null and booleans are true or
    // false.
    const Output json = zvrctl({"table", "dump", file, "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(rows.size(), 2) << json.out.toStdString();
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Waarde")).toDouble(), 1.5);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Nr")).toInt(), 1);
    // The empty note in row 2 is null, not an empty string.
    EXPECT_TRUE(rows[1].toObject().value(QStringLiteral("Notitie")).isNull());
    EXPECT_TRUE(rows[1].toObject().value(QStringLiteral("Aan")).toBool());
}

TEST(ZvrctlTableDump, MalformedOrMissingFileFails) {
    zvr::test::TempDir dir;
    const QString bad = dir.file(QStringLiteral("bad.xml"));
    // The XML stops inside FIELDS, so parsing fails part way through.
    zvr::test::writeFileBytes(
        bad, "<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\"><METADATA>\n<FIELDS>");
    const Output r = zvrctl({"table", "dump", bad});
    EXPECT_NE(r.exitCode, 0);
    // The error names the file, and no part of the table reaches stdout.
    EXPECT_TRUE(r.err.contains("bad.xml")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A missing file, an unknown format and an unknown subcommand all fail.
    EXPECT_NE(zvrctl({"table", "dump", dir.file(QStringLiteral("none.xml"))}).exitCode, 0);
    EXPECT_NE(zvrctl({"table", "dump", bad, "--format", "xml"}).exitCode, 0);
    EXPECT_NE(zvrctl({"table", "list"}).exitCode, 0);
}

TEST(ZvrctlTableDump, ReadsIntoANamedTableDefinition) {
    zvr::test::TempDir dir;
    const QString project = dir.file(QStringLiteral("Huis"));
    ASSERT_EQ(zvrctl({"project", "new", project}).exitCode, 0);
    // With --table the file is read into that definition, so the CSV header follows the
    // definition's column order.
    const Output dump = zvrctl(
        {"table", "dump", project + QStringLiteral("/PCTouchNav.xml"), "--table", "cdsPCTouchNav"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith("Name,Screen,Caption,")) << dump.out.toStdString();

    // The legacy export lacks the definition's Name column, which fails at run time with code 1
    // and a message naming the table and the field.
    const Output missing =
        zvrctl({"table", "dump", testDataPath(QStringLiteral("tools/legacy_export.xml")), "--table",
                "cdsPCTouchBut"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cdsPCTouchBut: Field 'Name' not found"))
        << missing.err.toStdString();
    // An unknown definition name is a usage error with code 2.
    EXPECT_EQ(zvrctl({"table", "dump", project + QStringLiteral("/KXW.xml"), "--table", "cdsNope"})
                  .exitCode,
              2);
}

TEST(ZvrctlProject, NewThenCheckSaysOkForEveryFileAndCheckFindsAMissingColumn) {
    zvr::test::TempDir dir;
    const QString project = dir.file(QStringLiteral("Nieuw"));
    const Output made = zvrctl({"project", "new", project});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.startsWith("Members.xml: created\n")) << made.out.toStdString();
    // "project new" refuses a folder that already exists.
    EXPECT_EQ(zvrctl({"project", "new", project}).exitCode, 1); // exists already

    const Output checked = zvrctl({"project", "check", project});
    ASSERT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    const QList<QByteArray> lines = checked.out.trimmed().split('\n');
    // One line per project file, 34 in a new project, each ending in ": ok".
    EXPECT_EQ(lines.size(), 34);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith(": ok")) << line.toStdString();

    // Overwrites PCTouchBut.xml with a table holding only the Name field, so the check finds
    // Screen missing.
    zvr::test::writeFileBytes(
        project + QStringLiteral("/PCTouchBut.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA/></DATAPACKET>");
    // The missing file is the second problem the check must report.
    QFile::remove(project + QStringLiteral("/KXW.xml"));
    const Output broken = zvrctl({"project", "check", project});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.out.contains("PCTouchBut.xml: cdsPCTouchBut: Field 'Screen' not found"))
        << broken.out.toStdString();
    // A check changes nothing: the missing file is named, not made.
    EXPECT_TRUE(broken.out.contains("KXW.xml: missing")) << broken.out.toStdString();
    // The check reports missing files but does not create them.
    EXPECT_FALSE(QFile::exists(project + QStringLiteral("/KXW.xml")));
}

TEST(ZvrctlHelp, ACommandsHelpIsItsPartOfTheUsageText) {
    const Output panel = zvrctl({"panel", "--help"});
    ASSERT_EQ(panel.exitCode, 0) << panel.err.toStdString();
    const QString text = QString::fromUtf8(panel.out);
    // Only the panel section of the usage text is printed, including its entries' own option
    // lines.
    EXPECT_TRUE(text.contains(QStringLiteral("  zvrctl panel text --screen S")));
    EXPECT_TRUE(text.contains(QStringLiteral("--timer N (1-83)"))); // an entry's own lines
    EXPECT_FALSE(text.contains(QStringLiteral("zvrctl send"))) << text.toStdString();
    // "table" is not the start of another command's name.
    const Output table = zvrctl({"table", "-h"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.out.contains("zvrctl table dump FILE"));
    EXPECT_FALSE(table.out.contains("zvrctl panel"));
    // An unknown command is still refused.
    EXPECT_EQ(zvrctl({"tabel", "--help"}).exitCode, 2);
}

TEST(ZvrctlHelp, EveryCommandTheUsageTextNamesRunsAndExplainsItself) {
    const Output all = zvrctl({"--help"});
    ASSERT_EQ(all.exitCode, 0);
    QStringList names;
    // Matches command entries at the start of a line, indented by two spaces.
    static const QRegularExpression entry(QStringLiteral("^  zvrctl ([a-z-]+)"));
    for (const QString& line : QString::fromUtf8(all.out).split(QLatin1Char('\n')))
        if (const auto match = entry.match(line);
            match.hasMatch() && !names.contains(match.captured(1)))
            names.append(match.captured(1));
    // Names are gathered without duplicates, since one command can have several entries.
    ASSERT_GE(names.size(), 20) << all.out.toStdString();
    for (const QString& name : names) {
        const Output help = zvrctl({name, "--help"});
        EXPECT_EQ(help.exitCode, 0) << name.toStdString();
        // Each command's help must contain its entry, and its text after the first line must occur
        // exactly once in the full usage text, so each section is printed once and belongs to one
        // command.
        EXPECT_TRUE(help.out.contains(("  zvrctl " + name).toUtf8())) << name.toStdString();
        // Each part of the usage text is printed once.
        EXPECT_EQ(all.out.count(help.out.mid(help.out.indexOf('\n') + 1)), 1) << name.toStdString();
    }
}

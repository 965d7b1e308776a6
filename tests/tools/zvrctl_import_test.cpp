// zvrctl import on the demo house's legacy lines (its folder "ZVRConversionFiles"), read back
// with zvrctl table dump.
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "support/folder_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house with its conversion folder.
QString copyDemoWithLegacy(const TempDir& dir) {
    // copyDemoHouse puts the demo project in the temporary folder. The legacy files are then
    // copied in beside it, so import finds them under the project's own ZVRConversionFiles.
    const QString project = copyDemoHouse(dir);
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT "/ZVRConversionFiles"));
    // The folder has to exist first, because QFile::copy does not create missing folders.
    QDir(project).mkpath(QStringLiteral("ZVRConversionFiles"));
    // Only the plain files at the top of the source folder are copied; subfolders are skipped.
    // QFile::copy does not overwrite, so a file already in the target stays as it is.
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), project + QStringLiteral("/ZVRConversionFiles/") + name);
    return project;
}

// Looks up a member's ID by display name in the project's Members.xml. It returns an empty string
// when the file does not load or no row has that name; callers catch this with ASSERT_FALSE or a
// failing comparison.
QString memberId(const QString& project, const QString& name) {
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    if (!members->loadFromFile(project + QStringLiteral("/Members.xml")).ok() ||
        !members->locate(QStringLiteral("Name"), name))
        return {};
    return members->value(QStringLiteral("MemberID")).toString();
}

// The saved row of a member on a slot, as zvrctl table dump prints it.
QJsonObject dumpedRow(const QString& file, const QString& member, int slot) {
    // Dumps the whole table file as JSON and returns the first row with this MemberID and
    // ActionNr. EXPECT is used rather than ASSERT so the function can still return a value. A
    // failed dump or unparsable output gives an empty array and so an empty object, whose fields
    // then read as empty strings, 0 or false.
    const CliRun r = zvrctl({QStringLiteral("table"), QStringLiteral("dump"), file,
                             QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array()) {
        const QJsonObject row = v.toObject();
        if (row.value(QStringLiteral("MemberID")).toString() == member &&
            row.value(QStringLiteral("ActionNr")).toInt() == slot)
            return row;
    }
    return {};
}

// Builds "import <kind> --project <project> --member <member>"; callers append part, slot or mode
// flags.
QStringList importArgs(const char* kind, const QString& project, const char* member) {
    return {QStringLiteral("import"),    QString::fromLatin1(kind),
            QStringLiteral("--project"), project,
            QStringLiteral("--member"),  QString::fromLatin1(member)};
}

// Puts `rows` in place of the lines of a legacy table (its file in ZVRConversionFiles keeps
// its field list).
void writeLegacyLines(const QString& project, const char* file, const QStringList& rows) {
    // Everything before <ROWDATA> (the field list) is kept, and so is everything from </ROWDATA>
    // on; only the lines in between are replaced.
    const QString path = project + QStringLiteral("/ZVRConversionFiles/") + QLatin1String(file);
    QString text = QString::fromUtf8(readFileBytes(path));
    const qsizetype from = text.indexOf(QStringLiteral("<ROWDATA>"));
    const qsizetype to = text.indexOf(QStringLiteral("</ROWDATA>"));
    // ASSERT works here only because the function returns void; a missing tag stops the calling
    // test.
    ASSERT_TRUE(from >= 0 && to > from) << file;
    // Replaces from the opening tag up to, but not including, the closing tag, so the closing tag
    // survives, and each row ends with a newline. With rows {A, B} the body becomes
    // "<ROWDATA>\nA\nB\n</ROWDATA>".
    text.replace(from, to - from,
                 QStringLiteral("<ROWDATA>\n") + rows.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QFile out(path);
    // Truncate ensures that a shorter text leaves no tail of the old file behind.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
}

} // namespace

// Imports the "and" part of the old relay module, first as a dry run and then for real, and
// afterwards imports the "cycle" part.
TEST(ZvrctlImport, TheOldRelaysAndLinesFillItsAndRowsAndTheCycleStartIsLeftToTheLookup) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    const QString file = project + QStringLiteral("/OldLogic.xml");
    // All three IDs come from the demo house. Only logic is asserted, since a missing keuken or
    // garage already fails the comparisons below.
    const QString logic = memberId(project, QStringLiteral("Oude relais tuinhuis"));
    const QString keuken = memberId(project, QStringLiteral("Keuken"));
    const QString garage = memberId(project, QStringLiteral("Garage"));
    ASSERT_FALSE(logic.isEmpty());

    QStringList args = importArgs("logic", project, "Oude relais tuinhuis");
    args << QStringLiteral("--part") << QStringLiteral("and") << QStringLiteral("--dry-run");
    const CliRun dry = zvrctl(args);
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("dry run")) << dry.out.toStdString();
    // Slot 8 still has no ActionID after the dry run, which shows the dry run saved nothing.
    EXPECT_TRUE(dumpedRow(file, logic, 8).value(QStringLiteral("ActionID")).toString().isEmpty());

    // Drops only the trailing --dry-run and keeps "--part and" for the real run.
    args.removeLast();
    const CliRun run = zvrctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList said = lines(run.out);
    // The space after 48 stops the filter from matching a longer function number. Exactly one
    // printed line must name slot 8.
    EXPECT_TRUE(
        said.filter(QStringLiteral("slot 8: ActionID=%1 Function=48 ").arg(keuken)).size() == 1)
        << run.out.toStdString();
    // The summary is the last printed line; for this part no row is handed to the lookup.
    EXPECT_EQ(said.last(), QStringLiteral("7 rows changed, 0 left to the lookup"));
    const QJsonObject slot8 = dumpedRow(file, logic, 8);
    EXPECT_EQ(slot8.value(QStringLiteral("ActionID")).toString(), keuken);
    EXPECT_EQ(slot8.value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_TRUE(slot8.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(dumpedRow(file, logic, 9).value(QStringLiteral("ActionID")).toString(), garage);
    // Slots 8, 9 and 14 carry different targets and functions, so a line that landed on the wrong
    // slot would show up here.
    EXPECT_EQ(dumpedRow(file, logic, 14).value(QStringLiteral("Function")).toInt(), 16);

    // The cycle: its start row goes to the lookup, the pause becomes data.
    QStringList cycle = importArgs("logic", project, "Oude relais tuinhuis");
    // A separate run for the cycle part, on the file the "and" run has already saved.
    cycle << QStringLiteral("--part") << QStringLiteral("cycle");
    const CliRun loop = zvrctl(cycle);
    ASSERT_EQ(loop.exitCode, 0) << loop.err.toStdString();
    // The cycle's start slot, 65, is reported as handed to the lookup rather than written.
    EXPECT_TRUE(lines(loop.out).contains(QStringLiteral("slot 65: 1 members at 2/7")))
        << loop.out.toStdString();
    // Slot 67 holds the cycle's pause, stored as a "DATAW" data row named after the internal wait
    // time.
    const QJsonObject pause = dumpedRow(file, logic, 67);
    EXPECT_EQ(pause.value(QStringLiteral("ActionID")).toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(pause.value(QStringLiteral("DataName")).toString(),
              QStringLiteral("Interne wachttijd (Sec)"));
}

TEST(ZvrctlImport, InputsTakeThePinsAndShortPressAndTheirEdges) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    const QString knop = memberId(project, QStringLiteral("Drukknop keuken"));
    // The first printed line reports the member settings the input import sets.
    const CliRun run = zvrctl(importArgs("inputs", project, "Drukknop keuken"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run.out).first(), QStringLiteral("member: Pins = 4, ModInfo2 = 2"));
    const QString file = project + QStringLiteral("/BTQ.xml");
    // Checks slots 3, 5 and 7 of the input table: slot 3 aims at Keuken with function 32 and edge
    // 3, slot 5 has edge 4, and slot 7 has On_Off false.
    const QJsonObject first = dumpedRow(file, knop, 3);
    EXPECT_EQ(first.value(QStringLiteral("ActionID")).toString(),
              memberId(project, QStringLiteral("Keuken")));
    EXPECT_EQ(first.value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(first.value(QStringLiteral("Flank")).toInt(), 3);
    EXPECT_EQ(dumpedRow(file, knop, 5).value(QStringLiteral("Flank")).toInt(), 4);
    EXPECT_FALSE(dumpedRow(file, knop, 7).value(QStringLiteral("On_Off")).toBool());

    // Unknown kinds and a member without a legacy module are refused.
    EXPECT_EQ(zvrctl(importArgs("wires", project, "Drukknop keuken")).exitCode, 2);
    // "Drukknop hal" has no matching legacy module, so the import stops with the Dutch message the
    // tool prints.
    const CliRun none = zvrctl(importArgs("inputs", project, "Drukknop hal"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("Geen module gevonden")) << none.err.toStdString();
}

// The older clock display's and infrared receiver's lines go through the same hand-over: a
// clock line fills a timer's target and function, an infrared line the channel's register 1.
TEST(ZvrctlImport, ClockAndInfraredLinesFillTheirRows) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    // Adds two members the demo house lacks, a clock display and an infrared receiver, both in
    // group 7, at addresses 9 and 12.
    for (const QStringList& add : {QStringList{"--name", "Klokdisplay", "--version", "cw_63",
                                               "--group", "7", "--address", "9"},
                                   QStringList{"--name", "Afstandsbediening", "--version", "hc_1.2",
                                               "--group", "7", "--address", "12"}}) {
        const CliRun made = zvrctl(QStringList{QStringLiteral("member"), QStringLiteral("add"),
                                               QStringLiteral("--project"), project} +
                                   add);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    const QString buiten = memberId(project, QStringLiteral("Buitenverlichting"));
    // --from-slot 1 makes the first clock line land on slot 1 and the second on slot 2.
    const CliRun clock = zvrctl(importArgs("clock", project, "Klokdisplay") +
                                QStringList{QStringLiteral("--from-slot"), QStringLiteral("1")});
    ASSERT_EQ(clock.exitCode, 0) << clock.err.toStdString();
    const QString klok = memberId(project, QStringLiteral("Klokdisplay"));
    const QJsonObject on = dumpedRow(project + QStringLiteral("/OldKlok.xml"), klok, 1);
    EXPECT_EQ(on.value(QStringLiteral("ActionID")).toString(), buiten);
    EXPECT_EQ(on.value(QStringLiteral("Function")).toInt(), 48); // Set
    EXPECT_EQ(dumpedRow(project + QStringLiteral("/OldKlok.xml"), klok, 2)
                  .value(QStringLiteral("Function"))
                  .toInt(),
              16); // Reset

    // The legacy module's name differs from the new member's name, so it is given separately with
    // --legacy-module.
    const CliRun rc5 =
        zvrctl(importArgs("rc5", project, "Afstandsbediening") +
               QStringList{QStringLiteral("--legacy-module"), QStringLiteral("Oude IR ontvanger")});
    ASSERT_EQ(rc5.exitCode, 0) << rc5.err.toStdString();
    // Slot 3 is where the first infrared channel's row is expected.
    const QJsonObject channel1 =
        dumpedRow(project + QStringLiteral("/OldRC5.xml"),
                  memberId(project, QStringLiteral("Afstandsbediening")), 3);
    EXPECT_EQ(channel1.value(QStringLiteral("ActionID")).toString(),
              memberId(project, QStringLiteral("Keuken")));
    EXPECT_EQ(channel1.value(QStringLiteral("Function")).toInt(), 32); // Toggle
}

// A full legacy push-button module (8 switches of 5 registers) onto a push-button member of 4
// registers a switch: each line lands on the register its switch and register name, the
// push-and-pulse row (2) and the blocking row (67) are never touched, and the fifth registers
// are named as not taken: nothing is saved unless leaving them out is asked for.
TEST(ZvrctlImport, InputLinesGoToTheRegisterTheyNameAndTheRestIsReported) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    QStringList rows;
    // Builds 40 legacy lines, 5 registers for each of 8 switches. Each line carries a distinct
    // address 10*s+r (switch 2, register 3 gets 23), so a misplaced line shows up in DataAd.
    for (int s = 1; s <= 8; ++s) {
        for (int r = 1; r <= 5; ++r)
            rows << QStringLiteral("<ROW NAAMMODULE=\"Drukknop keuken\" SCHAKELAAR=\"%1\" "
                                   "REGISTER=\"%2\" FUNCTIE=\"Data\" ADRES=\"%3\" GROEP=\"1\" "
                                   "UITGANG=\"Data %3\" AAN_AF=\"1\" FCTTEXT=\"15\" "
                                   "FLKTEXT=\"1\" I_OTEXT=\"1\" NTIJD=\"2\" PROGF1=\"6\"/>")
                        .arg(s)
                        .arg(r)
                        .arg(10 * s + r);
    }
    writeLegacyLines(project, "Inputs.Dbf.xml", rows);
    const QString file = project + QStringLiteral("/BTQ.xml");
    const QString knop = memberId(project, QStringLiteral("Drukknop keuken"));
    // Snapshots of rows 2 and 67, taken before any import and compared whole at the end.
    const QJsonObject pushPulse = dumpedRow(file, knop, 2);
    const QJsonObject blocking = dumpedRow(file, knop, 67);
    ASSERT_FALSE(pushPulse.isEmpty());
    ASSERT_FALSE(blocking.isEmpty());
    // A snapshot of the project tree, so changedFiles can show that the refused runs wrote
    // nothing.
    const auto before = treeOf(project);

    // Lines not taken: each named, exit 1, nothing saved (dry run or not).
    for (const bool dry : {true, false}) {
        QStringList args = importArgs("inputs", project, "Drukknop keuken");
        if (dry)
            args << QStringLiteral("--dry-run");
        const CliRun refused = zvrctl(args);
        EXPECT_EQ(refused.exitCode, 1) << dry << refused.out.toStdString();
        const QStringList said = lines(refused.err).filter(QStringLiteral("not taken:"));
        EXPECT_EQ(said.size(), 8) << refused.err.toStdString();
        // Each of the 8 switches must be named exactly once, with register 5, the register the
        // member lacks.
        for (int s = 1; s <= 8; ++s)
            EXPECT_EQ(said.filter(QStringLiteral("(switch %1, register 5)").arg(s)).size(), 1)
                << s << refused.err.toStdString();
        EXPECT_TRUE(changedFiles(before, project).isEmpty())
            << dry << changedFiles(before, project).join(QLatin1Char(' ')).toStdString();
    }

    QStringList args = importArgs("inputs", project, "Drukknop keuken");
    // With --leave-out-untaken the import saves and exits 0, but still names the 8 lines it left
    // out.
    args << QStringLiteral("--leave-out-untaken");
    const CliRun run = zvrctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run.err).filter(QStringLiteral("not taken:")).size(), 8);
    for (int s = 1; s <= 8; ++s) {
        for (int r = 1; r <= 4; ++r) {
            // Each switch takes 8 slots starting at slot 3, and each register takes 2 slots within
            // that. Switch 1 register 1 is slot 3, switch 2 register 3 is 3 + 8 + 4 = 15, and
            // switch 8 register 4 is 3 + 56 + 6 = 65, so slots 2 and 67 fall outside the range.
            const QJsonObject row = dumpedRow(file, knop, 3 + 8 * (s - 1) + 2 * (r - 1));
            EXPECT_EQ(row.value(QStringLiteral("DataAd")).toInt(), 10 * s + r) << s << "/" << r;
            EXPECT_EQ(row.value(QStringLiteral("Switch")).toInt(), s);
            EXPECT_EQ(row.value(QStringLiteral("Register")).toInt(), r);
        }
    }
    // Rows 2 and 67 must equal their snapshots field for field.
    EXPECT_EQ(dumpedRow(file, knop, 2), pushPulse);
    EXPECT_EQ(dumpedRow(file, knop, 67), blocking);
    // Each line a register: no slot given (the lines name their registers).
    EXPECT_EQ(zvrctl(importArgs("inputs", project, "Drukknop keuken") +
                     QStringList{QStringLiteral("--from-slot"), QStringLiteral("3")})
                  .exitCode,
              2);
}

// A kind of lines that does not fit the member's type is refused before anything is read.
TEST(ZvrctlImport, AKindThatDoesNotFitTheMembersTypeIsRefused) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    // One snapshot serves all cases: every refusal must leave the whole tree unchanged.
    const auto before = treeOf(project);
    // Each case pairs a kind with a member whose type it does not fit.
    const struct {
        const char* kind;
        const char* member;
    } cases[] = {
        {"inputs", "Oude relais tuinhuis"},  {"logic", "Drukknop keuken"},
        {"rc5", "Drukknop keuken"},          {"clock", "Keuken"},
        {"display", "Oude relais tuinhuis"}, {"panel-buttons", "Drukknop keuken"},
    };
    for (const auto& c : cases) {
        QStringList args = importArgs(c.kind, project, c.member);
        // Logic and display are given a start slot. The expected exit 1 with "does not fit",
        // rather than exit 2 for an argument error, shows that the refusal comes from the type
        // check.
        if (QLatin1String(c.kind) == QLatin1String("logic") ||
            QLatin1String(c.kind) == QLatin1String("display"))
            args << QStringLiteral("--from-slot") << QStringLiteral("8");
        const CliRun run = zvrctl(args);
        EXPECT_EQ(run.exitCode, 1) << c.kind << " " << c.member;
        EXPECT_TRUE(run.err.contains("does not fit")) << c.kind << run.err.toStdString();
    }
    EXPECT_TRUE(changedFiles(before, project).isEmpty())
        << changedFiles(before, project).join(QLatin1Char(' ')).toStdString();
}

// Infrared lines pair with rows one by one: a refused line (an unknown function) keeps its row
// as it was and the next line takes the row after it. The refused line is named; nothing is
// saved unless leaving it out is asked for.
TEST(ZvrctlImport, ARefusedInfraredLineKeepsItsRow) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    // Adds the receiver member the infrared lines go to, since the demo house lacks it.
    const CliRun made =
        zvrctl({QStringLiteral("member"), QStringLiteral("add"), QStringLiteral("--project"),
                project, QStringLiteral("--name"), QStringLiteral("Afstandsbediening"),
                QStringLiteral("--version"), QStringLiteral("hc_1.2"), QStringLiteral("--group"),
                QStringLiteral("7"), QStringLiteral("--address"), QStringLiteral("12")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString line = QStringLiteral(
        "<ROW NAAMMODULE=\"Oude IR ontvanger\" GROEP=\"%1\" ADRES=\"%2\" FUNCTIE=\"%3\"/>");
    writeLegacyLines(project, "Rc5.Dbf.xml",
                     {line.arg(1).arg(1).arg(QStringLiteral("Toggle")),
                      line.arg(1).arg(4).arg(QStringLiteral("Dimmen?")),
                      line.arg(0).arg(0).arg(QStringLiteral("Toggle")),
                      line.arg(1).arg(4).arg(QStringLiteral("Toggle"))});
    const QString ir = memberId(project, QStringLiteral("Afstandsbediening"));
    const QString file = project + QStringLiteral("/OldRC5.xml");
    QStringList args = importArgs("rc5", project, "Afstandsbediening");
    args << QStringLiteral("--from-slot") << QStringLiteral("3");
    // The snapshot is taken after the member add and the line rewrite, so only the import's own
    // writes count.
    const auto before = treeOf(project);
    const CliRun refused = zvrctl(args);
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    // The error names the refused line, its slot and its function text.
    EXPECT_TRUE(refused.err.contains("not taken: line 2, slot ")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("Dimmen?")) << refused.err.toStdString();
    EXPECT_TRUE(changedFiles(before, project).isEmpty())
        << changedFiles(before, project).join(QLatin1Char(' ')).toStdString();

    args << QStringLiteral("--leave-out-untaken");
    const CliRun run = zvrctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The rows changed, in the order of the lines: the refused line's row is not among them
    // and the lines after it took the rows after it.
    QList<int> changed;
    // Collects the slots of the changed rows from lines like "slot 8: ActionID=...". The second
    // word is "8:", and chopped(1) drops the colon.
    for (const QString& said : lines(run.out)) {
        if (said.startsWith(QStringLiteral("slot ")) && said.contains(QStringLiteral("ActionID")))
            changed << said.section(QLatin1Char(' '), 1, 1).chopped(1).toInt();
    }
    // Three of the four lines are taken.
    ASSERT_EQ(changed.size(), 3) << run.out.toStdString();
    const QString err = QString::fromUtf8(run.err);
    const QString mark = QStringLiteral("line 2, slot ");
    const int kept =
        err.mid(err.indexOf(mark) + mark.size()).section(QLatin1Char(':'), 0, 0).toInt();
    ASSERT_GT(kept, 0) << run.err.toStdString();
    // The refused line's slot is not among the changed ones, and its row still has no ActionID.
    EXPECT_FALSE(changed.contains(kept)) << run.out.toStdString();
    const QJsonObject keptRow = dumpedRow(file, ir, kept);
    EXPECT_TRUE(keptRow.value(QStringLiteral("ActionID")).toString().isEmpty());
    const QJsonObject last = dumpedRow(file, ir, changed.last());
    EXPECT_EQ(last.value(QStringLiteral("ActionID")).toString(),
              memberId(project, QStringLiteral("Eetkamer")));
    EXPECT_TRUE(last.value(QStringLiteral("On_Off")).toBool());
}

// Prints the old relay module's lines to a PDF in the project named "Zelvaro_" plus the module
// name; the output must report 11 lines.
TEST(ZvrctlImport, PrintOldLogicWritesTheModulesLinesUnderASafeName) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    const CliRun run =
        zvrctl({QStringLiteral("print"), QStringLiteral("old-logic"), QStringLiteral("--project"),
                project, QStringLiteral("--module"), QStringLiteral("Oude relais tuinhuis")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Zelvaro_Oude relais tuinhuis.PDF")));
    EXPECT_TRUE(run.out.contains(": 11 lines")) << run.out.toStdString();
}

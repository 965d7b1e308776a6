// zvrctl import on the demo house's legacy lines (its folder "ZVRConversionFiles"), read back
// with zvrctl table dump.
#include "zvrctl_runner.h"

#include "data/project_tables.h"
#include "data/table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house with its conversion folder.
QString copyDemoWithLegacy(const TempDir& dir) {
    const QString project = copyDemoHouse(dir);
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT "/ZVRConversionFiles"));
    QDir(project).mkpath(QStringLiteral("ZVRConversionFiles"));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), project + QStringLiteral("/ZVRConversionFiles/") + name);
    return project;
}

QString memberId(const QString& project, const QString& name) {
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    if (!members->loadFromFile(project + QStringLiteral("/Members.xml")).ok() ||
        !members->locate(QStringLiteral("Name"), name))
        return {};
    return members->value(QStringLiteral("MemberID")).toString();
}

// The saved row of a member on a slot, as zvrctl table dump prints it.
QJsonObject dumpedRow(const QString& file, const QString& member, int slot) {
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

QStringList importArgs(const char* kind, const QString& project, const char* member) {
    return {QStringLiteral("import"),    QString::fromLatin1(kind),
            QStringLiteral("--project"), project,
            QStringLiteral("--member"),  QString::fromLatin1(member)};
}

} // namespace

TEST(ZvrctlImport, TheOldRelaysAndLinesFillItsAndRowsAndTheCycleStartIsLeftToTheLookup) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    const QString file = project + QStringLiteral("/OldLogic.xml");
    const QString logic = memberId(project, QStringLiteral("Oude relais tuinhuis"));
    const QString keuken = memberId(project, QStringLiteral("Keuken"));
    const QString garage = memberId(project, QStringLiteral("Garage"));
    ASSERT_FALSE(logic.isEmpty());

    QStringList args = importArgs("logic", project, "Oude relais tuinhuis");
    args << QStringLiteral("--part") << QStringLiteral("and") << QStringLiteral("--dry-run");
    const CliRun dry = zvrctl(args);
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("dry run")) << dry.out.toStdString();
    EXPECT_TRUE(dumpedRow(file, logic, 8).value(QStringLiteral("ActionID")).toString().isEmpty());

    args.removeLast();
    const CliRun run = zvrctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList said = lines(run.out);
    EXPECT_TRUE(
        said.filter(QStringLiteral("slot 8: ActionID=%1 Function=48 ").arg(keuken)).size() == 1)
        << run.out.toStdString();
    EXPECT_EQ(said.last(), QStringLiteral("7 rows changed, 0 left to the lookup"));
    const QJsonObject slot8 = dumpedRow(file, logic, 8);
    EXPECT_EQ(slot8.value(QStringLiteral("ActionID")).toString(), keuken);
    EXPECT_EQ(slot8.value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_TRUE(slot8.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(dumpedRow(file, logic, 9).value(QStringLiteral("ActionID")).toString(), garage);
    EXPECT_EQ(dumpedRow(file, logic, 14).value(QStringLiteral("Function")).toInt(), 16);

    // The cycle: its start row goes to the lookup, the pause becomes data.
    QStringList cycle = importArgs("logic", project, "Oude relais tuinhuis");
    cycle << QStringLiteral("--part") << QStringLiteral("cycle");
    const CliRun loop = zvrctl(cycle);
    ASSERT_EQ(loop.exitCode, 0) << loop.err.toStdString();
    EXPECT_TRUE(lines(loop.out).contains(QStringLiteral("slot 65: 1 members at 2/7")))
        << loop.out.toStdString();
    const QJsonObject pause = dumpedRow(file, logic, 67);
    EXPECT_EQ(pause.value(QStringLiteral("ActionID")).toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(pause.value(QStringLiteral("DataName")).toString(),
              QStringLiteral("Interne wachttijd (Sec)"));
}

TEST(ZvrctlImport, InputsTakeThePinsAndShortPressAndTheirEdges) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
    const QString knop = memberId(project, QStringLiteral("Drukknop keuken"));
    const CliRun run = zvrctl(importArgs("inputs", project, "Drukknop keuken"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run.out).first(), QStringLiteral("member: Pins = 4, ModInfo2 = 2"));
    const QString file = project + QStringLiteral("/BTQ.xml");
    const QJsonObject first = dumpedRow(file, knop, 3);
    EXPECT_EQ(first.value(QStringLiteral("ActionID")).toString(),
              memberId(project, QStringLiteral("Keuken")));
    EXPECT_EQ(first.value(QStringLiteral("Function")).toInt(), 32);
    EXPECT_EQ(first.value(QStringLiteral("Flank")).toInt(), 3);
    EXPECT_EQ(dumpedRow(file, knop, 5).value(QStringLiteral("Flank")).toInt(), 4);
    EXPECT_FALSE(dumpedRow(file, knop, 7).value(QStringLiteral("On_Off")).toBool());

    // Unknown kinds and a member without a legacy module are refused.
    EXPECT_EQ(zvrctl(importArgs("wires", project, "Drukknop keuken")).exitCode, 2);
    const CliRun none = zvrctl(importArgs("inputs", project, "Drukknop hal"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("Geen module gevonden")) << none.err.toStdString();
}

// The older clock display's and infrared receiver's lines go through the same hand-over: a
// clock line fills a timer's target and function, an infrared line the channel's register 1.
TEST(ZvrctlImport, ClockAndInfraredLinesFillTheirRows) {
    TempDir dir;
    const QString project = copyDemoWithLegacy(dir);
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

    const CliRun rc5 =
        zvrctl(importArgs("rc5", project, "Afstandsbediening") +
               QStringList{QStringLiteral("--legacy-module"), QStringLiteral("Oude IR ontvanger")});
    ASSERT_EQ(rc5.exitCode, 0) << rc5.err.toStdString();
    const QJsonObject channel1 =
        dumpedRow(project + QStringLiteral("/OldRC5.xml"),
                  memberId(project, QStringLiteral("Afstandsbediening")), 3);
    EXPECT_EQ(channel1.value(QStringLiteral("ActionID")).toString(),
              memberId(project, QStringLiteral("Keuken")));
    EXPECT_EQ(channel1.value(QStringLiteral("Function")).toInt(), 32); // Toggle
}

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

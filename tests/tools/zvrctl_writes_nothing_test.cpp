// Every zvrctl command that takes --dry-run, run dry, and every command that only reads the
// project leave the project folder as it was, byte for byte: opening a project writes
// nothing, a dry run writes nothing anywhere, and a command that fails changes nothing.
#include "zvrctl_runner.h"

#include "project/known_images.h"
#include "support/folder_tree.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house with its legacy folder, a music display and the graphic panel's records.
QString demoHouse(const TempDir& dir) {
    // Builds the project all cases run against. Its own commands do write the folder, but every
    // snapshot is taken later in the loop. EXPECT rather than ASSERT lets a failed setup still
    // return the folder, so each case then reports its own failure.
    const QString project = copyDemoHouse(dir);
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT "/ZVRConversionFiles"));
    QDir(project).mkpath(QStringLiteral("ZVRConversionFiles"));
    // Only plain files of the example's conversion folder are copied; subfolders are not.
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), project + QStringLiteral("/ZVRConversionFiles/") + name);
    // Adds a member through the tool itself, so that the cases naming it, such as the display text
    // case, find it.
    const CliRun display = zvrctl({"member", "add", "--project", project, "--name", "Muziek keuken",
                                   "--version", "AVQ_1", "--group", "6", "--address", "20"});
    EXPECT_EQ(display.exitCode, 0) << display.err.constData();
    const CliRun made =
        zvrctl({"panel", "create", "--project", project, "--member", "Touchscreen hal"});
    EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    return project;
}

// One run of the tool: its arguments and the exit code it must end with, 0 for a dry run or a
// reading command and 1 for a command that fails.
struct Case {
    QStringList args; // "DIR" stands for the project folder
    int exitCode;
};

// Takes the list by value and replaces only arguments that are exactly DIR, so the case table
// stays as written and still reads well in the trace.
QStringList withProject(QStringList args, const QString& project) {
    for (QString& a : args) {
        if (a == QLatin1String("DIR"))
            a = project;
    }
    return args;
}

} // namespace

TEST(ZvrctlWritesNothing, DryRunsAndReadingCommandsLeaveTheProjectAsItWas) {
    TempDir dir;
    const QString project = demoHouse(dir);
    // The table dump cases take this file path directly instead of DIR, since they name a file
    // rather than the project.
    const QString file = project + QStringLiteral("/KXW.xml");
    // Each case is checked against a snapshot taken just before it runs, so a write is blamed on
    // the case that made it and does not make later cases fail.
    const QList<Case> cases = {
        // Dry runs.
        {{"program", "--project", "DIR", "--member", "Hal", "--dry-run"}, 0},
        {{"program", "--project", "DIR", "--all", "--dry-run"}, 0},
        {{"program", "--project", "DIR", "--all", "--changed", "--dry-run"}, 0},
        {{"program", "--project", "DIR", "--member", "Hal", "--changed", "--dry-run"}, 0},
        {{"ask", "--project", "DIR", "--member", "Oude relais tuinhuis", "--code", "3",
          "--dry-run"},
         0},
        {{"audio", "zone", "--project", "DIR", "--member", "Muziek Zone 2", "input", "3",
          "--dry-run"},
         0},
        {{"audio", "table", "--project", "DIR", "--member", "Muziek Zone 4", "--dry-run"}, 0},
        {{"climate", "show", "--project", "DIR", "--member", "Temperatuur living", "--dry-run"}, 0},
        {{"climate", "comfort", "2", "--project", "DIR", "--member", "Temperatuur living",
          "--dry-run"},
         0},
        {{"climate", "setpoint", "21", "--project", "DIR", "--member", "Temperatuur living",
          "--dry-run"},
         0},
        {{"climate", "store", "12,22,17,17", "--project", "DIR", "--member", "Temperatuur living",
          "--dry-run"},
         0},
        {{"clock", "set", "--project", "DIR", "--member", "Klokmodule", "--time",
          "2026-03-14 15:09:26", "--dry-run"},
         0},
        {{"clock", "timer", "--project", "DIR", "--member", "Klokmodule", "--timer", "3", "--at",
          "07:30", "--dry-run"},
         0},
        {{"clock", "timers", "--project", "DIR", "--member", "Klokmodule", "--dry-run"}, 0},
        {{"display", "text", "--project", "DIR", "--member", "Muziek keuken", "--off", "--line1",
          "Uit", "--dry-run"},
         0},
        {{"dimmer", "level", "50", "--project", "DIR", "--member", "Sfeerlicht eetkamer",
          "--dry-run"},
         0},
        {{"colour", "send", "--red", "10", "--project", "DIR", "--member", "Kleurlicht living",
          "--dry-run"},
         0},
        {{"sensor", "read", "--project", "DIR", "--member", "Beweging oprit", "--dry-run"}, 0},
        {{"sensor", "setpoint", "--project", "DIR", "--member", "Lichtsensor buiten", "--set", "2",
          "--level", "300", "--dry-run"},
         0},
        {{"member", "move", "--project", "DIR", "--member", "Hal", "--group", "1", "--address",
          "40", "--dry-run"},
         0},
        {{"import", "logic", "--project", "DIR", "--member", "Oude relais tuinhuis", "--part",
          "and", "--dry-run"},
         0},
        {{"import", "inputs", "--project", "DIR", "--member", "Drukknop keuken", "--dry-run"}, 0},
        {{"panel", "start", "--graphic", "2", "--text", "3", "--project", "DIR", "--member",
          "Touchscreen hal", "--dry-run"},
         0},
        {{"panel", "text", "--screen", "1", "--line", "2", "Welkom", "--project", "DIR", "--member",
          "Touchscreen hal", "--dry-run"},
         0},
        {{"panel", "display", "--display", "1", "--location", "LB", "--text-screen", "2",
          "--project", "DIR", "--member", "Touchscreen hal", "--dry-run"},
         0},
        {{"panel", "program", "--start", "--project", "DIR", "--member", "Touchscreen hal",
          "--dry-run"},
         0},
        {{"panel", "activate", "--text", "1", "--project", "DIR", "--member", "Touchscreen hal",
          "--dry-run"},
         0},
        {{"action", "--project", "DIR", "--member", "Klokmodule", "--timer", "3", "--at", "07:30",
          "--off", "--dry-run"},
         0},
        {{"action", "--project", "DIR", "--member", "Klokmodule", "--timer", "3", "--function",
          "btnSet", "--target", "Hal", "--dry-run"},
         0},
        // Commands that only read the project.
        {{"member", "list", "--project", "DIR"}, 0},
        {{"member", "list", "--project", "DIR", "--format", "json"}, 0},
        {{"member", "list", "--project", "DIR", "--state"}, 0},
        {{"member", "list", "--project", "DIR", "--state", "--format", "csv"}, 0},
        {{"project", "check", "DIR"}, 0},
        {{"table", "dump", file}, 0},
        {{"table", "dump", file, "--format", "json"}, 0},
        // Commands that fail.
        {{"program", "--project", "DIR", "--member", "Geen", "--dry-run"}, 1},
        {{"program", "--project", "DIR", "--member", "Geen", "--changed", "--dry-run"}, 1},
        {{"program", "--project", "DIR", "--all", "--changed", "--tcp", "127.0.0.1:1"}, 1},
        {{"readout", "--project", "DIR", "--all", "--changed", "--tcp", "127.0.0.1:1"}, 1},
        {{"import", "inputs", "--project", "DIR", "--member", "Oude relais tuinhuis"}, 1},
        {{"action", "--project", "DIR", "--member", "Geen", "--slot", "3", "--function", "btnSet"},
         1},
        {{"member", "move", "--project", "DIR", "--member", "Geen", "--group", "1", "--address",
          "40", "--dry-run"},
         1},
        {{"panel", "text", "--screen", "11", "--line", "2", "Welkom", "--project", "DIR",
          "--member", "Touchscreen hal", "--dry-run"},
         1},
    };
    // What the modules are known to hold: part of Hal's image.
    project::KnownImages known;
    // Records a known image for one module and saves it below, so the folder already holds the
    // known-images file; a command that rewrote or removed that file would then show as a change.
    known.learn(QStringLiteral("10054336934HaKX"), 1, 5, QStringLiteral("KXW_3"),
                {{2, bus::Telegram::raw(3, 0)}, {43, bus::Telegram::raw(1, 0x11)}},
                QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(project::saveKnownImages(project, known, QStringLiteral("program Hal")).ok());
    // Both checks guard the test itself: without the known-images file, or with an empty folder,
    // an unchanged tree would prove little.
    ASSERT_TRUE(treeOf(project).contains(project::kKnownImagesFile));
    ASSERT_FALSE(treeOf(project).isEmpty());
    for (const Case& c : cases) {
        const QStringList args = withProject(c.args, project);
        // The trace uses the arguments before DIR is replaced, so a failure names the case without
        // the temporary folder's path.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The folder's contents, file path to bytes, taken right before this case alone.
        const QMap<QString, QByteArray> before = treeOf(project);
        const CliRun run = zvrctl(args);
        // Failing cases must end with 1; the standard error text is printed when the exit code is
        // not the one expected.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
        const QStringList changed = changedFiles(before, project);
        // Any file the comparison names fails the case and is listed in the message.
        EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();
    }
}

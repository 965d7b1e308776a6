// zvrctl: the command-line face of the configuration tool.
#include "action_command.h"
#include "ask_command.h"
#include "audio_command.h"
#include "climate_command.h"
#include "clock_command.h"
#include "display_command.h"
#include "hub_command.h"
#include "import_command.h"
#include "light_command.h"
#include "member_command.h"
#include "module_command.h"
#include "monitor_command.h"
#include "old_display_command.h"
#include "panel_command.h"
#include "pctouch_command.h"
#include "phone_command.h"
#include "print_command.h"
#include "project_command.h"
#include "send_command.h"
#include "sensor_command.h"
#include "sim_command.h"
#include "table_command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void printUsage(QTextStream& out) {
    out << "zvrctl: command-line tool for the bus and the project files\n\n";
    zvrctl::printSendUsage(out);
    zvrctl::printMonitorUsage(out);
    zvrctl::printTableUsage(out);
    zvrctl::printProjectUsage(out);
    zvrctl::printPCTouchUsage(out);
    zvrctl::printPhoneUsage(out);
    zvrctl::printPrintUsage(out);
    zvrctl::printModuleUsage(out);
    zvrctl::printLightUsage(out);
    zvrctl::printActionUsage(out);
    zvrctl::printMemberUsage(out);
    zvrctl::printSensorUsage(out);
    zvrctl::printAudioUsage(out);
    zvrctl::printDisplayUsage(out);
    zvrctl::printOldDisplayUsage(out);
    zvrctl::printAskUsage(out);
    zvrctl::printClimateUsage(out);
    zvrctl::printSimUsage(out);
    zvrctl::printClockUsage(out);
    zvrctl::printPanelUsage(out);
    zvrctl::printImportUsage(out);
    zvrctl::printHubUsage(out);
}

// The entries of the usage text that start with "zvrctl COMMAND", each with its explaining
// lines; empty for a command the text does not know.
QString usageOf(const QString& command) {
    QString all;
    QTextStream text(&all);
    printUsage(text);
    text.flush();
    const QString entry = QStringLiteral("  zvrctl ");
    const QString head = entry + command;
    QString picked;
    bool keep = false;
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        if (line.startsWith(entry))
            keep = line == head || line.startsWith(head + QLatin1Char(' '));
        else if (!line.startsWith(QLatin1String("  ")))
            keep = false;
        if (keep)
            picked += line + QLatin1Char('\n');
    }
    return picked;
}

} // namespace

int main(int argc, char** argv) {
    // Printing lays out text with the fonts of a GUI application; it never shows a window,
    // so it needs no display. A read-out prints with --report.
    bool printing = argc > 1 && std::strcmp(argv[1], "print") == 0;
    for (int i = 2; argc > 1 && std::strcmp(argv[1], "readout") == 0 && i < argc; ++i)
        printing = printing || std::strcmp(argv[i], "--report") == 0;
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        printing ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
    // Progress lines of the libraries only with ZVR_VERBOSE set; errors are said on stderr.
    if (qEnvironmentVariableIsEmpty("ZVR_VERBOSE"))
        QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false\nzvr.*.debug=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
        printUsage(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    // "zvrctl COMMAND --help": that command's part of the usage text.
    if (!args.isEmpty() &&
        (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        const QString usage = usageOf(command);
        if (!usage.isEmpty()) {
            out << "usage:\n" << usage;
            return 0;
        }
    }
    if (command == QLatin1String("send"))
        return zvrctl::runSend(args, out, err);
    if (command == QLatin1String("monitor"))
        return zvrctl::runMonitor(args, out, err);
    if (command == QLatin1String("table"))
        return zvrctl::runTable(args, out, err);
    if (command == QLatin1String("project"))
        return zvrctl::runProject(args, out, err);
    if (command == QLatin1String("program"))
        return zvrctl::runProgram(args, out, err);
    if (command == QLatin1String("readout"))
        return zvrctl::runReadout(args, out, err);
    if (command == QLatin1String("dimmer"))
        return zvrctl::runDimmer(args, out, err);
    if (command == QLatin1String("colour"))
        return zvrctl::runColour(args, out, err);
    if (command == QLatin1String("pctouch"))
        return zvrctl::runPCTouch(args, out, err);
    if (command == QLatin1String("phone"))
        return zvrctl::runPhone(args, out, err);
    if (command == QLatin1String("print"))
        return zvrctl::runPrint(args, out, err);
    if (command == QLatin1String("action"))
        return zvrctl::runAction(args, out, err);
    if (command == QLatin1String("member"))
        return zvrctl::runMember(args, out, err);
    if (command == QLatin1String("sensor"))
        return zvrctl::runSensor(args, out, err);
    if (command == QLatin1String("audio"))
        return zvrctl::runAudio(args, out, err);
    if (command == QLatin1String("display"))
        return zvrctl::runDisplay(args, out, err);
    if (command == QLatin1String("old-display"))
        return zvrctl::runOldDisplay(args, out, err);
    if (command == QLatin1String("ask"))
        return zvrctl::runAsk(args, out, err);
    if (command == QLatin1String("climate"))
        return zvrctl::runClimate(args, out, err);
    if (command == QLatin1String("sim"))
        return zvrctl::runSim(args, out, err);
    if (command == QLatin1String("clock"))
        return zvrctl::runClock(args, out, err);
    if (command == QLatin1String("panel"))
        return zvrctl::runPanel(args, out, err);
    if (command == QLatin1String("import"))
        return zvrctl::runImport(args, out, err);
    if (command == QLatin1String("hub"))
        return zvrctl::runHub(args, out, err);
    err << "zvrctl: unknown command '" << command << "'\n";
    printUsage(err);
    return 2;
}

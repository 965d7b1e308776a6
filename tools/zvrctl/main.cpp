// zvrctl: the command-line face of the configuration tool.
#include "action_command.h"
#include "ask_command.h"
#include "audio_command.h"
#include "cli_args.h"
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

#include <memory>

namespace {

using Handler = int (*)(const QStringList& args, QTextStream& out, QTextStream& err);
using Usage = void (*)(QTextStream& out);

// Lays out text with the fonts of a GUI application (it never shows a window, so it needs no
// display): the command prints.
bool printsAlways(const QStringList&) {
    return true;
}
bool printsWithReport(const QStringList& args) {
    return args.contains(QStringLiteral("--report"));
}

// Every command of zvrctl, once: its name, the part of the usage text that explains it
// (several commands may share one part), what runs it, and whether it prints. The usage
// text lists the parts in this order; "zvrctl COMMAND --help" shows the command's entries of it.
struct Command {
    const char* name;
    Usage usage;
    Handler run;
    bool (*prints)(const QStringList& args) = nullptr;
};

const Command kCommands[] = {
    {"send", zvrctl::printSendUsage, zvrctl::runSend},
    {"monitor", zvrctl::printMonitorUsage, zvrctl::runMonitor},
    {"table", zvrctl::printTableUsage, zvrctl::runTable},
    {"project", zvrctl::printProjectUsage, zvrctl::runProject},
    {"pctouch", zvrctl::printPCTouchUsage, zvrctl::runPCTouch},
    {"phone", zvrctl::printPhoneUsage, zvrctl::runPhone},
    {"print", zvrctl::printPrintUsage, zvrctl::runPrint, printsAlways},
    {"program", zvrctl::printModuleUsage, zvrctl::runProgram},
    {"readout", zvrctl::printModuleUsage, zvrctl::runReadout, printsWithReport},
    {"dimmer", zvrctl::printLightUsage, zvrctl::runDimmer},
    {"colour", zvrctl::printLightUsage, zvrctl::runColour},
    {"action", zvrctl::printActionUsage, zvrctl::runAction},
    {"member", zvrctl::printMemberUsage, zvrctl::runMember},
    {"sensor", zvrctl::printSensorUsage, zvrctl::runSensor},
    {"audio", zvrctl::printAudioUsage, zvrctl::runAudio},
    {"display", zvrctl::printDisplayUsage, zvrctl::runDisplay},
    {"old-display", zvrctl::printOldDisplayUsage, zvrctl::runOldDisplay},
    {"ask", zvrctl::printAskUsage, zvrctl::runAsk},
    {"climate", zvrctl::printClimateUsage, zvrctl::runClimate},
    {"sim", zvrctl::printSimUsage, zvrctl::runSim},
    {"clock", zvrctl::printClockUsage, zvrctl::runClock},
    {"panel", zvrctl::printPanelUsage, zvrctl::runPanel},
    {"import", zvrctl::printImportUsage, zvrctl::runImport},
    {"hub", zvrctl::printHubUsage, zvrctl::runHub},
};

const Command* findCommand(const QString& name) {
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

void printUsage(QTextStream& out) {
    out << "zvrctl: command-line tool for the bus and the project files\n\n";
    QList<Usage> printed;
    for (const Command& command : kCommands) {
        if (printed.contains(command.usage))
            continue;
        printed.append(command.usage);
        command.usage(out);
    }
}

// The entries of the command's part of the usage text that start with "zvrctl COMMAND", each
// with its explaining lines.
QString usageOf(const Command& command) {
    QString all;
    QTextStream text(&all);
    command.usage(text);
    text.flush();
    const QString entry = QStringLiteral("  zvrctl ");
    const QString head = entry + QLatin1String(command.name);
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

bool isHelp(const QString& arg) {
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

int main(int argc, char** argv) {
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs.append(QString::fromLocal8Bit(argv[i]));
    const Command* command = rawArgs.isEmpty() ? nullptr : findCommand(rawArgs.first());
    const bool printing = command && command->prints && command->prints(rawArgs.mid(1));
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
    if (args.isEmpty() || isHelp(args.first()) || args.first() == QLatin1String("help")) {
        printUsage(out);
        return args.isEmpty() ? zvrctl::kUsageError : 0;
    }
    const QString name = args.takeFirst();
    if (!command) {
        err << "zvrctl: unknown command '" << name << "'\n";
        printUsage(err);
        return zvrctl::kUsageError;
    }
    // "zvrctl COMMAND --help": that command's part of the usage text.
    if (!args.isEmpty() && isHelp(args.first())) {
        out << "usage:\n" << usageOf(*command);
        return 0;
    }
    return command->run(args, out, err);
}

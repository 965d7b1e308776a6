/*
 * Implements `zvrctl sensor read|wind|setpoint` for members of a headless project. Each subcommand
 * parses MemberOptions plus its own value options and opens the member through openMember; wind
 * and setpoint restrict it to one window type. It then prints the telegrams as hex under --dry-run
 * or sends them over a link. read asks the type's declared read-backs through askReadBacks and
 * prints the And inputs and state or a level. wind and setpoint first store ModInfo fields with
 * the member (skipped in a dry run) and build their program from the result, so the telegrams
 * carry the new values.
 */
#include "sensor_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"
#include "readback_ask.h"

#include "modules/member_module.h"
#include "modules/sensor_module.h"

#include <QHash>

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

struct SensorOptions : MemberOptions {
    // Filled by parseOptions for every name in its own list; the keys are the option names
    // including the leading dashes.
    QHash<QString, QString> values; // the command's own options ("--pulses") as typed
};

// Every name in own must appear with a value. Any argument that neither MemberOptions nor own
// accepts is rejected. A repeated own option keeps its last value, because QHash::insert replaces.
SensorOptions parseOptions(const QString& command, const QStringList& args,
                           const QStringList& own = {}) {
    SensorOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (o.take(args, i))
            continue;
        if (own.contains(a))
            o.values.insert(a, takeValue(args, i));
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // This runs after the loop, so the error names the first missing option in the order of own.
    for (const QString& needed : own) {
        if (!o.values.contains(needed))
            throw UsageError(QStringLiteral("'sensor %1' needs %2").arg(command, needed));
    }
    // The member checks run after the command's own options, so a missing --pulses is reported
    // before a missing member option.
    o.require(QStringLiteral("sensor ") + command);
    return o;
}

// These three window types answer the And read-backs. read also accepts PHQ, which answers with a
// level.
bool isAndSensor(WindowId window) {
    return window == WindowId::PXR || window == WindowId::VDT || window == WindowId::AYR;
}

int runRead(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl sensor read");
    SensorOptions o;
    try {
        o = parseOptions(QStringLiteral("read"), args);
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    // No window restriction is passed here; the type is checked just below so that the error can
    // name the member and its class.
    const auto member = openMember(project, o, {}, who, err);
    if (!member)
        return kFailed;
    const ModuleType& type = *member->type;
    if (!isAndSensor(type.window) && type.window != WindowId::PHQ) {
        err << who << ": " << member->member.member.name << " (" << type.windowClass()
            << ") is no sensor with read-backs" << Qt::endl;
        return kFailed;
    }
    // The type's declared read-backs, in their order: the And inputs and state, or the level.
    const QList<ReadBack>& reads = type.readBacks;
    // A dry run prints the read requests of every declared read-back, one hex telegram per line,
    // without opening a link.
    if (o.target.dryRun) {
        for (const ReadBack& r : reads)
            for (const bus::Telegram& t : readRequest(member->member, r.code))
                out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    const std::unique_ptr<bus::Link> link = openLink(o.target.link, who, err);
    if (!link)
        return kFailed;
    const auto fields = askReadBacks(*link, type, member->member, reads);
    if (!fields) {
        err << who << ": " << fields.errorText() << Qt::endl;
        return kFailed;
    }
    if (isAndSensor(type.window)) {
        // QHash::value gives 0 for a field that no reply wrote.
        out << "And ingangen: " << andInputDigits(fields->value(QStringLiteral("edAskAndin")))
            << '\n'
            << "And functie: " << andStateText(fields->value(QStringLiteral("edAskAnd"))) << '\n';
    } else {
        // The level arrives as two fields, which Level combines into the single reading that is
        // printed.
        const int low = fields->value(QStringLiteral("edAskValA"));
        const int high = fields->value(QStringLiteral("edAskValG"));
        out << "Meetwaarde: " << (Level{low, high}.value()) << '\n';
    }
    out.flush();
    return 0;
}

// Uses the same hex printing as read's dry run, but for a ready sequence. Otherwise the sequence
// goes to sendOverLink and its status is returned.
int printOrSend(const SensorOptions& o, const bus::Sequence& sequence, QTextStream& out,
                QTextStream& err) {
    if (o.target.dryRun) {
        for (const bus::Telegram& t : sequence)
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    return sendOverLink(o.target.link, sequence, err);
}

// zvrctl sensor wind: the four settings checked (each a whole number 0 to 255) before
// anything is stored or sent; stored with the member, slots 2 and 3 programmed, the labels
// printed. --dry-run stores nothing.
int runWind(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl sensor wind");
    SensorOptions o;
    try {
        o = parseOptions(QStringLiteral("wind"), args,
                         {QStringLiteral("--pulses"), QStringLiteral("--period"),
                          QStringLiteral("--open-tol"), QStringLiteral("--close-tol")});
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    const QString pulses = o.values.value(QStringLiteral("--pulses"));
    const QString period = o.values.value(QStringLiteral("--period"));
    const QString closeTol = o.values.value(QStringLiteral("--close-tol"));
    const QString openTol = o.values.value(QStringLiteral("--open-tol"));
    // All four values are checked together before the project is opened, so bad input stores
    // nothing and exits with kUsageError. The close tolerance is passed before the open tolerance
    // here, the reverse of the option order.
    const auto settings = windSettings(pulses, period, closeTol, openTol);
    if (!settings) {
        err << who << ": " << settings.errorText() << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    auto member = openMember(project, o, {WindowId::AYR}, who, err);
    if (!member)
        return kFailed;
    // This starts as the member as opened. Outside a dry run it is replaced by what
    // storeMemberFields returns, so the program is built from the stored fields.
    ModuleMember stored = member->member;
    if (!o.target.dryRun) {
        // ModInfo1 to ModInfo4 hold pulses, period, close tolerance and open tolerance, in that
        // order.
        const auto saved =
            project.storeMemberFields({{QStringLiteral("ModInfo1"), settings->pulses},
                                       {QStringLiteral("ModInfo2"), settings->period},
                                       {QStringLiteral("ModInfo3"), settings->closeTol},
                                       {QStringLiteral("ModInfo4"), settings->openTol}});
        if (!saved) {
            err << who << ": " << saved.errorText() << Qt::endl;
            return kFailed;
        }
        stored = *saved;
    }
    // The fields are stored before sending. A non-zero send status is returned at once, and no
    // labels are printed.
    const int status = printOrSend(o, windProgram(stored, *settings), out, err);
    if (status != 0)
        return status;
    // The labels are built from the text as typed. Rotations and speed are optional and are
    // printed only when present.
    const WindLabels labels = windLabels(pulses, period, closeTol, openTol);
    if (labels.rotations)
        out << *labels.rotations << '\n';
    if (labels.speed)
        out << *labels.speed << '\n';
    out << labels.closing << '\n' << labels.opening << '\n';
    out.flush();
    return 0;
}

// zvrctl sensor setpoint: set point N (1..8) := level L (0..1023), stored with the member,
// then its value slot and its eight rows programmed as "Prog setpunt" does. --dry-run stores
// nothing.
int runSetPoint(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl sensor setpoint");
    SensorOptions o;
    int n = 0;
    int levelValue = 0;
    try {
        o = parseOptions(QStringLiteral("setpoint"), args,
                         {QStringLiteral("--set"), QStringLiteral("--level")});
        // Both numbers are parsed inside the try, so a set point outside 1..kSetPoints or a level
        // outside 0..kMaxLevel becomes a usage error.
        n = parseNumber(o.values.value(QStringLiteral("--set")), 1, kSetPoints,
                        QStringLiteral("set point"));
        levelValue = parseNumber(o.values.value(QStringLiteral("--level")), 0, kMaxLevel,
                                 QStringLiteral("level"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    auto member = openMember(project, o, {WindowId::PHQ}, who, err);
    if (!member)
        return kFailed;
    // levelOf splits the single level into the low and high parts stored in two ModInfo fields.
    const Level level = levelOf(levelValue);
    ModuleMember stored = member->member;
    // A dry run sets the two fields only on the in-memory copy. Field ModInfoK sits at index K−1,
    // and modInfos is resized to kIntervalField entries first so that those indexes exist.
    if (o.target.dryRun) {
        stored.modInfos.resize(kIntervalField);
        stored.modInfos[setPointLowField(n) - 1] = level.low;
        stored.modInfos[setPointHighField(n) - 1] = level.high;
    } else {
        const auto saved = project.storeMemberFields(
            {{QStringLiteral("ModInfo%1").arg(setPointLowField(n)), level.low},
             {QStringLiteral("ModInfo%1").arg(setPointHighField(n)), level.high}});
        if (!saved) {
            err << who << ": " << saved.errorText() << Qt::endl;
            return kFailed;
        }
        stored = *saved;
    }
    // The rows come from the member's action program when it has one; otherwise setPointProgram
    // gets an empty list.
    const QList<ActionRow> rows =
        member->actions ? rowsInView(*member->actions) : QList<ActionRow>{};
    return printOrSend(o, setPointProgram(stored, n, rows), out, err);
}

} // namespace

void printSensorUsage(QTextStream& out) {
    out << "  zvrctl sensor read --project DIR --member NAME|MEMBERID\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      a motion detector's, voltage detector's or wind sensor's And inputs (four\n"
           "      digits in label order) and And state, or a light sensor's level\n"
           "  zvrctl sensor wind --project DIR --member NAME --pulses P --period S\n"
           "         --open-tol O --close-tol C (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      stores a wind sensor's settings (each 0..255), programs slots 2 and 3 and\n"
           "      prints what they mean\n"
           "  zvrctl sensor setpoint --project DIR --member NAME --set N --level L\n"
           "         (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      stores a light sensor's set point N (1..8) as level L (0..1023) and programs\n"
           "      its value slot and its rows\n";
}

// runSubcommand picks the handler by the first word and gets printSensorUsage as this command's
// usage text.
int runSensor(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runSubcommand(QStringLiteral("sensor"), args,
                         {{"read", runRead}, {"wind", runWind}, {"setpoint", runSetPoint}},
                         printSensorUsage, out, err);
}

} // namespace zvrctl

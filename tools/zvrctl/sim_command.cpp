/*
 * Implements `zvrctl sim`, which drives the zvr-sim simulator over its bus port. runSim picks
 * press, state, rc5 or touch by the first word and passes on the remaining words. press and state
 * parse their own options around a TargetOptions for group, address and link. They build telegrams
 * with the zvr::sim helpers and go through sendOrPrint, which prints them under --dry-run. A parse
 * failure becomes a UsageError message and the kUsageError status before any link is used.
 */
#include "sim_command.h"
#include "cli_args.h"
#include "cli_link.h"
#include "rc5_command.h"

#include "bus/sim_control.h"
#include "touch_command.h"

#include <optional>

using namespace zvr::bus;
using zvr::sim::PressEvent;

namespace zvrctl {

namespace {

// switchNr stays empty until --switch is given, so parseOptions can insist on it. The three flags
// only shape which press events pressSequence emits.
struct PressOptions {
    TargetOptions target;
    std::optional<int> switchNr;
    bool longPress = false;
    bool hold = false;
    bool release = false;
};

PressOptions parseOptions(const QStringList& args) {
    PressOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        // Target options are offered to TargetOptions::take first; only arguments it leaves reach
        // the checks below.
        if (o.target.take(args, i))
            continue;
        // Switches are numbered 1 to 8. A repeated --switch keeps the last value.
        if (a == QLatin1String("--switch"))
            o.switchNr = parseNumber(value(), 1, 8, QStringLiteral("switch"));
        else if (a == QLatin1String("--long"))
            o.longPress = true;
        else if (a == QLatin1String("--hold"))
            o.hold = true;
        else if (a == QLatin1String("--release"))
            o.release = true;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    if (!o.target.hasModule() || !o.switchNr)
        throw UsageError(QStringLiteral("'press' needs --group G, --address A and --switch N"));
    // pressSequence's release branch ignores --hold and --long. These combinations are therefore
    // refused here rather than silently dropped.
    if (o.hold && o.release)
        throw UsageError(QStringLiteral("--hold and --release exclude each other"));
    if (o.release && o.longPress)
        throw UsageError(QStringLiteral("--long goes with a press, not with --release"));
    return o;
}

// A short press: down, up. A long press: down, the long time, up. --hold leaves the switch
// down (after the long time with --long); --release lets a held switch go.
Sequence pressSequence(const PressOptions& o) {
    // For example, a plain press gives Down, Up; --long --hold gives Down, Long; --release gives
    // Up alone.
    QList<PressEvent> events;
    if (o.release) {
        events = {PressEvent::Up};
    } else {
        events = {PressEvent::Down};
        if (o.longPress)
            events << PressEvent::Long;
        if (!o.hold)
            events << PressEvent::Up;
    }
    Sequence out;
    for (const PressEvent e : events)
        out += zvr::sim::pressTelegrams(e, *o.switchNr, *o.target.address, *o.target.group);
    return out;
}

// code and value stay empty until given, so parseStateOptions can require both.
struct StateOptions {
    TargetOptions target;
    std::optional<int> code;
    std::optional<int> value;
};

StateOptions parseStateOptions(const QStringList& args) {
    StateOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        if (o.target.take(args, i))
            continue;
        // The code lies in 0..127 and the value in 0..255, both checked by parseNumber.
        if (a == QLatin1String("--code"))
            o.code = parseNumber(value(), 0, 127, QStringLiteral("code"));
        else if (a == QLatin1String("--value"))
            o.value = parseNumber(value(), 0, 255, QStringLiteral("value"));
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // Group, address, code and value are all required, even with --dry-run.
    if (!o.target.hasModule() || !o.code || !o.value)
        throw UsageError(
            QStringLiteral("'state' needs --group G, --address A, --code C and --value V"));
    return o;
}

int runPress(const QStringList& args, QTextStream& out, QTextStream& err) {
    PressOptions options;
    Sequence sequence;
    try {
        options = parseOptions(args);
        // pressSequence runs inside the same try, after parseOptions has made sure the switch,
        // address and group it dereferences are set.
        sequence = pressSequence(options);
        options.target.requireLinkUnlessDryRun();
    } catch (const UsageError& e) {
        err << "zvrctl sim press: " << e.message << Qt::endl;
        return kUsageError;
    }
    return sendOrPrint(options.target, sequence, out, err);
}

int runState(const QStringList& args, QTextStream& out, QTextStream& err) {
    StateOptions options;
    try {
        options = parseStateOptions(args);
        // The link is demanded only after a successful parse, and not under --dry-run.
        options.target.requireLinkUnlessDryRun();
    } catch (const UsageError& e) {
        err << "zvrctl sim state: " << e.message << Qt::endl;
        return kUsageError;
    }
    const TargetOptions& t = options.target;
    // The argument order is code, value, address, group.
    return sendOrPrint(
        t, zvr::sim::stateTelegrams(*options.code, *options.value, *t.address, *t.group), out, err);
}

} // namespace

void printSimUsage(QTextStream& out) {
    out << "  zvrctl sim press --group G --address A --switch N [--long] [--hold | --release]\n"
           "         (--tcp 127.0.0.1:PORT of zvr-sim) [--dry-run]\n"
           "      presses switch N (1..8) of the virtual push-button module at G/A: a short\n"
           "      press (down and up), --long a long one; --hold keeps it down, --release\n"
           "      lets a held switch go. The module sends what its registers hold for each\n"
           "      edge; a module whose blocking address is Set sends nothing.\n"
           "  zvrctl sim state --group G --address A --code C --value V\n"
           "         (--tcp 127.0.0.1:PORT of zvr-sim) [--dry-run]\n"
           "      sets the live value that a data-select with code C (0..127) reads from the\n"
           "      virtual module at G/A to V (0..255): a relay's And inputs (2) and state (3),\n"
           "      Or inputs (4) and state (5), loop type (6), position (7), loop timer (8 s,\n"
           "      9 min), relay timer (10 s, 11 min); a push-button module's blocking state\n"
           "      (2: 16 free, any other value blocked). The state file shows it; other\n"
           "      codes, and an address without a module, change nothing.\n";
    // The rc5 and touch usage texts follow press and state, so a failing `zvrctl sim` lists all
    // four.
    printSimRc5Usage(out);
    printTouchUsage(out);
}

// The first word must match exactly. No words, or any other word, leads to the message and usage
// text on err with kUsageError.
int runSim(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!args.isEmpty() && args.first() == QLatin1String("press"))
        return runPress(args.mid(1), out, err);
    if (!args.isEmpty() && args.first() == QLatin1String("state"))
        return runState(args.mid(1), out, err);
    if (!args.isEmpty() && args.first() == QLatin1String("rc5"))
        return runSimRc5(args.mid(1), out, err);
    if (!args.isEmpty() && args.first() == QLatin1String("touch"))
        return runTouch(args.mid(1), out, err);
    err << "zvrctl sim: the commands are 'press', 'state', 'rc5' and 'touch'\n";
    printSimUsage(err);
    return kUsageError;
}

} // namespace zvrctl

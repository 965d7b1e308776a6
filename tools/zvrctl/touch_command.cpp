/*
 * Implements `zvrctl sim touch`. It parses the arguments into TouchOptions, checks that the
 * target, screen and switch are all present, and chooses the touch and release edges. It then
 * joins the panel telegrams for each edge into one bus sequence, which is sent or printed.
 */
#include "touch_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "bus/sim_control.h"
#include "panel/panel_buttons.h"

#include <optional>

using zvr::sim::TouchEvent;

namespace zvrctl {

namespace {

// Screen and switch stay empty until given, which lets the parser tell a missing option from a
// given one.
struct TouchOptions {
    TargetOptions target;
    std::optional<int> screen;
    std::optional<int> switchNr;
    bool hold = false;
    bool release = false;
};

TouchOptions parseTouch(const QStringList& args) {
    TouchOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The shared target options get the first look at each argument, and only the rest are
        // touch options.
        if (o.target.take(args, i))
            continue;
        if (a == QLatin1String("--screen"))
            o.screen = parseNumber(takeValue(args, i), 1, zvr::panel::kButtonScreens,
                                   QStringLiteral("screen"));
        else if (a == QLatin1String("--switch"))
            o.switchNr = parseNumber(takeValue(args, i), 1, zvr::panel::kScreenSwitches,
                                     QStringLiteral("switch"));
        else if (a == QLatin1String("--hold"))
            o.hold = true;
        else if (a == QLatin1String("--release"))
            o.release = true;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // Checked after the loop, so the options may come in any order.
    if (!o.target.hasModule() || !o.screen || !o.switchNr)
        throw UsageError(
            QStringLiteral("'touch' needs --group G, --address A, --screen S and --switch K"));
    if (o.hold && o.release)
        throw UsageError(QStringLiteral("--hold and --release exclude each other"));
    return o;
}

} // namespace

void printTouchUsage(QTextStream& out) {
    out << "  zvrctl sim touch --group G --address A --screen S --switch K [--hold | --release]\n"
           "         (--tcp 127.0.0.1:PORT of zvr-sim) [--dry-run]\n"
           "      touches switch K (1..60) of screen S (1..16) of the virtual graphic panel at\n"
           "      G/A: a tap (touch and release); --hold only touches, --release lets go. The\n"
           "      panel sends the programmed registers of the switch that act on that edge.\n";
}

int runTouch(const QStringList& args, QTextStream& out, QTextStream& err) {
    TouchOptions o;
    // A usage error returns kUsageError before any telegram is built or sent.
    try {
        o = parseTouch(args);
        o.target.requireLinkUnlessDryRun();
    } catch (const UsageError& e) {
        err << "zvrctl sim touch: " << e.message << Qt::endl;
        return kUsageError;
    }
    // With neither flag this is a tap: Touch and then Release. --hold keeps only Touch, and
    // --release keeps only Release.
    QList<TouchEvent> events;
    if (!o.release)
        events << TouchEvent::Touch;
    if (!o.hold)
        events << TouchEvent::Release;
    zvr::bus::Sequence sequence;
    // The telegrams are appended in event order, so a tap's touch precedes its release in the
    // sequence.
    for (const TouchEvent e : events)
        sequence +=
            zvr::sim::touchTelegrams(e, *o.screen, *o.switchNr, *o.target.address, *o.target.group);
    return sendOrPrint(o.target, sequence, out, err);
}

} // namespace zvrctl

#include "sim_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "sim_control.h"

#include <optional>

using namespace zvr::bus;
using zvr::sim::PressEvent;

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;

struct PressOptions {
    std::optional<int> group;
    std::optional<int> address;
    std::optional<int> switchNr;
    bool longPress = false;
    bool hold = false;
    bool release = false;
    bool dryRun = false;
    LinkOptions link;
};

PressOptions parseOptions(const QStringList& args) {
    PressOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        if (o.link.take(args, i))
            continue;
        if (a == QLatin1String("--group"))
            o.group = parseNumber(value(), 0, 15, QStringLiteral("group"));
        else if (a == QLatin1String("--address"))
            o.address = parseNumber(value(), 0, 255, QStringLiteral("address"));
        else if (a == QLatin1String("--switch"))
            o.switchNr = parseNumber(value(), 1, 8, QStringLiteral("switch"));
        else if (a == QLatin1String("--long"))
            o.longPress = true;
        else if (a == QLatin1String("--hold"))
            o.hold = true;
        else if (a == QLatin1String("--release"))
            o.release = true;
        else if (a == QLatin1String("--dry-run"))
            o.dryRun = true;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    if (!o.group || !o.address || !o.switchNr)
        throw UsageError(QStringLiteral("'press' needs --group G, --address A and --switch N"));
    if (o.hold && o.release)
        throw UsageError(QStringLiteral("--hold and --release exclude each other"));
    if (o.release && o.longPress)
        throw UsageError(QStringLiteral("--long goes with a press, not with --release"));
    return o;
}

// A short press: down, up. A long press: down, the long time, up. --hold leaves the switch
// down (after the long time with --long); --release lets a held switch go.
Sequence pressSequence(const PressOptions& o) {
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
        out += zvr::sim::pressTelegrams(e, *o.switchNr, *o.address, *o.group);
    return out;
}

} // namespace

void printSimUsage(QTextStream& out) {
    out << "  zvrctl sim press --group G --address A --switch N [--long] [--hold | --release]\n"
           "         (--tcp 127.0.0.1:PORT of zvr-sim) [--dry-run]\n"
           "      presses switch N (1..8) of the virtual push-button module at G/A: a short\n"
           "      press (down and up), --long a long one; --hold keeps it down, --release\n"
           "      lets a held switch go. The module sends what its registers hold for each\n"
           "      edge.\n";
}

int runSim(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args.first() != QLatin1String("press")) {
        err << "zvrctl sim: the only command is 'press'\n";
        printSimUsage(err);
        return kUsageError;
    }
    PressOptions options;
    Sequence sequence;
    try {
        options = parseOptions(args.mid(1));
        sequence = pressSequence(options);
        if (!options.dryRun)
            options.link.require(QStringLiteral(" (or --dry-run)"));
    } catch (const UsageError& e) {
        err << "zvrctl sim press: " << e.message << Qt::endl;
        return kUsageError;
    }
    if (options.dryRun) {
        for (const Telegram& t : sequence)
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    return sendOverLink(options.link, sequence, err);
}

} // namespace zvrctl

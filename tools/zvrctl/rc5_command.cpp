/*
 * Parses the options of `zvrctl sim rc5` into a target module and a channel, then passes the
 * channel's telegrams from zvr::sim::rc5Telegrams to sendOrPrint, which prints them under
 * --dry-run or sends them over the link. Parsing reports problems by throwing UsageError.
 * runSimRc5 turns that into a message on err and the kUsageError status, so nothing is sent after
 * a bad argument.
 */
#include "rc5_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "bus/sim_control.h"
#include "modules/old_rc5_module.h"

#include <optional>

namespace zvrctl {

namespace {

// The channel stays empty until --channel is seen, so the check after the loop can tell a missing
// channel apart from any parsed value.
struct Rc5Options {
    TargetOptions target;
    std::optional<int> channel;
};

Rc5Options parseRc5Options(const QStringList& args) {
    Rc5Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The shared target options such as --group and --address are offered to
        // TargetOptions::take first; only arguments it does not claim are checked here.
        if (o.target.take(args, i))
            continue;
        // The channel must lie in 1..kRc5Channels, and parseNumber rejects anything else. A
        // repeated --channel overwrites the earlier one.
        if (a == QLatin1String("--channel"))
            o.channel = parseNumber(takeValue(args, i), 1, zvr::modules::kRc5Channels,
                                    QStringLiteral("channel"));
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // Group, address and channel are all required even with --dry-run, because the telegrams are
    // built from them.
    if (!o.target.hasModule() || !o.channel)
        throw UsageError(QStringLiteral("'rc5' needs --group G, --address A and --channel N"));
    return o;
}

} // namespace

void printSimRc5Usage(QTextStream& out) {
    out << "  zvrctl sim rc5 --group G --address A --channel N\n"
           "         (--tcp 127.0.0.1:PORT of zvr-sim) [--dry-run]\n"
           "      a remote's key of channel N (1..61) received by the virtual infrared\n"
           "      receiver at G/A: it sends the telegram of the channel's first register\n"
           "      (slot N + 2), which the relays follow; an empty channel sends nothing.\n";
}

int runSimRc5(const QStringList& args, QTextStream& out, QTextStream& err) {
    Rc5Options options;
    try {
        options = parseRc5Options(args);
        // The link is demanded only after a successful parse, and not at all under --dry-run.
        options.target.requireLinkUnlessDryRun();
    } catch (const UsageError& e) {
        err << "zvrctl sim rc5: " << e.message << Qt::endl;
        return kUsageError;
    }
    const TargetOptions& t = options.target;
    // The arguments go in the order channel, address, group. The optionals were checked in
    // parseRc5Options, so dereferencing them here cannot hit an empty one.
    return sendOrPrint(t, zvr::sim::rc5Telegrams(*options.channel, *t.address, *t.group), out, err);
}

} // namespace zvrctl

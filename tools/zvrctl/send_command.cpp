/*
 * Implements `zvrctl send`. parseOptions splits the arguments into target options, --params,
 * --version, the command word and any further positional words. buildSequence turns these into a
 * bus Sequence, and runSend passes it to sendOrPrint, which sends or prints it. Both steps throw
 * UsageError, which runSend reports as kUsageError before any link is used. The link is required
 * only without --dry-run, and only after the sequence has been built.
 */
#include "send_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "bus/sequences.h"

#include <optional>

using namespace zvr::bus;

namespace zvrctl {

namespace {

// positional holds every non-option word after the command. params and version stay raw text until
// buildSequence reads them.
struct SendOptions {
    QString command;
    QStringList positional;
    TargetOptions target;
    QString params;
    QString version;
};

SendOptions parseOptions(const QStringList& args) {
    SendOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // value() consumes the argument after the current one, so it runs only in the branches of
        // options that take a value.
        auto value = [&] { return takeValue(args, i); };
        // Target options such as --group, --address, --tcp and --dry-run are handled by
        // TargetOptions::take. Only arguments it leaves are matched below.
        if (o.target.take(args, i))
            continue;
        if (a == QLatin1String("--params"))
            o.params = value();
        else if (a == QLatin1String("--version"))
            o.version = value();
        else if (a.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("unknown option %1").arg(a));
        else if (o.command.isEmpty())
            o.command = a;
        else
            o.positional << a;
    }
    // The first non-option word becomes the command, even if it appears after other options.
    return o;
}

// Returns {address, group} in that order, matching the parameter order of the seq:: builders.
std::pair<int, int> requireTarget(const SendOptions& o) {
    if (!o.target.hasModule())
        throw UsageError(QStringLiteral("'%1' needs --group G and --address A").arg(o.command));
    return {*o.target.address, *o.target.group};
}

Sequence buildSequence(const SendOptions& o) {
    using Single = Sequence (*)(int, int);
    // These commands need nothing but the target, and each maps to a builder taking (address,
    // group).
    static const std::pair<const char*, Single> singles[] = {
        {"set", seq::set},
        {"reset", seq::reset},
        {"toggle", seq::toggle},
        {"status", seq::status},
        {"timer", seq::timer},
        {"dimmer", seq::dimmer},
        {"version", seq::version},
        {"reboot", seq::reboot},
        {"initialise", seq::initialise},
        {"empty-module", seq::emptyModule},
    };
    if (o.command.isEmpty())
        throw UsageError(QStringLiteral("no command given"));
    const bool takesPositional = o.command == QLatin1String("ds") ||
                                 o.command == QLatin1String("misc") ||
                                 o.command == QLatin1String("raw");
    // Commands that take no positional words reject any stray ones up front; for example `send set
    // 5` fails instead of ignoring the 5.
    if (!takesPositional && !o.positional.isEmpty())
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(o.positional.first()));
    for (const auto& [name, make] : singles) {
        if (o.command == QLatin1String(name)) {
            // The target is checked only once the command is recognised. An unknown command
            // without --group therefore still reports the unknown command.
            const auto [address, group] = requireTarget(o);
            return make(address, group);
        }
    }
    if (o.command == QLatin1String("ds") || o.command == QLatin1String("misc")) {
        if (o.positional.size() != 1)
            throw UsageError(QStringLiteral("'%1' needs one CODE").arg(o.command));
        // The code is range-checked before the target, so a bad code is reported even when --group
        // is missing.
        const int code = parseNumber(o.positional.first(), 0, 255, QStringLiteral("code"));
        const auto [address, group] = requireTarget(o);
        return o.command == QLatin1String("ds") ? seq::dataSelect(code, address, group)
                                                : seq::miscSelect(code, address, group);
    }
    if (o.command == QLatin1String("parameters")) {
        const auto [address, group] = requireTarget(o);
        // params is value-initialised, and each listed number sets the entry one below it. For
        // example, --params 1,16 sets entries 0 and 15, and a number listed twice just sets the
        // same entry again.
        seq::Parameters params{};
        for (const QString& item : o.params.split(QLatin1Char(','), Qt::SkipEmptyParts))
            params[parseNumber(item.trimmed(), 1, 16, QStringLiteral("parameter")) - 1] = true;
        return seq::parameters(address, group, params, seq::parameterLocation(o.version));
    }
    if (o.command == QLatin1String("raw")) {
        // An odd count would leave a byte without its partner, so it is refused. For example, `raw
        // 1 2 3 4` gives two telegrams, (1,2) and (3,4).
        if (o.positional.isEmpty() || o.positional.size() % 2 != 0)
            throw UsageError(QStringLiteral("'raw' needs bytes in pairs: B0 B1 [B0 B1 ...]"));
        Sequence s;
        for (qsizetype i = 0; i < o.positional.size(); i += 2)
            s.append(
                Telegram::raw(parseNumber(o.positional[i], 0, 255, QStringLiteral("byte")),
                              parseNumber(o.positional[i + 1], 0, 255, QStringLiteral("byte"))));
        return s;
    }
    throw UsageError(QStringLiteral("unknown command '%1'").arg(o.command));
}

} // namespace

void printSendUsage(QTextStream& out) {
    out << "usage:\n"
           "  zvrctl send COMMAND --group G --address A (--tcp HOST:PORT | --serial DEVICE "
           "[--old-interface]) [--dry-run]\n"
           "      COMMAND: set reset toggle status timer dimmer version reboot initialise "
           "empty-module\n"
           "  zvrctl send ds CODE --group G --address A ...     data-select\n"
           "  zvrctl send misc CODE --group G --address A ...   misc-select\n"
           "  zvrctl send parameters --params 1,16 [--version TEXT] --group G --address A ...\n"
           "  zvrctl send raw B0 B1 [B0 B1 ...] ...             one telegram per pair\n"
           "  --dry-run prints each telegram as two hex bytes and connects to nothing.\n";
}

int runSend(const QStringList& args, QTextStream& out, QTextStream& err) {
    Sequence sequence;
    SendOptions options;
    try {
        options = parseOptions(args);
        sequence = buildSequence(options);
        // The link check comes after buildSequence, so a command error is reported before a
        // missing --tcp or --serial.
        if (!options.target.dryRun)
            options.target.link.require();
    } catch (const UsageError& e) {
        err << "zvrctl send: " << e.message << Qt::endl;
        return kUsageError;
    }
    return sendOrPrint(options.target, sequence, out, err);
}

} // namespace zvrctl

/*
 * Reads the simulator's command line into a SimulatorOptions value. parseSimulatorArguments walks
 * the arguments once, left to right, setting switches directly and passing each flag's value, the
 * next argument, to its own check; parseListenAddress is the check for --listen. The first bad or
 * unknown argument ends the walk with an error and no options. simulatorUsage gives the help text
 * for the same flags.
 */
#include "options.h"

namespace zvr::sim {

zvr::Result<quint16> parseListenAddress(const QString& text) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? text : text.left(colon);
    if (host != QLatin1String("127.0.0.1"))
        return makeError(QStringLiteral("zvr-sim listens on 127.0.0.1 only, not on '%1' "
                                        "(give --listen 127.0.0.1:PORT)")
                             .arg(host));
    bool ok = false;
    // With no colon, ok stays false, so a bare host is an error rather than port 0; toUInt also
    // fails on a minus sign or letters.
    const uint port = colon < 0 ? 0 : text.mid(colon + 1).toUInt(&ok, 10);
    if (!ok || port > 65535)
        return makeError(
            QStringLiteral("--listen needs 127.0.0.1:PORT with PORT 0..65535, not '%1'").arg(text));
    return static_cast<quint16>(port);
}

// A flag given twice keeps its last value, and --help does not stop the walk, so an error after it
// is still returned. Fields no flag names keep SimulatorOptions' own initial values.
zvr::Result<SimulatorOptions> parseSimulatorArguments(const QStringList& arguments) {
    SimulatorOptions o;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Each flag that takes a value checks this before its ++i, so a flag at the end of the
        // list never reads past it.
        const bool hasValue = i + 1 < arguments.size();
        auto needsValue = [&] { return makeError(QStringLiteral("%1 needs a value").arg(a)); };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--no-echo")) {
            o.echo = false;
        } else if (a == QLatin1String("--pace")) {
            o.pace = true;
        } else if (a == QLatin1String("--one-stream")) {
            o.oneStream = true;
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else if (a == QLatin1String("--listen")) {
            if (!hasValue)
                return needsValue();
            // The ++i takes the value, so the loop skips it; a failed parse passes its error on
            // unchanged.
            const auto port = parseListenAddress(arguments[++i]);
            if (!port)
                return port.error();
            o.port = *port;
        } else if (a == QLatin1String("--project")) {
            if (!hasValue)
                return needsValue();
            o.projectDir = arguments[++i];
        } else if (a == QLatin1String("--state")) {
            if (!hasValue)
                return needsValue();
            o.stateFile = arguments[++i];
        } else if (a == QLatin1String("--traffic")) {
            if (!hasValue)
                return needsValue();
            bool ok = false;
            const QString& text = arguments[++i];
            // The range check below is written negated, so it also rejects NaN, for which both
            // comparisons are false.
            const double seconds = text.toDouble(&ok);
            // At least 1 ms, at most a day: the timer needs a finite, positive interval.
            if (!ok || !(seconds >= 0.001 && seconds <= 86400))
                return makeError(
                    QStringLiteral("--traffic needs seconds from 0.001 to 86400, not '%1'")
                        .arg(text));
            o.trafficSeconds = seconds;
        } else if (a == QLatin1String("--seed")) {
            if (!hasValue)
                return needsValue();
            bool ok = false;
            const QString& text = arguments[++i];
            // The seed is written before ok is checked, but the error return discards the options,
            // so a bad seed never takes effect.
            o.seed = text.toUInt(&ok, 10);
            if (!ok)
                return makeError(QStringLiteral("--seed needs a whole number, not '%1'").arg(text));
        } else {
            return makeError(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    return o;
}

// A flag added to parseSimulatorArguments needs its line in this text as well.
QString simulatorUsage() {
    return QStringLiteral(
        "zvr-sim: a virtual bus interface on this computer\n"
        "\n"
        "  zvr-sim [--listen 127.0.0.1:PORT] [--project DIR] [--state FILE]\n"
        "          [--traffic SECONDS] [--seed N] [--no-echo] [--pace] [--one-stream]\n"
        "          [--verbose]\n"
        "\n"
        "  --listen 127.0.0.1:PORT  where clients connect (default 127.0.0.1:10001; port 0\n"
        "                           picks a free one); the first line of output says\n"
        "                           'listening 127.0.0.1:PORT'\n"
        "  --project DIR            one virtual module per member of the project's\n"
        "                           Members.xml; other modules come when programmed\n"
        "  --state FILE             the slots of every module as JSON, rewritten after\n"
        "                           each change\n"
        "  --traffic SECONDS        members send telegrams now and then, about every\n"
        "                           SECONDS (push-buttons Set and Reset, sensors Value)\n"
        "  --seed N                 the traffic's choices (default 1)\n"
        "  --no-echo                a client does not get its own telegrams back\n"
        "  --pace                   telegrams reach the clients at the bus's real rate\n"
        "                           (9600 baud, 8N1: 480 a second), so long sequences\n"
        "                           and progress bars take the time they take on a house\n"
        "  --one-stream             every module hears the bus as one stream, in the order\n"
        "                           the bus carries it, as modules on a wire do: two clients\n"
        "                           whose program sequences interleave corrupt slots (by\n"
        "                           default each client's sequences are followed on their\n"
        "                           own)\n"
        "  --verbose                one line per telegram on the bus\n");
}

} // namespace zvr::sim

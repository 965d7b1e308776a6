/*
 * Turns zvr-hub's command line into HubOptions and enforces how the options may combine.
 * parseHubArguments reads flags and value options in a single pass, with hostAndPort checking each
 * HOST:PORT value. Once the loop ends, it checks the options against each other: exactly one
 * interface, --old-interface only with --serial, and --allow required exactly when listening on a
 * non-loopback address. With loopbackOnly, it also refuses a non-loopback --listen and any --tcp
 * host that bus::isAllowedHost rejects. hubUsage supplies the text that main prints for --help and
 * after an error.
 */
#include "hub_options.h"

#include "bus/tcp_link.h"

namespace zvr::hub {

namespace {

// "HOST:PORT" with PORT 0..65535 (minPort 1 for an endpoint to reach).
zvr::Result<QPair<QString, quint16>> hostAndPort(const QString& option, const QString& text,
                                                 uint minPort) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // With no colon, the port is left at 0 and ok stays false, so the check below rejects the text
    // whatever minPort is.
    const uint port = colon < 0 ? 0 : text.mid(colon + 1).toUInt(&ok, 10);
    // colon == 0 means an empty host such as ":80". A non-numeric port fails through ok. minPort 0
    // lets --listen ask for port 0, while --tcp passes 1 so it needs a port it can actually reach.
    if (colon <= 0 || !ok || port < minPort || port > 65535)
        return makeError(QStringLiteral("%1 needs HOST:PORT with PORT %2..65535, not '%3'")
                             .arg(option)
                             .arg(minPort)
                             .arg(text));
    // The cast cannot truncate because port was checked against 65535 just above.
    return QPair<QString, quint16>{text.left(colon), static_cast<quint16>(port)};
}

} // namespace

bool isLoopbackAddress(const QHostAddress& address) {
    return address.isLoopback();
}

// Repeated value options overwrite one another, so the last one wins, except --allow, which
// appends each network. Validation that involves more than one option waits until every argument
// has been read.
zvr::Result<HubOptions> parseHubArguments(const QStringList& arguments, bool loopbackOnly) {
    HubOptions o;
    bool listenGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Computed before any check so that a value option given as the last argument is reported
        // as missing its value rather than running past the end of the list.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (a == QLatin1String("--old-interface")) {
            o.olderInterface = true;
            continue;
        }
        if (a == QLatin1String("--verbose")) {
            o.verbose = true;
            continue;
        }
        // Any argument that is neither a known flag nor one of these five options is an error, so
        // a typo stops the hub from starting instead of being ignored.
        const bool takesValue = a == QLatin1String("--tcp") || a == QLatin1String("--serial") ||
                                a == QLatin1String("--listen") || a == QLatin1String("--allow") ||
                                a == QLatin1String("--state");
        if (!takesValue)
            return makeError(QStringLiteral("unknown argument '%1'").arg(a));
        if (!hasValue)
            return makeError(QStringLiteral("%1 needs a value").arg(a));
        // Advancing i here consumes the value, so the loop does not treat it as an argument of its
        // own.
        const QString value = arguments[++i];
        if (a == QLatin1String("--tcp")) {
            const auto endpoint = hostAndPort(a, value, 1);
            if (!endpoint)
                return endpoint.error();
            o.tcpHost = endpoint->first;
            o.tcpPort = endpoint->second;
            // The host is checked as it is written, before any name lookup, against the rule
            // applied under loopbackOnly.
            if (!bus::isAllowedHost(o.tcpHost, loopbackOnly))
                return makeError(
                    QStringLiteral("--tcp %1: only this computer may be reached here").arg(value));
        } else if (a == QLatin1String("--serial")) {
            o.serialDevice = value;
        } else if (a == QLatin1String("--listen")) {
            const auto endpoint = hostAndPort(a, value, 0);
            if (!endpoint)
                return endpoint.error();
            const QHostAddress address(endpoint->first);
            // A host name, or an IPv6 address, is refused here: listening needs a literal IPv4
            // address.
            if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
                return makeError(
                    QStringLiteral("--listen needs an IPv4 address, not '%1'").arg(value));
            o.listenAddress = address;
            o.listenPort = endpoint->second;
            listenGiven = true;
        } else if (a == QLatin1String("--allow")) {
            // parseSubnet yields the network address and its prefix length; a null address means
            // the text could not be parsed.
            const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(value);
            if (subnet.first.isNull() || !value.contains(QLatin1Char('/')))
                return makeError(
                    QStringLiteral("--allow needs a network such as 192.168.1.0/24, not '%1'")
                        .arg(value));
            o.allowed.append(subnet);
        } else {
            o.stateFile = value;
        }
    }
    // A --help run returns before the checks below, so a help request with an incomplete command
    // line still prints the usage text.
    if (o.help)
        return o;
    // Both empty or both set fail alike: the hub drives exactly one interface.
    if (o.tcpHost.isEmpty() == o.serialDevice.isEmpty())
        return makeError(QStringLiteral("give the interface: --tcp HOST:PORT or --serial DEVICE"));
    if (o.olderInterface && o.serialDevice.isEmpty())
        return makeError(QStringLiteral("--old-interface goes with --serial"));
    if (!isLoopbackAddress(o.listenAddress)) {
        if (!listenGiven || o.allowed.isEmpty())
            return makeError(QStringLiteral("listening on %1 lets other computers reach the bus: "
                                            "give --allow CIDR for the networks to let in")
                                 .arg(o.listenAddress.toString()));
        if (loopbackOnly)
            return makeError(QStringLiteral("--listen %1: only this computer may listen here")
                                 .arg(o.listenAddress.toString()));
    } else if (!o.allowed.isEmpty()) {
        // When listening on loopback, only this computer can connect, so an --allow network would
        // have no effect and is refused.
        return makeError(QStringLiteral("--allow goes with --listen on another address than "
                                        "127.0.0.1: this computer only is let in"));
    }
    return o;
}

// This text is printed on its own for --help and after the error message when parsing fails.
QString hubUsage() {
    return QStringLiteral(
        "zvr-hub: one bus interface shared by several tools\n"
        "\n"
        "  zvr-hub (--tcp HOST:PORT | --serial DEVICE [--old-interface])\n"
        "          [--listen ADDR:PORT] [--allow CIDR]... [--state FILE] [--verbose]\n"
        "\n"
        "  --tcp HOST:PORT          the bus interface on the network\n"
        "  --serial DEVICE          the bus interface on a serial line (9600 baud, 8N1)\n"
        "  --old-interface          the older interface's flow control\n"
        "  --listen ADDR:PORT       where clients connect (default 127.0.0.1:10002; port 0\n"
        "                           picks a free one); the first line of output says\n"
        "                           'listening ADDR:PORT'\n"
        "  --allow CIDR             with another address than 127.0.0.1: a network whose\n"
        "                           clients are let in (repeatable); required there\n"
        "  --state FILE             the hub's state as JSON, rewritten as it changes:\n"
        "                           the interface up or down, the clients with their\n"
        "                           address and telegrams in and out, the queue's length,\n"
        "                           the client that holds the bus\n"
        "  --verbose                one line per telegram to and from the bus\n"
        "\n"
        "Clients speak to the hub as to the bus interface itself: two-byte telegrams, no\n"
        "framing. The configuration tool (its TCP setting pointed at the hub), zvrctl --tcp\n"
        "and scripts work through it unchanged. What a client can rely on:\n"
        "  - it gets every telegram the bus carries, once, in bus order, its own included\n"
        "    as the interface hands them back;\n"
        "  - its telegrams go out in the order it sent them, at the bus's pace (480 a\n"
        "    second), taking turns with the other clients, one command sequence a turn;\n"
        "  - a command sequence (a program sequence of three telegrams: a slot, a\n"
        "    re-address, the parameters; a data- or misc-select of two) goes out whole,\n"
        "    never interleaved with another client's telegrams; an incomplete one waits\n"
        "    for the rest of it;\n"
        "  - after a data- or misc-select or a status request the client keeps the bus\n"
        "    while the answers come: until the bus has been quiet for 0.3 s, 20 s at most;\n"
        "  - a program sequence still incomplete after 2 s, or left so by a client that\n"
        "    goes, is dropped and never goes out (a lone data or misc telegram goes alone);\n"
        "  - while the interface is down, telegrams are dropped, each named in the log;\n"
        "    the hub reconnects (0.1 s, doubling to 5 s between attempts) and the\n"
        "    clients stay connected; nothing sent before a drop goes out after it;\n"
        "  - a client that does not read is disconnected, with a log line, once 1 MiB\n"
        "    waits for it; a client that floods waits in TCP, the others keep their turns.\n"
        "A connection whose first bytes are 'zvr-hub status?' and a newline gets the state\n"
        "(as in --state) instead: 'zvrctl hub status --tcp HUB' prints it.\n");
}

} // namespace zvr::hub

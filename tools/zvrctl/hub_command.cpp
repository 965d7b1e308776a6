/*
 * Asks a zvr-hub over TCP for its state and prints that state as indented JSON. runHub accepts
 * only "status --tcp HOST:PORT" and refuses any host that isAllowedHost rejects. It then connects
 * a QTcpSocket, sends the status request once connected, and collects everything received until
 * the marker and a final newline arrive, the socket closes or fails, or the timeout runs out. The
 * JSON is parsed from the text after the last marker.
 */
#include "hub_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "bus/tcp_link.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

namespace zvrctl {

namespace {

// What a connection to the hub sends first to get its state, and what precedes the answer.
constexpr char kStatusRequest[] = "zvr-hub status?\n";
// The JSON answer follows this text on the same line.
constexpr char kStatusMarker[] = "zvr-hub state ";
// Upper bound for the whole wait, covering both connecting and the answer.
constexpr int kTimeoutMs = 10000;

} // namespace

void printHubUsage(QTextStream& out) {
    out << "  zvrctl hub status --tcp HOST:PORT\n"
           "      the state of the zvr-hub at HOST:PORT as JSON: the interface up or down, its\n"
           "      clients with their address and telegrams in and out, the queue's length and\n"
           "      the client that holds the bus\n";
}

int runHub(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString tcp;
    try {
        if (args.value(0) != QLatin1String("status"))
            throw UsageError(QStringLiteral("give 'hub status --tcp HOST:PORT'"));
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--tcp"))
                tcp = takeValue(args, i);
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
        }
        if (tcp.isEmpty())
            throw UsageError(QStringLiteral("'hub status' needs --tcp HOST:PORT"));
        // Parsed here only so that a malformed endpoint counts as a usage error; the result is
        // discarded and the endpoint is parsed again below.
        parseEndpoint(tcp);
    } catch (const UsageError& e) {
        err << "zvrctl hub: " << e.message << Qt::endl;
        return kUsageError;
    }
    const auto [host, port] = parseEndpoint(tcp);
    // The refusal message names ZVR_LOOPBACK_ONLY as the reason the host is rejected.
    if (!zvr::bus::isAllowedHost(host)) {
        err << "zvrctl hub: " << host << " is not this computer (ZVR_LOOPBACK_ONLY)" << Qt::endl;
        return kFailed;
    }
    QTcpSocket socket;
    QByteArray answer;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::connected, [&socket] { socket.write(kStatusRequest); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&closed] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&closed] { closed = true; });
    socket.connectToHost(host, port);
    // Ending with '\n' after the marker has appeared means the answer line is complete.
    waitFor([&] { return closed || (answer.contains(kStatusMarker) && answer.endsWith('\n')); },
            kTimeoutMs);
    // Picks up whatever arrived after the last readyRead was handled.
    answer += socket.readAll();
    // Telegrams of the bus may come before the answer; the answer is the last line.
    const qsizetype at = answer.lastIndexOf(kStatusMarker);
    const QJsonDocument state =
        at < 0 ? QJsonDocument()
               : QJsonDocument::fromJson(answer.mid(at + qsizetype(sizeof(kStatusMarker) - 1)));
    if (!state.isObject()) {
        err << "zvrctl hub: no state from " << tcp << ": "
            << (socket.error() == QAbstractSocket::UnknownSocketError ? QStringLiteral("no answer")
                                                                      : socket.errorString())
            << Qt::endl;
        return kFailed;
    }
    // QJsonDocument::toJson prints in indented form by default.
    out << state.toJson();
    out.flush();
    return 0;
}

} // namespace zvrctl

#include "cli_link.h"

#include "cli_args.h"

#include "bus/serial_link.h"
#include "bus/tcp_link.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

using namespace zvr::bus;

namespace zvrctl {

namespace {

constexpr int kLinkError = 1;
// 384 telegrams at 9600 baud take about 0.8 s; allow for a slow older interface.
constexpr int kSerialSendMs = 60000;
constexpr int kTcpSendMs = 30000;

// "N of M telegrams went out": those the link passed on to the system before it stopped.
QString wentOut(const Link& link, const Sequence& sequence) {
    const qint64 out = std::min<qint64>(link.bytesPassedOn() / 2, sequence.size());
    return QStringLiteral("%1 of %2 telegrams went out").arg(out).arg(sequence.size());
}

} // namespace

bool LinkOptions::take(const QStringList& args, qsizetype& i) {
    const QString& a = args[i];
    const auto value = [&] { return takeValue(args, i); };
    if (a == QLatin1String("--tcp"))
        tcp = value();
    else if (a == QLatin1String("--serial"))
        serial = value();
    else if (a == QLatin1String("--old-interface"))
        olderInterface = true;
    else
        return false;
    return true;
}

void LinkOptions::require(const QString& alternative) const {
    if (tcp.isEmpty() == serial.isEmpty())
        throw UsageError(
            QStringLiteral("give one of --tcp HOST:PORT or --serial DEVICE%1").arg(alternative));
    if (!tcp.isEmpty())
        parseEndpoint(tcp);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline. Each pass handles what has come and returns (a pass with a
    // time limit keeps waiting for more until the limit, late for the condition).
    // A timer may fire a little early (a coarse timer by up to 5 %): it is wound again until
    // the deadline has passed, or the last pass would wait for an event that never comes.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [&wake, &deadline] {
        if (!deadline.hasExpired())
            wake.start(std::max<qint64>(1, deadline.remainingTime()));
    });
    wake.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::unique_ptr<Link> openLink(const LinkOptions& options, const QString& who, QTextStream& err,
                               const std::function<void(Link&)>& wire) {
    if (!options.tcp.isEmpty()) {
        const auto [host, port] = parseEndpoint(options.tcp);
        auto link = std::make_unique<TcpLink>();
        QString failure;
        // A peer may send and close at once: the link was up even when it is down again by the
        // time the wait looks, and the caller hears of the close through what `wire` connected.
        bool cameUp = false;
        const QMetaObject::Connection failed =
            QObject::connect(link.get(), &TcpLink::connectFailed,
                             [&failure](const QString& reason) { failure = reason; });
        const QMetaObject::Connection up =
            QObject::connect(link.get(), &TcpLink::connected, [&cameUp] { cameUp = true; });
        if (wire)
            wire(*link);
        link->connectTo(host, port);
        waitFor([&] { return cameUp || link->isUp() || !failure.isEmpty(); },
                TcpLink::kConnectTimeoutMs + 2000);
        QObject::disconnect(failed);
        QObject::disconnect(up);
        if (!cameUp && !link->isUp()) {
            err << who << ": no connection to " << options.tcp << ": "
                << (failure.isEmpty() ? QStringLiteral("timed out") : failure) << Qt::endl;
            return nullptr;
        }
        return link;
    }
    auto link = std::make_unique<SerialLink>();
    link->setPortParameters(options.serial, options.olderInterface);
    if (wire)
        wire(*link);
    if (const zvr::Status s = link->open(); !s) {
        err << who << ": cannot open " << s.errorText() << Qt::endl;
        return nullptr;
    }
    return link;
}

void closeLink(Link& link) {
    if (auto* tcp = qobject_cast<TcpLink*>(&link))
        tcp->disconnectFromBus();
    else if (auto* serial = qobject_cast<SerialLink*>(&link))
        serial->close();
}

int sendOverLink(const LinkOptions& options, const Sequence& sequence, QTextStream& err) {
    const std::unique_ptr<Link> link = openLink(options, QStringLiteral("zvrctl"), err);
    if (!link)
        return kLinkError;
    link->write(sequence);
    const bool serial = options.tcp.isEmpty();
    if (!waitFor([&] { return link->pendingBytes() == 0 || !link->isUp(); },
                 serial ? kSerialSendMs : kTcpSendMs) ||
        !link->isUp()) {
        err << "zvrctl: "
            << (serial ? QStringLiteral("the serial port ") : QStringLiteral("the connection to "))
            << options.name() << (serial ? QStringLiteral(" stopped") : QStringLiteral(" closed"))
            << " before everything was sent; " << wentOut(*link, sequence) << Qt::endl;
        return kLinkError;
    }
    closeLink(*link);
    return 0;
}

bool TargetOptions::take(const QStringList& args, qsizetype& i) {
    if (link.take(args, i))
        return true;
    const QString& a = args[i];
    if (a == QLatin1String("--group"))
        group = parseNumber(takeValue(args, i), 0, 15, QStringLiteral("group"));
    else if (a == QLatin1String("--address"))
        address = parseNumber(takeValue(args, i), 0, 255, QStringLiteral("address"));
    else if (a == QLatin1String("--dry-run"))
        dryRun = true;
    else
        return false;
    return true;
}

bool MemberOptions::take(const QStringList& args, qsizetype& i) {
    if (target.link.take(args, i))
        return true;
    const QString& a = args[i];
    if (a == QLatin1String("--project"))
        project = takeValue(args, i);
    else if (a == QLatin1String("--member"))
        member = takeValue(args, i);
    else if (a == QLatin1String("--dry-run"))
        target.dryRun = true;
    else
        return false;
    return true;
}

void MemberOptions::require(const QString& command) const {
    if (project.isEmpty() || member.isEmpty())
        throw UsageError(QStringLiteral("'%1' needs --project DIR and --member M").arg(command));
    target.requireLinkUnlessDryRun();
}

void TargetOptions::requireLinkUnlessDryRun() const {
    if (!dryRun)
        link.require(QStringLiteral(" (or --dry-run)"));
}

int sendOrPrint(const TargetOptions& target, const zvr::bus::Sequence& sequence, QTextStream& out,
                QTextStream& err) {
    if (target.dryRun) {
        for (const zvr::bus::Telegram& t : sequence)
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    return sendOverLink(target.link, sequence, err);
}

} // namespace zvrctl

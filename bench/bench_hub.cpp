// zvr-hub against the virtual bus at the bus's own rate (480 telegrams a second): the wall time
// of commissioning the demo house (`zvrctl program --all`, `zvrctl readout --all`) through the
// hub divided by the time straight on the bus (aim: at most 1.03), and the time the hub adds to
// one telegram's way to the bus and back at loopback (median and 99th percentile).
#include "project_members.h"
#include "virtual_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace zvr;

namespace {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double runZvrctl(const QStringList& args) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(ZVRCTL_PATH), args);
    if (!p.waitForStarted(5000))
        return -1;
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 600000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::fprintf(stderr, "bench_hub: zvrctl %s failed: %s\n", qPrintable(args.first()),
                     p.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

// zvr-hub in front of the bus at `port`; its own port, 0 when it did not start.
quint16 startHub(QProcess& hub, quint16 port) {
    hub.start(QStringLiteral(ZVR_HUB_PATH),
              {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port),
               QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!waitUntil([&] { return hub.canReadLine() || hub.state() == QProcess::NotRunning; }, 10000))
        return 0;
    const QByteArray line = hub.readLine().trimmed();
    return line.mid(line.lastIndexOf(':') + 1).toUShort();
}

struct House {
    QTemporaryDir dir;
    sim::VirtualBus bus;
    explicit House(sim::BusOptions options) : bus(options) {
        const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), QDir(dir.path()).filePath(name));
        if (const auto members = sim::readProjectMembers(dir.path()); members.ok())
            for (const sim::VirtualModule& m : members->modules)
                bus.modules().add(m);
        if (!bus.listen(0))
            std::fprintf(stderr, "bench_hub: no loopback port\n");
    }
    QStringList all(const char* command, quint16 port) const {
        return {QString::fromLatin1(command),
                QStringLiteral("--project"),
                dir.path(),
                QStringLiteral("--all"),
                QStringLiteral("--tcp"),
                QStringLiteral("127.0.0.1:%1").arg(port)};
    }
};

// Round trips of one telegram at a time, 4 ms apart, in microseconds, sorted.
std::vector<double> roundTrips(quint16 port, int count) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    std::vector<double> us;
    if (!socket.waitForConnected(5000))
        return us;
    waitUntil([] { return false; }, 200); // the hub's link settles
    socket.readAll();
    QByteArray got;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    for (int i = 0; i < count; ++i) {
        // Below the bus's rate, so that the pace never holds a telegram back: what is measured
        // is the hub's own time.
        waitUntil([] { return false; }, 4);
        got.clear();
        const char t[2] = {char(i & 0x7F), char(0x3E)}; // Set, group 14: nobody answers
        QElapsedTimer timer;
        timer.start();
        socket.write(t, 2);
        if (!waitUntil([&] { return got.size() >= 2; }, 5000))
            break;
        us.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    return us;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

    sim::BusOptions paced;
    paced.paceTelegramsPerSecond = sim::kBusTelegramsPerSecond;
    std::printf("Commissioning the demo house at %d telegrams a second, through zvr-hub and "
                "straight on the bus\n",
                sim::kBusTelegramsPerSecond);
    for (const char* command : {"program", "readout"}) {
        House straight(paced);
        House through(paced);
        // Both read out what they programmed first.
        if (std::string(command) == "readout") {
            runZvrctl(straight.all("program", straight.bus.port()));
            runZvrctl(through.all("program", through.bus.port()));
        }
        QProcess hub;
        const quint16 hubPort = startHub(hub, through.bus.port());
        if (hubPort == 0) {
            std::fprintf(stderr, "bench_hub: zvr-hub did not start\n");
            return 1;
        }
        const double direct = runZvrctl(straight.all(command, straight.bus.port()));
        const double viaHub = runZvrctl(through.all(command, hubPort));
        std::printf("%-8s --all  straight %7.2f s  through the hub %7.2f s  ratio %.3f  "
                    "(aim: at most 1.03)\n",
                    command, direct, viaHub, viaHub / direct);
        hub.terminate();
        hub.waitForFinished(5000);
    }

    House unpaced{sim::BusOptions{}};
    QProcess hub;
    const quint16 hubPort = startHub(hub, unpaced.bus.port());
    constexpr int kTrips = 1000;
    const std::vector<double> direct = roundTrips(unpaced.bus.port(), kTrips);
    const std::vector<double> viaHub = roundTrips(hubPort, kTrips);
    std::printf(
        "one telegram there and back at loopback (%d times, 4 ms apart, bus without pace):\n"
        "  straight         median %7.1f us  99th percentile %7.1f us\n"
        "  through the hub  median %7.1f us  99th percentile %7.1f us\n"
        "  the hub adds     median %7.1f us  99th percentile %7.1f us\n",
        kTrips, percentile(direct, 0.5), percentile(direct, 0.99), percentile(viaHub, 0.5),
        percentile(viaHub, 0.99), percentile(viaHub, 0.5) - percentile(direct, 0.5),
        percentile(viaHub, 0.99) - percentile(direct, 0.99));
    hub.terminate();
    hub.waitForFinished(5000);
    return 0;
}

/*
 * Starts zvr-sim as a child process on a loopback port that the system picks, then drives it with
 * the zvrctl command line and raw bus clients. The tests check what reaches other connected
 * clients and what the simulator writes into its JSON state file. Each test reads the bound port
 * back from the child before connecting anything; a port of 0 means the child never listened, and
 * its error output is printed instead. Checks on the state file poll with waitUntil rather than
 * read it once. The tests expect exit code 2 from every refused command or argument.
 */
#include "sim_support.h"
#include "support/child_process.h"

#include <memory>

#include <gtest/gtest.h>

using zvr::test::BusClient;
using zvr::test::TempDir;
using zvr::test::waitUntil;

namespace {

// zvrctl's exit code, run to its end; its error output into err.
int zvrctl(const QStringList& args, QByteArray* err = nullptr) {
    // Callers that print the error text on failure pass a buffer; the others pass nothing, and
    // only the exit code is kept.
    const zvr::test::CliRun run = zvr::test::runToEnd(QStringLiteral(ZVRCTL_PATH), args);
    if (err)
        *err = run.err;
    return run.exitCode;
}

// zvr-sim as a child process, stopped when the test ends.
struct SimProcess : zvr::test::ChildProcess {
    explicit SimProcess(const QStringList& args)
        : ChildProcess(QStringLiteral(ZVR_SIM_PATH), args) {}
};

// zvr-sim on the small project of sim_support.h (a push button at 1/20, Keuken at 3/10), with
// a state file; `tcp` is its port for zvrctl.
struct SimOnProject {
    TempDir dir;
    // Initialised from dir, so dir must stay declared above state, since members initialise in
    // declaration order.
    QString state = dir.file(QStringLiteral("state.json"));
    // Held by pointer so that the child starts only in the constructor body, after the members
    // file exists.
    std::unique_ptr<SimProcess> sim;
    quint16 port = 0;
    QString tcp;

    SimOnProject() {
        // Written before the child is launched, so the --project directory already holds it when
        // zvr-sim starts.
        zvr::test::writeSimMembersFile(dir.path());
        sim = std::make_unique<SimProcess>(
            QStringList{"--listen", "127.0.0.1:0", "--project", dir.path(), "--state", state});
        port = sim->listeningPort();
        // EXPECT rather than ASSERT because a constructor cannot use gtest's returning ASSERT;
        // each test repeats the check with ASSERT_NE on port.
        EXPECT_NE(port, 0) << sim->process().readAllStandardError().toStdString();
        tcp = QStringLiteral("127.0.0.1:%1").arg(port);
    }
};

} // namespace

TEST(ZvrSimProcess, ZvrctlSendReachesAnotherClientAndProgramsTheStateFile) {
    TempDir dir;
    const QString state = dir.file(QStringLiteral("state.json"));
    // No --project here, so the test relies on the initialise command below to make 3/10 appear in
    // the state file.
    SimProcess sim({"--listen", "127.0.0.1:0", "--state", state});
    const quint16 port = sim.listeningPort();
    ASSERT_NE(port, 0) << sim.process().readAllStandardError().toStdString();

    // The monitor connects before zvrctl sends, so it is already on the bus when the frame goes
    // out.
    BusClient monitor(port);
    ASSERT_TRUE(waitUntil([&] { return monitor.isConnected(); }));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(port);
    QByteArray err;
    ASSERT_EQ(zvrctl({"send", "set", "--group", "3", "--address", "10", "--tcp", tcp}, &err), 0)
        << err.toStdString();
    // Waits for exactly the two bytes compared on the next line.
    ASSERT_TRUE(monitor.waitForBytes(2));
    EXPECT_EQ(monitor.received(), QByteArray("\x0a\x33", 2));

    // Initialise is what brings 3/10 into the state file; the polling below waits for that write
    // to land.
    ASSERT_EQ(zvrctl({"send", "initialise", "--group", "3", "--address", "10", "--tcp", tcp}), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return zvr::test::modulesInStateFile(state).contains(QStringLiteral("3/10")); }));
    const QJsonObject module =
        zvr::test::modulesInStateFile(state).value(QStringLiteral("3/10")).toObject();
    EXPECT_EQ(zvr::test::slotInStateFile(module, 1), (QJsonArray{10, 0xB3}));
    // The simulator keeps running after both commands.
    EXPECT_TRUE(sim.isRunning());
}

TEST(ZvrSimProcess, RefusesToListenAnywhereButLoopback) {
    // A documentation address, not this computer's: had the refusal gone, no port would open
    // towards a network (the parser's tests cover 0.0.0.0 without starting anything).
    SimProcess sim({"--listen", "192.0.2.1:10001"});
    // Up to 10 seconds for the refusal to end the child on its own.
    ASSERT_TRUE(sim.process().waitForFinished(10000));
    // The refusal is exit 2, with nothing on standard output and the reason on standard error.
    EXPECT_EQ(sim.process().exitCode(), 2);
    EXPECT_TRUE(sim.process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(sim.process().readAllStandardError().contains("listens on 127.0.0.1 only"));
}

TEST(ZvrSimProcess, ZvrctlSimPressSendsTheProgrammedToggleAndTheRelayStateFollows) {
    // Built on the project, so 1/20 and 3/10 exist in the simulator from the start.
    SimOnProject on;
    ASSERT_NE(on.port, 0);
    const QString& state = on.state;
    const QString& tcp = on.tcp;
    const quint16 port = on.port;
    // Switch 1 register 1 of the push button at 1/20: Toggle Keuken (3/10) on "Indrukken".
    ASSERT_EQ(zvrctl({"send", "raw", "20", "0xF1", "10", "0x23", "3", "0", "20", "0xF1", "0x82",
                      "0", "4", "0", "--tcp", tcp}),
              0);
    // Waits until slot 4 of 1/20 shows the raw programming; the press below depends on that write
    // having landed.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject m =
            zvr::test::modulesInStateFile(state).value(QStringLiteral("1/20")).toObject();
        return zvr::test::slotInStateFile(m, 4) == (QJsonArray{0x82, 0});
    }));
    const auto keukenOutput = [&] {
        return zvr::test::modulesInStateFile(state)
            .value(QStringLiteral("3/10"))
            .toObject()
            .value(QStringLiteral("output"));
    };
    // The relay starts off, so a later true can only come from the press.
    EXPECT_EQ(keukenOutput(), QJsonValue(false));

    // The monitor joins after the programming, so it receives only the press and the Toggle.
    BusClient monitor(port);
    ASSERT_TRUE(waitUntil([&] { return monitor.isConnected(); }));
    QByteArray err;
    ASSERT_EQ(
        zvrctl({"sim", "press", "--group", "1", "--address", "20", "--switch", "1", "--tcp", tcp},
               &err),
        0)
        << err.toStdString();
    // The press (down, up) and the module's Toggle right after the down.
    ASSERT_TRUE(monitor.waitForBytes(10));
    // Compared as spaced hex so that a mismatch prints readably; the ten bytes must arrive in this
    // order.
    EXPECT_EQ(monitor.received().toHex(' '), QByteArray("11 40 14 d1 0a 23 21 40 14 d1"));
    ASSERT_TRUE(waitUntil([&] { return keukenOutput() == QJsonValue(true); }));

    // Switch 9 is refused with exit 2.
    EXPECT_EQ(
        zvrctl({"sim", "press", "--group", "1", "--address", "20", "--switch", "9", "--tcp", tcp}),
        2);
}

TEST(ZvrSimProcess, ZvrctlSimStateSetsARelayValueThatADataSelectReadsAndTheStateFileShows) {
    SimOnProject on;
    ASSERT_NE(on.port, 0);
    const QString& state = on.state;
    const QString& tcp = on.tcp;
    const quint16 port = on.port;
    QByteArray err;
    // The loop position of Keuken (3/10).
    ASSERT_EQ(zvrctl({"sim", "state", "--group", "3", "--address", "10", "--code", "7", "--value",
                      "12", "--tcp", tcp},
                     &err),
              0)
        << err.toStdString();
    // The state object must hold only code 7; its key is the string "7" because JSON object keys
    // are strings.
    ASSERT_TRUE(waitUntil([&] {
        return zvr::test::modulesInStateFile(state)
                   .value(QStringLiteral("3/10"))
                   .toObject()
                   .value(QStringLiteral("state"))
                   .toObject() == QJsonObject{{QStringLiteral("7"), 12}};
    }));

    // A raw client that sends a data select for 3/10.
    BusClient tool(port);
    ASSERT_TRUE(waitUntil([&] { return tool.isConnected(); }));
    tool.send(QByteArray("\x07\xe0\x0a\xd3", 4));
    ASSERT_TRUE(tool.waitForBytes(6));
    // The six bytes received start with the four that were sent.
    EXPECT_EQ(tool.received().toHex(' '), QByteArray("07 e0 0a d3 0c bf"));

    // Code 128 is refused with exit 2.
    EXPECT_EQ(zvrctl({"sim", "state", "--group", "3", "--address", "10", "--code", "128", "--value",
                      "1", "--tcp", tcp}),
              2);
    // Leaving out --value is refused too.
    EXPECT_EQ(
        zvrctl({"sim", "state", "--group", "3", "--address", "10", "--code", "7", "--tcp", tcp}),
        2);
}

#pragma once

// The project's own programs (zvrctl, zvr-sim) started by a test, while the test keeps serving
// its event loop (a loopback peer it listens with, a window it drives).

#include "support/test_support.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zvr::test {

// How a program ended: its exit code (-1 when it did not start, crashed or did not end in
// time) and what it wrote.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A program running for the length of a test; stopped when it goes (asked first, then
// killed), so that a failing test leaves nothing behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const QString& program, const QStringList& args) { start(program, args); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void start(const QString& program, const QStringList& args) { m_process.start(program, args); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Waits for its end; true when it ended by itself.
    bool finished(int timeoutMs = 30000) {
        return waitUntil([&] { return !isRunning(); }, timeoutMs) &&
               m_process.exitStatus() == QProcess::NormalExit;
    }
    // Waits for its end: the exit code and everything it wrote.
    CliRun result(int timeoutMs = 30000) {
        CliRun r;
        if (finished(timeoutMs))
            r.exitCode = m_process.exitCode();
        r.out = m_process.readAllStandardOutput();
        r.err = m_process.readAllStandardError();
        return r;
    }
    // A program that announces where it listens, first thing: the port of its first line
    // "listening 127.0.0.1:PORT", 0 when that line does not come.
    quint16 listeningPort(int timeoutMs = 10000) {
        if (!waitUntil([&] { return m_process.canReadLine() || !isRunning(); }, timeoutMs) ||
            !m_process.canReadLine())
            return 0;
        const QByteArray line = m_process.readLine().trimmed();
        const QByteArray prefix = "listening 127.0.0.1:";
        return line.startsWith(prefix) ? line.mid(prefix.size()).toUShort() : 0;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// Runs a program to its end.
inline CliRun runToEnd(const QString& program, const QStringList& args, int timeoutMs = 30000) {
    ChildProcess p(program, args);
    if (!p.process().waitForStarted(5000))
        return {};
    return p.result(timeoutMs);
}

} // namespace zvr::test

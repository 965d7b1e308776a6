#pragma once

#include "support/test_support.h"

#include <QProcess>
#include <QStringList>

namespace zvr::test {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs zvrctl while the event loop keeps serving whatever the test listens with
// (a loopback peer, for one).
inline CliRun zvrctl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZVRCTL_PATH), args);
    CliRun r;
    if (!p.waitForStarted(5000))
        return r;
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 30000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace zvr::test

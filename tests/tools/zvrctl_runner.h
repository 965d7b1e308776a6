#pragma once

#include "support/test_support.h"

#include <QDir>
#include <QFile>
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

#ifdef ZVR_EXAMPLE_PROJECT
// The demo house in a temporary folder (opening a project may write it).
inline QString copyDemoHouse(const TempDir& dir) {
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), dir.file(name));
    return dir.path();
}
#endif

// A command's output, line by line, without empty lines.
inline QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace zvr::test

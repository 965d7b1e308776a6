#pragma once

#include "support/child_process.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace zvr::test {

// Runs zvrctl to its end while the event loop keeps serving whatever the test listens with
// (a loopback peer, for one).
inline CliRun zvrctl(const QStringList& args) {
    return runToEnd(QStringLiteral(ZVRCTL_PATH), args);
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

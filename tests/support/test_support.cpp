/*
 * Small file, folder and waiting helpers shared by the tests.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace zvr::test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tried first, so one that already holds returns at once without processing
    // events.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events get at most 10 ms per round, so queued callbacks such as scripted downloads run
        // between checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

QString testDataPath(const QString& relative) {
    return QStringLiteral(ZVR_TEST_DATA_DIR "/") + relative;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/zvr-test-XXXXXX")) {}

} // namespace zvr::test

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace zvr::test {

// Processes events until the condition holds or the timeout passes; returns the condition.
// The time-out is generous: a wait ends as soon as its condition holds, and a loaded machine
// running the sanitizer build (CI runs two tests at a time on two cores) must not fail a test
// that is only slow.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// A folder of small sample files kept with the tests.
QString testDataPath(const QString& relative);

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// A temporary folder that a test writes below; removed when the test ends.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // With a trailing separator, as the program folder is given.
    QString pathWithSeparator() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};

} // namespace zvr::test

#include "project_command.h"

#include "platform/core_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kProjectError = 1;

// Prints one line per table file; non-zero when any table does not fit its file.
int check(const QString& dir, QTextStream& out) {
    // The tables read the function and edge names of a program folder; a check needs only
    // their built-in defaults, and writes nothing there.
    QTemporaryDir appDir;
    zvr::CorePlatform platform;
    zvr::project::ProjectData data(appDir.path() + QLatin1Char('/'));
    zvr::project::ProjectStore store(appDir.path() + QLatin1Char('/'), platform, &data, nullptr);
    int failures = 0;
    for (const auto& line : store.checkProject(dir)) {
        out << line.file << ": " << line.status << '\n';
        if (!line.ok)
            ++failures;
    }
    out.flush();
    return failures == 0 ? 0 : kProjectError;
}

} // namespace

void printProjectUsage(QTextStream& out) {
    out << "  zvrctl project new DIR      creates a project folder with every table file\n"
           "  zvrctl project check DIR    reads every table file of a project: ok, created or "
           "the error\n";
}

int runProject(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2 ||
        (args[0] != QLatin1String("new") && args[0] != QLatin1String("check"))) {
        err << "zvrctl project: expected 'new DIR' or 'check DIR'\n";
        printProjectUsage(err);
        return kUsageError;
    }
    const QString dir = args[1];
    if (args[0] == QLatin1String("new")) {
        if (QFileInfo::exists(dir)) {
            err << "zvrctl project new: " << dir << " exists already\n";
            return kProjectError;
        }
        if (!QDir().mkpath(dir)) {
            err << "zvrctl project new: cannot make " << dir << '\n';
            return kProjectError;
        }
    } else if (!QFileInfo(dir).isDir()) {
        err << "zvrctl project check: " << dir << " is not a folder\n";
        return kProjectError;
    }
    return check(dir, out);
}

} // namespace zvrctl

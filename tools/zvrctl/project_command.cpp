#include "project_command.h"

#include "cli_args.h"

#include "platform/core_platform.h"
#include "project/project_backup.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zvrctl {

namespace {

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

// `project backup DIR --to TARGET` and `project restore DIR --from TARGET`: the copies of
// the backup window, without asking. Prints the files the receiving folder then holds.
int copyCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const bool backup = args[0] == QLatin1String("backup");
    const QString option = backup ? QStringLiteral("--to") : QStringLiteral("--from");
    if (args.size() != 4 || args[2] != option) {
        err << "zvrctl project " << args[0] << ": expected 'DIR " << option << " TARGET'\n";
        printProjectUsage(err);
        return kUsageError;
    }
    const QString dir = args[1];
    const QString target = args[3];
    zvr::CorePlatform platform;
    if (backup) {
        if (const zvr::Status s = zvr::project::backItUp(platform, dir, target); !s) {
            err << "zvrctl project backup: " << s.errorText() << '\n';
            return kProjectError;
        }
    } else {
        const auto restored = zvr::project::restoreBackup(platform, dir, target);
        if (!restored) {
            err << "zvrctl project restore: " << restored.errorText() << '\n';
            return kProjectError;
        }
        if (!restored->datedCopy.isEmpty())
            out << "kept " << dir << " as " << restored->datedCopy << '\n';
    }
    for (const QString& file : zvr::project::listFileDir(backup ? target : dir))
        out << file << '\n';
    out.flush();
    return 0;
}

} // namespace

void printProjectUsage(QTextStream& out) {
    out << "  zvrctl project new DIR      creates a project folder with every table file\n"
           "  zvrctl project check DIR    reads every table file of a project: ok, created or "
           "the error\n"
           "  zvrctl project backup DIR --to TARGET\n"
           "                              copies the project folder with its sub-folders into "
           "TARGET\n"
           "  zvrctl project restore DIR --from TARGET\n"
           "                              keeps a dated copy of DIR beside it, then copies "
           "TARGET into DIR\n";
}

int runProject(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!args.isEmpty() &&
        (args[0] == QLatin1String("backup") || args[0] == QLatin1String("restore")))
        return copyCommand(args, out, err);
    if (args.size() != 2 ||
        (args[0] != QLatin1String("new") && args[0] != QLatin1String("check"))) {
        err << "zvrctl project: expected 'new DIR', 'check DIR', 'backup DIR --to TARGET' or "
               "'restore DIR --from TARGET'\n";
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

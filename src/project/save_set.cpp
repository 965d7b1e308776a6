/*
 * Writes a set of files into a project folder so that after a crash either all of them or none of
 * them have changed. saveTogether writes each new file beside its target with a ".new" suffix,
 * stages the version of the old contents in the history folder, then commits by writing the
 * journal. finish moves the version and the files into place and deletes the journal last. On the
 * next save or open, recoverInterruptedSave reads the journal: a complete journal is finished, and
 * anything else is undone by deleting the ".new" leftovers. Files outside the project folder are
 * written alone, without the journal.
 */
#include "project/save_set.h"

#include "project/project_history.h"

#include "common/log.h"
#include "data/datapacket/datapacket.h"
#include "data/table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zvr::project {

namespace {

// One suffix marks every uncommitted piece: files beside their targets, the staging version folder
// and the journal before its rename. leftovers and undo find the pieces by this suffix.
const QString kNewSuffix = QStringLiteral(".new");
// The first line of every journal. A file with any other first line is unreadable to parseJournal
// and so is treated as a save to be undone.
const QByteArray kJournalHeader = "zvr save journal 1";

// The steps of a save, counted for the test that stops a saving process at each of them: with
// ZVR_SAVE_STOP_AT_STEP=n in the environment the process kills itself at step n, as a power
// cut would stop it.
void step() {
    // Both statics live for the whole process, so the count runs on across saves. The test's n is
    // counted from the first step of the process's first save.
    static const int stopAt = qEnvironmentVariableIntValue("ZVR_SAVE_STOP_AT_STEP");
    static int count = 0;
    if (stopAt > 0 && ++count == stopAt)
        std::raise(SIGKILL);
}

// Flushes a file's or a folder's entries to the disk.
void syncPath(const QString& path) {
#ifdef Q_OS_UNIX
    // On Unix a folder can also be opened read-only and flushed, which makes renames and new names
    // in it reach the disk. A path that cannot be opened is skipped silently.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fsync(fd) != 0)
        qCWarning(lcProject) << "cannot flush" << path;
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

Status writeFlushed(const QString& path, const QByteArray& bytes) {
    // The step comes before the file is opened, so a stop at this step leaves no file. On Unix the
    // fsync puts the bytes on disk before any later step names them.
    step();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return makeError(QStringLiteral("Cannot flush %1").arg(path));
#endif
    file.close();
    return {};
}

// Renames over an existing file in one step.
Status replaceFile(const QString& from, const QString& to) {
    // Used both for a ".new" file over its target and for the staging version folder onto its
    // final name.
    step();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    if (error)
        return makeError(QStringLiteral("Cannot rename %1 to %2: %3")
                             .arg(from, to, QString::fromStdString(error.message())));
    return {};
}

// A file that exists but cannot be opened also gives nullopt. saveTogether then skips a removal of
// it and records no earlier bytes for its version.
std::optional<QByteArray> readIfThere(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// One file of a journal.
struct JournalFile {
    QString file; // relative to the project folder
    // Hex SHA-256 of the new bytes (fileChecksum); empty for a removal.
    QByteArray checksum;
    bool removed = false;
};

struct Journal {
    QString action;
    QString version; // the version's folder name; empty: none
    QList<JournalFile> files;
};

// The action is percent-encoded so that a tab or newline in its words cannot split a line. File
// names keep '/'. A file "a b.xml" gives the line "file", "a%20b.xml", "a%20b.xml.new" and its
// checksum, separated by tabs.
QByteArray journalBytes(const Journal& journal) {
    QByteArray out = kJournalHeader + '\n';
    out += "action\t" + QUrl::toPercentEncoding(journal.action) + '\n';
    out += "version\t" + journal.version.toUtf8() + '\n';
    for (const JournalFile& f : journal.files) {
        const QByteArray name = QUrl::toPercentEncoding(f.file, "/");
        if (f.removed)
            out += "remove\t" + name + '\n';
        else
            out += "file\t" + name + '\t' + name + kNewSuffix.toUtf8() + '\t' + f.checksum + '\n';
    }
    out += "end\n";
    return out;
}

// Any unknown kind, wrong field count or missing "end" rejects the whole journal, so a journal cut
// off while being written counts as unreadable. Lines after "end" are ignored, and so is the
// ".new" column of a file line.
std::optional<Journal> parseJournal(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return std::nullopt;
    Journal journal;
    bool ended = false;
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        const QByteArray& kind = parts.first();
        if (kind == "end")
            ended = true;
        else if (kind == "action" && parts.size() == 2)
            journal.action = QUrl::fromPercentEncoding(parts[1]);
        else if (kind == "version" && parts.size() == 2)
            journal.version = QString::fromUtf8(parts[1]);
        else if (kind == "file" && parts.size() == 4)
            journal.files.append({QUrl::fromPercentEncoding(parts[1]), parts[3], false});
        else if (kind == "remove" && parts.size() == 2)
            journal.files.append({QUrl::fromPercentEncoding(parts[1]), {}, true});
        else
            return std::nullopt;
    }
    if (!ended)
        return std::nullopt;
    return journal;
}

QString stagingFolder(const QString& projectDir, const QString& version) {
    return QDir(historyFolder(projectDir)).filePath(version + kNewSuffix);
}

// Steps 3 and 4 of a save: the version in place, the new files over their targets, the
// journal gone.
Status finish(const QString& projectDir, const Journal& journal, int keptVersions) {
    // Each part can run again: the staging folder is moved only if it is still there, a file only
    // while its ".new" exists, and a removal only if the target exists. A finish that stops
    // halfway can therefore be repeated from the same journal. The version is moved into place
    // before any target is overwritten.
    const QDir dir(projectDir);
    if (!journal.version.isEmpty()) {
        const QString staging = stagingFolder(projectDir, journal.version);
        if (QFileInfo(staging).isDir()) {
            if (const Status s =
                    replaceFile(staging, QDir(historyFolder(projectDir)).filePath(journal.version));
                !s)
                return s;
            syncPath(historyFolder(projectDir));
        }
    }
    for (const JournalFile& f : journal.files) {
        const QString target = dir.filePath(f.file);
        if (f.removed) {
            step();
            if (QFileInfo::exists(target) && !QFile::remove(target))
                return makeError(QStringLiteral("Cannot remove %1").arg(target));
            continue;
        }
        if (QFileInfo::exists(target + kNewSuffix)) {
            if (const Status s = replaceFile(target + kNewSuffix, target); !s)
                return s;
        }
    }
    syncPath(projectDir);
    // Recovery passes -1, so no old versions are dropped while a project opens.
    if (keptVersions >= 0)
        dropOldVersions(projectDir, keptVersions);
    step();
    // The journal goes last: until it is deleted, a restart finishes this save again.
    QFile::remove(dir.filePath(kSaveJournal));
    syncPath(projectDir);
    return {};
}

// Whether every file of the journal is there with its checksum, new or already renamed.
bool isComplete(const QString& projectDir, const Journal& journal) {
    // The ".new" copy is checked first because before its rename the target still holds the old
    // bytes. Removals have nothing to check.
    const QDir dir(projectDir);
    for (const JournalFile& f : journal.files) {
        if (f.removed)
            continue;
        const QString target = dir.filePath(f.file);
        const auto fresh = readIfThere(target + kNewSuffix);
        const auto bytes = fresh ? fresh : readIfThere(target);
        if (!bytes || fileChecksum(*bytes) != f.checksum)
            return false;
    }
    return true;
}

// The leftovers of a save that did not reach its journal, or of one undone: new files in the
// project folder (and its sub-folders but the history), unfinished versions, an unfinished
// journal.
QStringList leftovers(const QString& projectDir) {
    // Only names ending in ".xml.new" (in any case) and the journal's ".new" count here. The
    // history folder is skipped in this walk because its staging folders are listed separately
    // below. Names are relative to the project folder.
    QStringList found;
    const QDir dir(projectDir);
    QDirIterator files(projectDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QString history = historyFolder(projectDir) + QLatin1Char('/');
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(history))
            continue;
        if (path.endsWith(QStringLiteral(".xml") + kNewSuffix, Qt::CaseInsensitive) ||
            path == dir.filePath(kSaveJournal + kNewSuffix))
            found << dir.relativeFilePath(path);
    }
    const QStringList staging =
        QDir(historyFolder(projectDir))
            .entryList({QStringLiteral("*") + kNewSuffix}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : staging)
        found << kHistoryFolder + QLatin1Char('/') + name;
    return found;
}

// Folders are deleted with their contents. Removals that fail are not reported.
void removeLeftovers(const QString& projectDir, const QStringList& names) {
    const QDir dir(projectDir);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    syncPath(historyFolder(projectDir));
    syncPath(projectDir);
}

// With no journal, any leftovers come from a save stopped before its commit, and they are undone.
// A journal that cannot be read, or that names a file missing or with another checksum, is undone
// too, and the journal itself joins the removals. Example: a crash after the journal's rename but
// before a.xml.new was renamed leaves a complete journal, so the result is Finished.
SaveRecovery examine(const QString& projectDir, std::optional<Journal>* journalOut) {
    SaveRecovery recovery;
    const auto bytes = readIfThere(QDir(projectDir).filePath(kSaveJournal));
    if (!bytes) {
        recovery.files = leftovers(projectDir);
        if (!recovery.files.isEmpty())
            recovery.kind = SaveRecovery::Kind::Undone;
        return recovery;
    }
    const std::optional<Journal> journal = parseJournal(*bytes);
    if (journalOut)
        *journalOut = journal;
    if (journal) {
        recovery.action = journal->action;
        for (const JournalFile& f : journal->files)
            recovery.files << f.file;
    }
    recovery.kind = journal && isComplete(projectDir, *journal) ? SaveRecovery::Kind::Finished
                                                                : SaveRecovery::Kind::Undone;
    if (recovery.kind == SaveRecovery::Kind::Undone)
        recovery.files = leftovers(projectDir) + QStringList{kSaveJournal};
    return recovery;
}

} // namespace

// Hex text, the form stored in the journal and compared in isComplete.
QByteArray fileChecksum(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The table's bytes are taken now, so edits made after add are not saved unless the table is added
// again.
Status SaveSet::add(const data::Table& table, const QString& path) {
    if (!table.isOpen())
        return makeError(
            QStringLiteral("%1 is not open: %2 is not written").arg(table.componentName(), path));
    if (table.isViewOfFile())
        return makeError(QStringLiteral("%1 is a view of %2: it is never written")
                             .arg(table.componentName(), path));
    if (table.fileKeeper())
        return makeError(QStringLiteral("%1 is written by its own keeper, not with other files")
                             .arg(table.componentName()));
    put({path, datapacket::toBytes(table.toPacket()), false, &table});
    return {};
}

void SaveSet::addBytes(const QString& path, QByteArray bytes) {
    put({path, std::move(bytes), false, nullptr});
}

void SaveSet::addRemoval(const QString& path) {
    put({path, {}, true, nullptr});
}

void SaveSet::put(Entry entry) {
    // Paths are normalised so that two spellings of one file, such as "p/./a.xml" and "p/a.xml",
    // share one entry. A later entry replaces an earlier one in the same place in the list.
    entry.path = QDir::cleanPath(QFileInfo(entry.path).absoluteFilePath());
    for (Entry& e : m_entries) {
        if (e.path == entry.path) {
            e = std::move(entry);
            return;
        }
    }
    m_entries.append(std::move(entry));
}

// Only entries made by add carry a table; addBytes and addRemoval entries are left out.
QList<const data::Table*> SaveSet::tables() const {
    QList<const data::Table*> tables;
    for (const Entry& e : m_entries) {
        if (e.table)
            tables << e.table;
    }
    return tables;
}

QString SaveRecovery::text() const {
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Finished:
        return QStringLiteral("an interrupted save (%1) was finished: %2")
            .arg(action, files.join(QStringLiteral(", ")));
    case Kind::Undone:
        return QStringLiteral("an interrupted save%1 was undone, the files before it stand; "
                              "removed: %2")
            .arg(action.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(action),
                 files.join(QStringLiteral(", ")));
    }
    return {};
}

SaveRecovery inspectInterruptedSave(const QString& projectDir) {
    return examine(projectDir, nullptr);
}

SaveRecovery recoverInterruptedSave(const QString& projectDir) {
    std::optional<Journal> journal;
    SaveRecovery recovery = examine(projectDir, &journal);
    // A finish that fails is logged and still reported as Finished. Its journal stays, so the next
    // open or save tries again.
    if (recovery.kind == SaveRecovery::Kind::Finished) {
        if (const Status s = finish(projectDir, *journal, -1); !s) {
            qCWarning(lcProject).noquote()
                << "an interrupted save could not be finished:" << s.errorText();
            return recovery;
        }
    } else if (recovery.kind == SaveRecovery::Kind::Undone) {
        removeLeftovers(projectDir, recovery.files);
    }
    if (recovery.kind != SaveRecovery::Kind::None)
        qCWarning(lcProject).noquote() << projectDir << ":" << recovery.text();
    return recovery;
}

Status saveTogether(const QString& projectDir, const SaveSet& set, const QString& action,
                    const SaveOptions& options) {
    // An empty set writes nothing and does not run recovery either.
    if (set.isEmpty())
        return {};
    const QDir dir(projectDir);
    QStringList paths;
    for (const SaveSet::Entry& e : set.entries())
        paths << e.path;
    if (!QFileInfo(projectDir).isDir())
        return makeError(QStringLiteral("Cannot write %1: the project folder %2 is not a folder")
                             .arg(paths.join(QStringLiteral(", ")), projectDir));
    // A target that cannot be replaced (a folder in its place) fails the save before anything
    // is written.
    for (const QString& path : paths) {
        // Checked before any write, so this failure leaves the folder untouched.
        if (QFileInfo(path).isDir())
            return makeError(QStringLiteral("Cannot write %1: it is a folder").arg(path));
    }
    // A save that did not end is finished or undone first: its journal is this save's.
    recoverInterruptedSave(projectDir);

    // The trailing '/' keeps a sibling such as "/d/proj2" from counting as inside "/d/proj".
    const QString root = QDir::cleanPath(dir.absolutePath()) + QLatin1Char('/');
    Journal journal;
    journal.action = action;
    QList<VersionInput> inputs;
    QList<const SaveSet::Entry*> outside;
    for (const SaveSet::Entry& e : set.entries()) {
        // Entries under the history folder, like those outside the project, bypass the journal and
        // are written alone.
        if (!e.path.startsWith(root) || dir.relativeFilePath(e.path).startsWith(kHistoryFolder)) {
            outside << &e;
            continue;
        }
        const QString file = dir.relativeFilePath(e.path);
        const std::optional<QByteArray> before = readIfThere(e.path);
        // A removal of an absent file, or bytes equal to those on disk, is neither journaled nor
        // versioned. When every entry is skipped like this, nothing in the project folder is
        // written.
        if (e.removed ? !before : before == e.bytes)
            continue;
        // In a VersionInput, "before" is nullopt for a new file and "after" is nullopt for a
        // removal.
        inputs.append({file, before, e.removed ? std::nullopt : std::optional(e.bytes)});
        journal.files.append({file, e.removed ? QByteArray() : fileChecksum(e.bytes), e.removed});
    }

    // Used only before the journal is in place. It deletes every ".new" this save may have made,
    // plus the staging folder once a version name has been chosen. Removals never get a ".new", so
    // their names find nothing.
    const auto undo = [&](const Status& failed) {
        QStringList written;
        for (const JournalFile& f : journal.files)
            written << f.file + kNewSuffix;
        if (!journal.version.isEmpty())
            written << kHistoryFolder + QLatin1Char('/') + journal.version + kNewSuffix;
        removeLeftovers(projectDir, written);
        return failed;
    };

    if (!journal.files.isEmpty()) {
        // 1. The new files, and the version of what they replace.
        for (const SaveSet::Entry& e : set.entries()) {
            const QString file = dir.relativeFilePath(e.path);
            const bool inJournal =
                std::any_of(journal.files.cbegin(), journal.files.cend(),
                            [&](const JournalFile& f) { return f.file == file; });
            if (!inJournal || e.removed)
                continue;
            // A file in a subfolder that does not exist yet needs its folder first.
            QDir().mkpath(QFileInfo(e.path).absolutePath());
            if (const Status s = writeFlushed(e.path + kNewSuffix, e.bytes); !s)
                return undo(s);
        }
        if (options.keptVersions > 0) {
            if (!QDir().mkpath(historyFolder(projectDir)))
                return undo(makeError(QStringLiteral("Cannot make the history folder %1")
                                          .arg(historyFolder(projectDir))));
            // The name is set before writing, so undo also deletes a staging folder that was only
            // partly written.
            journal.version = nextVersionId(projectDir);
            const QDateTime time =
                options.time.isValid() ? options.time : QDateTime::currentDateTime();
            step();
            if (const Status s =
                    writeVersion(stagingFolder(projectDir, journal.version), time, action, inputs);
                !s)
                return undo(s);
            syncPath(historyFolder(projectDir));
        }
        syncPath(projectDir);

        // 2. The journal.
        const QString journalPath = dir.filePath(kSaveJournal);
        // Writing under ".new" and then renaming means a journal file, once present, is always
        // whole.
        if (const Status s = writeFlushed(journalPath + kNewSuffix, journalBytes(journal)); !s)
            return undo(s);
        if (const Status s = replaceFile(journalPath + kNewSuffix, journalPath); !s)
            return undo(s);
        syncPath(projectDir);

        // 3 and 4. From here on the save stands: a failure is finished when the project opens.
        if (const Status s = finish(projectDir, journal, options.keptVersions); !s) {
            // No undo here: the journal stands, and the next recoverInterruptedSave completes the
            // save.
            qCWarning(lcProject).noquote() << s.errorText();
            return s;
        }
        qCInfo(lcProject).noquote() << "saved" << action << ":" << inputs.size() << "file(s)";
    }

    // These entries are written after the project files, one at a time. A failure leaves the
    // earlier ones written, and a removal that fails is not reported.
    for (const SaveSet::Entry* e : outside) {
        qCInfo(lcProject).noquote() << e->path << "is outside the project folder: written alone";
        if (e->removed) {
            // QFile::remove's result is not checked, so a file that could not be removed still
            // lets the save succeed.
            QFile::remove(e->path);
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a
        // failure leaves the old file as it was.
        QSaveFile file(e->path);
        if (!file.open(QIODevice::WriteOnly) || file.write(e->bytes) != e->bytes.size() ||
            !file.commit())
            return makeError(
                QStringLiteral("Cannot write %1: %2").arg(e->path, file.errorString()));
    }
    return {};
}

} // namespace zvr::project

#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::data {
class Table;
}

namespace zvr::project {

// The files one action changes, written as a whole: after a crash or a power cut the project
// holds either every file as it was before or every file as the action left it.
//
// A save (`saveTogether`) goes in steps:
//  1. each new file is written and flushed beside its target ("KXW.xml.new"), and the files
//     the save replaces are kept, compressed, as an earlier version in the history folder
//     (made under a name ending in ".new"); the folders are flushed;
//  2. the journal ("save.journal": the action, the version, and per file its final name, its
//     new name and the checksum of the new bytes) is written beside it, flushed and renamed
//     into place, and the folder is flushed;
//  3. the version takes its final name, each new file is renamed over its target, the folder is
//     flushed, the versions beyond the limit are dropped;
//  4. the journal goes.
// Opening a project (`recoverInterruptedSave`) finds a journal left by a save that did not end:
// when every new file is there with its checksum (or already renamed) the save is finished,
// otherwise the new files are removed and the old files stand.
class SaveSet {
public:
    struct Entry {
        QString path;     // absolute
        QByteArray bytes; // the file's new bytes
        bool removed = false;
        const data::Table* table = nullptr; // the table the bytes come from, if any
    };

    // The table's rows as its file holds them (the bytes its own write produces); a closed
    // table, a view of another table's file or a table written by its own keeper (the bus log)
    // is an error and adds nothing.
    Status add(const data::Table& table, const QString& path);
    // A file with these bytes.
    void addBytes(const QString& path, QByteArray bytes);
    // A file the action removes.
    void addRemoval(const QString& path);

    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    QList<const data::Table*> tables() const;

private:
    void put(Entry entry);
    QList<Entry> m_entries;
};

// The journal's name in the project folder.
inline const QString kSaveJournal = QStringLiteral("save.journal");

struct SaveOptions {
    int keptVersions = 20; // earlier versions kept; 0 keeps none
    QDateTime time;        // the version's time; now when not valid
};

// Writes the set's files below projectDir as one change named by action (its words go into
// the history). A file whose bytes are already those is not written; a set that changes
// nothing writes nothing and makes no version. A file outside the project folder cannot be
// part of the journal: it is written on its own afterwards (through a save-file). On a failure
// before the renames nothing has changed.
Status saveTogether(const QString& projectDir, const SaveSet& set, const QString& action,
                    const SaveOptions& options = {});

// What opening a project did with a save that did not end.
struct SaveRecovery {
    enum class Kind { None, Finished, Undone };
    Kind kind = Kind::None;
    QString action;    // the journal's action words
    QStringList files; // the files concerned, relative to the project folder
    // One line for a log or a report: empty when there was nothing to do.
    QString text() const;
};

// Finishes or undoes a save that did not end, before anything of the project is read; says in
// the log which. Leftovers of a save stopped before its journal was written (new files,
// an unfinished version) are removed.
SaveRecovery recoverInterruptedSave(const QString& projectDir);
// What recoverInterruptedSave would do, changing nothing.
SaveRecovery inspectInterruptedSave(const QString& projectDir);

// The checksum a journal names: SHA-256 in hex.
QByteArray fileChecksum(const QByteArray& bytes);

} // namespace zvr::project

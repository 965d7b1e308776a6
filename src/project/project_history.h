#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::project {

// The earlier versions of a project. Before a save replaces files, their previous bytes are
// kept in the project's history folder ("Versies"), one sub-folder per save
// ("Versies/000017/"): only the files that save changed, compressed ("KXW.xml.z"), and an
// index ("index.json": the time, the action's words, and per file whether it existed and the
// rows and members the save changed). Versions are numbered from the newest: 1 is the project
// as it was before the last save, 2 before the one before, ...

inline const QString kHistoryFolder = QStringLiteral("Versies");
inline const QString kHistoryIndex = QStringLiteral("index.json");
inline constexpr int kDefaultKeptVersions = 20;

// The history folder of a project folder.
QString historyFolder(const QString& projectDir);
// zvr.ini [Project] KeptVersions: how many earlier versions a project keeps (default 20,
// 0 keeps none).
int keptVersionsSetting(const QString& zvrIniPath);

// One file of a version.
struct VersionFile {
    QString file;        // relative to the project folder
    bool existed = true; // false: the save made the file
    int rowsAdded = 0;   // rows the save added ...
    int rowsRemoved = 0; // ... and removed (a changed row counts as both); -1: not read
    QStringList members; // the MemberIDs of those rows (the owner in an action table)
};

struct ProjectVersion {
    QString id;     // the folder's name, growing with every save
    QString folder; // absolute
    QDateTime time;
    QString action;
    QList<VersionFile> files;
};

// The versions, newest first (index 0 is version 1).
QList<ProjectVersion> listVersions(const QString& projectDir);

// The bytes a file had in a version; nullopt when it did not exist.
Result<std::optional<QByteArray>> versionFileBytes(const ProjectVersion& version,
                                                   const QString& file);

// The project as it was in version n (0: as it is now): the bytes of every file that the
// saves since then changed (nullopt: it did not exist then). Files no such save changed are
// as they are now and are not named.
Result<QMap<QString, std::optional<QByteArray>>> filesOfVersion(const QString& projectDir, int n);

// --- Written by a save ------------------------------------------------------------------

// A file as a save finds and leaves it.
struct VersionInput {
    QString file; // relative to the project folder
    std::optional<QByteArray> before;
    std::optional<QByteArray> after;
};
// The name of the next version's folder.
QString nextVersionId(const QString& projectDir);
// Writes a version into folder (made here), flushing each file and the folder.
Status writeVersion(const QString& folder, const QDateTime& time, const QString& action,
                    const QList<VersionInput>& files);
// Drops the oldest versions beyond `kept`.
void dropOldVersions(const QString& projectDir, int kept);

// --- What differs -----------------------------------------------------------------------

// One difference between two versions of a project, member by member and slot by slot.
struct VersionDifference {
    QString file;   // "KXW.xml"
    QString member; // the member's name (its MemberID when it has none)
    QString slot;   // the row's number in its action table; empty for a member's own fields
    QString before; // as the earlier side has it ("doel Hal, functie Set"); empty: absent
    QString after;  // as the later side has it
};
// What differs from version `from` to version `to` (0: the project now).
Result<QList<VersionDifference>> diffVersions(const QString& projectDir, int from, int to);

// `zvrctl project revert`: puts version n back as one save, so the state it undoes is kept
// as a new version 1. The files written, relative to the project folder.
Result<QStringList> revertToVersion(const QString& projectDir, int n, int keptVersions);

} // namespace zvr::project

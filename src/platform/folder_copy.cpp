/*
 * Copies a folder tree file by file. copyFolderTree checks the source, creates the target and
 * compares both canonical paths. A TreeCopy then walks the source depth first in name order,
 * creating each subfolder and copying each file with copyFile. Failures do not stop the walk: each
 * is recorded as one line, and result() turns them into one error. The walk skips the target's own
 * canonical path, so a target inside the source is not copied into itself.
 */
#include "platform/folder_copy.h"

#include "common/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zvr {

namespace {

// Reading in 64 KiB pieces keeps memory use bounded however large a file is.
constexpr qint64 kChunkSize = 64 * 1024;
// For example, 25 failures list 20 lines plus "... en nog 5".
constexpr qsizetype kMaxListedFailures = 20;

// Copies one file whole; the error text says why not.
QString copyFile(const QFileInfo& source, const QString& targetPath) {
    QFile in(source.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    // A folder in the target with the file's name is refused before any writing starts.
    if (QFileInfo(targetPath).isDir())
        return QStringLiteral("er staat een map met die naam in het doel");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // copy leaves an existing target file as it was.
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkSize);
        // An empty chunk without an error is written as zero bytes and the loop goes on to atEnd.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return in.errorString();
        if (out.write(chunk) != chunk.size())
            return out.errorString();
    }
    if (!out.commit())
        return out.errorString();

    QFile written(targetPath);
    // Permissions and modification time are copied after the commit. A failure to keep the time is
    // only logged and does not fail the copy.
    written.setPermissions(source.permissions());
    if (!written.open(QIODevice::Append) ||
        !written.setFileTime(source.lastModified(), QFileDevice::FileModificationTime)) {
        qCWarning(lcPlatform) << "modification time not kept for" << targetPath;
    }
    return {};
}

class TreeCopy {
public:
    explicit TreeCopy(QString skippedFolder) : m_skippedFolder(std::move(skippedFolder)) {}

    void copyFolder(const QString& sourceFolder, const QString& targetFolder) {
        const QFileInfoList entries = QDir(sourceFolder)
                                          .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                             QDir::Hidden | QDir::System,
                                                         QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString target = targetFolder + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                // A link to a folder is reported, not followed. A link to a file goes to copyFile,
                // which copies what it points at.
                if (entry.isSymLink()) {
                    fail(entry, QStringLiteral("koppeling naar een map wordt niet gevolgd"));
                    continue;
                }
                // Compared by canonical path with the target, so the target is skipped however it
                // is reached.
                if (entry.canonicalFilePath() == m_skippedFolder)
                    continue;
                // When a folder cannot be made, its whole subtree is skipped after one failure
                // line.
                if (!QDir().mkpath(target)) {
                    fail(entry, QStringLiteral("de map %1 kan niet gemaakt worden").arg(target));
                    continue;
                }
                copyFolder(entry.absoluteFilePath(), target);
            } else {
                const QString error = copyFile(entry, target);
                if (!error.isEmpty())
                    fail(entry, error);
            }
        }
    }

    Status result() const {
        if (m_failures.isEmpty())
            return {};
        QStringList lines = m_failures.mid(0, kMaxListedFailures);
        if (m_failures.size() > kMaxListedFailures)
            lines << QStringLiteral("... en nog %1").arg(m_failures.size() - kMaxListedFailures);
        return makeError(lines.join(QLatin1Char('\n')));
    }

private:
    void fail(const QFileInfo& entry, const QString& why) {
        m_failures << QStringLiteral("Kan %1 niet kopiëren: %2").arg(entry.absoluteFilePath(), why);
    }

    QString m_skippedFolder;
    QStringList m_failures;
};

} // namespace

Status copyFolderTree(const QString& sourceFolder, const QString& targetFolder) {
    const QFileInfo source(sourceFolder);
    // The source must be an existing folder.
    if (sourceFolder.isEmpty() || !source.isDir())
        return makeError(QStringLiteral("De map %1 bestaat niet").arg(sourceFolder));
    if (targetFolder.isEmpty())
        return makeError(QStringLiteral("Er is geen doelmap opgegeven"));
    // The target is created first because canonicalFilePath gives an empty string for a path that
    // does not exist.
    if (!QDir().mkpath(targetFolder))
        return makeError(QStringLiteral("De map %1 kan niet gemaakt worden").arg(targetFolder));

    const QString sourcePath = source.canonicalFilePath();
    const QString targetPath = QFileInfo(targetFolder).canonicalFilePath();
    // Refused before any walk, since copying a folder onto itself would rewrite every file in
    // place.
    if (sourcePath == targetPath)
        return makeError(QStringLiteral("Bron en doel zijn dezelfde map: %1").arg(sourcePath));

    // The target's canonical path is the folder the walk skips.
    TreeCopy copy(targetPath);
    copy.copyFolder(sourcePath, targetPath);
    return copy.result();
}

} // namespace zvr

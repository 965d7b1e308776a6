#pragma once

// What a folder holds, subfolders and hidden files included, for tests that compare trees.

#include "support/test_support.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zvr::test {

// The paths of every file below folder, relative to it ("Pictures/hal.png"), sorted.
inline QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Every file below folder with its bytes, by its relative path.
inline QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    for (const QString& file : filesBelow(folder))
        tree.insert(file, readFileBytes(QDir(folder).filePath(file)));
    return tree;
}

// The files below the folder whose bytes are no longer those of `before`, and the new ones.
inline QStringList changedFiles(const QMap<QString, QByteArray>& before, const QString& folder) {
    const QMap<QString, QByteArray> after = treeOf(folder);
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key();
    }
    return changed;
}

} // namespace zvr::test

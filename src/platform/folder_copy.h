#pragma once

#include "common/result.h"

#include <QString>

namespace zvr {

// Copies every entry of sourceFolder (files, hidden files and sub-folders with their
// contents) into targetFolder. Missing folders are created; existing files are replaced
// without asking, each one whole (written beside it and renamed), so a failed copy never
// leaves half a file. Files keep their permissions and modification time. Entries of the
// target that the source lacks stay.
//
// When the target lies inside the source (a backup folder in the project folder), the
// target itself is left out (its parent folders are copied, without it), so a backup is
// never copied into itself. Symbolic links to folders are not followed. A file
// that cannot be copied does not stop the others; the error lists every failure.
Status copyFolderTree(const QString& sourceFolder, const QString& targetFolder);

} // namespace zvr

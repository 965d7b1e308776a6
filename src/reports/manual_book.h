#pragma once

#include "common/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::reports {

// One chapter of the installer's manual: a Markdown file "NN-name.md" whose first line is
// "# Title". NN is the chapter's number; its "## " headings become NN.1, NN.2, ...
struct ManualChapter {
    int number = 0;
    QString file;         // the file's name, for messages
    QString title;        // without its number
    QString markdown;     // the whole file
    QStringList pictures; // the names of its pictures "![...](NAME)", in order
};

// Every "NN-*.md" of the folder, in number order. An error when there is none, when a file
// does not start with "# Title", or when the numbers do not run 1, 2, 3, ... without a gap.
Result<QList<ManualChapter>> readManualChapters(const QString& folder);

// The names of the pictures a Markdown text shows ("![alt](NAME)").
QStringList markdownPictures(const QString& markdown);

// The Markdown as the book prints it: "# Title" becomes "# N Title" and each "## Section"
// "## N.M Section"; lines inside fenced code blocks stay as they are.
QString numberedMarkdown(const ManualChapter& chapter);

// What a written manual holds.
struct ManualBook {
    QStringList headings; // "1 Aan de slag", "1.1 ...", in order
    QList<int> pages;     // the page of each heading (1 is the title page)
    QStringList pictures; // every picture shown, in order
    int pageCount = 0;
};

// The front of the book.
struct ManualCover {
    QString title;    // "Zelvaron Configuratiesoftware"
    QString subtitle; // "Handleiding voor de installateur"
    QString version;  // printed under the subtitle
};

// Writes the manual as one PDF with Qt's own Markdown reader and PDF writer: A4, a title
// page, a table of contents with each chapter's and section's page, every chapter on a new
// page, and "Pagina n van m" at the foot of every page after the title page. The pictures
// are read from picturesFolder by their names; they are shown at most as wide as the text
// and never higher than half a page. A picture that cannot be read is an error. The file
// is written whole or not at all. Needs a QGuiApplication (fonts).
Result<ManualBook> writeManualPdf(const ManualCover& cover, const QList<ManualChapter>& chapters,
                                  const QString& picturesFolder, const QString& path);

} // namespace zvr::reports

#pragma once

#include <QByteArray>
#include <QStringList>

namespace zvr::test {

// The text of a PDF file as Qt's PDF writer makes it: its pages in order, each page's text
// runs (one BT..ET block each) joined by line breaks, decoded through the fonts' ToUnicode
// maps. Enough to check that a written report holds what it should; not a general reader.
struct PdfText {
    bool isPdf = false; // begins with "%PDF-" and ends with "%%EOF"
    QStringList pages;

    int pageCount() const { return int(pages.size()); }
    QString all() const { return pages.join(QLatin1Char('\n')); }
};

PdfText readPdfText(const QByteArray& pdf);

// The number of images the file holds (image objects: a picture drawn twice is held once).
int pdfImageCount(const QByteArray& pdf);

} // namespace zvr::test

/*
 * Turns a folder of numbered Markdown chapters into a printed manual. readManualChapters loads and
 * checks the chapter files, and numberedMarkdown puts chapter and section numbers in front of the
 * headings. writeManualPdf joins the chapters into one text document, sizes its pictures and lays
 * out a contents table whose page numbers depend on its own length. It then paints a title page,
 * the contents and the body, each page with a footer. Both documents use the writer as paint
 * device and the same text page, so the pages counted are the pages painted. The PDF goes through
 * a QSaveFile and replaces the target only on commit.
 */
#include "reports/manual_book.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace zvr::reports {

namespace {

// Page coordinates are dots at this resolution. A4 is 210 mm wide, less two 20 mm margins, which
// leaves 170 mm, about 6.69 in or about 2008 dots of text width.
constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 20.0;
constexpr double kBodyPoints = 10.0;
// A window's picture is printed at this many of its screen pixels per inch: a 1366 pixels
// wide window fills the text width, a small dialog stays small.
constexpr double kPicturePixelsPerInch = 110.0;
// QTextImageFormat sizes are in CSS pixels.
constexpr double kCssPixelsPerInch = 96.0;

const QRegularExpression& pictureExpression() {
    // Captures the target of ![alt](target) up to whitespace or ")". For example,
    // ![Venster](main%20window.png) gives "main%20window.png". A link with a title after the
    // target does not match.
    static const QRegularExpression expression(QStringLiteral(R"(!\[[^\]]*\]\(\s*([^)\s]+)\s*\))"));
    return expression;
}

// Both ``` and ~~~ toggle the same code state. The opening fence and the closing fence each flip
// it.
bool isFence(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"));
}

QString writeError(const QString& path, const QString& reason = {}) {
    if (reason.isEmpty())
        return QStringLiteral("%1 kan niet geschreven worden.").arg(path);
    return QStringLiteral("%1 kan niet geschreven worden: %2").arg(path, reason);
}

// The pages of the book: every text page has the same height, less the footer.
struct PageGeometry {
    int width = 0;
    int height = 0;
    int footerHeight = 0;
    // The footer strip is taken off the bottom of every page, so text never runs into the page
    // number.
    QSizeF textPage() const { return QSizeF(width, height - footerHeight); }
};

void prepare(QTextDocument& document, QPdfWriter& writer, const PageGeometry& page,
             const QFont& font) {
    // With the writer as paint device, fonts are measured at 300 dpi. The margin is 0 because the
    // writer's page layout already holds the margins.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPageSize(page.textPage());
}

// The contents: "Inhoud", then a row per heading with its page, chapters in bold.
QString contentsHtml(const QStringList& headings, const QList<int>& pages) {
    QString html = QStringLiteral("<h1>Inhoud</h1><table width=\"100%\" cellspacing=\"0\" "
                                  "cellpadding=\"3\">");
    for (int i = 0; i < headings.size(); ++i) {
        const QString& heading = headings.at(i);
        // Headings come numbered from numberedMarkdown. "3 Inleiding" has no dot in its first word
        // and is a chapter in bold. "3.2 Instellen" is a section and is indented.
        const bool chapter = !heading.section(QLatin1Char(' '), 0, 0).contains(QLatin1Char('.'));
        QString text = heading.toHtmlEscaped();
        if (chapter)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        else
            text = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") + text;
        // A heading without a page number shows 0.
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                    .arg(text)
                    .arg(pages.value(i));
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

QStringList markdownPictures(const QString& markdown) {
    QStringList names;
    bool inCode = false;
    // This splits on "\n" only. readManualChapters turns CRLF into LF before calling it.
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (isFence(line)) {
            inCode = !inCode;
            continue;
        }
        if (inCode)
            continue;
        auto matches = pictureExpression().globalMatch(line);
        while (matches.hasNext())
            names << QUrl::fromPercentEncoding(matches.next().captured(1).toUtf8());
    }
    return names;
}

Result<QList<ManualChapter>> readManualChapters(const QString& folder) {
    // Only names like "01-inleiding.md" count, and others are skipped. The leading digits give the
    // number, so "01" gives 1.
    static const QRegularExpression fileName(QStringLiteral(R"(^(\d+)-.+\.md$)"));
    const QDir dir(folder);
    QList<ManualChapter> chapters;
    for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        const auto match = fileName.match(name);
        if (!match.hasMatch())
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return makeError(QStringLiteral("%1 kan niet gelezen worden: %2")
                                 .arg(file.fileName(), file.errorString()));
        ManualChapter chapter;
        chapter.number = match.captured(1).toInt();
        chapter.file = name;
        chapter.markdown = QString::fromUtf8(file.readAll());
        chapter.markdown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QString first = chapter.markdown.section(QLatin1Char('\n'), 0, 0);
        // The first line must be "# " followed by a title that is not empty.
        if (!first.startsWith(QLatin1String("# ")) || first.mid(2).trimmed().isEmpty())
            return makeError(QStringLiteral("%1 begint niet met \"# Titel\"").arg(name));
        chapter.title = first.mid(2).trimmed();
        chapter.pictures = markdownPictures(chapter.markdown);
        chapters << chapter;
    }
    if (chapters.isEmpty())
        return makeError(QStringLiteral("%1 bevat geen hoofdstukken (NN-naam.md)").arg(folder));
    std::stable_sort(
        chapters.begin(), chapters.end(),
        [](const ManualChapter& a, const ManualChapter& b) { return a.number < b.number; });
    // After sorting, the numbers must run exactly 1..n. With files numbered 1, 2 and 4, the third
    // is reported as "hoofdstuk 3 verwacht". A repeated 1 fails on the second file.
    for (int i = 0; i < chapters.size(); ++i) {
        if (chapters.at(i).number != i + 1)
            return makeError(
                QStringLiteral("%1: hoofdstuk %2 verwacht").arg(chapters.at(i).file).arg(i + 1));
    }
    return chapters;
}

QString numberedMarkdown(const ManualChapter& chapter) {
    QStringList lines = chapter.markdown.split(QLatin1Char('\n'));
    bool inCode = false;
    int section = 0;
    const QString number = QString::number(chapter.number);
    for (QString& line : lines) {
        if (isFence(line)) {
            inCode = !inCode;
            continue;
        }
        if (inCode)
            continue;
        // "### " lines are left alone, because their third character is "#" and not a space.
        // Section numbers start at 1 in each chapter.
        if (line.startsWith(QLatin1String("# "))) {
            line = QStringLiteral("# ") + number + QLatin1Char(' ') + line.mid(2).trimmed();
        } else if (line.startsWith(QLatin1String("## "))) {
            ++section;
            line =
                QStringLiteral("## %1.%2 %3").arg(number).arg(section).arg(line.mid(3).trimmed());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

Result<ManualBook> writeManualPdf(const ManualCover& cover, const QList<ManualChapter>& chapters,
                                  const QString& picturesFolder, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(writeError(path, file.errorString()));
    ManualBook book;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(cover.title + QStringLiteral(" - ") + cover.subtitle);
        writer.setCreator(QStringLiteral("Zelvaron Configuratiesoftware"));

        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(kBodyPoints);
        const QFontMetrics metrics(font, &writer);
        // The footer reserves two body lines at the bottom of each page.
        PageGeometry page{writer.width(), writer.height(), metrics.height() * 2};
        const QSizeF textPage = page.textPage();

        // The chapters as one document, each chapter on a page of its own.
        QString markdown;
        for (const ManualChapter& chapter : chapters)
            markdown += numberedMarkdown(chapter) + QStringLiteral("\n\n");
        QTextDocument body;
        prepare(body, writer, page, font);
        body.setMarkdown(markdown);

        struct Picture {
            int position;
            QString name;
        };
        QList<Picture> pictures;
        QList<QTextBlock> headingBlocks;
        // Headings of level 1 and 2 are kept in document order with their numbered text. Image
        // fragments are recorded by character position and resource name.
        for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level == 1 || level == 2) {
                book.headings << block.text();
                headingBlocks << block;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid() && fragment.charFormat().isImageFormat())
                    pictures.append(
                        {fragment.position(), fragment.charFormat().toImageFormat().name()});
            }
        }
        for (const QTextBlock& block : headingBlocks) {
            // Only chapter headings get a page break, and not the very first block, so the body
            // does not open with an empty page. Changing block formats leaves character positions
            // as they are, so the recorded picture positions still hold.
            if (block.blockFormat().headingLevel() != 1 || block == body.begin())
                continue;
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(format);
        }

        QHash<QString, QSizeF> shownSize;
        for (const Picture& picture : pictures) {
            // Each picture file is read and sized once. An unreadable picture stops the book, and
            // the uncommitted QSaveFile leaves the target untouched.
            if (!shownSize.contains(picture.name)) {
                const QString picturePath = QDir(picturesFolder).filePath(picture.name);
                const QImage image(picturePath);
                if (image.isNull())
                    return makeError(QStringLiteral("de afbeelding %1 kan niet gelezen worden")
                                         .arg(picturePath));
                body.addResource(QTextDocument::ImageResource, QUrl(picture.name),
                                 QVariant::fromValue(image));
                // Each screen pixel becomes 300/110, about 2.73, dots. A 1366 pixel wide window
                // becomes about 3725 dots, and the scale of about 0.54 brings it down to the text
                // width. Height is capped at half a text page, and a picture is never enlarged.
                const double inch = kResolution / kPicturePixelsPerInch;
                const QSizeF natural(image.width() * inch, image.height() * inch);
                const double scale = std::min({1.0, textPage.width() / natural.width(),
                                               textPage.height() / 2 / natural.height()});
                shownSize.insert(picture.name, natural * scale);
            }
            QTextCursor cursor(&body);
            // The selection covers the single image character so that only its format changes.
            cursor.setPosition(picture.position);
            cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
            // An image's size in the document is given in pixels of 96 per inch, which the
            // layout scales to the writer's resolution.
            const QSizeF shown = shownSize.value(picture.name) * (kCssPixelsPerInch / kResolution);
            QTextImageFormat format = cursor.charFormat().toImageFormat();
            // A full-width picture of 2008 dots becomes 2008 × 96/300, about 643, CSS pixels.
            format.setWidth(shown.width());
            format.setHeight(shown.height());
            cursor.setCharFormat(format);
            book.pictures << picture.name;
        }

        // Where each heading lands: the body follows the title page and the contents, whose
        // length does not depend on the page numbers in it.
        const int bodyPages = body.pageCount();
        QList<int> bodyPage;
        for (const QTextBlock& block : headingBlocks) {
            const QRectF rect = body.documentLayout()->blockBoundingRect(block);
            // The top is divided by the text page height to give a 0-based body page. The +1 puts
            // a heading whose top lies just under a boundary, such as 3299.5 on 3300-dot pages, on
            // the following page.
            bodyPage << int((rect.top() + 1) / textPage.height());
        }
        QTextDocument contents;
        prepare(contents, writer, page, font);
        int contentsPages = 1;
        // The first page of the book is the title page, followed by the contents. A heading on
        // body page 0 with one contents page lands on page 3. If the contents table then needs
        // more pages, the numbers shift and the table is laid out again. This stops once the page
        // count holds, or after three tries.
        for (int attempt = 0; attempt < 3; ++attempt) {
            book.pages.clear();
            for (int p : bodyPage)
                book.pages << 1 + contentsPages + p + 1;
            contents.setHtml(contentsHtml(book.headings, book.pages));
            if (contents.pageCount() == contentsPages)
                break;
            contentsPages = contents.pageCount();
        }
        // The total is shown in every footer.
        book.pageCount = 1 + contentsPages + bodyPages;

        QPainter painter;
        if (!painter.begin(&writer)) {
            // cancelWriting makes sure the target is not replaced by a partly written PDF.
            file.cancelWriting();
            return makeError(writeError(path));
        }
        // The title page.
        QFont titleFont = font;
        titleFont.setPointSizeF(26);
        titleFont.setBold(true);
        QFont subtitleFont = font;
        subtitleFont.setPointSizeF(16);
        const QFontMetrics titleMetrics(titleFont, &writer);
        const QFontMetrics subtitleMetrics(subtitleFont, &writer);
        // The title sits a third of the way down. The subtitle and the optional version line each
        // follow two lines lower, and the title page gets no footer.
        int y = page.height / 3;
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        painter.drawText(QRect(0, y, page.width, titleMetrics.height()), Qt::AlignCenter,
                         cover.title);
        y += titleMetrics.height() * 2;
        painter.setFont(subtitleFont);
        painter.drawText(QRect(0, y, page.width, subtitleMetrics.height()), Qt::AlignCenter,
                         cover.subtitle);
        y += subtitleMetrics.height() * 2;
        painter.setFont(font);
        if (!cover.version.isEmpty())
            painter.drawText(QRect(0, y, page.width, metrics.height()), Qt::AlignCenter,
                             QStringLiteral("Versie ") + cover.version);

        int pageNumber = 1;
        // Each document page starts a new writer page. The painter is moved up by p text pages,
        // and the clip shows only page p. The footer text sits in the strip reserved below the
        // text page.
        const auto paintDocument = [&](QTextDocument& document) {
            for (int p = 0; p < document.pageCount(); ++p) {
                writer.newPage();
                ++pageNumber;
                painter.save();
                painter.translate(0, -p * textPage.height());
                document.drawContents(&painter,
                                      QRectF(QPointF(0, p * textPage.height()), textPage));
                painter.restore();
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(
                    QRect(0, page.height - metrics.height(), page.width, metrics.height()),
                    Qt::AlignCenter,
                    QStringLiteral("Pagina %1 van %2").arg(pageNumber).arg(book.pageCount));
            }
        };
        // The contents are painted before the body, in the same order the page numbers were
        // counted.
        paintDocument(contents);
        paintDocument(body);
        painter.end();
    }
    // Only a successful commit replaces the target file.
    if (!file.commit())
        return makeError(writeError(path, file.errorString()));
    return book;
}

} // namespace zvr::reports

// The installer's manual from its Markdown chapters: reading and numbering the chapters, and
// the PDF with its contents, page numbers and pictures.
#include "reports/manual_book.h"
#include "reports/pdf_text.h"
#include "support/test_support.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::readPdfText;

namespace {

void writeText(const QString& path, const QString& text) {
    test::writeFileBytes(path, text.toUtf8());
}

void writePicture(const QString& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

} // namespace

TEST(ManualChapters, AreReadInNumberOrderAndABadSetIsRefused) {
    const struct {
        const char* name;
        QList<QPair<QString, QString>> files; // name, text
        QString error;                        // empty: read
    } cases[] = {
        {"in order",
         {{"02-twee.md", "# Twee\n\n![b](B.png)\n"},
          {"01-een.md", "# Een\n\n![a](A.png) en ![c](C.png)\n"},
          {"README.md", "geen hoofdstuk"}},
         {}},
        {"a gap",
         {{"01-een.md", "# Een\n"}, {"03-drie.md", "# Drie\n"}},
         "03-drie.md: hoofdstuk 2"},
        {"no title", {{"01-een.md", "Een\n"}}, "01-een.md begint niet met"},
        {"empty title", {{"01-een.md", "# \n"}}, "01-een.md begint niet met"},
        {"none", {{"README.md", "# Lees mij\n"}}, "bevat geen hoofdstukken"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        for (const auto& [name, text] : c.files)
            writeText(dir.file(name), text);
        const auto chapters = reports::readManualChapters(dir.path());
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(chapters) << c.name;
            EXPECT_TRUE(chapters.errorText().contains(c.error))
                << c.name << ": " << chapters.errorText().toStdString();
            continue;
        }
        ASSERT_TRUE(chapters) << c.name << ": " << chapters.errorText().toStdString();
        ASSERT_EQ(chapters->size(), 2) << c.name;
        EXPECT_EQ(chapters->at(0).number, 1);
        EXPECT_EQ(chapters->at(0).title, QStringLiteral("Een"));
        EXPECT_EQ(chapters->at(0).pictures, (QStringList{"A.png", "C.png"}));
        EXPECT_EQ(chapters->at(1).number, 2);
        EXPECT_EQ(chapters->at(1).title, QStringLiteral("Twee"));
        EXPECT_EQ(chapters->at(1).pictures, QStringList{"B.png"});
    }
}

// Headings get the chapter's number; a shell comment or a picture in a code block is text.
TEST(ManualChapters, HeadingsAreNumberedOutsideCodeBlocks) {
    reports::ManualChapter chapter;
    chapter.number = 7;
    chapter.markdown = QStringLiteral("# Titel\n\nTekst\n\n## Eerste\n\n```\n# commentaar\n## ook\n"
                                      "![x](X.png)\n```\n\n## Tweede\n### Klein\n");
    EXPECT_EQ(reports::numberedMarkdown(chapter),
              QStringLiteral("# 7 Titel\n\nTekst\n\n## 7.1 Eerste\n\n```\n# commentaar\n## ook\n"
                             "![x](X.png)\n```\n\n## 7.2 Tweede\n### Klein\n"));
    EXPECT_EQ(reports::markdownPictures(chapter.markdown), QStringList());
}

// The book: a title page, the contents with the page of every heading, each chapter on a page
// of its own, every picture once, "Pagina n van m" at the foot of every page but the first.
TEST(ManualPdf, HoldsContentsNumberedChaptersPageNumbersAndEveryPicture) {
    test::TempDir dir;
    writePicture(dir.file(QStringLiteral("TGroot.png")), 1366, 768, Qt::darkBlue);
    writePicture(dir.file(QStringLiteral("TKlein.png")), 236, 188, Qt::darkGreen);
    writeText(dir.file(QStringLiteral("01-begin.md")),
              QStringLiteral("# Aan de slag\n\nHet hoofdvenster.\n\n![Groot](TGroot.png)\n\n"
                             "## Een project openen\n\nKies een map.\n"));
    writeText(dir.file(QStringLiteral("02-relais.md")),
              QStringLiteral("# De relaismodule\n\n![Klein](TKlein.png)\n\n## Parameters\n\n"
                             "Zie ook ![Groot](TGroot.png)\n"));
    const auto chapters = reports::readManualChapters(dir.path());
    ASSERT_TRUE(chapters) << chapters.errorText().toStdString();
    const QString path = dir.file(QStringLiteral("ZelvaronHandleiding.pdf"));
    const auto book = reports::writeManualPdf({QStringLiteral("Zelvaron Configuratiesoftware"),
                                               QStringLiteral("Handleiding voor de installateur"),
                                               QStringLiteral("1.2.3.4")},
                                              *chapters, dir.path(), path);
    ASSERT_TRUE(book) << book.errorText().toStdString();

    EXPECT_EQ(book->headings, (QStringList{"1 Aan de slag", "1.1 Een project openen",
                                           "2 De relaismodule", "2.1 Parameters"}));
    EXPECT_EQ(book->pictures, (QStringList{"TGroot.png", "TKlein.png", "TGroot.png"}));
    ASSERT_EQ(book->pages.size(), 4);
    EXPECT_EQ(book->pages[0], 3) << "title page, contents, then chapter 1";
    // A picture is never higher than half a page: the book is a title page, the contents and a
    // page or two per chapter.
    EXPECT_LE(book->pageCount, 5);
    // Chapter 1 fits one page; chapter 2 starts a page of its own all the same.
    EXPECT_EQ(book->pages[1], book->pages[0]);
    EXPECT_EQ(book->pages[2], book->pages[1] + 1);

    const QByteArray bytes = test::readFileBytes(path);
    const auto pdf = readPdfText(bytes);
    ASSERT_TRUE(pdf.isPdf);
    ASSERT_EQ(pdf.pageCount(), book->pageCount);
    // The writer sets "fi" as one ligature glyph; a reader searches the decomposed text.
    const QString cover = pdf.pages[0].normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(cover.contains(QStringLiteral("Zelvaron Configuratiesoftware")))
        << cover.toStdString();
    EXPECT_TRUE(pdf.pages[0].contains(QStringLiteral("Versie 1.2.3.4")));
    EXPECT_FALSE(pdf.pages[0].contains(QStringLiteral("Pagina")));
    EXPECT_TRUE(pdf.pages[1].contains(QStringLiteral("Inhoud")));
    for (int i = 0; i < book->headings.size(); ++i) {
        EXPECT_TRUE(pdf.pages[1].contains(book->headings[i])) << i;
        EXPECT_TRUE(pdf.pages[1].contains(QString::number(book->pages[i]))) << i;
        EXPECT_TRUE(pdf.pages[book->pages[i] - 1].contains(book->headings[i]))
            << book->headings[i].toStdString() << " is not on page " << book->pages[i];
    }
    for (int p = 1; p < pdf.pageCount(); ++p)
        EXPECT_TRUE(pdf.pages[p].contains(
            QStringLiteral("Pagina %1 van %2").arg(p + 1).arg(pdf.pageCount())))
            << p;
    EXPECT_FALSE(pdf.pages[book->pages[2] - 1].contains(QStringLiteral("Kies een map.")));
    EXPECT_EQ(test::pdfImageCount(bytes), 2) << "a picture shown twice is held once";
}

TEST(ManualPdf, AMissingPictureIsAnErrorAndWritesNothing) {
    test::TempDir dir;
    writeText(dir.file(QStringLiteral("01-begin.md")),
              QStringLiteral("# Aan de slag\n\n![Weg](TWeg.png)\n"));
    const auto chapters = reports::readManualChapters(dir.path());
    ASSERT_TRUE(chapters);
    const QString path = dir.file(QStringLiteral("ZelvaronHandleiding.pdf"));
    const auto book = reports::writeManualPdf({}, *chapters, dir.path(), path);
    ASSERT_FALSE(book);
    EXPECT_TRUE(book.errorText().contains(QStringLiteral("TWeg.png")))
        << book.errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

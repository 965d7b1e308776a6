/*
 * Tests TableReport and writePdf. sampleReport builds a report of n rows under three weighted
 * columns, and the tests read the PDF back to check several things. Every page carries the
 * heading, date, column headers and its page number, and each row appears once and in order. An
 * empty report is one page, and a path in a missing folder fails without creating a file. A long
 * cell is cut with an ellipsis. The last test checks that tableReport takes a filtered table's
 * visible records, writes booleans as Ja/Nee and unknown columns as empty cells, and leaves the
 * cursor where it was.
 */
#include "data/project_tables.h"
#include "reports/pdf_text.h"
#include "reports/table_report.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::readPdfText;

namespace {

reports::TableReport sampleReport(int rows) {
    reports::TableReport r;
    r.title = QStringLiteral("Lijst compleet");
    r.projectName = QStringLiteral("Villa Zonnig");
    r.date = QDate(2024, 3, 9);
    r.headers = {QStringLiteral("Gr"), QStringLiteral("Ad"), QStringLiteral("Omschrijving")};
    // Widths are relative weights, so the description column gets 8 of the 10 parts.
    r.widths = {1, 1, 8};
    for (int i = 0; i < rows; ++i)
        r.rows << QStringList{QString::number(i / 256), QString::number(i % 256),
                              QStringLiteral("Lamp nummer %1").arg(i)};
    return r;
}

} // namespace

TEST(TablePdf, EveryPageHasTitleHeadersAndItsNumberAndEveryRowIsText) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Lijst.PDF"));
    ASSERT_TRUE(reports::writePdf(sampleReport(150), path).ok());

    const auto pdf = readPdfText(test::readFileBytes(path));
    ASSERT_TRUE(pdf.isPdf);
    // 150 rows need at least two A4 pages.
    ASSERT_GE(pdf.pageCount(), 2) << "150 rows do not fit one A4 page";
    const int pages = pdf.pageCount();
    for (int p = 0; p < pages; ++p) {
        const QString& page = pdf.pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Lijst compleet - Villa Zonnig"))) << p;
        // The date is printed day-month-year with two-digit day and month: 9 March 2024 gives
        // "09-03-2024".
        EXPECT_TRUE(page.contains(QStringLiteral("Datum: 09-03-2024"))) << p;
        // The header stands on a line of its own because pageText puts each text run on a separate
        // line.
        EXPECT_TRUE(page.contains(QStringLiteral("\nOmschrijving\n"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Pagina %1 van %2").arg(p + 1).arg(pages))) << p;
    }
    // Every row once, in order, across the pages.
    const QString all = pdf.all();
    qsizetype at = 0;
    for (int i = 0; i < 150; ++i) {
        // Each search starts where the previous row was found, which enforces order. The
        // surrounding line breaks keep "Lamp nummer 1" from matching "Lamp nummer 10".
        const qsizetype found = all.indexOf(QStringLiteral("\nLamp nummer %1\n").arg(i), at);
        ASSERT_GE(found, at) << "row " << i;
        at = found;
    }
    // Only rows 0..149 exist, so no text past them may appear.
    EXPECT_FALSE(all.contains(QStringLiteral("Lamp nummer 150")));
}

TEST(TablePdf, AnEmptyListIsOnePageAndAnUnwritableFileIsAnError) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Leeg.PDF"));
    ASSERT_TRUE(reports::writePdf(sampleReport(0), path).ok());
    const auto pdf = readPdfText(test::readFileBytes(path));
    ASSERT_TRUE(pdf.isPdf);
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pages[0].contains(QStringLiteral("Pagina 1 van 1")));

    // A path in a folder that does not exist: the error names the path and no file is left behind.
    const QString missingFolder = dir.file(QStringLiteral("geen/map/Lijst.PDF"));
    const Status s = reports::writePdf(sampleReport(3), missingFolder);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.errorText().contains(missingFolder)) << s.errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST(TablePdf, LongTextsAreShortenedToTheirColumn) {
    test::TempDir dir;
    reports::TableReport r = sampleReport(0);
    // 400 characters cannot fit the column and must be cut.
    r.rows << QStringList{QStringLiteral("1"), QStringLiteral("2"), QString(400, QLatin1Char('x'))};
    const QString path = dir.file(QStringLiteral("Lang.PDF"));
    ASSERT_TRUE(reports::writePdf(r, path).ok());
    const QString text = readPdfText(test::readFileBytes(path)).all();
    // The cut text ends in U+2026, the horizontal ellipsis.
    EXPECT_TRUE(text.contains(QStringLiteral("xxx\u2026"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString(400, QLatin1Char('x'))));
}

TEST(TableReport, TakesTheVisibleRowsInTheirOrderWithoutMovingTheCursor) {
    const auto members = test::membersTable({{"Hal", "Hal", 2, 5, {}, {{"On_Off", true}}},
                                             {"Keuken", "Keuken", 1, 7, {}, {{"On_Off", false}}},
                                             {"Bureau", "Bureau", 1, 3, {}, {{"On_Off", false}}}});
    // Hides Keuken, leaving Hal and Bureau visible; the cursor is then moved to the last visible
    // record.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("Name <> 'Keuken'")).ok());
    members->last();
    const auto report =
        reports::tableReport(*members, {{QStringLiteral("Group"), QStringLiteral("Gr"), 1},
                                        {QStringLiteral("Name"), QStringLiteral("Naam"), 4},
                                        {QStringLiteral("On_Off"), QStringLiteral("Aan"), 1},
                                        {QStringLiteral("NoSuchColumn"), QStringLiteral("X"), 1}});
    // A column the table lacks still gets its header and width.
    EXPECT_EQ(report.headers, (QStringList{"Gr", "Naam", "Aan", "X"}));
    EXPECT_EQ(report.widths, (QList<int>{1, 4, 1, 1}));
    ASSERT_EQ(report.rows.size(), 2);
    // Bureau comes first although it was passed after Hal: the rows follow the table's visible
    // order. On_Off false prints as "Nee", and the unknown column is empty.
    EXPECT_EQ(report.rows[0], (QStringList{"1", "Bureau", "Nee", ""}));
    EXPECT_EQ(report.rows[1], (QStringList{"2", "Hal", "Ja", ""}));
    // The cursor is still on the last of the two visible records.
    EXPECT_EQ(members->position(), 1);
}

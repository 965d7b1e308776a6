/*
 * Tests relay logic printing. relayRows builds a cdsKXW table of one member's slots 2..127, with
 * four rows switched on. For each of And, Or and Loop, the test checks the lookup by name, the
 * output path, the row count from relayLogicRows for that page's view, and that the table's filter
 * is left as it was. It then checks that the PDF from printRelayLogic names that page's
 * switched-on slots and none of the others.
 */
#include "data/project_tables.h"
#include "modules/relay_module.h"
#include "reports/pdf_text.h"
#include "reports/relay_logic.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::reports;

namespace {

// A relay member's rows, slots 2..127; each switched-on row targets "Doel<slot>".
std::unique_ptr<data::Table> relayRows() {
    auto kxw = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    // The table is opened before rows are appended; a failure is recorded but the building goes
    // on.
    EXPECT_TRUE(kxw->open().ok());
    for (int slot = 2; slot <= 127; ++slot) {
        EXPECT_TRUE(kxw->append());
        kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("m"));
        kxw->setValue(QStringLiteral("ActionNr"), slot);
        // Switched-on slots 15 and 27 fall in the And page, 21 in the Or page and 60 in the Loop
        // page, as the cases' lists show.
        const bool on = slot == 15 || slot == 27 || slot == 21 || slot == 60;
        kxw->setValue(QStringLiteral("On_Off"), on);
        kxw->setValue(QStringLiteral("Function"), on ? 48 : 0);
        // Only switched-on rows get a target, so each "Doel<slot>" text in a PDF shows that slot
        // was printed.
        if (on)
            kxw->setValue(QStringLiteral("ActionID"), QStringLiteral("Doel%1").arg(slot));
        EXPECT_TRUE(kxw->post().ok());
    }
    return kxw;
}

} // namespace

TEST(RelayLogicPrint, EachLogicPrintsItsSlotsOfTheMember) {
    const struct {
        RelayLogic logic;
        modules::RelayPage page;
        const char* name;
        const char* file;
        int rows;
        QStringList in;
        QStringList out;
    } cases[] = {
        {RelayLogic::And,
         modules::RelayPage::And,
         "kxw-and",
         "KXW_AND.PDF",
         14,
         {"Doel15", "Doel27", "And functie"},
         {"Doel21", "Doel60"}},
        {RelayLogic::Or,
         modules::RelayPage::Or,
         "kxw-or",
         "KXW_OR.PDF",
         14,
         {"Doel21", "Or functie"},
         {"Doel15", "Doel27", "Doel60"}},
        {RelayLogic::Loop,
         modules::RelayPage::Loop,
         "kxw-loop",
         "KXW_LOOP.PDF",
         81,
         {"Doel60", "Loop functie"},
         {"Doel15", "Doel21"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relayLogicByName(QString::fromLatin1(c.name)), c.logic);
        EXPECT_EQ(relayLogicPath(dir.path(), c.logic),
                  dir.path() + QLatin1Char('/') + QLatin1String(c.file));
        auto kxw = relayRows();
        // This filter leaves one row visible. Row counts of 14 and 81 therefore show that
        // relayLogicRows reads past it, and the checks below show the filter and count are
        // unchanged afterwards.
        ASSERT_TRUE(kxw->applyFilter(QStringLiteral("(ActionNr=3)")).ok());
        const auto rows =
            relayLogicRows(*kxw, modules::relayPageView(c.page), QStringLiteral("Hal"));
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->size(), c.rows);
        // The first cell of the first row is the member name passed in.
        EXPECT_EQ(rows->first().first(), QStringLiteral("Hal"));
        // The window's view is left as it was.
        EXPECT_EQ(kxw->filter(), QStringLiteral("(ActionNr=3)"));
        EXPECT_EQ(kxw->recordCount(), 1);

        const QString path = relayLogicPath(dir.path(), c.logic);
        ASSERT_TRUE(
            printRelayLogic(c.logic, *rows, QStringLiteral("Villa"), QDate(2026, 12, 13), path)
                .ok());
        const auto pdf = test::readPdfText(test::readFileBytes(path));
        ASSERT_TRUE(pdf.isPdf);
        EXPECT_TRUE(pdf.all().contains(QStringLiteral("Villa")));
        EXPECT_TRUE(pdf.all().contains(QStringLiteral("Hal")));
        for (const QString& text : c.in)
            EXPECT_TRUE(pdf.all().contains(text)) << text.toStdString();
        for (const QString& text : c.out)
            EXPECT_FALSE(pdf.all().contains(text)) << text.toStdString();
    }
    // A name with no logic gives an empty optional.
    EXPECT_FALSE(relayLogicByName(QStringLiteral("kxw-xor")).has_value());
}

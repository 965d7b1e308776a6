/*
 * Tests the member-list reports. Each MemberList value maps to a definition: a name, a menu
 * caption, a definition file, an output file and an optional filter. printMemberList writes a
 * one-page PDF from a members table, and the tests read its text back through readPdfText. The
 * sample table holds six members in three groups, and their versions mix upper and lower case, so
 * which names appear shows what each filter matches. The tests also check the table's filter after
 * printing: a list's own filter stays applied, and the complete list leaves a filter set
 * beforehand as it was.
 */
#include "data/project_tables.h"
#include "reports/member_lists.h"
#include "reports/pdf_text.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zvr;
using reports::MemberList;

namespace {

std::unique_ptr<data::Table> sampleMembers() {
    QList<test::MemberRecord> rows;
    // The name is passed as both of the record's first two fields, followed by group, address and
    // version.
    const auto add = [&rows](int group, int address, const char* name, const char* version) {
        rows.append({name, name, group, address, version});
    };
    // The versions give each list members it must take and members it must leave out. Inputs takes
    // the BTQ_23, kb_1.5 and btq_1 rows, so its filter matches lower case as well. Logic takes
    // KXW_3 and Q_1.125, and PXR_2 falls in neither list.
    add(1, 10, "Knoppen hal", "BTQ_23");
    add(1, 11, "Oude knop", "kb_1.5");
    add(2, 20, "Relais 's avonds", "KXW_3");
    add(2, 21, "Oude logica", "Q_1.125");
    add(3, 30, "Beweging inkom", "PXR_2");
    add(3, 31, "Knop zonder BTQ", "btq_1");
    return test::membersTable(rows);
}

} // namespace

TEST(MemberLists, NamesFilesAndDefinitions) {
    const struct {
        MemberList list;
        const char* name;
        const char* caption;
        const char* definition;
        const char* output;
    } cases[] = {
        {MemberList::Inputs, "inputs", "Print lijst ingangen", "PrintMembersIN.rav",
         "MembersIN.PDF"},
        {MemberList::Logic, "logic", "Print lijst logische functies", "PrintMembersLogic.rav",
         "MembersLogic.PDF"},
        {MemberList::Complete, "complete", "Print lijst compleet", "PrintMembers.rav",
         "MembersOS.PDF"},
    };
    // For each list, checks all four naming fields, the round trip from name back to list, and
    // that the path is the folder, a slash and the output file.
    for (const auto& c : cases) {
        const auto& d = reports::memberListDefinition(c.list);
        EXPECT_EQ(d.name, QString::fromLatin1(c.name));
        EXPECT_EQ(d.menuCaption, QString::fromLatin1(c.caption));
        EXPECT_EQ(d.definitionFile, QString::fromLatin1(c.definition));
        EXPECT_EQ(d.outputFile, QString::fromLatin1(c.output));
        EXPECT_EQ(reports::memberListByName(QString::fromLatin1(c.name)), c.list);
        EXPECT_EQ(reports::memberListPath(QStringLiteral("/p/Huis"), c.list),
                  QStringLiteral("/p/Huis/") + QString::fromLatin1(c.output));
    }
    // A name with no list gives an empty optional, not a default list.
    EXPECT_FALSE(reports::memberListByName(QStringLiteral("outputs")).has_value());
    // The filter is compared as an exact string, spacing included, so any change to its text
    // breaks this line.
    EXPECT_EQ(reports::memberListDefinition(MemberList::Logic).filter,
              QStringLiteral("Version='KXW*'or Version='Q_1*'"));
    // Complete has no filter of its own; the last test relies on this to keep a filter the caller
    // set.
    EXPECT_FALSE(reports::memberListDefinition(MemberList::Complete).filter.has_value());
}

TEST(MemberLists, EachListPrintsTheMembersOfItsFilterWhichStaysInForce) {
    const struct {
        MemberList list;
        QStringList in;
        QStringList out;
    } cases[] = {
        {MemberList::Inputs,
         {"Knoppen hal", "Oude knop", "Knop zonder BTQ"},
         {"Relais 's avonds", "Oude logica", "Beweging inkom"}},
        {MemberList::Logic,
         {"Relais 's avonds", "Oude logica"},
         {"Knoppen hal", "Oude knop", "Beweging inkom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reports::memberListDefinition(c.list).name.toStdString());
        // A fresh table for each case, so one list's filter cannot carry into the next.
        auto members = sampleMembers();
        test::TempDir dir;
        const QString path = reports::memberListPath(dir.path(), c.list);
        ASSERT_TRUE(reports::printMemberList(*members, c.list, QStringLiteral("Huis"),
                                             QDate(2024, 5, 1), path)
                        .ok());
        const auto pdf = test::readPdfText(test::readFileBytes(path));
        ASSERT_TRUE(pdf.isPdf);
        // Six members fit on one page, so the single page holds all of the list's text.
        ASSERT_EQ(pdf.pageCount(), 1);
        for (const QString& name : c.in)
            EXPECT_TRUE(pdf.all().contains(name)) << name.toStdString();
        for (const QString& name : c.out)
            EXPECT_FALSE(pdf.all().contains(name)) << name.toStdString();
        // The filter stays applied after printing, and the record count equals the expected names
        // (3 for Inputs, 2 for Logic), so the filter selected exactly those rows.
        EXPECT_TRUE(members->isFiltered());
        EXPECT_EQ(members->filter(), *reports::memberListDefinition(c.list).filter);
        EXPECT_EQ(members->recordCount(), c.in.size());
    }
}

TEST(MemberLists, TheCompleteListKeepsTheFilterInForce) {
    auto members = sampleMembers();
    test::TempDir dir;
    const QString path = reports::memberListPath(dir.path(), MemberList::Complete);
    ASSERT_TRUE(reports::printMemberList(*members, MemberList::Complete, QStringLiteral("Huis"),
                                         QDate(2024, 5, 1), path)
                    .ok());
    QString text = test::readPdfText(test::readFileBytes(path)).all();
    // With no filter on the table, all six members are printed.
    for (const char* name : {"Knoppen hal", "Oude knop", "Relais 's avonds", "Oude logica",
                             "Beweging inkom", "Knop zonder BTQ"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    // The heading joins the list title and the project name with " - ".
    EXPECT_TRUE(text.contains(QStringLiteral("Lijst compleet - Huis")));

    // A filter set before printing the complete list narrows the print to group 2 and is left
    // unchanged afterwards.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("Group = '2'")).ok());
    ASSERT_TRUE(reports::printMemberList(*members, MemberList::Complete, QStringLiteral("Huis"),
                                         QDate(2024, 5, 1), path)
                    .ok());
    text = test::readPdfText(test::readFileBytes(path)).all();
    EXPECT_TRUE(text.contains(QStringLiteral("Relais 's avonds")));
    EXPECT_FALSE(text.contains(QStringLiteral("Knoppen hal")));
    EXPECT_EQ(members->filter(), QStringLiteral("Group = '2'"));
}

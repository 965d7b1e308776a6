// Choosing the members of a commissioning run on the demo house.
#include "modules/commissioning.h"
#include "support/folder_tree.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

QStringList names(const QList<ChosenMember>& members) {
    QStringList out;
    for (const ChosenMember& m : members)
        out << QStringLiteral("%1 %2/%3").arg(m.name).arg(m.group).arg(m.address);
    return out;
}

} // namespace

// Members come in address order (group, then address), each once, whichever way they were
// named; a name that is no member is an error.
TEST(Commissioning, ChosenMembersComeInAddressOrderEachOnce) {
    test::TempDir dir;
    const QDir source(QStringLiteral(ZVR_EXAMPLE_PROJECT));
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir.file(name)));
    HeadlessProject project;
    ASSERT_TRUE(project.open(dir.path()).ok());

    MemberSelection named;
    named.names = {QStringLiteral("Hal"), QStringLiteral("keuken"), QStringLiteral("Hal")};
    const auto twoRelays = chooseMembers(project, named);
    ASSERT_TRUE(twoRelays.ok()) << twoRelays.errorText().toStdString();
    EXPECT_EQ(names(*twoRelays), (QStringList{"Keuken 1/1", "Hal 1/5"}));

    MemberSelection group;
    group.group = 4;
    group.names = {QStringLiteral("Hal")};
    const auto buttons = chooseMembers(project, group);
    ASSERT_TRUE(buttons.ok());
    ASSERT_GE(buttons->size(), 2);
    EXPECT_EQ(names(*buttons).first(), QStringLiteral("Hal 1/5"));
    for (qsizetype i = 1; i < buttons->size(); ++i) {
        EXPECT_EQ(buttons->at(i).group, 4);
        if (i > 1) {
            EXPECT_LT(buttons->at(i - 1).address, buttons->at(i).address);
        }
    }

    MemberSelection all;
    all.all = true;
    const auto house = chooseMembers(project, all);
    ASSERT_TRUE(house.ok());
    for (qsizetype i = 1; i < house->size(); ++i)
        EXPECT_LE(std::pair(house->at(i - 1).group, house->at(i - 1).address),
                  std::pair(house->at(i).group, house->at(i).address));

    MemberSelection unknown;
    unknown.names = {QStringLiteral("Geen")};
    EXPECT_FALSE(chooseMembers(project, unknown).ok());
}

// The comparison's lines: the grid shows only what differs (a slot, a range not answered);
// the printed record names every member, Ok and skipped ones included.
TEST(Commissioning, ComparisonLinesNameDifferencesAndThePrintedRecordEveryMember) {
    MemberComparison ok;
    ok.who = {QStringLiteral("M1"), QStringLiteral("Keuken"), 1, 1};
    ok.slotsRead = 46;
    ok.ok = 46;
    MemberComparison skipped;
    skipped.who = {QStringLiteral("M2"), QStringLiteral("Klok"), 1, 2};
    skipped.skipped = QStringLiteral("geen slotbeeld");
    MemberComparison differs;
    differs.who = {QStringLiteral("M3"), QStringLiteral("Hal"), 1, 5};
    differs.slotsRead = 12;
    differs.ok = 5;
    differs.notOk = 1;
    differs.notAnswered = 6;
    differs.unansweredRanges = {QStringLiteral("Uitlezen Or (slots 20-25)")};
    differs.differences = {{43,
                            {{43, bus::Telegram::raw(0x12, 0x34)}},
                            {{43, bus::Telegram::raw(0x01, 0x31)}},
                            QStringLiteral("Keuken"),
                            QStringLiteral("Set")}};
    const QList<MemberComparison> run{ok, skipped, differs};

    const auto cells = [](const QList<ComparisonLine>& lines) {
        QList<QStringList> out;
        for (const ComparisonLine& l : lines)
            out << l.cells;
        return out;
    };
    const QList<ComparisonLine> grid = comparisonLines(run, false);
    EXPECT_EQ(cells(grid), (QList<QStringList>{
                               {"Hal", "43", "12 34", "01 31", "Keuken", "Set"},
                               {"Hal", "", "geen antwoord", "Uitlezen Or (slots 20-25)", "", ""}}));
    ASSERT_EQ(grid.size(), 2);
    EXPECT_EQ(grid[0].slot, 43);
    EXPECT_EQ(grid[0].who.memberId, QStringLiteral("M3"));
    EXPECT_EQ(grid[1].slot, 0);

    const QList<ComparisonLine> record = comparisonLines(run, true);
    ASSERT_EQ(record.size(), 4);
    EXPECT_EQ(record[0].cells, (QStringList{"Keuken", "", "Ok", "46 slots", "", ""}));
    EXPECT_EQ(record[1].cells, (QStringList{"Klok", "", "overgeslagen", "geen slotbeeld", "", ""}));
    for (const ComparisonLine& l : record)
        EXPECT_EQ(l.cells.size(), comparisonColumns().size());
    EXPECT_EQ(comparisonColumnWidths().size(), comparisonColumns().size());
}

// A name two members carry chooses neither: the refusal lists both MemberIDs; the MemberID
// chooses the one.
TEST(Commissioning, ANameTwoMembersCarryIsRefusedWithTheirMemberIds) {
    test::TempDir dir;
    test::writeMembersFile(dir.path(), {{"1001KeKX", "Hal", 1, 1, "KXW_3"},
                                        {"1005HaKX", "Hal", 1, 5, "KXW_3"},
                                        {"1007GaKX", "Garage", 1, 7, "KXW_3"}});
    HeadlessProject project;
    ASSERT_TRUE(project.open(dir.path()).ok());

    MemberSelection named;
    named.names = {QStringLiteral("Garage"), QStringLiteral("hal")};
    const auto refused = chooseMembers(project, named);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorText(),
              QStringLiteral("2 members are named 'hal': give the MemberID (1001KeKX, 1005HaKX)"));
    EXPECT_FALSE(project.selectMember(QStringLiteral("Hal")).ok());

    named.names = {QStringLiteral("Garage"), QStringLiteral("1005HaKX")};
    const auto chosen = chooseMembers(project, named);
    ASSERT_TRUE(chosen.ok()) << chosen.errorText().toStdString();
    EXPECT_EQ(names(*chosen), (QStringList{"Hal 1/5", "Garage 1/7"}));
}

// A project opened without windows writes nothing into its folder: no settings, no empty files
// for the tables it lacks. Such a table opens empty, and its file is written when a command
// stores into it.
TEST(HeadlessProjectOpening, WritesNothingAndAMissingTableFileOnlyWhenStored) {
    test::TempDir dir;
    test::writeMembersFile(dir.path(), {{"1005HaKX", "Hal", 1, 5, "KXW_3"}});
    const QMap<QString, QByteArray> before = test::treeOf(dir.path());
    HeadlessProject project;
    ASSERT_TRUE(project.open(dir.path()).ok());
    const auto hal = project.selectMember(QStringLiteral("hal"));
    ASSERT_TRUE(hal.ok()) << hal.errorText().toStdString();
    ASSERT_NE(hal->actions, nullptr);
    EXPECT_TRUE(hal->actions->isOpen());
    EXPECT_EQ(test::filesBelow(dir.path()).join(QStringLiteral(", ")).toStdString(), "Members.xml");
    EXPECT_TRUE(test::treeOf(dir.path()) == before) << "Members.xml is left as it was";

    ASSERT_TRUE(project.storeRowFields(3, {{QStringLiteral("On_Off"), true}}).ok());
    // The table's file, and the earlier version that says it did not exist before.
    EXPECT_EQ(test::filesBelow(dir.path()).join(QStringLiteral(", ")).toStdString(),
              "KXW.xml, Members.xml, Versies/000001/index.json");
}

// A member's name is shown as the installer typed it, also where it holds what looks like a
// placeholder.
TEST(Commissioning, TheTextReportShowsANameWithPlaceholdersAsTyped) {
    for (const char* name : {"%1", "Hal %2", "%3 %2 %1"}) {
        SCOPED_TRACE(name);
        MemberComparison m;
        m.who = {QStringLiteral("0304Ha"), QString::fromLatin1(name), 3, 4};
        m.skipped = QStringLiteral("no slots");
        EXPECT_TRUE(comparisonReport({m}, ReportFormat::Text)
                        .startsWith(QString::fromLatin1(name) + QStringLiteral(" (3/4): skipped")))
            << comparisonReport({m}, ReportFormat::Text).toStdString();
    }
}

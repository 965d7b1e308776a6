/*
 * Tests Table, an in-memory dataset of typed named columns with indexes, a filter, a cursor,
 * master/detail links, edit states, derived columns and file round trips. makeMembers and
 * makeActions build fresh tables, so each test starts from the same rows and shares no state with
 * the others. columnValues and names read through recordCount and valueAt, so they see only the
 * rows that the filter and master link let through, in the order of the active index. Edits go
 * through setValue, or through append or insert, followed by post or cancel. A cursor move posts
 * first, and handlers run around new rows, posts and reads of derived columns.
 */
#include "data/datapacket/datapacket.h"
#include "data/table.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;

namespace {

// An invalid QVariant, used for empty cells both in loaded rows and in expected values.
const QVariant none;

// A members table as the windows use it: MemberID, Name, Group, Address, Version.
std::unique_ptr<Table> makeMembers() {
    auto table = std::make_unique<Table>(QStringLiteral("cdsMembers"));
    // Only Name gets an explicit width of 100. The editing test expects MemberID, which has no
    // width, to be cut to 20 characters.
    table->addColumns(
        {Column::text(QStringLiteral("MemberID")), Column::text(QStringLiteral("Name"), 100),
         Column::integer(QStringLiteral("Group")), Column::integer(QStringLiteral("Address")),
         Column::text(QStringLiteral("Version"))});
    // Every member index except the one on MemberID sorts text without regard to case.
    const auto ci = IndexOption::CaseInsensitive;
    table->addIndex(
        IndexDef::over(QStringLiteral("cdsMembersIndexGroupAddress"), {"Group", "Address"}, ci));
    table->addIndex(IndexDef::over(QStringLiteral("cdsMembersIndexGroupAddressDesc"),
                                   {"Group", "Address"}, IndexOption::Descending | ci));
    table->addIndex(
        IndexDef::over(QStringLiteral("cdsMembersIndexMember"), {"Name", "Group", "Address"}, ci));
    table->addIndex(IndexDef::over(QStringLiteral("cdsMembersIndexMemberID"), {"MemberID"}));
    // definitionErrors collects definition mistakes as messages; they are joined into one line so
    // a failure shows them all.
    EXPECT_TRUE(table->definitionErrors().isEmpty())
        << table->definitionErrors().join(' ').toStdString();
    // loadRows takes values in column order and opens the table. No index is active yet, so reads
    // follow this order of adding.
    EXPECT_TRUE(table
                    ->loadRows({
                        {"3025Ke", "keuken", 3, 25, "KXW_3"},
                        {"1201Ga", "Garage", 1, 201, "BTQ_1"},
                        {"3007Ha", "Hal", 3, 7, "KXW_3"},
                        {"12345Sa", "salon", 0, 12, "PXR_2"},
                        {"1200Ba", "Badkamer", 1, 200, "GLO2P_1"},
                    })
                    .ok());
    return table;
}

// An action table, detail of the members on MemberID, ordered by (MemberID, ActionNr).
std::unique_ptr<Table> makeActions() {
    auto table = std::make_unique<Table>(QStringLiteral("cdsKXW"));
    table->addColumns(
        {Column::integer(QStringLiteral("KXWModuleID")), Column::text(QStringLiteral("MemberID")),
         Column::text(QStringLiteral("ActionID")), Column::integer(QStringLiteral("Function")),
         Column::boolean(QStringLiteral("On_Off")), Column::integer(QStringLiteral("ActionNr"))});
    // The index is made active before loading, so reads come in (MemberID, ActionNr) order.
    // KXWModuleID is left empty in every row.
    table->addIndex(IndexDef::over(QStringLiteral("cdsKXWIndexAction"), {"MemberID", "ActionNr"}));
    EXPECT_TRUE(table->setActiveIndex(QStringLiteral("cdsKXWIndexAction")));
    EXPECT_TRUE(table
                    ->loadRows({
                        {none, "3025Ke", "", 0, false, 9},
                        {none, "3007Ha", "3025Ke", 48, true, 3},
                        {none, "3025Ke", "RELTIM60", 0, true, 2},
                        {none, "3007Ha", "", 0, false, 2},
                        {none, "3025Ke", "3007Ha", 32, true, 5},
                    })
                    .ok());
    return table;
}

// The values of one column of the visible rows, in order.
QVariantList columnValues(const Table& table, const QString& column) {
    // recordCount counts the visible rows only. valueAt takes a visible position and the column
    // number that columnIndex gives.
    QVariantList values;
    for (int row = 0; row < table.recordCount(); ++row)
        values.append(table.valueAt(row, table.columnIndex(column)));
    return values;
}

QStringList names(const Table& table) {
    QStringList result;
    for (const QVariant& v : columnValues(table, QStringLiteral("Name")))
        result.append(v.toString());
    return result;
}

} // namespace

// --- Indexes -----------------------------------------------------------------------------

TEST(TableIndex, TheActiveIndexSetsTheOrder) {
    auto members = makeMembers();
    // No index is active after makeMembers, so the rows keep the order of loadRows.
    const QStringList added = {"keuken", "Garage", "Hal", "salon", "Badkamer"};
    EXPECT_EQ(names(*members), added) << "no active index: the order of adding";

    const struct {
        const char* index;
        QStringList order;
    } cases[] = {
        {"cdsMembersIndexGroupAddress", {"salon", "Badkamer", "Garage", "Hal", "keuken"}},
        {"cdsMembersIndexGroupAddressDesc", {"keuken", "Hal", "Garage", "Badkamer", "salon"}},
        {"cdsMembersIndexMember", {"Badkamer", "Garage", "Hal", "keuken", "salon"}},
        {"cdsMembersIndexMemberID", {"Badkamer", "Garage", "salon", "Hal", "keuken"}},
        {"", added},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(members->setActiveIndex(QString::fromUtf8(c.index))) << c.index;
        EXPECT_EQ(members->activeIndex(), QString::fromUtf8(c.index));
        EXPECT_EQ(names(*members), c.order) << c.index;
    }
    // The unknown name is refused. The active index reads empty afterwards, as it already was
    // after the last case.
    EXPECT_FALSE(members->setActiveIndex(QStringLiteral("NoSuchIndex")));
    EXPECT_EQ(members->activeIndex(), QString());
}

TEST(TableIndex, CaseSensitivityAndDescendingArePerField) {
    Table table(QStringLiteral("cdsT"));
    table.addColumns({Column::text(QStringLiteral("Name")), Column::integer(QStringLiteral("Nr"))});
    // {"Name"} alone sorts ascending and case-sensitive.
    table.addIndex(IndexDef{QStringLiteral("exact"), {{"Name"}}});
    // Each field takes two flags, descending then case-insensitive, as the expected order shows:
    // Name is case-insensitive and ascending, while Nr is descending and case-sensitive.
    table.addIndex(IndexDef{QStringLiteral("mixed"), {{"Name", false, true}, {"Nr", true, false}}});
    ASSERT_TRUE(table.loadRows({{"b", 1}, {"B", 2}, {"a", 3}, {"A", 4}, {"b", 5}}).ok());

    ASSERT_TRUE(table.setActiveIndex(QStringLiteral("exact")));
    // Case-sensitive order puts "A"(4) < "B"(2) < "a"(3) < "b"(1, 5). The two "b" rows keep their
    // loading order.
    EXPECT_EQ(columnValues(table, QStringLiteral("Nr")), (QVariantList{4, 2, 3, 1, 5}))
        << "upper case before lower case; equal keys in the order of adding";
    ASSERT_TRUE(table.setActiveIndex(QStringLiteral("mixed")));
    // Case-insensitive names group {a3, A4} and {b1, B2, b5}; Nr descending within each group
    // gives 4,3 and then 5,2,1.
    EXPECT_EQ(columnValues(table, QStringLiteral("Nr")), (QVariantList{4, 3, 5, 2, 1}));
}

TEST(TableIndex, SwitchingTheIndexKeepsTheCurrentRowAndEditsKeepTheOrder) {
    auto members = makeMembers();
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexGroupAddress")));
    ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Hal")));
    // Hal stays current across the index switch. Under the Member index it sits at position 2,
    // after Badkamer and Garage.
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexMember")));
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Hal"));
    EXPECT_EQ(members->position(), 2);

    // Renaming moves the row to its new place and the cursor with it.
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Zolder")));
    ASSERT_TRUE(members->post().ok());
    EXPECT_EQ(names(*members), (QStringList{"Badkamer", "Garage", "keuken", "salon", "Zolder"}));
    // Zolder sorts last without regard to case, so the posted row and the cursor move to position
    // 4.
    EXPECT_EQ(members->position(), 4);
    // A new row takes its place in every index, also the ones not active.
    ASSERT_TRUE(members->append());
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Inkom")));
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), 2));
    ASSERT_TRUE(members->post().ok());
    // Inkom falls between Garage and keuken without regard to case, so it lands at position 2.
    EXPECT_EQ(members->position(), 2);
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexGroupAddress")));
    // Under Group then Address, Inkom (group 2, no address) lands between group 1 and group 3.
    EXPECT_EQ(names(*members),
              (QStringList{"salon", "Badkamer", "Garage", "Inkom", "Zolder", "keuken"}));
}

TEST(TableIndex, AUniqueIndexRefusesADuplicateKey) {
    auto actions = makeActions();
    // The key (3025Ke, 5) already exists among the loaded actions.
    actions->addIndex(
        IndexDef::over(QStringLiteral("unique"), {"MemberID", "ActionNr"}, IndexOption::Unique));
    ASSERT_TRUE(actions->append());
    ASSERT_TRUE(actions->setValue(QStringLiteral("MemberID"), QStringLiteral("3025Ke")));
    ASSERT_TRUE(actions->setValue(QStringLiteral("ActionNr"), 5));
    // The post is refused with "Key violation." and the new row stays in Insert, so its values can
    // be corrected.
    EXPECT_EQ(actions->post().errorText(), QStringLiteral("Key violation."));
    EXPECT_EQ(actions->state(), Table::State::Insert);
    ASSERT_TRUE(actions->setValue(QStringLiteral("ActionNr"), 6));
    EXPECT_TRUE(actions->post().ok());
    // Posting a row unchanged is not a duplicate of itself.
    ASSERT_TRUE(actions->edit());
    EXPECT_TRUE(actions->post().ok());
}

TEST(TableIndex, DefinitionMistakesAreReportedAndStopOpening) {
    Table table(QStringLiteral("cdsT"));
    table.addColumn(Column::text(QStringLiteral("Name")));
    // Column names are compared without regard to case, so "name" is reported as a duplicate of
    // "Name".
    table.addColumn(Column::text(QStringLiteral("name")));
    table.addColumn(Column::text(QStringLiteral("Shown")).derived());
    table.addIndex(IndexDef::over(QStringLiteral("i"), {"Nmae"}));
    table.addIndex(IndexDef::over(QStringLiteral("d"), {"Shown"}));
    // Errors are listed in the order of definition. The misspelled column and the derived column
    // are both refused as index fields.
    EXPECT_EQ(table.definitionErrors(),
              (QStringList{"cdsT: duplicate column 'name'",
                           "cdsT: index 'i' names an unknown or derived column 'Nmae'",
                           "cdsT: index 'd' names an unknown or derived column 'Shown'"}));
    // open reports the first definition error, and loadRows refuses as well, even with no rows.
    EXPECT_EQ(table.open().errorText(), QStringLiteral("cdsT: duplicate column 'name'"));
    EXPECT_FALSE(table.loadRows({}).ok());
}

// --- Filter on the table ----------------------------------------------------------------

TEST(TableFilter, FilteredRowsAreHiddenButStayInTheTable) {
    auto members = makeMembers();
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexGroupAddress")));
    // The column name matches "Version" without regard to case. The value 'kxw*' matches "KXW_3"
    // without regard to case, with * matching the rest of the text.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("version = 'kxw*'")).ok());
    EXPECT_EQ(names(*members), (QStringList{"Hal", "keuken"}));
    EXPECT_EQ(members->recordCount(), 2);
    // totalRowCount and storedRows include hidden rows, while recordCount counts only the visible
    // ones.
    EXPECT_EQ(members->totalRowCount(), 5);
    EXPECT_EQ(members->storedRows().size(), 5);
    EXPECT_NE(members->findKey(QStringLiteral("cdsMembersIndexMemberID"), {"12345Sa"}), 0u)
        << "findKey searches hidden rows too";

    // A filter that does not compile is an error and the previous one stays.
    const Status bad = members->setFilter(QStringLiteral("Versoin = 'KXW*'"));
    EXPECT_EQ(bad.errorText(),
              QStringLiteral("Error in filter at character 1: unknown column 'Versoin'"));
    EXPECT_EQ(members->filter(), QStringLiteral("version = 'kxw*'"));
    EXPECT_EQ(names(*members), (QStringList{"Hal", "keuken"}));

    // setFiltered switches the filter off and on without losing the filter text.
    members->setFiltered(false);
    EXPECT_EQ(members->recordCount(), 5);
    members->setFiltered(true);
    EXPECT_EQ(members->recordCount(), 2);

    // A row edited out of the filter leaves the view; one edited into it enters.
    ASSERT_TRUE(members->first());
    ASSERT_TRUE(members->setValue(QStringLiteral("Version"), QStringLiteral("BTQ_1")));
    ASSERT_TRUE(members->post().ok());
    EXPECT_EQ(names(*members), QStringList{"keuken"});
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("keuken"));
    ASSERT_TRUE(members->append());
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Bureau")));
    ASSERT_TRUE(members->setValue(QStringLiteral("Version"), QStringLiteral("KXW_3")));
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), 2));
    // Bureau (group 2, KXW_3) passes the filter, so it enters the view before keuken and becomes
    // the current row.
    ASSERT_TRUE(members->post().ok());
    EXPECT_EQ(names(*members), (QStringList{"Bureau", "keuken"}));
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Bureau"));
}

// --- Master/detail ----------------------------------------------------------------------

TEST(TableMasterDetail, TheDetailShowsExactlyTheMastersRowsInIndexOrder) {
    auto members = makeMembers();
    auto actions = makeActions();
    // The detail then shows only the rows whose MemberID equals the MemberID of the master's
    // current row.
    ASSERT_TRUE(actions->setMasterLink(members.get(), {"MemberID"}).ok());

    const struct {
        const char* member;
        QVariantList actionNrs;
    } cases[] = {
        {"3025Ke", {2, 5, 9}},
        {"1201Ga", {}},
        {"3007Ha", {2, 3}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QString::fromUtf8(c.member)));
        EXPECT_EQ(columnValues(*actions, QStringLiteral("ActionNr")), c.actionNrs) << c.member;
        // The detail cursor is on the first row, or at -1 when the master has no matching rows.
        EXPECT_EQ(actions->position(), c.actionNrs.isEmpty() ? -1 : 0);
        for (const QVariant& id : columnValues(*actions, QStringLiteral("MemberID")))
            EXPECT_EQ(id.toString(), QString::fromUtf8(c.member));
    }

    // A new detail row gets the master's MemberID before the new-row handler runs.
    QString seenInHandler;
    // 3007Ha was located last, so the new row already carries that MemberID when the handler runs.
    actions->setNewRowHandler([&](Table& t) {
        seenInHandler = t.value(QStringLiteral("MemberID")).toString();
        t.setValue(QStringLiteral("ActionNr"), 7);
    });
    ASSERT_TRUE(actions->append());
    EXPECT_EQ(seenInHandler, QStringLiteral("3007Ha"));
    ASSERT_TRUE(actions->post().ok());
    EXPECT_EQ(columnValues(*actions, QStringLiteral("ActionNr")), (QVariantList{2, 3, 7}));

    // The detail's own filter narrows the master's rows further.
    ASSERT_TRUE(actions->applyFilter(QStringLiteral("ActionNr >= 3")).ok());
    EXPECT_EQ(columnValues(*actions, QStringLiteral("ActionNr")), (QVariantList{3, 7}));
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("3025Ke")));
    EXPECT_EQ(columnValues(*actions, QStringLiteral("ActionNr")), (QVariantList{5, 9}));

    // A master without rows shows no detail rows; removing the link shows all.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("Group = 99")).ok());
    EXPECT_EQ(actions->recordCount(), 0);
    actions->clearMasterLink();
    // Without the link, only the filter ActionNr >= 3 applies. Of the six rows, 9, 3, 5 and 7
    // remain, which makes 4.
    EXPECT_EQ(actions->recordCount(), 4);
}

TEST(TableMasterDetail, WithoutALeadingIndexTheLinkComparesExactly) {
    auto members = makeMembers();
    auto actions = makeActions();
    // No index is active, so the detail lists the matching rows in the order of adding: 9, 2, 5.
    ASSERT_TRUE(actions->setActiveIndex(QString()));
    ASSERT_TRUE(actions->setMasterLink(members.get(), {"MemberID"}).ok());
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("3025Ke")));
    EXPECT_EQ(columnValues(*actions, QStringLiteral("ActionNr")), (QVariantList{9, 2, 5}));
    // An unknown link column is refused, and the message names the master table.
    EXPECT_EQ(actions->setMasterLink(members.get(), {"Nope"}).errorText(),
              QStringLiteral("cdsMembers: Field 'Nope' not found"));
}

// --- Cursor, locate, bookmarks ----------------------------------------------------------

TEST(TableCursor, WalksTheVisibleRowsWithEofAndBof) {
    auto members = makeMembers();
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexMember")));
    QStringList walked;
    // next on the last row sets eof and leaves the cursor there, so the value read after the loop
    // is still salon.
    for (members->first(); !members->eof(); members->next())
        walked.append(members->value(QStringLiteral("Name")).toString());
    EXPECT_EQ(walked, (QStringList{"Badkamer", "Garage", "Hal", "keuken", "salon"}));
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("salon"));

    walked.clear();
    // prior on the first row sets bof in the same way.
    for (members->last(); !members->bof(); members->prior())
        walked.append(members->value(QStringLiteral("Name")).toString());
    EXPECT_EQ(walked, (QStringList{"salon", "keuken", "Hal", "Garage", "Badkamer"}));

    Table empty(QStringLiteral("cdsEmpty"));
    empty.addColumn(Column::text(QStringLiteral("Name")));
    // An open table with no rows has eof and bof both true; first fails and value is invalid.
    ASSERT_TRUE(empty.open().ok());
    EXPECT_FALSE(empty.first());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_FALSE(empty.value(QStringLiteral("Name")).isValid());
}

TEST(TableCursor, LocateFindsTheFirstVisibleMatch) {
    auto members = makeMembers();
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexGroupAddress")));
    const struct {
        QStringList columns;
        QVariantList values;
        LocateOptions options;
        const char* found; // nullptr: not found
    } cases[] = {
        {{"MemberID"}, {"12"}, LocateOption::PartialKey, "salon"},
        {{"MemberID"}, {"120"}, LocateOption::PartialKey, "Badkamer"},
        {{"MemberID"}, {"120"}, {}, nullptr},
        {{"Name"}, {"KEUKEN"}, {}, nullptr},
        {{"Name"}, {"KEUKEN"}, LocateOption::CaseInsensitive, "keuken"},
        {{"name"}, {"GAR"}, LocateOption::CaseInsensitive | LocateOption::PartialKey, "Garage"},
        {{"Group", "Address"}, {"3", 7}, {}, "Hal"},
        {{"Group", "Address"}, {3, "x"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts on Hal, so a failed locate can be seen to leave the cursor where it
        // was.
        ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Hal")));
        const bool found = members->locate(c.columns, c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr) << c.columns.join(',').toStdString();
        EXPECT_EQ(members->value(QStringLiteral("Name")).toString(),
                  QString::fromUtf8(c.found ? c.found : "Hal"))
            << "a failed locate leaves the cursor";
    }
    // Hidden rows are not found.
    ASSERT_TRUE(members->applyFilter(QStringLiteral("Group = 3")).ok());
    // Garage is in group 1, which the filter hides, so locate cannot reach it.
    EXPECT_FALSE(members->locate(QStringLiteral("Name"), QStringLiteral("Garage")));
}

TEST(TableCursor, BookmarksAndKeysFindTheirRowWithoutMovingOthers) {
    auto members = makeMembers();
    ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Hal")));
    // The bookmark is taken with no active index and still finds Hal after the index changes.
    const Bookmark hal = members->bookmark();
    ASSERT_TRUE(members->setActiveIndex(QStringLiteral("cdsMembersIndexMember")));
    ASSERT_TRUE(members->first());
    ASSERT_TRUE(members->gotoBookmark(hal));
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Hal"));

    ASSERT_TRUE(members->applyFilter(QStringLiteral("Group = 1")).ok());
    // The bookmark fails while its row is hidden by the filter, and works again once the filter is
    // off.
    EXPECT_FALSE(members->gotoBookmark(hal)) << "a hidden row";
    members->setFiltered(false);
    ASSERT_TRUE(members->gotoBookmark(hal));
    ASSERT_TRUE(members->remove().ok());
    EXPECT_FALSE(members->gotoBookmark(hal)) << "a deleted row";
    // Under the Member index, the row after Hal is keuken, which becomes current after the delete.
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("keuken"))
        << "after a delete the next row is current";

    // Keyed lookups through an index leave the cursor where it is.
    const RowId before = members->currentRowId();
    const QString byId = QStringLiteral("cdsMembersIndexMemberID");
    // findKey returns a RowId and does not move the cursor. A RowId of 0 means no row was found.
    const RowId salon = members->findKey(byId, {"12345Sa"});
    EXPECT_EQ(members->rowValue(salon, QStringLiteral("Name")).toString(), QStringLiteral("salon"));
    EXPECT_EQ(members->findKey(byId, {"12345"}), 0u);
    // PartialKey matches "12345" as a prefix of "12345Sa".
    EXPECT_EQ(members->findKey(byId, {"12345"}, LocateOption::PartialKey), salon);
    EXPECT_EQ(members->rowValue(members->findKey(byId, {"120"}, LocateOption::PartialKey),
                                QStringLiteral("Name")),
              QVariant(QStringLiteral("Badkamer")));
    const QString desc = QStringLiteral("cdsMembersIndexGroupAddressDesc");
    // One value for a two-field index matches on Group alone. In descending order the first row of
    // group 1 is Garage (201).
    EXPECT_EQ(members->rowValue(members->findKey(desc, {1}), QStringLiteral("Address")),
              QVariant(201))
        << "the first of group 1 in descending order";
    // Text values are converted for the integer key fields.
    EXPECT_EQ(members->rowValue(members->findKey(desc, {"1", "200"}), QStringLiteral("Name")),
              QVariant(QStringLiteral("Badkamer")));
    EXPECT_EQ(members->findKey(desc, {7}), 0u);
    EXPECT_EQ(members->currentRowId(), before);
}

// --- Editing ----------------------------------------------------------------------------

TEST(TableEdit, PostStoresCancelRestoresAndValuesFitTheirColumn) {
    auto members = makeMembers();
    ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Hal")));
    QSignalSpy states(members.get(), &Table::stateChanged);

    // The lower-case column name is accepted and puts the row into Edit.
    ASSERT_TRUE(members->setValue(QStringLiteral("name"), QStringLiteral("Inkomhal")));
    EXPECT_EQ(members->state(), Table::State::Edit);
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Inkomhal"));
    members->cancel();
    EXPECT_EQ(members->state(), Table::State::Browse);
    EXPECT_EQ(members->value(QStringLiteral("Name")).toString(), QStringLiteral("Hal"));
    // Two state changes are expected: Browse to Edit, and Edit back to Browse.
    EXPECT_EQ(states.count(), 2);

    // Values are converted to the column's type; text is cut to the column's width.
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), QStringLiteral(" 4 ")));
    ASSERT_TRUE(
        members->setValue(QStringLiteral("MemberID"), QStringLiteral("123456789012345678901234")));
    // A value that fails conversion is refused, the reason goes to errorString, and the row keeps
    // its old Address of 7.
    EXPECT_FALSE(members->setValue(QStringLiteral("Address"), QStringLiteral("12x")));
    EXPECT_EQ(members->errorString(),
              QStringLiteral("cdsMembers: '12x' is not a valid integer value for field 'Address'"));
    EXPECT_FALSE(members->setValue(QStringLiteral("Nope"), 1));
    EXPECT_EQ(members->errorString(), QStringLiteral("cdsMembers: Field 'Nope' not found"));
    ASSERT_TRUE(members->post().ok());
    EXPECT_EQ(members->value(QStringLiteral("Group")), QVariant(4));
    EXPECT_EQ(members->value(QStringLiteral("MemberID")),
              QVariant(QStringLiteral("12345678901234567890")));
    EXPECT_EQ(members->value(QStringLiteral("Address")), QVariant(7));

    // Deleting a row being inserted only drops it.
    ASSERT_TRUE(members->append());
    // Removing a row that is still being inserted only discards it, so the row count stays 5.
    ASSERT_TRUE(members->remove().ok());
    EXPECT_EQ(members->totalRowCount(), 5);
}

TEST(TableEdit, BeforePostMayRefuseAndTheRowStaysInEdit) {
    auto members = makeMembers();
    // Group is checked before Address, so a row with both out of range reports the Group message.
    members->setBeforePostHandler([](Table& t) -> Status {
        const int group = t.value(QStringLiteral("Group")).toInt();
        const int address = t.value(QStringLiteral("Address")).toInt();
        if (group < 0 || group > 15)
            return makeError(QStringLiteral("Group not in 0..15"));
        if (address < 0 || address > 255)
            return makeError(QStringLiteral("Address not in 0..255"));
        return {};
    });
    int afterPosts = 0;
    members->setAfterPostHandler([&](Table&) { ++afterPosts; });
    // first is keuken, because no index is active.
    ASSERT_TRUE(members->first());

    const struct {
        int group, address;
        const char* refusal; // nullptr: posts
    } cases[] = {
        {16, 10, "Group not in 0..15"},
        {-1, 10, "Group not in 0..15"},
        {3, 256, "Address not in 0..255"},
        {16, 256, "Group not in 0..15"},
        {15, 255, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(members->setValue(QStringLiteral("Group"), c.group));
        ASSERT_TRUE(members->setValue(QStringLiteral("Address"), c.address));
        const Status status = members->post();
        EXPECT_EQ(status.errorText(), QString::fromUtf8(c.refusal ? c.refusal : ""));
        EXPECT_EQ(members->state(), c.refusal ? Table::State::Edit : Table::State::Browse);
        // A refused post keeps the edited value in the row, which stays in Edit.
        EXPECT_EQ(members->value(QStringLiteral("Group")), QVariant(c.group));
    }
    // The after-post handler runs only for the one accepted post, (15, 255).
    EXPECT_EQ(afterPosts, 1);

    // A cursor move posts first; when that is refused the cursor stays and says why.
    QSignalSpy errors(members.get(), &Table::errorOccurred);
    const int position = members->position();
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), 20));
    // next tries to post first. The refusal makes next return false, keeps the position and emits
    // errorOccurred with the message.
    EXPECT_FALSE(members->next());
    EXPECT_EQ(members->position(), position);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Group not in 0..15"));
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), 2));
    EXPECT_TRUE(members->next());
    // Once Group is 2 the post succeeds, the cursor moves, and the after-post handler runs a
    // second time.
    EXPECT_EQ(afterPosts, 2);
}

TEST(TableEdit, NewRowsGetDefaultsRowNumbersAndRequiredValues) {
    auto members = makeMembers();
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("1201Ga")));
    auto actions = makeActions();
    ASSERT_TRUE(actions->setMasterLink(members.get(), {"MemberID"}).ok());
    actions->setNewRowHandler([](Table& t) {
        t.setValue(QStringLiteral("On_Off"), false);
        t.setValue(QStringLiteral("Function"), 0);
    });
    // The row number is written on every post from the current member.
    actions->setBeforePostHandler([&](Table& t) -> Status {
        t.setValue(QStringLiteral("KXWModuleID"),
                   members->value(QStringLiteral("Group")).toInt() * 100 +
                       members->value(QStringLiteral("Address")).toInt() +
                       t.value(QStringLiteral("ActionNr")).toInt());
        return {};
    });
    ASSERT_TRUE(actions->append());
    ASSERT_TRUE(actions->setValue(QStringLiteral("ActionNr"), 7));
    ASSERT_TRUE(actions->post().ok());
    EXPECT_EQ(actions->value(QStringLiteral("KXWModuleID")), QVariant(100 + 201 + 7));
    // MemberID comes from the master link, and On_Off from the new-row handler.
    EXPECT_EQ(actions->value(QStringLiteral("MemberID")), QVariant(QStringLiteral("1201Ga")));
    EXPECT_EQ(actions->value(QStringLiteral("On_Off")), QVariant(false));

    Table strict(QStringLiteral("cdsT"));
    strict.addColumn(Column::text(QStringLiteral("Name")).required());
    ASSERT_TRUE(strict.open().ok());
    ASSERT_TRUE(strict.append());
    // An empty QString counts as no value, so the required column refuses the post and the row
    // stays in Insert.
    ASSERT_TRUE(strict.setValue(QStringLiteral("Name"), QString()));
    EXPECT_EQ(strict.post().errorText(), QStringLiteral("Field 'Name' must have a value"));
    EXPECT_EQ(strict.state(), Table::State::Insert);
}

TEST(TableEdit, InsertWithoutIndexGoesBeforeTheCurrentRow) {
    auto members = makeMembers();
    ASSERT_TRUE(members->locate(QStringLiteral("Name"), QStringLiteral("Hal")));
    // With no active index, insert places the new row before the current row (Hal).
    ASSERT_TRUE(members->insert());
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Trap")));
    ASSERT_TRUE(members->post().ok());
    EXPECT_EQ(names(*members),
              (QStringList{"keuken", "Garage", "Trap", "Hal", "salon", "Badkamer"}));
    EXPECT_EQ(members->position(), 2);
    // The new row also sits at index 2 of the stored rows; column 1 is Name.
    EXPECT_EQ(members->storedRows().at(2).at(1), QVariant(QStringLiteral("Trap")));
}

// --- Derived columns --------------------------------------------------------------------

TEST(TableCalculate, DerivedColumnsComeFromTheHandlerWhenReadAndFollowTheirSource) {
    auto members = makeMembers();
    auto actions = makeActions();
    // actions is already open after loading, so adding columns now is recorded as definition
    // errors.
    actions->addColumn(Column::integer(QStringLiteral("Aad")).derived());
    actions->addColumn(Column::text(QStringLiteral("AName"), 40).derived());
    EXPECT_FALSE(actions->definitionErrors().isEmpty()) << "columns are added before opening";

    Table kxw(QStringLiteral("cdsKXW"));
    kxw.addColumns({Column::text(QStringLiteral("MemberID")),
                    Column::text(QStringLiteral("ActionID")),
                    Column::integer(QStringLiteral("Aad")).derived(),
                    Column::text(QStringLiteral("AName"), 40).derived()});
    int calculations = 0;
    const QString byId = QStringLiteral("cdsMembersIndexMemberID");
    // Looks up the row's ActionID among the members by MemberID. When no member matches, the
    // derived values stay empty.
    kxw.setCalculateHandler([&](CalcRow& row) {
        ++calculations;
        const RowId target = members->findKey(byId, {row.value(QStringLiteral("ActionID"))});
        if (!target)
            return;
        row.setValue(QStringLiteral("Aad"), members->rowValue(target, QStringLiteral("Address")));
        row.setValue(QStringLiteral("AName"), members->rowValue(target, QStringLiteral("Name")));
    });
    // Posts to members make kxw recalculate its derived values and emit calculatedChanged.
    kxw.recalculateOnChangeOf(members.get());
    // Each loaded row gives only the two stored columns; derived columns are not loaded.
    ASSERT_TRUE(
        kxw.loadRows({{"3025Ke", "3007Ha"}, {"3025Ke", "gone"}, {"3007Ha", "1201Ga"}}).ok());
    // Derived values are calculated on first read, not on load.
    EXPECT_EQ(calculations, 0) << "nothing is calculated before it is read";

    EXPECT_EQ(columnValues(kxw, QStringLiteral("AName")), (QVariantList{"Hal", none, "Garage"}));
    EXPECT_EQ(columnValues(kxw, QStringLiteral("Aad")), (QVariantList{7, none, 201}));
    // Reading AName calculates all three rows. Reading Aad afterwards uses the kept results, so
    // the count stays 3.
    EXPECT_EQ(calculations, 3) << "once per row, not per read";
    EXPECT_FALSE(kxw.setValue(QStringLiteral("AName"), QStringLiteral("x")));
    // Stored rows hold only the stored columns, without the derived ones.
    EXPECT_EQ(kxw.storedRows().at(0), (QList<QVariant>{"3025Ke", "3007Ha"}));

    // Editing a row recalculates it, in the edit already.
    ASSERT_TRUE(kxw.first());
    ASSERT_TRUE(kxw.setValue(QStringLiteral("ActionID"), QStringLiteral("12345Sa")));
    // Changing ActionID recalculates the row while it is still in Edit.
    EXPECT_EQ(kxw.value(QStringLiteral("AName")), QVariant(QStringLiteral("salon")));
    ASSERT_TRUE(kxw.post().ok());
    EXPECT_EQ(kxw.value(QStringLiteral("AName")), QVariant(QStringLiteral("salon")));

    // A change in the looked-up table refreshes the derived values.
    QSignalSpy refreshed(&kxw, &Table::calculatedChanged);
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("1201Ga")));
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Carport")));
    ASSERT_TRUE(members->post().ok());
    // The post to members triggers one refresh, and the next read shows Garage renamed to Carport.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(columnValues(kxw, QStringLiteral("AName")), (QVariantList{"salon", none, "Carport"}));

    // Derived columns may be filtered on.
    ASSERT_TRUE(kxw.applyFilter(QStringLiteral("AName Like 'car%'")).ok());
    EXPECT_EQ(kxw.recordCount(), 1);
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), QStringLiteral("1201Ga")));
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Garage")));
    ASSERT_TRUE(members->post().ok());
    // Renaming back to Garage recalculates AName, and the filter drops the row.
    EXPECT_EQ(kxw.recordCount(), 0);
}

// --- Loading and writing ----------------------------------------------------------------

TEST(TableRows, LoadingConvertsOrRefusesAndOpenCloseClear) {
    Table table(QStringLiteral("cdsT"));
    table.addColumns({Column::text(QStringLiteral("Name"), 3),
                      Column::smallInt(QStringLiteral("Nr")), Column::boolean(QStringLiteral("On")),
                      Column::floating(QStringLiteral("F")), Column::memo(QStringLiteral("Memo"))});
    EXPECT_FALSE(table.isOpen());
    // append is refused while the table is not open; loadRows opens it.
    EXPECT_FALSE(table.append());
    ASSERT_TRUE(
        table.loadRows({{"Lange naam", "12", "TRUE", "1.5", "a\nb"}, {none, none, none}}).ok());
    EXPECT_TRUE(table.isOpen());
    // The width-3 Name keeps "Lange naam" whole, because loading does not cut text.
    EXPECT_EQ(table.storedRows(), (QList<QList<QVariant>>{{"Lange naam", 12, true, 1.5, "a\nb"},
                                                          {none, none, none, none, none}}))
        << "text read from a file is kept whole";

    // 40000 is out of range for a small integer. Rows are numbered from 1 within this load.
    const Status bad = table.loadRows({{"x", 40000}});
    EXPECT_EQ(
        bad.errorText(),
        QStringLiteral("cdsT, row 1: '40000' is not a valid small integer value for field 'Nr'"));
    // The load is all or nothing, so the two earlier rows stay.
    EXPECT_EQ(table.totalRowCount(), 2) << "a refused load changes nothing";

    // clear removes the rows and keeps the table open; close shuts it, after which first fails.
    table.clear();
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.totalRowCount(), 0);
    table.close();
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.first());
}

TEST(TableRows, FilesRoundTripAndAMissingColumnIsNamed) {
    test::TempDir dir;
    auto members = makeMembers();
    Table shown(QStringLiteral("cdsShown"));
    shown.addColumns({Column::text(QStringLiteral("name"), 100),
                      Column::integer(QStringLiteral("GROUP")),
                      Column::text(QStringLiteral("Label")).derived()});

    // The packet lists the stored columns with their names, types and widths; Group, an integer,
    // has width 0.
    const datapacket::Packet packet = members->toPacket();
    ASSERT_EQ(packet.fields.size(), 5);
    EXPECT_EQ(packet.fields.at(1),
              (datapacket::FieldDef{"Name", datapacket::FieldType::String, 100, false}));
    EXPECT_EQ(packet.fields.at(2),
              (datapacket::FieldDef{"Group", datapacket::FieldType::Integer, 0, false}));

    const QString path = dir.file(QStringLiteral("Members.xml"));
    ASSERT_TRUE(members->saveToFile(path).ok());
    // Another table reads the columns it knows, whatever their case, and ignores the rest.
    ASSERT_TRUE(shown.loadFromFile(path).ok());
    EXPECT_EQ(shown.storedRows().at(1), (QList<QVariant>{"Garage", 1}));
    // The derived Label is left out of the packet.
    EXPECT_EQ(shown.toPacket().fields.size(), 2) << "derived columns are never written";

    auto again = makeMembers();
    ASSERT_TRUE(again->loadFromFile(path).ok());
    // Loading the saved file into a fresh members table gives the same stored rows.
    EXPECT_EQ(again->storedRows(), members->storedRows());

    // A transient column is set and kept in memory, but is not part of the file.
    Table texts(QStringLiteral("cdsGPNText"));
    texts.addColumns({Column::text(QStringLiteral("Name"), 100),
                      Column::integer(QStringLiteral("GPNTextModuleID")).transient()});
    ASSERT_TRUE(texts.loadFromFile(path).ok());
    // No row was located, so the cursor is on the first loaded row, keuken.
    ASSERT_TRUE(texts.setValue(QStringLiteral("GPNTextModuleID"), 119));
    ASSERT_TRUE(texts.post().ok());
    EXPECT_EQ(texts.value(QStringLiteral("GPNTextModuleID")), QVariant(119));
    // The transient value can be read back but is not among the stored values, nor among the
    // packet fields.
    EXPECT_EQ(texts.storedRows().at(0), QList<QVariant>{"keuken"});
    EXPECT_EQ(texts.toPacket().fields.size(), 1);

    // A stored column the file lacks reads as empty, unless the table refuses such files.
    Table buttons(QStringLiteral("cdsPCTouchBut"));
    buttons.addColumns(
        {Column::text(QStringLiteral("Name")), Column::text(QStringLiteral("Caption"))});
    ASSERT_TRUE(buttons.loadFromFile(path).ok());
    EXPECT_EQ(buttons.value(QStringLiteral("Name")), QVariant(QStringLiteral("keuken")));
    // Caption is not in the file, so it loads as empty.
    EXPECT_FALSE(buttons.value(QStringLiteral("Caption")).isValid());
    // With this option set, the same file is refused, and the message names the missing column.
    buttons.setMissingColumnsRefused(true);
    EXPECT_EQ(buttons.loadFromFile(path).errorText(),
              QStringLiteral("cdsPCTouchBut: Field 'Caption' not found"));
}

TEST(TableRows, ACalculatedColumnKeptInTheFileIsReadByItsNameAndWrittenEmpty) {
    // The file declares Caption between Name and Nr; the table calculates it.
    const auto makeButtons = [] {
        auto table = std::make_unique<Table>(QStringLiteral("cdsButtons"));
        // keptEmptyInFile marks a calculated column that stays listed in the file's fields with
        // empty values.
        table->addColumns({Column::text(QStringLiteral("Name")),
                           Column::text(QStringLiteral("Caption"), 50).keptEmptyInFile(),
                           Column::integer(QStringLiteral("Nr"))});
        table->setCalculateHandler([](CalcRow& row) {
            row.setValue(QStringLiteral("Caption"),
                         row.value(QStringLiteral("Name")).toString().toUpper());
        });
        return table;
    };
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Buttons.xml"));
    const QByteArray file = "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                            "<DATAPACKET Version=\"2.0\">\n"
                            "<METADATA>\n"
                            "<FIELDS>\n"
                            "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"/>\n"
                            "<FIELD attrname=\"Caption\" fieldtype=\"string\" WIDTH=\"50\"/>\n"
                            "<FIELD attrname=\"Nr\" fieldtype=\"i4\"/>\n"
                            "</FIELDS>\n"
                            "<PARAMS/>\n"
                            "</METADATA>\n"
                            "<ROWDATA>\n"
                            "<ROW Name=\"keuken\" Nr=\"1\"/>\n"
                            "<ROW Name=\"hal\" Nr=\"2\"/>\n"
                            "</ROWDATA>\n"
                            "</DATAPACKET>\n";
    // The file's Caption field has no values in its rows.
    test::writeFileBytes(path, file);
    auto buttons = makeButtons();
    ASSERT_TRUE(buttons->loadFromFile(path).ok());
    EXPECT_EQ(buttons->value(QStringLiteral("Caption")), QVariant("KEUKEN"));
    // The column is calculated, so setValue on it is refused.
    EXPECT_FALSE(buttons->setValue(QStringLiteral("Caption"), "eigen")) << "calculated";
    // The stored row keeps an empty place for Caption between Name and Nr.
    EXPECT_EQ(buttons->storedRows().at(1), (QList<QVariant>{"hal", none, 2}));
    ASSERT_TRUE(buttons->saveToFile(path).ok());
    // Saving writes Caption declared but empty, which reproduces the file byte for byte.
    EXPECT_EQ(test::readFileBytes(path), file) << "the same bytes";

    // A value in the file is not read: the column is calculated.
    QByteArray withValue = file;
    // A Caption value is put into the hal row to show that loading ignores it.
    withValue.replace("<ROW Name=\"hal\" Nr=\"2\"/>",
                      "<ROW Name=\"hal\" Caption=\"Oud\" Nr=\"2\"/>");
    test::writeFileBytes(path, withValue);
    auto again = makeButtons();
    ASSERT_TRUE(again->loadFromFile(path).ok());
    ASSERT_TRUE(again->last());
    // The value "Oud" in the file is not used; Caption is calculated from Name.
    EXPECT_EQ(again->value(QStringLiteral("Caption")), QVariant("HAL"));
    ASSERT_TRUE(again->saveToFile(path).ok());
    // Saving drops the file's value and writes the original bytes again.
    EXPECT_EQ(test::readFileBytes(path), file);
}

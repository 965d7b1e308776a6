/*
 * Tests moving, renaming and removing members, and searching for the rows that name a member. save
 * follows the window's order: plan the change, store it, then send the planned telegrams. A
 * failing step returns before the later ones, so a refused plan stores and sends nothing. addRow
 * builds action rows owned by one member and aimed at another. fileRows reads a table's bound file
 * into a fresh definition to prove what reached disk. Removal and search get a StoreTableFiles
 * wrapper around the fixture's store, which the last removal test overrides to make one file fail.
 */
#include "data/project_tables.h"
#include "members/member_change.h"
#include "members/member_removal.h"
#include "members/member_search.h"
#include "members/project_fixture.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::ProjectFixture;

namespace {

const QString kAttic = QStringLiteral("Relais zolder");
const QString kKitchen = QStringLiteral("Relais keuken");
const QString kHall = QStringLiteral("Lamp hal");

class MemberChange : public ::testing::Test {
protected:
    // "Relais zolder" at group 0, address 1 is the member the move tests change. The other three
    // extra members give the search and protection tests their button and zone modules.
    void SetUp() override {
        auto list = ProjectFixture::standardMembers();
        list.append({0, 1, kAttic, QStringLiteral("KXW_3"), {}});
        list.append({8, 2, QStringLiteral("Knoppen gang"), QStringLiteral("BTQ_2"), {}});
        list.append({8, 3, QStringLiteral("Zone keuken"), QStringLiteral("GWX"), {}});
        list.append({8, 4, QStringLiteral("Zone salon"), QStringLiteral("GWM"), {}});
        f.open(list);
    }

    QString id(const QString& name) { return f.ids.value(name); }

    // The old group and address are read from the stored member, so a request matches the stored
    // state unless a test overrides it.
    MemberChangeRequest request(const QString& name, int newGroup, int newAddress) {
        EXPECT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(name)));
        MemberChangeRequest r;
        r.memberId = id(name);
        r.name = name;
        r.oldGroup = f.members().value(QStringLiteral("Group")).toInt();
        r.oldAddress = f.members().value(QStringLiteral("Address")).toInt();
        r.newGroup = newGroup;
        r.newAddress = newAddress;
        return r;
    }

    // What the window does: plan, store, send.
    Result<MemberChangePlan> save(const MemberChangeRequest& r) {
        auto plan = planMemberChange(f.members(), r);
        if (!plan)
            return plan;
        // The Status error is turned into the Result's error so that callers see a single failure
        // path.
        if (const Status s = applyMemberChange(f.members(), r, *plan); !s)
            return s.error();
        f.bus.sender().send(plan->telegrams);
        return plan;
    }

    // A row of `owner` in an action table, at this slot (or switch), aimed at `target`.
    void addRow(const QString& table, const QString& owner, int slot, const QString& target) {
        data::Table* t = f.data.project().table(table);
        ASSERT_TRUE(f.store.openTable(t).ok());
        ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(owner)));
        ASSERT_TRUE(t->append());
        t->setValue(QStringLiteral("ActionNr"), slot);
        // Switch and Flank are set only on tables that have them. Flank 2 lets the removal test
        // see it reset to 0.
        if (t->columnIndex(QStringLiteral("Switch")) >= 0)
            t->setValue(QStringLiteral("Switch"), slot);
        if (t->columnIndex(QStringLiteral("Flank")) >= 0)
            t->setValue(QStringLiteral("Flank"), 2);
        // The row takes its MemberID from the located owner, as the read-back in the removal test
        // shows.
        t->setValue(QStringLiteral("ActionID"), id(target));
        t->setValue(QStringLiteral("Function"), 48);
        t->setValue(QStringLiteral("On_Off"), true);
        ASSERT_TRUE(t->post().ok()) << t->errorString().toStdString();
    }

    // The rows of a table's file, read back.
    QList<QList<QVariant>> fileRows(const QString& table) {
        auto t = data::createProjectTableDefinition(table);
        const QString path = f.store.boundFile(f.data.project().table(table));
        EXPECT_TRUE(t->loadFromFile(path).ok()) << path.toStdString();
        return t->storedRows();
    }

    // -1 marks a key that is absent from the counts, distinct from a real count of 0.
    int countIn(const QList<SearchCount>& counts, const char* key) {
        for (const SearchCount& c : counts) {
            if (c.key == QLatin1String(key))
                return c.count;
        }
        return -1;
    }

    ProjectFixture f;
    StoreTableFiles files{f.store};
};

// Moving "Relais zolder" from 0/1 to 2/17 yields kind Moved, puts the planned bytes on the link,
// and stores the new group and address.
TEST_F(MemberChange, MoveFromGroup0Address1ToGroup2Address17PostsAndSendsThreeTelegrams) {
    const auto plan = save(request(kAttic, 2, 17));
    ASSERT_TRUE(plan.ok()) << plan.errorText().toStdString();
    EXPECT_EQ(plan->kind, MemberChangeKind::Moved);
    EXPECT_EQ(bus::toBytes(f.link.written), QByteArray::fromHex("01f011b20100"));
    EXPECT_EQ(f.savedMember(kAttic, QStringLiteral("Group")).toInt(), 2);
    EXPECT_EQ(f.savedMember(kAttic, QStringLiteral("Address")).toInt(), 17);
}

// With the place unchanged, the plan is Unchanged and nothing is sent, yet the new name is still
// stored under the same id.
TEST_F(MemberChange, UnchangedPlaceSendsNothingButStoresTheNewName) {
    MemberChangeRequest r = request(kAttic, 0, 1);
    r.name = QStringLiteral("Relais zolder links");
    const auto plan = save(r);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->kind, MemberChangeKind::Unchanged);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(
        f.savedMember(QStringLiteral("Relais zolder links"), QStringLiteral("MemberID")).toString(),
        id(kAttic));
}

// New groups must be 0..15 and new addresses 0..255, the old group is range-checked too, and a
// place already held names its holder. Every refusal leaves the address at 1, sends nothing and
// leaves the member table out of edit mode.
TEST_F(MemberChange, OutOfRangeOrTakenPlacesAreRefusedWithNothingStoredOrSent) {
    struct Case {
        const char* label;
        int oldGroup, oldAddress, newGroup, newAddress;
        const char* message;
    };
    const Case cases[] = {
        {"group 16", 0, 1, 16, 1, "De nieuwe groep moet een getal van 0 tot 15 zijn (nu 16)"},
        {"group -1", 0, 1, -1, 1, "De nieuwe groep moet een getal van 0 tot 15 zijn (nu -1)"},
        {"address 256", 0, 1, 2, 256, "Het nieuwe adres moet een getal van 0 tot 255 zijn"},
        {"old group 20", 20, 1, 2, 17, "De oude groep moet een getal van 0 tot 15 zijn"},
        {"taken by Lamp hal", 0, 1, 1, 11, "Groep 1, adres 11 is al in gebruik door \"Lamp hal\""},
    };
    for (const Case& c : cases) {
        MemberChangeRequest r = request(kAttic, c.newGroup, c.newAddress);
        r.oldGroup = c.oldGroup;
        r.oldAddress = c.oldAddress;
        r.name = QStringLiteral("Nieuwe naam");
        const auto plan = save(r);
        ASSERT_FALSE(plan.ok()) << c.label;
        EXPECT_TRUE(plan.errorText().startsWith(QString::fromUtf8(c.message)))
            << c.label << ": " << plan.errorText().toStdString();
        EXPECT_TRUE(f.link.written.isEmpty()) << c.label;
        EXPECT_EQ(f.savedMember(kAttic, QStringLiteral("Address")).toInt(), 1) << c.label;
        EXPECT_FALSE(f.members().isEditing()) << c.label;
    }
}

// For these module members, planning succeeds but yields Protected, and removal fails with the
// module-part warning while the member stays. Across all three, nothing is sent and "Zone salon"
// keeps address 4.
TEST_F(MemberChange, MembersThatArePartOfAModuleAreNeitherMovedNorRemoved) {
    for (const QString& name : {QStringLiteral("Sfeer avond"), QStringLiteral("Zone salon"),
                                QStringLiteral("Zone keuken")}) {
        const MemberChangeRequest r = request(name, 9, 99);
        const auto plan = save(r);
        ASSERT_TRUE(plan.ok());
        EXPECT_EQ(plan->kind, MemberChangeKind::Protected) << name.toStdString();
        const auto removed = removeMember(f.data.project(), files, id(name));
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.errorText(), kModulePartRemoveWarning);
        EXPECT_TRUE(f.members().locate(QStringLiteral("MemberID"), id(name)));
    }
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.savedMember(QStringLiteral("Zone salon"), QStringLiteral("Address")).toInt(), 4);
}

TEST_F(MemberChange, FactoryAddressesAndVersionChoices) {
    ASSERT_EQ(factoryAddresses().size(), 15);
    EXPECT_EQ(factoryAddresses().at(9).caption, QStringLiteral("VDT"));
    EXPECT_EQ(factoryAddresses().at(9).address, 44);
    EXPECT_EQ(factoryAddresses().at(13).address, 10);
    EXPECT_TRUE(factoryAddresses().at(13).oldModule);
    // readdressSequence keeps only the low byte of the address: 300 & 0xFF is 44.
    EXPECT_EQ(readdressSequence(300, 0, 1, 0).first().byte0, 300 & 0xFF); // the bytes alone
    // parseAddressField rejects trailing letters but accepts a leading space.
    EXPECT_FALSE(parseAddressField(QStringLiteral("1a")).ok());
    EXPECT_EQ(*parseAddressField(QStringLiteral(" 17")), 17);
}

// Removing "Lamp hal" detaches two rows aimed at it (the kitchen's KXW slot 42 and the push-button
// row) and deletes one row it owns (its own KXW slot 42). It leaves the thermostat's HVQ row,
// which is counted as remaining and reported per file.
TEST_F(MemberChange, RemovalClearsTargetsAndOwnRowsAndCountsTheRowsItLeaves) {
    addRow(QStringLiteral("cdsKXW"), kKitchen, 42, kHall);
    addRow(QStringLiteral("cdsKXW"), kKitchen, 43, kAttic);
    addRow(QStringLiteral("cdsKXW"), kHall, 42, kKitchen);
    addRow(QStringLiteral("cdsBtq"), QStringLiteral("Knoppen gang"), 1, kHall);
    addRow(QStringLiteral("cdsHVQ"), QStringLiteral("Thermostaat bad"), 5, kHall);

    const auto removed = removeMember(f.data.project(), files, id(kHall));
    ASSERT_TRUE(removed.ok()) << removed.errorText().toStdString();
    EXPECT_EQ(removed->detached, 2);
    EXPECT_EQ(removed->deleted, 1);
    ASSERT_EQ(removed->remaining.size(), 1);
    EXPECT_EQ(removed->remaining.first().file, QStringLiteral("HVQ.xml"));
    EXPECT_TRUE(remainingReferencesText(removed->remaining).contains(QStringLiteral("HVQ.xml: 1")));

    // Read back from the files: written at once.
    const auto kxw = fileRows(QStringLiteral("cdsKXW"));
    ASSERT_EQ(kxw.size(), 2);
    auto kxwDef = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    // storedRows holds only stored columns, so a column index is mapped to its position among
    // them.
    const auto col = [&](const data::Table& t, const char* name) {
        return t.storedColumns().indexOf(t.columnIndex(QString::fromLatin1(name)));
    };
    for (const auto& row : kxw) {
        EXPECT_EQ(row.value(col(*kxwDef, "MemberID")).toString(), id(kKitchen));
        // The detached slot-42 row loses its target, function and On_Off, while slot 43 keeps its
        // target "Relais zolder".
        if (row.value(col(*kxwDef, "ActionNr")).toInt() == 42) {
            EXPECT_EQ(row.value(col(*kxwDef, "ActionID")).toString(), QString());
            EXPECT_EQ(row.value(col(*kxwDef, "Function")).toInt(), 0);
            EXPECT_FALSE(row.value(col(*kxwDef, "On_Off")).toBool());
        } else {
            EXPECT_EQ(row.value(col(*kxwDef, "ActionID")).toString(), id(kAttic));
        }
    }
    auto btqDef = data::createProjectTableDefinition(QStringLiteral("cdsBtq"));
    const auto btq = fileRows(QStringLiteral("cdsBtq"));
    ASSERT_EQ(btq.size(), 1);
    EXPECT_EQ(btq.first().value(col(*btqDef, "Flank")).toInt(), 0);
    EXPECT_EQ(btq.first().value(col(*btqDef, "ActionID")).toString(), QString());
    EXPECT_TRUE(f.savedMember(kHall, QStringLiteral("MemberID")).isNull());
    EXPECT_FALSE(f.data.project().findMember(id(kHall)).has_value());
    // The thermostat's row still names it, as it was.
    auto hvqDef = data::createProjectTableDefinition(QStringLiteral("cdsHVQ"));
    EXPECT_EQ(f.data.project().cdsHVQ()->storedRows().first().value(col(*hvqDef, "ActionID")),
              id(kHall));
}

// The KXW rows are saved and the table closed, so the search must read them from file, while the
// push-button row exists only in memory. The row aimed at "Relais zolder" is not counted. All ten
// keys report no problem, and BTQ comes first.
TEST_F(MemberChange, SearchCountsRelayAndPushButtonRowsAndEnablesOnlyThose) {
    for (int slot : {42, 43, 44})
        addRow(QStringLiteral("cdsKXW"), kKitchen, slot, kHall);
    addRow(QStringLiteral("cdsBtq"), QStringLiteral("Knoppen gang"), 1, kHall);
    addRow(QStringLiteral("cdsKXW"), kKitchen, 45, kAttic);
    // The relay rows are on file, the push-button row only in memory.
    ASSERT_TRUE(f.store.saveTable(f.data.project().cdsKXW()).ok());
    f.data.project().cdsKXW()->close();

    const QList<SearchCount> counts = searchMember(f.data.project(), files, id(kHall));
    ASSERT_EQ(counts.size(), 10);
    for (const SearchCount& c : counts) {
        const int expected = c.key == QLatin1String("KXW")   ? 3
                             : c.key == QLatin1String("BTQ") ? 1
                                                             : 0;
        EXPECT_EQ(c.count, expected) << c.key.toStdString();
        EXPECT_TRUE(c.problem.isEmpty()) << c.key.toStdString();
    }
    EXPECT_EQ(counts.first().key, QStringLiteral("BTQ"));
}

// Saving and reopening the project must not bring back the member or its cleared targets, whether
// in memory or in the AVQ file.
TEST_F(MemberChange, RemovalThenSearchThenSaveKeepsTheRemoval) {
    addRow(QStringLiteral("cdsKXW"), kKitchen, 42, kHall);
    addRow(QStringLiteral("cdsAVQ"), kKitchen, 3, kHall);
    ASSERT_TRUE(removeMember(f.data.project(), files, id(kHall)).ok());
    EXPECT_EQ(countIn(searchMember(f.data.project(), files, id(kHall)), "KXW"), 0);
    f.store.SaveProject();
    ASSERT_TRUE(f.store.InitOpenProject(f.projectDir));
    EXPECT_FALSE(f.members().locate(QStringLiteral("MemberID"), id(kHall)));
    EXPECT_EQ(countIn(searchMember(f.data.project(), files, id(kHall)), "KXW"), 0);
    const auto avq = fileRows(QStringLiteral("cdsAVQ"));
    ASSERT_EQ(avq.size(), 1);
    auto avqDef = data::createProjectTableDefinition(QStringLiteral("cdsAVQ"));
    EXPECT_EQ(avq.first().value(avqDef->storedColumns().indexOf(avqDef->columnIndex("ActionID"))),
              QString());
}

// Only cdsOldLogic fails to join the save set. The removal must then report that file and leave
// every in-memory table, the member table and the already-writable KXW file as before.
TEST_F(MemberChange, RemovalWithOneUnwritableFileLeavesEveryTableAsBefore) {
    addRow(QStringLiteral("cdsKXW"), kKitchen, 42, kHall);
    addRow(QStringLiteral("cdsKXW"), kHall, 42, kKitchen);
    addRow(QStringLiteral("cdsOldLogic"), QStringLiteral("Logica oud"), 9, kHall);
    for (const char* t : {"cdsKXW", "cdsOldLogic"})
        ASSERT_TRUE(f.store.saveTable(f.data.project().table(QString::fromLatin1(t))).ok());
    const auto kxwBefore = f.data.project().cdsKXW()->storedRows();
    const auto logicBefore = f.data.project().cdsOldLogic()->storedRows();
    const auto membersBefore = f.members().storedRows();
    const auto kxwFileBefore = fileRows(QStringLiteral("cdsKXW"));

    // The legacy logic file cannot be written; the relay file before it can.
    struct FailingFiles : StoreTableFiles {
        using StoreTableFiles::StoreTableFiles;
        Status addToSet(project::SaveSet& set, data::Table& table) override {
            if (table.componentName() == QLatin1String("cdsOldLogic"))
                return makeError(QStringLiteral("disk full"));
            return StoreTableFiles::addToSet(set, table);
        }
    } failing{f.store};
    const auto removed = removeMember(f.data.project(), failing, id(kHall));
    ASSERT_FALSE(removed.ok());
    EXPECT_TRUE(removed.errorText().startsWith(QStringLiteral("OldLogic.xml kon niet geschreven")))
        << removed.errorText().toStdString();
    EXPECT_EQ(f.data.project().cdsKXW()->storedRows(), kxwBefore);
    EXPECT_EQ(f.data.project().cdsOldLogic()->storedRows(), logicBefore);
    EXPECT_EQ(f.members().storedRows(), membersBefore);
    EXPECT_EQ(fileRows(QStringLiteral("cdsKXW")), kxwFileBefore);
    EXPECT_EQ(f.savedMember(kHall, QStringLiteral("MemberID")).toString(), id(kHall));
}

// searchJump maps a slot to a tab per table. For KXW, 3 is on tab 0, 14 and 33 on tab 1, 20 and 41
// on tab 2, 42 and 122 on tab 3, while 4 and 123 map to no tab. For OldLogic, 8, 21 and 65 map to
// tabs 0..2, and 97 to none. PXR slot 3 maps to none.
TEST(MemberSearchJumps, TabsBySlot) {
    const struct {
        const char* key;
        int slot;
        std::optional<int> tab;
    } cases[] = {{"KXW", 3, 0},
                 {"KXW", 14, 1},
                 {"KXW", 33, 1},
                 {"KXW", 20, 2},
                 {"KXW", 41, 2},
                 {"KXW", 42, 3},
                 {"KXW", 122, 3},
                 {"KXW", 123, std::nullopt},
                 {"KXW", 4, std::nullopt},
                 {"OldLogic", 8, 0},
                 {"OldLogic", 21, 1},
                 {"OldLogic", 65, 2},
                 {"OldLogic", 97, std::nullopt},
                 {"PXR", 3, std::nullopt}};
    for (const auto& c : cases) {
        const SearchJump jump =
            searchJump(*searchTable(QString::fromLatin1(c.key)), QStringLiteral("M"), c.slot, 0);
        EXPECT_EQ(jump.tab, c.tab) << c.key << " " << c.slot;
    }
    // For BTQ the jump names the TBTQ window and takes the switch number from the last argument.
    const SearchJump input =
        searchJump(*searchTable(QStringLiteral("BTQ")), QStringLiteral("M"), 0, 4);
    EXPECT_EQ(input.window, QStringLiteral("TBTQ"));
    EXPECT_EQ(input.switchNr, 4);
}

} // namespace

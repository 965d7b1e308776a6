/*
 * Tests how the project store binds each program table to an XML data-packet file in a project
 * folder. Some tables are opened at once and the rest are only bound for a later openTable. The
 * tests also cover how the store saves, finishes an interrupted save, switches projects and keeps
 * the daily bus log. Each test builds a Fixture: StandInTables supplies the tables the store binds
 * by component name, and a FakePlatform records messages and mail calls, answers dialogs from a
 * queue and sets the clock. Failures are forced by putting a folder where a file must be written,
 * or by writing broken or outdated packet files.
 */
#include "bus/daily_log.h"
#include "common/ini_file.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "project/project_history.h"
#include "project/project_store.h"
#include "project/save_set.h"
#include "support/fake_platform.h"
#include "support/folder_tree.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace zvr;
using zvr::data::Column;
using zvr::data::Table;
using zvr::project::ProjectStore;
using zvr::test::FakePlatform;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

namespace {

// Small stand-ins for the program's tables: the store only knows component names.
class StandInTables : public project::ProjectTableSet {
public:
    // The order of steps matters because add skips a name that is already present. So cdsMembers
    // keeps its two text columns and cdsBusMonitor keeps its full definition, even if a later file
    // list names them again.
    StandInTables() {
        add(QStringLiteral("cdsMembers"),
            {Column::text(QStringLiteral("MemberID")), Column::text(QStringLiteral("Name"), 100)});
        // The views are kept apart from m_tables and reached only through memberViews. The store
        // fills them from the same members file, so the case-insensitive test expects each one to
        // hold the single member row.
        for (const QString& view : {QStringLiteral("cdsLookup"), QStringLiteral("cdsLookup1"),
                                    QStringLiteral("pcLookup1"), QStringLiteral("phoneLookup1")}) {
            auto t = std::make_unique<Table>(view);
            t->addColumns({Column::text(QStringLiteral("MemberID")),
                           Column::text(QStringLiteral("Name"), 100)});
            m_views.push_back(std::move(t));
        }
        m_tables[QStringLiteral("cdsBusMonitor")] =
            data::createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
        // Every project table file gets the two columns the tests write, MemberID and ActionNr.
        // The hand-written packets use the same field list.
        for (const project::TableFile& f : project::projectTableFiles())
            add(f.component, {Column::text(QStringLiteral("MemberID")),
                              Column::integer(QStringLiteral("ActionNr"))});
        // Only the buttons table gets Caption. A packet holding just MemberID and ActionNr
        // therefore lacks a column, and with refusal set, binding fails with "Field 'Caption' not
        // found", as the outdated-touch-file tests expect.
        m_tables[QStringLiteral("cdsPCTouchBut")]->addColumn(
            Column::text(QStringLiteral("Caption"), 50));
        // As the PC touch data module defines it: an outdated file is refused.
        m_tables[QStringLiteral("cdsPCTouchBut")]->setMissingColumnsRefused(true);
        // Conversion tables have their own single column. They are bound under ZVRConversionFiles,
        // but an opening does not create that folder.
        for (const project::TableFile& f : project::conversionTableFiles())
            add(f.component, {Column::floating(QStringLiteral("Waarde"))});
    }

    // Unknown names give nullptr, so the store sees the table as absent instead of failing.
    Table* projectTable(const QString& name) override {
        const auto it = m_tables.find(name);
        return it == m_tables.end() ? nullptr : it->second.get();
    }
    // Builds a new list of raw pointers on each call; the tables themselves stay owned by m_views.
    QList<Table*> memberViews() override {
        QList<Table*> out;
        for (const auto& v : m_views)
            out << v.get();
        return out;
    }
    // For test use only; at() throws std::out_of_range on a misspelt name, so a typo fails the
    // test loudly instead of creating an empty entry.
    Table& operator[](const QString& name) { return *m_tables.at(name); }

private:
    // Ignores a name already added, so the first definition of a component is the one kept.
    void add(const QString& name, const QList<Column>& columns) {
        if (m_tables.count(name))
            return;
        auto t = std::make_unique<Table>(name);
        t->addColumns(columns);
        m_tables[name] = std::move(t);
    }
    // Owns each table by component name; the store receives raw pointers that stay valid for the
    // Fixture's lifetime.
    std::map<QString, std::unique_ptr<Table>> m_tables;
    // Owns the member view tables returned by memberViews.
    std::vector<std::unique_ptr<Table>> m_views;
};

// Members are built in declaration order and destroyed in reverse. The temp folders, the platform
// and the tables therefore exist before the store that uses them and outlive it.
struct Fixture {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    StandInTables tables;
    // The store's application folder is appDir with a trailing separator; the zvr.ini that tests
    // write through zvrIniPath belongs to this store.
    ProjectStore store{appDir.pathWithSeparator(), platform, &tables, nullptr};
    // Set by the programEndRequested connection in the constructor.
    bool ended = false;
    // Set by the dossierRequested connection, which an unrecognised binding failure triggers.
    bool dossier = false;

    Fixture() {
        QObject::connect(&store, &ProjectStore::programEndRequested, [this] { ended = true; });
        QObject::connect(&store, &ProjectStore::dossierRequested, [this] { dossier = true; });
    }
    // Creates the folder before returning it, and cleans the path so it compares equal to the
    // paths boundFile and ProjDir report.
    QString project(const QString& name) {
        const QString dir = projects.file(name);
        QDir().mkpath(dir);
        return QDir::cleanPath(dir);
    }
};

// gtest ASSERT in a void helper only returns from the helper, so a failed append or post here
// still lets the calling test run on.
void addMember(Table& members, const char* id, const char* name) {
    ASSERT_TRUE(members.append());
    members.setValue(QStringLiteral("MemberID"), QString::fromLatin1(id));
    members.setValue(QStringLiteral("Name"), QString::fromUtf8(name));
    ASSERT_TRUE(members.post().ok());
}

} // namespace

TEST(ProjectBinding, EmptyFolderGetsEveryCreatedFileReadableAgain) {
    Fixture f;
    const QString dir = f.project(QStringLiteral("Leeg"));
    // Opening an empty folder must create the project files without showing a single message.
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    EXPECT_TRUE(f.platform.messages().isEmpty());

    // Members.xml plus every project table file must exist as a valid packet, with field
    // definitions and no rows.
    QStringList expected = {QStringLiteral("Members.xml")};
    for (const project::TableFile& file : project::projectTableFiles())
        expected << file.file;
    for (const QString& name : expected) {
        const auto packet = datapacket::readFile(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(packet.ok()) << name.toStdString() << ": " << packet.errorText().toStdString();
        EXPECT_TRUE(packet->rows.isEmpty()) << name.toStdString();
        EXPECT_FALSE(packet->fields.isEmpty()) << name.toStdString();
    }
    // Conversion files are only bound at this point, so their folder is not created by the
    // opening.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/ZVRConversionFiles")));
    // Opened where marked, bound everywhere.
    EXPECT_TRUE(f.tables[QStringLiteral("cdsMembers")].isOpen());
    EXPECT_TRUE(f.tables[QStringLiteral("cdsPCTouchBut")].isOpen());
    EXPECT_TRUE(f.tables[QStringLiteral("cdsSettings")].isOpen());
    // cdsKXW is bound but not opened; boundFile still reports its path, and a later openTable
    // reads it.
    EXPECT_FALSE(f.tables[QStringLiteral("cdsKXW")].isOpen());
    EXPECT_EQ(f.store.boundFile(&f.tables[QStringLiteral("cdsKXW")]),
              dir + QStringLiteral("/KXW.xml"));
    EXPECT_EQ(f.store.boundFile(&f.tables[QStringLiteral("cdsOutputsDbfXml")]),
              dir + QStringLiteral("/ZVRConversionFiles/Outputs.Dbf.xml"));
    ASSERT_TRUE(f.store.openTable(&f.tables[QStringLiteral("cdsKXW")]).ok());
    EXPECT_TRUE(f.tables[QStringLiteral("cdsKXW")].isOpen());
}

TEST(ProjectBinding, FilesNamedInAnotherCaseAreUsedNotShadowed) {
    Fixture f;
    const QString dir = f.project(QStringLiteral("Windows"));
    // Lower-case file names stand for files created on a case-insensitive system. The store must
    // find them rather than create Members.xml beside them.
    writeFileBytes(
        dir + QStringLiteral("/members.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"MemberID\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"100\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW MemberID=\"1\" Name=\"Caf\xE9\"/></ROWDATA></DATAPACKET>");
    writeFileBytes(
        dir + QStringLiteral("/kxw.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"MemberID\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"ActionNr\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW MemberID=\"1\" ActionNr=\"42\"/></ROWDATA></DATAPACKET>");
    // The member name in the file is stored as a single non-UTF-8 byte, and the check after
    // opening expects it to read back as "Café".
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    Table& members = f.tables[QStringLiteral("cdsMembers")];
    ASSERT_EQ(members.recordCount(), 1);
    EXPECT_EQ(members.value(QStringLiteral("Name")).toString(), QString::fromUtf8("Café"));
    // Every view is filled from the same lower-case members file.
    for (Table* view : f.tables.memberViews())
        EXPECT_EQ(view->recordCount(), 1) << view->componentName().toStdString();
    Table& kxw = f.tables[QStringLiteral("cdsKXW")];
    EXPECT_EQ(f.store.boundFile(&kxw), dir + QStringLiteral("/kxw.xml"));
    ASSERT_TRUE(f.store.openTable(&kxw).ok());
    EXPECT_EQ(kxw.recordCount(), 1);

    addMember(members, "2", "Hal");
    // The save goes back into the lower-case files. No upper-case duplicate appears, and the new
    // member makes two rows.
    f.store.SaveProject();
    const QStringList files = QDir(dir).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(QStringLiteral("Members.xml")));
    EXPECT_FALSE(files.contains(QStringLiteral("KXW.xml")));
    EXPECT_EQ(datapacket::readFile(dir + QStringLiteral("/members.xml"))->rows.size(), 2);
    EXPECT_EQ(datapacket::readFile(dir + QStringLiteral("/kxw.xml"))->rows.size(), 1);
}

TEST(ProjectBinding, SaveWritesEveryTableAsOneSetOrNoneAndKeepsWhatItReplaced) {
    const struct {
        const char* name;
        bool blocked; // a folder stands where the relay table's new file is written
    } cases[] = {{"written", false}, {"one file cannot be written", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const QString dir = f.project(QStringLiteral("Opslaan"));
        ASSERT_TRUE(f.store.InitOpenProject(dir));
        // The bytes before the save, so the test can show that nothing was replaced and what a
        // version kept.
        const QByteArray membersBefore = zvr::test::readFileBytes(dir + "/Members.xml");
        const QByteArray kxwBefore = zvr::test::readFileBytes(dir + "/KXW.xml");
        Table& members = f.tables[QStringLiteral("cdsMembers")];
        addMember(members, "1", "Keuken");
        Table& kxw = f.tables[QStringLiteral("cdsKXW")];
        ASSERT_TRUE(f.store.openTable(&kxw).ok());
        ASSERT_TRUE(kxw.append());
        kxw.setValue(QStringLiteral("MemberID"), QStringLiteral("1"));
        kxw.setValue(QStringLiteral("ActionNr"), 43);
        ASSERT_TRUE(kxw.post().ok());
        if (c.blocked) {
            // A folder named like the temporary new file makes writing KXW fail after Members
            // could already have been written.
            ASSERT_TRUE(QDir().mkpath(dir + "/KXW.xml.new"));
        }

        // SaveProject reports success only when every file of the set was written.
        EXPECT_EQ(f.store.SaveProject(), !c.blocked);
        const auto versions = project::listVersions(dir);
        if (c.blocked) {
            EXPECT_EQ(zvr::test::readFileBytes(dir + "/Members.xml"), membersBefore);
            EXPECT_EQ(zvr::test::readFileBytes(dir + "/KXW.xml"), kxwBefore);
            // Both tables stay marked unsaved, even Members, whose own file could have been
            // written.
            EXPECT_TRUE(f.store.isUnsaved(&members));
            EXPECT_TRUE(f.store.isUnsaved(&kxw));
            EXPECT_TRUE(kxw.isOpen()) << "a table whose rows are not written stays open";
            EXPECT_TRUE(versions.isEmpty());
            EXPECT_FALSE(QFile::exists(dir + "/" + project::kSaveJournal));
            continue;
        }
        EXPECT_EQ(datapacket::readFile(dir + "/Members.xml")->rows.size(), 1);
        EXPECT_EQ(datapacket::readFile(dir + "/KXW.xml")->rows.size(), 1);
        // A good save records one version, named for the action, that holds the replaced files.
        // Its KXW copy must equal the bytes from before the save.
        ASSERT_EQ(versions.size(), 1);
        EXPECT_EQ(versions[0].action, QStringLiteral("project save"));
        QStringList files;
        for (const auto& v : versions[0].files)
            files << v.file;
        files.sort();
        EXPECT_EQ(files, (QStringList{QStringLiteral("KXW.xml"), QStringLiteral("Members.xml")}));
        const auto kept = project::versionFileBytes(versions[0], QStringLiteral("KXW.xml"));
        ASSERT_TRUE(kept.ok() && kept->has_value());
        EXPECT_EQ(**kept, kxwBefore);
    }
}

TEST(ProjectBinding, OpeningFinishesASaveWhoseJournalWasLeftBeforeAnyTableIsRead) {
    Fixture f;
    const QString dir = f.project(QStringLiteral("Onderbroken"));
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    addMember(f.tables[QStringLiteral("cdsMembers")], "1", "Keuken");
    // The bytes the interrupted save would have written, built from the table's rows through the
    // packet writer.
    const QByteArray saved = datapacket::toBytes(f.tables[QStringLiteral("cdsMembers")].toPacket());
    // A save stopped after its journal: the new members file waits beside the old one.
    zvr::test::writeFileBytes(dir + "/Members.xml.new", saved);
    // The journal names the action, an empty version, and one file line: the target, its waiting
    // new file and that file's checksum, followed by an end line. The checksum ties the waiting
    // file to the journal entry.
    zvr::test::writeFileBytes(dir + "/" + project::kSaveJournal,
                              "zvr save journal 1\naction\tproject%20save\nversion\t\n"
                              "file\tMembers.xml\tMembers.xml.new\t" +
                                  project::fileChecksum(saved) + "\nend\n");
    // A second store stands for the next program start. It must complete the move before reading
    // Members, so the row is there and both the journal and the .new file are gone.
    Fixture reopened;
    ASSERT_TRUE(reopened.store.InitOpenProject(dir));
    EXPECT_EQ(reopened.tables[QStringLiteral("cdsMembers")].recordCount(), 1);
    EXPECT_FALSE(QFile::exists(dir + "/" + project::kSaveJournal));
    EXPECT_FALSE(QFile::exists(dir + "/Members.xml.new"));
}

// The windows and the PC touch panel share the tables for the project's lifetime: a save
// writes them and leaves every one open with its rows, and binding again after it (the save
// command) reads them in place. Only the read-out buffer is emptied.
TEST(ProjectBinding, SaveLeavesEveryTableOpenWithItsRowsAndEmptiesReadOut) {
    Fixture f;
    const QString dir = f.project(QStringLiteral("Opslaan"));
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    Table& members = f.tables[QStringLiteral("cdsMembers")];
    addMember(members, "1", "Keuken");
    QList<Table*> written;
    for (const project::TableFile& file : project::projectTableFiles()) {
        Table& table = f.tables[file.component];
        ASSERT_TRUE(f.store.openTable(&table).ok()) << file.component.toStdString();
        ASSERT_TRUE(table.append());
        table.setValue(QStringLiteral("MemberID"), file.component);
        table.setValue(QStringLiteral("ActionNr"), 43);
        ASSERT_TRUE(table.post().ok());
        // The read-out table is left out of the list because a save empties it; it is checked on
        // its own in keepTheirRow.
        if (file.component != QLatin1String("cdsReadOut"))
            written << &table;
    }
    Table& readOut = f.tables[QStringLiteral("cdsReadOut")];
    // Guards against an empty or shrunken file list, which would let the loop checks pass
    // vacuously.
    ASSERT_GT(written.size(), 20);

    // Checks that each given table is open with exactly its own row, that Members still has its
    // row, and that read-out is open and empty.
    const auto keepTheirRow = [&](const QList<Table*>& tables) {
        EXPECT_TRUE(members.isOpen());
        EXPECT_EQ(members.totalRowCount(), 1);
        for (Table* table : tables) {
            SCOPED_TRACE(table->componentName().toStdString());
            EXPECT_TRUE(table->isOpen());
            ASSERT_EQ(table->totalRowCount(), 1);
            ASSERT_TRUE(table->first());
            EXPECT_EQ(table->value(QStringLiteral("MemberID")).toString(), table->componentName());
        }
        EXPECT_TRUE(readOut.isOpen());
        EXPECT_EQ(readOut.totalRowCount(), 0);
    };
    EXPECT_TRUE(f.store.SaveProject());
    {
        SCOPED_TRACE("the save");
        keepTheirRow(written);
    }
    EXPECT_EQ(datapacket::readFile(dir + QStringLiteral("/Members.xml"))->rows.size(), 1);
    EXPECT_EQ(datapacket::readFile(dir + QStringLiteral("/ReadOut.xml"))->rows.size(), 0);
    // The tables the save writes (the phone's settings, for one, are written by the phone
    // designer).
    QList<Table*> inTheirFiles;
    // Not every table the save touches lands in its bound file, so only those whose file now holds
    // the one row are kept for the check after the save command.
    for (Table* table : written) {
        const auto packet = datapacket::readFile(f.store.boundFile(table));
        if (packet.ok() && packet->rows.size() == 1)
            inTheirFiles << table;
    }
    // These components must be among the tables written by the save.
    for (const char* component : {"cdsKXW", "cdsAGD", "cdsHVQ", "cdsPCTouchNav", "cdsPCTouchBut",
                                  "cdsPCTouchAct", "cdsPCTouchReact", "cdsGPNBut"})
        EXPECT_TRUE(inTheirFiles.contains(&f.tables[QString::fromLatin1(component)])) << component;

    // The save command binds again at once: the tables are read again and stay open.
    f.store.saveCommand();
    {
        SCOPED_TRACE("the save command");
        keepTheirRow(inTheirFiles);
        for (Table* table : written)
            EXPECT_TRUE(table->isOpen()) << table->componentName().toStdString();
    }
    EXPECT_TRUE(f.platform.messages().isEmpty());
}

TEST(ProjectBinding, SwitchingProjectsNeverWritesIntoTheOtherFolder) {
    Fixture f;
    const QString a = f.project(QStringLiteral("A"));
    const QString b = f.project(QStringLiteral("B"));
    // B is opened first so the store has already been bound there before it moves to A.
    ASSERT_TRUE(f.store.InitOpenProject(b));
    ASSERT_TRUE(f.store.InitOpenProject(a));
    addMember(f.tables[QStringLiteral("cdsMembers")], "1", "Alleen in A");
    Table& kxw = f.tables[QStringLiteral("cdsKXW")];
    ASSERT_TRUE(f.store.openTable(&kxw).ok());
    ASSERT_TRUE(kxw.append());
    ASSERT_TRUE(kxw.post().ok());

    // Switching projects saves A's rows into A's folder before binding B. B's files stay empty,
    // and the members table is read again from B.
    f.store.StartLastProject(b);
    EXPECT_EQ(f.store.ProjDir(), b);
    EXPECT_EQ(datapacket::readFile(a + QStringLiteral("/Members.xml"))->rows.size(), 1);
    EXPECT_EQ(datapacket::readFile(a + QStringLiteral("/KXW.xml"))->rows.size(), 1);
    EXPECT_EQ(datapacket::readFile(b + QStringLiteral("/Members.xml"))->rows.size(), 0);
    EXPECT_EQ(datapacket::readFile(b + QStringLiteral("/KXW.xml"))->rows.size(), 0);
    EXPECT_EQ(f.tables[QStringLiteral("cdsMembers")].recordCount(), 0);
}

TEST(ProjectBinding, OutdatedTouchFileIsKeptAsBackupAndTheProgramEnds) {
    Fixture f;
    // The fake clock fixes the time stamp in the backup file's name, which carries the date as
    // year-month-day digits, a dash, then hours and minutes.
    f.platform.setNow(QDateTime(QDate(2026, 12, 12), QTime(13, 5)));
    const QString dir = f.project(QStringLiteral("Oud"));
    const QByteArray outdated =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"MemberID\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"ActionNr\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW MemberID=\"knop\" ActionNr=\"1\"/></ROWDATA></DATAPACKET>";
    writeFileBytes(dir + QStringLiteral("/PCTouchBut.xml"), outdated);
    // Three answers for the three dialogs that follow: the exception class, the exception message
    // and the final question.
    f.platform.queueAnswer(MessageAnswer::Ok);
    f.platform.queueAnswer(MessageAnswer::Ok);
    f.platform.queueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(f.store.InitOpenProject(dir));

    ASSERT_EQ(f.platform.messages().size(), 3);
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Exception class name = EDataSetError"));
    EXPECT_EQ(f.platform.messages()[1].text,
              QStringLiteral("Exception message = cdsPCTouchBut: Field 'Caption' not found"));
    EXPECT_TRUE(f.platform.messages()[2].text.startsWith(
        QStringLiteral("Het programma kan niet verdergaan.")));
    // The refused file leaves two entries in the store's error list, and the program is asked to
    // end.
    EXPECT_EQ(f.store.errorList().size(), 2);
    EXPECT_TRUE(f.ended);
    // The outdated file is moved aside, not deleted, so its bytes survive in the backup while the
    // project folder no longer has it.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/PCTouchBut.xml")));
    EXPECT_EQ(readFileBytes(dir + QStringLiteral("/PCTouchBut.xml.20261212-1305.bak")), outdated);

    // The next start creates the file anew.
    Fixture next;
    // With the file gone, the next start creates a fresh one without a message.
    ASSERT_TRUE(next.store.InitOpenProject(dir));
    EXPECT_TRUE(next.platform.messages().isEmpty());
    EXPECT_TRUE(datapacket::readFile(dir + QStringLiteral("/PCTouchBut.xml")).ok());
}

TEST(ProjectBinding, AnOpeningThatWritesNothingLeavesAnOutdatedTouchFileWhereItIs) {
    // A command or a read of the saved project only says that the project cannot be opened;
    // moving the file aside is the program's to do.
    Fixture f;
    // Opening with writing turned off must not create, move or back up any file.
    f.store.setOpensWithoutWriting(true);
    f.platform.setDefaultAnswer(MessageAnswer::Ok);
    const QString dir = f.project(QStringLiteral("Oud"));
    {
        // The inner Fixture creates the project's files and is destroyed at the end of the block,
        // before the outer store opens the folder.
        Fixture first; // the project's files
        ASSERT_TRUE(first.store.InitOpenProject(dir));
    }
    writeFileBytes(
        dir + QStringLiteral("/PCTouchBut.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"MemberID\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"ActionNr\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW MemberID=\"knop\" ActionNr=\"1\"/></ROWDATA></DATAPACKET>");
    // A snapshot of the folder tree, compared after the failed opening to prove that nothing was
    // written.
    const auto before = zvr::test::treeOf(dir);
    f.store.InitOpenProject(dir);
    ASSERT_FALSE(f.platform.messages().isEmpty()) << "the opening did not fail";
    // At least the class and message dialogs must have been shown; the second one names the
    // missing Caption column.
    ASSERT_GE(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[1].text,
              QStringLiteral("Exception message = cdsPCTouchBut: Field 'Caption' not found"));
    EXPECT_EQ(zvr::test::treeOf(dir), before);
}

TEST(ProjectBinding, UnrecognisedFailureComposesAnEncodedMailReport) {
    Fixture f;
    // The folder name and the client name below contain characters that have a meaning in a mail
    // link, so they must appear percent-encoded.
    const QString dir = f.project(QStringLiteral("R&D #1"));
    IniFile sett(dir + QStringLiteral("/ProjSett.ini"));
    ASSERT_TRUE(sett.writeString(QStringLiteral("Client"), QStringLiteral("naam"),
                                 QStringLiteral("Jan & Piet?"))
                    .ok());
    // A truncated packet is not a known failure kind, so the store asks for a dossier and composes
    // a mail instead of ending the program.
    writeFileBytes(dir + QStringLiteral("/PCTouchAct.xml"), "<DATAPACKET><METADATA>");
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    EXPECT_TRUE(f.dossier);
    EXPECT_FALSE(f.ended);
    const auto mails = f.platform.calls(test::PlatformCallKind::OpenMail);
    ASSERT_EQ(mails.size(), 1);
    const QString link = mails.first().arguments.first();
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:support@zelvaron.example?Subject=DataSet%"
                                               "20Exception%201.0.0.20&body=%0D%0A%20ErrorList")))
        << link.toStdString();
    // Both user values must be encoded.
    EXPECT_TRUE(link.contains(QStringLiteral("Jan%20%26%20Piet%3F"))) << link.toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("R%26D%20%231"))) << link.toStdString();
    // Exactly one ? (before Subject) and one & (before body) prove that no raw separator leaked in
    // from the encoded values.
    EXPECT_EQ(link.count(QLatin1Char('&')), 1) << link.toStdString();
    EXPECT_EQ(link.count(QLatin1Char('?')), 1) << link.toStdString();
    // This failure goes into the mail report rather than into the error list.
    EXPECT_TRUE(f.store.errorList().isEmpty());
    // The tables bound before the error stay usable.
    EXPECT_TRUE(f.tables[QStringLiteral("cdsMembers")].isOpen());
}

TEST(ProjectBinding, BusMonitorFileOfTheDay) {
    // The name joins year, month and day with no zero padding, so a single-digit month and day
    // each add only one digit.
    EXPECT_EQ(project::busMonitorFileName(QDate(2013, 1, 5)), QStringLiteral("BusMon201315.xml"));
    EXPECT_EQ(project::busMonitorFileName(QDate(2012, 3, 15)), QStringLiteral("BusMon2012315.xml"));
    Fixture f;
    f.platform.setNow(QDateTime(QDate(2013, 1, 5), QTime(9, 0)));
    // Logging is turned on in the store's zvr.ini under Path; only then does opening create and
    // open the day's bus monitor file.
    ASSERT_TRUE(IniFile(f.store.zvrIniPath())
                    .writeBool(QStringLiteral("Path"), QStringLiteral("Logging"), true)
                    .ok());
    const QString dir = f.project(QStringLiteral("Log"));
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/BusMon201315.xml")));
    EXPECT_TRUE(f.tables[QStringLiteral("cdsBusMonitor")].isOpen());
}

// A project opened on 5 January 2013 with logging on: its day's log and the log's file.
struct LoggedProject {
    Fixture f;
    // Declared after f, so the log is built over the bus monitor table of this fixture's tables.
    bus::DailyLog log{&f.tables[QStringLiteral("cdsBusMonitor")]};
    QString dir;
    QString file;
    bool opened = false;

    LoggedProject() {
        f.platform.setNow(QDateTime(QDate(2013, 1, 5), QTime(9, 0)));
        EXPECT_TRUE(IniFile(f.store.zvrIniPath())
                        .writeBool(QStringLiteral("Path"), QStringLiteral("Logging"), true)
                        .ok());
        dir = f.project(QStringLiteral("Log"));
        // Kept in a flag instead of asserted, because an ASSERT in a constructor cannot abort the
        // test; each test asserts it first.
        opened = f.store.InitOpenProject(dir);
        file = dir + QStringLiteral("/BusMon201315.xml");
    }
};

TEST(ProjectBinding, LoggedRowsOutliveSavingTheSettingsTheProjectAndSwitchingProjects) {
    LoggedProject p;
    ASSERT_TRUE(p.opened);
    Fixture& f = p.f;
    bus::DailyLog& log = p.log;
    const QString& file = p.file;
    // Reads the file and joins the first and sixth column of each row. The expected lists show
    // these as the log number and the name. A failed read gives an empty list after the check has
    // failed.
    const auto logged = [&](const QString& path) {
        const auto packet = datapacket::readFile(path);
        EXPECT_TRUE(packet.ok()) << packet.errorText().toStdString();
        QStringList names;
        for (const QList<QVariant>& row : packet ? packet->rows : QList<QList<QVariant>>())
            names << row[0].toString() + QLatin1Char(' ') + row[5].toString();
        return names;
    };
    const QDate day(2013, 1, 5);
    const QTime time(9, 0);

    // The settings window saved with logging ticked binds the log again.
    ASSERT_TRUE(log.append({day, time, 1, 0, QStringLiteral("Hal"), QStringLiteral("Set")}));
    ASSERT_TRUE(log.append({day, time, 2, 0, QStringLiteral("Keuken"), QStringLiteral("Set")}));
    // Binding the log again must first write the rows waiting in memory to the day's file.
    f.store.SetTheBusMonitor();
    EXPECT_EQ(logged(file), (QStringList{"1 Hal", "2 Keuken"}));
    // "O&pslaan Project": saved, bound again; numbering goes on.
    ASSERT_TRUE(log.append({day, time, 3, 0, QStringLiteral("Garage"), QStringLiteral("Set")}));
    // After saveCommand the log is bound again and stays open, so the next number can still be
    // appended.
    f.store.saveCommand();
    EXPECT_EQ(logged(file), (QStringList{"1 Hal", "2 Keuken", "3 Garage"}));
    ASSERT_TRUE(log.isOpen());
    ASSERT_TRUE(log.append({day, time, 4, 0, QStringLiteral("Zolder"), QStringLiteral("Set")}));
    // Another project: the waiting row goes to the file it was logged for.
    const QString other = f.project(QStringLiteral("Ander"));
    // Opening another project writes the waiting fourth row to the first project's file, not the
    // new one's, whose log stays empty.
    ASSERT_TRUE(f.store.InitOpenProject(other));
    EXPECT_EQ(logged(file), (QStringList{"1 Hal", "2 Keuken", "3 Garage", "4 Zolder"}));
    EXPECT_TRUE(logged(other + QStringLiteral("/BusMon201315.xml")).isEmpty());
    EXPECT_TRUE(f.platform.messages().isEmpty());
}

TEST(ProjectBinding, LogRowsThatCannotBeWrittenStayWhenTheSettingsBindTheLogAgain) {
    LoggedProject p;
    ASSERT_TRUE(p.opened);
    Fixture& f = p.f;
    bus::DailyLog& log = p.log;
    const QString& file = p.file;
    ASSERT_TRUE(log.append(
        {QDate(2013, 1, 5), QTime(9, 0), 1, 0, QStringLiteral("Hal"), QStringLiteral("Set")}));
    // A folder has taken the file's place.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkdir(file));

    f.store.SetTheBusMonitor(); // the settings window saved with logging ticked
    // One message naming the file. The row stays in the open log instead of being dropped.
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages()[0].text.contains(file))
        << f.platform.messages()[0].text.toStdString();
    EXPECT_TRUE(log.isOpen());
    EXPECT_EQ(log.rowCount(), 1);

    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".aside"), file));
    // Once the file is back, binding again writes the kept row and shows no further message.
    f.store.SetTheBusMonitor();
    EXPECT_EQ(f.platform.messages().size(), 1);
    const auto packet = datapacket::readFile(file);
    ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
    ASSERT_EQ(packet->rows.size(), 1);
    EXPECT_EQ(packet->rows[0][packet->fieldIndex(QStringLiteral("AName"))].toString(),
              QStringLiteral("Hal"));
    EXPECT_TRUE(log.isOpen());
}

TEST(ProjectBinding, LocalNavigationFolderHoldsTheNavigationAndReactionFiles) {
    Fixture f;
    TempDir local;
    IniFile zvrIni(f.store.zvrIniPath());
    // With UseLocalNav ticked and a folder named, the navigation and reaction files move to that
    // folder while buttons and actions stay in the project.
    ASSERT_TRUE(zvrIni.writeBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"), true).ok());
    ASSERT_TRUE(
        zvrIni.writeString(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath"), local.path())
            .ok());
    const QString dir = f.project(QStringLiteral("Gedeeld"));
    ASSERT_TRUE(f.store.InitOpenProject(dir));
    EXPECT_TRUE(QFileInfo::exists(local.file(QStringLiteral("PCTouchNav.xml"))));
    EXPECT_TRUE(QFileInfo::exists(local.file(QStringLiteral("PCTouchReact.xml"))));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/PCTouchNav.xml")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/PCTouchBut.xml")));

    // Rows are written to and read from the same folders: the screens and reactions
    // locally, the buttons and their actions in the project.
    const QStringList components = {
        QStringLiteral("cdsPCTouchNav"), QStringLiteral("cdsPCTouchBut"),
        QStringLiteral("cdsPCTouchAct"), QStringLiteral("cdsPCTouchReact")};
    for (const QString& component : components) {
        Table& table = f.tables[component];
        ASSERT_TRUE(table.isOpen()) << component.toStdString();
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setValue(QStringLiteral("MemberID"), component));
        ASSERT_TRUE(table.post().ok());
    }
    // After the save each file must hold its own component's row, and no file may appear in the
    // other folder.
    f.store.SaveProject();

    const QList<std::pair<QString, QString>> files = {
        {local.file(QStringLiteral("PCTouchNav.xml")), QStringLiteral("cdsPCTouchNav")},
        {local.file(QStringLiteral("PCTouchReact.xml")), QStringLiteral("cdsPCTouchReact")},
        {dir + QStringLiteral("/PCTouchBut.xml"), QStringLiteral("cdsPCTouchBut")},
        {dir + QStringLiteral("/PCTouchAct.xml"), QStringLiteral("cdsPCTouchAct")}};
    for (const auto& [file, component] : files)
        EXPECT_TRUE(readFileBytes(file).contains(component.toUtf8())) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/PCTouchNav.xml")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/PCTouchReact.xml")));
    EXPECT_FALSE(QFileInfo::exists(local.file(QStringLiteral("PCTouchBut.xml"))));

    // Bound again, the rows come back from the same folders.
    ASSERT_TRUE(f.store.NameDatasets());
    for (const QString& component : components) {
        Table& table = f.tables[component];
        ASSERT_TRUE(table.first()) << component.toStdString();
        EXPECT_EQ(table.value(QStringLiteral("MemberID")).toString(), component);
    }

    // Unticking the setting and binding the navigation files again moves the binding back to the
    // project folder and leaves the navigation table open.
    ASSERT_TRUE(
        zvrIni.writeBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"), false).ok());
    ASSERT_TRUE(f.store.bindNavigationFiles().ok());
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/PCTouchNav.xml")));
    EXPECT_EQ(f.store.boundFile(&f.tables[QStringLiteral("cdsPCTouchReact")]),
              dir + QStringLiteral("/PCTouchReact.xml"));
    EXPECT_TRUE(f.tables[QStringLiteral("cdsPCTouchNav")].isOpen());
}

// The one rule for where a PC's screens are, read by the panel's binding and by zvrctl alike.
TEST(ProjectBinding, ThePCsNavigationFolderIsItsOwnOnlyWhenUseLocalNavNamesOne) {
    TempDir dir;
    const QString project = dir.file(QStringLiteral("Huis"));
    const QString own = dir.file(QStringLiteral("Scherm"));
    const struct {
        const char* name;
        std::optional<bool> useLocalNav; // none: no zvr.ini
        QString path;
        QString expected;
    } cases[] = {
        {"no settings file", std::nullopt, {}, project},
        {"own folder", true, own, own},
        {"own folder, given with backslashes and dots", true,
         QString(own).replace(u'/', u'\\') + QStringLiteral("\\sub\\.."), own},
        {"ticked without a folder", true, {}, project},
        {"a folder, not ticked", false, own, project},
    };
    for (const auto& c : cases) {
        // One ini file per case. In the first case it is never written, which tests a missing
        // settings file.
        const QString ini = dir.file(QStringLiteral("%1.ini").arg(QString::fromLatin1(c.name)));
        if (c.useLocalNav) {
            IniFile zvrIni(ini);
            ASSERT_TRUE(zvrIni
                            .writeBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"),
                                       *c.useLocalNav)
                            .ok());
            ASSERT_TRUE(
                zvrIni
                    .writeString(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath"), c.path)
                    .ok());
        }
        EXPECT_EQ(project::touchNavigationFolder(ini, project), c.expected) << c.name;
    }
}

TEST(ProjectBinding, WithoutAProjectNothingIsSavedBoundOrLoggedAnywhere) {
    Fixture f;
    ASSERT_TRUE(IniFile(f.store.zvrIniPath())
                    .writeBool(QStringLiteral("Path"), QStringLiteral("Logging"), true)
                    .ok());
    // The process's current folder, where relative paths would land.
    TempDir current;
    const QString previous = QDir::currentPath();
    // Relative paths would land in this temporary current folder, so an empty folder afterwards
    // proves that nothing was written with an empty project path.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    // The last project was missing and the new-project dialog was cancelled.
    f.store.NewProject();
    ASSERT_TRUE(f.store.ProjDir().isEmpty());

    // Of these four calls only the save shows a message. Binding reports false, and no table is
    // opened.
    f.store.saveCommand();
    f.store.SaveProject();
    EXPECT_FALSE(f.store.NameDatasets());
    f.store.SetTheBusMonitor();
    const QStringList written =
        QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir::setCurrent(previous);
    EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
    // Exactly one message across all four calls: the save refusal.
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Er is geen project geopend: er kan niets opgeslagen worden.\r"
                             "Maak een nieuw project of open een bestaand project."));
    EXPECT_FALSE(f.tables[QStringLiteral("cdsMembers")].isOpen());
    EXPECT_FALSE(f.tables[QStringLiteral("cdsBusMonitor")].isOpen());
}

TEST(ProjectBinding, RowsThatCouldNotBeWrittenStayUntilASaveSucceeds) {
    Fixture f;
    const QString a = f.project(QStringLiteral("A"));
    const QString b = f.project(QStringLiteral("B"));
    ASSERT_TRUE(f.store.InitOpenProject(b));
    ASSERT_TRUE(f.store.InitOpenProject(a));
    Table& kxw = f.tables[QStringLiteral("cdsKXW")];
    ASSERT_TRUE(f.store.openTable(&kxw).ok());
    ASSERT_TRUE(kxw.append());
    kxw.setValue(QStringLiteral("ActionNr"), 17);
    ASSERT_TRUE(kxw.post().ok());
    // The file cannot be written: a folder has taken its name.
    const QString file = a + QStringLiteral("/KXW.xml");
    // The file is replaced by a folder of the same name so every write of KXW fails.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));

    // The failed save shows one message naming KXW, and the rebinding keeps the unwritten row open
    // in memory.
    f.store.saveCommand(); // save, then bind again
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages()[0].text.contains(QStringLiteral("KXW")))
        << f.platform.messages()[0].text.toStdString();
    EXPECT_TRUE(kxw.isOpen());
    EXPECT_EQ(kxw.recordCount(), 1);

    // Another project is not opened while the rows are only in memory.
    f.store.StartLastProject(b);
    EXPECT_EQ(f.store.ProjDir(), a);
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_TRUE(f.platform.messages()[1].text.contains(QStringLiteral("blijft open")));
    EXPECT_EQ(kxw.recordCount(), 1);
    EXPECT_EQ(datapacket::readFile(b + QStringLiteral("/KXW.xml"))->rows.size(), 0);

    // Writable again: the next save has the row in the file.
    ASSERT_TRUE(QDir().rmdir(file));
    // With the folder gone, the save writes the kept row without a new message, and only then does
    // the switch to B succeed.
    f.store.saveCommand();
    EXPECT_EQ(f.platform.messages().size(), 2);
    const auto saved = datapacket::readFile(file);
    ASSERT_TRUE(saved.ok()) << saved.errorText().toStdString();
    ASSERT_EQ(saved->rows.size(), 1);
    EXPECT_EQ(saved->rows[0][saved->fieldIndex(QStringLiteral("ActionNr"))].toInt(), 17);
    f.store.StartLastProject(b);
    EXPECT_EQ(f.store.ProjDir(), b);
}

TEST(ProjectBinding, AfterABindingFailureNoTableIsLeftOnThePreviousProject) {
    Fixture f;
    const QString a = f.project(QStringLiteral("A"));
    const QString b = f.project(QStringLiteral("B"));
    // A's settings table is opened, so the test can show that the failed switch does not leave it
    // bound to A.
    ASSERT_TRUE(f.store.InitOpenProject(a));
    ASSERT_TRUE(f.tables[QStringLiteral("cdsSettings")].isOpen());
    // B's PC touch action file is broken: an unrecognised failure while binding it.
    writeFileBytes(b + QStringLiteral("/PCTouchAct.xml"), "<DATAPACKET><METADATA>");
    // Binding B fails partway through on the broken action file; the store still moves to B and
    // asks for a dossier.
    f.store.StartLastProject(b);
    ASSERT_EQ(f.store.ProjDir(), b);
    ASSERT_TRUE(f.dossier);

    // Every table must be either unbound or bound inside B's folder; none may still point into A.
    QList<Table*> tables = f.tables.memberViews();
    for (const QString& name : {QStringLiteral("cdsMembers"), QStringLiteral("cdsBusMonitor")})
        tables << &f.tables[name];
    for (const project::TableFile& file : project::projectTableFiles())
        tables << &f.tables[file.component];
    for (Table* table : tables) {
        SCOPED_TRACE(table->componentName().toStdString());
        const QString bound = f.store.boundFile(table);
        EXPECT_FALSE(bound.startsWith(a + QLatin1Char('/'))) << bound.toStdString();
        EXPECT_TRUE(bound.isEmpty() || bound.startsWith(b + QLatin1Char('/')))
            << bound.toStdString();
    }
    // Settings is closed and unbound, and the phone navigation table cannot be opened, since
    // binding stopped before it was reached.
    EXPECT_FALSE(f.tables[QStringLiteral("cdsSettings")].isOpen());
    EXPECT_TRUE(f.store.boundFile(&f.tables[QStringLiteral("cdsSettings")]).isEmpty());
    EXPECT_FALSE(f.store.openTable(&f.tables[QStringLiteral("cdsIPhoneNav")]).ok());
    // The tables bound before the failure are B's.
    EXPECT_EQ(f.store.boundFile(&f.tables[QStringLiteral("cdsKXW")]),
              b + QStringLiteral("/KXW.xml"));
}

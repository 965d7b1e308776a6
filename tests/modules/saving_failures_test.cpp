// Saving when a project file cannot be written: the installer is told which file, nothing
// in memory is lost, and the next save that can write puts the rows in the file. Files are
// made unwritable in ways that hold for every user, root included (a folder in the file's
// place, the project folder turned into a regular file), not by permissions.

#include "data/datapacket/datapacket.h"
#include "data/table.h"
#include "modules/module_tables.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace zvr;
using zvr::test::FakePlatform;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

namespace {

const QString kKeuken = QStringLiteral("3025Ke");

// The program's tables and store on a new project with one member, Keuken (3/25).
struct SaveFixture {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    QString dir = QDir::cleanPath(projects.file(QStringLiteral("Huis")));

    SaveFixture() {
        data.connectStore(store);
        EXPECT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(store.InitOpenProject(dir));
        EXPECT_TRUE(addMember(kKeuken, QStringLiteral("Keuken"), 3, 25).ok());
        platform.clearCalls();
    }
    data::Table& table(const QString& component) { return *data.projectTable(component); }
    data::Table& members() { return table(QStringLiteral("cdsMembers")); }
    data::Table& kxw() { return table(QStringLiteral("cdsKXW")); }

    Status addMember(const QString& id, const QString& name, int group, int address) {
        data::Table& t = members();
        if (!t.append())
            return makeError(t.errorString());
        t.setValue(QStringLiteral("MemberID"), id);
        t.setValue(QStringLiteral("Name"), name);
        t.setValue(QStringLiteral("Group"), group);
        t.setValue(QStringLiteral("Address"), address);
        t.setValue(QStringLiteral("Version"), QStringLiteral("KXW_3"));
        return t.post();
    }
    Status addAction(const QString& memberId, int slot) {
        data::Table& t = kxw();
        if (!t.append())
            return makeError(t.errorString());
        t.setValue(QStringLiteral("MemberID"), memberId);
        t.setValue(QStringLiteral("ActionNr"), slot);
        return t.post();
    }
    // The texts shown since the last call.
    QStringList takeMessages() {
        QStringList texts;
        for (const test::ShownMessage& m : platform.messages())
            texts << m.text;
        platform.clearCalls();
        return texts;
    }
};

// The MemberID of every row of a packet.
QStringList memberIds(const datapacket::Packet& packet) {
    QStringList ids;
    const int field = packet.fieldIndex(QStringLiteral("MemberID"));
    for (const QList<QVariant>& row : packet.rows)
        ids << row.value(field).toString();
    return ids;
}

QStringList idsInFile(const QString& path) {
    const auto packet = datapacket::readFile(path);
    EXPECT_TRUE(packet.ok()) << path.toStdString() << ": " << packet.errorText().toStdString();
    return packet ? memberIds(*packet) : QStringList();
}

// Ways to make a file unwritable whoever runs the test.
enum class Block {
    FolderInTheFilesPlace, // the file moved aside, a folder of its name in its place
    ProjectFolderIsAFile,  // the project folder moved aside, a regular file in its place
};

class Blocker {
public:
    Blocker(Block how, QString projectDir, const QString& file)
        : m_how(how), m_dir(std::move(projectDir)), m_file(m_dir + QLatin1Char('/') + file) {}
    void block() {
        if (m_how == Block::FolderInTheFilesPlace) {
            ASSERT_TRUE(QFile::rename(m_file, m_file + QStringLiteral(".aside")));
            ASSERT_TRUE(QDir().mkdir(m_file));
        } else {
            ASSERT_TRUE(QDir().rename(m_dir, m_dir + QStringLiteral(".aside")));
            writeFileBytes(m_dir, "not a folder");
            ASSERT_TRUE(QFileInfo(m_dir).isFile());
        }
    }
    void unblock() {
        if (m_how == Block::FolderInTheFilesPlace) {
            ASSERT_TRUE(QDir().rmdir(m_file));
            ASSERT_TRUE(QFile::rename(m_file + QStringLiteral(".aside"), m_file));
        } else {
            ASSERT_TRUE(QFile::remove(m_dir));
            ASSERT_TRUE(QDir().rename(m_dir + QStringLiteral(".aside"), m_dir));
        }
    }

private:
    Block m_how;
    QString m_dir;
    QString m_file;
};

} // namespace

TEST(SavingFailures, TheInstallerIsToldNothingIsLostAndTheNextSaveWritesTheRows) {
    const QString garage = QStringLiteral("3026Ga");
    struct Case {
        const char* name;
        const char* component; // the table that gets a row only in memory
        const char* file;
        // Makes the row (after the file was blocked; the table is open).
        std::function<Status(SaveFixture&)> change;
        // The save; what the installer is shown (a window shows an error it returns).
        std::function<QStringList(SaveFixture&)> save;
    };
    const auto addSlot = [](SaveFixture& f) { return f.addAction(kKeuken, 7); };
    const auto addGarage = [garage](SaveFixture& f) {
        return f.addMember(garage, QStringLiteral("Garage"), 3, 26);
    };
    const Case cases[] = {
        {"SaveProject", "cdsKXW", "KXW.xml", addSlot,
         [](SaveFixture& f) {
             f.store.SaveProject();
             return f.takeMessages();
         }},
        {"the save command (save, bind again)", "cdsKXW", "KXW.xml", addSlot,
         [](SaveFixture& f) {
             f.store.saveCommand();
             return f.takeMessages();
         }},
        {"closing a module's action table", "cdsKXW", "KXW.xml", addSlot,
         [](SaveFixture& f) {
             const Status s = modules::saveActionTable(f.store, f.kxw());
             QStringList shown = f.takeMessages();
             if (!s)
                 shown << s.errorText();
             return shown;
         }},
        {"SaveTheMembers", "cdsMembers", "Members.xml", addGarage,
         [](SaveFixture& f) {
             f.store.SaveTheMembers();
             return f.takeMessages();
         }},
        {"SaveProject with a member", "cdsMembers", "Members.xml", addGarage,
         [](SaveFixture& f) {
             f.store.SaveProject();
             return f.takeMessages();
         }},
    };
    for (const Block how : {Block::FolderInTheFilesPlace, Block::ProjectFolderIsAFile}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (how == Block::FolderInTheFilesPlace
                                                    ? ", a folder in the file's place"
                                                    : ", the project folder a file"));
            SaveFixture f;
            data::Table& table = f.table(QString::fromLatin1(c.component));
            ASSERT_TRUE(f.store.openTable(&table).ok());
            const QString file = f.dir + QLatin1Char('/') + QString::fromLatin1(c.file);
            const QStringList before = idsInFile(file);
            Blocker blocker(how, f.dir, QString::fromLatin1(c.file));
            blocker.block();
            ASSERT_TRUE(c.change(f).ok());
            f.takeMessages(); // a member's post writes at once: told there already
            const QStringList expected = memberIds(table.toPacket());
            ASSERT_NE(expected, before);

            const QStringList shown = c.save(f);
            ASSERT_FALSE(shown.isEmpty()) << "the failure is not shown";
            EXPECT_TRUE(shown.join(u'\n').contains(file)) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(table.isOpen());
            EXPECT_EQ(memberIds(table.toPacket()), expected) << "rows lost";

            blocker.unblock();
            EXPECT_EQ(idsInFile(file), before) << "the file is as it was";
            const QStringList shownAfter = c.save(f);
            EXPECT_TRUE(shownAfter.isEmpty()) << shownAfter.join(u'\n').toStdString();
            EXPECT_EQ(idsInFile(file), expected);
            // A save that succeeds leaves the table open: other windows share it.
            EXPECT_TRUE(table.isOpen());
            EXPECT_EQ(memberIds(table.toPacket()), expected);
        }
    }
}

TEST(SavingFailures, AnEditTheTableRefusesIsReportedAndKeptNotCancelled) {
    SaveFixture f;
    data::Table& members = f.members();
    ASSERT_TRUE(members.locate(QStringLiteral("MemberID"), kKeuken));
    // The installer renamed the member and typed a group that does not exist.
    members.setValue(QStringLiteral("Name"), QStringLiteral("Keuken boven"));
    members.setValue(QStringLiteral("Group"), 20);
    ASSERT_TRUE(members.isEditing());

    EXPECT_FALSE(f.store.SaveProject());
    const QStringList shown = f.takeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("cdsMembers"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Group not in 0..15"))) << shown[0].toStdString();
    EXPECT_TRUE(members.isEditing());
    EXPECT_EQ(members.value(QStringLiteral("Name")).toString(), QStringLiteral("Keuken boven"));
    EXPECT_TRUE(f.store.isUnsaved(&members));

    // Put right, the next save writes it.
    members.setValue(QStringLiteral("Group"), 3);
    EXPECT_TRUE(f.store.SaveProject());
    EXPECT_TRUE(f.takeMessages().isEmpty());
    auto read = project::createTableDefinition(QStringLiteral("cdsMembers"));
    ASSERT_TRUE(read->loadFromFile(f.dir + QStringLiteral("/Members.xml")).ok());
    ASSERT_TRUE(read->locate(QStringLiteral("MemberID"), kKeuken));
    EXPECT_EQ(read->value(QStringLiteral("Name")).toString(), QStringLiteral("Keuken boven"));
}

TEST(SavingFailures, AMembersFileThatCouldNotBeOpenedIsNeverSavedOver) {
    SaveFixture f;
    const QString broken = QDir::cleanPath(f.projects.file(QStringLiteral("Kapot")));
    ASSERT_TRUE(QDir().mkpath(broken));
    const QByteArray bytes = "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>";
    const QString file = broken + QStringLiteral("/Members.xml");
    writeFileBytes(file, bytes);
    f.store.StartLastProject(broken);
    ASSERT_EQ(f.store.ProjDir(), broken);
    ASSERT_FALSE(f.members().isOpen());
    f.takeMessages();

    // What a module window's close, a member change and ending the program run.
    EXPECT_FALSE(f.store.SaveTheMembers());
    EXPECT_FALSE(f.members().isOpen());
    f.store.SaveProject();
    EXPECT_EQ(readFileBytes(file), bytes);
    EXPECT_FALSE(f.store.saveTable(&f.members()).ok());
    EXPECT_EQ(readFileBytes(file), bytes);
}

/*
 * Builds a new project through zvrctl, adds one member and a phone screen whose button acts on
 * that member, and saves the tables as the project's XML files. It then checks what "phone export"
 * writes. Members.xml is saved first because the phone tables load it as their lookup. The three
 * phone tables must be on disk before the export runs, since it reads them from there. Later runs
 * cover a blocked --out target and a missing --project.
 */
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "phone/phone_tables.h"
#include "support/test_support.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using zvr::test::zvrctl;

namespace {

// A new project "Villa De Linde" with the member Keuken (1/1) and a phone screen with a
// button that sets it on press.
TEST(ZvrctlPhone, ExportWritesTheSixFilesWithTheButtonsBytes) {
    zvr::test::TempDir dir;
    const QString project = dir.file("Villa De Linde");
    ASSERT_EQ(zvrctl({"project", "new", project}).exitCode, 0);
    // Joins a file name onto the project folder; it captures project by reference, so it is only
    // valid while project lives.
    const auto file = [&](const QString& name) { return project + '/' + name; };
    auto members = zvr::data::createProjectTableDefinition("cdsMembers");
    ASSERT_TRUE(members->loadFromFile(file("Members.xml")).ok());
    // append() starts a new row; the setValue calls fill it and post() commits it before the save.
    ASSERT_TRUE(members->append());
    for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
             {"MemberID", "1001Ke"}, {"Name", "Keuken"}, {"Group", 1}, {"Address", 1}})
        ASSERT_TRUE(members->setValue(column, value)) << column;
    ASSERT_TRUE(members->post().ok());
    ASSERT_TRUE(members->saveToFile(file("Members.xml")).ok());

    zvr::phone::PhoneTables t;
    // Members.xml already holds Keuken at this point, so the navigation entry below can refer to
    // it by name.
    ASSERT_TRUE(t.cdsLookup1()->loadFromFile(file("Members.xml")).ok());
    for (zvr::data::Table* table : {t.cdsIPhoneNav(), t.cdsIPhoneBut(), t.cdsIPhoneAct()})
        ASSERT_TRUE(table->open().ok());
    ASSERT_TRUE(t.appendNavigation("Keuken", QTime(8, 1, 2, 3)).ok());
    ASSERT_TRUE(t.appendButton(QTime(9, 2, 3, 4)).ok());
    // locate only moves to an existing row, so appendButton must have made an action row with
    // Register 1; the values below are set on that row.
    ASSERT_TRUE(t.cdsIPhoneAct()->locate("Register", 1));
    for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
             {"ActionID", "1001Ke"}, {"Function", 48}, {"Flank", 1}, {"On_Off", true}})
        ASSERT_TRUE(t.cdsIPhoneAct()->setValue(column, value)) << column;
    ASSERT_TRUE(t.cdsIPhoneAct()->post().ok());
    ASSERT_TRUE(t.cdsIPhoneNav()->saveToFile(file("iPhoneNav.xml")).ok());
    ASSERT_TRUE(t.cdsIPhoneBut()->saveToFile(file("iPhoneBut.xml")).ok());
    ASSERT_TRUE(t.cdsIPhoneAct()->saveToFile(file("iPhoneAct.xml")).ok());

    const auto run = zvrctl({"phone", "export", "--project", project});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString out = project + "/IOSExport";
    // QDir::Name sorts case-sensitively, so the capitalised names come first; the exact list also
    // shows that no other file is written.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              QStringList({"AGD.xml", "Members.xml", "iPhoneAct.xml", "iPhoneBut.xml",
                           "iPhoneNav.xml", "iPhoneSettings.xml"}));
    // The first exported action row holds the button's bytes, with the lsb and msb values the
    // export derives from the action set above.
    const auto act = zvr::datapacket::readFile(out + "/iPhoneAct.xml");
    ASSERT_TRUE(act.ok());
    const QList<QVariant> first = act->rows.value(0);
    EXPECT_EQ(first.value(act->fieldIndex("lsb")).toInt(), 1);
    EXPECT_EQ(first.value(act->fieldIndex("msb")).toInt(), 0x31);
    const auto settings = zvr::datapacket::readFile(out + "/iPhoneSettings.xml");
    ASSERT_TRUE(settings.ok());
    // The settings file's first field equals the project folder's name.
    EXPECT_EQ(settings->rows.value(0).value(0), "Villa De Linde");

    // --out elsewhere; an unwritable target is reported with the system's text.
    const QString blocked = dir.file("blocked");
    // A plain file where --out expects a folder makes the export fail, and the error must name
    // that path.
    zvr::test::writeFileBytes(blocked, "a file, not a folder");
    const auto refused = zvrctl({"phone", "export", "--project", project, "--out", blocked});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("blocked")) << refused.err.toStdString();
    // Without --project the command is a usage error with exit code 2, unlike the run-time failure
    // above, which gives 1.
    EXPECT_EQ(zvrctl({"phone", "export"}).exitCode, 2);
}

} // namespace

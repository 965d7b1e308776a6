/*
 * Tests the phone export and the helpers it uses: project names from folder paths, button symbols
 * from function and address, button positions on the phone screens, and exportPhoneData itself.
 * The fixture builds a project folder with a members file, one screen with one button whose first
 * action is Set on member 1/1, and a clock table with a row that was never saved. runExport passes
 * every table write through a callback that records the file name and saves into the project
 * folder. The export then copies a fixed set of files into IOSExport. The tests check the order of
 * writes and copies, how rows are cleaned for the phone, and where a failure stops the run.
 */
#include "data/datapacket/datapacket.h"
#include "phone/phone_export.h"
#include "phone/phone_layout.h"
#include "phone/phone_tables.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;
using namespace zvr::phone;
using zvr::test::TempDir;

namespace {

// Each case has a different shape: backslashes, a trailing slash, and spaces in the name. The
// spaces must survive, so the name is the whole last folder name and not only its first word.
TEST(PhoneExport, ProjectNameIsTheWholeLastFolderName) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Projecten\\Villa De Linde", "Villa De Linde"},
        {"/home/inst/ZVRXE/Files/Villa De Linde/", "Villa De Linde"},
        {"/home/inst/Keuken", "Keuken"},
    };
    for (const auto& [dir, name] : cases)
        EXPECT_EQ(projectNameOf(dir), name) << dir;
}

// Dim depends on both values, not on the function alone. 48 gives 0 at address 100 but 1 at 230.
// 128 gives 1 at 100 and 230 but 0 at 120. 16 switches from 0 to 1 between 228 and 229.
TEST(PhoneExport, SymbolFollowsFunctionAndAddress) {
    struct Case {
        int function, address, dim;
    };
    const Case cases[] = {{128, 100, 1}, {48, 100, 0}, {48, 230, 1}, {128, 230, 1},
                          {128, 120, 0}, {16, 228, 0}, {16, 229, 1}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(symbolFor(c.function, c.address), c.dim) << c.function << '/' << c.address;
    // Index 2 is the same value that savePhoneButton stores as Dim when the drop-down is on this
    // name.
    EXPECT_EQ(symbolNames().value(2), "Stopcontact");
}

// Navigation buttons step 45 down from 5 and 155 across from 5, so index 8 is the first of the
// third column at x 315. Action buttons step 155 across from 10 and 45 down, so index 6 opens the
// third row at y 100.
TEST(PhoneLayout, ButtonsFillColumnsAndRowsBeforeMovingOn) {
    // A column 200 high holds 4 buttons (5, 50, 95, 140); the fifth starts a new column.
    const std::pair<int, QPoint> nav[] = {
        {0, {5, 5}}, {1, {5, 50}}, {3, {5, 140}}, {4, {160, 5}}, {8, {315, 5}}};
    for (const auto& [index, at] : nav)
        EXPECT_EQ(navigationButtonPosition(index, 200), at) << index;
    // An area 500 wide holds 3 buttons (10, 165, 320); the fourth starts a new row.
    const std::pair<int, QPoint> buttons[] = {
        {0, {10, 10}}, {2, {320, 10}}, {3, {10, 55}}, {6, {10, 100}}};
    for (const auto& [index, at] : buttons)
        EXPECT_EQ(actionButtonPosition(index, 500), at) << index;
}

// A project folder "Villa De Linde" with a members file, the phone tables with one screen
// and a button for Keuken (1/1, Set), and a clock table with a row that is only in memory.
class PhoneExportTest : public ::testing::Test {
protected:
    // The member has to be in the lookup table before the action row names it, or the post finds
    // no target and the bytes are not computed.
    void SetUp() override {
        projDir = tmp.file("Villa De Linde");
        ASSERT_TRUE(QDir().mkpath(projDir));
        zvr::test::writeFileBytes(projDir + "/Members.xml", "members");
        ASSERT_TRUE(t.cdsLookup1()->loadRows({{"1001Ke", 1, 1, "Keuken", "KXW_1", true}}).ok());
        // The tables are opened before appendNavigation and appendButton, because those calls
        // append rows to them.
        for (Table* table : {t.cdsIPhoneNav(), t.cdsIPhoneBut(), t.cdsIPhoneAct(),
                             t.cdsIPhoneReact(), t.cdsSettings()})
            ASSERT_TRUE(table->open().ok());
        ASSERT_TRUE(t.appendNavigation("Keuken", QTime(7, 6, 5, 4)).ok());
        ASSERT_TRUE(t.appendButton(QTime(7, 6, 5, 4)).ok());
        Table& act = *t.cdsIPhoneAct();
        // first() lands on the button's first action row, Register 1. Function 48 on group 1 and
        // address 1 gives lsb 1 and msb 48 + 1 = 0x31.
        ASSERT_TRUE(act.first());
        ASSERT_TRUE(act.setValue("ActionID", "1001Ke"));
        ASSERT_TRUE(act.setValue("Function", 48));
        ASSERT_TRUE(act.post().ok());
        Table& but = *t.cdsIPhoneBut();
        ASSERT_TRUE(but.setValue("ActionID", "1001Ke"));
        ASSERT_TRUE(but.setValue("BtnName", "Keuken"));
        ASSERT_TRUE(but.post().ok());

        // The clock row is posted but never saved. Only the export's own write can put it in
        // AGD.xml.
        clock.addColumns({Column::text("Name")});
        ASSERT_TRUE(clock.open().ok());
        ASSERT_TRUE(clock.append());
        ASSERT_TRUE(clock.setValue("Name", "Ochtend"));
        ASSERT_TRUE(clock.post().ok());
    }

    // Only two comforts are given, so the settings row must fill the last two with defaults. The
    // callback saves into the project folder itself, and IOSExport only ever receives copies.
    Result<ExportResult> runExport() {
        ExportRequest request;
        request.projDir = projDir;
        request.comforts = {"Slapen", "Thuis"};
        request.clockTable = &clock;
        return exportPhoneData(t, request, [this](Table& table, const QString& file) {
            writes << file;
            return table.saveToFile(projDir + "/" + file);
        });
    }

    QString exported(const QString& file) const { return projDir + "/IOSExport/" + file; }

    TempDir tmp;
    QString projDir;
    PhoneTables t;
    Table clock{"cdsAGD"};
    QStringList writes;
};

// The two orders differ. Writes put the clock first, copies put it fifth, and iPhoneReact.xml is
// written but never copied.
TEST_F(PhoneExportTest, WritesTheTablesClockFirstAndCopiesTheSixFilesInOrder) {
    const auto result = runExport();
    ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
    EXPECT_EQ(writes, QStringList({"AGD.xml", "iPhoneNav.xml", "iPhoneBut.xml", "iPhoneAct.xml",
                                   "iPhoneReact.xml", "iPhoneSettings.xml"}));
    const QStringList six = {"iPhoneNav.xml",      "iPhoneBut.xml", "iPhoneAct.xml",
                             "iPhoneSettings.xml", "AGD.xml",       "Members.xml"};
    EXPECT_EQ(result->copied, six);
    // entryList sorts by name with capitals first, so this list is not the copy order of `six`.
    EXPECT_EQ(QDir(projDir + "/IOSExport").entryList(QDir::Files, QDir::Name),
              QStringList({"AGD.xml", "Members.xml", "iPhoneAct.xml", "iPhoneBut.xml",
                           "iPhoneNav.xml", "iPhoneSettings.xml"}));
    EXPECT_FALSE(QFileInfo::exists(exported("iPhoneReact.xml")));

    // The clock row that was only in memory went out.
    const auto agd = datapacket::readFile(exported("AGD.xml"));
    ASSERT_TRUE(agd.ok());
    ASSERT_EQ(agd->rows.size(), 1);
    EXPECT_EQ(agd->rows[0][0], "Ochtend");

    // The settings row: the whole folder name and the comfort names, defaults after two.
    const auto settings = datapacket::readFile(exported("iPhoneSettings.xml"));
    ASSERT_TRUE(settings.ok());
    ASSERT_EQ(settings->rows.size(), 1);
    EXPECT_EQ(settings->rows[0],
              QList<QVariant>({"Villa De Linde", "Slapen", "Thuis", "Afwezig", "Standby"}));

    // The button's action row carries the bytes the phone sends: 1, 0x31 for Set.
    const auto act = datapacket::readFile(exported("iPhoneAct.xml"));
    ASSERT_TRUE(act.ok());
    const QList<QVariant>& first = act->rows.value(0);
    EXPECT_EQ(first.value(act->fieldIndex("lsb")).toInt(), 1);
    EXPECT_EQ(first.value(act->fieldIndex("msb")).toInt(), 0x31);
}

// A row switched on whose function was never chosen (or was cleared) still holds the bytes
// of its target: the phone would send (1, 1) for it. The export gives it no bytes and
// switches it off; the row with a function and the project's own file stay as they are.
TEST_F(PhoneExportTest, ARowWithoutAFunctionIsExportedEmpty) {
    // next() moves to Register 2. The first post with function 48 fills lsb and msb. Setting
    // Function back to 0 keeps On_Off on and leaves the bytes of member 1/1 in the stored row.
    Table& act = *t.cdsIPhoneAct();
    ASSERT_TRUE(act.next());
    for (const auto& [column, value] : QList<std::pair<const char*, QVariant>>{
             {"ActionID", "1001Ke"}, {"Function", 48}, {"Flank", 1}, {"On_Off", true}})
        ASSERT_TRUE(act.setValue(column, value)) << column;
    ASSERT_TRUE(act.post().ok());
    ASSERT_TRUE(act.setValue("Function", 0));
    ASSERT_TRUE(act.post().ok());
    // The register is read after posting, so the loop can find this row again in both files.
    const int reg = act.value("Register").toInt();

    ASSERT_TRUE(runExport().ok());
    const auto inProject = datapacket::readFile(projDir + "/iPhoneAct.xml");
    const auto exportedAct = datapacket::readFile(exported("iPhoneAct.xml"));
    ASSERT_TRUE(inProject.ok());
    ASSERT_TRUE(exportedAct.ok());
    // Rows are matched by position, so the export must neither drop nor reorder the rows it
    // empties.
    ASSERT_EQ(exportedAct->rows.size(), inProject->rows.size());
    const auto field = [&](const QList<QVariant>& row, const char* name) {
        return row.value(exportedAct->fieldIndex(name));
    };
    bool seen = false;
    for (qsizetype i = 0; i < exportedAct->rows.size(); ++i) {
        const QList<QVariant>& row = exportedAct->rows[i];
        const QList<QVariant>& stored = inProject->rows[i];
        // Failures inside the loop then name the register of the row being checked.
        SCOPED_TRACE(field(row, "Register").toInt());
        // Every row keeps its place.
        for (const char* kept : {"Name", "Button", "Screen", "Register"})
            EXPECT_EQ(field(row, kept), field(stored, kept)) << kept;
        // A row with a function passes through unchanged.
        if (field(row, "Register").toInt() == 1) {
            EXPECT_EQ(row, stored); // Set on 1/1: 1, 0x31
            EXPECT_EQ(field(row, "msb").toInt(), 0x31);
        } else if (field(row, "Register").toInt() == reg) {
            seen = true;
            // The project keeps what the installer left...
            EXPECT_EQ(field(stored, "lsb").toInt(), 1);
            EXPECT_TRUE(field(stored, "On_Off").toBool());
            // ...the phone gets an empty row.
            EXPECT_FALSE(field(row, "lsb").isValid());
            EXPECT_FALSE(field(row, "msb").isValid());
            EXPECT_FALSE(field(row, "ActionID").isValid());
            EXPECT_FALSE(field(row, "Flank").isValid());
            EXPECT_EQ(field(row, "On_Off"), QVariant(false));
        }
    }
    // Without this check, a missing row would let every expectation in the loop go unchecked.
    EXPECT_TRUE(seen);
}

// The closed table has no rows in memory. Writing it would replace the saved "Avond" row with an
// empty file, so the export must skip the write and copy the file byte for byte.
TEST_F(PhoneExportTest, AClosedClockTableIsCopiedFromItsFileNotWrittenEmpty) {
    // The clock's window has not read its table: the clock's rows are only in the file.
    clock.close();
    Table onDisk{"cdsAGD"};
    onDisk.addColumns({Column::text("Name")});
    ASSERT_TRUE(onDisk.loadRows({{"Avond"}}).ok());
    ASSERT_TRUE(onDisk.saveToFile(projDir + "/AGD.xml").ok());
    const QByteArray bytes = zvr::test::readFileBytes(projDir + "/AGD.xml");

    const auto result = runExport();
    ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
    EXPECT_FALSE(writes.contains("AGD.xml"));
    EXPECT_EQ(zvr::test::readFileBytes(projDir + "/AGD.xml"), bytes);
    EXPECT_EQ(zvr::test::readFileBytes(exported("AGD.xml")), bytes);
}

// The file keeps all thirteen columns in design order. The calculated ActionCapt (index 3) and
// Active (index 5) are written empty, while the stored ActionID at index 6 keeps its value.
TEST_F(PhoneExportTest, ButtonFileKeepsThirteenColumnsWithCalculatedOnesEmpty) {
    ASSERT_TRUE(runExport().ok());
    const auto but = datapacket::readFile(exported("iPhoneBut.xml"));
    ASSERT_TRUE(but.ok());
    QStringList names;
    for (const datapacket::FieldDef& f : but->fields)
        names << f.name;
    EXPECT_EQ(names, QStringList({"Name", "Screen", "Caption", "ActionCapt", "ButCap", "Active",
                                  "ActionID", "Indexer", "StartIt", "BtnName", "Group", "Address",
                                  "Dim"}));
    ASSERT_EQ(but->rows.size(), 1);
    EXPECT_FALSE(but->rows[0][3].isValid()); // ActionCapt
    EXPECT_FALSE(but->rows[0][5].isValid()); // Active
    EXPECT_EQ(but->rows[0][6], "1001Ke");
}

// Members.xml changes between the runs, so the second copy must overwrite the first and not be
// skipped because the file already exists.
TEST_F(PhoneExportTest, ExportingAgainReplacesTheEarlierCopies) {
    ASSERT_TRUE(runExport().ok());
    zvr::test::writeFileBytes(projDir + "/Members.xml", "members, later");
    ASSERT_TRUE(runExport().ok());
    EXPECT_EQ(zvr::test::readFileBytes(exported("Members.xml")), "members, later");
}

// A folder named like the third copy makes that copy fail. The first two copies stay in place and
// the later three are never tried. The error must be longer than the path plus two characters, so
// it has to carry more than just the file name.
TEST_F(PhoneExportTest, FailingCopyStopsWithTheSystemsTextAndKeepsEarlierCopies) {
    // iPhoneAct.xml cannot be written over: a folder has its name.
    ASSERT_TRUE(QDir().mkpath(exported("iPhoneAct.xml")));
    const auto result = runExport();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.errorText().contains("iPhoneAct.xml")) << result.errorText().toStdString();
    EXPECT_GT(result.errorText().size(), exported("iPhoneAct.xml").size() + 2);
    EXPECT_TRUE(QFileInfo(exported("iPhoneNav.xml")).isFile());
    EXPECT_TRUE(QFileInfo(exported("iPhoneBut.xml")).isFile());
    for (const char* later : {"iPhoneSettings.xml", "AGD.xml", "Members.xml"})
        EXPECT_FALSE(QFileInfo::exists(exported(later))) << later;
}

// Members.xml is copied last, so AGD.xml, copied just before it, is already in place when the
// missing file is reported.
TEST_F(PhoneExportTest, MissingSourceFileIsReported) {
    QFile::remove(projDir + "/Members.xml");
    const auto result = runExport();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.errorText().contains("Members.xml")) << result.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(exported("AGD.xml")).isFile());
}

// The request has no clock table and no comforts. The callback's own error text comes back
// unchanged. IOSExport is never created, which shows that every write comes before any copy.
TEST_F(PhoneExportTest, FailingTableWriteStopsBeforeAnyCopy) {
    ExportRequest request;
    request.projDir = projDir;
    const auto result = exportPhoneData(t, request, [](Table&, const QString& file) {
        return file == "iPhoneAct.xml" ? Status(makeError("disk full")) : Status();
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.errorText(), "disk full");
    EXPECT_FALSE(QFileInfo::exists(projDir + "/IOSExport"));
}

} // namespace

// The graphic panel's core: its records, its memory map, the picture transfer, positions on a
// screen, the activation codes and the settings rows.
#include "panel_fixture.h"

#include "members/default_rows.h"
#include "members/panel_rows.h"
#include "panel/panel_job.h"
#include "panel/panel_memory.h"
#include "panel/panel_picture.h"
#include "panel/panel_records.h"
#include "panel/panel_settings.h"

#include <QFile>
#include <QImage>

using namespace zvr;
using namespace zvr::panel;
using test::PanelProject;

namespace {

// Turns a telegram sequence into space-separated lowercase hex of its bytes, so each expectation
// below can be written as a plain byte string such as "01 f8 80 01 00 11".
QByteArray hex(const bus::Sequence& s) {
    return bus::toBytes(s).toHex(' ');
}

// The panel member as the settings tests pass it to programSettingsRows: group 8 and address 1,
// the same pair given as 8 and 1 to pictureTransfer and jobPositions elsewhere in this file.
modules::ModuleMember panelMember() {
    modules::ModuleMember m;
    m.member.memberId = PanelProject::kPanel;
    m.member.group = 8;
    m.member.address = 1;
    m.member.version = QStringLiteral("gp_1.52");
    return m;
}

// Creates the records through StoreTableFiles over the project's store, so the tables end up in
// the files that later checks read back from p.dir; the member id defaults to the fixture's panel.
Result<CreatedRecords> create(PanelProject& p, const QString& id = PanelProject::kPanel) {
    members::StoreTableFiles files(p.store);
    return CreateGPNModule(p.data, files, id);
}

} // namespace

TEST(PanelRecords, CreateGPNModuleFillsTheFiveTablesWithTheirRowsAndBlocks) {
    PanelProject p;
    const auto made = create(p);
    ASSERT_TRUE(made.ok()) << made.errorText().toStdString();
    // 98 settings + 16 text + 83 clock + 128 display + 4800 switch rows = 5125, the sum of the row
    // counts in the cases below.
    EXPECT_EQ(made->rows, 5125);
    const struct {
        const char* table;
        const char* file;
        const char* key;
        int rows, first, last;
    } cases[] = {{"cdsGPNSettings", "GPNSettings.xml", "ActionNr", 98, 2, 99},
                 {"cdsGPNText", "GPNText.xml", "ScreenNr", 16, 1, 16},
                 {"cdsGPNKlok", "GPNKlok.xml", "ActionNr", 83, 1, 83},
                 {"cdsGPNDisp", "GPNDisp.xml", "ActionNr", 128, 128, 255},
                 {"cdsGPNBut", "GPNBut.xml", "ActionNr", 4800, 1, 4800}};
    for (const auto& c : cases) {
        // Each file, read back, holds the member's rows.
        auto t = data::createProjectTableDefinition(QString::fromLatin1(c.table));
        ASSERT_TRUE(t->loadFromFile(p.dir + QLatin1Char('/') + QString::fromLatin1(c.file)).ok());
        // columnIndex gives the column's place in the table definition, and indexOf maps that to
        // its place among the stored columns, which is how each row of storedRows() is laid out.
        const int key = t->storedColumns().indexOf(t->columnIndex(QString::fromLatin1(c.key)));
        QList<int> keys;
        for (const QList<QVariant>& row : t->storedRows())
            keys << row.value(key).toInt();
        // Sorting lets the lowest and highest keys be checked whatever order the file holds its
        // rows in.
        std::sort(keys.begin(), keys.end());
        ASSERT_EQ(keys.size(), c.rows) << c.table;
        EXPECT_EQ(keys.first(), c.first) << c.table;
        EXPECT_EQ(keys.last(), c.last) << c.table;
    }
    // Switches on every screen carry the blocks of their number; ActionNr runs in nesting order.
    data::Table& buttons = p.table("cdsGPNBut");
    const struct {
        int screen, sw, reg, actionNr, w, x, y, z;
    } blocks[] = {{1, 1, 1, 1, 0, 0, 2, 121},      {3, 17, 2, 682, 2, 166, 3, 1},
                  {1, 31, 5, 155, 7, 128, 2, 219}, {9, 42, 1, 2606, 9, 249, 3, 77},
                  {16, 45, 3, 4723, 10, 2, 2, 88}, {16, 60, 5, 4800, 12, 135, 2, 251}};
    // ActionNr follows from screen, switch and register as ((screen − 1) × 60 + (switch − 1)) × 5
    // + register. For example, screen 3, switch 17, register 2 gives (120 + 16) × 5 + 2 = 682, and
    // screen 16, switch 60, register 5 gives 4800, the last row.
    for (const auto& b : blocks) {
        const data::RowId row = buttons.findKey(QStringLiteral("cdsGPNButIndexSwitchRegister"),
                                                {PanelProject::kPanel, b.screen, b.sw, b.reg});
        // findKey gives 0 when no row has the key, so this stops the case before rowValue reads a
        // row that is not there.
        ASSERT_NE(row, 0) << b.sw;
        EXPECT_EQ(buttons.rowValue(row, QStringLiteral("ActionNr")).toInt(), b.actionNr) << b.sw;
        const int got[] = {buttons.rowValue(row, QStringLiteral("BlokW")).toInt(),
                           buttons.rowValue(row, QStringLiteral("BlokX")).toInt(),
                           buttons.rowValue(row, QStringLiteral("BlokY")).toInt(),
                           buttons.rowValue(row, QStringLiteral("BlokZ")).toInt()};
        EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{b.w, b.x, b.y, b.z})) << b.sw;
    }
}

TEST(PanelRecords, ASecondCallAddsNothingAndATableWithRowsIsLeftAlone) {
    PanelProject p({{QStringLiteral("8005HaGP"), QStringLiteral("Touchscreen zolder"), 8, 5,
                     QStringLiteral("gp_1.52")}});
    // The project here holds a second member, so that after the fixture panel's records exist, the
    // other member can be created on its own.
    ASSERT_TRUE(create(p).ok());
    const auto again = create(p);
    ASSERT_TRUE(again.ok());
    // The second run adds nothing, and the switch table still holds exactly 4800 rows for the
    // panel, so rows already there are neither doubled nor replaced.
    EXPECT_EQ(again->rows, 0);
    EXPECT_EQ(p.rowsOf("cdsGPNBut", PanelProject::kPanel), 4800);

    // A panel that has its text rows already (the text window made them) gets only the others.
    const QString other = QStringLiteral("8005HaGP");
    // Fills only cdsGPNText for the other member from the TGPNText defaults, so that table already
    // has all of its rows before create runs.
    ASSERT_TRUE(
        members::appendMissingDefaultRows(
            p.table("cdsGPNText"), *members::defaultRowsFor(QStringLiteral("TGPNText")), other)
            .ok());
    const auto made = create(p, other);
    ASSERT_TRUE(made.ok());
    // 5125 − 16 = 5109: the 16 text rows are not added again, and cdsGPNText is left out of the
    // tables the result reports as written.
    EXPECT_EQ(made->rows, 5125 - 16);
    EXPECT_FALSE(made->tables.contains(QStringLiteral("cdsGPNText")));
    EXPECT_EQ(p.rowsOf("cdsGPNText", other), 16);
    EXPECT_EQ(p.rowsOf("cdsGPNSettings", other), 98);
}

namespace {

// A file that cannot be opened gives an empty array; the comparison below uses only the files of
// tables that were saved with all of their rows.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The member's rows in a table's file as read back.
int rowsInFile(const QString& path, const char* table, const QString& memberId) {
    auto t = data::createProjectTableDefinition(QString::fromLatin1(table));
    // Returning −1 on a failed load keeps a file that cannot be read apart from one that holds no
    // rows of the member.
    if (!t->loadFromFile(path).ok())
        return -1;
    const int owner = t->storedColumns().indexOf(t->columnIndex(QStringLiteral("MemberID")));
    int n = 0;
    // Only rows whose MemberID equals memberId are counted, so rows of other members in the same
    // file are ignored.
    for (const QList<QVariant>& row : t->storedRows())
        n += row.value(owner).toString() == memberId ? 1 : 0;
    return n;
}

} // namespace

TEST(PanelRecords, ACreationLeftHalfDoneIsCompletedAndOnlyTheTablesThatLackRowsAreWritten) {
    const struct {
        const char* table;
        const char* file;
        int rows;
    } tables[] = {{"cdsGPNSettings", "GPNSettings.xml", 98},
                  {"cdsGPNText", "GPNText.xml", 16},
                  {"cdsGPNKlok", "GPNKlok.xml", 83},
                  {"cdsGPNDisp", "GPNDisp.xml", 128},
                  {"cdsGPNBut", "GPNBut.xml", 4800}};
    // What a stop left per table (in the order above): all its rows (-1), none (0), or the
    // first n.
    const struct {
        const char* what;
        int left[5];
    } cases[] = {{"stopped after the text rows", {-1, -1, 0, 0, 0}},
                 {"stopped in the switch rows", {-1, -1, -1, -1, 2400}},
                 {"a few settings rows only", {40, 0, 0, 0, 0}},
                 {"only the last table", {0, 0, 0, 0, -1}}};
    for (const auto& c : cases) {
        // A fresh project for each case, so the cases share no rows or files.
        PanelProject p;
        // all[t] is taken to follow the same table order as tables[], since the defaults at index
        // t are cut and appended to tables[t].
        const QList<members::DefaultRows> all = members::panelDefaultRows();
        QStringList lacking;
        // All five tables are opened in the store first, including those left empty, so that both
        // the state check and create see all of them.
        for (int t = 0; t < 5; ++t) {
            ASSERT_TRUE(p.store.openTable(&p.table(tables[t].table)).ok());
            // A table with no rows counts as lacking and is neither filled nor saved.
            if (c.left[t] == 0) {
                lacking << QString::fromLatin1(tables[t].table);
                continue;
            }
            members::DefaultRows part = all[t];
            // A partly filled table counts as lacking too. Its defaults are cut to n rows, either
            // by shortening the slot range (lastSlot = firstSlot + n − 1, so a range from slot 1
            // cut to 2400 rows ends at 2400) or by keeping only the first n presets.
            if (c.left[t] > 0) {
                lacking << QString::fromLatin1(tables[t].table);
                if (part.presets.isEmpty())
                    part.lastSlot = part.firstSlot + c.left[t] - 1;
                else
                    part.presets = part.presets.mid(0, c.left[t]);
            }
            ASSERT_TRUE(members::appendMissingDefaultRows(p.table(tables[t].table), part,
                                                          PanelProject::kPanel)
                            .ok());
            // Saving puts the partial contents into the table's file, which is what a creation
            // stopped part-way leaves behind.
            ASSERT_TRUE(p.store.saveTable(&p.table(tables[t].table)));
        }
        // Every mix of full, partial and empty tables in the cases reads as Incomplete before
        // create finishes the job.
        EXPECT_EQ(panelRecordsState(p.data, PanelProject::kPanel), RecordsState::Incomplete)
            << c.what;
        // The file bytes are taken before create, so a table that already had all of its rows can
        // be shown to be left untouched afterwards.
        QByteArray before[5];
        for (int t = 0; t < 5; ++t)
            before[t] = fileBytes(p.dir + QLatin1Char('/') + QString::fromLatin1(tables[t].file));

        const auto made = create(p);
        ASSERT_TRUE(made.ok()) << c.what << made.errorText().toStdString();
        // The tables written are exactly the empty and partial ones, in the order of tables[].
        EXPECT_EQ(made->tables, lacking) << c.what;
        EXPECT_EQ(panelRecordsState(p.data, PanelProject::kPanel), RecordsState::Complete)
            << c.what;
        for (int t = 0; t < 5; ++t) {
            const QString path = p.dir + QLatin1Char('/') + QString::fromLatin1(tables[t].file);
            // Every row of the records, in the table and in its file.
            EXPECT_EQ(p.rowsOf(tables[t].table, PanelProject::kPanel), tables[t].rows)
                << c.what << ' ' << tables[t].table;
            // The file as read back must hold the same rows as the table in memory, so the added
            // rows were saved and not only appended.
            EXPECT_EQ(rowsInFile(path, tables[t].table, PanelProject::kPanel), tables[t].rows)
                << c.what << ' ' << tables[t].table;
            // A table that had all of its rows is not written again.
            if (c.left[t] == -1) {
                EXPECT_EQ(fileBytes(path), before[t]) << c.what << ' ' << tables[t].table;
            }
        }
    }
}

TEST(PanelRecords, TheStateTellsNoRecordsFromHalfMadeAndComplete) {
    PanelProject p;
    for (const char* t : {"cdsGPNSettings", "cdsGPNText", "cdsGPNKlok", "cdsGPNDisp", "cdsGPNBut"})
        ASSERT_TRUE(p.store.openTable(&p.table(t)).ok());
    // The tables are open but hold no rows for the panel, and that reads as None rather than
    // Incomplete.
    EXPECT_EQ(panelRecordsState(p.data, PanelProject::kPanel), RecordsState::None);
    ASSERT_TRUE(create(p).ok());
    EXPECT_EQ(panelRecordsState(p.data, PanelProject::kPanel), RecordsState::Complete);
    // One switch row gone: half made.
    data::Table& buttons = p.table("cdsGPNBut");
    // Screen 7, switch 33, register 4 is a single switch row out of 4800; removing it alone turns
    // the state to Incomplete.
    ASSERT_TRUE(buttons.gotoRow(buttons.findKey(QStringLiteral("cdsGPNButIndexSwitchRegister"),
                                                {PanelProject::kPanel, 7, 33, 4})));
    ASSERT_TRUE(buttons.remove());
    EXPECT_EQ(panelRecordsState(p.data, PanelProject::kPanel), RecordsState::Incomplete);
    const auto made = create(p);
    ASSERT_TRUE(made.ok());
    // Create puts back just that one row and writes just the switch table.
    EXPECT_EQ(made->rows, 1);
    EXPECT_EQ(made->tables, QStringList{QStringLiteral("cdsGPNBut")});
}

TEST(PanelMemory, RegionsEndWhereTheMapSaysAndNoTwoOverlap) {
    using K = RegionKind;
    const struct {
        K kind;
        int number, bank, firstPage, lastPage, firstPosition, lastPosition;
    } ends[] = {{K::Slots, 0, 0, 0, 0, 0, 127},           {K::TextScreen, 1, 0, 1, 1, 0, 119},
                {K::TextScreen, 16, 0, 16, 16, 0, 119},   {K::Picture, 1, 0, 17, 31, 0, 127},
                {K::Picture, 7, 0, 107, 121, 0, 127},     {K::Picture, 8, 0, 112, 126, 128, 255},
                {K::Switches, 0, 0, 0, 95, 128, 247},     {K::ClockTimers, 0, 0, 96, 97, 128, 255},
                {K::TimerTexts, 0, 0, 99, 104, 128, 255}, {K::Displays, 0, 0, 105, 105, 128, 255},
                {K::Picture, 9, 1, 0, 14, 0, 127},        {K::Picture, 16, 1, 105, 119, 0, 127}};
    // Each case gives the bank, first and last page, and first and last position of one region.
    // Picture 7 takes positions 0–127 of pages 107–121, and picture 8 takes positions 128–255 of
    // pages 112–126, so the two share pages 112–121 without sharing any position.
    for (const auto& e : ends) {
        // memoryRegion returns null for a kind and number the map lacks, which the ASSERT stops
        // on.
        const MemoryRegion* r = memoryRegion(e.kind, e.number);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(
            (std::vector<int>{r->bank, r->firstPage, r->lastPage, r->firstPosition,
                              r->lastPosition}),
            (std::vector<int>{e.bank, e.firstPage, e.lastPage, e.firstPosition, e.lastPosition}))
            << int(e.kind) << ' ' << e.number;
    }
    // 1 slot region, 16 text screens, 16 pictures and 4 single regions (switches, clock timers,
    // timer texts, displays) make 37 entries.
    EXPECT_EQ(panelMemoryMap().size(), 1 + 16 + 16 + 4);
    // Every position of both banks lies in at most one region; every picture has its 1920.
    int covered = 0;
    // Walks every bank, page and position and counts how many regions contain each one; a count
    // above one would mean two regions overlap.
    for (int bank = 0; bank < kBanks; ++bank) {
        for (int page = 0; page < kPages; ++page) {
            for (int position = 0; position < kPositions; ++position) {
                int in = 0;
                for (const MemoryRegion& r : panelMemoryMap())
                    in += r.contains({bank, page, position}) ? 1 : 0;
                ASSERT_LE(in, 1) << bank << '/' << page << '/' << position;
                covered += in;
            }
        }
    }
    int sizes = 0;
    for (const MemoryRegion& r : panelMemoryMap()) {
        sizes += r.size();
        if (r.kind == K::Picture) {
            // Picture 1, for example, spans pages 17–31, which is 15 pages of 128 positions: 15 ×
            // 128 = 1920 = kPictureWords. That is 240 × 128 / 16, one word for each 16 pixels of
            // the screen.
            EXPECT_EQ(r.size(), kPictureWords) << r.number;
        }
    }
    // With no position in two regions, the covered count equals the sum of the sizes only when
    // each region's size() agrees with what its contains() accepts.
    EXPECT_EQ(covered, sizes);
}

TEST(PanelTransfer, WordsGoToTheirPagesBitSevenLeftmostBlackAsOne) {
    PanelPicture picture;
    picture.setBlack(0, 0);
    picture.setBlack(15, 0);
    // Group 8, address 1, screen 1: 1920 words of three entries each make 5760 entries.
    const auto one = pictureTransfer(8, 1, 1, picture);
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(one->size(), 5760);
    // Word 0 goes to page 17 (0x11) at position 0. Its bytes 0x80 and 0x01 hold pixel 0 as bit
    // seven of the first byte and pixel 15 as bit zero of the second.
    EXPECT_EQ(hex(one->mid(0, 3)), QByteArray("01 f8 80 01 00 11")); // (0x80, 1): pixels 0 and 15
    // Word 128 is the first word of the next page, page 18 (0x12).
    EXPECT_EQ(hex(one->mid(3 * 128, 3)), QByteArray("01 f8 00 00 00 12"));
    // Word 1919 = 15 × 128 + 127 lands on page 31 (0x1f) at position 127 (0x7f), the last place in
    // picture 1's region.
    EXPECT_EQ(hex(one->mid(3 * 1919, 3)), QByteArray("01 f8 00 00 7f 1f"));
    const auto eight = pictureTransfer(8, 1, 8, picture);
    // Picture 8 starts at page 112 (0x70), position 128 (0x80), as the memory map gives.
    EXPECT_EQ(hex(eight->mid(0, 3)), QByteArray("01 f8 80 01 80 70"));
    const auto nine = pictureTransfer(8, 1, 9, picture);
    // Picture 9 lies in bank 1 at page 0, and its first byte is 02 where the bank 0 screens above
    // have 01.
    EXPECT_EQ(hex(nine->mid(0, 3)), QByteArray("02 f8 80 01 00 00"));

    // From an image: black is RGB 0, 0, 0 only; outside a smaller image the panel is white.
    QImage image(20, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    // In this 20-pixel-wide image, (8, 1) is on the second row. It lands in word 15, the first
    // word of row 1 on the 240-pixel panel (15 words per row), as bit seven of that word's second
    // byte.
    image.setPixel(8, 1, qRgb(0, 0, 0));
    // A single unit of red is enough for a pixel not to count as black, so (9, 1) sets no bit.
    image.setPixel(9, 1, qRgb(1, 0, 0));
    const PanelPicture read = PanelPicture::fromImage(image);
    EXPECT_EQ(read.word(15), bus::Telegram::raw(0, 0x80));
    // Word 16 covers pixels 16–31 of row 1, partly beyond the 20-pixel image, and has no bits set.
    EXPECT_EQ(read.word(16), bus::Telegram::raw(0, 0));
}

TEST(PanelTransfer, AScreenOutsideOneToSixteenOrAnUnusableSecondBankSendsNothing) {
    const PanelPicture picture;
    const struct {
        int address, screen;
        const char* nextMember;
        const char* refusal;
    } cases[] = {{1, 0, "", "Het schermnummer"},
                 {1, 17, "", "Het schermnummer"},
                 {255, 9, "", "De schermen 9 tot 16"},
                 {1, 12, "Gang", "De schermen 9 tot 16"}};
    // Screens 0 and 17 are out of range at any address. Screens 9–16 are refused at address 255,
    // and also when the fifth argument names something ("Gang"). Each kind of refusal has its own
    // message prefix.
    for (const auto& c : cases) {
        const auto sent =
            pictureTransfer(8, c.address, c.screen, picture, {QString::fromLatin1(c.nextMember)});
        ASSERT_FALSE(sent.ok()) << c.screen;
        EXPECT_TRUE(sent.errorText().startsWith(QLatin1String(c.refusal))) << c.screen;
    }
    // Screen 8 at address 255 is still sent, and screen 12 at address 1 is accepted when the fifth
    // argument is empty.
    EXPECT_TRUE(pictureTransfer(8, 255, 8, picture).ok());
    EXPECT_TRUE(pictureTransfer(8, 1, 12, picture, {}).ok());
}

TEST(PanelTransfer, OnlyTheRowsFileOrTheShownDefaultIsSent) {
    // One folder plays the project and the other the program folder, which holds the default
    // picture.
    test::TempDir project;
    test::TempDir program;
    QImage image(240, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(project.file(QStringLiteral("Hal.bmp"))));
    // A picture that exists in the project folder is sent from there.
    EXPECT_EQ(*pictureFileToSend(QStringLiteral("Hal.bmp"), project.path(), program.path()),
              project.file(QStringLiteral("Hal.bmp")));
    // No file of its own and no default: nothing, and the reason.
    const auto none = pictureFileToSend(QStringLiteral("Weg.bmp"), project.path(), program.path());
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.errorText().contains(QLatin1String("niets verzonden")));
    // Once the program's Picture/Schermen folder exists and the default picture is saved in it,
    // the missing picture falls back to that default.
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("Picture/Schermen"))));
    ASSERT_TRUE(image.save(defaultPicturePath(program.path())));
    EXPECT_EQ(*pictureFileToSend(QStringLiteral("Weg.bmp"), project.path(), program.path()),
              defaultPicturePath(program.path()));
}

TEST(PanelTransfer, APictureOfAnotherSizeIsSaidBeforeItIsSent) {
    const struct {
        int width, height;
        const char* said; // empty: nothing to say
    } cases[] = {{240, 128, ""},
                 {241, 128,
                  "241 x 128 punten, het scherm 240 x 128: wat buiten het scherm valt, "
                  "wordt niet verzonden."},
                 {120, 64, "wat de tekening niet bedekt, wordt wit."},
                 {300, 100, "niet verzonden; wat de tekening niet bedekt, wordt wit."}};
    test::TempDir folder;
    // Only 240 × 128 gives no note. The 241-wide image gets the clipping sentence, 120 × 64 the
    // sentence about the uncovered part, and 300 × 100, wider but lower, gets both.
    for (const auto& c : cases) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString file = folder.file(QStringLiteral("%1x%2.bmp").arg(c.width).arg(c.height));
        ASSERT_TRUE(image.save(file));
        const auto loaded = PanelPicture::load(file);
        ASSERT_TRUE(loaded.ok());
        // sourceSize keeps the file's own size rather than the panel's, which is what
        // pictureSizeNote is given.
        EXPECT_EQ(loaded->sourceSize(), QSize(c.width, c.height));
        const QString note = pictureSizeNote(loaded->sourceSize());
        if (QByteArray(c.said).isEmpty()) {
            EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        } else {
            EXPECT_TRUE(note.endsWith(QString::fromLatin1(c.said))) << note.toStdString();
        }
    }
    // A screen's job says it beside its positions.
    PanelProject p;
    members::StoreTableFiles files(p.store);
    // PanelPlace bundles what jobPositions reads from: the project data, the table files, the
    // project folder and the program folder.
    const PanelPlace place{p.data, files, p.dir, p.appDir.path()};
    PanelJob job{PanelJob::Kind::Picture, 2, folder.file(QStringLiteral("300x100.bmp"))};
    QStringList notes;
    const auto positions = jobPositions(place, PanelProject::kPanel, 8, 1, job, &notes);
    ASSERT_TRUE(positions.ok()) << positions.errorText().toStdString();
    // Positions still come out for the whole screen, all 1920 of them, and the size note comes
    // back through notes, prefixed with the screen number.
    EXPECT_EQ(positions->size(), kPictureWords);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(QLatin1String("Scherm 2: De tekening is 300 x 100")));
    notes.clear();
    job.pictureFile = folder.file(QStringLiteral("240x128.bmp"));
    ASSERT_TRUE(jobPositions(place, PanelProject::kPanel, 8, 1, job, &notes).ok());
    // A picture of the panel's own size adds no note; notes was cleared first, so an earlier note
    // cannot mask that.
    EXPECT_TRUE(notes.isEmpty());
}

TEST(PanelTransfer, APictureInTheProjectIsStoredRelativeAndFoundAfterTheProjectMoved) {
    test::TempDir root;
    const QString project = root.file(QStringLiteral("Huis"));
    ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/Schermen")));
    const QString outside = root.file(QStringLiteral("Tekeningen/Hal.bmp"));
    // "Schermen/" (9 characters) + 187 x's + ".bmp" (4 characters) = 200 characters, the most the
    // stored field takes.
    const QString longName =
        QStringLiteral("Schermen/") + QString(200 - 13, QLatin1Char('x')) + QStringLiteral(".bmp");
    const struct {
        QString chosen;
        QString stored; // empty: refused
    } cases[] = {
        {project + QStringLiteral("/Schermen/Hal.bmp"), QStringLiteral("Schermen/Hal.bmp")},
        {project + QStringLiteral("/./Schermen/../Hal.bmp"), QStringLiteral("Hal.bmp")},
        {outside, outside},
        {root.file(QStringLiteral("Huis2/Hal.bmp")), root.file(QStringLiteral("Huis2/Hal.bmp"))},
        // Exactly the field's 200 characters fit; one more is refused, not cut.
        {project + QLatin1Char('/') + longName, longName},
        {project + QStringLiteral("/") + longName + QLatin1Char('x'), QString()},
        {root.file(QString(210, QLatin1Char('y')) + QStringLiteral(".bmp")), QString()}};
    ASSERT_EQ(longName.size(), 200);
    // Inside the project, a path is stored relative to it after "." and ".." are resolved
    // (/./Schermen/../Hal.bmp becomes Hal.bmp). Outside it, the path is kept absolute, and Huis2
    // beside Huis counts as outside even though its path begins with the project's. A result over
    // 200 characters is refused with a message naming 200.
    for (const auto& c : cases) {
        const auto stored = storedPicturePath(c.chosen, project);
        if (c.stored.isEmpty()) {
            ASSERT_FALSE(stored.ok()) << c.chosen.toStdString();
            EXPECT_TRUE(stored.errorText().contains(QLatin1String("200"))) << c.chosen.size();
        } else {
            ASSERT_TRUE(stored.ok()) << stored.errorText().toStdString();
            EXPECT_EQ(*stored, c.stored);
        }
    }

    // Read back: a relative name in the project folder, wherever that is now; an absolute one
    // as it stands; one that is gone from where the row says, by the end of its path.
    QImage image(240, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString moved = root.file(QStringLiteral("Elders/Huis"));
    ASSERT_TRUE(QDir().mkpath(moved + QStringLiteral("/Schermen")));
    ASSERT_TRUE(image.save(moved + QStringLiteral("/Schermen/Hal.bmp")));
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("Tekeningen"))));
    ASSERT_TRUE(image.save(outside));
    const struct {
        QString row;
        QString found;
    } reads[] = {{QStringLiteral("Schermen/Hal.bmp"), moved + QStringLiteral("/Schermen/Hal.bmp")},
                 {outside, outside},
                 {project + QStringLiteral("/Schermen/Hal.bmp"),
                  moved + QStringLiteral("/Schermen/Hal.bmp")},
                 {QStringLiteral("C:\\Projecten\\Huis\\Schermen\\Hal.bmp"),
                  moved + QStringLiteral("/Schermen/Hal.bmp")},
                 {QStringLiteral("Weg.bmp"), moved + QStringLiteral("/Weg.bmp")},
                 {QString(), QString()}};
    // A relative name resolves against the moved folder, and an absolute name that exists is kept.
    // An absolute name that is gone, including a Windows path with backslashes, is found under the
    // moved folder by the end of its path. A missing relative name still yields its path there,
    // and an empty name stays empty.
    for (const auto& r : reads)
        EXPECT_EQ(picturePath(r.row, moved), r.found) << r.row.toStdString();
    // pictureFileToSend reads the row the same way, so the relative name is sent from the moved
    // folder.
    EXPECT_EQ(*pictureFileToSend(QStringLiteral("Schermen/Hal.bmp"), moved, root.path()),
              moved + QStringLiteral("/Schermen/Hal.bmp"));
}

TEST(PanelTransfer, TheDefaultSentForAScreenWhosePictureIsGoneIsSaid) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    QImage image(240, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Both the program's default and the project's Hal.bmp exist, so only screen 2's missing
    // Weg.bmp falls back to the default.
    ASSERT_TRUE(QDir().mkpath(p.appDir.file(QStringLiteral("Picture/Schermen"))));
    ASSERT_TRUE(image.save(defaultPicturePath(p.appDir.path())));
    ASSERT_TRUE(image.save(p.dir + QStringLiteral("/Hal.bmp")));
    data::Table& texts = p.table("cdsGPNText");
    const struct {
        int screen;
        const char* picture;
        const char* said; // empty: nothing
    } cases[] = {{1, "Hal.bmp", ""},
                 {2, "Weg.bmp", "Scherm 2: de tekening \"Weg.bmp\" is niet gevonden"},
                 {3, "", ""}};
    members::StoreTableFiles files(p.store);
    const PanelPlace place{p.data, files, p.dir, p.appDir.path()};
    // Each case writes the screen's Picture field in its text row and then asks for a picture job
    // with no file of its own, so the row decides what is sent.
    for (const auto& c : cases) {
        ASSERT_TRUE(texts.gotoRow(
            texts.findKey(QStringLiteral("cdsGPNTextIndex1"), {PanelProject::kPanel, c.screen})));
        ASSERT_TRUE(texts.edit());
        ASSERT_TRUE(texts.setValue(QStringLiteral("Picture"), QString::fromLatin1(c.picture)));
        ASSERT_TRUE(texts.post().ok());
        QStringList notes;
        ASSERT_TRUE(jobPositions(place, PanelProject::kPanel, 8, 1,
                                 PanelJob{PanelJob::Kind::Picture, c.screen, {}}, &notes)
                        .ok());
        // An empty Picture field gives no note, and neither does a picture that is found; only a
        // named picture that is gone is reported.
        if (QByteArray(c.said).isEmpty()) {
            EXPECT_TRUE(notes.isEmpty()) << c.screen;
        } else {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes.first().startsWith(QString::fromLatin1(c.said)))
                << notes.first().toStdString();
        }
    }
}

TEST(PanelTransfer, AScreenForTheNextAddressIsRefusedWhenTheMembersCannotBeRead) {
    PanelProject p;
    test::TempDir folder;
    QImage image(240, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString bmp = folder.file(QStringLiteral("Hal.bmp"));
    ASSERT_TRUE(image.save(bmp));
    // The command line's tables: the members file is read when needed, and it is damaged.
    project::ProjectData fresh{p.appDir.pathWithSeparator()};
    QFile members(p.dir + QStringLiteral("/Members.xml"));
    ASSERT_TRUE(members.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The XML is cut off after its opening tags, so the file cannot be read as a table.
    members.write("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
    members.close();
    members::FolderTableFiles files(fresh, p.dir);
    const PanelPlace place{fresh, files, p.dir, p.appDir.path()};
    const struct {
        int screen;
        bool sent;
    } cases[] = {{1, true}, {8, true}, {9, false}, {16, false}};
    // Screens 1 and 8 are sent without the members. Screens 9 and 16 need them and are refused,
    // with a message saying nothing was sent.
    for (const auto& c : cases) {
        const auto positions = jobPositions(place, PanelProject::kPanel, 8, 1,
                                            PanelJob{PanelJob::Kind::Picture, c.screen, bmp});
        EXPECT_EQ(positions.ok(), c.sent) << c.screen;
        if (!c.sent) {
            EXPECT_TRUE(positions.errorText().contains(QLatin1String("niets verzonden")))
                << positions.errorText().toStdString();
        }
    }
}

TEST(PanelPositions, CellsUnderTheMouseAndTheirEncoding) {
    const struct {
        int x, y;
        std::optional<int> cell;
    } cells[] = {{0, 0, 1},  {7, 6, 1},  {9, 9, 32},   {239, 127, 480},
                 {8, 3, {}}, {3, 7, {}}, {16, 20, {}}, {17, 9, 33}};
    // The cells fit 30 across and 16 down. (9, 9) is column 1, row 1, which is cell 30 + 1 + 1 =
    // 32; (17, 9) is cell 33; (239, 127) is cell 480. (8, 3), (3, 7) and (16, 20) fall on no cell.
    for (const auto& c : cells)
        EXPECT_EQ(cellAt(c.x, c.y), c.cell) << c.x << ',' << c.y;
    const struct {
        int cell, screen;
        CellPlace place;
        int dataGr;
    } places[] = {{1, 1, {0, 0, 16}, 16},
                  {256, 1, {0, 255, 16}, 16},
                  {257, 3, {128, 0, 18}, 146},
                  {480, 3, {128, 223, 18}, 146},
                  {200, 3, {0, 199, 18}, 18}};
    // Cells 1–256 map to positions 0–255 with bank byte 0, and cells 257–480 map to positions
    // 0–223 with bank byte 128. The group is 16 for screen 1 and 18 for screen 3, and dataGr adds
    // bank byte and group, so screen 3 gives 128 + 18 = 146.
    for (const auto& p : places) {
        EXPECT_EQ(cellPlace(p.cell, p.screen), p.place) << p.cell;
        EXPECT_EQ(cellPlace(p.cell, p.screen).dataGr(), p.dataGr) << p.cell;
    }
    // splitBankByte undoes that sum: 146 gives back 128 and 18.
    EXPECT_EQ(splitBankByte(146), (std::pair<int, int>{128, 18}));
}

TEST(PanelActivation, TextAndGraphicScreensHaveTheirCodes) {
    const struct {
        bool text;
        int screen;
        std::optional<int> code;
        const char* shown;
    } cases[] = {{true, 1, 3, "Txt 1"},      {true, 8, 10, "Txt 8"},   {true, 9, {}, ""},
                 {false, 1, 11, "Graf 1"},   {false, 4, 14, "Graf 4"}, {false, 5, 18, "Graf 5"},
                 {false, 16, 29, "Graf 16"}, {false, 0, {}, ""},       {false, 17, {}, ""}};
    // Text screens 1–8 use codes 3–10. Graphic screens 1–4 use 11–14, and 5 to 16 use 18 to 29, so
    // code 15 names no screen, as checked below.
    for (const auto& c : cases) {
        const auto code = c.text ? textScreenCode(c.screen) : graphicScreenCode(c.screen);
        EXPECT_EQ(code, c.code) << c.text << c.screen;
        if (code) {
            EXPECT_EQ(screenOfCode(*code), QString::fromLatin1(c.shown));
        }
    }
    EXPECT_TRUE(screenOfCode(15).isEmpty());
    // Activates code 18, graphic screen 5, on group 8, address 1.
    EXPECT_EQ(hex(activateScreen(8, 1, 18)), QByteArray("12 e0 01 d8"));
}

TEST(PanelSettings, StartRowsAreStoredAsRawRowsAndProgrammedAsTheyStand) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& settings = p.table("cdsGPNSettings");
    // "Gr3" and "Tx1".
    ASSERT_TRUE(storeSettingsRows(settings, PanelProject::kPanel, startRows(2, 0)).ok());
    // Reads back the stored rows with ActionNr 2 through 3.
    const QList<SettingsRow> rows = settingsRows(settings, PanelProject::kPanel, 2, 3);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].row.actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(rows[0].row.dataAd, 2);
    EXPECT_EQ(rows[0].row.dataGr, 144);
    QList<modules::ActionRow> programmed{rows[0].row, rows[1].row};
    // Each row becomes three entries; the first row's dataAd 2 and dataGr 144 (0x90) appear as "02
    // 90".
    EXPECT_EQ(hex(programSettingsRows(panelMember(), programmed)),
              QByteArray("01 f8 02 90 02 00 01 f8 03 02 03 00"));
    // Programmed whatever On_Off holds, with the row's Function added to the second byte.
    programmed[0].onOff = false;
    programmed[0].function = 0x70;
    // With onOff false the row is still programmed, and Function 0x70 is added to dataGr: 144 +
    // 112 = 256, which the expected bytes show as 00.
    EXPECT_EQ(hex(programSettingsRows(panelMember(), {programmed[0]})),
              QByteArray("01 f8 02 00 02 00"));
}

TEST(PanelSettings, ASensorsFieldsAreAllCheckedBeforeAnyRowIsStored) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& settings = p.table("cdsGPNSettings");
    SensorFields box{QStringLiteral("5"),   QStringLiteral("4"),  QStringLiteral("Temperatuur"),
                     QStringLiteral("128"), QStringLiteral("0"),  QStringLiteral("18"),
                     QStringLiteral("0"),   QStringLiteral("40"), QStringLiteral("18")};
    const struct {
        const char* what;
        QString SensorFields::*field;
        const char* value;
        const char* refusal;
    } refused[] = {{"text", &SensorFields::pi1, "4x", "Positie (instelling)"},
                   {"group", &SensorFields::gs1, "16", "Groep"},
                   {"bank", &SensorFields::bs1, "64", "Bank (gemeten waarde)"},
                   {"sum", &SensorFields::ss1, "200", "Scherm (gemeten waarde)"}};
    // Each case spoils one field of an otherwise valid box: a position that is not a number, group
    // 16, bank 64 or screen 200. Each is refused with a message starting with that field's label,
    // and nothing reaches storeSettingsRows.
    for (const auto& r : refused) {
        SensorFields wrong = box;
        wrong.*(r.field) = QString::fromLatin1(r.value);
        const auto rows = sensorRows(2, wrong);
        ASSERT_FALSE(rows.ok()) << r.what;
        EXPECT_TRUE(rows.errorText().startsWith(QLatin1String(r.refusal)))
            << r.what << ": " << rows.errorText().toStdString();
    }
    // The valid box for start 2 becomes four rows, read back here as ActionNr 10 to 13.
    const auto rows = sensorRows(2, box);
    ASSERT_TRUE(rows.ok());
    ASSERT_TRUE(storeSettingsRows(settings, PanelProject::kPanel, *rows).ok());
    QList<modules::ActionRow> stored;
    for (const SettingsRow& r : settingsRows(settings, PanelProject::kPanel, 10, 13))
        stored << r.row;
    // The second row's 0x92 = 146 is bank 128 plus screen 18 from the box, and the third row
    // carries 0x28 = 40.
    EXPECT_EQ(
        hex(programSettingsRows(panelMember(), stored)),
        QByteArray("01 f8 04 b5 0a 00 01 f8 00 92 0b 00 01 f8 28 12 0c 00 01 f8 05 0e 0d 00"));
    // The first three rows are enough to rebuild the same box.
    EXPECT_EQ(sensorBoxOf(settingsRows(settings, PanelProject::kPanel, 10, 12)), box);
}

TEST(PanelSettings, Display1GivesTheSensorAndTheMeasuredPlaceAsTheDisplayRowsHoldThem) {
    PanelProject p;
    ASSERT_TRUE(create(p).ok());
    data::Table& displays = p.table("cdsGPNDisp");
    // Writes a DATAW row with the given address, group and name into the display table at the
    // given ActionNr.
    const auto set = [&](int actionNr, int ad, int gr, const char* name) {
        const data::RowId row =
            displays.findKey(QStringLiteral("cdsGPNDispIndex"), {PanelProject::kPanel, actionNr});
        ASSERT_TRUE(displays.gotoRow(row) && displays.edit());
        displays.setValue(QStringLiteral("ActionID"), QStringLiteral("DATAW"));
        displays.setValue(QStringLiteral("DataAd"), ad);
        displays.setValue(QStringLiteral("DataGr"), gr);
        displays.setValue(QStringLiteral("DataName"), QString::fromLatin1(name));
        ASSERT_TRUE(displays.post().ok());
    };
    set(133, 40, 146, "");
    set(135, 4, 5, "Temperatuur living");
    // Row 133 holds the measured place: dataGr 146 splits into bank 128 and screen 18, with dataAd
    // 40 as the position. Row 135 gives group 5, address 4 and the sensor's name.
    const auto coupled = coupleDisplay1(displays, PanelProject::kPanel, clearedSensor());
    ASSERT_TRUE(coupled.ok()) << coupled.errorText().toStdString();
    EXPECT_EQ(coupled->gs1, QStringLiteral("5"));
    EXPECT_EQ(coupled->as1, QStringLiteral("4"));
    EXPECT_EQ(coupled->ts1, QStringLiteral("Temperatuur living"));
    EXPECT_EQ((QStringList{coupled->bs1, coupled->ps1, coupled->ss1}),
              (QStringList{QStringLiteral("128"), QStringLiteral("40"), QStringLiteral("18")}));
    EXPECT_EQ(coupled->pi1, QStringLiteral("0"));
}

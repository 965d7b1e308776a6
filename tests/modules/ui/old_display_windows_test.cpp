// The older temperature sensor's and displays' windows: their wiring with one representative
// member each; the packing of the rows is tested at the core level (old_display_module_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_modes.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/old_display_windows.h"
#include "modules/ui/old_hvq_window.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kSensor = QStringLiteral("7003OuCS");  // cs_4 at 7/3
const QString kDisplay = QStringLiteral("1208ThHV"); // hv_1.208 at 1/208
const QString kMusic = QStringLiteral("2040MuAV");   // av_1 at 2/40
const QString kFan = QStringLiteral("2002VeKX");     // a relay at 2/2

struct OldDisplayFixture : test::ModuleWindowBench {
    std::unique_ptr<TModuleWindow> window;

    OldDisplayFixture() {
        writeMembers({{kSensor, "Oude thermometer kelder", 7, 3, "cs_4"},
                      {kDisplay, "Thermostaat bureau", 1, 208, "hv_1.208"},
                      {kMusic, "Muziek keuken", 2, 40, "av_1"},
                      {kFan, "Ventilatie badkamer", 2, 2, "KXW_3"}});
        // The sensor's default rows go to the older sensor window's own table, separate from the
        // display table built below.
        writeDefaultRows(WindowId::OldHVQ, kSensor);
        // A single cdsOldDisplay table receives the default rows of both the thermostat display
        // and the music display, each made from its own module type. It is saved as OldDisplay.xml
        // so that the project opened below loads it.
        auto display = data::createProjectTableDefinition(QStringLiteral("cdsOldDisplay"));
        EXPECT_TRUE(display->open().ok());
        EXPECT_TRUE(
            createMemberDefaultRows(*moduleTypeFor(WindowId::OldDisplay), *display, kDisplay).ok());
        EXPECT_TRUE(
            createMemberDefaultRows(*moduleTypeFor(WindowId::OldDisplayM), *display, kMusic).ok());
        EXPECT_TRUE(display->saveToFile(projectFolder() + QStringLiteral("/OldDisplay.xml")).ok());
        // The project is opened only after every table file has been written, so it reads the
        // members and rows prepared above.
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
    }

    // A call destroys the previous window, if any, before this one takes its place. The member is
    // remembered before the first show and a member-grid cell in column 2 is clicked. The call to
    // sent() then takes whatever the show and click put on the bus, so each later sent() holds
    // only what the test itself caused.
    template <class W> W* open(const QString& memberId) {
        auto* made = new W(context);
        window.reset(made);
        window->setRememberID(memberId);
        window->show();
        window->dbgChoiseCellClick(2);
        sent();
        return made;
    }
    // Finds a named child of the window currently held by the fixture. Asking for a name that is
    // absent fails the test.
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // The project's cdsOldDisplay table, which both display windows read and write.
    data::Table& rows() { return *data.project().cdsOldDisplay(); }
};

TEST(OldDisplayWindow, BewarenStoresAndProgramsTheRegimesTenRows) {
    OldDisplayFixture f;
    auto* w = f.open<TOldDisplay>(kDisplay);
    // Tab index 1 is the second tab, so the window reports regime 2 and titles the group box
    // "Regime2".
    f.child<QTabBar>(QStringLiteral("tbRegime"))->setCurrentIndex(1);
    EXPECT_EQ(w->regime(), 2);
    EXPECT_EQ(f.child<QWidget>(QStringLiteral("gbRegime"))->property("title").toString(),
              QStringLiteral("Regime2"));
    f.child<QLineEdit>(QStringLiteral("edDescription"))->setText(QStringLiteral("Nacht"));
    f.child<QSpinBox>(QStringLiteral("seSetValue"))->setValue(18);
    f.child<QCheckBox>(QStringLiteral("cbCooling"))->setChecked(true);
    EXPECT_FALSE(f.child<QCheckBox>(QStringLiteral("cbHeating"))->isChecked());
    // Simulates the member lookup handing the old sensor back as the regime's link target. The
    // window then shows that member's name as the link.
    f.handOver.deliverTarget(members::kLookupModeOldThermostat,
                             {kSensor, QStringLiteral("Oude thermometer kelder"), {}, {}, 7, 3});
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLinkName"))->text(),
              QStringLiteral("Oude thermometer kelder"));
    f.child<QPushButton>(QStringLiteral("btnSaveRegime"))->click();
    // 30 telegrams means 3 per row for the ten rows of regime 2, which are slots 17 to 26.
    EXPECT_EQ(f.link.written.size(), 30);
    EXPECT_EQ(f.slotsWritten(), (QList<int>{17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
    // The set value (36, 1) in slot 21, the link (3, 0xB7) in slot 22.
    EXPECT_EQ(f.link.written[13], bus::Telegram::raw(36, 1));
    EXPECT_EQ(f.link.written[16], bus::Telegram::raw(3, 0xB7));
    // Row 17 stores the first two characters of the description, "Na" from "Nacht".
    ASSERT_TRUE(f.rows().locate(QStringLiteral("ActionNr"), 17));
    EXPECT_EQ(f.rows().value(QStringLiteral("DataName")).toString(), QStringLiteral("Na"));

    // Read back on the next show.
    w->hide();
    // The edit is emptied while hidden, so its text on the next show can only come from the stored
    // rows.
    f.child<QLineEdit>(QStringLiteral("edDescription"))->clear();
    w->show();
    // The description is read back padded to eight characters, "Nacht" followed by three spaces.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edDescription"))->text(),
              QStringLiteral("Nacht   "));
    EXPECT_TRUE(f.child<QCheckBox>(QStringLiteral("cbCooling"))->isChecked());
}

TEST(OldDisplayWindow, TheShownPageIsTheRememberedMembers) {
    OldDisplayFixture f;
    // A second display, listed first, whose regime 1 says "Ander".
    const QString other = QStringLiteral("1100AnHV");
    // The extra member is appended to the project's members table, and the action table is then
    // reloaded so it accepts rows for that member.
    auto* members = f.data.project().cdsMembers();
    ASSERT_NO_FATAL_FAILURE(
        test::appendMembers(*members, {{other, "Aaa display", 1, 100, "hv_1.100"}}));
    ASSERT_TRUE(reloadActionTable(f.store, f.rows()).ok());
    // The rows follow the current member.
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), other));
    ASSERT_TRUE(
        createMemberDefaultRows(*moduleTypeFor(WindowId::OldDisplay), f.rows(), other).ok());
    ASSERT_TRUE(
        storeRowWrites(f.rows(), other, regimeWrites(1, {QStringLiteral("Ander"), 30, false, {}}))
            .ok());
    // Regime 1 of the thermostat says "Mijn" with set value 19, and regime 1 of the other display
    // says "Ander" with 30. Either one could be shown.
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), kDisplay));
    ASSERT_TRUE(
        storeRowWrites(f.rows(), kDisplay, regimeWrites(1, {QStringLiteral("Mijn"), 19, false, {}}))
            .ok());
    // Shown on the remembered member, without a click in the member grid, while the other is
    // the current one.
    ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), other));
    // The window is built without open(), so no member-grid cell is clicked. Only the remembered
    // ID can decide which member the page shows.
    f.window = std::make_unique<TOldDisplay>(f.context);
    f.window->setRememberID(kDisplay);
    f.window->show();
    // "Mijn" padded to eight characters shows that the remembered member's regime 1 was read, not
    // that of the member under the cursor.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edDescription"))->text(),
              QStringLiteral("Mijn    "));
    EXPECT_EQ(f.child<QSpinBox>(QStringLiteral("seSetValue"))->value(), 19);
}

TEST(OldDisplayWindow, TheDeviationAndTheTestsGoToTheDisplay) {
    OldDisplayFixture f;
    f.open<TOldDisplay>(kDisplay);
    // The deviation is chosen by its text in the list, and saving sends one six-byte sequence,
    // reported in hex by sent().
    f.child<QComboBox>(QStringLiteral("cbDeviation"))->setCurrentText(QStringLiteral("-1.5"));
    f.child<QPushButton>(QStringLiteral("btnSaveDeviation"))->click();
    EXPECT_EQ(f.sent(), "d0 f1 03 02 03 00");
    // Testing regime 3 and testing the set value each send straight to the display, with nothing
    // stored.
    f.child<QPushButton>(QStringLiteral("btnRegime3"))->click();
    EXPECT_EQ(f.sent(), "11 e0 d0 d1");
    f.child<QPushButton>(QStringLiteral("btnTestSetValue"))->click();
    EXPECT_EQ(f.sent(), "28 70 0c e0 d0 d1");
}

TEST(OldDisplayWindow, ALinkToARemovedMemberShowsNoMember) {
    OldDisplayFixture f;
    auto* w = f.open<TOldDisplay>(kDisplay);
    // An ID that matches no member shows group 0, address 0 and "-" as the name, and makes the
    // missing-member label visible.
    w->showLink(QStringLiteral("9999Weg"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLinkGr"))->text(), QStringLiteral("0"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLinkAd"))->text(), QStringLiteral("0"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblLinkName"))->text(), QStringLiteral("-"));
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblLinkMissing"))->isHidden());
    // Showing a link to an existing member hides the missing-member label again.
    w->showLink(kSensor);
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblLinkMissing"))->isHidden());
}

TEST(OldDisplayWindow, TheMusicDisplaysBewarenProgramsRowsTwoToThirtyEight) {
    OldDisplayFixture f;
    auto* w = f.open<TOldDisplayM>(kMusic);
    // The music display uses its own lookup mode. The fan at 2/2 becomes its link target.
    f.handOver.deliverTarget(members::kLookupModeOldMusicDisplay,
                             {kFan, QStringLiteral("Ventilatie badkamer"), {}, {}, 2, 2});
    w->textEdit(1)->setText(QStringLiteral("Radio"));
    f.child<QPushButton>(QStringLiteral("btnSave"))->click();
    QList<int> expected;
    for (int slot = 2; slot <= 38; ++slot)
        expected << slot;
    // Saving programs 37 slots, 2 to 38 inclusive, each with 3 telegrams.
    EXPECT_EQ(f.slotsWritten(), expected);
    // Index 1 is the second telegram of the first slot, slot 2, which carries the link to the fan
    // at group 2.
    EXPECT_EQ(f.link.written[1], bus::Telegram::raw(2, 0xB2));
    // (10 − 2) × 3 + 1 = 25 is the second telegram of slot 10. It carries "Ra", the first two
    // characters typed into text edit 1.
    EXPECT_EQ(f.link.written[(10 - 2) * 3 + 1], bus::Telegram::raw('R', 'a'));
}

TEST(OldDisplayWindow, BothDisplayWindowsOpenOnTheirSharedTableEachStoreTheirOwnMember) {
    OldDisplayFixture f;
    auto* thermostat = f.open<TOldDisplay>(kDisplay);
    // The music display's window beside it, on the same table and the shared members cursor.
    auto music = std::make_unique<TOldDisplayM>(f.context);
    music->setRememberID(kMusic);
    music->show();
    music->dbgChoiseCellClick(2);
    // Even with the members cursor on the music member, the thermostat window stays bound to its
    // remembered member.
    ASSERT_EQ(thermostat->boundMemberId(), kDisplay);
    // "Bewaren" in the thermostat window, the music window's member current: the thermostat's
    // regime goes to the thermostat at 1/208.
    f.sent();
    f.child<QComboBox>(QStringLiteral("cbDeviation"))->setCurrentText(QStringLiteral("-1.5"));
    f.child<QPushButton>(QStringLiteral("btnSaveDeviation"))->click();
    // The bytes equal those sent when the thermostat window is alone, which shows that the
    // deviation went to the thermostat at 1/208 and not to the music display.
    EXPECT_EQ(f.sent(), "d0 f1 03 02 03 00");
    // Closing the music window leaves the shared table to the thermostat window.
    music->close();
    // Closing one window must not close the table while the other window still uses it.
    EXPECT_TRUE(f.rows().isOpen());
    f.child<QLineEdit>(QStringLiteral("edDescription"))->setText(QStringLiteral("Dag"));
    f.child<QPushButton>(QStringLiteral("btnSaveRegime"))->click();
    // With no tab change the window is on regime 1, whose ten rows are slots 5 to 14, just as
    // regime 2 uses slots 17 to 26.
    EXPECT_EQ(f.slotsWritten(), (QList<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    ASSERT_TRUE(
        f.rows().locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")}, {kDisplay, 5}));
    // Row 5 holds "Da" from "Dag", and it is stored under the thermostat's ID and not the music
    // member's.
    EXPECT_EQ(f.rows().value(QStringLiteral("DataName")).toString(), QStringLiteral("Da"));
    // Nothing was refused on the way.
    EXPECT_TRUE(f.platform.messages().isEmpty());
}

TEST(OldHVQWindow, TheTickedRadiosRowsStayShownAcrossAShow) {
    OldDisplayFixture f;
    auto* w = f.open<TOldHVQ>(kSensor);
    // A fresh sensor window starts on heating.
    EXPECT_TRUE(f.child<QRadioButton>(QStringLiteral("rbHeating"))->isChecked());
    f.child<QRadioButton>(QStringLiteral("rbCooling"))->click();
    w->hide();
    w->show();
    // The radio chosen before hiding is still ticked after the show, and the view keeps its twelve
    // rows starting at row 18.
    EXPECT_TRUE(f.child<QRadioButton>(QStringLiteral("rbCooling"))->isChecked());
    const QList<ActionRow> shown = rowsInView(*w->actions());
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.first().actionNr, 18);

    // Row 18 a Set of the fan; "Prog module" writes the off rows as (FF, FF).
    ASSERT_TRUE(w->actions()->locate(QStringLiteral("ActionNr"), 18));
    // Row 18 is turned on as a Set of the fan, using function 48, and posted before programming so
    // that ProgModule reads the stored row.
    w->actions()->setValue(QStringLiteral("On_Off"), true);
    w->actions()->setValue(QStringLiteral("ActionID"), kFan);
    w->actions()->setValue(QStringLiteral("Function"), 48);
    ASSERT_TRUE(w->actions()->post().ok());
    w->ProgModule();
    // 36 telegrams are 3 for each of the 12 rows shown. Index 1 is row 18's link to the fan at
    // group 2, and index 4 is the second telegram of row 19, which is off.
    ASSERT_EQ(f.link.written.size(), 36);
    EXPECT_EQ(f.link.written[1], bus::Telegram::raw(2, 0x32));
    EXPECT_EQ(f.link.written[4], bus::Telegram::raw(0xFF, 0xFF));
    EXPECT_EQ(f.slotsWritten().first(), 18);
    // Takes the programming telegrams off the bus, so the next sent() holds only the settings.
    f.sent();

    // Programming the settings sends one sequence and stores the frequency, 120, in the member's
    // ModInfo1.
    f.child<QLineEdit>(QStringLiteral("edFrequency"))->setText(QStringLiteral("120"));
    f.child<QLineEdit>(QStringLiteral("edDeltaT"))->setText(QStringLiteral("2"));
    f.child<QPushButton>(QStringLiteral("btnProgSettings"))->click();
    EXPECT_EQ(f.sent(), "03 f7 78 02 02 00");
    EXPECT_EQ(f.data.project().cdsMembers()->value(QStringLiteral("ModInfo1")).toInt(), 120);
    // A delta T that is not a number stops the settings from being sent at all.
    f.child<QLineEdit>(QStringLiteral("edDeltaT"))->setText(QStringLiteral("twee"));
    f.child<QPushButton>(QStringLiteral("btnProgSettings"))->click();
    EXPECT_EQ(f.sent(), "");
    f.child<QPushButton>(QStringLiteral("btnTestSetValue"))->click();
    EXPECT_EQ(f.sent(), "28 e0 03 d7");
}

} // namespace

namespace {

// A field of the member's row, whatever the window's view shows.
int storedField(data::Table& rows, const QString& memberId, int actionNr, const char* field) {
    // The filter flag is saved and cleared so that rows of any member can be located, then set
    // back to what it was. The function returns −1 when no row has that member and action number.
    const bool filtered = rows.isFiltered();
    rows.setFiltered(false);
    int value = -1;
    if (rows.locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")}, {memberId, actionNr}))
        value = rows.value(QString::fromLatin1(field)).toInt();
    rows.setFiltered(filtered);
    return value;
}

} // namespace

TEST(OldDisplayWindow, ThePageShowsWhatIsStoredAndBewarenNeverStoresAnotherValue) {
    OldDisplayFixture f;
    auto* w = f.open<TOldDisplay>(kDisplay);
    // Stored elsewhere: regime 1's set value 50, and a deviation of 3.5 the list lacks; the
    // page is read on the next show.
    QList<RowWrite> stored = regimeWrites(1, {QStringLiteral("Warm"), 50, false, {}});
    QList<RowWrite> deviation = *deviationWrites(QStringLiteral("3"));
    deviation[1].fields.append({QStringLiteral("DataAd"), 7});
    ASSERT_TRUE(storeRowWrites(f.rows(), kDisplay, stored + deviation).ok());
    w->hide();
    w->show();
    auto* setValue = f.child<QSpinBox>(QStringLiteral("seSetValue"));
    auto* items = f.child<QComboBox>(QStringLiteral("cbDeviation"));
    EXPECT_EQ(setValue->value(), 50);
    EXPECT_EQ(items->currentText(), QStringLiteral("3.5"));

    // "Bewaren" refuses both: nothing stored, nothing sent.
    const qsizetype before = f.platform.messages().size();
    f.child<QPushButton>(QStringLiteral("btnSaveRegime"))->click();
    f.child<QPushButton>(QStringLiteral("btnSaveDeviation"))->click();
    EXPECT_EQ(f.sent(), "");
    ASSERT_EQ(f.platform.messages().size(), before + 2);
    EXPECT_TRUE(f.platform.messages()[before].text.contains(QLatin1String("Streefwaarde")));
    EXPECT_TRUE(f.platform.messages()[before + 1].text.contains(QLatin1String("Afwijking")));
    // Both refusals leave the rows as they were: slot 9 keeps DataAd 100 and slot 3 keeps the
    // extra 7.
    EXPECT_EQ(storedField(f.rows(), kDisplay, 9, "DataAd"), 100);
    EXPECT_EQ(storedField(f.rows(), kDisplay, 3, "DataAd"), 7);

    // Neither "Verwarmen" nor "Koelen" ticked: cooling, (2 x 21, 1) in slot 9.
    setValue->setValue(21);
    f.child<QCheckBox>(QStringLiteral("cbHeating"))->setChecked(false);
    ASSERT_FALSE(f.child<QCheckBox>(QStringLiteral("cbCooling"))->isChecked());
    f.child<QPushButton>(QStringLiteral("btnSaveRegime"))->click();
    EXPECT_EQ(storedField(f.rows(), kDisplay, 9, "DataGr"), 1);
    EXPECT_TRUE(f.sent().contains("2a 01 09 00")) << f.sent().constData();
}

// The push-button window's wiring with one representative row per operation; the rules are
// tested at the core level (button_module_test.cpp).
#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/btq_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The member key of the push-button module. It names the module's row in the members file and is
// the member the window opens on, and the action table's default rows are made for it.
const QString kKnop = QStringLiteral("0005Dr");   // group 0, address 5, 4 pins
// The kitchen relay, with version KXW_3 and 0 pins. setRegister points registers at it through
// ActionID, and old lines with GROEP 1 and ADRES 1 resolve to it.
const QString kKeuken = QStringLiteral("1001Ke"); // the relay at group 1, address 1

// Builds a project with the two members and the BTQ action table, opens it, and shows the window
// on kKnop. It then clears the platform calls and written telegrams, so each test sees only the
// traffic that test causes.
struct BtqFixture : test::ModuleWindowBench {
    // The window is a member of the derived fixture, so the language destroys it before the
    // bench's base part, whose context it was built with.
    std::unique_ptr<TBTQ> window;

    // version defaults to "BTQ_23". Only TimersAndPrintModule passes reports = true.
    explicit BtqFixture(const char* version = "BTQ_23", bool reports = false) {
        // The virtual input module at group 0, address 5.
        addModule(0, 5, QString::fromLatin1(version), 4);
        // Opening the report definition WriteOnly and closing it unwritten leaves an empty
        // PrintBTQ.rav under the application folder, which the print test needs.
        if (reports) {
            EXPECT_TRUE(QDir().mkpath(appDir.file(QStringLiteral("Reports"))));
            QFile definition(appDir.file(QStringLiteral("Reports/PrintBTQ.rav")));
            EXPECT_TRUE(definition.open(QIODevice::WriteOnly));
        }
        const QString dir = projectFolder();
        // Each member row holds the member ID, name, group, address, version and pins. The
        // module's version matches the virtual module added above.
        writeMembers({{kKnop, "Drukknop keuken", 0, 5, version, 4},
                    {kKeuken, "Keuken", 1, 1, "KXW_3", 0}});
        // The action table is built on its own and filled with kKnop's default rows. It is saved
        // as BTQ.xml before InitOpenProject, so the project load finds it.
        auto b = data::createProjectTableDefinition(QStringLiteral("cdsBtq"));
        EXPECT_TRUE(b->open().ok());
        EXPECT_TRUE(createMemberDefaultRows(*moduleTypeFor(WindowId::BTQ), *b, kKnop).ok());
        EXPECT_TRUE(b->saveToFile(dir + QStringLiteral("/BTQ.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<TBTQ>(context);
        // The member is chosen before show(), so the window opens on kKnop.
        window->setRememberID(kKnop);
        window->show();
        // This runs before the clears below, so none of the traffic it causes is counted by a
        // test.
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    // This is the project's own cdsBtq, which the window filters, so recordCount follows the
    // window's current filter.
    data::Table& actions() { return *data.project().cdsBtq(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    // Returns whether a row with that ActionNr was found. Callers assert on it.
    bool selectSlot(int slot) { return actions().locate(QStringLiteral("ActionNr"), slot); }
    // Tests call this for its check alone, for example EveryDeclaredReadBackHasItsFields, so that
    // check rests on requireChild.
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // The register on, toward the kitchen relay with the function and edge given, posted.
    void setRegister(int slot, int function, int flank) {
        // An ASSERT in a void helper returns from setRegister only. The calling test goes on
        // unless it wraps the call.
        ASSERT_TRUE(selectSlot(slot)) << slot;
        actions().setValue(QStringLiteral("On_Off"), true);
        actions().setValue(QStringLiteral("ActionID"), kKeuken);
        actions().setValue(QStringLiteral("Function"), function);
        actions().setValue(QStringLiteral("Flank"), flank);
        // The values reach the table only once the post succeeds.
        ASSERT_TRUE(actions().post().ok());
    }
};

} // namespace

// With four pins the view holds 16 rows: four switches of four registers each.
TEST(BtqWindow, TheButtonsPageShowsTheWiredSwitchesOfItsPinsAndOneSwitchAtATime) {
    BtqFixture f;
    // Knoppen is the page the window opens on.
    EXPECT_EQ(f.window->page(), TBTQ::Page::Knoppen);
    EXPECT_EQ(f.actions().recordCount(), 16); // four pins: switches 1 to 4
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnSwitch4"))->isVisible());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnSwitch5"))->isVisible());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnSwitch6"))->isVisible());
    // Every version but BTQ_21 has the BlokAdres page.
    EXPECT_TRUE(f.child<QTabBar>(QStringLiteral("tsPages"))->isTabVisible(2));
    // The block panel belongs to BTQ_21 only (see the blocking-address test).
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("panBlock"))->isVisible());

    f.child<QPushButton>(QStringLiteral("btnSwitch2"))->click();
    // Four rows, which are switch 2's four registers.
    EXPECT_EQ(f.actions().recordCount(), 4);
    EXPECT_EQ(f.window->filterExp(), QStringLiteral("Switch=2"));
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnSwitch2"))->font().bold());
    f.child<QPushButton>(QStringLiteral("btnSwitch7"))->click();
    EXPECT_EQ(f.window->filterExp(), QStringLiteral("Switch=2")); // software switches: not kept

    // Odd switches are shaded; "Per schakelaar" on the current row's switch hides "All" and
    // the shading; unticked the pins decide again.
    EXPECT_EQ(f.window->rowColourOf(3), RowColour::LightGrey);
    // Slot 3 lies in switch 1, which is odd and so grey. Slot 11 is the first slot of switch 2, as
    // the programming test shows, so it keeps the default colour.
    EXPECT_EQ(f.window->rowColourOf(11), RowColour::Default);
    // Slot 51 lies in switch 7, as the filter below shows.
    ASSERT_TRUE(f.selectSlot(51));
    f.child<QCheckBox>(QStringLiteral("cbPerSwitch"))->click();
    // This filter is written differently from the button's "Switch=2": spaced and quoted.
    EXPECT_EQ(f.window->filterExp(), QStringLiteral("Switch = '7'"));
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnAll"))->isVisible());
    EXPECT_EQ(f.window->rowColourOf(51), RowColour::Default);
    f.child<QCheckBox>(QStringLiteral("cbPerSwitch"))->click();
    // Unticking returns to the pins' 16 rows, not to the switch 2 filter that was active before.
    EXPECT_EQ(f.actions().recordCount(), 16);

    // "Altijd alle lijnen laten zien": every row.
    f.window->findChild<QAction*>(QStringLiteral("mShowAllLines"))->trigger();
    // 34 rows, more than the 16 the four pins give.
    EXPECT_EQ(f.actions().recordCount(), 34);

    // The action toggles, so a second trigger gives the pins' view back.
    f.window->findChild<QAction*>(QStringLiteral("mShowAllLines"))->trigger();
    EXPECT_EQ(f.actions().recordCount(), 16);

    // Six pins chosen in the list: switches 1 to 6, buttons 5 and 6 shown.
    auto* pins = f.child<QComboBox>(QStringLiteral("cbPins"));
    // Index 2 is six pins. setCurrentIndex does not emit activated, which Qt emits only on user
    // interaction, so the test emits it by hand.
    pins->setCurrentIndex(2);
    Q_EMIT pins->activated(2);
    EXPECT_EQ(f.members().value(QStringLiteral("Pins")).toInt(), 6);
    // 6 pins × 4 registers = 24 rows.
    EXPECT_EQ(f.actions().recordCount(), 24);
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnSwitch6"))->isVisible());

    // The timers page.
    f.child<QTabBar>(QStringLiteral("tsPages"))->setCurrentIndex(1);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbTimers"))->isVisible());
    // The timers page filters down to a single row.
    EXPECT_EQ(f.actions().recordCount(), 1);
}

// In the test's name, "data invoegen" is the insert button, "indrukken" is the press edge and "wis
// actie" is the erase button.
TEST(BtqWindow, DataInvoegenSetsOnAndIndrukkenAndWisActieAsksFirst) {
    BtqFixture f;
    // Slot 13 is register 2 of switch 2.
    ASSERT_TRUE(f.selectSlot(13));
    f.child<QPushButton>(QStringLiteral("btnInsert"))->click();
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    // Flank 1 is the press edge, "Indrukken", which setRegister's comments also use.
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 1);
    // Answers are queued before the click that raises the question.
    f.platform.queueAnswer(MessageAnswer::No);
    f.child<QPushButton>(QStringLiteral("btnErase"))->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, TBTQ::kEraseQuestion);
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.child<QPushButton>(QStringLiteral("btnErase"))->click();
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 0);
    // Neither inserting nor erasing sends a telegram.
    EXPECT_TRUE(f.link.written.isEmpty());
}

// In the test's name, "prog schakelaar" is the button that programs the current switch.
TEST(BtqWindow, ProgSchakelaarProgramsTheFourRegistersAndTheReadOutIsOk) {
    BtqFixture f;
    f.child<QPushButton>(QStringLiteral("btnSwitch2"))->click();
    // Only registers 2 and 3 are set. The other two keep their default rows.
    f.setRegister(15, 48, 4); // register 3 on "Lang drukken", Set Keuken
    f.setRegister(13, 32, 1); // register 2 on "Indrukken", Toggle Keuken
    ASSERT_TRUE(f.selectSlot(15));
    f.child<QPushButton>(QStringLiteral("btnProgSwitch"))->click();
    // The whole switch is programmed, all eight slots 11 to 18, although slot 15 was selected.
    EXPECT_EQ(f.slotsWritten(), (QList<int>{11, 12, 13, 14, 15, 16, 17, 18}));
    // After programming, the cursor is back on the switch's first slot.
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 11);
    // Slot 15 holds (1, 0x31), slot 16 the edge byte of "Lang drukken".
    EXPECT_EQ(f.link.written[3 * 4 + 1], bus::Telegram::raw(1, 0x31));
    EXPECT_EQ(f.link.written[3 * 5 + 1], bus::Telegram::raw(0x88, 0));

    f.child<QPushButton>(QStringLiteral("btnShowReadOut"))->click();
    f.child<QPushButton>(QStringLiteral("btnReadOut2"))->click();
    // Four checks come back, one per register of switch 2.
    const QList<SlotCheck> checks = f.window->lastReadOut();
    ASSERT_EQ(checks.size(), 4);
    for (const SlotCheck& check : checks)
        EXPECT_TRUE(check.ok) << check.slot;
    EXPECT_EQ(f.data.project().cdsReadOut()->value(QStringLiteral("Ok")).toString(), kReadOutOk);
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnCopyReadOut"))->text(),
              QStringLiteral("<-- Use this in the database"));

    // The module's register changed behind the project's back: that register is Niet Ok.
    f.modules.apply({{0, 5}, 16, bus::Telegram::raw(0x84, 0)});
    f.child<QPushButton>(QStringLiteral("btnReadOut2"))->click();
    ASSERT_EQ(f.window->lastReadOut().size(), 4);
    for (const SlotCheck& check : f.window->lastReadOut())
        EXPECT_EQ(check.ok, check.slot != 15) << check.slot;
    // "<-- Use this in the database" on register 3 takes the module's edge ("Kort drukken").
    f.child<QPushButton>(QStringLiteral("btnDown"))->click();
    f.child<QPushButton>(QStringLiteral("btnDown"))->click();
    ASSERT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 15);
    f.child<QPushButton>(QStringLiteral("btnCopyReadOut"))->click();
    ASSERT_TRUE(f.selectSlot(15));
    // Only the edge is taken from the module: 3 replaces 4.
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 3);
    EXPECT_EQ(f.actions().value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);
}

TEST(BtqWindow, APinsReplyOtherThanTwoFourOrSixIsRefusedAndAGoodOneCorrectsPins) {
    BtqFixture f;
    // A copy of the module at 0/5 with 5 pins is added, and the next check reads this copy's 5.
    f.modules.add([&] {
        sim::VirtualModule m = *f.modules.find({0, 5});
        m.pins = 5;
        return m;
    }());
    f.child<QPushButton>(QStringLiteral("btnCheckPins"))->click();
    // The pins check is a single four-byte telegram to the module.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("17 e0 05 d0"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edPinsResp"))->text(), QStringLiteral("5"));
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, kCheckPins);
    // A refused reply leaves the stored pins at 4.
    EXPECT_EQ(f.members().value(QStringLiteral("Pins")).toInt(), 4);

    // Clearing here lets the message count below start from zero.
    f.platform.clearCalls();
    f.modules.add([&] {
        sim::VirtualModule m = *f.modules.find({0, 5});
        m.pins = 6;
        return m;
    }());
    f.child<QPushButton>(QStringLiteral("btnCheckPins"))->click();
    // An accepted reply of 6 is stored, and the view grows to 24 rows with button 6 shown.
    EXPECT_EQ(f.members().value(QStringLiteral("Pins")).toInt(), 6);
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[0].text, kIncorrectPins);
    EXPECT_EQ(f.platform.messages()[1].text, kPinsCorrect);
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("btnSwitch6"))->isVisible());
    EXPECT_EQ(f.actions().recordCount(), 24);
}

TEST(BtqWindow, IoOcAndTheOcButtonsPressAndRelease) {
    BtqFixture f;
    // The IO and OC checks sit behind the test options button.
    f.child<QPushButton>(QStringLiteral("btnTestOptions"))->click();
    f.child<QPushButton>(QStringLiteral("btnCheckIO"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblIO1"))->text(), QStringLiteral("Ingang"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblIO6"))->text(), QStringLiteral("Uitgang"));
    f.child<QPushButton>(QStringLiteral("btnCheckOC"))->click();
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnOC1"))->text(), QStringLiteral("Open"));
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnOC6"))->text(), QStringLiteral("Led aan"));

    // The earlier checks' traffic is cleared, so the press and release below are seen alone.
    f.link.written.clear();
    auto* oc2 = f.child<QPushButton>(QStringLiteral("btnOC2"));
    QTest::mousePress(oc2, Qt::LeftButton);
    // A press sends one telegram.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("05 e0 05 d0"));
    QTest::mouseRelease(oc2, Qt::LeftButton);
    // A release appends a second telegram, which differs only in its first byte.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("05 e0 05 d0 06 e0 05 d0"));

    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnIdOptions"))->click();
    f.child<QPushButton>(QStringLiteral("btnIdOn"))->click();
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("14 e0 ff d0"));
}

TEST(BtqWindow, TheBlockingAddressIsProgrammedReadBackAndTestedButABtq21HasNone) {
    {
        // The inner scope destroys the BTQ_21 fixture and its window before the BTQ_23 one is
        // built.
        BtqFixture btq21("BTQ_21");
        EXPECT_FALSE(btq21.child<QTabBar>(QStringLiteral("tsPages"))->isTabVisible(2));
        EXPECT_TRUE(btq21.child<QWidget>(QStringLiteral("panBlock"))->isVisible());
    }
    BtqFixture f;
    EXPECT_TRUE(f.child<QTabBar>(QStringLiteral("tsPages"))->isTabVisible(2));
    f.window->selectPage(TBTQ::Page::BlokAdres);
    // The BlokAdres page shows one row.
    EXPECT_EQ(f.actions().recordCount(), 1);
    f.child<QPushButton>(QStringLiteral("btnProgBlock"))->click();
    // This is what is sent before the block row is filled in.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("05 f0 fd 0f 43 00"));
    f.setRegister(67, 0, 0);
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProgBlock"))->click();
    // kKeuken's group 1 and address 1 give "01 01", and slot 67 is 0x43.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("05 f0 01 01 43 00"));

    f.child<QPushButton>(QStringLiteral("btnReadBlock"))->click();
    // The read matches the database's address 1, so the module-to-PC button stays hidden.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edReadOutBlockAd"))->text(), QStringLiteral("1"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblBlockReadOk"))->text(), QStringLiteral("Ok"));
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnModuleToPc"))->isVisible());
    // Slot 67 now holds (253, 15) instead of (1, 1), so the read-back no longer matches.
    f.modules.apply({{0, 5}, 67, bus::Telegram::raw(253, 15)});
    f.child<QPushButton>(QStringLiteral("btnReadBlock"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblBlockReadOk"))->text(), QStringLiteral("Not OK"));

    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnBlockSet"))->click();
    // The set button sends a two-byte telegram.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("01 31"));
    f.child<QPushButton>(QStringLiteral("btnBlockActive"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblBlockActive"))->text(),
              QStringLiteral("Not Active"));
}

TEST(BtqWindow, TimersAndPrintModule) {
    // reports = true writes the print definition the print step needs.
    BtqFixture f("BTQ_23", true);
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kKnop));
    f.members().setValue(QStringLiteral("ModInfo1"), 7);
    f.members().setValue(QStringLiteral("ModInfo2"), 9);
    f.members().setValue(QStringLiteral("ModInfo5"), 30);
    ASSERT_TRUE(f.members().post().ok());
    f.child<QPushButton>(QStringLiteral("btnProgTimers"))->click();
    // ModInfo1 7 and ModInfo2 9 go into slot 2. ModInfo5 30, which is 0x1e, goes into slot 68,
    // which is 0x44.
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '),
              QByteArray("05 f0 07 09 02 00 05 f0 1e 00 44 00"));

    f.setRegister(3, 32, 1);
    f.window->findChild<QAction*>(QStringLiteral("mPrintModule"))->trigger();
    // Printing with a report definition present raises no message and writes BTQ.PDF in the
    // project folder.
    EXPECT_TRUE(f.platform.messages().isEmpty());
    EXPECT_TRUE(QFileInfo(f.store.ProjDir() + QStringLiteral("/BTQ.PDF")).size() > 0);
}

namespace {

// The old installation's conversion files in the project: one push-button module, "Knop
// oud", with two lines: switch 1 register 1 Set 1/1 on "Lang drukken", switch 1 register 2
// with a function the old list does not know.
void writeOldInstallation(const QString& projectDir) {
    // The conversion files sit in ZVRConversionFiles in the project folder.
    const QString folder = projectDir + QStringLiteral("/ZVRConversionFiles");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The module list holds one row: "Knop oud", version BTQ_1.
    auto modules = data::createConversionTableDefinition(QStringLiteral("cdsOutputsDbfXml"));
    ASSERT_TRUE(modules->open().ok());
    ASSERT_TRUE(modules->append());
    modules->setValue(QStringLiteral("NAAMMODULE"), QStringLiteral("Knop oud"));
    modules->setValue(QStringLiteral("VERSIE"), QStringLiteral("BTQ_1"));
    ASSERT_TRUE(modules->post().ok());
    ASSERT_TRUE(modules->saveToFile(folder + QStringLiteral("/Outputs.Dbf.xml")).ok());
    // The lines table holds the old module's register lines, linked to the module by NAAMMODULE.
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsBtqDbfXml"));
    ASSERT_TRUE(lines->open().ok());
    const struct {
        int reg;
        const char* function;
    } rows[] = {{1, "Set"}, {2, "Onbekend"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(lines->append());
        lines->setValue(QStringLiteral("NAAMMODULE"), QStringLiteral("Knop oud"));
        lines->setValue(QStringLiteral("SCHAK"), 1);
        lines->setValue(QStringLiteral("REG"), r.reg);
        lines->setValue(QStringLiteral("VOLGNUM"), r.reg);
        lines->setValue(QStringLiteral("FUNCTIE"), QString::fromLatin1(r.function));
        lines->setValue(QStringLiteral("FLANK"), QStringLiteral("Lang drukken"));
        lines->setValue(QStringLiteral("ADRES"), 1);
        lines->setValue(QStringLiteral("GROEP"), 1);
        lines->setValue(QStringLiteral("ON_OFF"), 1);
        // PINS 6 is what btnOldPins later copies into the member.
        lines->setValue(QStringLiteral("PINS"), 6);
        ASSERT_TRUE(lines->post().ok());
    }
    ASSERT_TRUE(lines->saveToFile(folder + QStringLiteral("/Btq.Dbf.xml")).ok());
}

} // namespace

TEST(BtqWindow, InsertBtqDataSaysNotFoundAndAnUnknownOldFunctionStoresNothing) {
    BtqFixture f;
    ASSERT_NO_FATAL_FAILURE(writeOldInstallation(f.store.ProjDir()));
    // The lookup is by the member's name, "Drukknop keuken", which the old module list lacks.
    f.window->findChild<QAction*>(QStringLiteral("mInsertBtqData"))->trigger();
    // No old module is called "Drukknop keuken".
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, kOldModuleNotFound);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbOldData"))->isVisible());
    // The search edit got "%": every old push-button module.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSearchBtq"))->text(), QStringLiteral("%"));
    data::Table& oldModules = *f.data.conversion().cdsOutputsDbfXml();
    EXPECT_EQ(oldModules.recordCount(), 1);
    // A search containing a quote matches nothing; it does not fail.
    f.child<QLineEdit>(QStringLiteral("edSearchBtq"))->setText(QStringLiteral("'s"));
    EXPECT_EQ(oldModules.recordCount(), 0);
    f.child<QLineEdit>(QStringLiteral("edSearchBtq"))->setText(QStringLiteral("oud"));
    ASSERT_EQ(oldModules.recordCount(), 1);
    data::Table& oldLines = *f.data.conversion().cdsBtqDbfXml();
    ASSERT_EQ(oldLines.recordCount(), 2);

    f.platform.clearCalls();
    // With cbNextLine ticked, the cursor may move on after use, so slot 3 is selected again before
    // checking.
    f.child<QCheckBox>(QStringLiteral("cbNextLine"))->setChecked(true);
    ASSERT_TRUE(f.selectSlot(3));
    ASSERT_TRUE(oldLines.first());
    f.child<QPushButton>(QStringLiteral("btnUseOld"))->click();
    EXPECT_TRUE(f.platform.messages().isEmpty());
    ASSERT_TRUE(f.selectSlot(3));
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    // "Set" becomes 48 and "Lang drukken" becomes 4. GROEP 1 and ADRES 1 resolve to kKeuken.
    EXPECT_EQ(f.actions().value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_EQ(f.actions().value(QStringLiteral("Flank")).toInt(), 4);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);

    // The second line's function is unknown: nothing is stored, and the installer is told.
    ASSERT_TRUE(oldLines.locate(QStringLiteral("REG"), 2));
    ASSERT_TRUE(f.selectSlot(5));
    f.child<QPushButton>(QStringLiteral("btnUseOld"))->click();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().first().text.contains(QStringLiteral("Onbekend")));
    ASSERT_TRUE(f.selectSlot(5));
    // Slot 5 keeps its default values.
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(f.actions().value(QStringLiteral("Function")).toInt(), 0);

    // "pins" takes the old module's PINS.
    f.child<QPushButton>(QStringLiteral("btnOldPins"))->click();
    EXPECT_EQ(f.members().value(QStringLiteral("Pins")).toInt(), 6);
}

// Any field that a read-back declares, but that has no child widget of that name, fails through
// child().
TEST(BtqWindow, EveryDeclaredReadBackHasItsFields) {
    BtqFixture f;
    for (const ReadBack& r : f.window->type().readBacks) {
        for (const QString& field : r.fields)
            f.child<QWidget>(field);
    }
}

TEST(BtqWindow, TheSoftTimerParametersKeepTheirCaptionsAndOnlyA23ChangesThemAlsoAfterAShow) {
    const struct {
        const char* version;
        bool enabled;
    } cases[] = {{"BTQ_23", true},
                 {"BTQ6W6R_23", true},
                 {"BT6W6R_23", true},
                 {"BTQ_22", false},
                 {"BT6W6R_1", false}};
    for (const auto& c : cases) {
        BtqFixture f(c.version);
        // Shown again: the show's parameter panel must not undo the member's.
        f.window->hide();
        f.window->show();
        auto* box1 = f.child<QCheckBox>(QStringLiteral("cbParam1"));
        EXPECT_EQ(box1->text(), QStringLiteral("SoftTimer actief")) << c.version;
        EXPECT_EQ(f.child<QCheckBox>(QStringLiteral("cbParam2"))->text(),
                  QStringLiteral("SoftTimer in minuten"))
            << c.version;
        EXPECT_EQ(box1->isEnabled(), c.enabled) << c.version;
        EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnSendParameters"))->isEnabled(), c.enabled)
            << c.version;
        EXPECT_FALSE(f.child<QCheckBox>(QStringLiteral("cbParam3"))->isEnabled()) << c.version;
    }
}

// The window base with one representative type (the motion detector's): the wiring of the
// common algorithms; the rules themselves are tested at the core level.
#include "bus/monitor_lines.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/table_files.h"
#include "members/ui/search_member_window.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/module_window.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Both detectors carry version "PXR_2", so the window's 'PXR*' member filter shows them and hides
// the kitchen relay ("KXW_3"). writeRows gives kZolder no rows, which makes it the member that
// raises the creation question.
const QString kHal = QStringLiteral("1011Ha");    // Beweging hal, group 1 address 11
const QString kZolder = QStringLiteral("1012Zo"); // without rows

struct WindowFixture : test::ModuleWindowBench {
    bus::MonitorLines monitor;
    qint64 now = 0;
    QString projectDir;
    std::unique_ptr<TModuleWindow> window;

    // Passing false keeps the virtual modules silent. What the window sends lands only in the
    // recording link, and no reply reaches the interpreter unless a test feeds one itself with
    // receiveTelegram.
    WindowFixture() : ModuleWindowBench(false) {
        // The router's clock reads the fixture's `now`. Time only moves when a test adds to it,
        // and waits only expire when checkExpiry is called afterwards.
        interpreter.router().setClock([this] { return now; });
        context.monitor = &monitor;
        projectDir = projectFolder();
        writeMembers();
        writeRows();
        // Both the members file and the action files must exist before the project opens, so
        // writeMembers and writeRows run first.
        EXPECT_TRUE(store.InitOpenProject(projectDir));
        window = std::make_unique<TModuleWindow>(context, *moduleTypeFor(WindowId::PXR));
        // Clears the calls made while opening the project and building the window, so each test
        // counts only the messages its own steps cause.
        platform.clearCalls();
    }

    void writeMembers() {
        test::writeMembersFile(projectDir, {{kHal, "Beweging hal", 1, 11, "PXR_2"},
                                            {kZolder, "Beweging zolder", 1, 12, "PXR_2"},
                                            {"1001Ke", "Keuken", 1, 1, "KXW_3"}});
    }

    // Rows 3 to 40 of the hal detector; slot 5 on towards the kitchen relay with Set.
    void writeRows() {
        // Writes 38 rows, slots 3 to 40 inclusive. Only slot 5 is on, aimed at the kitchen relay
        // with Function 48; every other row is off with an empty target.
        auto t = data::createProjectTableDefinition(QStringLiteral("cdsPXR"));
        ASSERT_TRUE(t->open().ok());
        for (int slot = 3; slot <= 40; ++slot) {
            ASSERT_TRUE(t->append());
            t->setValue(QStringLiteral("MemberID"), kHal);
            t->setValue(QStringLiteral("ActionNr"), slot);
            t->setValue(QStringLiteral("On_Off"), slot == 5);
            t->setValue(QStringLiteral("ActionID"),
                        slot == 5 ? QStringLiteral("1001Ke") : QString());
            t->setValue(QStringLiteral("Function"), slot == 5 ? 48 : 0);
            ASSERT_TRUE(t->post().ok());
        }
        ASSERT_TRUE(t->saveToFile(projectDir + QStringLiteral("/PXR.xml")).ok());
        // The kitchen relay: slot 3 (its ventilator) switches the hal detector with Set.
        auto k = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
        // Writes 126 rows, slots 2 to 127 of the kitchen relay. Slot 3 aims back at the hal
        // detector, and the read-out test compares the relay's reply against that row.
        ASSERT_TRUE(k->open().ok());
        for (int slot = 2; slot <= 127; ++slot) {
            ASSERT_TRUE(k->append());
            k->setValue(QStringLiteral("MemberID"), QStringLiteral("1001Ke"));
            k->setValue(QStringLiteral("ActionNr"), slot);
            k->setValue(QStringLiteral("On_Off"), slot == 3);
            k->setValue(QStringLiteral("ActionID"), slot == 3 ? kHal : QString());
            k->setValue(QStringLiteral("Function"), slot == 3 ? 48 : 0);
            ASSERT_TRUE(k->post().ok());
        }
        ASSERT_TRUE(k->saveToFile(projectDir + QStringLiteral("/KXW.xml")).ok());
    }

    void show(const QString& memberId) {
        // The remembered member is set before show, because showing is the step that selects it in
        // the members table.
        window->setRememberID(memberId);
        window->show();
    }
    data::Table& members() { return *data.project().cdsMembers(); }
    data::Table& actions() { return *data.project().cdsPXR(); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // Moves the action table's current row to the given slot. Tests assert on the result because a
    // failed locate would leave some other row current.
    bool selectSlot(int slot) { return actions().locate(QStringLiteral("ActionNr"), slot); }
};

} // namespace

TEST(ModuleWindow, ShowingFiltersTheTypeSetsTheViewAndSelectsTheRememberedMember) {
    WindowFixture f;
    f.show(kHal);
    // Showing filters the members by the window's type: only the two PXR_2 members match, so the
    // count is 2.
    EXPECT_EQ(f.members().filter(), QStringLiteral("version = 'PXR*'"));
    EXPECT_EQ(f.members().recordCount(), 2);
    EXPECT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), kHal);
    // The view shows slots 4 to 15, so 12 of the hal detector's 38 rows pass the filter.
    EXPECT_EQ(f.actions().filter(), QStringLiteral("ActionNr >=4 and ActionNr <= 15"));
    EXPECT_EQ(f.actions().recordCount(), 12);
    EXPECT_FALSE(f.window->First());
    // The captions of the member's parameters.
    EXPECT_NE(f.child<QCheckBox>(QStringLiteral("cbParam1"))->text(), QStringLiteral("."));
}

TEST(ModuleWindow, ProgModuleSendsTheTwelveRowsInViewAndProgActionTheCurrentRow) {
    WindowFixture f;
    f.show(kHal);
    f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
    // 12 rows in view at three telegrams each gives 36. The third telegram of row i carries slot 4
    // + i in byte0, which the loop below checks.
    ASSERT_EQ(f.link.written.size(), 36);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.link.written[3 * i + 2].byte0, 4 + i);
    // Slot 5 targets the kitchen relay (group 1, address 1) with Set.
    EXPECT_EQ(bus::toBytes(f.link.written.mid(3, 3)).toHex(' '), QByteArray("0b f1 01 31 05 00"));

    f.link.written.clear();
    // Slot 9 was written off with no target, so Prog action sends that row as it stands.
    ASSERT_TRUE(f.selectSlot(9)); // off
    f.child<QPushButton>(QStringLiteral("btnProgAction"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("0b f1 00 00 09 00"));
}

// Beside "Prog module", "alleen gewijzigde slots" sends only the rows whose slots differ from
// what the module is known to hold; a module known in nothing or current gets nothing from it.
TEST(ModuleWindow, OnlyTheChangedSlotsGoOutBesideTheFullProgram) {
    WindowFixture f;
    f.show(kHal);
    auto* changed = f.child<QPushButton>(QStringLiteral("btnProgChanged"));
    EXPECT_EQ(changed->text(), QStringLiteral("alleen gewijzigde slots"));
    changed->click();
    // Nothing is yet known of what the module holds, so the changed-only run sends nothing and
    // shows one message instead.
    EXPECT_TRUE(f.link.written.isEmpty()) << "nothing known of the module";
    ASSERT_EQ(f.platform.messages().size(), 1);

    // A full program records what the module holds. The next changed-only run therefore finds
    // every slot current and sends nothing.
    f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
    ASSERT_EQ(f.link.written.size(), 36);
    f.link.written.clear();
    changed->click();
    EXPECT_TRUE(f.link.written.isEmpty()) << "current";

    ASSERT_TRUE(f.selectSlot(9));
    ASSERT_TRUE(f.actions().edit());
    f.actions().setValue(QStringLiteral("On_Off"), true);
    f.actions().setValue(QStringLiteral("ActionID"), QStringLiteral("1001Ke"));
    // Only slot 9 now differs from what was last programmed, so the changed-only run sends that
    // one row as three telegrams.
    f.actions().setValue(QStringLiteral("Function"), 16);
    ASSERT_TRUE(f.actions().post().ok());
    changed->click();
    EXPECT_EQ(f.link.hex(), QByteArray("0b f1 01 11 09 00"));
    f.link.written.clear();
    changed->click();
    EXPECT_TRUE(f.link.written.isEmpty()) << "current again";
    // "Prog module" still sends every row.
    f.child<QPushButton>(QStringLiteral("btnProgModule"))->click();
    EXPECT_EQ(f.link.written.size(), 36);
}

TEST(ModuleWindow, DoubleClickTogglesOnlyOnOffAndErasingSendsNothing) {
    WindowFixture f;
    f.show(kHal);
    ASSERT_TRUE(f.selectSlot(5));
    auto* grid = f.child<QTableView>(QStringLiteral("dbgPXR"));
    // position is the current row within the filtered table. The grid's model uses the same row
    // number.
    const int row = f.actions().position();
    // Column 2 is not the on/off column, so this double click leaves On_Off as slot 5 had it: on.
    Q_EMIT grid->doubleClicked(grid->model()->index(row, 2)); // AName
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    Q_EMIT grid->doubleClicked(grid->model()->index(row, 4)); // On_Off
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    Q_EMIT grid->doubleClicked(grid->model()->index(row, 4));
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());

    // Erase clears the row's target, function and on/off only in the table. Nothing is programmed,
    // so the link stays empty.
    f.child<QPushButton>(QStringLiteral("btnErase"))->click();
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(f.actions().value(QStringLiteral("Function")).toInt(), 0);
    EXPECT_TRUE(f.actions().value(QStringLiteral("ActionID")).toString().isEmpty());
    EXPECT_TRUE(f.link.written.isEmpty());
}

// Enter on a grid's cell does what a double click on it does.
TEST(ModuleWindow, EnterOnTheActionGridActsAsADoubleClick) {
    WindowFixture f;
    f.show(kHal);
    ASSERT_TRUE(f.selectSlot(5));
    auto* grid = f.child<QTableView>(QStringLiteral("dbgPXR"));
    const int row = f.actions().position();
    // Key clicks only reach the grid while its window is active and the grid has focus.
    QApplication::setActiveWindow(f.window.get());
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 2)); // AName: nothing
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    grid->setCurrentIndex(grid->model()->index(row, 4)); // On_Off: toggled
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(f.actions().value(QStringLiteral("On_Off")).toBool());
    // The keypad Enter, sent with KeypadModifier, toggles On_Off just as Return does.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
}

TEST(ModuleWindow, NameSearchQuotesTheTextAndAnEmptySearchKeepsTheFilter) {
    WindowFixture f;
    f.show(kHal);
    auto* look = f.child<QLineEdit>(QStringLiteral("edLookName"));
    // The single quote in the search text is doubled inside the Like pattern, so the filter stays
    // one quoted string. No name contains "zol'", so no records match.
    look->setText(QStringLiteral("zol'"));
    EXPECT_EQ(f.members().filter(), QStringLiteral("Version='PXR*'and Name Like '%zol''%'"));
    EXPECT_EQ(f.members().recordCount(), 0);
    look->setText(QStringLiteral("zol"));
    // "zol" matches only "Beweging zolder".
    EXPECT_EQ(f.members().recordCount(), 1);
    // Clearing the text does not reset the filter; the last non-empty search stays in force.
    look->clear();
    EXPECT_EQ(f.members().filter(), QStringLiteral("Version='PXR*'and Name Like '%zol%'"));
}

TEST(ModuleWindow, AnsweringNoToTheCreationQuestionLeavesTheGridEmpty) {
    WindowFixture f;
    f.show(kHal);
    // Moving to kZolder, which has no rows, sets up the question that the cell click then asks.
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kZolder));
    f.platform.queueAnswer(MessageAnswer::No);
    // The queued No answers the single message, which is the creation question.
    f.window->dbgChoiseCellClick(2);
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text, kCreateRowsQuestion);
    EXPECT_EQ(f.actions().recordCount(), 0);
    // The window is on the member the grid shows, without rows: nothing of the member it was
    // on before is programmed into it.
    EXPECT_EQ(f.window->boundMemberId(), kZolder);
    f.link.written.clear();
    f.window->ProgModule();
    EXPECT_TRUE(f.link.written.isEmpty());
}

// Rows changed by another window are saved before the window reads its table again.
TEST(ModuleWindow, ShowingAgainKeepsRowsChangedAndNotYetSaved) {
    WindowFixture f;
    f.show(kHal);
    // The row is changed and posted straight into the table while the window is hidden. Showing
    // again must save it before rereading the file, or slot 7 would revert to off.
    f.window->hide();
    ASSERT_TRUE(f.selectSlot(7));
    f.actions().setValue(QStringLiteral("On_Off"), true);
    ASSERT_TRUE(f.actions().post().ok());
    f.window->show();
    ASSERT_TRUE(f.selectSlot(7));
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
}

TEST(ModuleWindow, AFailedSaveOnCloseIsReportedAndTheRowsStay) {
    WindowFixture f;
    f.show(kHal);
    ASSERT_TRUE(f.selectSlot(7));
    f.actions().setValue(QStringLiteral("On_Off"), true);
    ASSERT_TRUE(f.actions().post().ok());
    // The file cannot be written: a folder stands where it should be.
    const QString file = f.projectDir + QStringLiteral("/PXR.xml");
    // Replacing the file with a folder of the same name makes its save fail.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/x")));
    // The failed save keeps both the window and the table open with the unsaved row. The failure
    // is reported in one message that names the file.
    f.window->close();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().first().text.contains(QStringLiteral("PXR.xml")));
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(f.actions().isOpen());
    ASSERT_TRUE(f.selectSlot(7));
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());

    // Writable again: the next close writes the row and closes.
    ASSERT_TRUE(QDir(file).removeRecursively());
    f.window->close();
    EXPECT_FALSE(f.window->isVisible());
    // The count is still one: the second close succeeded without a message.
    EXPECT_EQ(f.platform.messages().size(), 1);
    auto read = data::createProjectTableDefinition(QStringLiteral("cdsPXR"));
    ASSERT_TRUE(read->loadFromFile(file).ok());
    // Looks the row up by member and slot in the file just written. RowId(0) means no row was
    // found.
    const data::RowId slot = read->findKey(QStringLiteral("cdsPXRIndex1"), {kHal, 7});
    ASSERT_NE(slot, data::RowId(0));
    EXPECT_TRUE(read->rowValue(slot, QStringLiteral("On_Off")).toBool());
}

TEST(ModuleWindow, AReadBackLandsInItsFieldOrTellsThatNoReplyCame) {
    WindowFixture f;
    f.show(kHal);
    // The field is parented to the window, so it is destroyed along with it. Its object name is
    // where the answer to the ask lands.
    auto* field = new QLineEdit(f.window.get());
    field->setObjectName(QStringLiteral("edAskAndin"));
    ASSERT_TRUE(f.window->Ask(QStringLiteral("cbAskAndIn")));
    EXPECT_EQ(f.link.hex(), QByteArray("02 e0 0b d1"));
    // A telegram of the kind the ask waits for puts its first byte, 5, into the field.
    f.interpreter.receiveTelegram(bus::Telegram::raw(5, 0xBF));
    EXPECT_EQ(field->text(), QStringLiteral("5"));

    QStringList noReply;
    QObject::connect(f.window.get(), &TModuleWindow::noReply,
                     [&noReply](const QString& flag) { noReply << flag; });
    ASSERT_TRUE(f.window->Ask(QStringLiteral("cbAskAndIn")));
    // Moving one millisecond past the timeout on the fixture's clock makes checkExpiry drop the
    // wait and emit noReply with the ask's flag name.
    f.now += bus::kReadBackTimeoutMs + 1;
    f.interpreter.router().checkExpiry();
    EXPECT_EQ(noReply, QStringList{"cbAskAndIn"});
    EXPECT_TRUE(
        f.child<QLabel>(QStringLiteral("lblStatus"))->text().contains(TModuleWindow::kNoReply));
    // A later reply of the same kind no longer lands here.
    f.interpreter.receiveTelegram(bus::Telegram::raw(9, 0xBF));
    EXPECT_EQ(field->text(), QStringLiteral("5"));
}

TEST(ModuleWindow, AnsweringYesCreatesTheDefaultRowsOfTheType) {
    WindowFixture f;
    f.show(kHal);
    ASSERT_TRUE(f.members().locate(QStringLiteral("MemberID"), kZolder));
    f.platform.queueAnswer(MessageAnswer::Yes);
    // Answering Yes creates the PXR type's default rows for kZolder and makes it the remembered
    // member.
    f.window->dbgChoiseCellClick(2);
    EXPECT_EQ(f.window->RememberID(), kZolder);
    EXPECT_EQ(f.actions().recordCount(), 12); // in view: 4 to 15
    f.actions().setFiltered(false);
    // With the filter lifted, every created row counts: 40 − 3 + 1 = 38, the same slots as the hal
    // detector's file.
    EXPECT_EQ(f.actions().recordCount(), 38); // 3 to 40
}

TEST(ModuleWindow, DataInvoegenSwitchesTheRowOnHandsOverTheTableAndOpensTheChooser) {
    WindowFixture f;
    QWidget chooser;
    // These context lookups stand in for the application's windows. Only AutoProg resolves, to a
    // plain widget whose visibility shows that the chooser was opened.
    f.context.findWindow = [&chooser](WindowId id) {
        return id == WindowId::AutoProg ? &chooser : nullptr;
    };
    f.context.showWindow = [&chooser](WindowId id) {
        if (id != WindowId::AutoProg)
            return false;
        chooser.show();
        return true;
    };
    f.show(kHal);
    ASSERT_TRUE(f.selectSlot(7));
    // Data invoegen switches the current row on, hands the action table over to handOver and shows
    // the chooser, as the three checks below confirm.
    f.child<QPushButton>(QStringLiteral("btnInsert"))->click();
    EXPECT_TRUE(f.actions().value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(f.handOver.table(), &f.actions());
    EXPECT_TRUE(chooser.isVisible());
}

TEST(ModuleWindow, AReadOutComparesTheModulesSlotsAndShowsTheResult) {
    WindowFixture f;
    // A second window, of the relay type, shares the fixture's context and project tables. Showing
    // it moves the members table to 1001Ke.
    TModuleWindow relay(f.context, *moduleTypeFor(WindowId::KXW));
    relay.setRememberID(QStringLiteral("1001Ke"));
    relay.show();
    ASSERT_EQ(f.members().value(QStringLiteral("MemberID")).toString(), QStringLiteral("1001Ke"));
    ASSERT_TRUE(relay.StartReadout(18)); // the ventilator slot
    EXPECT_EQ(f.link.hex(), QByteArray("12 e0 01 d1"));
    auto* result = test::requireChild<QTableView>(&relay, QStringLiteral("dbgReadOut"));
    // The read-out grid stays hidden until a result comes in.
    EXPECT_FALSE(result->isVisibleTo(&relay));
    // The interface hands the request back, then the module its slot 3: (11, 0x31).
    for (const bus::Telegram t :
         {bus::Telegram::raw(0x12, 0xE0), bus::Telegram::raw(1, 0xD1), bus::Telegram::raw(11, 0x91),
          bus::Telegram::raw(3, 0x91), bus::Telegram::raw(0x31, 0x91)})
        f.interpreter.receiveTelegram(t);
    // One slot is compared, and it matches the relay's slot 3 row from writeRows. So ok is true,
    // the result grid appears and cdsReadOut holds "Ok".
    ASSERT_EQ(relay.lastReadOut().size(), 1);
    EXPECT_TRUE(relay.lastReadOut().first().ok);
    EXPECT_TRUE(result->isVisibleTo(&relay));
    EXPECT_EQ(f.data.project().cdsReadOut()->value(QStringLiteral("Ok")).toString(),
              QStringLiteral("Ok"));
}

namespace {

// A window whose show only opens its table (as the windows that share one table do).
class OpenOnlyWindow : public TModuleWindow {
public:
    using TModuleWindow::TModuleWindow;

protected:
    // OpenOnly makes show only open the table, without the save-and-reload that the base window
    // performs.
    TableOnShow tableOnShow() const override { return TableOnShow::OpenOnly; }
};

} // namespace

TEST(ModuleWindow, AShowReloadsTheTableUnlessTheWindowOnlyOpensIt) {
    // Each pass builds its own fixture, so the two cases share no folders, files or tables.
    for (const bool openOnly : {false, true}) {
        WindowFixture f;
        if (openOnly)
            f.window = std::make_unique<OpenOnlyWindow>(f.context, *moduleTypeFor(WindowId::PXR));
        f.show(kHal);
        EXPECT_TRUE(f.actions().isOpen());
        // The file as another program left it after the table was read: a reload saves the
        // table over it first, a show that only opens leaves it alone.
        const QString file = f.projectDir + QStringLiteral("/PXR.xml");
        // The marker is appended to the file after the first show has read it.
        const QByteArray marked = test::readFileBytes(file) + "<!-- kept -->\n";
        test::writeFileBytes(file, marked);
        f.window->hide();
        f.show(kHal);
        // A reload saves the table over the file, which drops the marker; only the open-only
        // window leaves the file as marked. Both cases end with the same 12 rows in view.
        EXPECT_EQ(test::readFileBytes(file) == marked, openOnly) << openOnly;
        EXPECT_EQ(f.actions().recordCount(), 12) << openOnly;
    }
}

TEST(ModuleWindow, AStandingWaitStaysArmedUntilTheWindowCloses) {
    WindowFixture f;
    TModuleWindow climate(f.context, *moduleTypeFor(WindowId::HVQ));
    climate.show();
    bus::ReadBackWait* live = climate.armUntilClosed(QStringLiteral("CheckVal"));
    ASSERT_NE(live, nullptr);
    // The wait's name is "THVQ" joined to the flag with a dot.
    EXPECT_EQ(live->name(), QStringLiteral("THVQ.CheckVal"));
    // Sixty timeouts pass, yet checkExpiry does not expire a wait armed until the window closes.
    f.now += 60 * bus::kReadBackTimeoutMs;
    f.interpreter.router().checkExpiry();
    EXPECT_TRUE(live->isArmed());
    climate.close();
    // Closing the window disarms the wait, which the router still finds by its name.
    EXPECT_FALSE(f.interpreter.router().wait(QStringLiteral("THVQ.CheckVal"))->isArmed());
}

TEST(ModuleWindow, ZoekActieadresShowsTheTargetInTheOpenSearchWindowAndSearchesAgain) {
    WindowFixture f;
    // Nothing around it but the project's tables and files.
    members::TSearchMember search({f.platform,
                                   f.data.project(),
                                   std::make_shared<members::StoreTableFiles>(f.store),
                                   nullptr,
                                   QString(),
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {}});
    // Only SearchMember resolves, to the search window built above; showWindow shows it and
    // reports success.
    f.context.findWindow = [&search](WindowId id) -> QWidget* {
        return id == WindowId::SearchMember ? &search : nullptr;
    };
    f.context.showWindow = [&search](WindowId id) {
        if (id != WindowId::SearchMember)
            return false;
        search.show();
        return true;
    };
    const auto text = [&search](const char* name) {
        return test::requireChild<QLineEdit>(&search, QString::fromLatin1(name))->text();
    };
    // The search is open on the zolder detector, at which nothing aims.
    search.setMemberId(kZolder);
    search.show();
    ASSERT_EQ(text("edName"), QStringLiteral("Beweging zolder"));
    // lblCountPXR counts the detector rows that aim at the shown member. None aim at the zolder
    // detector.
    const auto* pxrCount = test::requireChild<QLabel>(&search, QStringLiteral("lblCountPXR"));
    ASSERT_EQ(pxrCount->text(), QStringLiteral("0"));

    // The hal detector's slot 5 aims at the kitchen relay (1/1), as does nothing else.
    f.show(kHal);
    ASSERT_TRUE(f.selectSlot(5));
    // Takes the current row's target, 1001Ke, into the already open search window. Its fields and
    // its PXR count then follow that member: one hal row aims there.
    f.child<QAction>(QStringLiteral("ZoekActieadres1"))->trigger();
    EXPECT_EQ(text("edMemberID"), QStringLiteral("1001Ke"));
    EXPECT_EQ(QStringList({text("edGr"), text("edAd"), text("edName")}),
              QStringList({"1", "1", "Keuken"}));
    EXPECT_EQ(pxrCount->text(), QStringLiteral("1"));
    EXPECT_TRUE(search.isVisible());
}

TEST(ModuleWindow, ATypeThatNamesItsModuleTestsGetsThoseButtonsOnly) {
    WindowFixture f;
    // A copy of the PXR type is given two module tests of its own. The window then shows just
    // those buttons, and standard ones such as btnVersion are absent.
    ModuleType detector = *moduleTypeFor(WindowId::PXR);
    detector.moduleTests = {
        {QStringLiteral("btnSensorOn"), QStringLiteral("Sensor continu"), ModuleTest::Set},
        {QStringLiteral("btnReboot"), QStringLiteral("Reboot"), ModuleTest::Reboot}};
    f.window = std::make_unique<TModuleWindow>(f.context, detector);
    f.show(kHal);
    EXPECT_EQ(f.window->findChild<QPushButton*>(QStringLiteral("btnVersion")), nullptr);
    auto* sensorOn = f.child<QPushButton>(QStringLiteral("btnSensorOn"));
    EXPECT_EQ(sensorOn->text(), QStringLiteral("Sensor continu"));
    f.link.written.clear();
    // The Set test goes straight to the shown member's address.
    sensorOn->click();
    EXPECT_EQ(f.link.hex(), QByteArray("0b 31")); // Set to Beweging hal, group 1 address 11
    // The standard eight where the type names none.
    EXPECT_EQ(standardModuleTests().size(), 8);
    f.window.reset(); // before the type it was made with
}

TEST(ModuleWindow, HelpAndTheHelpPictureOpenTheManual) {
    WindowFixture f;
    int shown = 0;
    // showHelp is counted instead of opening anything. The picture button and the Help2 action
    // each call it once.
    f.context.showHelp = [&shown] { ++shown; };
    f.show(kHal);
    auto* picture = f.child<QToolButton>(QStringLiteral("imgHelp"));
    EXPECT_EQ(picture->toolTip(), QStringLiteral("Open de handleiding."));
    picture->click();
    EXPECT_EQ(shown, 1);
    f.window->findChild<QAction*>(QStringLiteral("Help2"))->trigger();
    EXPECT_EQ(shown, 2);
}

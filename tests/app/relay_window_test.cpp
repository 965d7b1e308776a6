// The relay window in the program: opened from the members grid, filled through the choosers
// and the lookup, programmed into the virtual relay module, read back and printed.
#include "app/members_window.h"
#include "app/receive_path.h"
#include "bus/interpreter.h"
#include "bus/sender.h"
#include "members/action_handover.h"
#include "members/lookup_modes.h"
#include "members/ui/auto_prog_window.h"
#include "members/ui/lookup_window.h"
#include "members_fixture.h"
#include "modules/ui/compare_window.h"
#include "modules/ui/kxw_window.h"
#include "reports/pdf_text.h"
#include "virtual_module.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace zvr;

namespace {

// The fixture builds a project with three members and one virtual relay module at 1/10. Telegrams
// the sender emits come back as received traffic, followed by the module's replies. This lets
// programming and read-back run end to end.
struct RelayProgram : ::testing::Test {
    members::ActionHandOver handOver; // outlives the windows
    // Members are destroyed in reverse order of declaration. Because handOver is declared before
    // f, the fixture and its windows are destroyed while handOver still exists.
    test::MembersFixture f;
    // This is held by pointer because it must be built in SetUp, after the hand-over is set on the
    // context and the report files exist.
    std::unique_ptr<app::ReceivePath> receive;
    // Only the relay added in SetUp is simulated. Telegrams to any other address get only what
    // hear returns for them.
    sim::VirtualModules modules;

    void SetUp() override {
        // This must be set before the receive path and the windows are created from the context.
        f.context.handOver = &handOver;
        // The program's report definitions of the printed relay logic.
        for (const char* logic : {"AND", "OR", "LOOP"})
            test::writeFileBytes(
                f.appDir.file(QStringLiteral("Reports/PrintKXW_%1.rav").arg(QLatin1String(logic))),
                QByteArray("logic\n"));
        // It is built before open, so the project's members are loaded with the receive side
        // already wired.
        receive = std::make_unique<app::ReceivePath>(f.context);
        f.open({{1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3")},
                {1, 11, QStringLiteral("Relais berging"), QStringLiteral("KXW_3")},
                {3, 5, QStringLiteral("Dimmer salon"), QStringLiteral("GLO2P_1")}});
        // Only "Relais keuken" (1/10, KXW_3) has a module. "Relais berging" and the dimmer exist
        // only as project members.
        sim::VirtualModule relay;
        relay.at = {1, 10};
        relay.version = QStringLiteral("KXW_3");
        modules.add(relay);
        // The interface hands every telegram back, and the module answers after it.
        QObject::connect(&f.bus.sender(), &bus::Sender::sequenceSent,
                         [this](const bus::Sequence& sent) {
                             // Each sent telegram goes to the interpreter before the module's
                             // replies to it. The interpreter therefore sees every request ahead
                             // of its answer, as on a real bus.
                             for (const bus::Telegram t : sent) {
                                 f.context.interpreter->receiveTelegram(t);
                                 for (const bus::Telegram reply : modules.hear(1, t).replies)
                                     f.context.interpreter->receiveTelegram(reply);
                             }
                         });
    }

    // Double-clicks the member in the members grid; the relay window opens on it (null, with a
    // failure, when it does not).
    modules::TKXW* openFromMembersGrid(const QString& name) {
        // The double-click is emitted on the grid's current index, so the select call decides
        // which member the window opens on.
        f.select(name);
        Q_EMIT f.grid()->doubleClicked(f.grid()->currentIndex());
        auto* kxw = f.windows.get<modules::TKXW>(app::WindowId::KXW);
        if (!kxw || !kxw->isVisible()) {
            // ADD_FAILURE does not stop the test. Callers therefore get null and must assert on it
            // themselves.
            ADD_FAILURE() << "the relay window did not open on " << name.toStdString();
            return nullptr;
        }
        return kxw;
    }
    // The same for a member without rows yet: a click in the window's member grid asks, and Yes
    // makes its default rows.
    modules::TKXW* openWithDefaultRows(const QString& name) {
        modules::TKXW* kxw = openFromMembersGrid(name);
        if (kxw) {
            // The answer is queued before the click, because the question is asked during the
            // click and takes the next queued answer.
            f.platform.queueAnswer(MessageAnswer::Yes);
            kxw->dbgChoiseCellClick(2);
        }
        return kxw;
    }

    // Clicks the lookup's row of that member.
    void pick(const QString& name) {
        // ASSERT and FAIL inside this void helper only end the helper. The calling test goes on
        // after a missed pick.
        auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
        ASSERT_TRUE(lookup->isVisible());
        auto* grid = test::requireChild<QTableView>(lookup, QStringLiteral("DBGrid1"));
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            // Members are matched by the display text in column 2. The first matching row is
            // clicked.
            if (grid->model()->index(r, 2).data().toString() == name) {
                Q_EMIT grid->clicked(grid->model()->index(r, 2));
                return;
            }
        }
        // When no row matches, the names actually listed are collected for the failure message.
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, 2).data().toString();
        FAIL() << "no " << name.toStdString()
               << " in the lookup: " << shown.join(QLatin1Char(',')).toStdString();
    }
};

} // namespace

TEST_F(RelayProgram, AnAndConditionAndALoopLineFilledProgrammedReadBackOkAndPrinted) {
    f.select(QStringLiteral("Relais keuken"));
    // The MemberID is read while the selection sits on "Relais keuken". This gives the value
    // RememberID must match once the window is open.
    const QString keuken = f.members().value(QStringLiteral("MemberID")).toString();
    // The member has no rows yet: a click in the window's member grid creates them.
    auto* kxw = openWithDefaultRows(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    const auto button = [kxw](const char* name) {
        return test::requireChild<QAbstractButton>(kxw, QString::fromLatin1(name));
    };
    data::Table& actions = *f.data.project().cdsKXW();
    ASSERT_EQ(kxw->RememberID(), keuken);
    f.platform.clearCalls();
    // Without these two check boxes, the And and Loop pages' slots are not the ones programmed and
    // read back below.
    button("cbParam9")->click();  // And functie gebruiken
    button("cbParam11")->click(); // Loop functie gebruiken

    // AND: slot 14 through the chooser (Set/Reset offered) and the lookup.
    kxw->selectPage(modules::RelayPage::And);
    // Locating slot 14 makes it the current row, which is the row btnInsert and the later pick
    // fill.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 14));
    button("btnInsert")->click();
    auto* autoProg = f.windows.get<members::TAutoProg>(app::WindowId::AutoProg);
    ASSERT_TRUE(autoProg->isVisible());
    // The chooser's Set choice becomes the row's function. Here that is 48, checked below; Reset
    // gives 16.
    test::requireChild<QAbstractButton>(autoProg, QStringLiteral("btnSet"))->click();
    pick(QStringLiteral("Relais berging"));
    // The row is located again so the checks read slot 14, whatever row the pick left current.
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 14));
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 48);
    EXPECT_TRUE(actions.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(actions.value(QStringLiteral("AName")).toString(), QStringLiteral("Relais berging"));

    // LOOP: line 1 (slot 43) the same way.
    kxw->selectPage(modules::RelayPage::Loop);
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 43));
    button("btnInsert")->click();
    test::requireChild<QAbstractButton>(autoProg, QStringLiteral("btnReset"))->click();
    pick(QStringLiteral("Relais berging"));
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 43));
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 16);
    EXPECT_EQ(actions.value(QStringLiteral("AName")).toString(), QStringLiteral("Relais berging"));

    // Programmed page by page, then read back: every slot "Ok".
    f.link.written.clear();
    for (const auto page : {modules::RelayPage::And, modules::RelayPage::Loop}) {
        kxw->selectPage(page);
        button("btnProgFunction")->click();
    }
    // The two pages hold 95 slots: 6 plus 8 on the And page and 81 on the Loop page, as the
    // read-outs below confirm. The expectation is three writes for each slot.
    EXPECT_EQ(f.link.written.size(), (14 + 81) * 3);
    EXPECT_TRUE(f.platform.messages().isEmpty())
        << f.platform.messages().first().text.toStdString();
    // Each entry names the page to select, the read-out button and the number of slots that button
    // must report. The And page is read in two parts.
    for (const auto& [page, name, slotCount] :
         {std::tuple{modules::RelayPage::And, "btnReadOutAndIn", 6},
          std::tuple{modules::RelayPage::And, "btnReadOutAndOut", 8},
          std::tuple{modules::RelayPage::Loop, "btnReadOutLoop", 81}}) {
        kxw->selectPage(page);
        button(name)->click();
        // The size is asserted first, so a short read-out stops here instead of being checked slot
        // by slot.
        ASSERT_EQ(kxw->lastReadOut().size(), slotCount) << name;
        for (const modules::SlotCheck& check : kxw->lastReadOut())
            EXPECT_TRUE(check.ok) << name << " slot " << check.slot;
    }

    // "Print And": the member's And function in the project folder.
    kxw->selectPage(modules::RelayPage::And);
    kxw->findChild<QAction*>(QStringLiteral("mPrintAnd"))->trigger();
    const auto pdf =
        test::readPdfText(test::readFileBytes(f.projectDir + QStringLiteral("/KXW_AND.PDF")));
    EXPECT_TRUE(pdf.isPdf);
    // The picked target's name in the printed text shows the PDF was made from the filled And
    // rows.
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Relais berging")));
    kxw->close();
}

TEST_F(RelayProgram, TheRollShutterPairIsMadeThroughTheLookupAndRemovedAfterYes) {
    auto* kxw = openFromMembersGrid(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    data::Table& members = f.members();
    const QString keuken = members.value(QStringLiteral("MemberID")).toString();

    // Written telegrams are cleared so the later check sees only what the link step sent.
    f.link.written.clear();
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnRollInsert"))->click();
    auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
    // The roll button opens the shared lookup in its roll-link mode. That mode decides what a pick
    // does.
    EXPECT_EQ(lookup->RetVal, members::kLookupModeRollLinkRelay);
    pick(QStringLiteral("Relais berging"));
    // After the pick the members cursor is back on "Relais keuken". Its ScreenName, Param4 and
    // MemberType now record the pair with "Relais berging".
    EXPECT_EQ(members.value(QStringLiteral("MemberID")).toString(), keuken);
    EXPECT_EQ(members.value(QStringLiteral("ScreenName")).toString(),
              QStringLiteral("Relais berging"));
    EXPECT_TRUE(members.value(QStringLiteral("Param4")).toBool());
    EXPECT_EQ(members.value(QStringLiteral("MemberType")).toInt(), 20);
    EXPECT_FALSE(f.link.written.isEmpty()); // both members' parameters

    // Removing asks first; No keeps the pair.
    f.platform.queueAnswer(MessageAnswer::No);
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnRollRemove"))->click();
    // A non-empty ScreenID means the pair survived the No.
    EXPECT_FALSE(members.value(QStringLiteral("ScreenID")).toString().isEmpty());
    f.platform.queueAnswer(MessageAnswer::Yes);
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnRollRemove"))->click();
    // After Yes the cursor is still on the window's member, and its ScreenID is cleared.
    EXPECT_EQ(members.value(QStringLiteral("MemberID")).toString(), keuken);
    EXPECT_TRUE(members.value(QStringLiteral("ScreenID")).toString().isEmpty());
    // The partner is located too, because removal must clear both sides of the pair.
    ASSERT_TRUE(members.locate(QStringLiteral("Name"), QStringLiteral("Relais berging")));
    EXPECT_TRUE(members.value(QStringLiteral("ScreenID")).toString().isEmpty());
    kxw->close();
}

TEST_F(RelayProgram, TheVentilatorTargetIsChosenInTheLookupAndProgrammedWithFunctionZero) {
    auto* kxw = openWithDefaultRows(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    kxw->selectPage(modules::RelayPage::TimersRol);
    data::Table& actions = *f.data.project().cdsKXW();
    EXPECT_EQ(actions.recordCount(), 1);

    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnInsertVentilator"))->click();
    // The ventilator button opens the lookup in target mode, so a pick fills the current action
    // row instead of linking members.
    EXPECT_EQ(f.windows.get<members::TLookup>(app::WindowId::Lookup)->RetVal,
              members::kLookupModeTarget);
    pick(QStringLiteral("Relais berging")); // group 1, address 11
    // The picked target lands in the row with ActionNr 3, switched on and with function 0.
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 3);
    EXPECT_TRUE(actions.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 0);

    // Written telegrams are cleared so the comparison below sees exactly the telegram the
    // ventilator button sends.
    f.link.written.clear();
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnProgVentilator"))->click();
    EXPECT_EQ(bus::toBytes(f.link.written).toHex(' '), QByteArray("0a f1 0b 01 03 00"));
    kxw->close();
}

TEST_F(RelayProgram, SeriesModeFillsLoopLinesOneAfterTheOtherUntilProgramFunctie) {
    auto* kxw = openWithDefaultRows(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    // The Loop page's function has to be switched on before its lines are used.
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("cbParam11"))->click();
    kxw->selectPage(modules::RelayPage::Loop);
    // In series mode each pick fills the current line and moves to the next, until Program Functie
    // ends the mode.
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("cbSeries"))->click();
    data::Table& actions = *f.data.project().cdsKXW();
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 43));

    // A loop line offers Set and Reset only in series mode.
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnInsert"))->click();
    auto* autoProg = f.windows.get<members::TAutoProg>(app::WindowId::AutoProg);
    // In series mode the chooser offers no Toggle on a loop line.
    EXPECT_FALSE(
        test::requireChild<QAbstractButton>(autoProg, QStringLiteral("btnToggle"))->isVisible());
    test::requireChild<QAbstractButton>(autoProg, QStringLiteral("btnReset"))->click();
    // The chosen Reset is kept as the series function, 16, and is applied to every line filled in
    // this run.
    EXPECT_EQ(kxw->seriesFunction(), 16);
    pick(QStringLiteral("Relais berging"));
    auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
    // In series mode the pick does not close the lookup, so the next line can be chosen at once.
    EXPECT_TRUE(lookup->isVisible()); // it stays for the next line
    // Filling slot 43 has moved the cursor to 44, which now holds the picked target switched on
    // with function 16.
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 44);
    EXPECT_TRUE(actions.value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 16);
    pick(QStringLiteral("Relais keuken"));
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 45);
    ASSERT_TRUE(actions.locate(QStringLiteral("ActionNr"), 44));
    EXPECT_EQ(actions.value(QStringLiteral("AName")).toString(), QStringLiteral("Relais keuken"));

    // "Program Functie" ends series mode and closes the lookup.
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnProgFunction"))->click();
    EXPECT_FALSE(kxw->seriesMode());
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 42); // the first row
    kxw->close();
}

TEST_F(RelayProgram, TheReadOutCopyButtonOpensTheLookupInItsOwnModeWithTheAddressFilter) {
    auto* kxw = openWithDefaultRows(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    auto* lookup = f.windows.get<members::TLookup>(app::WindowId::Lookup);
    // Another window left the lookup in the roll-shutter link mode.
    lookup->showMode(members::kLookupModeRollLinkRelay);
    lookup->close();
    // The module holds a Set of 2/77 in slot 14, a place no member of the project has.
    modules.apply({{1, 10}, 14, bus::Telegram::raw(77, 0x32)});
    kxw->selectPage(modules::RelayPage::And);
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnReadOutAndIn"))->click();
    ASSERT_EQ(kxw->lastReadOut().size(), 6);
    // The first read-back slot is 14, the one changed above, so it is reported not Ok.
    EXPECT_FALSE(kxw->lastReadOut().first().ok);
    data::Table& actions = *f.data.project().cdsKXW();
    ASSERT_EQ(actions.value(QStringLiteral("ActionNr")).toInt(), 14);
    // The copy button opens the lookup in target-only mode. Its filter is built from the read-back
    // slot's address and group.
    test::requireChild<QAbstractButton>(kxw, QStringLiteral("btnCopyReadOut"))->click();
    ASSERT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->RetVal, members::kLookupModeTargetOnly);
    EXPECT_EQ(test::requireChild<QLineEdit>(lookup, QStringLiteral("edFilter"))->text(),
              QStringLiteral("Address = '77' and Group = '2'"));
    // No member matches that filter, so the lookup shows no rows.
    EXPECT_EQ(
        test::requireChild<QTableView>(lookup, QStringLiteral("DBGrid1"))->model()->rowCount(), 0);
    // The copy only opens the lookup, so the row keeps function 48.
    EXPECT_EQ(actions.value(QStringLiteral("Function")).toInt(), 48);
    kxw->close();
}

// "Installatie vergelijken" over the same virtual module: programmed from the project, compared
// Ok; one slot changed in the module is the one row of the grid, and it opens the member's
// window.
TEST_F(RelayProgram, TheInstallationComparisonNamesTheOneSlotThatDiffersAndOpensItsWindow) {
    f.select(QStringLiteral("Relais keuken"));
    const QString keuken = f.members().value(QStringLiteral("MemberID")).toString();
    auto* kxw = openWithDefaultRows(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(kxw);
    // The window is closed now, so the double-click at the end has to reopen it.
    kxw->close();

    auto* compare =
        f.windows.get<modules::TCompareInstallation>(app::WindowId::CompareInstallation);
    ASSERT_TRUE(compare);
    f.main->findChild<QAction*>(QStringLiteral("mCompareInstallation"))->trigger();
    ASSERT_TRUE(compare->isVisible());
    // Member mode compares only the member named in the edit box. A single comparison is therefore
    // expected.
    test::requireChild<QAbstractButton>(compare, QStringLiteral("rbMember"))->click();
    test::requireChild<QLineEdit>(compare, QStringLiteral("edMember"))
        ->setText(QStringLiteral("Relais keuken"));
    // Programming from the project before comparing makes module and project agree, so the first
    // comparison has no differences.
    test::requireChild<QAbstractButton>(compare, QStringLiteral("btnProgram"))->click();
    test::requireChild<QAbstractButton>(compare, QStringLiteral("btnCompare"))->click();
    auto* grid = test::requireChild<QTableWidget>(compare, QStringLiteral("grdDifferences"));
    ASSERT_EQ(compare->comparisons().size(), 1);
    EXPECT_TRUE(compare->comparisons().front().allOk());
    EXPECT_GT(compare->comparisons().front().ok, 0);
    EXPECT_EQ(grid->rowCount(), 0);

    // Slot 43 (the first loop line) changed in the module itself.
    ASSERT_TRUE(modules.apply({{1, 10}, 43, bus::Telegram::raw(0x12, 0x34)}));
    test::requireChild<QAbstractButton>(compare, QStringLiteral("btnCompare"))->click();
    ASSERT_EQ(grid->rowCount(), 1);
    // The grid's columns give the member's name, the slot number and the bytes read from the
    // module.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Relais keuken"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("43"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("12 34"));
    EXPECT_TRUE(test::requireChild<QLabel>(compare, QStringLiteral("lblSummary"))
                    ->text()
                    .startsWith(QStringLiteral("0 modules Ok, 1 met verschillen")));

    // Double-clicking the difference reopens the relay window on the compared member, on the page
    // that holds slot 43.
    Q_EMIT grid->cellDoubleClicked(0, 1);
    EXPECT_TRUE(kxw->isVisible());
    EXPECT_EQ(kxw->RememberID(), keuken);
    EXPECT_EQ(kxw->page(), modules::RelayPage::Loop);
    kxw->close();

    // "Afdrukken": the comparison as a PDF in the project folder, then shown.
    f.platform.clearCalls();
    test::requireChild<QAbstractButton>(compare, QStringLiteral("btnPrint"))->click();
    const QString pdf = QDir(f.project.ProjDir()).filePath(QStringLiteral("Vergelijking.PDF"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto printed = test::readPdfText(file.readAll());
    EXPECT_TRUE(printed.isPdf);
    EXPECT_TRUE(printed.all().contains(QStringLiteral("Installatie vergelijken")));
    EXPECT_TRUE(printed.all().contains(QStringLiteral("12 34")));
    // The PDF is opened exactly once, and the argument is the path that was written.
    ASSERT_EQ(f.platform.count(test::PlatformCallKind::OpenDocument), 1);
    EXPECT_EQ(f.platform.calls(test::PlatformCallKind::OpenDocument).front().arguments.value(0),
              pdf);

    // The members grid's selection: the one row selected is the one member compared.
    QTableView* members = f.main->members()->grid();
    // The selection is cleared and then set to one member, so selection mode compares exactly that
    // member.
    members->selectionModel()->clearSelection();
    f.select(QStringLiteral("Relais keuken"));
    test::requireChild<QAbstractButton>(compare, QStringLiteral("rbSelection"))->click();
    test::requireChild<QAbstractButton>(compare, QStringLiteral("btnCompare"))->click();
    ASSERT_EQ(compare->comparisons().size(), 1);
    EXPECT_EQ(compare->comparisons().front().who.memberId, keuken);
    compare->close();
}

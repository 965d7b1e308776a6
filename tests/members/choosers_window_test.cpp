/*
 * Drives the three chooser windows, TLookup, TDataBox and TAutoProg, over one open project and
 * checks what each click writes into the cdsKXW rows. The fixture builds the lookup and the data
 * box first, hands both to TAutoProg, and then links all three. A typical test moves the table to
 * a slot, picks a function in TAutoProg, picks a member by clicking its name in the lookup grid,
 * and reads the stored row back. Visibility checks along the way show which chooser is meant to
 * stay open after each step.
 */
#include "members/project_fixture.h"
#include "members/ui/auto_prog_window.h"
#include "members/ui/data_box_window.h"
#include "members/ui/lookup_window.h"
#include "support/widget_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::requireChild;

namespace {

struct ChooserWindows : ::testing::Test {
    test::ProjectFixture f;
    std::unique_ptr<TLookup> lookup;
    std::unique_ptr<TDataBox> dataBox;
    std::unique_ptr<TAutoProg> autoProg;
    // Points into the fixture's project for the whole test, and every slot read by at() comes from
    // this table.
    data::Table* kxw = nullptr;

    void SetUp() override {
        f.open();
        // Holds the cdsKXW table with rows on slots 40 to 45, so the slots the tests use (42, 43,
        // 44) exist before any chooser writes to them.
        kxw = &f.actionRows(QStringLiteral("cdsKXW"), QStringLiteral("Relais keuken"),
                            {40, 41, 42, 43, 44, 45});
        // Builds a fresh ChooserContext for each window from the fixture's shared objects, and the
        // function in the fourth position supplies the names the value box puts on its buttons
        // (the last test expects "Nacht" on the first one).
        auto context = [this] {
            return ChooserContext{
                f.handOver, f.platform, &f.lookup(),
                f.tables(), {},         [] { return QStringList{"Nacht", "Dag", "Avond", "Weg"}; },
                {}};
        };
        lookup = std::make_unique<TLookup>(context());
        dataBox = std::make_unique<TDataBox>(context());
        // TAutoProg keeps raw pointers to the other two windows, so lookup and dataBox must
        // outlive it, and the unique_ptrs declared before autoProg are destroyed after it.
        autoProg = std::make_unique<TAutoProg>(context(), lookup.get(), dataBox.get());
        // Runs only once all three windows exist, because it wires them to each other.
        linkChoosers(*lookup, *dataBox, *autoProg);
    }
    // Finds a named child widget through requireChild, with the name given as Latin-1.
    template <class T> T* in(QWidget* w, const char* name) {
        return requireChild<T>(w, QString::fromLatin1(name));
    }
    // Simulates a user picking a member by finding the first row whose column 2 text equals the
    // name and emitting the grid's clicked signal for that cell; no mouse event is involved.
    void click(const QString& name) {
        auto* grid = in<QTableView>(lookup.get(), "DBGrid1");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, 2).data().toString() == name) {
                emit grid->clicked(grid->model()->index(row, 2));
                return;
            }
        }
        // Reached only when no row matched; the test records a failure and carries on, so the
        // checks that follow report what was left unwritten.
        ADD_FAILURE() << "no member " << name.toStdString() << " in the lookup";
    }
    // Reads one column of the kxw row on the given slot through the fixture, without moving to
    // that slot first.
    QVariant at(int slot, const char* column) {
        return f.slotValue(*kxw, slot, QString::fromLatin1(column));
    }
};

} // namespace

TEST_F(ChooserWindows, SetThenAMemberFillsTheRelayRow) {
    f.moveToSlot(*kxw, 42);
    // Sets up the function buttons before the window is shown, and btnSet is among the buttons the
    // third test expects to be visible in this mode.
    autoProg->SelectSetReset();
    autoProg->show();
    in<QAbstractButton>(autoProg.get(), "btnSet")->click();
    // The lookup must open in target mode with the switch-address category filter, and ASSERT
    // stops the test here if it did not open.
    ASSERT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->RetVal, kLookupModeTarget);
    EXPECT_EQ(f.lookup().filter(), lookupCategory(LookupCategory::SwitchAddresses).filter);
    click(QStringLiteral("Lamp hal"));
    // Slot 42 gets both the function number and the picked member's ID, and the test expects both
    // windows to close after a single pick.
    EXPECT_EQ(at(42, "Function").toInt(), 48);
    EXPECT_EQ(at(42, "ActionID").toString(), f.ids["Lamp hal"]);
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_FALSE(autoProg->isVisible());
}

TEST_F(ChooserWindows, DataTimerGoesThroughTheLookupToTheTimerBox) {
    f.moveToSlot(*kxw, 42);
    // The two-line mode is expected to route through the lookup and then the data box, ending up
    // on the timer group rather than the PCT group.
    autoProg->SelectTwoLines();
    in<QAbstractButton>(autoProg.get(), "btnDataTimer")->click();
    click(QStringLiteral("Lamp hal"));
    ASSERT_TRUE(dataBox->isVisible());
    EXPECT_TRUE(in<QGroupBox>(dataBox.get(), "gbTimer")->isVisible());
    EXPECT_FALSE(in<QGroupBox>(dataBox.get(), "gbPCT")->isVisible());

    // Out of range: refused, the chooser stays, nothing written.
    in<QPushButton>(dataBox.get(), "btnStandaardSeconden")->click();
    // 300 is refused on the standard-seconds unit, while the 30 used below is accepted.
    in<QLineEdit>(dataBox.get(), "edTimeVal")->setText(QStringLiteral("300"));
    // A snapshot of every stored row, so the refusal can be shown to leave the whole table
    // unchanged and not just slot 42.
    const auto before = kxw->storedRows();
    in<QPushButton>(dataBox.get(), "btnTimerOk")->click();
    // A refusal yields exactly one message on the fake platform and leaves the data box open, so
    // the value can be corrected in place.
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(dataBox->isVisible());
    EXPECT_TRUE(kxw->storedRows() == before);

    in<QLineEdit>(dataBox.get(), "edTimeVal")->setText(QStringLiteral("30"));
    in<QPushButton>(dataBox.get(), "btnTimerOk")->click();
    // The accepted entry writes two rows: slot 42 holds the DATAW data line with group 8 and value
    // 30, and slot 43 holds the target member with function 96.
    EXPECT_EQ(at(42, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(at(42, "DataGr").toInt(), 8);
    EXPECT_EQ(at(42, "DataAd").toInt(), 30);
    EXPECT_EQ(at(43, "Function").toInt(), 96);
    EXPECT_EQ(at(43, "ActionID").toString(), f.ids["Lamp hal"]);
    // After the write the table's current row is slot 44, the one just past the two lines that
    // were written.
    EXPECT_EQ(kxw->value("ActionNr").toInt(), 44);
    EXPECT_FALSE(dataBox->isVisible());
}

TEST_F(ChooserWindows, OfferSetsHideButtonsButHvqAndCqwAndF12ShowsThemAll) {
    autoProg->SelectSetReset();
    // isVisibleTo is used because the window is never shown here, and isVisible would then be
    // false for every child.
    EXPECT_TRUE(in<QAbstractButton>(autoProg.get(), "btnSet")->isVisibleTo(autoProg.get()));
    EXPECT_FALSE(in<QAbstractButton>(autoProg.get(), "btnToggle")->isVisibleTo(autoProg.get()));
    EXPECT_TRUE(in<QAbstractButton>(autoProg.get(), "btnHVQ")->isVisibleTo(autoProg.get()));
    // Brings back the buttons that the set/reset mode hid (btnToggle), but leaves gbMore collapsed
    // until the lblMore link is activated.
    autoProg->showAllFunctions();
    EXPECT_TRUE(in<QAbstractButton>(autoProg.get(), "btnToggle")->isVisibleTo(autoProg.get()));
    EXPECT_FALSE(in<QGroupBox>(autoProg.get(), "gbMore")->isVisibleTo(autoProg.get()));
    // Emitting linkActivated stands in for clicking the label's link; afterwards the group is
    // expected to be shown and the label hidden.
    emit in<QLabel>(autoProg.get(), "lblMore")->linkActivated(QStringLiteral("more"));
    EXPECT_TRUE(in<QGroupBox>(autoProg.get(), "gbMore")->isVisibleTo(autoProg.get()));
    EXPECT_FALSE(in<QLabel>(autoProg.get(), "lblMore")->isVisibleTo(autoProg.get()));
}

TEST_F(ChooserWindows, AutoFilterFollowsInBothWindows) {
    // Changing the check box in either window is expected to update the state the other window
    // reports, in both directions.
    in<QCheckBox>(autoProg.get(), "cbAutoFilter")->setChecked(false);
    EXPECT_FALSE(lookup->isAutoFilter());
    in<QCheckBox>(lookup.get(), "cbAutoFilter")->setChecked(true);
    EXPECT_TRUE(autoProg->isAutoFilter());
}

TEST_F(ChooserWindows, ValueBoxOfTheTargetsKindWithComfortNames) {
    f.moveToSlot(*kxw, 42);
    // Opens the value box for an HVQ target, so only that kind's group shows and the GWM group
    // stays hidden.
    dataBox->showMode(kDataModeValue, QStringLiteral("HVQ"));
    EXPECT_TRUE(in<QGroupBox>(dataBox.get(), "gbHVQ")->isVisible());
    EXPECT_FALSE(in<QGroupBox>(dataBox.get(), "gbGWM")->isVisible());
    auto* first = in<QPushButton>(dataBox.get(), "gbHVQBtn1");
    EXPECT_EQ(first->text(), QStringLiteral("Nacht"));
    first->click();
    // The stored DataName joins the HVQ label, the comfort number and the button's name, and the
    // button also sets DataAd 11; the box then closes.
    EXPECT_EQ(at(42, "DataName").toString(), QStringLiteral("HVQ Comfort 1 -  Nacht"));
    EXPECT_EQ(at(42, "DataAd").toInt(), 11);
    EXPECT_FALSE(dataBox->isVisible());
}

// The light controller window's wiring with one representative row per operation; the
// telegrams, slots and checks are tested at the core level (light_module_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "members/ui/lookup_window.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/cqw_window.h"
#include "support/widget_support.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Member id of the light controller; the group 3 and address 2 given to addModule and writeMembers
// match the comment, so the window's telegrams reach that virtual module.
const QString kColour = QStringLiteral("3002Kl"); // group 3, address 2

// Builds a project with one module and its member, writes the CQW window's default rows, opens the
// project and shows the window on that member; each test starts from this state.
struct CqwFixture : test::ModuleWindowBench {
    std::unique_ptr<TCQW> window;

    CqwFixture() {
        addModule(3, 2, QStringLiteral("CQW_1"));
        writeMembers({{kColour, "Kleurlicht living", 3, 2, "CQW_1"}});
        // The default rows are written before InitOpenProject so that the opened project already
        // holds them.
        writeDefaultRows(WindowId::CQW, kColour);
        EXPECT_TRUE(store.InitOpenProject(projectFolder()));
        window = std::make_unique<TCQW>(context);
        // The remembered id is set before show and before the cell click, so both act on this
        // member.
        window->setRememberID(kColour);
        window->show();
        window->dbgChoiseCellClick(2);
        // The setup's own show and click may log messages or write telegrams; clearing both here
        // leaves every test starting from an empty log.
        platform.clearCalls();
        link.written.clear();
    }
    // The project's CQW action table, whose record count the tests check before and after
    // programming.
    data::Table& actions() { return *data.project().cdsCQW(); }
    // Children are looked up by object name through test::requireChild, so each test names widgets
    // exactly as the window defines them.
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
};

} // namespace

TEST(CqwWindow, AMoodProgrSendsItsTwoSlotsAndRestoresTheMoodsView) {
    CqwFixture f;
    // The default rows give 16 records; the same count after programming shows that programming
    // rewrites existing rows rather than adding any.
    EXPECT_EQ(f.actions().recordCount(), 16);
    const char* letters[] = {"R", "G", "B", "W"};
    const char* values[] = {"1", "2", "3", "4"};
    for (int c = 0; c < 4; ++c)
        f.child<QLineEdit>(QStringLiteral("edMood3%1").arg(QLatin1String(letters[c])))
            ->setText(QString::fromLatin1(values[c]));
    // With green at 256 the check refuses the mood: no telegram is written and exactly one message
    // is shown.
    f.child<QLineEdit>(QStringLiteral("edMood3G"))->setText(QStringLiteral("256"));
    f.child<QPushButton>(QStringLiteral("btnMoodProg3"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.platform.messages().size(), 1);

    // Back at 2 the same button is accepted and writes two six-byte telegrams, one per slot of the
    // mood.
    f.child<QLineEdit>(QStringLiteral("edMood3G"))->setText(QStringLiteral("2"));
    f.child<QPushButton>(QStringLiteral("btnMoodProg3"))->click();
    EXPECT_EQ(f.sent(), QByteArray("02 f3 01 02 14 00 02 f3 03 04 15 00"));
    EXPECT_EQ(f.actions().recordCount(), 16);
    // The test button writes only its own telegram; the programming telegrams were already
    // checked.
    f.child<QPushButton>(QStringLiteral("btnMoodTest3"))->click();
    EXPECT_EQ(f.sent(), QByteArray("df 83"));
}

TEST(CqwWindow, ASliderSendsOnReleaseOnlyAndTheReadBackMovesTheSliders) {
    CqwFixture f;
    auto* red = f.child<QSlider>(QStringLiteral("tbRed"));
    // setValue moves the slider as a drag would, but it does not emit sliderReleased, so nothing
    // may be sent yet; the label already follows the value.
    red->setValue(12);
    EXPECT_TRUE(f.link.written.isEmpty()); // moved, not released
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblRed"))->text(), QStringLiteral("Rood 12"));
    // The release is emitted by hand because setValue never fires it; this is the point at which
    // the telegram goes out.
    Q_EMIT red->sliderReleased();
    EXPECT_EQ(f.sent(), QByteArray("0c eb 02 63"));
    // The blue panel moves the sliders to its colour, putting red back to 0, and sends nothing.
    f.child<QPushButton>(QStringLiteral("pnlColour4"))->click(); // blue: nothing sent
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(red->value(), 0);
    // The virtual controller answers its colour: red 12 comes back.
    f.child<QPushButton>(QStringLiteral("btnAskValues"))->click();
    // Only the first 11 characters, the four-byte request, are compared; what follows is the
    // virtual module's answer.
    EXPECT_EQ(f.sent().left(11), QByteArray("03 e0 02 d3"));
    // Red returns to 12 because the virtual module kept the value sent on release, and its answer
    // moves the sliders.
    EXPECT_EQ(red->value(), 12);
    EXPECT_EQ(f.child<QSlider>(QStringLiteral("tbBlue"))->value(), 0);

    // The colour dialog (the platform's) moves red, green and blue and sends nothing.
    f.platform.queueDialogResult(QStringLiteral("#102030"));
    f.child<QPushButton>(QStringLiteral("btnChooseColour"))->click();
    f.child<QPushButton>(QStringLiteral("btnUseColour"))->click();
    // "#102030" reads as hex 10, 20, 30, so red 16, green 32, blue 48; the dialog has no white, so
    // white stays 0.
    EXPECT_EQ(f.window->sliderColour(), (Colour{16, 32, 48, 0}));
    EXPECT_TRUE(f.link.written.isEmpty());
}

// The one colour buffer: a mood copied is pasted into "Waardes voor Set" (kept in ModInfo2..5)
// and into a loop step, and a step's colour copied back into a mood. "Extern Stuuradres":
// "Wis actie" shows "0"/"0" and "Prog instellingen" then clears slot 5 in the module.
TEST(CqwWindow, TheColourBufferPastesIntoSetValuesAndLoopStepsAndTheControlAddressClears) {
    CqwFixture f;
    const char* letters[] = {"R", "G", "B", "W"};
    for (int c = 0; c < 4; ++c)
        f.child<QLineEdit>(QStringLiteral("edMood2%1").arg(QLatin1String(letters[c])))
            ->setText(QString::number(10 * (c + 1)));
    f.child<QPushButton>(QStringLiteral("btnMoodCopy2"))->click();

    // The set-values view is reached through its menu action, which has no button.
    f.window->findChild<QAction*>(QStringLiteral("mSetValues"))->trigger();
    f.child<QPushButton>(QStringLiteral("btnPasteSet"))->click();
    data::Table& members = *f.data.project().cdsMembers();
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(members.value(QStringLiteral("ModInfo%1").arg(n)).toInt(), 10 * (n - 1)) << n;

    f.child<QRadioButton>(QStringLiteral("rbLoop1"))->click();
    f.child<QPushButton>(QStringLiteral("btnStepPaste3"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edStep3Rood"))->text(), QStringLiteral("10"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edStep3Wit"))->text(), QStringLiteral("40"));
    // White is changed to 41 before the step is copied, so mood 5's white of 41 proves the step
    // copy replaced the buffer.
    f.child<QLineEdit>(QStringLiteral("edStep3Wit"))->setText(QStringLiteral("41"));
    f.child<QPushButton>(QStringLiteral("btnStepCopy3"))->click();
    f.child<QRadioButton>(QStringLiteral("rbMoods"))->click();
    f.child<QPushButton>(QStringLiteral("btnMoodPaste5"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edMood5W"))->text(), QStringLiteral("41"));
    EXPECT_TRUE(f.link.written.isEmpty()) << "copy and paste send nothing";

    f.child<QRadioButton>(QStringLiteral("rbRelay"))->click();
    f.child<QPushButton>(QStringLiteral("btnRelErase"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edRelAd"))->text(), QStringLiteral("0"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edRelGr"))->text(), QStringLiteral("0"));
    f.child<QPushButton>(QStringLiteral("btnRelProg"))->click();
    // Erase only blanks the two edits; the slot is cleared in the module by the separate program
    // button.
    EXPECT_EQ(f.sent(), QByteArray("02 f3 00 00 05 00"));
}

// A mood whose second row is gone: nothing is stored nor sent (the project keeps what the
// module has), and the window says which row is missing.
TEST(CqwWindow, AMoodWithoutItsRowIsNeitherStoredNorSent) {
    CqwFixture f;
    // Row 21 is removed before the mood is programmed, so the window finds one of mood 3's rows
    // missing.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 21));
    ASSERT_TRUE(f.actions().remove().ok());
    const char* letters[] = {"R", "G", "B", "W"};
    for (int c = 0; c < 4; ++c)
        f.child<QLineEdit>(QStringLiteral("edMood3%1").arg(QLatin1String(letters[c])))
            ->setText(QString::number(c + 1));
    f.child<QPushButton>(QStringLiteral("btnMoodProg3"))->click();
    EXPECT_TRUE(f.link.written.isEmpty()) << f.sent().constData();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().first().text.contains(QStringLiteral("rij 21")))
        << f.platform.messages().first().text.toStdString();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 20));
    // Row 20, which still exists, keeps its zero address and group: the refusal stores neither
    // half of the mood.
    EXPECT_EQ(f.actions().value(QStringLiteral("DataAd")).toInt(), 0);
    EXPECT_EQ(f.actions().value(QStringLiteral("DataGr")).toInt(), 0);
}

// "Extern Stuuradres" "Data invoegen...": the lookup in mode 25 on the switching addresses.
TEST(CqwWindow, TheControlAddressLookupOpensOnTheSwitchingAddresses) {
    CqwFixture f;
    // The lookup works on the project's lookup table; the other context parts are left empty
    // because this test needs none of them.
    members::TLookup lookup(members::ChooserContext{
        f.handOver, f.platform, f.data.project().cdsLookup(), {}, {}, {}, {}});
    // findWindow returns this lookup only for WindowId::Lookup, so the insert button's request to
    // open the lookup reaches it.
    f.context.findWindow = [&lookup](WindowId id) -> QWidget* {
        return id == WindowId::Lookup ? &lookup : nullptr;
    };
    f.child<QRadioButton>(QStringLiteral("rbRelay"))->click();
    f.child<QPushButton>(QStringLiteral("btnRelInsert"))->click();
    EXPECT_TRUE(lookup.isVisible());
    EXPECT_EQ(lookup.RetVal, members::kLookupModeRgbwRelay);
    EXPECT_EQ(f.data.project().cdsLookup()->filter(),
              members::lookupCategory(members::LookupCategory::SwitchAddresses).filter);
    // The lambda holds the local lookup by reference; it is declared after f and destroyed first,
    // so the context must stop returning it before the test ends.
    f.context.findWindow = nullptr;
}

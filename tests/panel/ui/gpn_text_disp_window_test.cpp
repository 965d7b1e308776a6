// The text screen and display windows' wiring with one panel; the rules are tested at the core
// level (panel_texts_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/ui/module_window_bench.h"
#include "panel/ui/gpn_disp_window.h"
#include "panel/ui/gpn_text_window.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::panel;

namespace {

// The one panel member's ID; the fixture's members file and every row lookup below use it.
const QString kPanel = QStringLiteral("8001ToGP");

// Each test gets a project with one panel (group 8, address 1) and its window, opened on that
// panel with the panel's records made. The telegrams sent while setting up are cleared, so each
// test sees only what its own clicks send.
template <class Window> struct PanelWindow : test::ModuleWindowBench {
    std::unique_ptr<Window> window;
    QString dir;

    // The members file is written before the project is opened, so the panel is already a member
    // when the window is built and given its ID.
    PanelWindow() : test::ModuleWindowBench(false) {
        dir = projectFolder();
        writeMembers({{kPanel, "Touchscreen hal", 8, 1, "gp_1.52"}});
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<Window>(context);
        window->setRememberID(kPanel);
        window->show();
        // The answer is queued before the click that asks the question, because the question is
        // put during the click itself.
        platform.queueAnswer(MessageAnswer::Yes); // the panel's records are made
        window->dbgChoiseCellClick(2);
        // Making the records may send telegrams; clearing here keeps sentTelegrams() at zero at
        // the start of each test.
        link.written.clear();
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    void click(const QString& name) { child<QPushButton>(name)->click(); }
    // The telegrams sent since the last look, three a position.
    qsizetype sentTelegrams() const { return link.written.size(); }
};

using TextWindow = PanelWindow<TGPNText>;
using DispWindow = PanelWindow<TGPNDisp>;

} // namespace

// The programming button and "-1" start disabled; a line must be chosen before it can be
// programmed.
TEST(GPNTextWindow, AChosenLineIsProgrammedAndTheScreenActivated) {
    TextWindow f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Touchscreen tekstschermen"));
    auto* progLine = f.child<QPushButton>(QStringLiteral("btnProgLijn"));
    EXPECT_FALSE(progLine->isEnabled());
    EXPECT_FALSE(f.child<QPushButton>(QStringLiteral("btnMin1"))->isEnabled());
    auto* line1 = f.child<QLineEdit>(QStringLiteral("Lijn1"));
    line1->setFocus();
    line1->setText(QStringLiteral("Welkom"));
    f.window->ChooseLine(1);
    EXPECT_TRUE(progLine->isEnabled());
    progLine->click();
    // 45 telegrams are 15 positions of three. The first 17 bytes as spaced hex take 17 * 3 - 1
    // characters, since there is no space after the last byte.
    ASSERT_EQ(f.sentTelegrams(), 45);
    EXPECT_EQ(f.link.hex().left(17 * 3 - 1), QByteArray("01 f8 37 45 00 01 01 f8 4c 4b 01 01 "
                                                        "01 f8 4f 4d 02"));
    f.link.written.clear();
    f.click(QStringLiteral("btnActiveren"));
    // The screen's activation is one fixed sequence, sent without a question.
    EXPECT_EQ(f.link.hex(), QByteArray("03 e0 01 d8"));

    // "+1" stores the screen: the line is there when it comes back.
    f.click(QStringLiteral("btnPlus1"));
    // Leaving screen 1 stores it, so screen 2 shows an empty line, and "-1" reads "Welkom" back
    // from the stored rows.
    EXPECT_EQ(f.window->screenNr(), 2);
    EXPECT_TRUE(line1->text().isEmpty());
    f.click(QStringLiteral("btnMin1"));
    EXPECT_EQ(line1->text(), QStringLiteral("Welkom"));
    // A click on the length pads the line to 30.
    f.click(QStringLiteral("lblLengte1"));
    EXPECT_EQ(line1->text().size(), 30);
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("lblLengte1"))->text(), QStringLiteral("30"));

    // Closing keeps what was typed: the file has it.
    f.child<QLineEdit>(QStringLiteral("Lijn16"))->setText(QStringLiteral("Tot ziens"));
    // A fresh table definition loads GPNText.xml from disk, so the check reads what the close
    // wrote, not the table open in memory.
    f.window->close();
    auto texts = data::createProjectTableDefinition(QStringLiteral("cdsGPNText"));
    ASSERT_TRUE(texts->loadFromFile(f.dir + QStringLiteral("/GPNText.xml")).ok());
    // The row is located by MemberID and ScreenNr 1, the screen that Lijn16 was typed on.
    ASSERT_TRUE(
        texts->locate({QStringLiteral("MemberID"), QStringLiteral("ScreenNr")}, {kPanel, 1}));
    EXPECT_EQ(texts->value(QStringLiteral("Line16")).toString(), QStringLiteral("Tot ziens"));
}

// Screen 1 plus ten clicks on "+1" gives screen 11.
TEST(GPNTextWindow, ScreensAboveEightAskBeforeProgrammingAndAreNeverActivated) {
    TextWindow f;
    for (int i = 0; i < 10; ++i)
        f.click(QStringLiteral("btnPlus1"));
    ASSERT_EQ(f.window->screenNr(), 11);
    f.link.written.clear();
    const qsizetype before = f.platform.messages().size();
    f.platform.queueAnswer(MessageAnswer::No);
    // With No, the question is the only new message and nothing is sent.
    f.click(QStringLiteral("btnProgScherm"));
    ASSERT_EQ(f.platform.messages().size(), before + 1);
    EXPECT_TRUE(f.platform.messages().last().text.contains(QStringLiteral("tekstscherm 3")));
    EXPECT_EQ(f.sentTelegrams(), 0);
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click(QStringLiteral("btnProgScherm"));
    // 720 telegrams are 240 positions of three, the whole screen.
    EXPECT_EQ(f.sentTelegrams(), 720);
    f.link.written.clear();
    // No answer is queued: activating screen 11 only gives a message and sends nothing.
    f.click(QStringLiteral("btnActiveren"));
    EXPECT_EQ(f.sentTelegrams(), 0);
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(QStringLiteral("Tekstscherm 11")));
}

// Page indexes start at 0, so page 2 is display 3, and the settings box title and the default
// description follow that display.
TEST(GPNDispWindow, BewarenOnDisp3StoresAndProgramsTheDisplayAndErasingAsksFirst) {
    DispWindow f;
    f.window->showPage(2);
    EXPECT_EQ(f.window->display(), 3);
    EXPECT_EQ(f.child<QWidget>(QStringLiteral("gbSettings"))->property("title").toString(),
              QStringLiteral("Instellingen voor display 3"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edDescription1"))->text(),
              QStringLiteral("Nacht"));
    f.child<QCheckBox>(QStringLiteral("cbDisplayActive"))->setChecked(true);
    f.window->ChooseLocation(0);
    f.window->ChooseTextScreen(0);
    // Choosing location 0 and text screen 0 fills in measured position 94.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edMeasPos"))->text(), QStringLiteral("94"));
    f.child<QRadioButton>(QStringLiteral("rbCooling2"))->setChecked(true);
    f.click(QStringLiteral("btnBewarenDisplay"));
    // Saving programs 15 positions of three telegrams, the same count as one text line.
    ASSERT_EQ(f.sentTelegrams(), 45);
    const QByteArray hex = f.link.hex();
    EXPECT_TRUE(hex.startsWith("01 f8 3e 10 a0 69")) << hex.constData();
    EXPECT_TRUE(hex.contains("01 f8 20 e0 a6 69")) << hex.constData(); // 16 heating
    EXPECT_TRUE(hex.contains("01 f8 28 e1 ad 69")) << hex.constData(); // 20 cooling

    // Read back when the tab is chosen again.
    f.window->showPage(0);
    // Choosing another tab and then this one again reloads the display from its stored rows.
    f.window->showPage(2);
    EXPECT_EQ(f.child<QComboBox>(QStringLiteral("cbLocation"))->currentIndex(), 0);
    EXPECT_TRUE(f.child<QRadioButton>(QStringLiteral("rbCooling2"))->isChecked());

    // Shown again (after a minimise too), the box keeps what was typed.
    f.child<QLineEdit>(QStringLiteral("edDescription1"))->setText(QStringLiteral("Slapen"));
    // Hiding and showing the window must not reload the rows over the box's typed text.
    f.window->hide();
    f.window->show();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edDescription1"))->text(),
              QStringLiteral("Slapen"));

    // Not active: the question; No changes nothing, Yes sends zeros.
    f.link.written.clear();
    // The sensor box is checked first, so the test can tell that No leaves it alone and that Yes
    // clears it.
    QCheckBox* sensorActive = f.child<QCheckBox>(QStringLiteral("cbSensorActive"));
    sensorActive->setChecked(true);
    f.child<QCheckBox>(QStringLiteral("cbDisplayActive"))->setChecked(false);
    f.platform.queueAnswer(MessageAnswer::No);
    f.click(QStringLiteral("btnBewarenDisplay"));
    EXPECT_EQ(f.sentTelegrams(), 0);
    EXPECT_TRUE(sensorActive->isChecked());
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(
        QStringLiteral("De volledige display wordt gewist.")));
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click(QStringLiteral("btnBewarenDisplay"));
    EXPECT_FALSE(sensorActive->isChecked());
    ASSERT_EQ(f.sentTelegrams(), 45);
    // i steps over the second telegram of each of the 15 triples; after erasing, every one of them
    // is zero.
    for (qsizetype i = 1; i < 45; i += 3)
        EXPECT_EQ(f.link.written[i], bus::Telegram::raw(0, 0));

    // A value that is no number stops before anything is written or sent.
    f.link.written.clear();
    // The display is made active again and a location is chosen, so saving reaches the check on
    // the measured position.
    f.child<QCheckBox>(QStringLiteral("cbDisplayActive"))->setChecked(true);
    f.window->ChooseLocation(1);
    f.child<QLineEdit>(QStringLiteral("edMeasPos"))->setText(QStringLiteral("9x"));
    f.click(QStringLiteral("btnBewarenDisplay"));
    EXPECT_EQ(f.sentTelegrams(), 0);
    EXPECT_TRUE(f.platform.messages().last().text.contains(QStringLiteral("gemeten waarde")));
}

TEST(GPNDispWindow, TheSensorPickedForARegimeIsShownInItsLink) {
    DispWindow f;
    f.window->showPage(0);
    // Sensor 2 is chosen first; the row edited below is the one its fields are tied to.
    f.window->ChooseSensor(2);
    // The lookup writes the member picked into the regime's sensor row (B + 14).
    data::Table& displays = *f.data.projectTable(QStringLiteral("cdsGPNDisp"));
    // The regime's sensor row is found by ActionNr 142, as the comment above it names it.
    ASSERT_TRUE(displays.locate(QStringLiteral("ActionNr"), 142));
    ASSERT_TRUE(displays.edit());
    displays.setValue(QStringLiteral("ActionID"), kPanel);
    // Posting the row triggers the lookup. The fields show the member's address 1, group 8 and
    // name from the fixture's members file.
    ASSERT_TRUE(displays.post().ok());
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSensorAddress2"))->text(), QStringLiteral("1"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSensorGroup2"))->text(), QStringLiteral("8"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edSensorName2"))->text(),
              QStringLiteral("Touchscreen hal"));
}

TEST(GPNDispWindow, StandardKeysGoIntoTheSwitchRowsAndTheirFile) {
    DispWindow f;
    f.window->showPage(1);
    f.window->ChooseLocation(3); // Rechtsonder: save key on switch 50, values from 57
    f.child<QComboBox>(QStringLiteral("cbKeysScreen"))->setCurrentIndex(1);
    f.click(QStringLiteral("btnStandardKeys"));
    // Standard keys are only stored in the switch rows and their file; nothing goes to the panel.
    EXPECT_EQ(f.sentTelegrams(), 0);
    // Read from the file: switch 50 of screen 2 has the save key of display 2 (dispsch 5).
    auto buttons = data::createProjectTableDefinition(QStringLiteral("cdsGPNBut"));
    ASSERT_TRUE(buttons->loadFromFile(f.dir + QStringLiteral("/GPNBut.xml")).ok());
    // The formula counts 60 switches a screen and 5 rows a switch, plus one. Screen 2, switch 50
    // gives ((1 * 60) + 49) * 5 + 1 = 546.
    const int actionNr = ((2 - 1) * 60 + (50 - 1)) * 5 + 1;
    ASSERT_TRUE(buttons->locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")},
                                {kPanel, actionNr}));
    EXPECT_EQ(buttons->value(QStringLiteral("DataAd")).toInt(), 17);
    // Flank 5 is the display scheme the comment above names for display 2's save key.
    EXPECT_EQ(buttons->value(QStringLiteral("Flank")).toInt(), 5);
}

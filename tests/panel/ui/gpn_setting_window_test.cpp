// The "Touchscreen" window's wiring with one panel; the rules are tested at the core level
// (panel_core_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "members/default_rows.h"
#include "members/panel_rows.h"
#include "modules/ui/module_window_bench.h"
#include "panel/panel_memory.h"
#include "panel/ui/gpn_setting_window.h"
#include "panel/ui/gpn_text_window.h"
#include "panel/ui/panel_screen_view.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::panel;

namespace {

const QString kPanel = QStringLiteral("8001ToGP");

struct PanelWindow : test::ModuleWindowBench {
    std::unique_ptr<TGPNSetting> window;
    QString dir;

    PanelWindow() : test::ModuleWindowBench(false) {
        dir = projectFolder();
        test::writeMembersFile(dir, {{kPanel, "Touchscreen hal", 8, 1, "gp_1.52"}});
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<TGPNSetting>(context);
        window->setRememberID(kPanel);
        window->show();
        // The panel has no records: the question, and Yes makes them.
        platform.queueAnswer(MessageAnswer::Yes);
        window->dbgChoiseCellClick(2);
        link.written.clear();
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    void click(const char* name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
    void type(const char* name, const char* text) {
        child<QLineEdit>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    }
    QString text(const char* name) { return child<QLineEdit>(QString::fromLatin1(name))->text(); }
    // "Hal.bmp" (white, its first pixel black) chosen as the screen's picture; its path.
    QString choosePicture() {
        QImage image(240, 128, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        const QString file = dir + QStringLiteral("/Hal.bmp");
        EXPECT_TRUE(image.save(file));
        platform.queueDialogResult(file);
        click("btnSelectPicture");
        return file;
    }
    int rowsOf(const char* table) {
        data::Table& t = *data.projectTable(QString::fromLatin1(table));
        t.setFiltered(false);
        int n = 0;
        for (int i = 0; i < t.recordCount(); ++i)
            n += t.valueAt(i, t.columnIndex(QStringLiteral("MemberID"))).toString() == kPanel;
        return n;
    }
};

} // namespace

TEST(GPNSettingWindow, ASensorsPlaceIsChosenOnTheScreenAndBewarenStoresAndProgramsItsRows) {
    PanelWindow f;
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages().first().text.left(20), QStringLiteral("No correct data for "));
    EXPECT_EQ(f.rowsOf("cdsGPNBut"), 4800);
    EXPECT_TRUE(f.window->pageTabs()->isVisible());
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Touchscreen"));

    // Sens1: the place of the measured value is the cell clicked on screen 1.
    f.window->showPage(1);
    EXPECT_EQ(f.window->sens(), 1);
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbSensor"))->isVisible());
    f.click("btnKiesPositie");
    EXPECT_TRUE(f.window->screenView()->layerShown());
    f.window->screenView()->moveTo(9, 9);
    EXPECT_EQ(f.text("tpos"), QStringLiteral("32"));
    f.window->screenView()->moveTo(8, 3); // a line between cells keeps the number
    EXPECT_EQ(f.text("tpos"), QStringLiteral("32"));
    f.window->screenView()->clickAt(8, 3);
    EXPECT_FALSE(f.window->screenView()->layerShown());
    EXPECT_EQ((QStringList{f.text("bs1"), f.text("ps1"), f.text("ss1")}),
              (QStringList{QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("16")}));

    // A field that is no number: nothing stored, nothing sent, the reason said.
    f.type("gs1", "5");
    f.type("as1", "x4");
    f.click("btnBewaren");
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(QLatin1String("Adres")));

    f.type("as1", "4");
    f.type("ts1", "Temperatuur living");
    f.click("btnBewaren");
    EXPECT_EQ(f.link.hex(), QByteArray("01 f8 04 b5 04 00 01 f8 1f 10 05 00 01 f8 00 00 06 00 "
                                       "01 f8 05 0e 07 00"));
    // Shown again from the stored rows.
    f.window->showPage(0);
    f.window->showPage(1);
    EXPECT_EQ(f.text("ts1"), QStringLiteral("Temperatuur living"));
    EXPECT_EQ(f.text("ps1"), QStringLiteral("31"));

    f.link.written.clear();
    f.click("btnGraf5");
    EXPECT_EQ(f.link.hex(), QByteArray("12 e0 01 d8"));
}

TEST(GPNSettingWindow, ThePictureOfTheScreenRowIsSentAfterTheQuestionAndSavedWithTheRows) {
    PanelWindow f;
    f.window->showPage(0);
    // No picture of the row's own and no default: nothing is sent.
    f.click("btnProgScherm");
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_TRUE(f.platform.messages().last().text.contains(QLatin1String("niets verzonden")));

    const QString file = f.choosePicture();
    EXPECT_EQ(f.text("edPicture"), file);
    EXPECT_EQ(f.text("edScreenNr"), QStringLiteral("1"));

    f.platform.queueAnswer(MessageAnswer::No);
    f.click("btnProgScherm");
    EXPECT_TRUE(f.link.written.isEmpty());
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click("btnProgScherm");
    ASSERT_EQ(f.link.written.size(), 3 * kPictureWords);
    EXPECT_EQ(f.link.written.mid(0, 3),
              (bus::Sequence{bus::Telegram::raw(1, 0xF8), bus::Telegram::raw(0x80, 0),
                             bus::Telegram::raw(0, 17)}));
    EXPECT_FALSE(f.window->transferring());

    // "activeren": the graphic code of the screen shown.
    f.link.written.clear();
    f.click("btnActiveren");
    EXPECT_EQ(f.link.hex(), QByteArray("0b e0 01 d8"));

    // The picture is in the text rows' file once the window closes.
    f.window->close();
    auto texts = data::createProjectTableDefinition(QStringLiteral("cdsGPNText"));
    ASSERT_TRUE(texts->loadFromFile(f.dir + QStringLiteral("/GPNText.xml")).ok());
    EXPECT_EQ(texts
                  ->rowValue(texts->findKey(QStringLiteral("cdsGPNTextIndex1"), {kPanel, 1}),
                             QStringLiteral("Picture"))
                  .toString(),
              QStringLiteral("Hal.bmp")); // in the project folder: kept relative to it
    EXPECT_TRUE(file.endsWith(QLatin1String("/Hal.bmp")));
}

TEST(GPNSettingWindow, TheTextWindowClosedBesideItLeavesTheScreensPictureToProgram) {
    PanelWindow f;
    f.window->showPage(0);
    const QString file = f.choosePicture();
    // The text window, opened and closed beside it, shares the rows the picture is kept in.
    auto texts = std::make_unique<TGPNText>(f.context);
    texts->setRememberID(kPanel);
    texts->show();
    texts->close();
    EXPECT_TRUE(f.data.projectTable(QStringLiteral("cdsGPNText"))->isOpen());
    f.link.written.clear();
    f.platform.queueAnswer(MessageAnswer::Yes);
    f.click("btnProgScherm");
    // The screen's own picture: its first word is the black pixel (0x80), not the default's.
    ASSERT_EQ(f.link.written.size(), 3 * kPictureWords);
    EXPECT_EQ(f.link.written[1], bus::Telegram::raw(0x80, 0));
}

TEST(GPNSettingWindow, APictureOfAnotherSizeIsSaidBeforeTheQuestion) {
    PanelWindow f;
    f.window->showPage(0);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString file = f.dir + QStringLiteral("/Breed.bmp");
    ASSERT_TRUE(image.save(file));
    f.platform.queueDialogResult(file);
    f.click("btnSelectPicture");
    const qsizetype before = f.platform.messages().size();
    f.platform.queueAnswers({MessageAnswer::Ok, MessageAnswer::No});
    f.click("btnProgScherm");
    ASSERT_EQ(f.platform.messages().size(), before + 2);
    EXPECT_TRUE(f.platform.messages()[before].text.startsWith(
        QLatin1String("De tekening is 300 x 100 punten")))
        << f.platform.messages()[before].text.toStdString();
    EXPECT_EQ(f.platform.messages()[before + 1].text, QStringLiteral("Program ??"));
    EXPECT_TRUE(f.link.written.isEmpty());
}

TEST(GPNSettingWindow, RecordsLeftHalfMadeAreCompletedWhenThePanelIsChosen) {
    // A creation that stopped after the settings rows: the window's own rows are there.
    test::ModuleWindowBench bench(false);
    const QString dir = bench.projectFolder();
    test::writeMembersFile(dir, {{kPanel, "Touchscreen hal", 8, 1, "gp_1.52"}});
    ASSERT_TRUE(bench.store.InitOpenProject(dir));
    data::Table* settings = bench.data.projectTable(QStringLiteral("cdsGPNSettings"));
    ASSERT_TRUE(bench.store.openTable(settings).ok());
    ASSERT_TRUE(
        members::appendMissingDefaultRows(*settings, members::panelDefaultRows().first(), kPanel)
            .ok());
    ASSERT_TRUE(bench.store.saveTable(settings));

    TGPNSetting window(bench.context);
    window.setRememberID(kPanel);
    window.show();
    window.dbgChoiseCellClick(2);
    // No question: the records were agreed to when they were begun.
    EXPECT_TRUE(bench.platform.messages().isEmpty());
    auto buttons = data::createProjectTableDefinition(QStringLiteral("cdsGPNBut"));
    ASSERT_TRUE(buttons->loadFromFile(dir + QStringLiteral("/GPNBut.xml")).ok());
    EXPECT_EQ(buttons->storedRows().size(), 4800);
    EXPECT_NE(bench.data.projectTable(QStringLiteral("cdsGPNText"))
                  ->findKey(QStringLiteral("cdsGPNTextIndex1"), {kPanel, 16}),
              0);
}

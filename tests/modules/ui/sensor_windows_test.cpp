// The sensor windows' wiring with one representative member each; the rules are tested at
// the core level (sensor_module_test.cpp).
#include "bus/sequences.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/light_window.h"
#include "modules/ui/sensor_windows.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kOprit = QStringLiteral("5002BePX"); // group 5, address 2
const QString kTuin = QStringLiteral("5004LiPH");  // group 5, address 4: a second member

// A project with one sensor member and its default rows; the virtual module answers with the
// live state given.
struct SensorFixture : test::ModuleWindowBench {
    std::unique_ptr<TModuleWindow> window;
    WindowId id;

    SensorFixture(WindowId windowId, const char* version, std::map<int, int> state = {},
                  bool second = false,
                  QList<std::pair<QString, QVariant>> fields = {{QStringLiteral("ModInfo1"), 3}})
        : id(windowId) {
        sim::VirtualModule module;
        module.at = {5, 2};
        module.version = QString::fromLatin1(version);
        for (const auto& [code, value] : state)
            module.state[code] = value;
        modules.add(module);
        const QString dir = projectFolder();
        const QString v = QString::fromLatin1(version);
        QList<test::MemberRecord> members = {{kOprit, "Beweging oprit", 5, 2, v, fields}};
        if (second)
            members.append({kTuin, "Tuin", 5, 4, v, {{"ModInfo5", 100}}});
        test::writeMembersFile(dir, members);
        const ModuleType& type = *moduleTypeFor(windowId);
        const data::ModuleTypeRow* row = data::catalogueRowOfWindow(windowId);
        auto t = data::createProjectTableDefinition(type.actionTable);
        EXPECT_TRUE(t->open().ok());
        EXPECT_TRUE(createMemberDefaultRows(type, *t, kOprit).ok());
        if (second) {
            EXPECT_TRUE(createMemberDefaultRows(type, *t, kTuin).ok());
        }
        EXPECT_TRUE(t->saveToFile(dir + QLatin1Char('/') + row->file).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
    }
    void open(TModuleWindow* made) {
        window.reset(made);
        window->setRememberID(kOprit);
        window->show();
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    data::Table& actions() { return *data.project().table(moduleTypeFor(id)->actionTable); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
};

} // namespace

TEST(SensorWindows, TheMotionDetectorProgramsItsViewAndTimerAndReadsItsAndFunction) {
    // The virtual detector's And: inputs 1 and 3 active, automatic control active.
    SensorFixture f(WindowId::PXR, "PXR_2", {{2, 5}, {3, 48}});
    f.open(new TPXR(f.context));
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Bewegingsmelder - PXR"));
    EXPECT_EQ(f.window->findChild<QAction*>(QStringLiteral("mOldData"))->text(),
              QStringLiteral("Oude PXR data invoegen"));
    EXPECT_EQ(f.window->parameterBox(1)->text(), QStringLiteral("And functie gebruiken"));
    EXPECT_EQ(f.window->parameterBox(3)->text(), QStringLiteral("Tijd in minuten"));
    EXPECT_EQ(f.window->moduleTestButton(ModuleTest::Toggle), nullptr);
    EXPECT_EQ(f.actions().recordCount(), 12); // slots 4 to 15

    // "Prog module": slots 4 to 15 only; "Prog timer": the typed timer into slot 2.
    f.window->progModuleButton()->click();
    QList<int> view;
    for (int slot = 4; slot <= 15; ++slot)
        view << slot;
    EXPECT_EQ(f.slotsWritten(), view);
    f.link.written.clear();
    f.child<QLineEdit>(QStringLiteral("edTimerVal"))->setText(QStringLiteral("45"));
    f.child<QPushButton>(QStringLiteral("btnProgTimer"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("02 f5 2d 00 02 00"));
    EXPECT_EQ(f.data.project().cdsMembers()->value(QStringLiteral("ModInfo1")).toInt(), 45);
    // A timer that is no byte sends nothing and says why.
    f.link.written.clear();
    f.child<QLineEdit>(QStringLiteral("edTimerVal"))->setText(QStringLiteral("300"));
    f.child<QPushButton>(QStringLiteral("btnProgTimer"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(QLatin1String("Timer")));

    f.window->parameterBox(3)->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblTimerVal"))->text(), QStringLiteral("Min"));
    f.window->parameterBox(3)->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblTimerVal"))->text(), QStringLiteral("Sec"));

    // "Test And...", then both read-backs from the virtual module.
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("pnlAnd"))->isVisible());
    f.child<QPushButton>(QStringLiteral("lblTestAnd"))->click();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("pnlAnd"))->isVisible());
    f.child<QPushButton>(QStringLiteral("btnAskAndIn"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskAndin"))->text(), QStringLiteral("5"));
    const bool shown[] = {true, false, true, false};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(f.child<QLabel>(QStringLiteral("ai%1").arg(n))->isVisible(), shown[n - 1]) << n;
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("au"))->isVisible());
    f.child<QPushButton>(QStringLiteral("btnAskAnd"))->click();
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("au"))->isVisible());

    // "Sensor continu" is a Set to the detector.
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnSensorContinu"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("02 35"));
}

TEST(SensorWindows, TheVoltageDetectorHasItsOwnParametersAndTests) {
    SensorFixture f(WindowId::VDT, "VDT_1");
    f.open(new TVDT(f.context));
    EXPECT_EQ(f.window->parameterBox(4)->text(), QStringLiteral("Contact inverteren"));
    EXPECT_TRUE(f.window->moduleTestButton(ModuleTest::Toggle)->isVisible());
    EXPECT_EQ(f.window->moduleTestButton(ModuleTest::Timer), nullptr);
    EXPECT_EQ(f.actions().recordCount(), 12);
    f.child<QPushButton>(QStringLiteral("lblTestAnd"))->click();
    // At rest the virtual detector's And is not active.
    f.child<QPushButton>(QStringLiteral("btnAskAnd"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskAnd"))->text(), QStringLiteral("16"));
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("au"))->isVisible());
}

TEST(SensorWindows, TheWindSensorChecksEverySettingBeforeItProgramsSlotsTwoAndThree) {
    SensorFixture f(WindowId::AYR, "AYR_1", {{2, 8}});
    f.open(new TAYR(f.context));
    EXPECT_EQ(f.window->parameterBox(8)->text(), QStringLiteral("Meetwaardes continu zenden"));
    // No old data to take over.
    EXPECT_EQ(f.window->findChild<QAction*>(QStringLiteral("mOldData")), nullptr);
    EXPECT_EQ(f.actions().recordCount(), 13); // slots 4 to 16
    f.child<QPushButton>(QStringLiteral("btnStandard"))->click();
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblOmwentelingen"))->text(),
              QStringLiteral("8 omwentelingen/sec."));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblSnelheid"))->text(),
              QStringLiteral("+/- 30 Km/uur."));
    EXPECT_EQ(
        f.child<QLabel>(QStringLiteral("lblOpenen"))->text(),
        QStringLiteral("Automatische opening na meer dan 5 minuten minder wind dan voorzien."));
    // A bad fourth value: nothing at all is sent, and the refusal names the field.
    f.child<QLineEdit>(QStringLiteral("edOpenTol"))->setText(QStringLiteral("x"));
    f.child<QPushButton>(QStringLiteral("btnProgSettings"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_FALSE(f.platform.messages().isEmpty());
    EXPECT_TRUE(f.platform.messages().last().text.contains(QLatin1String("Tolerantie openen")))
        << f.platform.messages().last().text.toStdString();
    f.child<QLineEdit>(QStringLiteral("edOpenTol"))->setText(QStringLiteral("10"));
    f.child<QPushButton>(QStringLiteral("btnProgSettings"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("02 f5 30 03 02 00 02 f5 0a 02 03 00"));
    EXPECT_EQ(f.data.project().cdsMembers()->value(QStringLiteral("ModInfo4")).toInt(), 10);
    // The And read-back is routed as the motion detector's.
    f.child<QPushButton>(QStringLiteral("lblTestAnd"))->click();
    f.child<QPushButton>(QStringLiteral("btnAskAndIn"))->click();
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("ai4"))->isVisible());
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("ai1"))->isVisible());
    // "Volgende meting?": code 4, the answer shows in the bus monitor only.
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnAskNext"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("04 e0 02 d5"));
}

// "Test And..." shows the panel by its link, above the grid and the status line, inside
// the window at the size it opens with.
TEST(SensorWindows, TheAndPanelOpensInSightAtTheWindowsSize) {
    SensorFixture f(WindowId::AYR, "AYR_1");
    f.open(new TAYR(f.context));
    f.child<QPushButton>(QStringLiteral("lblTestAnd"))->click();
    auto* panel = f.child<QWidget>(QStringLiteral("pnlAnd"));
    auto* status = f.child<QWidget>(QStringLiteral("lblStatus"));
    auto* body = f.child<QWidget>(QStringLiteral("pnlWindow"));
    ASSERT_TRUE(panel->isVisible());
    QApplication::processEvents(); // the layout takes the panel in
    EXPECT_LT(panel->mapTo(body, QPoint(0, panel->height())).y(),
              f.child<QWidget>(QStringLiteral("gbActions"))->mapTo(body, QPoint()).y());
    EXPECT_LT(panel->mapTo(body, QPoint()).y(), status->mapTo(body, QPoint()).y());
    // Its whole height, and its first request, within the window (wider than the screen of
    // the tests, the window scrolls sideways; the panel starts at its left).
    const QRect inWindow(panel->mapTo(f.window.get(), QPoint()), panel->size());
    EXPECT_TRUE(inWindow.top() >= 0 && inWindow.bottom() < f.window->height())
        << inWindow.y() << "+" << inWindow.height() << " in " << f.window->height();
    auto* ask = f.child<QWidget>(QStringLiteral("btnAskAndIn"));
    const QRect askInWindow(ask->mapTo(f.window.get(), QPoint()), ask->size());
    EXPECT_TRUE(f.window->rect().contains(askInWindow))
        << askInWindow.x() << "," << askInWindow.y() << " in " << f.window->width() << "x"
        << f.window->height();
}

TEST(SensorWindows, TheLightSensorSetsProgramsAndTakesItsSetPointsPerMember) {
    // The virtual sensor measures 40 + 256 = 296.
    SensorFixture f(WindowId::PHQ, "PHQ_2", {{2, 40}, {3, 1}}, true);
    f.open(new TPHQ(f.context));
    auto* phq = static_cast<TPHQ*>(f.window.get());
    data::Table& members = *f.data.project().cdsMembers();
    const auto field = [&members](int n) {
        return members.value(QStringLiteral("ModInfo%1").arg(n)).toInt();
    };
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral(" Lichtsensor - PHQ"));
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbSetting"))->isVisible());

    f.child<QRadioButton>(QStringLiteral("set3"))->click();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbSetting"))->isVisible());
    EXPECT_EQ(f.actions().recordCount(), 8); // rows 27 to 34
    f.child<QSlider>(QStringLiteral("Setp1"))->setValue(700);
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("setp1grp"))->text(), QStringLiteral("2"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("setp1adr"))->text(), QStringLiteral("188"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edTrackVal"))->text(), QStringLiteral("700"));
    EXPECT_EQ(field(5), 188);
    EXPECT_EQ(field(6), 2);
    f.child<QPushButton>(QStringLiteral("btnProgSetpoint"))->click();
    EXPECT_EQ(f.slotsWritten(), (QList<int>{26, 27, 28, 29, 30, 31, 32, 33, 34}));
    EXPECT_EQ(f.link.written.mid(0, 3),
              bus::seq::programSlot(2, 5, bus::Telegram::raw(188, 2), 26));

    // No reply yet: the set point is kept and the installer told.
    f.child<QPushButton>(QStringLiteral("btnUseValue"))->click();
    EXPECT_EQ(field(5), 188);
    EXPECT_EQ(f.platform.messages().size(), 1);
    f.child<QPushButton>(QStringLiteral("btnAskVal"))->click();
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskValA"))->text(), QStringLiteral("40"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edAskValG"))->text(), QStringLiteral("1"));
    f.child<QPushButton>(QStringLiteral("btnUseValue"))->click();
    EXPECT_EQ(f.child<QSlider>(QStringLiteral("Setp1"))->value(), 296);
    EXPECT_EQ(field(5), 40);
    EXPECT_EQ(field(6), 1);

    // Another member: the slider takes its level, and "+" starts from it.
    ASSERT_TRUE(members.locate(QStringLiteral("MemberID"), kTuin));
    f.window->dbgChoiseCellClick(2);
    EXPECT_EQ(f.child<QSlider>(QStringLiteral("Setp1"))->value(), 100);
    f.child<QPushButton>(QStringLiteral("btnPlus"))->click();
    EXPECT_EQ(field(5), 101);
    ASSERT_TRUE(members.locate(QStringLiteral("MemberID"), kOprit));
    EXPECT_EQ(field(5), 40);
    f.window->dbgChoiseCellClick(2);
    EXPECT_EQ(phq->setPointChosen(), 3);

    f.child<QLineEdit>(QStringLiteral("edDelay"))->setText(QStringLiteral("4"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblDelayVal"))->text(),
              QStringLiteral("Meting om de 10 sec."));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProgTimer"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("02 f5 04 00 02 00"));
    EXPECT_EQ(field(17), 4);

    // The set point's fields are shown on request.
    EXPECT_FALSE(f.child<QLineEdit>(QStringLiteral("edModInfo5"))->isVisible());
    f.window->findChild<QAction*>(QStringLiteral("mShowSetpoints"))->trigger();
    EXPECT_TRUE(f.child<QLineEdit>(QStringLiteral("edModInfo5"))->isVisible());

    // A show after a member was removed starts at set point 1, and so does every show till
    // the member search shows a found row: that keeps the set point the window had.
    f.window->hide();
    f.window->resetFirst();
    f.window->show();
    EXPECT_EQ(phq->setPointChosen(), 1);
    EXPECT_EQ(f.actions().recordCount(), 8);
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionNr")).toInt(), 5);
    phq->chooseSetPoint(3);
    f.window->hide();
    f.window->show();
    EXPECT_EQ(phq->setPointChosen(), 1);
    phq->chooseSetPoint(3);
    f.window->hide();
    f.window->jumpTo(kOprit, std::nullopt, std::nullopt);
    EXPECT_EQ(phq->setPointChosen(), 3);
    EXPECT_FALSE(f.window->First());
}

TEST(SensorWindows, TheWindSensorShowsAnyStoredSettingAndTypingStaysWithinAByte) {
    // The members file's smallest pulse count over period -1: a quotient that does not fit
    // 32 bits.
    SensorFixture f(WindowId::AYR, "AYR_1", {}, false,
                    test::modInfos({std::numeric_limits<int>::min(), -1, 2, 10}));
    f.open(new TAYR(f.context));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edPulsAantal"))->text(),
              QStringLiteral("-2147483648"));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblOmwentelingen"))->text(),
              QStringLiteral("1073741824 omwentelingen/sec."));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("lblSluiten"))->text(),
              QStringLiteral("Automatisch sluiten bij-2 sec meer wind dan voorzien."));
    // Typed: a digit that would leave 0 to 255, or a sign, is not taken.
    auto* period = f.child<QLineEdit>(QStringLiteral("edMeetperiode"));
    period->clear();
    QTest::keyClicks(period, QStringLiteral("-25"));
    EXPECT_EQ(period->text(), QStringLiteral("25"));
    QTest::keyClicks(period, QStringLiteral("6"));
    EXPECT_EQ(period->text(), QStringLiteral("25"));
}

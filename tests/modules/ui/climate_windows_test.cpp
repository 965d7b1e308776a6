// The climate windows' wiring with one representative member each; the rules are tested at
// the core level (climate_module_test.cpp, climate_display_test.cpp).
#include "common/ini_file.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_modes.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/climate_windows.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kLiving = QStringLiteral("5004TeHV");  // the temperature sensor, 5/4
const QString kDisplay = QStringLiteral("5020ThHW"); // the thermostat display, 5/20
const QString kFloor = QStringLiteral("1008VlKX");   // the floor heating relay, 1/8

// A project with a temperature sensor (with its rows), a thermostat display (without) and a
// relay; the virtual sensor keeps comfort 2 at 20,5 degrees.
struct ClimateFixture : test::ModuleWindowBench {
    std::unique_ptr<TModuleWindow> window;
    QString dir = projectFolder();

    ClimateFixture() {
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
        sim::VirtualModule sensor;
        sensor.at = {5, 4};
        sensor.version = QStringLiteral("HVQ_2");
        sensor.memory[6] = bus::Telegram::raw(34, 44);
        sensor.climate.comfort = 2;
        modules.add(sensor);
        addModule(5, 20, QStringLiteral("HVW_1"));
        using test::modInfos;
        test::writeMembersFile(dir,
                               {{kLiving, "Temperatuur living", 5, 4, "HVQ_2",
                                 modInfos({34, 44, 20, 10, 20, 240, 0, 200, 0, 0})},
                                {kDisplay, "Thermostaat living", 5, 20, "HVW_1", modInfos({20})},
                                {kFloor, "Vloerverwarming", 1, 8, "KXW_3"}});
        const ModuleType& type = *moduleTypeFor(WindowId::HVQ);
        auto t = data::createProjectTableDefinition(type.actionTable);
        EXPECT_TRUE(t->open().ok());
        EXPECT_TRUE(createMemberDefaultRows(type, *t, kLiving).ok());
        EXPECT_TRUE(t->saveToFile(dir + QStringLiteral("/HVQ.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
    }
    ~ClimateFixture() { QLocale::setDefault(QLocale::c()); }

    void open(TModuleWindow* made, const QString& memberId) {
        window.reset(made);
        window->setRememberID(memberId);
        window->show();
        window->dbgChoiseCellClick(2);
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    QString shown(const char* label) { return child<QLabel>(QString::fromLatin1(label))->text(); }
};

} // namespace

TEST(ClimateWindows, TheSensorShowsItsLiveValuesAndProgramsThePageShown) {
    ClimateFixture f;
    f.open(new THVQ(f.context), kLiving);
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("HVQ"));
    // The member chosen: its comforts in degrees, its report shown, its heating state asked.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edC1"))->text(), QStringLiteral("17"));
    EXPECT_EQ(f.shown("lblShowTemp"), QStringLiteral("20,5"));
    EXPECT_EQ(f.shown("lblShowComfort"), QStringLiteral("22"));
    EXPECT_EQ(f.shown("lblShowComf"), QStringLiteral("Dag"));
    EXPECT_EQ(f.shown("lblShowVW"), QStringLiteral("Niet actief"));
    // No function chosen yet: its groups and the action grid hidden.
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbComf1"))->isVisible());
    EXPECT_FALSE(f.window->actionGroup()->isVisible());

    f.child<QRadioButton>(QStringLiteral("rbComforts"))->click();
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbComf4"))->isVisible());
    EXPECT_EQ(f.window->actions()->recordCount(), 8);
    f.child<QLineEdit>(QStringLiteral("edC1"))->setText(QStringLiteral("21,5"));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProg"))->click();
    EXPECT_TRUE(f.link.hex().startsWith("04 f5 2b 2c 06 00 04 f5 14 0a 07 00"))
        << f.link.hex().constData();
    EXPECT_EQ(f.slotsWritten().mid(2), (QList<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(f.data.project().cdsMembers()->value(QStringLiteral("ModInfo1")).toInt(), 43);

    // An alarm page: a bad maximum sends nothing and names the field; then (10, 60) in slot 5.
    f.child<QRadioButton>(QStringLiteral("rbMinAlarm"))->click();
    EXPECT_FALSE(f.child<QWidget>(QStringLiteral("gbComf1"))->isVisible());
    EXPECT_TRUE(f.child<QWidget>(QStringLiteral("gbMinAlarm"))->isVisible());
    f.child<QLineEdit>(QStringLiteral("edMinAlarm"))->setText(QStringLiteral("5"));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProg"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_FALSE(f.platform.messages().isEmpty());
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(u"Maximum Alarm"));
    // The maximum's edit is on its own page: the refusal says so.
    EXPECT_TRUE(f.platform.messages().last().text.contains(
        u"Het veld staat op de pagina \"Maximum Alarm\"."))
        << f.platform.messages().last().text.toStdString();
    f.child<QLineEdit>(QStringLiteral("edMaxAlarm"))->setText(QStringLiteral("30"));
    f.child<QPushButton>(QStringLiteral("btnProg"))->click();
    EXPECT_TRUE(f.link.hex().startsWith("04 f5 0a 3c 05 00")) << f.link.hex().constData();
    EXPECT_EQ(f.slotsWritten().mid(1, 1), (QList<int>{24}));

    // "Go" of comfort 1: the sensor follows with the set point "Prog" gave it, the display
    // shows it and asks the heating state again.
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnGo1"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("0b e0 04 d5 1a e0 04 d5"));
    EXPECT_EQ(f.shown("lblShowComf"), QStringLiteral("Nacht"));
    EXPECT_EQ(f.shown("lblShowComfort"), QStringLiteral("21,5"));

    // The comfort names, saved to the project's settings and shown.
    f.child<QLineEdit>(QStringLiteral("Comfort2"))->setText(QStringLiteral("Overdag"));
    f.child<QPushButton>(QStringLiteral("btnSaveComfortNames"))->click();
    EXPECT_EQ(IniFile(f.dir + QStringLiteral("/ProjSett.ini"))
                  .readString(QStringLiteral("Comforts"), QStringLiteral("Comfort2")),
              QStringLiteral("Overdag"));
    EXPECT_EQ(f.shown("lblComf2"), QStringLiteral("Overdag"));
    EXPECT_EQ(f.store.comfortTexts().value(1), QStringLiteral("Overdag"));
}

TEST(ClimateWindows, TheDisplayGetsItsRowsLinksItsSensorAndProgramsATextIntoItsSlots) {
    ClimateFixture f;
    f.platform.queueAnswer(MessageAnswer::Yes); // the display's rows, made
    f.open(new THVW(f.context), kDisplay);
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Thermostaat Display HVW"));
    data::Table* rows = f.window->actions();
    EXPECT_EQ(rows->recordCount(), 38);
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 32));
    EXPECT_EQ(rows->value(QStringLiteral("DataName")).toString(), QStringLiteral("Man.temp"));
    EXPECT_EQ(f.window->parameterBox(1)->text(), QStringLiteral("Backlight continu"));
    // "Comfort1" chosen with the grid click: its text.
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edLine1"))->text(), QStringLiteral(" Nacht. "));

    // The lookup's pick of the sensor, then "Prog instellingen": (4, 5) into slot 2.
    ASSERT_TRUE(f.handOver.deliverTarget(
        members::kLookupModeThermostatSensor,
        {kLiving, QStringLiteral("Temperatuur living"), QStringLiteral("HVQ_2"), {}, 5, 4}));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("SensName"))->text(),
              QStringLiteral("Temperatuur living"));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("SensProg"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("14 f5 04 05 02 00"));
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 2));
    EXPECT_EQ(rows->value(QStringLiteral("ActionID")).toString(), kLiving);

    // "Dag" as Comfort2.
    f.child<QRadioButton>(QStringLiteral("rbComfort2"))->click();
    f.child<QLineEdit>(QStringLiteral("edLine1"))->setText(QStringLiteral("Dag"));
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProgText"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("14 f5 44 61 14 00 14 f5 67 20 15 00 14 f5 20 20 16 00 "
                                       "14 f5 20 20 17 00"));
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 20));
    EXPECT_EQ(rows->value(QStringLiteral("DataName")).toString(), QStringLiteral("Dag     "));
    // The virtual display stored them.
    EXPECT_EQ(f.modules.find({5, 20})->memory[21], bus::Telegram::raw(103, 32));

    // "Wis sensor" sends nothing and forgets the link.
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("SensClear"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("SensAd"))->text(), QStringLiteral("0"));
    ASSERT_TRUE(rows->locate(QStringLiteral("ActionNr"), 2));
    EXPECT_TRUE(rows->value(QStringLiteral("ActionID")).toString().isEmpty());
    // A test of "Test de module acties".
    f.child<QPushButton>(QStringLiteral("btnShowTests"))->click();
    f.child<QPushButton>(QStringLiteral("btnComfort3"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("0d e0 14 d5"));
}

// The links are kept in rows 2 and 3: a display without them gets nothing sent by "Prog
// instellingen", and is told why.
TEST(ClimateWindows, TheDisplaysLinkIsNotSentWithoutTheRowThatKeepsIt) {
    ClimateFixture f;
    f.platform.queueAnswer(MessageAnswer::No); // the display's rows, not made
    f.open(new THVW(f.context), kDisplay);
    ASSERT_FALSE(f.window->actions()->locate(QStringLiteral("ActionNr"), 2));
    ASSERT_TRUE(f.handOver.deliverTarget(
        members::kLookupModeThermostatSensor,
        {kLiving, QStringLiteral("Temperatuur living"), QStringLiteral("HVQ_2"), {}, 5, 4}));
    f.link.written.clear();
    const qsizetype said = f.platform.messages().size();
    f.child<QPushButton>(QStringLiteral("SensProg"))->click();
    EXPECT_TRUE(f.link.written.isEmpty()) << f.link.hex().constData();
    ASSERT_EQ(f.platform.messages().size(), said + 1);
    EXPECT_EQ(f.platform.messages().last().text,
              QStringLiteral("Er is geen rij 2 voor deze display; er is niets verzonden."));
}

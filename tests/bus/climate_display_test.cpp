// The temperature sensor's live display through the route table: its reports decoded, the
// heating state asked once per report.
#include "bus/climate_display.h"
#include "bus/receive_fixture.h"

using namespace zvr;
using bus::Function;

namespace {

const QLocale kDutch(QLocale::Dutch, QLocale::Belgium);

// The window's part: the fields into the display, ShowTemp's reading, and the state asked
// after a reading as the window asks it (askVW armed, the request counted).
struct LiveWindow : bus::ReadBackTarget {
    explicit LiveWindow(bus::ReadBackRouter& router) {
        live = router.registerWait(QStringLiteral("THVQ.CheckVal"), this);
        state = router.registerWait(QStringLiteral("THVQ.askVW"), this);
        display.setComfortNames({"Nacht", "Dag", "Afwezig", "Standby"});
    }
    void writeField(const QString& field, int value) override {
        EXPECT_TRUE(display.writeField(field, value)) << field.toStdString();
    }
    void runOperation(const QString& operation) override {
        ASSERT_EQ(operation, QStringLiteral("ShowTemp"));
        if (const auto r = display.showTemp(kDutch)) {
            readings << *r;
            display.stateAsked();
            state->arm();
            ++stateRequests;
        }
    }
    void readBackExpired(const QString&) override {}

    bus::ClimateLiveDisplay display;
    bus::ReadBackWait* live = nullptr;
    bus::ReadBackWait* state = nullptr;
    QList<bus::ClimateReading> readings;
    int stateRequests = 0;
};

} // namespace

TEST(ClimateDisplay, AReportFromTheChosenSensorShowsTemperatureSetPointAndComfortName) {
    struct Case {
        int valueGroup, value, pagerGroup, setPoint;
        const char* temperature;
        const char* shownSetPoint;
        const char* comfort;
    };
    const Case cases[] = {
        {12, 41, 2, 40, "-20,5", "20", "Dag"},
        {0, 43, 4, 44, "21,5", "22", "Standby"},
        {0, 0, 7, 35, "0", "17,5", "7"},
    };
    for (const Case& c : cases) {
        test::ReceiveFixture f;
        LiveWindow window(f.interpreter.router());
        window.display.chooseSensor(5, 4);
        window.live->arm();
        f.receive(Function::Value, c.valueGroup, c.value);
        f.receive(Function::Pager, c.pagerGroup, c.setPoint);
        // A System telegram from another sensor changes nothing.
        f.receive(Function::System, 5, 9);
        EXPECT_TRUE(window.readings.isEmpty());
        f.receive(Function::System, 5, 4);
        ASSERT_EQ(window.readings.size(), 1) << c.temperature;
        const bus::ClimateReading& r = window.readings.first();
        EXPECT_EQ(r.temperature, QString::fromLatin1(c.temperature));
        EXPECT_EQ(r.setPoint, QString::fromLatin1(c.shownSetPoint));
        EXPECT_EQ(r.comfort, QString::fromLatin1(c.comfort));
        EXPECT_EQ(window.display.askVW(), QStringLiteral("0"));
        EXPECT_TRUE(bus::heatingState(window.display.askVW()).active);
        // The heating state's reply.
        f.receive(Function::System, 15, 16);
        EXPECT_EQ(bus::heatingState(window.display.askVW()).text, QStringLiteral("Niet actief"));
        EXPECT_EQ(window.stateRequests, 1);
    }
}

TEST(ClimateDisplay, TheStateReplyOfASensorAtFifteenSixteenIsNotTakenForItsReport) {
    test::ReceiveFixture f;
    LiveWindow window(f.interpreter.router());
    window.display.chooseSensor(15, 16);
    window.live->arm();
    f.receive(Function::Value, 0, 40);
    f.receive(Function::Pager, 1, 38);
    f.receive(Function::System, 15, 16); // the sensor names itself: a reading, the state asked
    ASSERT_EQ(window.readings.size(), 1);
    EXPECT_EQ(window.stateRequests, 1);
    // The reply (16, 0xBF) is the same telegram, but it answered the request: no new reading,
    // no new request.
    f.receive(Function::System, 15, 16);
    EXPECT_EQ(window.readings.size(), 1);
    EXPECT_EQ(window.stateRequests, 1);
    EXPECT_FALSE(window.state->isArmed());
    EXPECT_EQ(window.display.askVW(), QStringLiteral("16"));
    // The sensor's next report is shown again.
    f.receive(Function::System, 15, 16);
    EXPECT_EQ(window.readings.size(), 2);
    EXPECT_EQ(window.stateRequests, 2);
}

TEST(ClimateDisplay, TheHeatingStateIsNotActiveOnlyForSixteen) {
    EXPECT_EQ(bus::heatingState(QStringLiteral("16")).text, QStringLiteral("Niet actief"));
    EXPECT_FALSE(bus::heatingState(QStringLiteral("16")).active);
    for (const char* other : {"48", "0", ""}) {
        EXPECT_EQ(bus::heatingState(QString::fromLatin1(other)).text, QStringLiteral("Actief"));
        EXPECT_TRUE(bus::heatingState(QString::fromLatin1(other)).active);
    }
}

#include "bus/receive_fixture.h"

#include <QSignalSpy>

using namespace zvr;
using bus::Function;
using bus::ReadBackWait;
using zvr::test::ReceiveFixture;
using zvr::test::WindowStandIn;

namespace {

// The read-out buffer as "LSB|MSB|LSB1|LSB2" per row.
QStringList readOutRows(const data::Table& table) {
    // Builds one string per stored row from its first four cells. `value(i)` yields an empty
    // QVariant for a missing or null cell, so that cell shows as nothing, as in "102|104||103".
    QStringList out;
    for (const QList<QVariant>& row : table.storedRows()) {
        QStringList cells;
        for (int i = 0; i < 4; ++i)
            cells << row.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A window with its waits registered, on a fixture.
struct Routing : ReceiveFixture {
    WindowStandIn window;
    // Reuses a wait that is already registered, because registering the same name twice returns
    // null. EXPECT_TRUE only records the failure, so for a name outside the table the caller still
    // receives the null pointer.
    ReadBackWait* waitFor(const char* name) {
        ReadBackWait* w = interpreter.router().wait(QString::fromLatin1(name));
        if (!w)
            w = interpreter.router().registerWait(QString::fromLatin1(name), &window);
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Starts a read-out as the windows do: counters first, then the wait.
    ReadBackWait* startReadOut(const char* name, int readDataNr = 0) {
        // The read-out counters are set before the wait is armed: ReadData 0, ReadData01 false,
        // and ReadDataNr as the count that ends a relay read-out.
        interpreter.setReadData(0);
        interpreter.setReadData01(false);
        interpreter.setReadDataNr(readDataNr);
        ReadBackWait* w = waitFor(name);
        w->arm();
        return w;
    }
};

} // namespace

// Compares the table row for row in its exact order, as "function/group wait". One wait can appear
// on several rows; THVQ.CheckVal, for example, is routed under functions 11, 7 and 12.
TEST(ReadBackRoutes, MirrorTheTablesRowForRowInTheirOrder) {
    QStringList rows;
    for (const bus::RouteRow& r : bus::readBackRoutes())
        rows << QStringLiteral("%1/%2 %3").arg(r.function).arg(r.group).arg(r.wait);
    EXPECT_EQ(
        rows,
        (QStringList{
            "11/2 TBTQ.chPinsCheck",      "11/2 TBTQ.cbAskIO",          "11/2 TBTQ.cbAskOC",
            "11/0 TOldLogic.cbAskAndIn",  "11/0 TOldLogic.cbAskOrIn",   "11/15 TBTQ.cbAskBlock",
            "11/15 TPXR.cbAskAndIn",      "11/15 TPXR.cbAskAnd",        "11/15 TVDT.cbAskAndIn",
            "11/15 TVDT.cbAskAnd",        "11/15 TAYR.cbAskAndIn",      "11/15 TAYR.cbAskAnd",
            "11/15 TKXW.cbAskParam916",   "11/15 TKXW.cbAskParam18",    "11/15 TKXW.cbAskTimSec",
            "11/15 TKXW.cbAskTimMin",     "11/15 TKXW.cbAskLoopTyp",    "11/15 TKXW.cbAskLoopPos",
            "11/15 TKXW.cbAskLoopTimSec", "11/15 TKXW.cbAskLoopTimMin", "11/15 TKXW.cbAskAnd",
            "11/15 TKXW.cbAskAndIn",      "11/15 TKXW.cbAskOr",         "11/15 TKXW.cbAskOrIn",
            "11/15 THVQ.askVW",           "11/15 TPCTouchHVQ.askVW",    "11/-1 THVQ.CheckVal",
            "11/-1 TPCTouchHVQ.CheckVal", "11/-1 TCQW.cbAskValues",     "9/-1 TBTQ.cbReadOutBlock",
            "9/-1 TBTQ.cbReadOut",        "9/-1 TAGD.cbReadOut",        "9/-1 TKXW.cbReadOut",
            "9/-1 TAGD.cbAskPulsTimer",   "9/-1 TAGD.cbAskTime",        "7/-1 TPHQ.cbAskVal",
            "7/-1 THVQ.CheckVal",         "7/-1 TPCTouchHVQ.CheckVal",  "7/-1 TCQW.cbAskValues",
            "12/-1 THVQ.CheckVal",        "12/-1 TPCTouchHVQ.CheckVal",
        }));
}

TEST(ReadBackRoutes, ARepliesLandsInItsFieldOnlyForItsFunctionAndGroup) {
    struct Case {
        const char* wait;
        Function f;
        int group;
        int byte0;
        QStringList events;
        bool staysArmed;
    };
    // Each case gives a wait name, the telegram's function, group and byte 0, the events expected
    // once the wait is armed, and whether the wait stays armed afterwards. A wrong group or
    // function, as in the second and third chPinsCheck cases, writes nothing and leaves the wait
    // armed. TAGD.cbAskPulsTimer writes nothing to the window but still ends its wait.
    const Case cases[] = {
        {"TBTQ.chPinsCheck", Function::System, 2, 9, {"edPinsResp=9"}, false},
        {"TBTQ.chPinsCheck", Function::System, 15, 9, {}, true},
        {"TBTQ.chPinsCheck", Function::Value, 2, 9, {}, true},
        {"TBTQ.cbAskOC", Function::System, 2, 1, {"edAskOC=1"}, false},
        {"TOldLogic.cbAskOrIn", Function::System, 0, 4, {"edAskOrIn=4"}, false},
        {"TPXR.cbAskAndIn", Function::System, 15, 8, {"edAskAndin=8"}, false},
        {"TAYR.cbAskAnd", Function::System, 15, 48, {"edAskAnd=48"}, false},
        {"TKXW.cbAskTimSec", Function::System, 15, 30, {"lblAskTimeSec=30"}, false},
        {"TKXW.cbAskOrIn", Function::System, 15, 3, {"edAskOrIn=3", "call AskOr"}, false},
        {"THVQ.askVW", Function::System, 15, 16, {"edAskVW=16"}, false},
        {"THVQ.CheckVal",
         Function::System,
         7,
         40,
         {"edValGr=7", "edValAd=40", "call ShowTemp"},
         true},
        {"TPCTouchHVQ.CheckVal", Function::Value, 2, 3, {"edValMsb=2", "edValLsb=3"}, true},
        {"THVQ.CheckVal", Function::Pager, 1, 8, {"edSettMsb=1", "edSettLsb=8"}, true},
        {"TPHQ.cbAskVal", Function::Value, 4, 99, {"edAskValA=99", "edAskValG=4"}, false},
        {"TCQW.cbAskValues", Function::Value, 3, 120, {"AskBlue=120"}, true},
        {"TCQW.cbAskValues", Function::Value, 5, 120, {}, true},
        {"TCQW.cbAskValues", Function::System, 5, 0, {"call ProcessAskVal"}, true},
        {"TAGD.cbAskPulsTimer", Function::Readout, 1, 12, {}, false},
    };
    // A fresh fixture per case means no wait or earlier event carries over. Each telegram is sent
    // once before arming, to prove an idle wait ignores it, and once after.
    for (const Case& c : cases) {
        Routing r;
        ReadBackWait* wait = r.waitFor(c.wait);
        // Not armed: nothing lands.
        r.receive(c.f, c.group, c.byte0);
        EXPECT_TRUE(r.window.takeEvents().isEmpty()) << c.wait;
        wait->arm();
        r.receive(c.f, c.group, c.byte0);
        EXPECT_EQ(r.window.takeEvents(), c.events) << c.wait << " " << c.group;
        EXPECT_EQ(wait->isArmed(), c.staysArmed) << c.wait << " " << c.group;
    }
}

TEST(ReadBackRoutes, ThePulseTimerIsStoredInTheCurrentMember) {
    Routing r;
    // The pulse timer reply has to land in a member row, so one row is appended and posted first.
    ASSERT_TRUE(r.projectMembers->open().ok());
    ASSERT_TRUE(r.projectMembers->append());
    r.projectMembers->setValue("MemberID", "1020Kl");
    r.projectMembers->setValue("Group", 1);
    r.projectMembers->setValue("Address", 20);
    r.projectMembers->setValue("Name", "Klok");
    ASSERT_TRUE(r.projectMembers->post().ok());
    r.startReadOut("TAGD.cbAskPulsTimer");
    r.receive(Function::Readout, 1, 12);
    // Byte 0 of the reply (12) is stored in ModInfo1. The Browse state shows the row was posted
    // again rather than left in edit.
    EXPECT_EQ(r.projectMembers->value("ModInfo1").toInt(), 12);
    EXPECT_EQ(r.projectMembers->state(), data::Table::State::Browse);
}

TEST(ReadBackRoutes, BothParameterWaitsArmedFillNineToSixteenThenOneToEightAndAskAgain) {
    Routing r;
    ReadBackWait* p916 = r.waitFor("TKXW.cbAskParam916");
    ReadBackWait* p18 = r.waitFor("TKXW.cbAskParam18");
    // AskParameter916 arms the 9..16 wait and sends its request.
    r.window.operations.insert("AskParameter916", [p916] { p916->arm(); });
    p916->arm();
    p18->arm();
    // With both waits armed, 0x81 (129) is written to both fields, and AskParameter916 is then
    // called. So afterwards only p916 is armed again and p18 has ended.
    r.receive(Function::System, 15, 0x81);
    EXPECT_EQ(r.window.takeEvents(),
              (QStringList{"edAskParam916=129", "edAskParam18=129", "call AskParameter916"}));
    EXPECT_TRUE(p916->isArmed());
    EXPECT_FALSE(p18->isArmed());
    // The next reply is the one for 9..16 only.
    r.receive(Function::System, 15, 0x02);
    EXPECT_EQ(r.window.takeEvents(), (QStringList{"edAskParam916=2"}));
    EXPECT_FALSE(p916->isArmed());
}

TEST(ReadBackRoutes, RelayReadOutFillsRecordsOfThreeAndEndsAtReadDataNr) {
    Routing r;
    // With ReadDataNr 8, counts 0 to 8 are sent. Counts 2..7 form two records of three: count 2
    // goes to column 0, count 3 to column 3 and count 4 to column 1, which gives "102|104||103".
    // Counts 5, 6 and 7 give the second row.
    ReadBackWait* wait = r.startReadOut("TKXW.cbReadOut", 8);
    // Counted 0 and 1 are the request's own telegrams; byte 0 is 100 + the count.
    for (int count = 0; count <= 8; ++count)
        r.receive(Function::Readout, 0, 100 + count);
    EXPECT_EQ(readOutRows(*r.readOut), (QStringList{"102|104||103", "106|108||107"}));
    // There are two StepProgress calls, matching the two records. The telegram at count 8 (equal
    // to ReadDataNr) then hides the progress and calls CheckReadout once.
    EXPECT_EQ(r.window.takeEvents(), (QStringList{"call StepProgress", "call StepProgress",
                                                  "call HideProgress", "call CheckReadout"}));
    EXPECT_FALSE(wait->isArmed());
    EXPECT_FALSE(r.interpreter.ReadData01());
    // Once the read-out has ended, a further telegram adds no row.
    r.receive(Function::Readout, 0, 1);
    EXPECT_EQ(r.readOut->totalRowCount(), 2);
}

TEST(ReadBackRoutes, CountedReadOutsFillRowsAtTheirCountsAndEndOnce) {
    struct Case {
        const char* wait;
        int lastCount;
        QStringList rows;
        QStringList events;
    };
    // ReadDataNr stays 0 here, so each of these read-outs ends at a count of its own. TBTQ takes
    // three values every eight counts (2, 4, 6, then 10, 12, 14 and so on). TAGD takes pairs, and
    // its unpaired count 18 still makes a row. The block and time read-outs write their counts to
    // fields instead of rows.
    const Case cases[] = {
        {"TBTQ.cbReadOut",
         32,
         {"2|4|6|", "10|12|14|", "18|20|22|", "26|28|30|"},
         {"call CheckReadout"}},
        {"TAGD.cbReadOut",
         20,
         {"2|4||", "6|8||", "10|12||", "14|16||", "18|||"},
         {"call CheckReadOut"}},
        {"TBTQ.cbReadOutBlock", 4, {}, {"edReadOutBlockAd=2", "edReadOutBloCkGr=4"}},
        {"TAGD.cbAskTime",
         7,
         {},
         {"edAGDSEC=2", "edAGDMIN=3", "edAGDHRS=4", "edAGDDOW=5", "edAGDDAY=6", "edAGDMON=7",
          "ModTime=1"}},
    };
    for (const Case& c : cases) {
        Routing r;
        ReadBackWait* wait = r.startReadOut(c.wait);
        // Byte 0 of each reply is its count, so the rows show where each value came from.
        for (int count = 0; count <= c.lastCount; ++count) {
            // The check at every count, together with the final disarmed check, pins the end to
            // exactly `lastCount`. Any earlier stop fails here.
            EXPECT_TRUE(wait->isArmed()) << c.wait << " at " << count;
            r.receive(Function::Readout, 5, count);
        }
        EXPECT_EQ(readOutRows(*r.readOut), c.rows) << c.wait;
        EXPECT_EQ(r.window.takeEvents(), c.events) << c.wait;
        EXPECT_FALSE(wait->isArmed()) << c.wait;
    }
}

// A single wait, a read-out and a live wait are armed at the same time, to show that each kind
// expires, or does not, in its own way.
TEST(ReadBackWaits, AWaitWithoutReplyExpiresAndCatchesNoLaterTelegram) {
    Routing r;
    ReadBackWait* single = r.waitFor("TKXW.cbAskAnd");
    ReadBackWait* readOut = r.waitFor("TBTQ.cbReadOut");
    ReadBackWait* live = r.waitFor("THVQ.CheckVal");
    QSignalSpy expired(single, &ReadBackWait::expired);
    single->arm();
    r.startReadOut("TBTQ.cbReadOut");
    live->arm();

    // Just in time: the reply lands.
    r.monotonicMs += bus::kReadBackTimeoutMs - 1;
    // One millisecond short of the timeout the single wait is still armed. The next telegram
    // reaches both it and the live CheckVal wait, so one telegram can serve two waits.
    r.interpreter.router().checkExpiry();
    EXPECT_TRUE(single->isArmed());
    r.receive(Function::System, 15, 7);
    EXPECT_EQ(r.window.takeEvents(),
              (QStringList{"edAskAnd=7", "edValGr=15", "edValAd=7", "call ShowTemp"}));

    // Asked again, no reply: after the time it has ended and told its owner; a later
    // telegram of the same kind passes by.
    single->arm();
    r.monotonicMs += bus::kReadBackTimeoutMs;
    // The expiry is also checked when a telegram arrives, before routing. So the single wait and
    // the read-out, now overdue, end first and report themselves, and byte 99 reaches only the
    // live wait.
    r.receive(Function::System, 15, 99);
    EXPECT_FALSE(single->isArmed());
    // The single wait emits `expired` exactly once across both rounds.
    EXPECT_EQ(expired.count(), 1);
    EXPECT_EQ(r.window.takeEvents(), (QStringList{"expired TKXW.cbAskAnd", "expired TBTQ.cbReadOut",
                                                  "edValGr=15", "edValAd=99", "call ShowTemp"}));
    EXPECT_FALSE(readOut->isArmed()) << "its telegrams never came";
    EXPECT_TRUE(live->isArmed()) << "live values never expire";

    // A read-out lives as long as its telegrams keep coming.
    r.startReadOut("TBTQ.cbReadOut");
    // Each telegram within `kReadBackTimeoutMs - 1000` renews the read-out's deadline. Four such
    // steps together exceed one timeout, yet the read-out stays armed.
    for (int i = 0; i < 4; ++i) {
        r.monotonicMs += bus::kReadBackTimeoutMs - 1000;
        r.receive(Function::Readout, 0, 1);
        EXPECT_TRUE(readOut->isArmed());
    }
    // Without another telegram, one full timeout ends the read-out.
    r.monotonicMs += bus::kReadBackTimeoutMs;
    r.interpreter.router().checkExpiry();
    EXPECT_FALSE(readOut->isArmed());
    EXPECT_EQ(r.window.takeEvents(), (QStringList{"expired TBTQ.cbReadOut"}));
}

TEST(ReadBackWaits, TheExpiryTimerEndsAWaitWithoutAnyTelegram) {
    Routing r;
    ReadBackWait* wait = r.waitFor("TBTQ.cbAskIO");
    QSignalSpy expired(wait, &ReadBackWait::expired);
    wait->arm();
    // Here no telegram arrives and `checkExpiry` is never called. The router's own timer must end
    // the wait, and the spy runs the event loop for up to five real seconds until it does.
    r.monotonicMs += bus::kReadBackTimeoutMs;
    ASSERT_TRUE(expired.wait(5000));
    EXPECT_EQ(r.window.takeEvents(), (QStringList{"expired TBTQ.cbAskIO"}));
}

TEST(ReadBackWaits, OnlyTheTablesNamesRegisterAndOnlyOnce) {
    Routing r;
    WindowStandIn other;
    bus::ReadBackRouter& router = r.interpreter.router();
    // Names outside the route table are refused with null. A name that already has an owner is
    // refused as well, until that owner unregisters.
    EXPECT_EQ(router.registerWait("TKXW.cbAskNothing", &other), nullptr);
    ReadBackWait* wait = router.registerWait("TKXW.cbAskAnd", &r.window);
    ASSERT_TRUE(wait);
    EXPECT_EQ(router.registerWait("TKXW.cbAskAnd", &other), nullptr);
    EXPECT_EQ(wait->kind(), bus::WaitKind::Single);
    EXPECT_EQ(router.registerWait("TKXW.cbReadOut", &r.window)->kind(), bus::WaitKind::ReadOut);
    EXPECT_EQ(router.registerWait("TPCTouchHVQ.CheckVal", &r.window)->kind(), bus::WaitKind::Live);
    // Unregistering an owner removes its waits by name. Afterwards the other window can take the
    // same name and receive its replies, while the first window hears nothing.
    router.unregisterOwner(&r.window);
    EXPECT_EQ(router.wait("TKXW.cbAskAnd"), nullptr);
    EXPECT_TRUE(router.registerWait("TKXW.cbAskAnd", &other));
    router.wait("TKXW.cbAskAnd")->arm();
    r.receive(Function::System, 15, 1);
    EXPECT_EQ(other.events, (QStringList{"edAskAnd=1"}));
    EXPECT_TRUE(r.window.events.isEmpty());
}

namespace {

// A window that goes away, or is opened again, from within one of its own callbacks.
class LeavingWindow : public WindowStandIn {
public:
    // Records the write first, then leaves if this is the chosen field. `std::exchange` empties
    // `leave` before calling it, so the callback runs at most once even if the field is written
    // again.
    void writeField(const QString& field, int value) override {
        WindowStandIn::writeField(field, value);
        if (field == leaveOn)
            std::exchange(leave, {})();
    }
    QString leaveOn;
    std::function<void()> leave;
};

} // namespace

TEST(ReadBackWaits, AnOwnerThatLeavesDuringItsCallbackIsServedNoFurther) {
    // Each case: the wait, what arms it, where the owner leaves, and what it was told.
    struct Case {
        // Each case names the wait, the field or operation where the owner leaves, and whether it
        // registers again.
        const char* wait;
        const char* leaveOn; // a field written, or an operation called
        bool registerAgain;  // the window is opened again at once under the same names
        bus::Function function;
        int group;
        // The same value goes to ReadData and ReadDataNr, so the telegram sent is the read-out's
        // last.
        int readData; // the read-out counter before the telegram
        // Only what the owner was told up to and including the step where it left.
        QStringList told;
    };
    const Case cases[] = {
        // write edAskAndIn, untick, call AskAnd: it leaves at the write.
        {"TKXW.cbAskAndIn", "edAskAndIn", false, Function::System, 15, 0, {"edAskAndIn=5"}},
        {"TKXW.cbAskAndIn", "edAskAndIn", true, Function::System, 15, 0, {"edAskAndIn=5"}},
        // The relay read-out's last telegram: HideProgress, then CheckReadout.
        {"TKXW.cbReadOut", "HideProgress", false, Function::Readout, 0, 3, {"call HideProgress"}},
        {"TKXW.cbReadOut", "HideProgress", true, Function::Readout, 0, 3, {"call HideProgress"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wait) + (c.registerAgain ? " again" : ""));
        Routing r;
        LeavingWindow window;
        WindowStandIn reopened;
        bus::ReadBackRouter& router = r.interpreter.router();
        // The lambda captures the locals by reference and runs during `receive`. An ASSERT inside
        // it returns only from the lambda.
        const auto leave = [&] {
            router.unregisterOwner(&window);
            if (c.registerAgain) {
                ASSERT_TRUE(router.registerWait(QString::fromLatin1(c.wait), &reopened));
            }
        };
        window.leaveOn = QString::fromLatin1(c.leaveOn);
        window.leave = leave;
        // `leave` is also installed as an operation, so a case can leave on a call such as
        // HideProgress. In the field case that operation is never called.
        window.operations.insert(QString::fromLatin1(c.leaveOn), leave);
        ReadBackWait* wait = router.registerWait(QString::fromLatin1(c.wait), &window);
        ASSERT_TRUE(wait);
        r.interpreter.setReadData(c.readData);
        r.interpreter.setReadData01(true);
        r.interpreter.setReadDataNr(c.readData);
        wait->arm();
        r.receive(c.function, c.group, 5);
        // After leaving, the rest of the callback is skipped. For TKXW.cbAskAndIn there is no
        // untick and no AskAnd call, and for the relay read-out CheckReadout is not called.
        EXPECT_EQ(window.takeEvents(), c.told);
        EXPECT_TRUE(reopened.events.isEmpty());
        if (c.registerAgain) {
            ReadBackWait* again = router.wait(QString::fromLatin1(c.wait));
            ASSERT_TRUE(again);
            // A wait registered again during the callback starts disarmed and receives nothing
            // from the telegram already being routed.
            EXPECT_FALSE(again->isArmed());
        } else {
            EXPECT_EQ(router.wait(QString::fromLatin1(c.wait)), nullptr);
        }
        // The next telegram of the kind passes by.
        r.receive(c.function, c.group, 6);
        EXPECT_TRUE(window.events.isEmpty());
    }
}

TEST(ReadBackWaits, AnOwnerThatLeavesWhenToldOfTheExpiryIsToldOnce) {
    Routing r;
    LeavingWindow window;
    bus::ReadBackRouter& router = r.interpreter.router();
    ReadBackWait* wait = router.registerWait(QStringLiteral("TKXW.cbAskAnd"), &window);
    ASSERT_TRUE(wait);
    // It leaves as soon as the wait tells it has ended.
    QObject::connect(wait, &ReadBackWait::armedChanged, [&](bool armed) {
        if (!armed)
            router.unregisterOwner(&window);
    });
    wait->arm();
    r.monotonicMs += bus::kReadBackTimeoutMs;
    router.checkExpiry();
    EXPECT_TRUE(window.events.isEmpty());
    EXPECT_EQ(router.wait(QStringLiteral("TKXW.cbAskAnd")), nullptr);
}

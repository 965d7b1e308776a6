/*
 * Builds the fixed read-back table that the router walks in order. Each row names the function
 * (System, Readout, Value or Pager) and the group of the replies it serves, the wait it serves,
 * and its cases of steps. readBackWaits() derives one definition per distinct wait name from these
 * rows, in order of first appearance, with its kind from kindOf. Both lists are built once, on
 * first use, as function-local statics.
 */
#include "bus/readback_routes.h"

#include <QStringList>

#include <utility>

namespace zvr::bus {

namespace {

using When = RouteCase::When;

// Step builders. write copies byte 0, writeGroup copies the telegram's group, setTrue writes 1,
// untick disarms the wait and call runs an owner operation. The two read-out builders add a
// read-out row or change one of its columns.
RouteStep write(const char* field) {
    return {StepKind::WriteByte, QString::fromLatin1(field)};
}
RouteStep writeGroup(const char* field) {
    return {StepKind::WriteGroup, QString::fromLatin1(field)};
}
RouteStep setTrue(const char* field) {
    return {StepKind::SetTrue, QString::fromLatin1(field)};
}
RouteStep untick() {
    return {StepKind::Untick, {}};
}
RouteStep call(const char* operation) {
    return {StepKind::Call, QString::fromLatin1(operation)};
}
RouteStep appendReadOut(const char* column) {
    return {StepKind::AppendReadOut, QString::fromLatin1(column)};
}
RouteStep setReadOut(const char* column) {
    return {StepKind::SetReadOut, QString::fromLatin1(column)};
}

// Case builders. always runs its steps on every routed telegram, at runs them when ReadData is one
// of the given counts, and inGroup runs them when the telegram's group equals the given one.
RouteCase always(QList<RouteStep> steps) {
    return {When::Always, {}, std::move(steps)};
}
RouteCase at(QList<int> counts, QList<RouteStep> steps) {
    return {When::ReadDataIn, std::move(counts), std::move(steps)};
}
RouteCase inGroup(int group, QList<RouteStep> steps) {
    return {When::GroupIs, {group}, std::move(steps)};
}

// Function numbers are compared with the telegram's function nibble; a row with kAnyGroup matches
// every group.
constexpr int kSystem = 11;
constexpr int kReadout = 9;
constexpr int kValue = 7;
constexpr int kPager = 12;
constexpr int kAnyGroup = -1;

RouteRow row(int function, int group, const char* wait, QList<RouteCase> cases) {
    return {function, group, QString::fromLatin1(wait), std::move(cases)};
}
// A reply that writes one field and ends its wait.
RouteRow single(int group, const char* wait, const char* field) {
    // The field is written before the wait is disarmed, so the owner sees armedChanged(false) with
    // the value already in place.
    return row(kSystem, group, wait, {always({write(field), untick()})});
}

// Row order matters within a function. The cbAskParam916 row comes before cbAskParam18, so when
// cbAskParam18's call arms cbAskParam916, the telegram being routed has already passed that row
// and is not written there too.
QList<RouteRow> makeRoutes() {
    // In the TBTQ.cbReadOut row, counts 2, 4 and 6 fill one read-out row, and 10, 12 and 14 the
    // next. That gives four rows, and count 32 ends the wait. TAGD.cbReadOut works the same way
    // with two counts per row and ends at 20.
    return {
        // System, group 2.
        single(2, "TBTQ.chPinsCheck", "edPinsResp"),
        single(2, "TBTQ.cbAskIO", "edAskIO"),
        single(2, "TBTQ.cbAskOC", "edAskOC"),
        // System, group 0.
        single(0, "TOldLogic.cbAskAndIn", "edAskAndIn"),
        single(0, "TOldLogic.cbAskOrIn", "edAskOrIn"),
        // System, group 15.
        single(15, "TBTQ.cbAskBlock", "edAskBlock"),
        single(15, "TPXR.cbAskAndIn", "edAskAndin"),
        single(15, "TPXR.cbAskAnd", "edAskAnd"),
        single(15, "TVDT.cbAskAndIn", "edAskAndin"),
        single(15, "TVDT.cbAskAnd", "edAskAnd"),
        // The wind sensor answers its And read-backs as the motion detector does.
        single(15, "TAYR.cbAskAndIn", "edAskAndin"),
        single(15, "TAYR.cbAskAnd", "edAskAnd"),
        row(kSystem, 15, "TKXW.cbAskParam916", {always({untick(), write("edAskParam916")})}),
        // AskParameter916 arms cbAskParam916 and asks for parameters 9 to 16, so the next
        // reply lands in the row above.
        row(kSystem, 15, "TKXW.cbAskParam18",
            {always({untick(), write("edAskParam18"), call("AskParameter916")})}),
        single(15, "TKXW.cbAskTimSec", "lblAskTimeSec"),
        single(15, "TKXW.cbAskTimMin", "lblAskTimeMin"),
        single(15, "TKXW.cbAskLoopTyp", "edLoopTyp"),
        single(15, "TKXW.cbAskLoopPos", "lblLoopPos"),
        single(15, "TKXW.cbAskLoopTimSec", "lblLoopTimSec"),
        single(15, "TKXW.cbAskLoopTimMin", "lblLoopTimMin"),
        single(15, "TKXW.cbAskAnd", "edAskAnd"),
        row(kSystem, 15, "TKXW.cbAskAndIn",
            {always({write("edAskAndIn"), untick(), call("AskAnd")})}),
        single(15, "TKXW.cbAskOr", "edAskOr"),
        row(kSystem, 15, "TKXW.cbAskOrIn", {always({write("edAskOrIn"), untick(), call("AskOr")})}),
        row(kSystem, 15, "THVQ.askVW", {always({untick(), write("edAskVW")})}),
        row(kSystem, 15, "TPCTouchHVQ.askVW", {always({untick(), write("edAskVW")})}),
        // System, any group.
        row(kSystem, kAnyGroup, "THVQ.CheckVal",
            {always({writeGroup("edValGr"), write("edValAd"), call("ShowTemp")})}),
        row(kSystem, kAnyGroup, "TPCTouchHVQ.CheckVal",
            {always({writeGroup("edValGr"), write("edValAd"), call("ShowTemp")})}),
        row(kSystem, kAnyGroup, "TCQW.cbAskValues", {always({call("ProcessAskVal")})}),
        // Readout, any group.
        row(kReadout, kAnyGroup, "TBTQ.cbReadOutBlock",
            {at({2}, {write("edReadOutBlockAd")}), at({4}, {write("edReadOutBloCkGr"), untick()})}),
        row(kReadout, kAnyGroup, "TBTQ.cbReadOut",
            {at({2, 10, 18, 26}, {appendReadOut("LSB")}), at({4, 12, 20, 28}, {setReadOut("MSB")}),
             at({6, 14, 22, 30}, {setReadOut("LSB1")}),
             at({32}, {untick(), call("CheckReadout")})}),
        row(kReadout, kAnyGroup, "TAGD.cbReadOut",
            {at({2, 6, 10, 14, 18}, {appendReadOut("LSB")}),
             at({4, 8, 12, 16}, {setReadOut("MSB")}), at({20}, {untick(), call("CheckReadOut")})}),
        row(kReadout, kAnyGroup, "TKXW.cbReadOut", {always({{StepKind::RelayReadOut, {}}})}),
        row(kReadout, kAnyGroup, "TAGD.cbAskPulsTimer",
            {always({{StepKind::MemberModInfo1, QStringLiteral("ModInfo1")}, untick()})}),
        row(kReadout, kAnyGroup, "TAGD.cbAskTime",
            {at({2}, {write("edAGDSEC")}), at({3}, {write("edAGDMIN")}),
             at({4}, {write("edAGDHRS")}), at({5}, {write("edAGDDOW")}),
             at({6}, {write("edAGDDAY")}),
             at({7}, {write("edAGDMON"), untick(), setTrue("ModTime")})}),
        // Value, any group.
        row(kValue, kAnyGroup, "TPHQ.cbAskVal",
            {always({write("edAskValA"), writeGroup("edAskValG"), untick()})}),
        row(kValue, kAnyGroup, "THVQ.CheckVal",
            {always({writeGroup("edValMsb"), write("edValLsb")})}),
        row(kValue, kAnyGroup, "TPCTouchHVQ.CheckVal",
            {always({writeGroup("edValMsb"), write("edValLsb")})}),
        row(kValue, kAnyGroup, "TCQW.cbAskValues",
            {inGroup(1, {write("AskRed")}), inGroup(2, {write("AskGreen")}),
             inGroup(3, {write("AskBlue")}), inGroup(4, {write("AskWhite")})}),
        // Pager, any group.
        row(kPager, kAnyGroup, "THVQ.CheckVal",
            {always({writeGroup("edSettMsb"), write("edSettLsb")})}),
        row(kPager, kAnyGroup, "TPCTouchHVQ.CheckVal",
            {always({writeGroup("edSettMsb"), write("edSettLsb")})}),
    };
}

// Waits of several replies are ReadOut and get new time on each telegram, the two CheckVal waits
// are Live and never expire, and every other name, including any not listed here, is Single.
WaitKind kindOf(const QString& wait) {
    static const QStringList readOuts = {
        QStringLiteral("TBTQ.cbReadOutBlock"), QStringLiteral("TBTQ.cbReadOut"),
        QStringLiteral("TAGD.cbReadOut"),      QStringLiteral("TKXW.cbReadOut"),
        QStringLiteral("TAGD.cbAskTime"),      QStringLiteral("TCQW.cbAskValues")};
    static const QStringList live = {QStringLiteral("THVQ.CheckVal"),
                                     QStringLiteral("TPCTouchHVQ.CheckVal")};
    if (readOuts.contains(wait))
        return WaitKind::ReadOut;
    if (live.contains(wait))
        return WaitKind::Live;
    return WaitKind::Single;
}

} // namespace

// Built on first call and never changed afterwards, so the row indices the router keeps stay
// valid.
const QList<RouteRow>& readBackRoutes() {
    static const QList<RouteRow> routes = makeRoutes();
    return routes;
}

// A wait named in several rows, such as THVQ.CheckVal, gets one definition, placed where its first
// row is.
const QList<WaitDef>& readBackWaits() {
    static const QList<WaitDef> waits = [] {
        QList<WaitDef> list;
        QStringList seen;
        for (const RouteRow& r : readBackRoutes()) {
            if (seen.contains(r.wait))
                continue;
            seen << r.wait;
            list.append({r.wait, kindOf(r.wait)});
        }
        return list;
    }();
    return waits;
}

} // namespace zvr::bus

#pragma once

#include <QList>
#include <QString>

namespace zvr::bus {

// The read-back's route table, as data: which reply lands where. The router
// (bus/readback.h) walks it; the windows name its waits and fields.

enum class WaitKind {
    Single,  // one reply ends the wait
    ReadOut, // several telegrams; the last one ends the wait
    Live,    // stays armed while the window shows live values; never expires
};

enum class StepKind {
    WriteByte,      // field `name` := byte 0
    WriteGroup,     // field `name` := the group
    SetTrue,        // field `name` := 1 (a flag of the window: ModTime)
    Untick,         // the wait ends
    Call,           // the window's operation `name`
    AppendReadOut,  // a new row in the read-out table with column `name` := byte 0, stored
    SetReadOut,     // column `name` := byte 0 in the read-out table's current row, stored
    MemberModInfo1, // ModInfo1 := byte 0 in the members table's current row, stored
    RelayReadOut,   // the relay module read-out (ReadData01, ReadDataNr; below)
};

struct RouteStep {
    StepKind kind;
    QString name;
};

// When a step list applies: always, when `ReadData` is one of the values, or when the
// group is the value.
struct RouteCase {
    enum class When { Always, ReadDataIn, GroupIs };
    When when = When::Always;
    QList<int> values;
    QList<RouteStep> steps;
};

// One row of the route table: the reply's function and group (-1: any group), the wait
// that must be armed, and what is done.
struct RouteRow {
    int function = 0;
    int group = -1;
    QString wait;
    QList<RouteCase> cases;
};

struct WaitDef {
    QString name;
    WaitKind kind;
};

// Every row, in the order they are tried: System (11) in group 2, group 0 and group 15,
// then System in any group, Readout (9), Value (7) and Pager (12). Several rows can apply
// to one telegram; a row sees the waits as the rows before it left them.
//
// The relay module read-out (TKXW.cbReadOut) reads records of three values:
// - ReadData01 false: when ReadData is even and not 0, ReadData01 := true, a new read-out
//   row with LSB := byte 0, and the window's progress bar one step ("StepProgress").
// - ReadData01 true: when ReadData is even and not 0, ReadData01 := false and MSB := byte
//   0; otherwise, when ReadData is odd and not 1, LSB2 := byte 0; then, when ReadData
//   equals ReadDataNr, the wait ends, "HideProgress" and "CheckReadout".
const QList<RouteRow>& readBackRoutes();
// Every wait named in the table and its kind.
const QList<WaitDef>& readBackWaits();

} // namespace zvr::bus

#pragma once

#include "common/result.h"
#include "members/table_files.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zvr::data {
class Table;
}
namespace zvr::project {
class ProjectStore;
class ProjectTableSet;
} // namespace zvr::project

namespace zvr::members {

// One column value of a default row.
using ColumnValue = QPair<QString, QVariant>;

// A default row that differs from a plain one: the slot (`ActionNr`) and the column values it
// sets. A preset on a slot inside the plain range changes that row; a preset outside it is a
// row of its own, created after the plain rows in the order of the list.
struct PresetRow {
    int slot = 0;
    QList<ColumnValue> values;
};

// Slots inside the plain range that get no row (both ends included).
struct SlotGap {
    int first = 0;
    int last = 0;
};

// How the plain rows of a table with `Switch` and `Register` columns are numbered.
enum class SwitchNumbering {
    // The table keys its rows by ActionNr only.
    None,
    // Plain row j (from 0): Switch = j / registersPerSwitch + 1, Register = j % that + 1.
    Blocks,
    // Row j of run s (the runs between gaps, from 0): Switch = j + 1, Register = s + 1.
    Segments,
};

// The default action rows of one module type: what its window creates for a new member
// ("create the data for you", "DataSets vervolledigen") and what member creation creates.
//
// Plain rows lie on the slots firstSlot, firstSlot + slotStep, ... lastSlot, minus the gaps
// (presets may lie outside that range: the push-button module's rows on slots 2 and 67);
// each carries `ActionNr` = slot, `Function` 0, `On_Off` false and plainValues, and
// rowsPerSlot rows share one slot (the two lines of a clock timer). Presets change or add
// rows. A member's row is told apart from its other rows by keyColumns.
struct DefaultRows {
    QString windowClass; // "TKXW"
    QString actionTable; // "cdsKXW"
    int firstSlot = 0;
    int lastSlot = 0;
    QList<PresetRow> presets;

    int slotStep = 1;
    QList<SlotGap> gaps;
    int rowsPerSlot = 1;
    SwitchNumbering switchNumbering = SwitchNumbering::None;
    int registersPerSwitch = 0;
    QList<ColumnValue> plainValues;
    // The index that finds a member's row by MemberID followed by keyColumns.
    QString keyIndex;
    QStringList keyColumns; // {"ActionNr"} or {"Switch", "Register"}
    // Plain rows carry ActionNr, Function and On_Off; false: only the first key column (the
    // graphic panel's text screens: ScreenNr alone).
    bool slotColumns = true;

    // Every default row in creation order, each with all the values it sets (ActionNr,
    // Function and On_Off included).
    QList<PresetRow> rows() const;
};

// The time fields of a clock display's timer row (the older clock display's and the graphic
// panel's) at the module's zero time, as a new row has them and "Wis actie" leaves them.
QList<ColumnValue> clockDisplayZeroTime();

// Every module type with default rows, one entry per configuration window.
const QList<DefaultRows>& defaultRowTable();
// Null for a window without default rows.
const DefaultRows* defaultRowsFor(const QString& windowClass);

// Appends the default rows that the member lacks to `table` (posting each through the
// table, so its row numbers and checks apply), without saving. The table must be open and
// the member posted in the members table. Returns the number of rows appended. A table
// that holds a pending edit posts it first; the current row of the table is kept.
Result<int> appendMissingDefaultRows(data::Table& table, const DefaultRows& rows,
                                     const QString& memberId);

// Creates the member's missing default rows in its module type's action table and writes
// that table to its file through the store. The table is opened from its file first when
// it is closed. The member must exist in cdsMembers.
Status createDefaultRows(project::ProjectTableSet& tables, project::ProjectStore& store,
                         const DefaultRows& rows, const QString& memberId);
// The same through other table files (the command line writes the project folder directly).
Status createDefaultRows(project::ProjectTableSet& tables, TableFiles& files,
                         const DefaultRows& rows, const QString& memberId);

} // namespace zvr::members

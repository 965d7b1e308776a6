#pragma once

// What the PC touch panel and the phone app tables have in common: the members view they
// look targets up in, the calculated columns of their button, action and reaction rows,
// and the names and numbers of new navigation and button rows.

#include "common/result.h"
#include "data/derived_columns.h"
#include "data/table.h"

#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <optional>

namespace zvr::pctouch {

// Columns that the file keeps empty but that the tables show calculated, under the file's
// own name (a derived column kept empty in the file, data::Column::keptEmptyInFile):
//
//   column       value
//   ActionCapt   Name of the member whose MemberID is ActionID (button rows)
//   Active       On_Off of that member; true for "NoAction" (button rows)
//   Aad          the target's address (phone action rows)
//
// Code reads them through these names only.
inline constexpr QLatin1String kActionCapt{"ActionCapt"};
inline constexpr QLatin1String kActive{"Active"};
inline constexpr QLatin1String kAad{"Aad"};

// The ActionID of a button with its own caption only, and of an empty position.
inline constexpr QLatin1String kNoAction{"NoAction"};
inline constexpr QLatin1String kEmptyButton{"EmptyButton"};

// --- The members view ------------------------------------------------------------------

inline constexpr QLatin1String kLookup1IndexMemberID{"cdsLookup1IndexMemberID"};
inline constexpr QLatin1String kLookup1IndexGrAd{"cdsLookup1IndexGrAd"};

// The columns and indexes of a data module's own view on Members.xml, `cdsLookup1`:
// MemberID, Group (small integer), Address, Name, Version, On_Off; ordered by MemberID,
// with a second index on Group, Address. It is loaded from the members' file and never
// written back; On_Off may change in memory (the interpreter keeps it up to date).
void defineMemberView(data::Table& view);

// The member with this MemberID in the view, found through its MemberID index without
// moving the view's cursor.
std::optional<data::MemberRef> findMember(const data::Table& view, const QString& memberId);
// Its On_Off; false when there is no such member or it has no value.
bool memberIsOn(const data::Table& view, const QString& memberId);

// --- Calculated columns ----------------------------------------------------------------

// Aad (or aadColumn), Agr, AName, AFct, AFlank of an action or reaction row: the target
// member's address, group and name (DataAd, DataGr, DataName for "DATAW" and "MISCW"
// rows; 0, 0, empty when ActionID is empty or names no member), the name of Function / 16
// (empty for 0) and the edge name of Flank.
void calculateTargetColumns(data::CalcRow& row, const data::Table* view,
                            const data::TextTables& texts, const QString& aadColumn);

// ActionCapt and Active (kActionCapt, kActive) of a button row.
void calculateButtonColumns(data::CalcRow& row, const data::Table* view);

// --- New rows --------------------------------------------------------------------------

// "Nav" + (rowsInView + 1) + seconds + minutes + milliseconds of `now`, each in decimal
// without leading zeros: the Name and Screen of a new navigation row.
QString navigationRowName(int rowsInView, const QTime& now);
// "bt" + (buttonsOfScreen + 1) + seconds + minutes + milliseconds: a new button's Name.
QString buttonRowName(int buttonsOfScreen, const QTime& now);

using ColumnValues = QList<QPair<QString, QVariant>>;

// Appends and posts a navigation row named and numbered for `now` (Name = Screen, Indexer
// = rows in view + 1) with these further values; it becomes the current row.
Status appendNavigationRow(data::Table& navigation, const QTime& now, const ColumnValues& values);

// Appends and posts a button of the navigation table's current screen (Name, Indexer =
// buttons of the screen + 1) and its four action rows (Register 1 to 4, Function 0,
// On_Off false; the action table's new-row handler names them). The new button is the
// current button row afterwards.
Status appendButtonRows(data::Table& navigation, data::Table& buttons, data::Table& actions,
                        const QTime& now);

// The new-row event of an action table: Screen from the navigation's current row, Button
// from the current button, Name = Screen + Button (a value the tables have no row for is
// left as it is).
void fillNewActionRow(const data::Table& navigation, const data::Table& buttons,
                      data::Table& actions);

// --- Definitions ---------------------------------------------------------------------

// The stored columns of an action row, Name to DataName (the telegrams of a button).
QList<data::Column> actionColumns();
// The calculated Aad (under aadColumn), Agr, AName, AFct, AFlank.
QList<data::Column> targetColumns(const QString& aadColumn);
// A reaction table: moduleIdColumn (kept, not used), ActionID, Function, Flank, On_Off,
// DataAd, DataGr, DataName, PCFunct, StartIt1 to StartIt4 and the calculated target
// columns; ordered by ActionID through the index indexName.
void defineReactionTable(data::Table& table, const QString& moduleIdColumn,
                         const QString& indexName);

// A table's component name and the function that adds its columns and indexes.
struct TableDefinition {
    QString name;
    void (*define)(data::Table&);
};

data::Table* createTable(const TableDefinition& definition, QObject* parent);
QStringList tableNames(const QList<TableDefinition>& definitions);
// A parentless table of the definition with that name; null when there is none.
std::unique_ptr<data::Table> createTableDefinition(const QList<TableDefinition>& definitions,
                                                   const QString& componentName);
// The table with that component name; null when there is none.
data::Table* findTable(const QList<data::Table*>& tables, const QString& componentName);

// The one text tables object used when a data module is given none.
const data::TextTables& defaultTextTables();

} // namespace zvr::pctouch

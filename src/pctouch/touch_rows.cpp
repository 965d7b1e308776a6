/*
 * Builds and computes the rows that the PC touch tables share. The members view is looked up by
 * MemberID without moving its cursor; the button, action and reaction rows derive their calculated
 * columns from it. New navigation and button rows get names from the clock and a row count,
 * retried until no stored row already holds them. Each append is posted, or cancelled on failure
 * so the table does not stay in an edit state. A set of definition helpers builds tables from
 * name/define-function pairs.
 */
#include "pctouch/touch_rows.h"

#include <functional>

namespace zvr::pctouch {

using namespace Qt::StringLiterals;
using data::CalcRow;
using data::Column;
using data::IndexDef;
using data::Table;

void defineMemberView(Table& view) {
    view.addColumns({Column::text(u"MemberID"_s), Column::smallInt(u"Group"_s),
                     Column::integer(u"Address"_s), Column::text(u"Name"_s, 100),
                     Column::text(u"Version"_s), Column::boolean(u"On_Off"_s)});
    view.addIndex(IndexDef::over(kLookup1IndexMemberID, {u"MemberID"_s}));
    view.addIndex(IndexDef::over(kLookup1IndexGrAd, {u"Group"_s, u"Address"_s}));
    view.setActiveIndex(kLookup1IndexMemberID);
    // It shows six columns of the members' file, and the panel's On_Off follows the bus:
    // the file itself is the members table's.
    view.setViewOfFile(true);
}

namespace {

// A RowId of 0 stands for "no row" here and is what every caller tests. An empty id or a closed
// view gives 0 without searching.
data::RowId memberRow(const Table& view, const QString& memberId) {
    if (memberId.isEmpty() || !view.isOpen())
        return 0;
    return view.findKey(kLookup1IndexMemberID, {memberId});
}

int intValue(const CalcRow& row, const QString& column) {
    return row.value(column).toInt();
}

} // namespace

std::optional<data::MemberRef> findMember(const Table& view, const QString& memberId) {
    const data::RowId row = memberRow(view, memberId);
    if (!row)
        return std::nullopt;
    // MemberRef is filled in the order address, group, name.
    return data::MemberRef{view.rowValue(row, u"Address"_s).toInt(),
                           view.rowValue(row, u"Group"_s).toInt(),
                           view.rowValue(row, u"Name"_s).toString()};
}

bool memberIsOn(const Table& view, const QString& memberId) {
    const data::RowId row = memberRow(view, memberId);
    return row && view.rowValue(row, u"On_Off"_s).toBool();
}

void calculateTargetColumns(CalcRow& row, const Table* view, const data::TextTables& texts,
                            const QString& aadColumn) {
    // Copies the stored action columns into the plain values that deriveActionRow works from.
    // Missing or non-numeric values become 0 through toInt.
    data::ActionRowValues values;
    values.actionId = row.value(u"ActionID"_s).toString();
    values.function = intValue(row, u"Function"_s);
    values.flank = intValue(row, u"Flank"_s);
    values.dataAd = intValue(row, u"DataAd"_s);
    values.dataGr = intValue(row, u"DataGr"_s);
    values.dataName = row.value(u"DataName"_s).toString();
    // The lookup captures the view pointer, so with a null view every target id resolves to no
    // member and the derived address and group stay 0.
    const data::MemberLookup lookup = [view](const QString& id) {
        return view ? findMember(*view, id) : std::nullopt;
    };
    const data::ActionRowDerived derived =
        data::deriveActionRow(data::ActionTableRules{}, values, lookup, texts);
    row.setValue(aadColumn, derived.aad);
    row.setValue(u"Agr"_s, derived.agr);
    row.setValue(u"AName"_s, derived.aname);
    row.setValue(u"AFct"_s, derived.afct);
    // AFlank is not part of the derived result; it is taken straight from the text tables by the
    // Flank number.
    row.setValue(u"AFlank"_s, texts.flankName(values.flank));
}

void calculateButtonColumns(CalcRow& row, const Table* view) {
    const QString actionId = row.value(u"ActionID"_s).toString();
    const std::optional<data::MemberRef> member = view ? findMember(*view, actionId) : std::nullopt;
    row.setValue(kActionCapt, member ? member->name : QString());
    // A "NoAction" button counts as active even with no view. Any other id is active only if its
    // member exists in the view and its On_Off is true.
    row.setValue(kActive, actionId == kNoAction || (view && memberIsOn(*view, actionId)));
}

namespace {

QString timeDigits(const QTime& now) {
    return QString::number(now.second()) + QString::number(now.minute()) +
           QString::number(now.msec());
}

// Whether a row of the table, in view or not, holds `name` in one of these columns.
bool nameTaken(const Table& table, const QStringList& columns, const QString& name) {
    // Column names are mapped to positions among the stored columns. A column that is not stored
    // gets -1 and is skipped below.
    QList<int> positions;
    for (const QString& column : columns)
        positions.append(int(table.storedColumns().indexOf(table.columnIndex(column))));
    // storedRows covers every row of the table, including those filtered out of the current view,
    // so a name in a hidden row is also counted as taken.
    const auto rows = table.storedRows();
    for (const auto& row : rows)
        for (int position : positions)
            if (position >= 0 && row.value(position).toString() == name)
                return true;
    return false;
}

// The name `make` gives for `count`; while a row has it, the name for the next count: the
// time's digits without leading zeros repeat (0:12:01 and 0:02:11 both give "112") and
// counts repeat after deletions.
QString freeName(const Table& table, const QStringList& columns, int count,
                 const std::function<QString(int)>& make) {
    QString name = make(count);
    // Counts go up from count + 1 until a free name is found, keeping the same clock digits; for
    // example "bt3112" taken becomes "bt4112".
    for (int n = count + 1; nameTaken(table, columns, name); ++n)
        name = make(n);
    return name;
}

Status postOrCancel(Table& table) {
    // A failed post is cancelled so the row is dropped rather than left open for editing. The
    // post's status is still returned.
    Status posted = table.post();
    if (!posted)
        table.cancel();
    return posted;
}

Status failure(const Table& table) {
    return makeError(table.errorString());
}

} // namespace

QString navigationRowName(int rowsInView, const QTime& now) {
    return u"Nav"_s + QString::number(rowsInView + 1) + timeDigits(now);
}

QString buttonRowName(int buttonsOfScreen, const QTime& now) {
    return u"bt"_s + QString::number(buttonsOfScreen + 1) + timeDigits(now);
}

Status appendNavigationRow(Table& navigation, const QTime& now, const ColumnValues& values) {
    // Example: with 3 rows and now = 0:12:01.005, the first name tried is "Nav4" + "1" + "12" +
    // "5" = "Nav41125", and Indexer is set to 4.
    const int rows = navigation.recordCount();
    const QString name = freeName(navigation, {u"Name"_s, u"Screen"_s}, rows,
                                  [&](int n) { return navigationRowName(n, now); });
    if (!navigation.append())
        return failure(navigation);
    // The && chain stops at the first setValue that fails, and the loop below then sets nothing
    // more.
    bool set = navigation.setValue(u"Name"_s, name) && navigation.setValue(u"Screen"_s, name) &&
               navigation.setValue(u"Indexer"_s, rows + 1);
    for (const auto& [column, value] : values)
        set = set && navigation.setValue(column, value);
    if (!set) {
        // The table's error text is taken before the row is cancelled.
        const Status error = failure(navigation);
        navigation.cancel();
        return error;
    }
    return postOrCancel(navigation);
}

Status appendButtonRows(Table& navigation, Table& buttons, Table& actions, const QTime& now) {
    if (!navigation.hasCurrentRow())
        return makeError(QStringLiteral("%1: there is no screen to add a button to")
                             .arg(buttons.componentName()));
    // The count is read before append, so the new button's number and Indexer are count + 1.
    const int count = buttons.recordCount();
    if (!buttons.append())
        return failure(buttons);
    const QString name =
        freeName(buttons, {u"Name"_s}, count, [&](int n) { return buttonRowName(n, now); });
    if (!buttons.setValue(u"Name"_s, name) || !buttons.setValue(u"Indexer"_s, count + 1)) {
        const Status error = failure(buttons);
        buttons.cancel();
        return error;
    }
    // The button is posted before its action rows are added. If a later action row fails, the
    // button and the action rows already posted remain.
    if (Status posted = postOrCancel(buttons); !posted)
        return posted;
    // Registers 1 to 4 each get one action row, with Function 0 and On_Off false, so the new
    // button sends nothing until its rows are filled.
    for (int registerNr = 1; registerNr <= 4; ++registerNr) {
        if (!actions.append())
            return failure(actions);
        if (!actions.setValue(u"Register"_s, registerNr) || !actions.setValue(u"Function"_s, 0) ||
            !actions.setValue(u"On_Off"_s, false)) {
            const Status error = failure(actions);
            actions.cancel();
            return error;
        }
        if (Status posted = postOrCancel(actions); !posted)
            return posted;
    }
    return {};
}

void fillNewActionRow(const Table& navigation, const Table& buttons, Table& actions) {
    // A table counts as current while it has a current row or is being edited, so a navigation or
    // button row that is still being appended still supplies its name.
    const auto current = [](const Table& table) {
        return table.hasCurrentRow() || table.isEditing();
    };
    // Screen starts from the action row's own value. Without a current navigation row, Name still
    // uses that value and is not left empty.
    QString screen = actions.value(u"Screen"_s).toString();
    if (current(navigation)) {
        screen = navigation.value(u"Screen"_s).toString();
        actions.setValue(u"Screen"_s, screen);
    }
    if (current(buttons)) {
        const QString button = buttons.value(u"Name"_s).toString();
        actions.setValue(u"Button"_s, button);
        actions.setValue(u"Name"_s, screen + button);
    }
}

QList<Column> actionColumns() {
    return {Column::text(u"Name"_s),      Column::text(u"Button"_s),
            Column::text(u"Screen"_s),    Column::integer(u"Register"_s),
            Column::text(u"ActionID"_s),  Column::integer(u"Function"_s),
            Column::integer(u"Flank"_s),  Column::boolean(u"On_Off"_s),
            Column::integer(u"DataAd"_s), Column::integer(u"DataGr"_s),
            Column::text(u"DataName"_s)};
}

QList<Column> targetColumns(const QString& aadColumn) {
    // Every target column is marked derived; the address column's name is given by the caller.
    return {Column::integer(aadColumn).derived(), Column::integer(u"Agr"_s).derived(),
            Column::text(u"AName"_s, 100).derived(), Column::text(u"AFct"_s).derived(),
            Column::text(u"AFlank"_s, 40).derived()};
}

void defineReactionTable(Table& t, const QString& moduleIdColumn, const QString& indexName) {
    t.addColumns(
        {Column::text(moduleIdColumn), Column::text(u"ActionID"_s), Column::integer(u"Function"_s),
         Column::integer(u"Flank"_s), Column::boolean(u"On_Off"_s), Column::integer(u"DataAd"_s),
         Column::integer(u"DataGr"_s), Column::text(u"DataName"_s), Column::text(u"PCFunct"_s),
         Column::text(u"StartIt1"_s, 100), Column::text(u"StartIt2"_s, 100),
         Column::text(u"StartIt3"_s, 100), Column::text(u"StartIt4"_s, 100)});
    // Reaction tables always use "Aad" as the name of their address column.
    t.addColumns(targetColumns(u"Aad"_s));
    t.addIndex(IndexDef::over(indexName, {u"ActionID"_s}));
    t.setActiveIndex(indexName);
}

Table* createTable(const TableDefinition& definition, QObject* parent) {
    // The table is created with `parent` as its QObject parent, which then owns it.
    auto* table = new Table(definition.name, parent);
    definition.define(*table);
    return table;
}

QStringList tableNames(const QList<TableDefinition>& definitions) {
    QStringList names;
    for (const TableDefinition& d : definitions)
        names << d.name;
    return names;
}

std::unique_ptr<Table> createTableDefinition(const QList<TableDefinition>& definitions,
                                             const QString& componentName) {
    // The first definition whose name matches is used. The table gets no parent, so the returned
    // unique_ptr is its only owner.
    for (const TableDefinition& d : definitions) {
        if (d.name == componentName)
            return std::unique_ptr<Table>(createTable(d, nullptr));
    }
    return nullptr;
}

Table* findTable(const QList<Table*>& tables, const QString& componentName) {
    for (Table* table : tables) {
        if (table->componentName() == componentName)
            return table;
    }
    return nullptr;
}

const data::TextTables& defaultTextTables() {
    // A function-local static, built on first use and shared by every caller afterwards.
    static const data::TextTables texts;
    return texts;
}

} // namespace zvr::pctouch

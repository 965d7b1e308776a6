/*
 * Removes a member in three phases: it finds the member's row, works out for each table of
 * removalTables() its rows before and after, then loads every after set into its table and writes
 * them all in one save set, the members table last. Nothing is loaded before every table has been
 * posted, read and worked out, so early refusals need no undo. Once loading starts, any failure
 * calls restore() to put the before rows of every TableChange back in memory. After the save, the
 * members cursor is moved back near its old record, and the tables of removalUntouchedTables() are
 * only counted for rows that still name the member.
 */
#include "members/member_removal.h"

#include "common/log.h"
#include "data/column_names.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/member_change.h"
#include "project/save_set.h"

namespace zvr::members {

namespace column = data::column;

namespace {

using Rows = QList<QList<QVariant>>;

// %1 takes the MemberID or a table's file name, and %2 takes the error text of the call that
// failed.
const QString kNoSuchMember = QStringLiteral("Het member %1 bestaat niet in dit project.");
const QString kNotRead =
    QStringLiteral("%1 kon niet gelezen worden: %2\rEr werd niets verwijderd.");
const QString kEditRefused =
    QStringLiteral("De wijziging in %1 kon niet bewaard worden: %2\rEr werd niets verwijderd.");
const QString kNotWritten = QStringLiteral(
    "%1 kon niet geschreven worden: %2\rEr werd niets verwijderd; alle tabellen zijn hersteld.");

// The index of a column among the table's stored columns, which is also its index in every row of
// storedRows(). It is -1 when the table lacks the column or does not store it.
int storedPosition(const data::Table& table, const QString& column) {
    return table.storedColumns().indexOf(table.columnIndex(column));
}

// The name shown in messages: the catalogue's file name when the component is registered with a
// non-empty one, otherwise the component name.
QString fileOf(const data::Table& table) {
    const data::ProjectTableInfo* info = data::projectTableInfo(table.componentName());
    return info && !info->fileName.isEmpty() ? info->fileName : table.componentName();
}

// One table's rows before and after.
struct TableChange {
    data::Table* table = nullptr;
    // before is the full stored row set read before any change and is what restore() reloads;
    // after is what the removal loads in its place.
    Rows before;
    Rows after;
};

// Stores a pending edit and reads a closed table, so that its rows can be worked on.
Status prepare(data::Table& table, TableFiles& files) {
    // A pending edit is posted first so that storedRows() includes it; a refused post stops the
    // removal while nothing has been changed yet.
    if (table.isEditing()) {
        if (const Status posted = table.post(); !posted)
            return makeError(kEditRefused.arg(fileOf(table), posted.errorText()));
    }
    if (!table.isOpen()) {
        if (const Status opened = files.openTable(table); !opened)
            return makeError(kNotRead.arg(fileOf(table), opened.errorText()));
    }
    return {};
}

// Puts every table back to its rows before (nothing was written).
void restore(const QList<TableChange>& changes) {
    // A failing table is only logged, so the tables after it are still restored.
    for (const TableChange& c : changes) {
        if (const Status s = c.table->loadRows(c.before); !s)
            qCCritical(lcData).noquote()
                << "removal: cannot restore" << fileOf(*c.table) << s.errorText();
    }
}

// The module types' action tables of a removal rule, in the removal's order.
QStringList moduleTablesOfRule(data::RemovalRule rule) {
    // The catalogue rows come sorted by removalRank, so the list keeps that order.
    QStringList tables;
    for (const data::ModuleTypeRow* row :
         data::catalogueRowsBy(&data::ModuleTypeRow::removalRank)) {
        if (row->removal == rule)
            tables << row->actionTable;
    }
    return tables;
}

} // namespace

// A column is written only when its position is 0 or more, so a table without Flank or On_Off
// keeps that cell as it is. The row must be long enough for each given position.
void detachTarget(QList<QVariant>& row, const TargetColumns& columns) {
    if (columns.target >= 0)
        row[columns.target] = QString();
    if (columns.onOff >= 0)
        row[columns.onOff] = false;
    if (columns.function >= 0)
        row[columns.function] = 0;
    if (columns.flank >= 0)
        row[columns.flank] = 0;
}

const QString kModulePartRemoveWarning =
    QStringLiteral("Dit adres hoort bij een module en wordt in principe niet verwijderd.\r"
                   "Verwijderen kan de bediening van de module in het gedrang brengen");

// Built once on the first call. cdsGPNBut is added only when cdsInOld is among the Clear tables,
// while cdsGPNKlok is always appended at the end.
const QStringList& removalTables() {
    // The graphic panel's buttons after the old push-button module's table, its clock last.
    static const QStringList tables = [] {
        QStringList all;
        for (const QString& table : moduleTablesOfRule(data::RemovalRule::Clear)) {
            all << table;
            if (table == QLatin1String("cdsInOld"))
                all << QStringLiteral("cdsGPNBut");
        }
        all << QStringLiteral("cdsGPNKlok");
        return all;
    }();
    return tables;
}

// Built once: the action tables of the Untouched rule, followed by the three fixed graphic panel
// tables.
const QStringList& removalUntouchedTables() {
    static const QStringList tables =
        moduleTablesOfRule(data::RemovalRule::Untouched) +
        QStringList{QStringLiteral("cdsGPNDisp"), QStringLiteral("cdsGPNSettings"),
                    QStringLiteral("cdsGPNText")};
    return tables;
}

// Sums the rows of all entries and lists each as "file: rows"; a total of 0, which includes an
// empty list, gives an empty text. Example: {HVQ.xml, 2} and {X.xml, 1} give a total of 3 with two
// lines.
QString remainingReferencesText(const QList<RemainingReferences>& remaining) {
    int total = 0;
    QStringList lines;
    for (const RemainingReferences& r : remaining) {
        total += r.rows;
        lines << QStringLiteral("%1: %2").arg(r.file).arg(r.rows);
    }
    if (total == 0)
        return {};
    return QStringLiteral("Nog %1 actieregel(s) verwijzen naar het verwijderde member en werden "
                          "niet aangepast:\r%2")
        .arg(total)
        .arg(lines.join(QLatin1Char('\r')));
}

Result<MemberRemoval> removeMember(data::ProjectTables& tables, TableFiles& files,
                                   const QString& memberId) {
    data::Table& members = *tables.cdsMembers();
    MemberRemoval result;

    // The member's row.
    if (const Status s = prepare(members, files); !s)
        return s.error();
    // Every member row except the member's own is copied to after.
    TableChange memberChange{&members, members.storedRows(), {}};
    {
        const int idPos = storedPosition(members, column::MemberID);
        const int namePos = storedPosition(members, QStringLiteral("Name"));
        const int versionPos = storedPosition(members, QStringLiteral("Version"));
        bool found = false;
        // The loop does not stop at the first match, so duplicate MemberIDs are all dropped and
        // the name kept is the last match's. A matching row of a module part refuses the whole
        // removal.
        for (const QList<QVariant>& row : memberChange.before) {
            if (row.value(idPos).toString() != memberId) {
                memberChange.after << row;
                continue;
            }
            if (isPartOfModule(row.value(versionPos).toString()))
                return makeError(kModulePartRemoveWarning);
            result.name = row.value(namePos).toString();
            found = true;
        }
        if (!found)
            return makeError(kNoSuchMember.arg(memberId));
    }

    // Every change is worked out before anything is applied.
    QList<TableChange> changes;
    // Tables missing from the project are skipped. A table that cannot be posted or read returns
    // its error while nothing has been loaded yet.
    for (const QString& name : removalTables()) {
        data::Table* table = tables.table(name);
        if (!table)
            continue;
        if (const Status s = prepare(*table, files); !s)
            return s.error();
        const int owner = storedPosition(*table, column::MemberID);
        const int target = storedPosition(*table, column::ActionID);
        const int onOff = storedPosition(*table, QStringLiteral("On_Off"));
        const int function = storedPosition(*table, QStringLiteral("Function"));
        // Rows with edges lose theirs in the push-button, legacy input and panel button tables.
        const bool edges = name == QLatin1String("cdsBtq") || name == QLatin1String("cdsInOld") ||
                           name == QLatin1String("cdsGPNBut");
        const int flank = edges ? storedPosition(*table, QStringLiteral("Flank")) : -1;
        TableChange change{table, table->storedRows(), {}};
        bool changed = false;
        // row is a copy, so detachTarget changes only what goes into after and before stays intact
        // for restore(). A row the member owns is dropped and counted as deleted even when it also
        // targets the member. Only tables that changed join the list.
        for (QList<QVariant> row : change.before) {
            if (row.value(owner).toString() == memberId) {
                ++result.deleted;
                changed = true;
                continue;
            }
            if (target >= 0 && row.value(target).toString() == memberId) {
                detachTarget(row, {target, onOff, function, flank});
                ++result.detached;
                changed = true;
            }
            change.after << row;
        }
        if (changed)
            changes << change;
    }
    // Appended last, so the members table is loaded and saved after every action table.
    changes << memberChange;

    // Apply, then write every table that changed, the members last.
    const int memberPosition = members.position();
    // At the first table that refuses its after rows, every table in changes is reloaded with its
    // before rows.
    for (const TableChange& c : changes) {
        if (const Status s = c.table->loadRows(c.after); !s) {
            restore(changes);
            return makeError(kNotWritten.arg(fileOf(*c.table), s.errorText()));
        }
    }
    // One save: the files hold the member with its rows and the rows that name it, or none of
    // the removal.
    project::SaveSet set;
    // Every changed table goes into one SaveSet written by a single saveSet call labelled with the
    // member's name. If adding a table or the save fails, the before rows are reloaded in memory;
    // a failed save names every file of the set.
    for (const TableChange& c : changes) {
        if (const Status s = files.addToSet(set, *c.table); !s) {
            restore(changes);
            return makeError(kNotWritten.arg(fileOf(*c.table), s.errorText()));
        }
    }
    if (const Status s = files.saveSet(set, QStringLiteral("member remove ") + result.name); !s) {
        restore(changes);
        QStringList names;
        for (const TableChange& c : changes)
            names << fileOf(*c.table);
        return makeError(kNotWritten.arg(names.join(QStringLiteral(", ")), s.errorText()));
    }
    for (const TableChange& c : changes)
        result.written << c.table->componentName();
    // The old record number is clamped to the new last record: position 7 with 5 records left
    // moves to 4.
    if (memberPosition >= 0 && !members.isEmpty())
        members.moveTo(qMin(memberPosition, members.recordCount() - 1));

    // The tables left as they are: how many of their rows still name the member.
    for (const QString& name : removalUntouchedTables()) {
        data::Table* table = tables.table(name);
        // Tables without an ActionID column are skipped. A closed table is opened only to count
        // its rows, and a read failure is logged and skipped instead of failing a removal that is
        // already saved.
        if (!table || table->columnIndex(column::ActionID) < 0)
            continue;
        if (!table->isOpen()) {
            if (const Status s = files.openTable(*table); !s) {
                qCWarning(lcData).noquote()
                    << "removal: cannot count" << fileOf(*table) << s.errorText();
                continue;
            }
        }
        const int target = storedPosition(*table, column::ActionID);
        int rows = 0;
        // Only tables with at least one row whose ActionID equals the MemberID are reported.
        for (const QList<QVariant>& row : table->storedRows())
            rows += row.value(target).toString() == memberId ? 1 : 0;
        if (rows > 0)
            result.remaining << RemainingReferences{name, fileOf(*table), rows};
    }
    return result;
}

} // namespace zvr::members

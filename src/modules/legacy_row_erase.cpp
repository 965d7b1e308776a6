/*
 * Picks, by an action table's component name, the function that erases one of its rows. A table
 * whose name matches the action table of the catalogue row of one of four windows gets that
 * window's own erase; any other table gets the general eraseActionRow. eraseRowOf applies the
 * chosen erase to the table's current row. The panel button clear and the older input erase write
 * a fixed field list through editActionRow, and both refuse when no row is current.
 */
#include "modules/legacy_row_erase.h"

#include "common/window_id.h"
#include "data/module_catalogue.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/module_tables.h"
#include "modules/old_clock_module.h"

#include <QList>

#include <utility>

namespace zvr::modules {

namespace {

// Holds the window, not the table name; the name is looked up in the catalogue each time
// rowEraseOf runs.
struct TableErase {
    WindowId window; // the table is the catalogue row's of this window
    RowErase erase;
};

// The tables whose window erases a row its own way.
const QList<TableErase>& tableErases() {
    // Built once, on the first call. The first entry whose table name matches wins.
    static const QList<TableErase> erases = {
        {WindowId::BTQ, &eraseButtonRow},
        {WindowId::InOld, &eraseInputRow},
        {WindowId::GPNKnop, &clearPanelButtonLine},
        {WindowId::OldKlok, &eraseOldClockRow},
    };
    return erases;
}

} // namespace

RowErase rowEraseOf(const QString& componentName) {
    for (const TableErase& e : tableErases()) {
        // A window without a catalogue row matches nothing and is passed over.
        const data::ModuleTypeRow* row = data::catalogueRowOfWindow(e.window);
        // Names compare without regard to case.
        if (row && row->actionTable.compare(componentName, Qt::CaseInsensitive) == 0)
            return e.erase;
    }
    return &eraseActionRow;
}

Status eraseRowOf(data::Table& actions) {
    return rowEraseOf(actions.componentName())(actions);
}

QList<std::pair<QString, QVariant>> panelButtonLineClearFields() {
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("In_Out"), 0},
                                                  {QStringLiteral("Function"), 0},
                                                  {QStringLiteral("Flank"), 0}};
    // Clears only ProgF0 to ProgF4, five fields; any higher ProgF fields are left as they stand.
    for (int n = 0; n <= 4; ++n)
        values.append({QStringLiteral("ProgF%1").arg(n), 0});
    values.append({QStringLiteral("On_Off"), false});
    values.append({QStringLiteral("ActionID"), QString()});
    return values;
}

Status clearPanelButtonLine(data::Table& actions) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    return editActionRow(actions, panelButtonLineClearFields());
}

Status eraseInputRow(data::Table& actions) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    return editActionRow(actions, {{QStringLiteral("Function"), 0},
                                   {QStringLiteral("ActionID"), QString()},
                                   {QStringLiteral("On_Off"), false},
                                   {QStringLiteral("Flank"), 0}});
}

} // namespace zvr::modules

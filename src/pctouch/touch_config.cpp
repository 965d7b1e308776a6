/*
 * Carries out the table edits behind the touch panel's configuration windows, using data::Table's
 * current row and its edit, post and cancel calls. Most edits go through storeValues, which sets
 * columns one by one and then posts, cancelling when a value or the post is refused. A failed edit
 * therefore leaves no half-changed row open. Ordering works on the Indexer column: moving a row
 * exchanges its Indexer with a neighbour's, renumbering first when the two cannot be told apart.
 * Removing a screen clears its detail rows with their filters lifted, so the master link alone
 * limits them to that screen.
 */
#include "pctouch/touch_config.h"

#include "pctouch/pctouch_tables.h"

#include <vector>

namespace zvr::pctouch {

using namespace Qt::StringLiterals;
using data::RowId;
using data::Table;

const QString kNoIdentityMessage = u"Er is geen identiteit aan de knop toegekend.\n"
                                   u"Duid een uitgang aan met de pijltoetsen voor de uitgang of\n"
                                   u"Geef een Aangepaste Omschrijving in het voorziene tekstvak\n"
                                   u"Als een aangepaste omschrijving wordt ingevoerd, dan wordt\n"
                                   u"De omschrijving van de uitgang genegeerd."_s;

// The order follows TouchTables' fields: navigation, buttons, actions, members, reactions.
TouchTables touchTables(const PCTouchTables& tables) {
    return {tables.cdsPCTouchNav(), tables.cdsPCTouchBut(), tables.cdsPCTouchAct(),
            tables.cdsLookup1(), tables.cdsPCTouchReact()};
}

TouchPanel::~TouchPanel() = default;

ChooserForm chooserFormFor(const Table& actions) {
    // Only Register 4 gives the one-line form; any other value gives two lines, including a
    // missing one that toInt reads as 0.
    return actions.value(u"Register"_s).toInt() == 4 ? ChooserForm::OneLine : ChooserForm::TwoLine;
}

namespace {

// Sets the values in the current row and stores it; a refused value or store is cancelled.
Status storeValues(Table& table, const ColumnValues& values) {
    // Allowed when a row is current or an edit, such as a fresh append, is open.
    if (!table.hasCurrentRow() && !table.isEditing())
        return makeError(u"%1: there is no current row"_s.arg(table.componentName()));
    for (const auto& [column, value] : values) {
        if (!table.setValue(column, value)) {
            // Taken before cancel, so the refused value's message is the one returned.
            const Status error = makeError(table.errorString());
            table.cancel();
            return error;
        }
    }
    Status posted = table.post();
    if (!posted)
        table.cancel();
    return posted;
}

// storeValues on the current row; nothing without one.
Status storeIfCurrent(Table& table, const ColumnValues& values) {
    // No current row counts as success here, where storeValues would report an error.
    if (!table.hasCurrentRow())
        return {};
    return storeValues(table, values);
}

std::vector<RowId> rowsInView(const Table& table) {
    // Row IDs are collected up front, so renumbering reaches each row through gotoRow even if
    // stores move rows within the view.
    std::vector<RowId> rows;
    for (int i = 0; i < table.recordCount(); ++i)
        rows.push_back(table.rowIdAt(i));
    return rows;
}

Status storeIndexer(Table& table, RowId row, const QVariant& indexer) {
    if (!table.gotoRow(row))
        return makeError(
            u"%1: a row left the view while it was renumbered"_s.arg(table.componentName()));
    return storeValues(table, {{u"Indexer"_s, indexer}});
}

// Exchanges the Indexer of the current row with that of the row `step` places away.
Status swapWithNeighbour(Table& table, int step) {
    if (!table.hasCurrentRow())
        return {};
    // An open edit is posted first, so the position and Indexer values read next are the stored
    // ones; a refused post is returned.
    if (Status posted = table.isEditing() ? table.post() : Status{}; !posted)
        return posted;
    const int neighbour = table.position() + step;
    // Step -1 at the top or +1 at the bottom falls outside the view, and nothing changes.
    if (neighbour < 0 || neighbour >= table.recordCount())
        return {};
    const RowId selected = table.currentRowId();
    const RowId other = table.rowIdAt(neighbour);
    // Rows that share a number (or have none) would not move by exchanging it: number
    // them first, in their present order.
    const QVariant a = table.rowValue(selected, u"Indexer"_s);
    const QVariant b = table.rowValue(other, u"Indexer"_s);
    // Example: Indexers 3 and 3, or null and 5, are first renumbered to their positions and then
    // exchanged.
    if (a.isNull() || b.isNull() || a.toInt() == b.toInt()) {
        if (Status s = renumberRows(table); !s)
            return s;
    }
    // Read again, because renumbering may have changed both values.
    const QVariant selectedIndexer = table.rowValue(selected, u"Indexer"_s);
    const QVariant otherIndexer = table.rowValue(other, u"Indexer"_s);
    if (Status s = storeIndexer(table, selected, otherIndexer); !s)
        return s;
    if (Status s = storeIndexer(table, other, selectedIndexer); !s)
        return s;
    // storeIndexer left the other row current, so the selected row is made current again.
    table.gotoRow(selected);
    return {};
}

} // namespace

int nextFlank(int flank) {
    // 0 gives 1, 1 gives 2, and 2 or any other value, such as -1 or 7, gives 0.
    return flank == 0 || flank == 1 ? flank + 1 : 0;
}

Status cycleFlank(Table& actions) {
    if (!actions.hasCurrentRow())
        return {};
    return storeValues(actions, {{u"Flank"_s, nextFlank(actions.value(u"Flank"_s).toInt())}});
}

Status toggleOnOff(Table& actions) {
    if (!actions.hasCurrentRow())
        return {};
    // A null On_Off reads as false, so it becomes true.
    return storeValues(actions, {{u"On_Off"_s, !actions.value(u"On_Off"_s).toBool()}});
}

Status prepareDataInsert(Table& actions) {
    return storeIfCurrent(actions, {{u"Flank"_s, 1}, {u"On_Off"_s, true}});
}

Status clearAction(Table& actions) {
    return storeIfCurrent(
        actions,
        {{u"Function"_s, 0}, {u"On_Off"_s, false}, {u"Flank"_s, 0}, {u"ActionID"_s, QString()}});
}

std::optional<ButtonMember> takeMemberOfRow(Table& actions, int registerNr) {
    // An open edit is posted, or cancelled if the post is refused, before locate moves the cursor
    // off it.
    if (actions.isEditing() && !actions.post())
        actions.cancel();
    if (!actions.locate(u"Register"_s, registerNr))
        return std::nullopt;
    const QString actionId = actions.value(u"ActionID"_s).toString();
    return ButtonMember{actionId.isEmpty() ? QString(kNoAction) : actionId,
                        actions.value(u"AName"_s).toString()};
}

std::optional<QString> savedActionId(const QString& caption, const QString& actionId) {
    // Example: a caption with an empty ActionID gives kNoAction; with both empty saveButton stores
    // nothing.
    if (caption.isEmpty() && actionId.isEmpty())
        return std::nullopt;
    return actionId.isEmpty() ? QString(kNoAction) : actionId;
}

Status storeButton(Table& buttons, const ColumnValues& values) {
    return storeValues(buttons, values);
}

Result<ButtonSave> saveButton(Table& buttons, const ButtonFields& fields) {
    const std::optional<QString> actionId = savedActionId(fields.caption, fields.actionId);
    if (!actionId)
        return ButtonSave::NoIdentity;
    if (Status s = storeButton(buttons, {{u"ButCap"_s, fields.caption},
                                         {u"GlyphOn"_s, fields.picture},
                                         {u"ActionID"_s, *actionId},
                                         {u"StartIt"_s, fields.startIt}});
        !s)
        return s.error();
    return ButtonSave::Saved;
}

Status markEmptyPosition(Table& buttons) {
    return storeValues(
        buttons, {{u"ButCap"_s, QString(kEmptyButton)}, {u"ActionID"_s, QString(kEmptyButton)}});
}

Status showScreen(const TouchTables& tables, const QString& screen) {
    Table& navigation = *tables.navigation;
    // locate runs only when the current row is a different screen.
    if (navigation.value(u"Screen"_s).toString() != screen &&
        !navigation.locate(u"Screen"_s, screen))
        return makeError(u"%1: there is no screen %2"_s.arg(navigation.componentName(), screen));
    // Only the buttons' filter is lifted; the actions' filter stays as it was.
    tables.buttons->setFiltered(false);
    return {};
}

Status removeCurrentScreen(const TouchTables& tables, bool keepButtons) {
    Table& navigation = *tables.navigation;
    if (!navigation.hasCurrentRow())
        return {};
    if (!keepButtons) {
        // Action rows and button rows go first and the navigation row last, while the master row
        // still limits the details to this screen.
        for (Table* detail : {tables.actions, tables.buttons}) {
            // The master link alone: every row of this screen.
            const bool wasFiltered = detail->isFiltered();
            detail->setFiltered(false);
            Status removed;
            // Removes the first row until none is left or a remove fails; the filter is put back
            // before any failure is returned.
            while (removed && detail->first())
                removed = detail->remove();
            detail->setFiltered(wasFiltered);
            if (!removed)
                return removed;
        }
    }
    return navigation.remove();
}

Status moveRowUp(Table& table) {
    return swapWithNeighbour(table, -1);
}

Status moveRowDown(Table& table) {
    return swapWithNeighbour(table, +1);
}

Status renumberRows(Table& table) {
    if (table.isEditing()) {
        if (Status posted = table.post(); !posted)
            return posted;
    }
    const RowId current = table.currentRowId();
    const std::vector<RowId> rows = rowsInView(table);
    for (int i = 0; i < int(rows.size()); ++i) {
        // Rows that already hold their position are skipped. For example, Indexers 0, 2, 5 lead to
        // stores of 1 and 2 only.
        if (table.rowValue(rows[size_t(i)], u"Indexer"_s) == QVariant(i))
            continue;
        if (Status s = storeIndexer(table, rows[size_t(i)], i); !s)
            return s;
    }
    // With no current row at the start, the cursor stays where the last store left it.
    if (current)
        table.gotoRow(current);
    return {};
}

Status appendReaction(Table& reactions) {
    // The new row is first posted bare, and an append whose post fails is cancelled. Flank and
    // On_Off are then set in a second store.
    if (!reactions.append())
        return makeError(reactions.errorString());
    if (Status posted = reactions.post(); !posted) {
        reactions.cancel();
        return posted;
    }
    return storeValues(reactions, {{u"Flank"_s, 1}, {u"On_Off"_s, true}});
}

Status deleteReaction(Table& reactions) {
    if (!reactions.hasCurrentRow())
        return {};
    if (Status removed = reactions.remove(); !removed)
        return removed;
    if (!reactions.hasCurrentRow())
        return {};
    // The row that becomes current is opened and posted unchanged; with no row left the result is
    // success.
    if (!reactions.edit())
        return makeError(reactions.errorString());
    return reactions.post();
}

const QStringList& pcFunctions() {
    // Built once on first use and returned by reference.
    static const QStringList functions = {u"Geen actie"_s, u"Explorer afsluiten"_s, u"Afsluiten"_s,
                                          u"Herstarten"_s};
    return functions;
}

} // namespace zvr::pctouch

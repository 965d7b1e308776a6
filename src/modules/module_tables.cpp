/*
 * Edits, saves and reloads a module's action table through the project store. storeMemberRow and
 * editActionRow set fields on one row and post, cancelling the edit on any failure. The erase,
 * toggle and switch-on helpers are editActionRow with fixed values. Writing posts any pending edit
 * before the save, and storeMemberRow and memberHasRows lift the view filter while they work, then
 * put it back.
 */
#include "modules/module_tables.h"

#include "data/table.h"
#include "members/default_rows.h"
#include "project/project_store.h"

namespace zvr::modules {

namespace {

// A table that is not editing has nothing to post, and that counts as success.
Status postPending(data::Table& table) {
    if (!table.isEditing())
        return {};
    return table.post();
}

// A pending edit posted and the table written to its file; the failure names the file.
Status writeActionTable(project::ProjectStore& store, data::Table& actions,
                        const QString& consequence) {
    if (const Status s = postPending(actions); !s)
        return s;
    // The message names the component, its bound file and the store's error, with the caller's
    // consequence text appended as given.
    if (const Status s = store.saveTable(&actions); !s)
        return makeError(
            QStringLiteral("De gegevens van %1 konden niet bewaard worden in \"%2\": %3")
                .arg(actions.componentName(), store.boundFile(&actions), s.errorText()) +
            consequence);
    return {};
}

} // namespace

Status storeMemberRow(data::Table& actions, const QString& memberId, int actionNr,
                      const QList<std::pair<QString, QVariant>>& fields) {
    // The filter state is kept so every exit, success or failure, restores it.
    const bool filtered = actions.isFiltered();
    actions.setFiltered(false);
    const auto restore = [&] { actions.setFiltered(filtered); };
    // The row is found by MemberID and ActionNr together. When it is absent, a new row is appended
    // with both keys before the fields are set.
    if (!actions.locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")},
                        {memberId, actionNr})) {
        if (!actions.append()) {
            restore();
            return makeError(actions.errorString());
        }
        actions.setValue(QStringLiteral("MemberID"), memberId);
        actions.setValue(QStringLiteral("ActionNr"), actionNr);
    }
    for (const auto& [field, value] : fields) {
        if (!actions.setValue(field, value)) {
            const QString why = actions.errorString();
            // Cancelling drops the whole edit, a row just appended included.
            actions.cancel();
            restore();
            return makeError(why);
        }
    }
    const Status posted = actions.post();
    // A failed post is cancelled too, so the table is not left in an edit.
    if (!posted)
        actions.cancel();
    restore();
    return posted;
}

Status editActionRow(data::Table& actions, const QList<std::pair<QString, QVariant>>& values) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    for (const auto& [column, value] : values) {
        // The first failing column cancels the edit; its error text is taken before cancel() is
        // called.
        if (!actions.setValue(column, value)) {
            const QString reason = actions.errorString();
            actions.cancel();
            return makeError(reason);
        }
    }
    if (const Status s = actions.post(); !s) {
        actions.cancel();
        return s;
    }
    return {};
}

Status reloadActionTable(project::ProjectStore& store, data::Table& actions) {
    // A closed table is only opened from its file; nothing is written.
    if (!actions.isOpen())
        return store.openTable(&actions);
    // With an empty consequence, the error ends at the store's message.
    if (const Status s = writeActionTable(store, actions, {}); !s)
        return s;
    // Read again in place: the table stays open for every window that shares it, and a file
    // that cannot be read leaves it with the rows just written.
    return actions.loadFromFile(store.boundFile(&actions));
}

Status saveActionTable(project::ProjectStore& store, data::Table& actions) {
    // A closed table has nothing to save, and the call returns success.
    if (!actions.isOpen())
        return {};
    return writeActionTable(store, actions,
                            QStringLiteral("\rDe gegevens blijven in het venster staan."));
}

Status createMemberDefaultRows(const ModuleType& type, data::Table& actions,
                               const QString& memberId) {
    // Default rows are looked up by the type's window class; a class with none gives an error
    // naming it.
    const members::DefaultRows* rows = members::defaultRowsFor(type.windowClass());
    if (!rows)
        return makeError(
            QStringLiteral("Voor %1 zijn geen standaardlijnen bekend.").arg(type.windowClass()));
    // The count of appended rows is not used; only a failure is passed on.
    const Result<int> appended = members::appendMissingDefaultRows(actions, *rows, memberId);
    if (!appended)
        return appended.error();
    return {};
}

bool memberHasRows(data::Table& actions) {
    if (!actions.isOpen())
        return false;
    // The view filter may hide every row of the member; the question is about all of them.
    const bool filtered = actions.isFiltered();
    actions.setFiltered(false);
    // Asked of the unfiltered table, so any row in it counts.
    const bool has = !actions.isEmpty();
    actions.setFiltered(filtered);
    return has;
}

Status eraseActionRow(data::Table& actions) {
    // Clears the row's function, ActionID and switch in place; the row itself stays.
    return editActionRow(actions, {{QStringLiteral("Function"), 0},
                                   {QStringLiteral("ActionID"), QString()},
                                   {QStringLiteral("On_Off"), false}});
}

Status toggleActionRow(data::Table& actions) {
    if (!actions.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    // Writes the inverse of the current On_Off: true becomes false, false becomes true.
    return editActionRow(
        actions, {{QStringLiteral("On_Off"), !actions.value(QStringLiteral("On_Off")).toBool()}});
}

Status switchOnActionRow(data::Table& actions) {
    return editActionRow(actions, {{QStringLiteral("On_Off"), true}});
}

} // namespace zvr::modules

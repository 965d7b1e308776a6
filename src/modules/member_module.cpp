/*
 * Opens a project folder without windows, using a fresh temporary folder as the program folder.
 * ProjectData and ProjectStore are built over that folder, and the store is told to open projects
 * without writing. After open(), selectMember makes a member current in the members table and
 * opens its module type's action table unfiltered. The store methods then change the current
 * member or one of its action rows, post, and save the touched table to its file. Impl declares
 * the folder first, so the store and data are destroyed before it.
 */
#include "modules/member_module.h"

#include "data/column_names.h"
#include "data/table.h"
#include "members/member_by_name.h"
#include "modules/module_tables.h"
#include "platform/core_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "project/save_set.h"

#include <QTemporaryDir>

namespace zvr::modules {

struct HeadlessProject::Impl {
    QTemporaryDir appDir; // the program folder of this run: its zvr.ini only
    CorePlatform platform;
    std::unique_ptr<project::ProjectData> data;
    std::unique_ptr<project::ProjectStore> store;
};

// Both objects get the folder path with a trailing slash appended.
HeadlessProject::HeadlessProject() : m(std::make_unique<Impl>()) {
    const QString appDir = m->appDir.path() + QLatin1Char('/');
    m->data = std::make_unique<project::ProjectData>(appDir);
    m->store = std::make_unique<project::ProjectStore>(appDir, m->platform, m->data.get(), nullptr);
    // A refused command, a dry run and a read-out leave the project folder as they found it.
    m->store->setOpensWithoutWriting(true);
    // Caches the raw pointer so data() returns a reference without going through Impl; it lives as
    // long as this object.
    m_data = m->data.get();
}

HeadlessProject::~HeadlessProject() = default;

Status HeadlessProject::open(const QString& projectDir) {
    // A temporary folder that could not be made is reported here, as an error from open(), not
    // from the constructor.
    if (!m->appDir.isValid())
        return makeError(QStringLiteral("no temporary folder for the program's settings"));
    // On failure the store's error list is joined with "; " into one message.
    if (!m->store->InitOpenProject(projectDir))
        return makeError(QStringLiteral("the project %1 cannot be opened: %2")
                             .arg(projectDir, m->store->errorList().join(QStringLiteral("; "))));
    return {};
}

Result<HeadlessProject::Member> HeadlessProject::selectMember(const QString& nameOrMemberId) {
    data::Table* members = m->data->project().cdsMembers();
    // The lookup moves the members table's current row; its result is only checked for an error,
    // and the member is then read from that current row.
    if (const auto found = zvr::members::locateMemberByIdOrName(*members, nameOrMemberId); !found)
        return found.error();
    Member found;
    found.member = *currentModuleMember(*members);
    found.type = moduleTypeOfVersion(found.member.version());
    // A version with no known module type is refused before any action table is touched.
    if (!found.type)
        return makeError(QStringLiteral("member '%1' (%2) has no module window")
                             .arg(found.member.member.name, found.member.version()));
    if (found.type->hasActionTable()) {
        found.actions = m->data->project().table(found.type->actionTable);
        if (!found.actions)
            return makeError(QStringLiteral("no table %1").arg(found.type->actionTable));
        if (const Status s = m->store->openTable(found.actions); !s)
            return s.error();
        // The filter is switched off after opening, so the table's view is not limited by one.
        found.actions->setFiltered(false);
    }
    return found;
}

data::Table* HeadlessProject::readOutTable() {
    data::Table* readOut = m->data->project().cdsReadOut();
    // An already open read-out table is returned as it stands, with its rows.
    if (readOut && !readOut->isOpen())
        (void)readOut->open(); // a closed table opens empty: it cannot fail
    return readOut;
}

Result<ModuleMember>
HeadlessProject::storeMemberFields(const QList<std::pair<QString, int>>& fields) {
    data::Table* members = m->data->project().cdsMembers();
    // Needs a current member, as selectMember leaves one.
    if (!members->hasCurrentRow())
        return makeError(QStringLiteral("no member selected"));
    // The first field that cannot be set ends the call with the table's error; fields set before
    // it stay in the unposted edit.
    for (const auto& [field, value] : fields) {
        if (!members->setValue(field, value))
            return makeError(members->errorString());
    }
    if (const Status s = members->post(); !s)
        return s.error();
    // Saved right after posting, so the file follows each call. The member returned is read again
    // from the current row.
    if (const Status s = m->store->saveTable(members); !s)
        return s.error();
    return *currentModuleMember(*members);
}

Status HeadlessProject::saveTable(data::Table& table) {
    return m->store->saveTable(&table);
}

// Every table is added to one SaveSet before anything is written; a table the store refuses ends
// the call with nothing saved.
Status HeadlessProject::saveTogether(const QList<data::Table*>& tables, const QString& action) {
    project::SaveSet set;
    for (data::Table* table : tables) {
        if (const Status s = m->store->addToSet(set, table); !s)
            return s;
    }
    return m->store->save(set, action);
}

Status HeadlessProject::storeRowFields(int actionNr,
                                       const QList<std::pair<QString, QVariant>>& fields) {
    data::Table* members = m->data->project().cdsMembers();
    if (!members->hasCurrentRow())
        return makeError(QStringLiteral("no member selected"));
    const auto member = currentModuleMember(*members);
    // Each step yields null when the one before is missing, so a missing member, unknown version
    // or absent table all give the same error.
    const ModuleType* type = member ? moduleTypeOfVersion(member->version()) : nullptr;
    data::Table* actions = type ? m->data->project().table(type->actionTable) : nullptr;
    if (!actions || !actions->isOpen())
        return makeError(QStringLiteral("the member has no action table"));
    // The member's rows only: the table follows the member as a detail. A member that has
    // none yet gets its default rows, as its window makes them.
    actions->setFiltered(false);
    // Default rows are made only when the unfiltered table is empty, keyed by the member's
    // MemberID.
    if (!memberHasRows(*actions)) {
        if (const Status s = createMemberDefaultRows(*type, *actions, member->member.memberId); !s)
            return s;
    }
    // Fails with the member's name and slot, e.g. "X has no row 7".
    if (!actions->locate(QStringLiteral("ActionNr"), actionNr))
        return makeError(
            QStringLiteral("%1 has no row %2").arg(member->member.name, QString::number(actionNr)));
    for (const auto& [field, value] : fields) {
        if (!actions->setValue(field, value))
            return makeError(actions->errorString());
    }
    if (const Status s = actions->post(); !s)
        return s;
    // Only the action table is saved; the members table is left as it stands.
    return m->store->saveTable(actions);
}

// Rows are copied in the order given, keeping only those whose actionNr lies in the range.
QList<ActionRow> rowsWithin(const QList<ActionRow>& rows, const SlotRange& within) {
    QList<ActionRow> found;
    for (const ActionRow& row : rows) {
        if (within.contains(row.actionNr))
            found << row;
    }
    return found;
}

} // namespace zvr::modules

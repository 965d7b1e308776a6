#pragma once

#include "common/result.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

namespace zvr::data {
class Table;
}

namespace zvr::project {
class ProjectData;
class ProjectStore;
} // namespace zvr::project

namespace zvr::modules {

// A project folder opened without windows, for the command line's jobs on one member
// (`zvrctl program`, `zvrctl readout`) and their tests: the tables bound to the project's
// files as the program binds them. Opening writes nothing into the folder; nothing is saved
// but what a command stores (storeMemberFields, storeRowFields, saveTable).
class HeadlessProject {
public:
    HeadlessProject();
    ~HeadlessProject();
    HeadlessProject(const HeadlessProject&) = delete;
    HeadlessProject& operator=(const HeadlessProject&) = delete;

    Status open(const QString& projectDir);
    project::ProjectData& data() { return *m_data; }

    // Makes the member current by its MemberID or, failing that, the Name only it carries
    // (members::locateMemberByIdOrName: a name several members carry is refused with their
    // MemberIDs), and opens the action table of its module type, which then holds the
    // member's rows.
    struct Member {
        ModuleMember member;
        const ModuleType* type = nullptr;
        data::Table* actions = nullptr; // null for a type without an action table
    };
    Result<Member> selectMember(const QString& nameOrMemberId);

    data::Table* readOutTable();

    // Stores fields of the member selected last (a sensor's settings: "ModInfo1" ...) and
    // saves the members table to its file; the member as it now stands.
    Result<ModuleMember> storeMemberFields(const QList<std::pair<QString, int>>& fields);
    // Writes an action table of the project to its file (rows a command stored: a display's
    // texts, a clock timer).
    Status saveTable(data::Table& table);
    // Writes several tables together as one action (project/save_set.h): all or none.
    Status saveTogether(const QList<data::Table*>& tables, const QString& action);
    // Stores fields of the selected member's action row on a slot (a display's text) and
    // saves the action table to its file; a member without rows gets its default rows first.
    Status storeRowFields(int actionNr, const QList<std::pair<QString, QVariant>>& fields);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    project::ProjectData* m_data = nullptr;
};

// The member's rows within the slots (both ends included), in ActionNr order.
QList<ActionRow> rowsWithin(const QList<ActionRow>& rows, const SlotRange& within);

} // namespace zvr::modules

#pragma once

#include "common/result.h"

#include <QString>

#include <utility>

namespace zvr::data {
class Table;
}
namespace zvr::project {
class ProjectStore;
class ProjectTableSet;
class SaveSet;
} // namespace zvr::project

namespace zvr::members {

// Where tables are read from and written to: the project store in the program, the
// project folder itself for the command line.
class TableFiles {
public:
    virtual ~TableFiles() = default;
    // Reads a table from its file when it is closed.
    virtual Status openTable(data::Table& table) = 0;
    virtual Status saveTable(data::Table& table) = 0;
    // Writes the members file and reloads the member views.
    virtual Status saveMembers() = 0;
    // Adds the table's rows to a set of files written together (project/save_set.h).
    virtual Status addToSet(project::SaveSet& set, data::Table& table) = 0;
    // Writes the set as one action's change, named by `action` in the project's history; the
    // member views read the members file again when it is in the set.
    virtual Status saveSet(const project::SaveSet& set, const QString& action) = 0;
};

// Writes the tables together as one action (addToSet each, then saveSet): all or none. A
// table that cannot be added fails the save before anything is written.
Status saveTogether(TableFiles& files, const QList<data::Table*>& tables, const QString& action);

// The program's tables through its project store.
class StoreTableFiles : public TableFiles {
public:
    explicit StoreTableFiles(project::ProjectStore& store) : m_store(store) {}
    Status openTable(data::Table& table) override;
    Status saveTable(data::Table& table) override;
    Status saveMembers() override;
    Status addToSet(project::SaveSet& set, data::Table& table) override;
    Status saveSet(const project::SaveSet& set, const QString& action) override;

private:
    project::ProjectStore& m_store;
};

// Tables read from and written to a project folder directly, by their file names; a
// missing action table file opens the table empty. Nothing else of the project is touched.
class FolderTableFiles : public TableFiles {
public:
    FolderTableFiles(project::ProjectTableSet& tables, QString projectDir)
        : m_tables(tables), m_dir(std::move(projectDir)) {}
    Status openTable(data::Table& table) override;
    Status saveTable(data::Table& table) override;
    Status saveMembers() override;
    Status addToSet(project::SaveSet& set, data::Table& table) override;
    Status saveSet(const project::SaveSet& set, const QString& action) override;
    QString fileOf(const data::Table& table) const;

private:
    project::ProjectTableSet& m_tables;
    QString m_dir;
};

} // namespace zvr::members

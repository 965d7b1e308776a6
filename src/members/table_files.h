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
};

// The program's tables through its project store.
class StoreTableFiles : public TableFiles {
public:
    explicit StoreTableFiles(project::ProjectStore& store) : m_store(store) {}
    Status openTable(data::Table& table) override;
    Status saveTable(data::Table& table) override;
    Status saveMembers() override;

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
    QString fileOf(const data::Table& table) const;

private:
    project::ProjectTableSet& m_tables;
    QString m_dir;
};

} // namespace zvr::members

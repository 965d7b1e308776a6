/*
 * Two ways of reading and writing project tables behind one interface. StoreTableFiles hands every
 * call to the project store. FolderTableFiles finds each table's file in a project folder and
 * reads or writes that file directly. After the members file is written, both reload the member
 * views. saveTogether gathers tables into one SaveSet and writes them as a single named action,
 * stopping before the write when any table cannot be added.
 */
#include "members/table_files.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "project/project_history.h"
#include "project/project_store.h"
#include "project/save_set.h"

#include <QFileInfo>

namespace zvr::members {

Status StoreTableFiles::openTable(data::Table& table) {
    return m_store.openTable(&table);
}

Status StoreTableFiles::saveTable(data::Table& table) {
    return m_store.saveTable(&table);
}

Status StoreTableFiles::saveMembers() {
    // The store's member save gives back no Status here, so this always reports success.
    m_store.SaveTheMembers();
    return {};
}

Status StoreTableFiles::addToSet(project::SaveSet& set, data::Table& table) {
    return m_store.addToSet(set, &table);
}

namespace {

// The set holds members when any of its tables has the component name cdsMembers.
bool holdsMembers(const project::SaveSet& set) {
    const QList<const data::Table*> tables = set.tables();
    return std::any_of(tables.cbegin(), tables.cend(), [](const data::Table* t) {
        return t->componentName() == QLatin1String("cdsMembers");
    });
}

} // namespace

Status StoreTableFiles::saveSet(const project::SaveSet& set, const QString& action) {
    // When the store's save fails, its status is returned and the member views are not touched.
    if (const Status s = m_store.save(set, action); !s)
        return s;
    // The member views read the members file again (its bytes are already those).
    if (holdsMembers(set))
        m_store.SaveTheMembers();
    return {};
}

// The first table that cannot be added returns its error before saveSet runs, so none of the files
// are written. An empty list still calls saveSet with an empty set.
Status saveTogether(TableFiles& files, const QList<data::Table*>& tables, const QString& action) {
    project::SaveSet set;
    for (data::Table* table : tables) {
        if (const Status s = files.addToSet(set, *table); !s)
            return s;
    }
    return files.saveSet(set, action);
}

// Returns an empty string when the component has no project table entry or no file name. Every
// caller below turns that into a "no file" error.
QString FolderTableFiles::fileOf(const data::Table& table) const {
    const data::ProjectTableInfo* info = data::projectTableInfo(table.componentName());
    if (!info || info->fileName.isEmpty())
        return {};
    return project::resolveFileIgnoringCase(m_dir, info->fileName);
}

Status FolderTableFiles::openTable(data::Table& table) {
    // An open table keeps its rows in memory, so unsaved edits are not replaced by the file.
    if (table.isOpen())
        return {};
    const QString path = fileOf(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file").arg(table.componentName()));
    // With no file on disk the table is opened without loading, so it starts empty.
    if (!QFileInfo::exists(path))
        return table.open();
    return table.loadFromFile(path);
}

Status FolderTableFiles::saveTable(data::Table& table) {
    const QString path = fileOf(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file").arg(table.componentName()));
    return table.saveToFile(path);
}

Status FolderTableFiles::addToSet(project::SaveSet& set, data::Table& table) {
    const QString path = fileOf(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file").arg(table.componentName()));
    return set.add(table, path);
}

Status FolderTableFiles::saveSet(const project::SaveSet& set, const QString& action) {
    // The folder write keeps kDefaultKeptVersions earlier versions. When it fails, the member
    // views are not reloaded.
    if (const Status s =
            project::saveTogether(m_dir, set, action, {project::kDefaultKeptVersions, {}});
        !s)
        return s;
    if (!holdsMembers(set))
        return {};
    data::Table* members = m_tables.projectTable(QStringLiteral("cdsMembers"));
    const QString path = members ? fileOf(*members) : QString();
    // Each view drops its filter and then loads the members file. The first failing load returns,
    // and later views keep what they held.
    for (data::Table* view : m_tables.memberViews()) {
        view->setFiltered(false);
        if (Status loaded = view->loadFromFile(path); !loaded)
            return loaded;
    }
    return {};
}

Status FolderTableFiles::saveMembers() {
    data::Table* members = m_tables.projectTable(QStringLiteral("cdsMembers"));
    if (!members)
        return makeError(QStringLiteral("cdsMembers: no such table"));
    // If the members file cannot be written, the views are not reloaded.
    if (Status saved = saveTable(*members); !saved)
        return saved;
    const QString path = fileOf(*members);
    for (data::Table* view : m_tables.memberViews()) {
        view->setFiltered(false);
        if (Status loaded = view->loadFromFile(path); !loaded)
            return loaded;
    }
    return {};
}

} // namespace zvr::members

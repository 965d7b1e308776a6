#include "members/table_files.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "project/project_store.h"

#include <QFileInfo>

namespace zvr::members {

Status StoreTableFiles::openTable(data::Table& table) {
    return m_store.openTable(&table);
}

Status StoreTableFiles::saveTable(data::Table& table) {
    return m_store.saveTable(&table);
}

Status StoreTableFiles::saveMembers() {
    m_store.SaveTheMembers();
    return {};
}

QString FolderTableFiles::fileOf(const data::Table& table) const {
    const data::ProjectTableInfo* info = data::projectTableInfo(table.componentName());
    if (!info || info->fileName.isEmpty())
        return {};
    return project::resolveFileIgnoringCase(m_dir, info->fileName);
}

Status FolderTableFiles::openTable(data::Table& table) {
    if (table.isOpen())
        return {};
    const QString path = fileOf(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file").arg(table.componentName()));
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

Status FolderTableFiles::saveMembers() {
    data::Table* members = m_tables.projectTable(QStringLiteral("cdsMembers"));
    if (!members)
        return makeError(QStringLiteral("cdsMembers: no such table"));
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

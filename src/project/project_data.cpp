/*
 * Builds the program's data modules from the program folder and answers lookups of a table by its
 * component name across them. The text tables are loaded first and handed to the project, PC touch
 * and phone modules; the conversion module stands alone. projectTable searches the modules in a
 * fixed order and the first match wins, while the members views that share one name are handed out
 * together by memberViews. connectStore links the project module's member posts to the store, and
 * createTableDefinition searches the same modules in the same order for a standalone definition.
 */
#include "project/project_data.h"

namespace zvr::project {

// m_texts is declared before the module pointers, so it is loaded before the project, PC touch and
// phone modules that take it are built; each module is parented to this object.
ProjectData::ProjectData(const QString& appDir, QObject* parent)
    : QObject(parent), m_texts(data::TextTables::load(appDir)),
      m_project(new data::ProjectTables(m_texts, this)),
      m_pctouch(new pctouch::PCTouchTables(&m_texts, this)),
      m_phone(new phone::PhoneTables(&m_texts, this)),
      m_conversion(new data::ConversionTables(this)) {}

ProjectData::~ProjectData() = default;

// Search order is project, PC touch, phone, conversion; a name two modules share resolves to the
// earlier module.
data::Table* ProjectData::projectTable(const QString& componentName) {
    if (data::Table* t = m_project->table(componentName))
        return t;
    // The PC touch and phone modules' own members views share the name cdsLookup1 with the
    // project's; they are reached through memberViews().
    if (componentName.compare(QLatin1String("cdsLookup1"), Qt::CaseInsensitive) == 0)
        return nullptr;
    if (data::Table* t = m_pctouch->table(componentName))
        return t;
    if (data::Table* t = m_phone->table(componentName))
        return t;
    return m_conversion->table(componentName);
}

// The project's cdsLookup and the three cdsLookup1 views, in that order.
QList<data::Table*> ProjectData::memberViews() {
    return {m_project->cdsLookup(), m_project->cdsLookup1(), m_pctouch->cdsLookup1(),
            m_phone->cdsLookup1()};
}

void ProjectData::connectStore(ProjectStore& store) {
    connect(m_project, &data::ProjectTables::membersPosted, &store, &ProjectStore::SaveTheMembers);
}

// Tries the same modules in the same order as projectTable, so a name resolves to the same
// module's definition; the conversion call answers last, so its result stands for an unknown name.
std::unique_ptr<data::Table> createTableDefinition(const QString& componentName) {
    if (auto t = data::createProjectTableDefinition(componentName))
        return t;
    if (auto t = pctouch::createPCTouchTableDefinition(componentName))
        return t;
    if (auto t = phone::createPhoneTableDefinition(componentName))
        return t;
    return data::createConversionTableDefinition(componentName);
}

} // namespace zvr::project

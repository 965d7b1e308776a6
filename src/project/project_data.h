#pragma once

#include "data/conversion_tables.h"
#include "data/project_tables.h"
#include "data/text_tables.h"
#include "pctouch/pctouch_tables.h"
#include "phone/phone_tables.h"
#include "project/project_store.h"

#include <QObject>

namespace zvr::project {

// The program's data modules together: the project tables, the PC touch tables, the phone
// tables and the legacy conversion tables, with the function and edge names of the program
// folder. Created before any window; the project store binds them to a project's files.
class ProjectData : public QObject, public ProjectTableSet {
    Q_OBJECT
public:
    explicit ProjectData(const QString& appDir, QObject* parent = nullptr);
    ~ProjectData() override;

    const data::TextTables& texts() const { return m_texts; }
    data::ProjectTables& project() { return *m_project; }
    pctouch::PCTouchTables& pctouch() { return *m_pctouch; }
    phone::PhoneTables& phone() { return *m_phone; }
    data::ConversionTables& conversion() { return *m_conversion; }

    data::Table* projectTable(const QString& componentName) override;
    QList<data::Table*> memberViews() override;

    // Every post of a member writes the members' file and reloads the views, through the
    // store.
    void connectStore(ProjectStore& store);

private:
    data::TextTables m_texts;
    data::ProjectTables* m_project;
    pctouch::PCTouchTables* m_pctouch;
    phone::PhoneTables* m_phone;
    data::ConversionTables* m_conversion;
};

// A standalone definition of any table of the program by its component name (the project,
// PC touch, phone and conversion tables); null for an unknown name. For reading one file
// on its own, as `zvrctl table dump --table NAME` does.
std::unique_ptr<data::Table> createTableDefinition(const QString& componentName);

} // namespace zvr::project

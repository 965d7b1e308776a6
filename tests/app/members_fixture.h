#pragma once

#include "app/app_context.h"
#include "app/main_form.h"
#include "app/members_window.h"
#include "app/program_windows.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/link.h"
#include "bus/monitor_lines.h"
#include "common/ini_file.h"
#include "data/project_tables.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/members_file.h"
#include "support/recording_link.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QDialog>
#include <QDir>
#include <QTableView>

namespace zvr::test {

struct FixtureMember {
    int group;
    int address;
    QString name;
    QString version;
    int memberType = 0;
};

// The program with its tables, as the program entry makes it, on temporary program and
// project folders and the recording platform. Every telegram the sender sends is kept by
// a recording link; no transport is configured, so nothing connects unless a test writes
// one into zvr.ini.
struct MembersFixture {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    bus::BusConnection bus;
    project::ProjectStore project{appDir.pathWithSeparator(), platform, &data, &bus};
    app::WindowRegistry windows;
    bus::MonitorLines monitor;
    RecordingLink link;
    QStringList modals;
    app::AppContext context{
        appDir.pathWithSeparator(), platform, bus, project, windows, [this](QDialog& dialog) {
            modals << dialog.objectName();
            return int(QDialog::Rejected);
        }};
    app::TMainForm* main = nullptr;
    QString projectDir;

    MembersFixture() {
        data.connectStore(project);
        context.data = &data;
        context.monitor = &monitor;
        bus.sender().addLink(&link);
    }

    void writeIni(const QString& file, const QString& section, const QString& key,
                  const QString& value) {
        ASSERT_TRUE(IniFile(appDir.file(file)).writeString(section, key, value).ok());
    }

    // Writes Members.xml of a new project folder with these members, creates the windows
    // and opens the project, as the program does at start-up.
    void open(const QList<FixtureMember>& members) {
        projectDir = projects.file(QStringLiteral("Huis"));
        ASSERT_TRUE(QDir().mkpath(projectDir));
        QList<MemberRecord> records;
        for (const FixtureMember& m : members)
            records.append(
                {QStringLiteral("%1%2").arg(m.group * 1000 + m.address).arg(m.name.left(2)),
                 m.name,
                 m.group,
                 m.address,
                 m.version,
                 {{QStringLiteral("MemberType"), m.memberType}}});
        writeMembersFile(projectDir, records);
        main = app::createProgramWindows(context);
        ASSERT_TRUE(project.InitOpenProject(projectDir));
        platform.clearCalls();
    }

    template <class T> T* child(const QString& name) { return requireChild<T>(main, name); }
    app::MembersWindow& window() { return *main->members(); }
    data::Table& members() { return *data.project().cdsMembers(); }
    QTableView* grid() { return child<QTableView>(QStringLiteral("grdMembers1")); }

    // Makes the member of that name current by clicking its row in the grid.
    void select(const QString& name) {
        QTableView* view = grid();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (view->model()->index(row, 2).data().toString() == name) {
                view->setCurrentIndex(view->model()->index(row, 2));
                ASSERT_EQ(members().value(QStringLiteral("Name")).toString(), name);
                return;
            }
        }
        FAIL() << "no member " << name.toStdString() << " in the grid";
    }

    // The names in the grid, top to bottom.
    QStringList gridNames() {
        QStringList names;
        QTableView* view = grid();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, 2).data().toString();
        return names;
    }

    // A member as written in the project's Members.xml.
    QVariant savedValue(const QString& name, const QString& column) {
        auto table = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        if (!table->loadFromFile(projectDir + QStringLiteral("/Members.xml")).ok() ||
            !table->locate(QStringLiteral("Name"), name))
            return {};
        return table->value(column);
    }

    QWidget* registerStandIn(app::WindowId id) {
        auto* w = new QWidget;
        windows.add(id, w);
        return w;
    }
};

} // namespace zvr::test

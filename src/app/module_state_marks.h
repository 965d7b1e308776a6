#pragma once

#include "modules/module_state.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTimer>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::project {
class ProjectStore;
}

namespace zvr::app {

// The members grid's marks of each member's module against the project: an orange dot before
// the name of a member whose module is out of date, a grey one where it is unknown, none
// where it is current (or the member stands for no module). The states are read from the
// project folder as saved (the tables and the modules' known images) when a project opens and
// again whenever its folder changes.
class ModuleStateMarks : public QStyledItemDelegate {
    Q_OBJECT
public:
    ModuleStateMarks(data::Table& members, project::ProjectStore& store, QObject* parent);

    // The state of the member on this row of the grid; none for a member that is current or
    // stands for no module.
    std::optional<modules::MemberState> markOf(int gridRow) const;
    // Reads the states again from the project folder.
    void refresh();

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void refreshed();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void watch(const QString& projectDir);

    data::Table& m_members;
    project::ProjectStore& m_store;
    QHash<QString, modules::MemberState> m_states;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a save renames several files: read once they are all in place
    QIcon m_outOfDate;
    QIcon m_unknown;
};

} // namespace zvr::app

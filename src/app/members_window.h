#pragma once

#include "app/app_context.h"
#include "app/window_id.h"
#include "data/table.h"
#include "modules/member_commander.h"
#include "project/member_commands.h"
#include "project/member_dispatch.h"
#include "project/member_panel_rules.h"
#include "reports/member_lists.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace zvr::data {
class TableBinder;
class TableModel;
} // namespace zvr::data

namespace zvr::app {

class ModuleStateMarks;

class TMainForm;

// The members window: the grid grdMembers1 in the main window's centre and everything
// around it that follows the current member of cdsMembers: the filter fields, the detail
// strip, the parameter panel with its command buttons, the member menu items (F4 to F9,
// the Extra menu's member commands, the printed lists) and the grid's popup menu.
//
// The controls are the main window's, found by their names; this object binds them to
// the members table and the rules of project/member_*.h, and sends through the bus link.
//
// A double click on a member opens the configuration windows of its type
// (project::memberWindowsFor()) through the window registry: the window's RememberID property
// is set to the member's MemberID and the window is shown. Types whose window is not
// registered yet open nothing.
class MembersWindow : public QObject {
    Q_OBJECT
public:
    MembersWindow(AppContext& context, TMainForm& main);
    ~MembersWindow() override;

    data::Table& members() const { return *m_members; }
    QTableView* grid() const { return m_grid; }
    // The marks of modules out of date or unknown before the members' names.
    ModuleStateMarks* moduleStateMarks() const { return m_marks; }
    // The MemberIDs of the rows selected in the grid, in grid order.
    QStringList selectedMemberIds() const;

    // The member windows, once they exist, take what the popup hands over before they are
    // shown: the change window, the removal window, and the search window (which starts
    // its search with the MemberID at once).
    void setMemberChangeHandler(std::function<void(const project::MemberChangeFields&)> handler);
    void setMemberRemovalHandler(std::function<void(const project::MemberRemovalFields&)> handler);
    void setMemberSearchHandler(std::function<void(const QString& memberId)> handler);

    // The commands, as the buttons, menus and popup run them.
    void sendCommand(project::PanelButton button);
    void openMemberWindow(); // the double click
    void sortByColumn(int gridColumn);
    void StopFilter();
    void FillMemberTypes();
    void ParametersOff();
    void EmptyModule();
    void makeGridEditable();
    void printList(reports::MemberList list);
    void newMember();
    void changeMember();
    void removeMember();
    void searchMember();
    // The member search on this MemberID (the target lookup's pick in its search mode).
    void searchMemberId(const QString& memberId);

    // Rebuilds the parameter panel and the member type label for the current member
    // (unless StopParams is set).
    void SetParameters();
    // Stores what the installer typed into the current member (and so writes Members.xml);
    // a refusal is shown and gives false.
    bool postPendingEdit();

protected:
    // The grid's own key: Ctrl+N makes a new member there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T> T* control(const QString& name) const;
    void buildGrid();
    void buildPopup();
    void bindDetails();
    void connectControls();
    void membersChanged();
    void updateAvailability();
    void applyPanel(const project::ParameterPanel& panel, bool hasMember);
    void switchOnParam15Later(data::RowId row);
    void applyFilter(const QString& expression);
    void filterNameChanged();
    void filterGroupChanged();
    void filterVersionChanged();
    // Shows a member window once it exists, after handing it the current member.
    void showMemberWindow(WindowId id,
                          const std::function<void(const project::CurrentMember&)>& handOver);
    void showWarning(const QString& text);

    AppContext& m_context;
    TMainForm& m_main;
    data::Table* m_members = nullptr;
    modules::MemberCommander m_commander;
    std::function<void(const project::MemberChangeFields&)> m_changeHandler;
    std::function<void(const project::MemberRemovalFields&)> m_removalHandler;
    std::function<void(const QString&)> m_searchHandler;

    data::TableBinder* m_binder = nullptr;
    data::TableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    ModuleStateMarks* m_marks = nullptr;
    QMenu* m_popup = nullptr;
    QLineEdit* m_filterName = nullptr;
    QLineEdit* m_filterGroup = nullptr;
    QLineEdit* m_filterVersion = nullptr;
    QList<QPair<project::PanelButton, QPushButton*>> m_buttons;
    QList<QCheckBox*> m_parameters;
    QLabel* m_memberType = nullptr;
    QLabel* m_upgrade = nullptr;
    QList<QWidget*> m_details;

    // What the panel was last built for; it is built again when any of it changes.
    struct PanelKey {
        data::RowId row = 0;
        QString version;
        int memberType = 0;
        project::ParameterValues params{};
        bool operator==(const PanelKey&) const = default;
    };
    std::optional<PanelKey> m_panelKey;
    // The member (MemberID) and Version the panel last showed: Param15 is switched on only
    // when either changes.
    using MemberShown = std::pair<QString, QString>;
    MemberShown m_memberShown;
    project::ParameterPanel m_panel;
    bool m_building = false;
};

} // namespace zvr::app

/*
 * Drives the members grid in the main window and all the controls around it. Those controls are
 * found by object name and bound to the cdsMembers table through one TableBinder. The constructor
 * builds the grid first, because the popup and the detail bindings need the grid and the binder.
 * It then wires buttons and menu actions, and SetParameters builds the parameter panel for
 * whatever row is current. Every later move, reset or field change of the table goes through
 * membersChanged. That method rebuilds the panel only when the row, version, type or parameters
 * differ from the last build; otherwise it only refreshes which controls and actions are enabled.
 * Commands post a pending edit before they act, send through the MemberCommander and show refusals
 * in a warning box.
 */
#include "app/members_window.h"

#include "app/main_form.h"
#include "app/module_state_marks.h"
#include "app/ui_support.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "bus/sequences.h"
#include "common/log.h"
#include "data/table_model.h"
#include "data/text_tables.h"
#include "data/ui/table_binder.h"
#include "platform/platform.h"
#include "project/member_filters.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace zvr::app {

namespace {

using project::PanelButton;

// Shown by FillMemberTypes while the bus link is not fully down; only a Yes answer lets it reset
// the connection and go on.
const QString kDropLinkMessage =
    QStringLiteral("Om dit te kunnen uitvoeren moet de verbinding naar de bus stilgelegd worden");
// %1 receives the refused members, joined one per line with \r.
const QString kMemberTypesRefused =
    QStringLiteral("Van deze members kon het member type niet aangevuld worden:\r%1");
// "Maak &Nieuwe Member" on the grid; elsewhere the key is the main menu's new project.
const QKeySequence kNewMemberKey(Qt::CTRL | Qt::Key_N);
// Shown by printList when the project store has no project folder.
const QString kNoProjectFolder =
    QStringLiteral("Er is geen project geopend: de lijst kan niet opgeslagen worden.");

// A hint's "\r" line breaks as the tool tip shows them.
QString hintText(QString hint) {
    // The hint is taken by value, so the replace works on the function's own copy.
    return hint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// m_members is the project's cdsMembers table; every method below reads and edits that one table.
MembersWindow::MembersWindow(AppContext& context, TMainForm& main)
    : QObject(&main), m_context(context), m_main(main),
      m_members(context.data->project().cdsMembers()),
      m_commander(context.bus.sender(), context.monitor, &context.project) {
    setObjectName(QStringLiteral("MembersWindow"));
    // The order matters: buildPopup parents its menu to m_grid, and bindDetails binds through
    // m_binder, and both are created in buildGrid.
    buildGrid();
    buildPopup();
    bindDetails();
    connectControls();

    // All three table signals lead to membersChanged, which decides between a full panel rebuild
    // and only an availability refresh.
    connect(m_members, &data::Table::currentChanged, this, &MembersWindow::membersChanged);
    connect(m_members, &data::Table::viewReset, this, &MembersWindow::membersChanged);
    connect(m_members, &data::Table::fieldChanged, this, &MembersWindow::membersChanged);
    // A move that had to post an edit first and was refused: the reason, as the table gave it.
    connect(m_members, &data::Table::errorOccurred, this, &MembersWindow::showWarning);
    // A member window registered later makes its popup item available without waiting for a table
    // change.
    connect(&m_context.windows, &WindowRegistry::windowAdded, this,
            &MembersWindow::updateAvailability);
    // The first build also records m_panelKey, so a table signal for the same row right after
    // construction does not rebuild again.
    SetParameters();
}

MembersWindow::~MembersWindow() = default;

// Looks a control up among all descendants of the main window by object name. Every name used in
// this file is first looked up during construction, including those in updateAvailability, which
// SetParameters runs, so a missing control stops the program with qFatal at start.
template <class T> T* MembersWindow::control(const QString& name) const {
    T* found = m_main.findChild<T*>(name);
    if (!found)
        qFatal("members window: the main window has no control %s", qPrintable(name));
    return found;
}

// ---------------------------------------------------------------------------------------
// Building and binding

void MembersWindow::buildGrid() {
    QWidget* area = m_main.membersGridArea();
    m_grid = new QTableView(area);
    m_grid->setObjectName(QStringLiteral("grdMembers1"));
    area->layout()->addWidget(m_grid);
    m_binder = new data::TableBinder(m_members, this);
    // The order fixes the grid columns used below: 0 Group, 1 Address, 2 Name, 3 Version, then
    // Pins and On_Off with an empty caption.
    m_model = m_binder->bindGrid(m_grid, {{QStringLiteral("Group"), QStringLiteral("Gr")},
                                          {QStringLiteral("Address"), QStringLiteral("Ad")},
                                          {QStringLiteral("Name"), QStringLiteral("Omschrijving")},
                                          {QStringLiteral("Version"), QStringLiteral("Versie")},
                                          {QStringLiteral("Pins"), QString()},
                                          {QStringLiteral("On_Off"), QString()}});
    // Several rows may be selected (Ctrl or Shift with a click) for the installation's
    // comparison; the clicked row stays the current member.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Read-only until "Editable DataGrid".
    m_model->setReadOnly(true);
    // With no edit triggers a double click cannot start an edit, so it reaches openMemberWindow.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels, e.g. a 13-pixel font gives 19-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    // Name (column 2) takes the remaining width; Group and Address are fixed at 40 pixels and
    // Version at 110.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int column : {0, 1})
        m_grid->setColumnWidth(column, 40);
    m_grid->setColumnWidth(3, 110);
    // sortByColumn receives the grid column and maps it to the table column itself.
    connect(header, &QHeaderView::sectionClicked, this, &MembersWindow::sortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, &MembersWindow::openMemberWindow);
    // The marks delegate is parented to the grid, so its refresh can repaint the grid's viewport;
    // it draws only in the Name column.
    m_marks = new ModuleStateMarks(*m_members, m_context.project, m_grid);
    m_grid->setItemDelegateForColumn(2, m_marks);
}

void MembersWindow::buildPopup() {
    m_popup = new QMenu(m_grid);
    m_popup->setObjectName(QStringLiteral("pmMembers"));
    struct Item {
        const char* name;
        QString caption;
        QKeySequence shortcut;
        void (MembersWindow::*run)();
    };
    // Each item gives the action's object name, caption, shortcut and the member function it runs;
    // updateAvailability enables them by those object names.
    const Item items[] = {
        {"pmNewMember", QStringLiteral("Maak &Nieuwe Member"), kNewMemberKey,
         &MembersWindow::newMember},
        {"pmChangeMember", QStringLiteral("Wijzig &Member Details"),
         QKeySequence(Qt::CTRL | Qt::Key_M), &MembersWindow::changeMember},
        {"pmRemoveMember",
         QStringLiteral("Verwijder Member uit &Project"),
         {},
         &MembersWindow::removeMember},
        {"pmSearchAddress", QStringLiteral("&Zoek Adres"), QKeySequence(Qt::CTRL | Qt::Key_Z),
         &MembersWindow::searchMember},
    };
    for (const Item& item : items) {
        auto* action = new QAction(item.caption, m_popup);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.shortcut);
        // The keys work on the members: in the popup and on the grid while it has the focus.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, item.run);
        m_popup->addAction(action);
        // Ctrl+N is the main menu's "&Nieuw Project" as well, and two actions on one key
        // fire neither: the grid takes that key itself (eventFilter).
        if (item.shortcut != kNewMemberKey)
            m_grid->addAction(action);
    }
    // The filter is what gives Ctrl+N its meaning on the grid, since pmNewMember is not added to
    // the grid's actions.
    m_grid->installEventFilter(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enabled states are refreshed right before the menu opens, so items follow the current row
    // and the registered windows at that moment; the click point arrives in viewport coordinates.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateAvailability();
        m_popup->popup(m_grid->viewport()->mapToGlobal(at));
    });
}

// Takes only Ctrl+N on the grid. ShortcutOverride is accepted, so Qt delivers the key to the grid
// as a KeyPress instead of firing the main menu's shortcut. The KeyPress then triggers pmNewMember
// if that action is enabled. Both events are consumed, so on the grid Ctrl+N does nothing at all
// while pmNewMember is disabled.
bool MembersWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The combination includes the modifiers: Ctrl+Shift+N does not match and passes on.
    if (QKeySequence(key->keyCombination()) != kNewMemberKey)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The grid with the focus makes a new member; the main menu's shortcut stands back.
        event->accept();
        return true;
    }
    if (auto* action = m_popup->findChild<QAction*>(QStringLiteral("pmNewMember"));
        action && action->isEnabled())
        action->trigger();
    return true;
}

void MembersWindow::bindDetails() {
    struct Field {
        const char* edit;
        const char* column;
        QString hint;
    };
    const Field fields[] = {
        {"edAdditionalInfo", "AdditionalInfo",
         QStringLiteral("Hier kan je bijkomende, algemene info over de member ingeven.")},
        {"edPowerInfo", "PowerInfo",
         QStringLiteral("Bijkomende informatie, bv identificatie van het vermogen")},
        {"edAndText", "AndText", {}},
        {"edOrText", "OrText", {}},
        {"edCyclusText", "CyclusText", {}},
        {"edMemberID", "MemberID", {}},
    };
    // Each edit is bound to its column and posts on editingFinished (Enter or leaving the field),
    // so a typed value is stored as soon as the installer leaves it.
    for (const Field& f : fields) {
        auto* edit = control<QLineEdit>(QString::fromLatin1(f.edit));
        m_binder->bind(edit, QString::fromLatin1(f.column));
        if (!f.hint.isEmpty())
            setHint(edit, f.hint);
        connect(edit, &QLineEdit::editingFinished, this, &MembersWindow::postPendingEdit);
        m_details << edit;
    }
    control<QLineEdit>(QStringLiteral("edPowerInfo"))->setAlignment(Qt::AlignRight);
    // MemberID stays bound, so it follows the current row, but it cannot be typed into.
    control<QLineEdit>(QStringLiteral("edMemberID"))->setReadOnly(true);
    auto* onOff = control<QCheckBox>(QStringLiteral("cbOn_Off"));
    m_binder->bind(onOff, QStringLiteral("On_Off"));
    connect(onOff, &QCheckBox::clicked, this, &MembersWindow::postPendingEdit);
    m_details << onOff;

    // Boxes cbParameter1 onward are bound to Param1 onward, so m_parameters[i] is parameter i+1;
    // applyPanel relies on that, e.g. index 14 is Param15.
    for (int n = 1; n <= project::kParameterCount; ++n) {
        auto* box = control<QCheckBox>(QStringLiteral("cbParameter%1").arg(n));
        m_binder->bind(box, QStringLiteral("Param%1").arg(n));
        connect(box, &QCheckBox::clicked, this, &MembersWindow::postPendingEdit);
        m_parameters << box;
    }
    m_memberType = control<QLabel>(QStringLiteral("lblMemberType"));
    m_upgrade = control<QLabel>(QStringLiteral("lblUpgrade"));
}

void MembersWindow::connectControls() {
    for (PanelButton b : project::allPanelButtons()) {
        // Each panel button is found by "btn" plus its caption; m_buttons keeps the pairs so
        // applyPanel can enable each one by its flag.
        auto* button = control<QPushButton>(QStringLiteral("btn") + project::panelButtonCaption(b));
        connect(button, &QPushButton::clicked, this, [this, b] { sendCommand(b); });
        m_buttons.append({b, button});
    }

    m_filterName = control<QLineEdit>(QStringLiteral("edFilterName"));
    m_filterGroup = control<QLineEdit>(QStringLiteral("edFilterGroup"));
    m_filterVersion = control<QLineEdit>(QStringLiteral("edFilterVersion"));
    // The filters are applied again at every keystroke. The repeat buttons apply the same text
    // once more, e.g. after the table has changed.
    connect(m_filterName, &QLineEdit::textChanged, this, &MembersWindow::filterNameChanged);
    connect(m_filterGroup, &QLineEdit::textChanged, this, &MembersWindow::filterGroupChanged);
    connect(m_filterVersion, &QLineEdit::textChanged, this, &MembersWindow::filterVersionChanged);
    connect(control<QToolButton>(QStringLiteral("imgRepeatName")), &QToolButton::clicked, this,
            &MembersWindow::filterNameChanged);
    connect(control<QToolButton>(QStringLiteral("imgRepeatGroup")), &QToolButton::clicked, this,
            &MembersWindow::filterGroupChanged);
    connect(control<QToolButton>(QStringLiteral("imgRepeatVersion")), &QToolButton::clicked, this,
            &MembersWindow::filterVersionChanged);
    connect(control<QPushButton>(QStringLiteral("btnStopFilter")), &QPushButton::clicked, this,
            &MembersWindow::StopFilter);

    const auto onAction = [this](const char* name, auto&& run) {
        connect(control<QAction>(QString::fromLatin1(name)), &QAction::triggered, this, run);
    };
    // The moves only change the current row; membersChanged follows through currentChanged.
    onAction("mPreviousLine", [this] { m_members->prior(); });
    onAction("mNextLine", [this] { m_members->next(); });
    onAction("mSendToggle", [this] { sendCommand(PanelButton::Toggle); });
    onAction("mSendSet", [this] { sendCommand(PanelButton::Set); });
    onAction("mSendReset", [this] { sendCommand(PanelButton::Reset); });
    onAction("mAskStatus", [this] { sendCommand(PanelButton::Status); });
    onAction("mMemberTypes", [this] { FillMemberTypes(); });
    onAction("mParametersOff", [this] { ParametersOff(); });
    onAction("mEditableGrid", [this] { makeGridEditable(); });
    onAction("mEmptyModule", [this] { EmptyModule(); });
    onAction("mPrintInputs", [this] { printList(reports::MemberList::Inputs); });
    onAction("mPrintLogic", [this] { printList(reports::MemberList::Logic); });
    onAction("mPrintComplete", [this] { printList(reports::MemberList::Complete); });
}

QStringList MembersWindow::selectedMemberIds() const {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    // Selected rows come in click order; sorting gives grid order, e.g. clicking row 5 and then
    // row 2 yields the MemberIDs of rows 2 and 5.
    std::sort(rows.begin(), rows.end());
    QStringList ids;
    for (const int row : rows)
        ids << m_members->rowValue(m_members->rowIdAt(row), QStringLiteral("MemberID")).toString();
    return ids;
}

// ---------------------------------------------------------------------------------------
// Following the current member

void MembersWindow::membersChanged() {
    // Table signals raised while SetParameters is building are ignored; SetParameters refreshes
    // availability itself at the end.
    if (m_building)
        return;
    const auto member = project::currentMember(*m_members);
    const PanelKey key = member ? PanelKey{m_members->currentRowId(), member->version,
                                           member->memberType, member->params}
                                : PanelKey{};
    // The panel is rebuilt only when StopParams is off and the key is new or differs. Ticking
    // Param3 changes params, so the panel is rebuilt; editing the name keeps the key, so only the
    // enabled states change. With StopParams on, m_panelKey stays as it was, which is why
    // FillMemberTypes resets it afterwards.
    if (!m_main.StopParams() && (!m_panelKey || *m_panelKey != key))
        SetParameters();
    else
        updateAvailability();
}

void MembersWindow::SetParameters() {
    // While StopParams is set nothing is rebuilt and m_panelKey is left untouched.
    if (m_main.StopParams()) {
        updateAvailability();
        return;
    }
    m_building = true;
    const auto member = project::currentMember(*m_members);
    // The key is recorded before the panel is applied, so the table signals that follow compare
    // against this build.
    m_panelKey = member ? PanelKey{m_members->currentRowId(), member->version, member->memberType,
                                   member->params}
                        : PanelKey{};
    // Without a current member the rules get an empty version and default parameter values, and
    // applyPanel then disables every button and box.
    m_panel = project::parameterPanel(member ? member->version : QString(),
                                      member ? member->params : project::ParameterValues{});
    applyPanel(m_panel, member.has_value());
    // The type label comes from a VersionsFile made from the application folder on every rebuild.
    m_memberType->setText(
        member ? data::VersionsFile(m_context.appDir).memberTypeDutch(member->memberType)
               : QString());
    // Param15 is switched on when such a member becomes current or gets such a Version, not
    // on every rebuild: the installer can still switch it off.
    const MemberShown shown =
        member ? MemberShown{member->memberId, member->version} : MemberShown{};
    // Moving from one member to another, or changing its Version, makes this true; a rebuild after
    // ticking a box on the same member does not.
    const bool newMemberOrVersion = shown != m_memberShown;
    m_memberShown = shown;
    // Only when the panel asks for it and Param15 (index 14) is still off.
    if (member && newMemberOrVersion && m_panel.switchOnParam15 && !member->params.at(14))
        switchOnParam15Later(m_members->currentRowId());
    // Cleared before updateAvailability, so later table signals are handled again.
    m_building = false;
    updateAvailability();
}

void MembersWindow::applyPanel(const project::ParameterPanel& panel, bool hasMember) {
    // A button is enabled only with a current member and its flag in panel.buttons.
    for (const auto& [b, button] : m_buttons)
        button->setEnabled(hasMember && panel.buttons.testFlag(b));
    // The panel's enabled, captions and hints lists are read by the box's index, so each must hold
    // at least as many entries as there are boxes.
    for (int i = 0; i < m_parameters.size(); ++i) {
        QCheckBox* box = m_parameters[i];
        box->setEnabled(hasMember && panel.enabled.at(i));
        box->setText(panel.captions.at(i));
        setHint(box, hintText(panel.hints.at(i)));
    }
    // The upgrade notice follows the panel alone, whether or not there is a member.
    m_upgrade->setVisible(panel.upgradeNotice);
    if (hasMember && panel.logicTexts)
        m_main.SetLogicTexts();
    else
        m_main.HideLogicTexts();
}

void MembersWindow::switchOnParam15Later(data::RowId row) {
    // Not while the table is telling of a move or a post: once it is done.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            // By the time this runs, the current row may have moved or Param15 may already be on
            // (e.g. ticked by the installer); then nothing is changed.
            if (m_members->currentRowId() != row ||
                m_members->value(QStringLiteral("Param15")).toBool())
                return;
            // Taken before setValue, which can put the row in edit; it tells whether the edit was
            // already the installer's own.
            const bool browsing = !m_members->isEditing();
            // A refused value leaves the row as it was.
            if (!m_members->setValue(QStringLiteral("Param15"), true))
                return;
            if (!browsing)
                return; // it goes with the installer's own edit
            // Refused (a row of an older file the table no longer accepts): the automatic
            // change is dropped rather than left in edit, where every move would retry it.
            if (const Status s = m_members->post(); !s) {
                qCWarning(lcApp).noquote()
                    << "Param15 of" << m_members->value(QStringLiteral("Name")).toString()
                    << "not switched on:" << s.errorText();
                m_members->cancel();
            }
        },
        Qt::QueuedConnection);
}

void MembersWindow::updateAvailability() {
    const bool open = m_members->isOpen();
    const bool member = m_members->hasCurrentRow();
    const WindowRegistry& windows = m_context.windows;
    control<QWidget>(QStringLiteral("pnlFilters"))->setEnabled(open);
    control<QWidget>(QStringLiteral("gbProgSettings"))->setEnabled(member);
    control<QWidget>(QStringLiteral("gbTestMember"))->setEnabled(member);
    for (QWidget* w : m_details)
        w->setEnabled(member);
    const auto enable = [this](const char* name, bool enabled) {
        control<QAction>(QString::fromLatin1(name))->setEnabled(enabled);
    };
    const auto panelHas = [this, member](PanelButton b) {
        return member && m_panel.buttons.testFlag(b);
    };
    enable("mPreviousLine", member);
    enable("mNextLine", member);
    enable("mSendToggle", panelHas(PanelButton::Toggle));
    enable("mSendSet", panelHas(PanelButton::Set));
    enable("mSendReset", panelHas(PanelButton::Reset));
    enable("mAskStatus", panelHas(PanelButton::Status));
    enable("mMemberTypes", open);
    enable("mParametersOff", member);
    enable("mEditableGrid", open && m_model->isReadOnly());
    enable("mEmptyModule", member);
    for (const char* print : {"mPrintInputs", "mPrintLogic", "mPrintComplete"})
        enable(print, open);
    enable("pmNewMember", windows.has(WindowId::CreateMember));
    enable("pmChangeMember", member && windows.has(WindowId::ChangeMember));
    enable("pmRemoveMember", member && windows.has(WindowId::RemoveMember));
    enable("pmSearchAddress", member && windows.has(WindowId::SearchMember));
}

// ---------------------------------------------------------------------------------------
// Commands

bool MembersWindow::postPendingEdit() {
    // Nothing in edit counts as stored, so the commands that call this first go on.
    if (!m_members->isEditing())
        return true;
    if (const Status s = m_members->post(); !s) {
        showWarning(s.errorText());
        return false;
    }
    return true;
}

void MembersWindow::showWarning(const QString& text) {
    m_context.platform.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
}

void MembersWindow::sendCommand(PanelButton button) {
    // Without a current row no command is sent, so the member read below always exists.
    if (!m_members->hasCurrentRow())
        return;
    // What the installer ticked is stored first (a refusal has been shown and nothing is
    // sent); the commander writes the members file and sends only what the file holds.
    if (button == PanelButton::Parameters && !postPendingEdit())
        return;
    const auto member = project::currentMember(*m_members);
    // The main window is disabled for the Dimmer send and enabled again afterwards, and its result
    // does not stop the code after it. Any other button stops here when the send fails.
    if (button == PanelButton::Dimmer) {
        m_main.setEnabled(false);
        m_commander.send(button, *member);
        m_main.setEnabled(true);
    } else if (!m_commander.send(button, *member)) {
        return;
    }
    // Dropping the key makes SetParameters rebuild even though the parameter values may not have
    // changed. The member and Version stay the same, so Param15 is not switched on again.
    if (button == PanelButton::Parameters) {
        m_panelKey.reset();
        SetParameters();
    }
}

void MembersWindow::openMemberWindow() {
    const auto member = project::currentMember(*m_members);
    if (!member)
        return;
    bool opened = false;
    // Every registered window for the member's version is shown. A window without a RememberID
    // property is still shown, with a logged warning, and unregistered ones are skipped.
    for (const WindowId id : project::memberWindowsFor(member->version)) {
        QWidget* window = m_context.windows.window(id);
        if (!window)
            continue;
        // Every configuration window keeps the member to show in RememberID.
        if (window->metaObject()->indexOfProperty("RememberID") < 0)
            qCWarning(lcApp).noquote() << windowClassName(id) << "has no RememberID";
        else
            window->setProperty("RememberID", member->memberId);
        m_main.showWindow(id);
        opened = true;
    }
    // Only a log line: a type with no registered window opens nothing.
    if (!opened)
        qCInfo(lcApp).noquote() << "no window for the member type of" << member->version;
}

void MembersWindow::sortByColumn(int gridColumn) {
    // A grid column that maps to no table column gives a negative value and is ignored.
    const int column = m_model->tableColumn(gridColumn);
    if (column < 0)
        return;
    // The project rules pick the next index from the clicked field's name and the active index; no
    // index leaves the order as it is.
    const auto index = project::membersSortIndexAfterClick(m_members->column(column).name,
                                                           m_members->activeIndex());
    if (index && !m_members->setActiveIndex(*index))
        qCWarning(lcApp) << "members: no index" << *index;
}

void MembersWindow::applyFilter(const QString& expression) {
    // A refused edit has already been shown by postPendingEdit, and the filter is applied anyway;
    // a failing filter is only logged.
    postPendingEdit();
    if (const Status s = m_members->applyFilter(expression); !s)
        qCWarning(lcApp).noquote() << "members filter" << expression << ":" << s.errorText();
}

void MembersWindow::filterNameChanged() {
    // The name filter is applied even for empty text, whereas group and version apply only when
    // their rule yields an expression and otherwise leave the filter as it was.
    applyFilter(project::memberNameFilter(m_filterName->text()));
}

void MembersWindow::filterGroupChanged() {
    if (const auto filter = project::memberGroupFilter(m_filterGroup->text()))
        applyFilter(*filter);
}

void MembersWindow::filterVersionChanged() {
    if (const auto filter = project::memberVersionFilter(m_filterVersion->text()))
        applyFilter(*filter);
}

void MembersWindow::StopFilter() {
    // Clearing fires textChanged, so each filter is applied once more with empty text before
    // filtering is switched off on the last line.
    m_filterName->clear();
    m_filterGroup->clear();
    m_filterVersion->clear();
    m_members->setFiltered(false);
}

void MembersWindow::FillMemberTypes() {
    bus::BusConnection& bus = m_context.bus;
    // The link counts as up when its state is not Down or when TCP or serial is still up.
    if (bus.state() != bus::BusConnection::State::Down || bus.isTcpUp() || bus.isSerialUp()) {
        if (m_context.platform.showMessage(MessageKind::Warning, kDropLinkMessage,
                                           MessageButtons::Yes) != MessageAnswer::Yes)
            return;
        bus.ResetConnection();
    }
    postPendingEdit();
    // StopParams keeps the per-row table signals during the fill from rebuilding the panel; it is
    // cleared and the panel rebuilt once afterwards.
    m_main.setStopParams(true);
    const project::MemberTypesFilled filled =
        project::fillMemberTypes(*m_members, data::VersionsFile(m_context.appDir));
    m_main.setStopParams(false);
    m_panelKey.reset();
    SetParameters();
    // The refused members are listed one per line.
    if (!filled.refused.isEmpty())
        showWarning(kMemberTypesRefused.arg(filled.refused.join(QLatin1Char('\r'))));
}

void MembersWindow::ParametersOff() {
    // Works on the whole table, not only the current member; a refusal is shown.
    if (const Status s = modules::MemberCommander::ResetAllParams(*m_members); !s)
        showWarning(s.errorText());
}

void MembersWindow::EmptyModule() {
    const auto member = project::currentMember(*m_members);
    if (!member)
        return;
    // Every slot of the module is cleared: asked first, as every destructive command is.
    const QString question = modules::MemberCommander::emptyModuleQuestion(*member);
    // Only a Yes answer empties the module.
    if (m_context.platform.showMessage(MessageKind::Confirmation, question,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    m_commander.ModuleLeegmaken(*member);
}

void MembersWindow::makeGridEditable() {
    // The editable state has no way back here; its menu action turns off through
    // updateAvailability. Double click is not among the triggers, so it still opens the member
    // windows.
    m_model->setReadOnly(false);
    m_grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    updateAvailability();
}

void MembersWindow::printList(reports::MemberList list) {
    // Without a project folder there is nowhere to write the list, so nothing is printed.
    const QString projectDir = m_context.project.ProjDir();
    if (projectDir.isEmpty()) {
        showWarning(kNoProjectFolder);
        return;
    }
    postPendingEdit();
    const QString path = reports::memberListPath(projectDir, list);
    if (const Status s = reports::printMemberList(*m_members, list, m_context.project.ProjName(),
                                                  m_context.platform.now().date(), path);
        !s) {
        showWarning(s.errorText());
        return;
    }
    // A list that cannot be opened is only logged; the file has already been written.
    if (const Status s = m_context.platform.openDocument(path, ShowMode::Maximised); !s)
        qCWarning(lcApp).noquote() << "cannot open" << path << ":" << s.errorText();
}

void MembersWindow::newMember() {
    m_main.ShowCreateMember();
}

void MembersWindow::showMemberWindow(
    WindowId id, const std::function<void(const project::CurrentMember&)>& handOver) {
    // Nothing happens without a current member or when the window is not registered. The handler
    // runs before the window is shown, so the window has its data when it appears.
    const auto member = project::currentMember(*m_members);
    if (!member || !m_context.windows.has(id))
        return;
    handOver(*member);
    m_main.showWindow(id);
}

void MembersWindow::changeMember() {
    showMemberWindow(WindowId::ChangeMember, [this](const project::CurrentMember& m) {
        if (m_changeHandler)
            m_changeHandler(project::memberChangeFields(m));
    });
}

void MembersWindow::removeMember() {
    showMemberWindow(WindowId::RemoveMember, [this](const project::CurrentMember& m) {
        if (m_removalHandler)
            m_removalHandler(project::memberRemovalFields(m));
    });
}

void MembersWindow::searchMember() {
    showMemberWindow(WindowId::SearchMember, [this](const project::CurrentMember& m) {
        if (m_searchHandler)
            m_searchHandler(m.memberId);
    });
}

void MembersWindow::searchMemberId(const QString& memberId) {
    // Unlike searchMember this needs no current row, only the registered search window.
    if (!m_context.windows.has(WindowId::SearchMember))
        return;
    if (m_searchHandler)
        m_searchHandler(memberId);
    m_main.showWindow(WindowId::SearchMember);
}

void MembersWindow::setMemberChangeHandler(
    std::function<void(const project::MemberChangeFields&)> handler) {
    // A handler left unset is skipped by the popup commands, and the window is still shown.
    m_changeHandler = std::move(handler);
}

void MembersWindow::setMemberRemovalHandler(
    std::function<void(const project::MemberRemovalFields&)> handler) {
    m_removalHandler = std::move(handler);
}

void MembersWindow::setMemberSearchHandler(std::function<void(const QString&)> handler) {
    m_searchHandler = std::move(handler);
}

} // namespace zvr::app

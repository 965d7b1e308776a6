/*
 * Builds and drives the program's main window. The constructor lays out the menus, which come from
 * the mainMenus table, then the panels, the start menu and the links to the bus and the project
 * store, and ends with FormCreate, which reads zvr.ini. The first activation or show queues
 * FormActivate once. It fits the window to the screen, offers the read-me, binds the speed buttons
 * and opens the last project or a new one. Controls tied to a window are recorded with
 * requireWindow and enabled by updateAvailability whenever the registry gains a window. Closing
 * goes through endProgram and closeEvent, which may save first and then emit closed.
 */
#include "app/main_form.h"

#include "app/about_box.h"
#include "app/arrange_speed_buttons.h"
#include "app/config_form.h"
#include "app/dossier_window.h"
#include "app/main_menus.h"
#include "app/members_window.h"
#include "app/read_me.h"
#include "app/start_menu.h"
#include "app/ui_support.h"
#include "app/updater_window.h"
#include "app/versions_window.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "common/log.h"
#include "platform/platform.h"
#include "project/project_store.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zvr::app {

namespace {

// Number of recent-project actions built for a Recent menu item; setRecentCaptions fills them from
// the store's list and hides those it has no folder for.
constexpr int kRecentCount = 5;

// Shown by FormActivate when the stored project folder is not a directory, just before a new
// project is made.
const QString kMissingProjectMessage =
    QStringLiteral("Het project dat de laatste keer gebruikt werd,is niet meer terug te vinden.\r"
                   "Selecteer het op een nieuwe locatie of maak een nieuw project aan.");
// Asked by closeEvent only when the save on close fails; any answer but Yes keeps the window open.
const QString kCloseUnsavedQuestion =
    QStringLiteral("Niet alle gegevens konden opgeslagen worden.\r"
                   "Wil je het programma toch afsluiten? De gegevens die niet opgeslagen werden, "
                   "gaan dan verloren.");
// Logged once at construction, followed by the paths of the definitions that are not files.
const QString kReportsMissingMessage =
    QStringLiteral("Rapportlijsten Members zijn niet teruggevonden.");

// The picture that opens the start menu.
QPixmap startMenuPixmap(int size) {
    return tilePixmap(QStringLiteral("Z"), QColor(0x23, 0x52, 0x80), size);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Controls get object names so that they can be found by name later, as buildBottomPanel does with
// edMemberID.
QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A null parent is allowed: the layout the panel is added to takes it over.
QFrame* makePanel(QWidget* parent, const QString& name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

} // namespace

// Order matters: the menus and panels must exist before FormCreate fills the recent items and
// before updateAvailability enables the controls tied to windows. The members window is made only
// when the context has project data.
TMainForm::TMainForm(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context) {
    setObjectName(QStringLiteral("TMainForm"));
    // Until a project is open: the caption without a project folder.
    setWindowTitle(project::ProjectStore::kCaptionPrefix.chopped(3));
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlBackground"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_topPanel = buildTopPanel();
    layout->addWidget(m_topPanel);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    // The picture buttons and speed buttons scroll within their column on a low screen, so
    // the window fits a laptop's 768 lines.
    auto* leftScroll = new QScrollArea(central);
    leftScroll->setObjectName(QStringLiteral("sbLeft"));
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    QWidget* left = buildLeftPanel();
    leftScroll->setWidget(left);
    // Fixed to the panel's preferred width plus a vertical scroll bar's, so the column keeps its
    // width whether or not the bar is shown.
    leftScroll->setFixedWidth(left->sizeHint().width() +
                              leftScroll->verticalScrollBar()->sizeHint().width());
    middle->addWidget(leftScroll);
    auto* centre = makePanel(central, QStringLiteral("pnlCentre"));
    m_centrePanel = centre;
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    // The members grid (grdMembers1) is put here by the members window code; until then
    // the area stays empty.
    m_membersGridArea = new QWidget(centre);
    m_membersGridArea->setObjectName(QStringLiteral("pnlMembersGrid"));
    // Given an empty layout without margins so that the grid can be added to it later with no
    // further setup.
    m_membersGridArea->setLayout(new QVBoxLayout);
    m_membersGridArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_membersGridArea->setAutoFillBackground(true);
    m_membersGridArea->setBackgroundRole(QPalette::Base);
    centreLayout->addWidget(m_membersGridArea);
    middle->addWidget(centre, 1);
    middle->addWidget(buildRightPanel());
    layout->addLayout(middle, 1);
    layout->addWidget(buildBottomPanel());
    layout->addWidget(buildHintPanel());
    setCentralWidget(central);
    // Without project data m_members stays null, and the change-member picture falls back to
    // showWindow.
    if (m_context.data)
        m_members = new MembersWindow(m_context, *this);

    m_startMenu = new GraphicalStartMenu(central);
    connect(m_startMenu, &GraphicalStartMenu::windowChosen, this, &TMainForm::showWindow);
    connect(m_startMenu, &GraphicalStartMenu::exitChosen, this, [this] { close(); });
    // Moving over the background or the top panel hides the start menu.
    // Moves over controls without mouse tracking reach only the application's filters.
    central->setMouseTracking(true);
    m_topPanel->setMouseTracking(true);
    // Installed on the application so that mouse moves over any widget reach eventFilter, even
    // widgets without mouse tracking.
    QCoreApplication::instance()->installEventFilter(this);

    connect(&m_context.bus, &bus::BusConnection::connectionNoticeVisibleChanged, this,
            &TMainForm::showConnectionNotice);
    connect(&m_context.bus, &bus::BusConnection::connectionFailed, this,
            [this](const QString& message) {
                m_context.platform.showMessage(MessageKind::Warning, message, MessageButtons::Ok);
            });
    // Leads to at most one automatic update check per run; see onTcpConnected.
    connect(&m_context.bus, &bus::BusConnection::tcpConnected, this, &TMainForm::onTcpConnected);
    connect(&m_context.project, &project::ProjectStore::projectOpened, this,
            [this](const QString& dir) {
                // Remembered so that the project's Pics folder and later lookups use the folder
                // that is actually open.
                m_settings.ProjDir = dir;
                setWindowTitle(project::ProjectStore::kCaptionPrefix + dir);
            });
    connect(&m_context.project, &project::ProjectStore::recentProjectsChanged, this,
            &TMainForm::setRecentCaptions);
    connect(&m_context.project, &project::ProjectStore::errorLinesAdded, this,
            [](const QStringList& lines) {
                for (const QString& line : lines)
                    qCWarning(lcApp).noquote() << line;
            });
    // Ends without saving; a request that arrives while the program is already ending is dropped
    // by endProgram.
    connect(&m_context.project, &project::ProjectStore::programEndRequested, this,
            [this] { endProgram(false); });
    connect(&m_context.project, &project::ProjectStore::dossierRequested, this,
            &TMainForm::ShowDosGeg);
    // Controls bound to a window become enabled as soon as that window registers, also after
    // construction.
    connect(&m_context.windows, &WindowRegistry::windowAdded, this, &TMainForm::updateAvailability);

    FormCreate();
    updateAvailability();
    // Only a starting size; FormActivate shrinks it to the screen on the first activation.
    resize(1280, 760);
}

TMainForm::~TMainForm() = default;

project::ProjectStore& TMainForm::projectStore() const {
    return m_context.project;
}

// Linear search through the pairs read by FormCreate; an unknown type code is returned unchanged
// as its own version.
QString TMainForm::moduleVersion(const QString& typeCode) const {
    for (const auto& [code, version] : m_moduleVersions) {
        if (code == typeCode)
            return version;
    }
    return typeCode;
}

// Called once from the constructor, before any show, so m_firstStart is already true when the
// first activation arrives. It reads the application settings, the start-up COM settings and the
// recent list from zvr.ini, then the module versions.
void TMainForm::FormCreate() {
    m_updated = false;
    // The notice starts visible; the bus hides it through connectionNoticeVisibleChanged, and
    // FormActivate hides it when no transport is enabled.
    showConnectionNotice(true);
    m_firstStart = true;
    m_stopParams = false;

    const QString zvrIni = m_context.zvrIniPath();
    m_settings = readAppSettings(zvrIni, m_context.project.exampleProjectDir());
    bus::readStartupComSettings(m_context.bus.settings(), zvrIni);
    setRecentCaptions(m_context.project.recentProjects());

    m_moduleVersions = readModuleVersions(m_context.appDir);

    // Missing definitions only matter once a member list is printed (which says so then):
    // the start goes on, and the log says it once.
    m_reportDefinitions = memberReportDefinitions(m_context.appDir);
    QStringList missing;
    for (const QString& definition : m_reportDefinitions) {
        if (!QFileInfo(definition).isFile())
            missing << definition;
    }
    if (!missing.isEmpty())
        qCWarning(lcApp).noquote() << kReportsMissingMessage << missing.join(QStringLiteral(", "));
    // The hint hide delay is given to each control with its hint (setHint).
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void TMainForm::FormActivate() {
    // Both event() and showEvent() may queue this call; the first run clears m_firstStart, so any
    // later queued call returns here.
    if (!m_firstStart)
        return;
    // 1. Window heights.
    if (const QScreen* s = screen()) {
        // The screen's height less 50, within the area the desktop leaves to windows (a
        // laptop's task bar), the frame included; never wider than that area either.
        const QRect available = s->availableGeometry();
        // The frame's size less the client size gives the thickness of the decorations, e.g. a
        // 1288x792 frame around a 1280x760 window gives 8x32.
        const QSize frame = frameGeometry().size() - size();
        // Example: a 1080-line screen with 1040 lines available and a 32-line frame gives
        // min(1030, 1008) = 1008.
        const int height =
            std::min(s->geometry().height() - 50, available.height() - frame.height());
        resize(std::min(width(), available.width() - frame.width()), height);
        // The window is moved only when its frame sticks out of the available area.
        if (!available.contains(frameGeometry()))
            move(available.topLeft());
        if (QWidget* monitor = m_context.windows.window(WindowId::BusMonitor)) {
            monitor->resize(monitor->width(), height);
            // The bus monitor gets the same height and is placed right of this window's frame, at
            // the same top.
            monitor->move(frameGeometry().right() + 1, y());
        }
    }
    // Cleared before the dialogs below, so that an activation while one of them runs does not
    // start the sequence again.
    m_firstStart = false;

    // 2. No link while starting.
    m_context.bus.ResetConnection();

    // 3. The read-me notice and the last project. The speed buttons are bound in either
    // case, so that they work in a project made or chosen afterwards.
    const QString zvrIni = m_context.zvrIniPath();
    const bool projectExists = QFileInfo(m_settings.ProjDir).isDir();
    // The read-me is offered only when the last project exists; if it asks to end, the rest of the
    // start is skipped.
    if (projectExists && readMeNeeded(zvrIni) && !ShowReadMe())
        return;
    // Done before the project opens, so the buttons are bound whichever branch follows.
    SetButtonActions(readSpeedButtonChoices(zvrIni));
    if (projectExists) {
        // In this branch m_settings.ProjDir stays the stored folder; in the other branch
        // projectOpened sets it when the store reports a project.
        m_context.project.InitOpenProject(m_settings.ProjDir);
    } else {
        m_context.platform.showMessage(MessageKind::Warning, kMissingProjectMessage,
                                       MessageButtons::Ok);
        m_context.project.NewProject();
    }

    // 4. Folders of the project.
    m_manualDir = joinPath(m_context.appDir, QStringLiteral("Manual/"));
    m_projPics = joinPath(m_settings.ProjDir, QStringLiteral("Pics/"));
    m_noPic = joinPath(m_context.appDir, QStringLiteral("Pics/Members/NoImage.bmp"));
    const QString pics = joinPath(m_settings.ProjDir, QStringLiteral("Pics"));
    // Pics is made only inside an existing project folder, and only when it is missing; a failure
    // is logged, not shown.
    if (QFileInfo(m_settings.ProjDir).isDir() && !QFileInfo(pics).isDir() && !QDir().mkdir(pics))
        qCWarning(lcApp) << "cannot create" << pics;

    // 5. Without a transport there is nothing to wait for.
    const bus::ConnectionSettings& c = m_context.bus.settings();
    // Only when all four transport choices are off; otherwise the notice stays until the bus
    // changes it.
    if (!c.LanCon && !c.WanCon && !c.UseLocalIP && !c.UseComPort) {
        showConnectionNotice(false);
        m_context.bus.ResetConnection();
    }

    // 6. The PC as a touch panel only.
    if (m_settings.AppTouch)
        showWindow(WindowId::PCTouchscreen);
}

bool TMainForm::event(QEvent* event) {
    switch (event->type()) {
    // Queued with a zero timer so that FormActivate and its dialogs run after this event has been
    // handled, not inside it.
    case QEvent::WindowActivate:
        if (m_firstStart)
            QTimer::singleShot(0, this, &TMainForm::FormActivate);
        break;
    case QEvent::StatusTip:
        if (m_hintText)
            m_hintText->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Status tips go to the hint label and are consumed here, so they do not reach
        // QMainWindow's own handling.
        return true;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Not every window system activates a window that is shown (a bare X server does
    // not): the first show starts the program as well.
    if (m_firstStart)
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    m_context.bus.ResetConnection();
    // The save posts an edit in progress and reports one that is refused.
    if (m_saveOnClose && !m_context.project.SaveProject() &&
        m_context.platform.showMessage(MessageKind::Confirmation, kCloseUnsavedQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes) {
        // The rows that could not be written stay, so that a later save can keep them.
        m_ending = false;
        event->ignore();
        return;
    }
    event->accept();
    // The program's entry connects this signal, queued, to quit, so the application ends after
    // this handler returns.
    Q_EMIT closed();
}

void TMainForm::endProgram(bool saveProject) {
    // Guards against closing twice. The flag stays set unless closeEvent refuses the close.
    if (m_ending)
        return;
    m_ending = true;
    // Read by closeEvent, which close() triggers right below.
    m_saveOnClose = saveProject;
    m_context.bus.ResetConnection();
    close();
}

// ---------------------------------------------------------------------------------------
// Menus

QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& caption,
                            const QKeySequence& shortcut) {
    // The actions are owned by the window. With a null menu the action is only created, and the
    // caller decides where it goes.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    return action;
}

void TMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    project::ProjectStore& store = m_context.project;
    using Kind = MainMenuItem::Kind;
    // Each table item becomes one action, or kRecentCount actions for Recent. Separator, Recent,
    // Window and Delegated items are finished inside the switch; Hidden and Command items fall
    // through to the shared code below it.
    for (const MainMenu& m : mainMenus()) {
        QMenu* menu = bar->addMenu(m.caption);
        menu->setObjectName(m.name);
        for (const MainMenuItem& item : m.items) {
            switch (item.kind) {
            case Kind::Separator:
                menu->addSeparator();
                continue;
            case Kind::Recent:
                // Example: with kRecentCount 5 this adds mProject1 to mProject5, and entry i opens
                // the store's recent entry i, counted from 1.
                for (int i = 1; i <= kRecentCount; ++i) {
                    QAction* recent = addItem(menu, QStringLiteral("mProject%1").arg(i), QString());
                    connect(recent, &QAction::triggered, &store,
                            [&store, i] { store.openRecent(i); });
                    m_recentItems << recent;
                }
                continue;
            case Kind::Window:
                bindToWindow(addItem(menu, item.name, item.caption, item.shortcut), *item.window,
                             item.modal);
                continue;
            case Kind::Delegated:
                // Delegated items appear disabled; nothing in this window connects or enables
                // them.
                addItem(menu, item.name, item.caption, item.shortcut)->setEnabled(false);
                continue;
            case Kind::Hidden:
            case Kind::Command:
                break;
            }
            // A hidden item is in no menu; adding it to the window keeps its shortcut working.
            QAction* action = addItem(item.kind == Kind::Hidden ? nullptr : menu, item.name,
                                      item.caption, item.shortcut);
            if (item.kind == Kind::Hidden)
                addAction(action);
            if (item.run)
                connect(action, &QAction::triggered, this, [this, run = item.run] { run(*this); });
            // Such a command is enabled only while its window is registered (updateAvailability).
            if (item.window)
                requireWindow(action, *item.window);
            // Disabled until a project exists; the projectOpened link enables it from then on.
            if (item.needsProject) {
                action->setEnabled(store.hasProject());
                connect(&store, &project::ProjectStore::projectOpened, action,
                        [action] { action->setEnabled(true); });
            }
        }
    }
}

// Records a control for updateAvailability; the list only grows.
void TMainForm::requireWindow(QObject* control, WindowId id) {
    m_windowControls.append({control, id});
}

void TMainForm::bindToWindow(QAction* action, WindowId id, bool modal) {
    requireWindow(action, id);
    connect(action, &QAction::triggered, this, [this, id, modal] {
        QWidget* window = m_context.windows.window(id);
        if (!window)
            return;
        // Modal only for a dialog bound as modal; other windows go through showWindow. An
        // unregistered id does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && modal)
            m_context.runModal(*dialog);
        else
            showWindow(id);
    });
}

// Each recorded action or widget is enabled by whether its window is registered, and the start
// menu gets the same test. A speed button is enabled only after SetButtonActions has bound it, and
// only if its choice opens no window or a registered one.
void TMainForm::updateAvailability() {
    const auto exists = [this](WindowId id) { return m_context.windows.has(id); };
    for (const auto& [control, id] : m_windowControls) {
        if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(exists(id));
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(exists(id));
    }
    if (m_startMenu)
        m_startMenu->updateAvailability(exists);
    for (int slot = 0; slot < m_speedButtons.size(); ++slot) {
        // m_speedChoices holds, for each slot, an index into the speedChoices() table.
        const std::optional<WindowId> window = speedChoices()[m_speedChoices[slot]].window;
        m_speedButtons[slot]->setEnabled(m_speedButtonsBound && (!window || exists(*window)));
    }
}

// Example: three folders fill mProject1 to mProject3 and hide mProject4 and mProject5.
void TMainForm::setRecentCaptions(const QStringList& dirs) {
    for (int i = 0; i < m_recentItems.size(); ++i) {
        const QString dir = i < dirs.size() ? dirs[i] : QString();
        m_recentItems[i]->setText(dir);
        // An empty entry does nothing; it is not shown as an empty line.
        m_recentItems[i]->setVisible(!dir.isEmpty());
    }
}

// ---------------------------------------------------------------------------------------
// Panels

QWidget* TMainForm::buildTopPanel() {
    // Made without a parent; the constructor adds it to the central layout, which adopts it.
    QFrame* top = makePanel(nullptr, QStringLiteral("pnlTop"));
    auto* layout = new QHBoxLayout(top);
    layout->setContentsMargins(6, 4, 6, 4);

    auto* startPicture = new QToolButton(top);
    m_startPicture = startPicture;
    startPicture->setObjectName(QStringLiteral("imgStartMenu"));
    startPicture->setIcon(QIcon(startMenuPixmap(56)));
    startPicture->setIconSize(QSize(56, 56));
    startPicture->setAutoRaise(true);
    setHint(startPicture, QStringLiteral("Klik op deze figuur om het menu te openen."));
    connect(startPicture, &QToolButton::clicked, this, &TMainForm::StartMenu);
    layout->addWidget(startPicture);

    // The member commands are enabled by the members window once a member is current.
    auto* prog = new QGroupBox(QStringLiteral("Prog instellingen"), top);
    prog->setObjectName(QStringLiteral("gbProgSettings"));
    auto* progLayout = new QVBoxLayout(prog);
    // Gives btnInitialiseer and btnParameters; the group starts disabled.
    for (const QString& caption : {QStringLiteral("Initialiseer"), QStringLiteral("Parameters")})
        progLayout->addWidget(makeButton(prog, QStringLiteral("btn") + caption, caption));
    prog->setEnabled(false);
    layout->addWidget(prog);

    auto* test = new QGroupBox(QStringLiteral("Test de member"), top);
    test->setObjectName(QStringLiteral("gbTestMember"));
    auto* testLayout = new QGridLayout(test);
    const QStringList commands = {QStringLiteral("Versie"), QStringLiteral("Reboot"),
                                  QStringLiteral("Status"), QStringLiteral("Toggle"),
                                  QStringLiteral("Set"),    QStringLiteral("Reset"),
                                  QStringLiteral("Dimmer"), QStringLiteral("Timer")};
    // Eight commands in a grid four columns wide: i / 4 is the row and i % 4 the column, so Toggle
    // (index 3) sits at row 0, column 3, and Set (index 4) at row 1, column 0.
    for (int i = 0; i < commands.size(); ++i)
        testLayout->addWidget(makeButton(test, QStringLiteral("btn") + commands[i], commands[i]),
                              i / 4, i % 4);
    test->setEnabled(false);
    layout->addWidget(test);

    auto* filters = new QWidget(top);
    filters->setObjectName(QStringLiteral("pnlFilters"));
    auto* filterLayout = new QGridLayout(filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    struct Filter {
        const char* name;
        const char* repeat;
        QString placeholder;
        QString hint;
    };
    const Filter filterFields[] = {
        {"edFilterName", "imgRepeatName", QStringLiteral("Filter op Membernaam"),
         QStringLiteral("Geef een aantal karakters op die in de omschrijving moeten voorkomen.")},
        {"edFilterGroup", "imgRepeatGroup", QStringLiteral("Groep"),
         QStringLiteral("Geef de groep (0-15) die je zoekt")},
        {"edFilterVersion", "imgRepeatVersion", QStringLiteral("Versie"),
         QStringLiteral("Geef (een deel van) de versie die je zoekt.")},
    };
    int row = 0;
    // Each filter row holds its edit in column 0 and its repeat picture in column 1; rows are
    // counted from 0.
    for (const Filter& f : filterFields) {
        QLineEdit* edit = makeEdit(filters, QString::fromLatin1(f.name));
        edit->setPlaceholderText(f.placeholder);
        setHint(edit, f.hint);
        filterLayout->addWidget(edit, row, 0);
        QToolButton* repeat = makePicture(filters, QString::fromLatin1(f.repeat), QString(),
                                          style()->standardIcon(QStyle::SP_BrowserReload),
                                          QStringLiteral("Herhaal de zoekopdracht"));
        repeat->setIconSize(QSize(16, 16));
        filterLayout->addWidget(repeat, row, 1);
        ++row;
    }
    // Stop Filter takes column 2 of the first row only.
    filterLayout->addWidget(
        makeButton(filters, QStringLiteral("btnStopFilter"), QStringLiteral("Stop Filter")), 0, 2);
    filters->setEnabled(false);
    layout->addWidget(filters);

    auto* type = new QGroupBox(QStringLiteral("MemberType"), top);
    type->setObjectName(QStringLiteral("gbMemberType"));
    auto* typeLayout = new QVBoxLayout(type);
    QLabel* typeLabel = makeLabel(type, QStringLiteral("lblMemberType"), QString());
    typeLabel->setMinimumWidth(160);
    typeLayout->addWidget(typeLabel);
    QLabel* upgrade = makeLabel(
        type, QStringLiteral("lblUpgrade"),
        QStringLiteral("Deze module wordt niet ondersteund door deze software. Neem contact op "
                       "met uw verdeler voor een upgrade"));
    upgrade->setWordWrap(true);
    upgrade->setMaximumWidth(260);
    upgrade->hide();
    typeLayout->addWidget(upgrade);
    layout->addWidget(type);

    // Kept so that showConnectionNotice can toggle it; its initial visibility is set by
    // FormCreate.
    m_connectionNotice = makePanel(top, QStringLiteral("pnlConnecting"));
    auto* noticeLayout = new QVBoxLayout(m_connectionNotice);
    for (QLabel* label :
         {makeLabel(m_connectionNotice, QStringLiteral("lblConnecting1"),
                    QStringLiteral(
                        "Er wordt geprobeerd een verbinding te maken met het opgegeven IP adres.")),
          makeLabel(m_connectionNotice, QStringLiteral("lblConnecting2"),
                    QStringLiteral("Dit kan even duren..."))}) {
        // Wrapped, so that the notice never widens the window beyond a laptop's screen.
        label->setWordWrap(true);
        label->setMaximumWidth(260);
        noticeLayout->addWidget(label);
    }
    layout->addWidget(m_connectionNotice);
    layout->addStretch(1);
    return top;
}

QWidget* TMainForm::buildLeftPanel() {
    QFrame* left = makePanel(nullptr, QStringLiteral("pnlLeft"));
    auto* layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 4, 4);
    const QColor green(0x2e, 0x7d, 0x32), blue(0x23, 0x52, 0x80), orange(0xe0, 0x7a, 0x10);

    QToolButton* newMember =
        makePicture(left, QStringLiteral("imgNewMember"), QStringLiteral("Nieuwe Member"),
                    QIcon(tilePixmap(QStringLiteral("+"), green, 32)),
                    QStringLiteral("Maak een nieuwe member aan"));
    connect(newMember, &QToolButton::clicked, this, &TMainForm::ShowCreateMember);
    // Enabled only while the create-member window is registered; the other pictures are tied the
    // same way, all but the module versions picture.
    requireWindow(newMember, WindowId::CreateMember);
    QToolButton* changeMember =
        makePicture(left, QStringLiteral("imgChangeMember"), QStringLiteral("Wizjig Member"),
                    QIcon(tilePixmap(QStringLiteral("\u270E"), green, 32)),
                    QStringLiteral("Wijzig de membergegevens"));
    // Prefilled with the current member, as the members window's popup does.
    connect(changeMember, &QToolButton::clicked, this, [this] {
        if (m_members)
            m_members->changeMember();
        else
            showWindow(WindowId::ChangeMember);
    });
    requireWindow(changeMember, WindowId::ChangeMember);
    QToolButton* settings =
        makePicture(left, QStringLiteral("imgSettings"), QStringLiteral("Software instellingen"),
                    QIcon(tilePixmap(QStringLiteral("\u2699"), blue, 32)));
    connect(settings, &QToolButton::clicked, this, [this] { ShowConfig(false); });
    requireWindow(settings, WindowId::Config);
    QToolButton* versions =
        makePicture(left, QStringLiteral("imgModuleVersions"), QStringLiteral("Module versies"),
                    QIcon(tilePixmap(QStringLiteral("i"), blue, 32)));
    connect(versions, &QToolButton::clicked, this, &TMainForm::ShowModuleVersions);
    QToolButton* upgrade =
        makePicture(left, QStringLiteral("imgUpgrade"), QStringLiteral("Upgrade"),
                    QIcon(tilePixmap(QStringLiteral("\u2191"), orange, 32)));
    connect(upgrade, &QToolButton::clicked, this, [this] { showWindow(WindowId::Updater); });
    requireWindow(upgrade, WindowId::Updater);
    // The same minimum width for all five pictures keeps the column even.
    for (QToolButton* picture : {newMember, changeMember, settings, versions, upgrade}) {
        picture->setMinimumWidth(120);
        layout->addWidget(picture);
    }

    layout->addSpacing(12);
    layout->addWidget(
        makeLabel(left, QStringLiteral("lblSpeedButtons"), QStringLiteral("Sneltoetsen:")));
    // Buttons are named btnSpeed1 and upwards, and their captions are replaced by
    // SetButtonActions.
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        QPushButton* button = makeButton(left, QStringLiteral("btnSpeed%1").arg(slot + 1),
                                         QStringLiteral("Sneltoets%1").arg(slot + 1));
        button->setMinimumHeight(36);
        // Unbound until SetButtonActions.
        button->setEnabled(false);
        m_speedButtons << button;
        // The slot is captured by value, so button btnSpeedN always reports slot N-1.
        connect(button, &QPushButton::clicked, this, [this, slot] { speedButtonClicked(slot); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return left;
}

QWidget* TMainForm::buildRightPanel() {
    QFrame* right = makePanel(nullptr, QStringLiteral("pnlRight"));
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(
        makeLabel(right, QStringLiteral("lblParameters"), QStringLiteral("Parameters")));
    // Bound to Param1 .. Param16 of the current member by the members window.
    for (int i = 1; i <= 16; ++i) {
        // Named cbParameter1 to cbParameter16 so that they can be found by name; all start
        // disabled.
        auto* box = new QCheckBox(QStringLiteral("Param%1").arg(i), right);
        box->setObjectName(QStringLiteral("cbParameter%1").arg(i));
        box->setEnabled(false);
        layout->addWidget(box);
    }
    layout->addStretch(1);
    right->setMinimumWidth(180);
    return right;
}

QWidget* TMainForm::buildBottomPanel() {
    QFrame* bottom = makePanel(nullptr, QStringLiteral("pnlBottom"));
    auto* grid = new QGridLayout(bottom);
    grid->setContentsMargins(6, 4, 6, 4);
    // Bound to the current member by the members window.
    struct Field {
        const char* label;
        QString caption;
        const char* edit;
    };
    const Field fields[] = {
        {"lblAdditionalInfo", QStringLiteral("Bijkomende informatie (Alg)"), "edAdditionalInfo"},
        {"lblPowerInfo", QStringLiteral("Bijkomende informatie(PowerInfo)"), "edPowerInfo"},
        {"lblMemberID", QStringLiteral("MemberID"), "edMemberID"},
    };
    int column = 0;
    for (const Field& f : fields) {
        grid->addWidget(makeLabel(bottom, QString::fromLatin1(f.label), f.caption), 0, column);
        QLineEdit* edit = makeEdit(bottom, QString::fromLatin1(f.edit));
        edit->setEnabled(false);
        grid->addWidget(edit, 1, column);
        ++column;
    }
    // Found by the name makeEdit gave it; the loop above always creates it.
    bottom->findChild<QLineEdit*>(QStringLiteral("edMemberID"))->setReadOnly(true);
    auto* onOff = new QCheckBox(QStringLiteral("On_Off"), bottom);
    onOff->setObjectName(QStringLiteral("cbOn_Off"));
    onOff->setEnabled(false);
    // On_Off takes the column after the three fields, column 3, in the row of the edits.
    grid->addWidget(onOff, 1, column++);

    const Field logic[] = {
        {"lblAndText", QStringLiteral("AndText"), "edAndText"},
        {"lblOrText", QStringLiteral("OrText"), "edOrText"},
        {"lblLoopText", QStringLiteral("LoopText"), "edCyclusText"},
    };
    column = 0;
    for (const Field& f : logic) {
        QLabel* label = makeLabel(bottom, QString::fromLatin1(f.label), f.caption);
        QLineEdit* edit = makeEdit(bottom, QString::fromLatin1(f.edit));
        edit->setEnabled(false);
        grid->addWidget(label, 2, column);
        grid->addWidget(edit, 3, column);
        // Labels and edits are kept in pairs so that HideLogicTexts and SetLogicTexts toggle them
        // together; they start hidden.
        m_logicTextControls << label << edit;
        ++column;
    }
    // Created but neither laid out nor shown.
    QLineEdit* picture = makeEdit(bottom, QStringLiteral("edPicture"));
    picture->hide();
    HideLogicTexts();
    return bottom;
}

QWidget* TMainForm::buildHintPanel() {
    QFrame* hint = makePanel(nullptr, QStringLiteral("pnlHint"));
    auto* layout = new QHBoxLayout(hint);
    layout->setContentsMargins(4, 2, 4, 2);
    // Hovering this small picture opens the start menu, with no click needed.
    auto* picture = new MenuLabel(QString(), hint);
    picture->setObjectName(QStringLiteral("imgHint"));
    picture->setPixmap(startMenuPixmap(20));
    connect(picture, &MenuLabel::hovered, this, &TMainForm::StartMenu);
    layout->addWidget(picture);
    // Receives every status tip through event().
    m_hintText = makeLabel(hint, QStringLiteral("lblHint"), QString());
    layout->addWidget(m_hintText, 1);
    return hint;
}

void TMainForm::HideLogicTexts() {
    for (QWidget* w : m_logicTextControls)
        w->hide();
}

void TMainForm::SetLogicTexts() {
    for (QWidget* w : m_logicTextControls)
        w->show();
}

void TMainForm::showConnectionNotice(bool visible) {
    // Guarded against a call before the top panel exists.
    if (m_connectionNotice)
        m_connectionNotice->setVisible(visible);
}

// ---------------------------------------------------------------------------------------
// Start menu

void TMainForm::StartMenu() {
    // Like the two methods below, this assumes the constructor has already made the start menu.
    m_startMenu->open();
}

void TMainForm::ResetMenuBoxes() {
    m_startMenu->hideBoxes();
}

void TMainForm::ResetMenuColors() {
    m_startMenu->resetColours();
}

bool TMainForm::isStartMenuHidingArea(const QWidget* widget) const {
    // The window background, the top panel and the centre, with what lies on them, but
    // not the boxes themselves nor the picture that opens them.
    if (!widget || m_startMenu->contains(widget) || widget == m_startPicture)
        return false;
    // The background counts, but its other children (left column, right column, bottom and hint
    // panels) count only when they lie under the top or centre panel.
    if (widget == centralWidget())
        return true;
    return widget == m_topPanel || m_topPanel->isAncestorOf(widget) || widget == m_centrePanel ||
           m_centrePanel->isAncestorOf(widget);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse moves while a box is open are checked. The event is passed on in every case, so
    // the control under the mouse still gets it.
    if (event->type() == QEvent::MouseMove && m_startMenu && m_startMenu->isAnyBoxVisible() &&
        isStartMenuHidingArea(qobject_cast<QWidget*>(watched)))
        m_startMenu->hideBoxes();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Windows and documents

void TMainForm::showWindow(WindowId id) {
    // A window missing from the registry is logged at info level, not shown to the user.
    if (!m_context.windows.show(id))
        qCInfo(lcApp) << "window not available:" << windowClassName(id);
}

void TMainForm::ShowConfig(bool modal) {
    auto* config = m_context.windows.get<TConfig>(WindowId::Config);
    if (!config)
        return;
    // Modal runs through the context's runModal, which an unattended run replaces with one that
    // rejects at once.
    if (modal)
        m_context.runModal(*config);
    else
        showWindow(WindowId::Config);
}

// Returns false when the read-me asked to end the program. The dialog is scoped, so it is gone
// before endProgram closes the window.
bool TMainForm::ShowReadMe() {
    bool exitRequested = false;
    {
        TReadMe readMe(m_context.zvrIniPath(), this);
        connect(&readMe, &TReadMe::softwareHistoryRequested, this, &TMainForm::ShowSoftwareHistory);
        m_context.runModal(readMe);
        exitRequested = readMe.exitRequested();
    } // destroyed here: it writes Tips/VerNr and Tips/Trics
    if (exitRequested)
        endProgram();
    return !exitRequested;
}

void TMainForm::ShowCreateMember() {
    // Only a registered dialog runs modally; otherwise showWindow tries the id and logs when
    // nothing is registered.
    if (auto* dialog = m_context.windows.get<QDialog>(WindowId::CreateMember))
        m_context.runModal(*dialog);
    else
        showWindow(WindowId::CreateMember);
}

void TMainForm::ShowAbout() {
    TAboutBox about(this);
    m_context.runModal(about);
}

void TMainForm::ShowDosGeg() {
    // A window of its own, destroyed on return.
    TDosGeg dossier(m_context, this);
    m_context.runModal(dossier);
}

void TMainForm::ShowProjectVersions() {
    TProjectVersions versions(m_context.project, m_context.platform, this);
    m_context.runModal(versions);
}

// A missing file and a failed open show the same message; only the failed open also logs the
// platform's error.
void TMainForm::openDocument(const QString& path, const QString& missingMessage) {
    if (!QFileInfo(path).isFile()) {
        m_context.platform.showMessage(MessageKind::Warning, missingMessage, MessageButtons::Ok);
        return;
    }
    if (const Status s = m_context.platform.openDocument(path, ShowMode::Maximised); !s) {
        qCWarning(lcApp).noquote() << "cannot open" << path << ":" << s.errorText();
        m_context.platform.showMessage(MessageKind::Warning, missingMessage, MessageButtons::Ok);
    }
}

void TMainForm::ShowHelp() {
    // m_manualDir is set by FormActivate; before that the same path is built here.
    const QString manualDir =
        m_manualDir.isEmpty() ? joinPath(m_context.appDir, QStringLiteral("Manual/")) : m_manualDir;
    openDocument(helpDocumentPath(manualDir), kHelpMissingMessage);
}

void TMainForm::ShowModuleVersions() {
    openDocument(moduleVersionsDocumentPath(m_context.appDir), kDocumentMissingMessage);
}

void TMainForm::ShowSoftwareHistory() {
    openDocument(softwareHistoryDocumentPath(m_context.appDir), kDocumentMissingMessage);
}

void TMainForm::openContactMail() {
    // The addresses are read from zvr.ini on each call, so a changed file counts without a
    // restart.
    const SupportAddresses support = readSupportAddresses(m_context.zvrIniPath());
    if (const Status s = m_context.platform.openMail(contactMailLink(support.mail)); !s)
        qCWarning(lcApp).noquote() << "cannot open the mail handler:" << s.errorText();
}

void TMainForm::openWebsite() {
    const SupportAddresses support = readSupportAddresses(m_context.zvrIniPath());
    if (const Status s = m_context.platform.openUrl(QUrl(support.web)); !s)
        qCWarning(lcApp).noquote() << "cannot open the website:" << s.errorText();
}

void TMainForm::onTcpConnected() {
    // m_updated limits the automatic check to the first TCP connection with AutoUpdate set;
    // FormCreate clears it.
    if (!m_settings.AutoUpdate || m_updated)
        return;
    m_updated = true;
    if (auto* updater = m_context.windows.get<TUpdater>(WindowId::Updater))
        updater->automaticCheck();
}

// ---------------------------------------------------------------------------------------
// Speed buttons

void TMainForm::SetButtonActions(const SpeedButtonChoices& choices) {
    // choices must hold an entry for every button slot, each a valid index into speedChoices().
    m_speedChoices = choices;
    m_speedButtonsBound = true;
    for (int slot = 0; slot < m_speedButtons.size(); ++slot)
        m_speedButtons[slot]->setText(speedChoices()[choices[slot]].text);
    // The arrange window gets the same choices, so it starts from the current binding.
    if (auto* arrange = m_context.windows.get<TArrangeSpeedButtons>(WindowId::ArrangeSpeedButtons))
        arrange->setChoices(choices);
    updateAvailability();
}

void TMainForm::speedButtonClicked(int slot) {
    const SpeedChoice& choice = speedChoices()[m_speedChoices[slot]];
    // A choice with a window opens it; a choice without one shows the not-available message.
    if (choice.window) {
        showWindow(*choice.window);
        return;
    }
    m_context.platform.showMessage(MessageKind::Information, kScreenNotAvailableMessage,
                                   MessageButtons::Ok);
}

} // namespace zvr::app

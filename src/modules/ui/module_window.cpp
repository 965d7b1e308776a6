/*
 * A base window for one module type: it binds one member of the shared members table, shows that
 * member's rows of the type's action table, and sends to the bus through a commander. Because
 * other windows move the same members cursor, enterMember puts it back on the bound member before
 * each read or write. Construction builds every widget; the first show sizes the window, and each
 * non-spontaneous show runs FormShow, which reloads and filters the tables, calls setUpOnce and
 * binds a member through bindMember. Subclasses hook in through virtual methods and add pages,
 * grids and read-back handlers; waits and the read-out session report replies back through the
 * interpreter.
 */
#include "modules/ui/module_window.h"

#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "common/app_dir.h"
#include "common/log.h"
#include "data/column_names.h"
#include "data/table.h"
#include "data/table_model.h"
#include "data/ui/table_binder.h"
#include "members/action_handover.h"
#include "members/ui/auto_prog_window.h"
#include "members/ui/lookup_window.h"
#include "members/ui/search_member_window.h"
#include "modules/module_state.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"
#include "platform/platform.h"
#include "project/known_images.h"
#include "project/member_panel_rules.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// A question mark in a blue disc, drawn here: the platform's icon themes do not all have one.
QIcon helpPicture() {
    // A 32 by 32 pixmap filled transparent, so only the disc and the mark are drawn.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2a, 0x6f, 0xc9));
    // The disc is inset by one pixel on every side, so its antialiased edge is not cut off.
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    // Painting is ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

// Paints the action rows by slot, as the window's coloured legends do.
class SlotColourDelegate : public QStyledItemDelegate {
public:
    // colourOf maps an ActionNr to a colour; the table is not owned, and the delegate lives as
    // long as its parent.
    SlotColourDelegate(std::function<RowColour(int)> colourOf, data::Table* table, QObject* parent)
        : QStyledItemDelegate(parent), m_colourOf(std::move(colourOf)), m_table(table) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The column is looked up by name on each paint; a table without ActionNr, or a row the
        // table does not have, keeps the style's painting.
        const int column = m_table->columnIndex(QStringLiteral("ActionNr"));
        if (column < 0 || index.row() >= m_table->recordCount())
            return;
        const RowColour colour = m_colourOf(m_table->valueAt(index.row(), column).toInt());
        // Default leaves the style's own background, so only the coloured slots are filled.
        if (colour != RowColour::Default)
            option->backgroundBrush = QColor::fromRgb(rowColourRgb(colour));
    }

private:
    std::function<RowColour(int)> m_colourOf;
    data::Table* m_table;
};

QString hintText(QString hint) {
    // Carriage returns become line breaks, so tooltip text written with them still breaks: "a\rb"
    // shows as two lines.
    return hint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// "TKXW" -> "KXW": the type code in control names and captions.
QString codeOf(const ModuleType& type) {
    return type.windowClass().mid(1);
}

} // namespace

// m_actions stays null for a type without an action table; every use below checks it.
TModuleWindow::TModuleWindow(ModuleWindowContext& context, const ModuleType& type, QWidget* parent)
    : QWidget(parent), m_context(context), m_type(type),
      m_commander(context.sender, context.monitor, &context.store),
      m_members(context.data.project().cdsMembers()),
      m_actions(type.hasActionTable() ? context.data.project().table(type.actionTable) : nullptr) {
    setObjectName(type.windowClass());
    setWindowTitle(codeOf(type));
    // Kept apart from the context so the destructor can reach the interpreter's router.
    m_interpreter = m_context.interpreter;
    build();
    // Every declared read-back gets its wait now, so a reply can be routed before the first Ask.
    for (const ReadBack& r : type.readBacks)
        registerWait(r.flag);
    // A read-out session is made only with an interpreter and a read-out layout; StartReadout and
    // readOutCompleted return early without it.
    if (m_context.interpreter && type.readOutLayout != ReadOutLayout::None) {
        m_readOut =
            std::make_unique<ReadOutSession>(type, *m_context.interpreter, m_context.sender);
        connect(m_readOut.get(), &ReadOutSession::stepped, this, [this](int done, int) {
            // A bar ignores a value above its maximum: a module that sends more
            // than asked keeps the bar full.
            m_progress->setValue(qMin(done, m_progress->maximum()));
        });
        connect(m_readOut.get(), &ReadOutSession::completed, this,
                &TModuleWindow::readOutCompleted);
        connect(m_readOut.get(), &ReadOutSession::expired, this, &TModuleWindow::readOutExpired);
    }
}

TModuleWindow::~TModuleWindow() {
    // The program may end the context before its windows: only the interpreter, if it is
    // still there, is told.
    if (m_interpreter)
        m_interpreter->router().unregisterOwner(this);
}

// enterMember moves the shared cursor first, so currentModuleMember reads the bound member rather
// than whatever row another window left current.
std::optional<ModuleMember> TModuleWindow::member() const {
    if (!enterMember())
        return std::nullopt;
    return currentModuleMember(*m_members);
}

std::optional<ActionRow> TModuleWindow::currentRow() const {
    // A row is given only with the action table open and the member entered; the table's current
    // row is then one of that member's.
    if (!m_actions || !m_actions->isOpen() || !enterMember())
        return std::nullopt;
    return currentActionRow(*m_actions);
}

std::optional<ModuleMember> TModuleWindow::memberToChange() {
    // The warning is shown only when a member is bound but cannot be entered, such as one outside
    // the filter; with nothing bound the call is silent.
    auto m = member();
    if (!m && !m_boundId.isEmpty())
        showWarning(kNotOfTheWindowsType.arg(m_boundId, codeOf(m_type)));
    return m;
}

void TModuleWindow::setRememberID(const QString& memberId) {
    m_rememberId = memberId;
    // While hidden, or before the first show, the id waits for FormShow to pick it up.
    if (isVisible() && m_setUp)
        bindMember(memberId, BindReason::Show);
}

// Tries to reopen a closed action table: an empty bound file gives null silently, a failed open
// gives null after a warning naming the table.
data::Table* TModuleWindow::usableActions() const {
    if (!m_actions)
        return nullptr;
    if (m_actions->isOpen())
        return m_actions;
    // No project open (or the table bound to no file yet): nothing to work on, nothing to say.
    if (m_context.store.boundFile(m_actions).isEmpty())
        return nullptr;
    if (const Status s = m_context.store.openTable(m_actions); !s) {
        m_context.platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("De gegevens van %1 zijn niet beschikbaar: %2")
                .arg(m_actions->componentName(), s.errorText()),
            MessageButtons::Ok);
        return nullptr;
    }
    // Opened again: the rows of the member the window works on.
    enterMember();
    return m_actions;
}

// Const, but moves the shared members cursor and may set the mutable filter. It fails when nothing
// is bound, the members are closed, the filter is refused, or the member is not under the filter.
bool TModuleWindow::enterMember() const {
    if (m_boundId.isEmpty() || !m_members->isOpen())
        return false;
    const QString typeFilter = membersFilter(m_type);
    // The first call adopts the type's filter; FormShow and membersFilterSet set it later, the
    // latter to a name search.
    if (m_memberFilter.isEmpty())
        m_memberFilter = typeFilter;
    // Another window may have filtered the shared members to its own type.
    if (!m_members->isFiltered() || m_members->filter() != m_memberFilter) {
        if (const Status s = m_members->applyFilter(m_memberFilter); !s) {
            qCWarning(lcApp).noquote() << objectName() << "members filter:" << s.errorText();
            return false;
        }
    }
    const QString memberIdColumn = QStringLiteral("MemberID");
    // Fast path: the cursor is already on the bound member, so the action rows are left where they
    // are.
    if (m_members->hasCurrentRow() && m_members->value(memberIdColumn).toString() == m_boundId)
        return true;
    // m_entering is true only for the rest of this call and is restored on every return, so the
    // action table's currentChanged handler ignores rows passed over during the locate.
    const QScopedValueRollback entering(m_entering, true);
    // A search of the window's own that hides the member leaves the window without one.
    const bool found = m_members->locate(memberIdColumn, m_boundId);
    // Back on the member: on the action row the window was on.
    if (found && m_actionRow != 0 && m_actions && m_actions->isOpen())
        m_actions->gotoBookmark(m_actionRow);
    return found;
}

// ---------------------------------------------------------------------------------------
// Building

namespace {

// The small numbers of a grid (group, address, switch, register) take a narrow column, so
// the names beside them can be read.
void narrowNumberColumns(QTableView* grid, const QList<data::ModelColumn>& columns) {
    static const QStringList numbers = {QStringLiteral("Group"),  QStringLiteral("Address"),
                                        QStringLiteral("Switch"), QStringLiteral("Register"),
                                        QStringLiteral("Agr"),    QStringLiteral("Aad")};
    // Four zeros' advance plus 12 pixels: with "0000" 28 pixels wide, each number column is 40
    // wide.
    const int width = grid->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    for (int i = 0; i < columns.size(); ++i) {
        if (numbers.contains(columns[i].field))
            grid->setColumnWidth(i, width);
    }
}

// A grid never shorter than its header, the rows and a horizontal scroll bar.
void showRowsAtLeast(QTableView* grid, int rows) {
    // Example: a header of 24, 5 rows of 22, a scroll bar of 16 and a frame of 1 give a minimum
    // height of 24 + 110 + 16 + 2 = 152.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalScrollBar()->sizeHint().height() +
                           2 * grid->frameWidth());
}

// Group boxes close together: on a laptop's screen every pixel of height goes to the grids.
void compactLayouts(QWidget& body) {
    // Takes every group box under the body at the time of the call; showEvent calls it again for
    // groups a subclass added after build.
    for (QGroupBox* group : body.findChildren<QGroupBox*>()) {
        if (QLayout* l = group->layout()) {
            l->setContentsMargins(4, 2, 4, 2);
            l->setSpacing(3);
        }
    }
}

} // namespace

TModuleWindow::GridRows TModuleWindow::gridRowsOn(const QScreen* screen) {
    // A null screen gets the large counts; the height compared leaves out taskbars and docks.
    if (screen && screen->availableGeometry().height() < kLargeScreenHeight)
        return {kMemberRowsShownSmall, kActionRowsShownSmall};
    return {kMemberRowsShown, kActionRowsShown};
}

// The order matters: buildMemberGroup makes m_binder, which buildParameterGroup binds the boxes
// to, and the three groups must exist before the splitter's top row takes them.
void TModuleWindow::build() {
    // The menu stays put; everything under it scrolls when the screen is smaller than the
    // window would like to be. The window widens for its groups (fitWidthToBody), so only a
    // layout wider than the screen scrolls sideways.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The menus are made before setMenuBar so the layout has a bar to take.
    buildMenus();
    outer->setMenuBar(m_menuBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbWindow"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName(QStringLiteral("pnlWindow"));
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    buildMemberGroup();
    buildParameterGroup();
    buildTestGroup();
    // The member grid with its neighbours above, the pages and the action grid below, with a
    // splitter between them that the user moves (its place is kept with the window's).
    m_splitter = new QSplitter(Qt::Vertical, m_body);
    m_splitter->setObjectName(QStringLiteral("splModule"));
    // Neither panel can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    auto* topPanel = new QWidget(m_splitter);
    topPanel->setObjectName(QStringLiteral("pnlModuleTop"));
    m_topRow = new QHBoxLayout(topPanel);
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_topRow->addWidget(m_memberGroup, 2);
    m_topRow->addWidget(m_parameterGroup, 1);
    m_topRow->addWidget(m_testGroup, 1);
    auto* rowsPanel = new QWidget(m_splitter);
    rowsPanel->setObjectName(QStringLiteral("pnlModuleRows"));
    m_rowsLayout = new QVBoxLayout(rowsPanel);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(3);
    m_pageArea = new QWidget(rowsPanel);
    m_pageArea->setObjectName(QStringLiteral("pnlPages"));
    // The layout is owned by the page area; addPages gets it back through layout().
    new QVBoxLayout(m_pageArea);
    m_pageArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->addWidget(m_pageArea);
    buildActionGroup();
    m_rowsLayout->addWidget(m_actionGroup, 1);
    m_splitter->addWidget(topPanel);
    m_splitter->addWidget(rowsPanel);
    // Height the window gains goes to the rows panel, not to the member grid's panel.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);
    buildReadOutPanel();
    layout->addWidget(m_readOutPanel);
    // Parented to the window, but the body's layout makes it a child of the body.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(m_status);
    m_scroll->setWidget(m_body);
    outer->addWidget(m_scroll);
    // The filter sees the body's LayoutRequest, so the width follows whatever a page shows or
    // hides.
    m_body->installEventFilter(this);
    compactLayouts(*m_body);
    // Sized for work: the grids show enough rows to work in, and take the height the window
    // gains when it grows.
    applyGridRows(gridRowsOn(QGuiApplication::primaryScreen()));
    updateAvailability();
}

void TModuleWindow::applyGridRows(GridRows rows) {
    m_gridRows = rows;
    showRowsAtLeast(m_memberGrid, rows.members);
    // A subclass's own rows win when larger: asking for 12 against a screen count of 8 shows 12.
    // Grids made by addActionGrid keep the height they were made with.
    showRowsAtLeast(m_actionGrid, std::max(rows.actions, m_actionRowsAsked));
}

void TModuleWindow::buildMenus() {
    // The base's items are made where the type names them (module_types.h, `menuItems`); the
    // menus stay, for the window's own items.
    const auto offered = [this](const char* name) {
        // Each base item is matched by its object name in the type's menuItems.
        return m_type.menuItems.contains(QLatin1String(name));
    };
    m_menuBar = new QMenuBar(this);
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&Bestand"));
    if (offered("mClose")) {
        m_closeItem = m_fileMenu->addAction(QStringLiteral("Afsluiten"));
        m_closeItem->setObjectName(QStringLiteral("mClose"));
        // Closing goes through closeEvent, which can refuse when the rows cannot be saved.
        connect(m_closeItem, &QAction::triggered, this, &QWidget::close);
    }

    m_extraMenu = m_menuBar->addMenu(QStringLiteral("&Extra"));
    if (offered("mOldData")) {
        m_oldData = m_extraMenu->addAction(oldDataCaption());
        m_oldData->setObjectName(QStringLiteral("mOldData"));
        connect(m_oldData, &QAction::triggered, this, &TModuleWindow::InsertOldData);
    }
    if (offered("mResetParams")) {
        QAction* resetParams = m_extraMenu->addAction(QStringLiteral("Reset alle parameters"));
        resetParams->setObjectName(QStringLiteral("mResetParams"));
        connect(resetParams, &QAction::triggered, this, &TModuleWindow::ResetAllParams);
    }
    if (offered("mEmptyModule")) {
        QAction* empty = m_extraMenu->addAction(
            QStringLiteral("Data uit module leegmaken (database blijft behouden)"));
        empty->setObjectName(QStringLiteral("mEmptyModule"));
        m_emptyModuleItem = empty;
        // Nothing without a member; the module is emptied only on Yes, with the question worded by
        // the commander.
        connect(empty, &QAction::triggered, this, [this] {
            const auto m = member();
            if (!m)
                return;
            if (m_context.platform.showMessage(MessageKind::Confirmation,
                                               MemberCommander::emptyModuleQuestion(m->member),
                                               MessageButtons::YesNo) == MessageAnswer::Yes)
                m_commander.ModuleLeegmaken(m->member);
        });
    }

    // Without "Help2" there is neither a help menu nor the help picture.
    if (!offered("Help2"))
        return;
    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    QAction* helpItem = m_helpMenu->addAction(QStringLiteral("Help"));
    helpItem->setObjectName(QStringLiteral("Help2"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works anywhere in this window and in no other.
    helpItem->setShortcutContext(Qt::WindowShortcut);
    connect(helpItem, &QAction::triggered, this, &TModuleWindow::Help);
    // The help picture, at the menu bar's right end: the same help as the menu.
    auto* picture = new QToolButton(m_menuBar);
    picture->setObjectName(QStringLiteral("imgHelp"));
    picture->setIcon(helpPicture());
    // Without a manual the picture has no tooltip, and Help does nothing.
    if (m_type.helpOpensManual)
        picture->setToolTip(QStringLiteral("Open de handleiding."));
    picture->setAutoRaise(true);
    connect(picture, &QToolButton::clicked, this, &TModuleWindow::Help);
    m_menuBar->setCornerWidget(picture, Qt::TopRightCorner);
}

void TModuleWindow::buildMemberGroup() {
    auto* group = new QGroupBox(QStringLiteral("Modules"), this);
    group->setObjectName(QStringLiteral("gbMembers"));
    m_memberGroup = group;
    auto* layout = new QVBoxLayout(group);
    auto* search = new QHBoxLayout;
    m_lookNameLabel = new QLabel(QStringLiteral("Look for module by name"), group);
    search->addWidget(m_lookNameLabel);
    m_lookName = new QLineEdit(group);
    m_lookName->setObjectName(QStringLiteral("edLookName"));
    search->addWidget(m_lookName);
    layout->addLayout(search);
    // Filters on every keystroke through FilterByName.
    connect(m_lookName, &QLineEdit::textChanged, this, &TModuleWindow::FilterByName);

    m_memberGrid = new QTableView(group);
    m_memberGrid->setObjectName(QStringLiteral("dbgChoise"));
    layout->addWidget(m_memberGrid);
    // Binds the window's widgets to the shared members table.
    m_binder = new data::TableBinder(m_members, this);
    // The member fields a window shows are the bound member's, wherever the shared cursor is.
    m_binder->pinRow(
        [this]() -> data::RowId {
            return m_boundId.isEmpty() || !m_members->isOpen()
                       ? 0
                       : m_members->findKey(data::index::MembersByMemberId, {m_boundId});
        },
        [this] { return enterMember(); });
    if (m_actions) {
        // The action row the window is on, while the shared cursor is on its member.
        connect(m_actions, &data::Table::currentChanged, this, [this] {
            if (m_entering || m_boundId.isEmpty() || !m_actions->hasCurrentRow() ||
                m_actions->value(QStringLiteral("MemberID")).toString() != m_boundId)
                return;
            m_actionRow = m_actions->currentRowId();
        });
    }
    // Group, Address and Name always come first, then the type's own columns; memberGridField maps
    // a grid column back through this list.
    m_memberColumns = {{QStringLiteral("Group"), QStringLiteral("G")},
                       {QStringLiteral("Address"), QStringLiteral("A")},
                       {QStringLiteral("Name"), QString()}};
    for (const auto& [field, title] : m_type.memberGridColumns)
        m_memberColumns.append({field, title});
    data::TableModel* model = m_binder->bindGrid(m_memberGrid, m_memberColumns);
    narrowNumberColumns(m_memberGrid, m_memberColumns);
    model->setReadOnly(true);
    m_memberGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_memberGrid->verticalHeader()->hide();
    m_memberGrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_memberGrid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { dbgChoiseCellClick(index.column()); });
    // The keyboard moving the grid's row chooses that member as a click does; a click is
    // chosen when the button is released.
    connect(m_binder, &data::TableBinder::gridMovedCursor, this, [this](QTableView* grid) {
        // A move while a mouse button is down belongs to a click that clicked will report, so one
        // choice is not handled twice.
        if (grid == m_memberGrid && QGuiApplication::mouseButtons() == Qt::NoButton)
            dbgChoiseCellClick(m_memberGrid->currentIndex().column());
    });
}

void TModuleWindow::showNameSearch(bool shown) {
    m_lookNameLabel->setVisible(shown);
    m_lookName->setVisible(shown);
}

QString TModuleWindow::memberGridField(int column) const {
    // A column outside the list gives an empty field name.
    return column >= 0 && column < m_memberColumns.size() ? m_memberColumns[column].field
                                                          : QString();
}

QList<data::ModelColumn> TModuleWindow::actionColumns() const {
    // A type's own columns replace the five defaults entirely.
    if (!m_type.actionGridColumns.isEmpty()) {
        QList<data::ModelColumn> columns;
        for (const auto& [field, title] : m_type.actionGridColumns)
            columns.append({field, title});
        return columns;
    }
    return {{QStringLiteral("Agr"), QStringLiteral("Gr")},
            {QStringLiteral("Aad"), QStringLiteral("Adr")},
            {QStringLiteral("AName"), QStringLiteral("Action")},
            {QStringLiteral("Afct"), QStringLiteral("Function")},
            {QStringLiteral("On_Off"), QString()}};
}

void TModuleWindow::buildActionGroup() {
    auto* group = new QGroupBox(QStringLiteral("Acties"), this);
    group->setObjectName(QStringLiteral("gbActions"));
    m_actionGroup = group;
    auto* layout = new QVBoxLayout(group);
    // Without an action table there is no binder, and makeActionGrid leaves its grids unbound.
    if (m_actions)
        m_actionBinder = new data::TableBinder(m_actions, this);
    m_actionMenu = new QMenu(this);
    m_actionMenu->setObjectName(QStringLiteral("pmActions"));
    QAction* search = m_actionMenu->addAction(QStringLiteral("&Zoek Actieadres"));
    search->setObjectName(QStringLiteral("ZoekActieadres1"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The shortcut works only while focus is in a widget the action is added to; makeActionGrid
    // adds it to each grid.
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Stored before any grid is made, since makeActionGrid adds it to each grid.
    m_searchTargetItem = search;
    connect(search, &QAction::triggered, this, &TModuleWindow::ZoekActieadres);
    // The main grid's name joins "dbg" to the type's code.
    m_actionGrid = makeActionGrid(group, QStringLiteral("dbg") + codeOf(m_type));
    layout->addWidget(m_actionGrid);

    auto* buttons = new QHBoxLayout;
    // Each item's pointer to member is connected directly, so a subclass's override of a virtual
    // run method is the one called.
    const struct {
        const char* name;
        QString caption;
        void (TModuleWindow::*run)();
    } items[] = {
        {"btnInsert", QStringLiteral("Data invoegen..."), &TModuleWindow::btnInsertClick},
        {"btnErase", QStringLiteral("Wis actie"), &TModuleWindow::EraseAction},
        {"btnProgAction", QStringLiteral("Program Actie"), &TModuleWindow::ProgAction},
        {"btnProgModule", QStringLiteral("Prog module"), &TModuleWindow::ProgModule},
        {"btnProgChanged", QStringLiteral("alleen gewijzigde slots"),
         &TModuleWindow::ProgChangedSlots},
    };
    QList<QPushButton*> made;
    for (const auto& item : items) {
        QPushButton* b = makeButton(group, QString::fromLatin1(item.name), item.caption);
        connect(b, &QPushButton::clicked, this, item.run);
        buttons->addWidget(b);
        made << b;
    }
    // These indexes follow the order of items above.
    m_insertButton = made[0];
    m_eraseButton = made[1];
    m_progActionButton = made[2];
    m_progModuleButton = made[3];
    m_progChangedButton = made[4];
    m_progChangedButton->setToolTip(
        QStringLiteral("Prog module, maar alleen de slots die verschillen van wat de module "
                       "houdt"));
    auto* tests = new QGroupBox(QStringLiteral("Test selected action"), group);
    m_rowTestGroup = tests;
    tests->setObjectName(QStringLiteral("gbTestAction"));
    auto* testLayout = new QHBoxLayout(tests);
    // Maps each row test to its object name and caption; a value outside the switch gives an empty
    // pair.
    const auto rowTestControl = [](RowTest test) -> std::pair<QString, QString> {
        switch (test) {
        case RowTest::UsedFunction:
            return {QStringLiteral("btnTestUsed"), QStringLiteral("Zend  gebruikte functie")};
        case RowTest::Misc:
            return {QStringLiteral("btnTestMisc"), QStringLiteral("Misc")};
        case RowTest::Set:
            return {QStringLiteral("btnTestSet"), QStringLiteral("Set")};
        case RowTest::Reset:
            return {QStringLiteral("btnTestReset"), QStringLiteral("Reset")};
        case RowTest::Toggle:
            return {QStringLiteral("btnTestToggle"), QStringLiteral("Toggle")};
        }
        return {};
    };
    // Only the row tests the type offers.
    for (const RowTest test : m_type.rowTests) {
        const auto [name, caption] = rowTestControl(test);
        QPushButton* b = makeButton(tests, name, caption);
        connect(b, &QPushButton::clicked, this, [this, test] { TestSelected(test); });
        testLayout->addWidget(b);
        // showPage checks whether this map is empty.
        m_rowTests.insert(test, b);
    }
    // A type without row tests shows no test group at all.
    tests->setVisible(!m_type.rowTests.isEmpty());
    buttons->addWidget(tests);
    layout->addLayout(buttons);
}

// Every grid shares m_actionBinder, so all show the same action table and cursor; the first grid's
// model is kept for dbgActionDblClick's column mapping.
QTableView* TModuleWindow::makeActionGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    if (m_actionBinder) {
        data::TableModel* model = m_actionBinder->bindGrid(grid, actionColumns());
        if (!m_actionModel)
            m_actionModel = model; // the On_Off column: the same in every grid
        narrowNumberColumns(grid, actionColumns());
        model->setReadOnly(true);
        // The lambda calls the virtual rowColourOf at paint time, after construction, so a
        // subclass's colours are the ones used.
        grid->setItemDelegate(new SlotColourDelegate(
            [this](int actionNr) { return rowColourOf(actionNr); }, m_actions, grid));
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid, &QTableView::doubleClicked, this, &TModuleWindow::dbgActionDblClick);
    // Added to the grid so the search shortcut works while the grid has focus.
    grid->addAction(m_searchTargetItem);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        // The click point is mapped from the viewport, where the grid reports it, to screen
        // coordinates.
        m_actionMenu->popup(grid->viewport()->mapToGlobal(at));
    });
    showRowsAtLeast(grid, gridRowsOn(QGuiApplication::primaryScreen()).actions);
    return grid;
}

QTableView* TModuleWindow::addActionGrid(QWidget* parent, const QString& name) {
    return makeActionGrid(parent, name);
}

void TModuleWindow::buildParameterGroup() {
    auto* group = new QGroupBox(QStringLiteral("Parameters"), this);
    group->setObjectName(QStringLiteral("gbParameters"));
    m_parameterGroup = group;
    auto* layout = new QGridLayout(group);
    // Boxes fill eight rows per column: Param1 to Param8 are in column 0, Param9 starts column 1
    // at row 0.
    for (int n = 1; n <= project::kParameterCount; ++n) {
        auto* box = new QCheckBox(QStringLiteral("."), group);
        box->setObjectName(QStringLiteral("cbParam%1").arg(n));
        m_binder->bind(box, QStringLiteral("Param%1").arg(n));
        // clicked fires only on the user's clicks, not on setChecked, so a box set by the binder
        // does not post the member again.
        connect(box, &QCheckBox::clicked, this, [this] {
            postMember();
            applyParameterLocks();
        });
        layout->addWidget(box, (n - 1) % 8, (n - 1) / 8);
        m_parameters << box;
    }
    QPushButton* send =
        makeButton(group, QStringLiteral("btnSendParameters"), QStringLiteral("Parameters"));
    connect(send, &QPushButton::clicked, this, &TModuleWindow::btnSendParametersClick);
    m_sendParametersButton = send;
    // The send button sits on row 8, under the first two columns.
    layout->addWidget(send, 8, 0, 1, 2);
}

void TModuleWindow::buildTestGroup() {
    auto* group = new QGroupBox(QStringLiteral("Test the module"), this);
    group->setObjectName(QStringLiteral("gbTestModule"));
    m_testGroup = group;
    auto* layout = new QGridLayout(group);
    using Send = void (MemberCommander::*)(const project::CurrentMember&);
    const auto sendOf = [](ModuleTest test) -> Send {
        switch (test) {
        case ModuleTest::Version:
            return &MemberCommander::SendVersion;
        case ModuleTest::Reboot:
            return &MemberCommander::SendReboot;
        case ModuleTest::Set:
            return &MemberCommander::SendSet;
        case ModuleTest::Reset:
            return &MemberCommander::SendReset;
        case ModuleTest::Toggle:
            return &MemberCommander::SendToggle;
        case ModuleTest::Status:
            return &MemberCommander::SendStatus;
        case ModuleTest::Initialize:
            return &MemberCommander::SendInitialize;
        case ModuleTest::Timer:
            return &MemberCommander::SendTimer;
        // Own gets a button with no connection; the window wires it itself.
        case ModuleTest::Own:
            return nullptr;
        }
        return nullptr;
    };
    // Only the tests the type offers; a test of the window's own is wired by the window.
    int i = 0;
    for (const ModuleTestButton& t : m_type.moduleTests) {
        QPushButton* b = makeButton(group, t.name, t.caption);
        if (const Send send = sendOf(t.test)) {
            // The member is read at each click, so a click with no member sends nothing.
            connect(b, &QPushButton::clicked, this, [this, send] {
                if (const auto m = member())
                    (m_commander.*send)(m->member);
            });
        }
        // Two buttons per row: the fourth test, at i 3, goes to row 1, column 1.
        layout->addWidget(b, i / 2, i % 2);
        m_moduleTests << b;
        // Kept in step with m_moduleTests, so the same index finds a test's button.
        m_moduleTestKinds << t.test;
        ++i;
    }
}

void TModuleWindow::showActionRowsAtLeast(int rows) {
    m_actionRowsAsked = rows;
    // Applied with the screen's counts already chosen, so only the asked rows change.
    applyGridRows(m_gridRows);
}

QPushButton* TModuleWindow::moduleTestButton(ModuleTest test) const {
    const qsizetype at = m_moduleTestKinds.indexOf(test);
    // For a kind that appears more than once, the first button is given.
    return at < 0 ? nullptr : m_moduleTests.value(at);
}

QPushButton* TModuleWindow::moduleTestButton(const QString& name) const {
    for (QPushButton* b : m_moduleTests) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

void TModuleWindow::buildReadOutPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Uitlezen"), this);
    panel->setObjectName(QStringLiteral("pnlReadOut"));
    m_readOutPanel = panel;
    auto* layout = new QVBoxLayout(panel);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("pbReadOut"));
    layout->addWidget(m_progress);
    m_readOutGrid = new QTableView(panel);
    m_readOutGrid->setObjectName(QStringLiteral("dbgReadOut"));
    data::Table* readOut = m_context.data.project().cdsReadOut();
    m_readOutBinder = new data::TableBinder(readOut, this);
    QList<data::ModelColumn> readOutColumns = {{QStringLiteral("LSB"), QStringLiteral("Adr")},
                                               {QStringLiteral("Group"), QStringLiteral("Gr")},
                                               {QStringLiteral("AFct"), QStringLiteral("Function")},
                                               {QStringLiteral("On_Off"), QString()},
                                               {QStringLiteral("Ok"), QString()}};
    // A push-button register comes back with its edge.
    if (m_type.readOutLayout == ReadOutLayout::Input)
        readOutColumns.insert(3, {QStringLiteral("Flank"), QStringLiteral("Flank")});
    m_readOutBinder->bindGrid(m_readOutGrid, readOutColumns)->setReadOnly(true);
    m_readOutGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_readOutGrid);
    auto* row = new QHBoxLayout;
    QPushButton* up = makeButton(panel, QStringLiteral("btnUp"), QStringLiteral("Up"));
    QPushButton* down = makeButton(panel, QStringLiteral("btnDown"), QStringLiteral("Down"));
    m_nextLine = new QCheckBox(QStringLiteral("Ga naar volgende lijn"), panel);
    m_nextLine->setObjectName(QStringLiteral("cbNextLine"));
    QPushButton* copy = makeButton(panel, QStringLiteral("btnCopyReadOut"), copyReadOutCaption());
    connect(copy, &QPushButton::clicked, this, &TModuleWindow::CopyReadOut);
    layout->addWidget(copy);
    QPushButton* close =
        makeButton(panel, QStringLiteral("btnCloseReadOut"), QStringLiteral("Sluiten"));
    // Up and Down move the read-out and action tables together, so each read row stays beside its
    // action row.
    connect(up, &QPushButton::clicked, this, [this, readOut] {
        readOut->prior();
        if (m_actions)
            m_actions->prior();
    });
    connect(down, &QPushButton::clicked, this, [this, readOut] {
        readOut->next();
        if (m_actions)
            m_actions->next();
    });
    // Only hides the panel; the read-out rows stay in their table.
    connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    row->addWidget(up);
    row->addWidget(down);
    row->addWidget(m_nextLine);
    row->addWidget(close);
    layout->addLayout(row);
    // Hidden until StartReadout shows it.
    panel->hide();
}

// ---------------------------------------------------------------------------------------
// Opening, choosing, closing

void TModuleWindow::showEvent(QShowEvent* event) {
    // Runs on the first show only; later shows keep the size the user gave the window.
    if (!std::exchange(m_sized, true)) {
        // The rows the grids keep, for the screen the window opens on.
        applyGridRows(gridRowsOn(screen()));
        compactLayouts(*m_body);
        fitWidthToBody();
        // Sized after fitWidthToBody so the opening size respects the minimum width it sets.
        resize(openingSize());
    }
    QWidget::showEvent(event);
    // A window the window system shows again (restored after a minimise) keeps what it
    // shows and what was typed in it; the shared cursor goes back to its member when the
    // window is activated.
    if (!event->spontaneous())
        FormShow();
}

void TModuleWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another window may have moved the shared members cursor: the grids show this window's
    // member again when the user comes back to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        enterMember();
}

bool TModuleWindow::eventFilter(QObject* watched, QEvent* event) {
    // A page that shows or hides groups posts a LayoutRequest on the body; the width is fitted
    // again.
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        fitWidthToBody();
    return QWidget::eventFilter(watched, event);
}

void TModuleWindow::fitWidthToBody() {
    // The window is never narrower than its groups need (what they show changes with the
    // pages), up to the screen's width: within the screen the body scrolls up and down only.
    int least = m_body->minimumSizeHint().width() + 2 * m_scroll->frameWidth() +
                m_scroll->verticalScrollBar()->sizeHint().width();
    const QScreen* s = screen();
    if (s)
        least = std::min(least, s->availableGeometry().width());
    m_scroll->setMinimumWidth(least);
    // A page that shows more groups makes the window higher, as far as the screen goes, rather
    // than pushing the action grid out of sight.
    if (!isVisible() || !s || isMaximized() || isFullScreen())
        return;
    // The height the window system adds: title bar and borders.
    const int frame = frameGeometry().height() - geometry().height();
    const int needed = std::min(m_body->minimumSizeHint().height() +
                                    m_menuBar->sizeHint().height() + 2 * m_scroll->frameWidth(),
                                s->availableGeometry().height() - frame);
    if (needed > height()) {
        const QRect area = s->availableGeometry();
        const int titleBar = geometry().top() - frameGeometry().top();
        // The top is kept where it is unless the taller window would run off the area: with an
        // area from 0 to 767, a title bar of 30, a frame of 38 and 700 needed, the top lies
        // between 30 and 60.
        const int top = std::clamp(geometry().top(), area.top() + titleBar,
                                   area.bottom() + 1 - (frame - titleBar) - needed);
        setGeometry(geometry().left(), top, width(), needed);
    }
}

QBoxLayout* TModuleWindow::bodyLayout() const {
    // build gave the body a QVBoxLayout, so the cast holds.
    return static_cast<QBoxLayout*>(m_body->layout());
}

QSize TModuleWindow::openingSize() const {
    // As large as the window asked for and its content wants, within the screen it opens on.
    const QSize chrome(2 * m_scroll->frameWidth() +
                           m_scroll->verticalScrollBar()->sizeHint().width(),
                       m_menuBar->sizeHint().height() + 2 * m_scroll->frameWidth());
    const QSize content = m_body->sizeHint().expandedTo(m_body->minimumSizeHint()) + chrome;
    // A window that chose its width keeps it (a narrow window widens for its test pages).
    QSize wanted(testAttribute(Qt::WA_Resized) ? std::max(width(), minimumSizeHint().width())
                                               : content.width(),
                 std::max(height(), content.height()));
    // The frame the window system puts around the window stays on the screen too.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (const QScreen* s = screen())
        wanted = wanted.boundedTo(s->availableGeometry().size() - frame);
    return wanted;
}

QString TModuleWindow::viewOnShow() const {
    // An empty view means FormShow shows the action table unfiltered.
    return m_type.viewOff ? QString() : m_type.defaultView;
}

void TModuleWindow::FormShow() {
    if (m_actions) {
        // Reloaded when the type asks for it or when the table is closed; otherwise the rows in
        // memory stay.
        const bool reload = tableOnShow() == TableOnShow::Reload || !m_actions->isOpen();
        if (const Status s = reload ? reloadActionTable(m_context.store, *m_actions) : Status{}; !s)
            showWarning(s.errorText());
    }
    // The type's filter is applied again on every show, dropping a name search from before.
    m_memberFilter = membersFilter(m_type);
    if (const Status s = m_members->applyFilter(m_memberFilter); !s)
        qCWarning(lcApp).noquote() << objectName() << "members filter:" << s.errorText();
    // Runs once, at the first show, when the object is complete and virtual hooks answer for the
    // subclass.
    if (!std::exchange(m_setUp, true)) {
        // Captions a window gives through its hooks: a hook called while the base is being
        // made would still answer for the base.
        if (m_oldData)
            m_oldData->setText(oldDataCaption());
        if (auto* copy = findChild<QPushButton*>(QStringLiteral("btnCopyReadOut")))
            copy->setText(copyReadOutCaption());
    }
    // m_first is separate from m_setUp: jumpTo resets m_first through clearFirst, so setUpOnce
    // runs again, while the captions are set only once.
    if (std::exchange(m_first, false))
        setUpOnce();
    if (m_actions && m_actions->isOpen()) {
        const QString view = viewOnShow();
        if (view.isEmpty()) {
            m_actions->setFiltered(false);
        } else if (const Status s = m_actions->applyFilter(view); !s) {
            qCWarning(lcApp).noquote() << objectName() << "view" << view << ":" << s.errorText();
        }
    }
    // The member the window opens on: the one it is asked to show, else the one it worked
    // on, else the first of its grid.
    const QString memberIdColumn = QStringLiteral("MemberID");
    QString memberId;
    // An exact match first on the remembered id, then on the id already bound.
    for (const QString& wanted : {m_rememberId, m_boundId}) {
        if (!wanted.isEmpty() && m_members->locate(memberIdColumn, wanted)) {
            memberId = wanted;
            break;
        }
    }
    // Then a partial key on the remembered id; the id of the row it finds is the one bound.
    if (memberId.isEmpty() && !m_rememberId.isEmpty() &&
        m_members->locate(memberIdColumn, m_rememberId, data::LocateOption::PartialKey))
        memberId = m_members->value(memberIdColumn).toString();
    if (memberId.isEmpty() && m_members->first())
        memberId = m_members->value(memberIdColumn).toString();
    // With no member to bind, the parameter captions and menu state are still set, as bindMember
    // would have done.
    if (memberId.isEmpty() || !bindMember(memberId, BindReason::Show)) {
        applyParameterTexts();
        updateAvailability();
    }
}

void TModuleWindow::membersFilterSet() {
    // A search keeps its own filter; without one the type's filter is what enterMember restores.
    m_memberFilter = m_members->isFiltered() ? m_members->filter() : membersFilter(m_type);
    const QString memberIdColumn = QStringLiteral("MemberID");
    // The grid shows the member the window works on where the search keeps it; else the
    // window works on the member the grid shows.
    if (!m_boundId.isEmpty() && m_members->locate(memberIdColumn, m_boundId))
        return;
    if (m_members->hasCurrentRow())
        bindMember(m_members->value(memberIdColumn).toString(), BindReason::Show);
}

void TModuleWindow::dbgChoiseCellClick(int column) {
    if (!m_members->hasCurrentRow())
        return;
    // The grid shows the shared members table: its current row is the one chosen.
    const QString chosen = m_members->value(QStringLiteral("MemberID")).toString();
    // A choice that is refused puts the grid's cursor back on the member the window keeps.
    if (!bindMember(chosen, BindReason::Choice, column))
        enterMember(); // the grid goes back to the member the window keeps
}

bool TModuleWindow::bindMember(const QString& memberId, BindReason why, int column) {
    if (memberId.isEmpty())
        return false;
    const QString previous = m_boundId;
    // Leaving the previous member asks the leaveMember hook; a No keeps the window on that member
    // and refuses the new one.
    if (memberId != previous && !previous.isEmpty() && enterMember() && !leaveMember())
        return false;
    if (memberId != previous)
        m_actionRow = 0;
    m_boundId = memberId;
    if (!enterMember()) {
        qCWarning(lcApp).noquote() << objectName() << "has no member" << memberId;
        // The previous id is restored, but its remembered action row is already cleared.
        m_boundId = previous;
        return false;
    }
    // A window whose grid click only offers the rows keeps no member of it.
    if (why == BindReason::Choice && memberChoiceFollows())
        m_rememberId = memberId;
    // The member's own fields, also when the shared cursor was on it already.
    m_binder->refresh();
    const bool choice = why == BindReason::Choice;
    // Rows are offered only to a member chosen by the user while the action table is open and
    // holds none of its rows.
    const bool rowsMade = choice && m_actions && m_actions->isOpen() && !memberHasRows(*m_actions);
    // Example: a window whose choice follows, with rows offered and declined, does not follow: its
    // view is not changed and afterMemberChosen is not called.
    const bool follows = !(rowsMade && !offerDefaultRows()) && memberChoiceFollows();
    if (choice && follows && m_actions && m_actions->isOpen()) {
        // The action table's filter is switched on again, so the grid shows the rows of the chosen
        // member.
        m_actions->setFiltered(true);
        // Rows just made were appended: the member's first row is the one to start with.
        if (rowsMade)
            m_actions->first();
    }
    // Captions and hooks run after the member is bound, so they read the new member;
    // afterMemberChosen only for a choice the window follows.
    applyParameterTexts();
    if (const auto m = member())
        memberChanged(*m);
    if (choice && follows)
        afterMemberChosen(column);
    updateAvailability();
    return true;
}

bool TModuleWindow::offerDefaultRows() {
    // Only Yes makes the rows; No leaves the member without rows and the choice is not followed.
    if (m_context.platform.showMessage(MessageKind::Warning, kCreateRowsQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    return CreateModule();
}

void TModuleWindow::jumpTo(const QString& memberId, std::optional<int> page,
                           std::optional<int> switchNr) {
    m_rememberId = memberId;
    // clearFirst lets setUpOnce run again for the member jumped to.
    clearFirst();
    if (isVisible())
        FormShow();
    else
        show();
    raise();
    activateWindow();
    // Called after the window is shown and active, so the page and switch are shown on a window
    // that is set up.
    showJumpTarget(page, switchNr);
}

bool TModuleWindow::CreateModule() {
    // Rows are made only for a member that can be entered.
    return enterMember() && createRowsFor(m_boundId);
}

bool TModuleWindow::createRowsFor(const QString& memberId) {
    if (!m_actions)
        return false;
    // The type's default rows first, then the addPresetRows hook's rows.
    if (const Status s = createMemberDefaultRows(m_type, *m_actions, memberId); !s) {
        showWarning(s.errorText());
        return false;
    }
    return addPresetRows();
}

void TModuleWindow::closeEvent(QCloseEvent* event) {
    if (m_actions) {
        // A failed save keeps the window open: the close is ignored.
        if (const Status s = saveActionTable(m_context.store, *m_actions); !s) {
            // The rows stay, in the table and in the window; nothing is lost.
            showWarning(s.errorText());
            event->ignore();
            return;
        }
    }
    // The pointers are guarded, so a wait already destroyed is skipped.
    for (const QPointer<bus::ReadBackWait>& wait : std::as_const(m_standing)) {
        if (wait)
            wait->disarm();
    }
    m_standing.clear();
    // The shared members are left unfiltered for the other windows, then saved.
    m_members->setFiltered(false);
    m_context.store.SaveTheMembers();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Editing rows

void TModuleWindow::dbgActionDblClick(const QModelIndex& index) {
    // The view's column is mapped back to the table's column; only a double click on On_Off
    // toggles the row.
    if (!m_actionModel || !index.isValid())
        return;
    const int column = m_actionModel->tableColumn(index.column());
    if (column < 0 || m_actions->column(column).name != QLatin1String("On_Off"))
        return;
    if (const Status s = toggleActionRow(*m_actions); !s)
        showWarning(s.errorText());
}

// Fields stay at their defaults without a row or a member.
ChooserContext TModuleWindow::chooserContext() const {
    ChooserContext c;
    if (const auto row = currentRow())
        c.actionNr = row->actionNr;
    if (const auto m = member()) {
        c.version = m->version();
        // The first parameter, Param1.
        c.param1 = m->member.params.at(0);
        c.modInfo4 = m->modInfo4;
    }
    return c;
}

// Needs a row; prepareInsert (by default, switching the row on) must succeed before the chooser is
// opened.
void TModuleWindow::btnInsertClick() {
    if (!currentRow())
        return;
    if (const Status s = prepareInsert(); !s) {
        showWarning(s.errorText());
        return;
    }
    if (!m_context.handOver)
        return;
    // The hand-over's table is set before the chooser opens, so the chooser writes into this
    // window's action table.
    m_context.handOver->setTable(m_actions);
    // The function chooser offers what the slot takes, then writes into the hand-over's row.
    QWidget* chooser = m_context.findWindow ? m_context.findWindow(WindowId::AutoProg) : nullptr;
    if (!chooser)
        return;
    // A found window that is not the function chooser is still shown, but without a mode offered.
    if (auto* autoProg = qobject_cast<members::TAutoProg*>(chooser)) {
        autoProg->offer(insertChooserMode());
        if (insertShowsAllFunctions())
            autoProg->showAllFunctions();
    }
    m_context.showWindow(WindowId::AutoProg);
}

ChooserMode TModuleWindow::insertChooserMode() const {
    return chooserMode(m_type, chooserContext());
}

Status TModuleWindow::prepareInsert() {
    return switchOnActionRow(*m_actions);
}

Status TModuleWindow::eraseRow() {
    return eraseActionRow(*m_actions);
}

void TModuleWindow::EraseAction() {
    if (!currentRow() || !confirmErase())
        return;
    if (const Status s = eraseRow(); !s)
        showWarning(s.errorText());
}

void TModuleWindow::ZoekActieadres() {
    const auto row = currentRow();
    auto* search = qobject_cast<members::TSearchMember*>(
        m_context.findWindow ? m_context.findWindow(WindowId::SearchMember) : nullptr);
    if (!row || !search)
        return;
    // The search window looks for the row's action id.
    search->searchFor(row->actionId);
    m_context.showWindow(WindowId::SearchMember);
}

// ---------------------------------------------------------------------------------------
// Sending

void TModuleWindow::ProgAction() {
    const auto m = memberToChange();
    const auto row = currentRow();
    if (!m || !row)
        return;
    // Only the current row is sent; programmed records that row's image under the button's
    // caption.
    m_commander.sendSequence(programRows(m_type, *m, {*row}));
    m_commander.programmed(*m, rowImage(m_type, *m, {*row}), QStringLiteral("Program Actie"));
}

void TModuleWindow::ProgModule() {
    const auto m = memberToChange();
    if (!m || !m_actions || !m_actions->isOpen())
        return;
    // Every row in view, in ActionNr order; the monitor cleared once.
    const QList<ActionRow> rows = rowsInView(*m_actions);
    m_commander.sendSequence(programRows(m_type, *m, rows));
    m_commander.programmed(*m, rowImage(m_type, *m, rows), QStringLiteral("Prog module"));
}

void TModuleWindow::ProgChangedSlots() {
    const auto m = memberToChange();
    if (!m || !m_actions || !m_actions->isOpen())
        return;
    // The rows in view whose slots differ from what the module is known to hold, in the form
    // "Prog module" sends them. A module known in nothing is left to "Prog module".
    const QList<SlotValue> image = rowImage(m_type, *m, rowsInView(*m_actions));
    const auto known = project::KnownImages::load(m_context.store.ProjDir());
    // Without saved images, an empty set is compared against.
    const MemberState state = memberState(known ? *known : project::KnownImages{}, *m, image);
    // Only an out-of-date module is sent to; Current and every other state get a message and
    // nothing is sent.
    if (state.state != ModuleState::OutOfDate) {
        m_context.platform.showMessage(
            MessageKind::Information,
            state.state == ModuleState::Current
                ? QStringLiteral("De module van \"%1\" houdt deze slots al.").arg(m->member.name)
                : QStringLiteral("Van de module van \"%1\" is niet gekend wat ze houdt: "
                                 "gebruik Prog module.")
                      .arg(m->member.name),
            MessageButtons::Ok);
        return;
    }
    // Only the changed slots are sent and recorded as programmed.
    m_commander.sendSequence(programImage(m_type, *m, image, state.changed));
    m_commander.programmed(*m, state.changed, QStringLiteral("Prog module"));
}

void TModuleWindow::WriteValue(int value, int second, int slot) {
    if (const auto m = memberToChange())
        m_commander.sendSequence(writeValue(*m, value, second, slot));
}

void TModuleWindow::TestSelected(RowTest test) {
    if (const auto row = currentRow())
        m_commander.sendSequence(testRow(test, *row));
}

void TModuleWindow::btnSendParametersClick() {
    // memberToChange gives the warning; postMember commits typed changes, so the parameters sent
    // are the stored ones.
    if (!memberToChange() || !postMember())
        return;
    if (const auto m = member())
        m_commander.SendParameters(m->member);
}

void TModuleWindow::ResetAllParams() {
    // The reset works on the shared members table, at the bound member the call just entered.
    if (!enterMember())
        return;
    if (const Status s = MemberCommander::ResetAllParams(*m_members); !s)
        showWarning(s.errorText());
}

void TModuleWindow::FilterByName() {
    const auto filter = nameFilter(m_type, m_lookName->text());
    if (!filter)
        return; // an empty search keeps the last filter
    if (const Status s = m_members->applyFilter(*filter); !s) {
        qCWarning(lcApp).noquote() << objectName() << "name filter:" << s.errorText();
        return;
    }
    // The window follows the search: it stays on its member if still shown, else takes the grid's
    // current member.
    membersFilterSet();
}

void TModuleWindow::Help() {
    // Both conditions are needed; otherwise Help does nothing.
    if (m_type.helpOpensManual && m_context.showHelp)
        m_context.showHelp();
}

QString TModuleWindow::oldDataCaption() const {
    return QStringLiteral("Oude %1 data invoegen").arg(codeOf(m_type));
}

void TModuleWindow::InsertOldData() {
    const WindowId importWindow = m_type.oldDataWindow;
    // Nothing without a hand-over, an action table and an import window for the type.
    if (!m_context.handOver || !m_actions || !m_context.findWindow ||
        !m_context.findWindow(importWindow))
        return;
    m_context.handOver->setTable(m_actions);
    // With no old type, the import window keeps whatever OldType it had.
    if (const QString oldType = oldDataType(); !oldType.isEmpty())
        m_context.findWindow(importWindow)->setProperty("OldType", oldType);
    m_context.showWindow(importWindow);
}

bool TModuleWindow::CompleteDataSets() {
    if (!m_actions || !m_actions->isOpen())
        return false;
    // Entered first, so the member the window works on is the current member to come back to.
    enterMember();
    const QString current = m_members->hasCurrentRow()
                                ? m_members->value(QStringLiteral("MemberID")).toString()
                                : QString();
    bool complete = true;
    QStringList lacking;
    // Walks every member under the current filter; an empty table skips the loop.
    for (bool more = m_members->first(); more; more = m_members->next()) {
        if (!memberHasRows(*m_actions))
            lacking << m_members->value(QStringLiteral("MemberID")).toString();
    }
    // Ids are collected first and rows made afterwards, because making rows locates members and
    // would move the walk's cursor.
    for (const QString& memberId : lacking) {
        if (!m_members->locate(QStringLiteral("MemberID"), memberId))
            continue;
        // One failure leaves the rest still tried, but the result false.
        if (!createRowsFor(memberId))
            complete = false;
    }
    if (!current.isEmpty())
        m_members->locate(QStringLiteral("MemberID"), current);
    // Back on the bound member and its action row.
    enterMember();
    return complete;
}

void TModuleWindow::updateAvailability() {
    // The old data item is enabled only when the type's import window exists and there is an
    // action table.
    const bool legacyImport =
        m_context.findWindow && m_context.findWindow(m_type.oldDataWindow) && m_actions;
    if (m_oldData)
        m_oldData->setEnabled(legacyImport);
}

// ---------------------------------------------------------------------------------------
// Pages

QTabBar* TModuleWindow::addPages(const QString& tabsName, const QList<Page>& pages,
                                 const Page& noPage) {
    // The tab bar goes above anything a subclass added to the page area, and the warning under it.
    auto* area = qobject_cast<QVBoxLayout*>(m_pageArea->layout());
    m_tabs = new QTabBar(m_pageArea);
    m_tabs->setObjectName(tabsName);
    for (const Page& page : pages)
        m_tabs->addTab(page.caption);
    area->insertWidget(0, m_tabs);
    // m_pages[0] is noPage, so tab i maps to m_pages[i + 1] and index -1, no tab, maps to noPage.
    m_pages = {noPage};
    m_pages += pages;
    // The warning label exists only when a page asks for a parameter.
    const bool anyParameter =
        std::any_of(pages.cbegin(), pages.cend(), [](const Page& p) { return p.parameter != 0; });
    if (anyParameter) {
        m_pageWarning = makeLabel(m_pageArea, QStringLiteral("lblParamWarning"), kParameterWarning);
        QPalette red = m_pageWarning->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        m_pageWarning->setPalette(red);
        area->insertWidget(1, m_pageWarning);
        m_pageWarning->hide();
    }
    // A click on the tab already chosen chooses it again (its warning, its first row).
    connect(m_tabs, &QTabBar::tabBarClicked, this, &TModuleWindow::showPage);
    connect(m_tabs, &QTabBar::currentChanged, this, &TModuleWindow::showPage);
    return m_tabs;
}

bool TModuleWindow::pageParameterMissing() const {
    // Parameter numbers start at 1: a page with parameter 3 reads params[2]; with no member the
    // parameter counts as missing.
    const Page& page = m_pages.value(m_page + 1);
    if (page.parameter == 0)
        return false;
    const auto m = member();
    return !(m && m->member.params[page.parameter - 1]);
}

void TModuleWindow::showPage(int index) {
    // Accepts -1 to m_pages.size() - 2; anything else, or no pages, is ignored.
    if (m_pages.isEmpty() || index < -1 || index + 1 >= m_pages.size())
        return;
    m_page = index;
    {
        // Blocked, so setting the tab does not call showPage again through currentChanged.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    const Page& chosen = m_pages[index + 1];
    // Every widget and item named by some page is shown only when the chosen page names it; ones
    // no page names are left alone.
    for (const Page& page : std::as_const(m_pages)) {
        for (QWidget* w : page.shows)
            w->setVisible(chosen.shows.contains(w));
        for (QAction* a : page.items)
            a->setVisible(chosen.items.contains(a));
    }
    const std::pair<QWidget*, PageControl> controls[] = {
        {m_insertButton, InsertControl},          {m_eraseButton, EraseControl},
        {m_progActionButton, ProgActionControl},  {m_progModuleButton, ProgModuleControl},
        {m_progChangedButton, ProgModuleControl}, {m_rowTestGroup, RowTestControl}};
    // Both prog module buttons share ProgModuleControl, so they show and hide together.
    for (const auto& [control, bit] : controls)
        control->setVisible((chosen.controls & bit) != 0);
    // Without row tests the group stays hidden whatever the page's bits say.
    if (m_rowTests.isEmpty())
        m_rowTestGroup->hide();
    if (m_pageWarning)
        m_pageWarning->setVisible(pageParameterMissing());
    // A page with a view starts on its first row.
    if (chosen.view && m_actions && m_actions->isOpen()) {
        setActionView(*chosen.view);
        m_actions->first();
    }
    // The hook runs last, after visibility and view are set.
    pageChosen(index);
}

void TModuleWindow::setActionView(const QString& view) {
    if (!m_actions || !m_actions->isOpen())
        return;
    // An empty view unfilters the table; a refused view is warned about and the filter stays as it
    // was.
    if (view.isEmpty())
        m_actions->setFiltered(false);
    else if (const Status s = m_actions->applyFilter(view); !s)
        showWarning(s.errorText());
}

// ---------------------------------------------------------------------------------------
// Read-backs

bus::ReadBackWait* TModuleWindow::registerWait(const QString& flag) {
    // No interpreter, no waits: every caller then gets null.
    if (!m_context.interpreter)
        return nullptr;
    // A wait is reused per flag while its pointer is still set; otherwise a new one is registered.
    if (const auto it = m_waits.constFind(flag); it != m_waits.cend() && it.value())
        return it.value();
    // Named by class and flag, e.g. "TKXW.Val"; readBackExpired takes the part after the first dot
    // back out.
    bus::ReadBackWait* wait = m_context.interpreter->router().registerWait(
        m_type.windowClass() + QLatin1Char('.') + flag, this);
    if (wait)
        m_waits.insert(flag, wait);
    return wait;
}

bus::ReadBackWait* TModuleWindow::armUntilClosed(const QString& flag) {
    bus::ReadBackWait* wait = registerWait(flag);
    if (!wait)
        return nullptr;
    wait->arm();
    // Listed once, so closeEvent disarms it once.
    if (!m_standing.contains(wait))
        m_standing << wait;
    return wait;
}

bool TModuleWindow::Ask(const QString& flag) {
    // Only flags the type declares can be asked; the declared code is what is sent.
    const ReadBack* declared = readBack(m_type, flag);
    if (!declared) {
        qCWarning(lcApp).noquote() << objectName() << "declares no read-back" << flag;
        return false;
    }
    bus::ReadBackWait* wait = registerWait(flag);
    const auto m = member();
    if (!wait || !m)
        return false;
    // The status line is cleared so an old "no reply" does not stay.
    m_status->clear();
    // Armed before sending, so a reply that comes back at once is not missed.
    wait->arm();
    m_commander.SendDS(m->member, declared->code);
    return true;
}

QAction* TModuleWindow::addExtraItem(const QString& name, const QString& caption) {
    QAction* a = m_extraMenu->addAction(caption);
    a->setObjectName(name);
    return a;
}

bool TModuleWindow::reportDefinitionsFound(const QStringList& definitionFiles) const {
    // Every file must exist under AppDir/Reports; an empty list counts as found.
    return std::all_of(definitionFiles.cbegin(), definitionFiles.cend(), [this](const QString& f) {
        return QFileInfo(joinPath(m_context.store.AppDir(), QStringLiteral("Reports/") + f))
            .isFile();
    });
}

void TModuleWindow::printList(bool definitionsFound, const QString& missingText,
                              const std::function<Status(const PrintJob&)>& print) {
    if (!definitionsFound) {
        showWarning(missingText);
        return;
    }
    // Without a member, open action rows or a project directory nothing is printed and nothing is
    // said.
    const auto m = member();
    if (!m || !m_actions || !m_actions->isOpen())
        return;
    const QString projectDir = m_context.store.ProjDir();
    if (projectDir.isEmpty())
        return;
    // The job carries the member, the project directory, its last name as the project's name, and
    // today's date from the platform.
    const PrintJob job{*m, projectDir, QFileInfo(projectDir).fileName(),
                       m_context.platform.now().date()};
    if (const Status s = print(job); !s)
        showWarning(s.errorText());
}

void TModuleWindow::onReply(const QString& field, std::function<void(int)> decode) {
    // One decoder per field; a later call replaces the earlier one.
    m_decoders.insert(field, std::move(decode));
}

bool TModuleWindow::StartReadout(int code) {
    const auto m = member();
    const ReadOutRange* range = readOutRange(m_type, code);
    data::Table* readOut = m_context.data.project().cdsReadOut();
    if (!m || !range || !m_readOut || !readOut)
        return false;
    // The cast holds because buildReadOutPanel made the panel a QGroupBox.
    static_cast<QGroupBox*>(m_readOutPanel)->setTitle(range->caption);
    // One step per row of the range, so the bar is full when every row has come back.
    m_progress->setRange(0, range->rowCount());
    m_progress->setValue(0);
    m_progress->show();
    // The grid stays hidden until the comparison is written.
    m_readOutGrid->hide();
    m_readOutPanel->show();
    m_status->clear();
    clearMonitor();
    // The monitor is cleared first, so it shows only this read-out.
    return m_readOut->start(*m, *range, *readOut);
}

void TModuleWindow::readOutCompleted() {
    const auto m = member();
    const ReadOutRange* range = m_readOut->range();
    data::Table* readOut = m_context.data.project().cdsReadOut();
    m_progress->hide();
    if (!m || !range || !m_actions)
        return;
    // The member's rows, whatever the view shows.
    const bool filtered = m_actions->isFiltered();
    // The filter is switched off only to collect the member's rows and then put back as it was.
    m_actions->setFiltered(false);
    const QList<ActionRow> rows = rowsInView(*m_actions);
    m_actions->setFiltered(filtered);
    m_lastReadOut = compareReadOut(m_type, *m, *range, readOutValues(*readOut), rows);
    // The copy button writes into the action row of the first slot read (an output range
    // starts after the conditions in the page's view).
    m_actions->locate(QStringLiteral("ActionNr"), range->slotRange.first);
    if (const Status s = writeReadOutResult(*readOut, m_lastReadOut); !s)
        qCWarning(lcApp).noquote() << objectName() << "read-out:" << s.errorText();
    m_readOutGrid->show();
    readOutDone();
    // Emitted after readOutDone, so the window's hook has run before anyone is told.
    Q_EMIT readOutChecked();
}

QString TModuleWindow::copyReadOutCaption() const {
    return QStringLiteral("<-- De waardes uit de module in de dataset zetten.");
}

void TModuleWindow::CopyReadOut() {
    data::Table* readOut = m_context.data.project().cdsReadOut();
    if (!readOut || !readOut->hasCurrentRow() || !currentRow())
        return;
    const QList<ReadOutValues> all = readOutValues(*readOut);
    // The values at the read-out table's position: the row the user is on.
    const ReadOutValues read = all.value(readOut->position());
    const auto copied =
        copyReadOutRow(m_type, read, *m_actions, *m_context.data.project().cdsLookup1());
    if (!copied) {
        showWarning(copied.errorText());
        return;
    }
    if (copied->outcome == ReadOutCopy::Outcome::NeedsLookup) {
        // A value that needs a lookup opens the lookup window for the current action row, so only
        // the read-out moves on.
        showLookup(m_type.readOutLookupMode, copied->lookupFilter);
        if (m_nextLine->isChecked())
            readOut->next();
        return;
    }
    // Both tables move on together, keeping each read row beside its action row.
    if (m_nextLine->isChecked()) {
        readOut->next();
        m_actions->next();
    }
}

void TModuleWindow::readOutExpired() {
    m_status->setText(QStringLiteral("Uitlezen: ") + kNoReply);
    // Reported under "cbReadOut", the name the window's read-out control goes by.
    Q_EMIT noReply(QStringLiteral("cbReadOut"));
}

void TModuleWindow::writeField(const QString& field, int value) {
    const QString text = QString::number(value);
    // A line edit named after the field wins, then a label, then a property: 42 shows as "42".
    if (auto* edit = findChild<QLineEdit*>(field)) {
        edit->setText(text);
    } else if (auto* label = findChild<QLabel*>(field)) {
        label->setText(text);
    } else if (!setProperty(field.toLatin1().constData(), value)) {
        // A declared property takes it; a dynamic one is kept as well.
        qCDebug(lcApp).noquote() << objectName() << "keeps" << field << "=" << value;
    }
    // The decoder runs whatever took the value.
    if (const auto decode = m_decoders.constFind(field); decode != m_decoders.cend())
        decode.value()(value);
}

void TModuleWindow::runOperation(const QString& operation) {
    // The name must be a slot or invokable method taking no arguments.
    if (!QMetaObject::invokeMethod(this, operation.toLatin1().constData()))
        qCWarning(lcApp).noquote() << objectName() << "has no operation" << operation;
}

void TModuleWindow::readBackExpired(const QString& waitName) {
    // Everything after the first dot: "TKXW.Val" gives "Val".
    const QString flag = waitName.section(QLatin1Char('.'), 1);
    m_status->setText(flag + QStringLiteral(": ") + kNoReply);
    Q_EMIT noReply(flag);
}

// ---------------------------------------------------------------------------------------
// Small helpers

QPushButton* TModuleWindow::makeButton(QWidget* parent, const QString& name,
                                       const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* TModuleWindow::makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* TModuleWindow::makeLegend(QWidget* parent, const QString& name, const QString& text,
                                  RowColour colour) {
    QLabel* l = makeLabel(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    // Default keeps the label's palette; any other colour fills its background.
    if (colour != RowColour::Default) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(rowColourRgb(colour)));
        l->setPalette(p);
    }
    return l;
}

QLineEdit* TModuleWindow::makeValueField(QWidget* parent, const QString& name,
                                         const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Read-only and 48 pixels wide: a place to show a number.
    e->setReadOnly(true);
    e->setMaximumWidth(48);
    return e;
}

members::TLookup* TModuleWindow::lookupWindow() const {
    return m_context.findWindow
               ? qobject_cast<members::TLookup*>(m_context.findWindow(WindowId::Lookup))
               : nullptr;
}

void TModuleWindow::showLookup(int mode, const QString& filterText) {
    members::TLookup* lookup = lookupWindow();
    if (!lookup || !m_context.handOver || !m_actions)
        return;
    // The hand-over's table is set so the lookup writes into this window's action rows.
    m_context.handOver->setTable(m_actions);
    lookup->open(mode, filterText);
}

void TModuleWindow::clearMonitor() {
    if (m_context.monitor)
        m_context.monitor->ClearBusMonitor();
}

void TModuleWindow::showWarning(const QString& text) {
    m_context.platform.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
}

bool TModuleWindow::postMember() {
    if (!enterMember())
        return false;
    // Nothing being edited counts as posted.
    if (!m_members->isEditing())
        return true;
    if (const Status s = m_members->post(); !s) {
        showWarning(s.errorText());
        return false;
    }
    return true;
}

void TModuleWindow::applyParameterTexts() {
    const auto m = member();
    // Captions, hints and enabling come from the member's version and parameters; without a member
    // they come from an empty version and empty values.
    const project::ParameterPanel panel = project::parameterPanel(
        m ? m->version() : QString(), m ? m->member.params : project::ParameterValues{});
    bool anyEnabled = false;
    for (int i = 0; i < m_parameters.size(); ++i) {
        QCheckBox* box = m_parameters[i];
        QString caption = panel.captions.at(i);
        QString hint = panel.hints.at(i);
        // The type's own caption for a parameter number, counted from 1, replaces the panel's;
        // with two for one number the last wins.
        for (const ParameterCaption& own : m_type.parameterCaptions) {
            if (own.parameter == i + 1) {
                caption = own.caption;
                hint = own.hint;
            }
        }
        box->setText(caption);
        box->setToolTip(hintText(hint));
        // Without a member every box is disabled; a type's parameterEnabled function replaces the
        // panel's choice.
        const bool enabled =
            m.has_value() && (m_type.parameterEnabled ? m_type.parameterEnabled(m->version(), i + 1)
                                                      : panel.enabled.at(i));
        box->setEnabled(enabled);
        anyEnabled = anyEnabled || enabled;
    }
    // The send button is managed only when the type decides; it is enabled when any box is.
    if (m_type.parameterEnabled)
        m_sendParametersButton->setEnabled(anyEnabled);
    // Locks run last, since they may disable a box enabled above.
    applyParameterLocks();
}

void TModuleWindow::applyParameterLocks() {
    for (const ParameterLock& lock : m_type.parameterLocks) {
        const QCheckBox* by = parameterBox(lock.parameter);
        // A lock whose own box is disabled changes nothing, so its boxes keep what
        // applyParameterTexts gave them.
        if (!by || !by->isEnabled())
            continue;
        for (const int n : lock.disables) {
            if (QCheckBox* box = parameterBox(n))
                box->setEnabled(!by->isChecked());
        }
    }
}

} // namespace zvr::modules

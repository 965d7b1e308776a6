/*
 * Shows the shared monitor lines in a list and the day's bus log in a read-only table, the two in
 * a stacked layout of which only one is visible at a time. The top panel holds the connect and
 * disconnect pictures, which swap when BusConnection reports linkMadeChanged, and the button that
 * clears the list. The table's right-click menu filters the log table on Aad and Agr, removes the
 * filter, or reselects a row by Nr. Opening the table view flushes the DailyLog and reloads the
 * table from its file. Closing the window pauses that log.
 */
#include "bus/ui/bus_monitor.h"

#include "bus/connection.h"
#include "bus/daily_log.h"
#include "bus/monitor_lines.h"
#include "bus/ui/monitor_list_model.h"
#include "common/log.h"
#include "data/filter.h"
#include "data/table.h"
#include "data/table_model.h"
#include "data/ui/table_binder.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::bus {

namespace {

// toggleOrder switches between these two index names; any other active index is replaced by the
// ascending one.
const QString kIndexAscending = QStringLiteral("cdsBusMonitorIndexID");
const QString kIndexDescending = QStringLiteral("cdsBusMonitorIndex-ID");
// The log view's columns, left to right, and the width the name leaves to the others.
const QList<data::ModelColumn> kLogColumns = {{QStringLiteral("Agr"), {}},
                                              {QStringLiteral("Aad"), {}},
                                              {QStringLiteral("AName"), {}},
                                              {QStringLiteral("AFct"), {}},
                                              {QStringLiteral("Time"), {}}};
// Positions in kLogColumns: column 2 is AName, and column 4 is Time, whose header click reverses
// the order.
constexpr int kNameColumn = 2;
constexpr int kTimeColumn = 4;
// Subtracted from the viewport width to get the name column's width.
constexpr int kOtherColumnsWidth = 240;

// A round picture with a sign on it: the link's connect and disconnect pictures.
QIcon linkPicture(const QColor& colour, bool plugged) {
    // A 40×40 transparent pixmap holding a 36-pixel circle inset by 2 pixels.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 36, 36);
    p.setPen(QPen(Qt::white, 3));
    // Plugged shows one bar from x 10 to 30; unplugged shows a short bar to 16 and a second one
    // from 24, with a gap between them.
    p.drawLine(10, 20, plugged ? 30 : 16, 20);
    if (!plugged)
        p.drawLine(24, 20, 30, 20);
    return QIcon(pixmap);
}

} // namespace

// Construction order matters: buildTop creates the four link widgets before showLinkMade sets
// them, and m_views must exist before buildLogView adds the table to it.
TBusMonitor::TBusMonitor(MonitorLines& lines, BusConnection* bus, DailyLog* log, data::Table* look,
                         QWidget* parent)
    : QMainWindow(parent), m_lines(lines), m_bus(bus), m_log(log), m_look(look) {
    setObjectName(QStringLiteral("TBusMonitor"));
    setWindowTitle(QStringLiteral("Busmonitor"));
    buildMenus();

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("pnlBusMonitor"));
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(buildTop());

    m_list = new QListView(centre);
    m_list->setObjectName(QStringLiteral("lbBusMonitor"));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model keeps a pointer to m_lines, which is held by reference, so the lines must outlive
    // this window.
    m_listModel = new MonitorListModel(&m_lines, this);
    m_list->setModel(m_listModel);
    QFont italic = m_list->font();
    italic.setItalic(true);
    m_list->setFont(italic);
    // Only row insertions trigger scrolling; a clear resets the model and does not.
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, &TBusMonitor::scrollToNewLines);

    auto* views = new QWidget(centre);
    m_views = new QStackedLayout(views);
    // StackOne shows only the current widget. The list is added first, so it is the one shown at
    // start.
    m_views->setStackingMode(QStackedLayout::StackOne);
    m_views->addWidget(m_list);
    buildLogView();
    layout->addWidget(views, 1);
    setCentralWidget(centre);

    // Without a bus the pictures never change after the first call below.
    if (m_bus)
        connect(m_bus, &BusConnection::linkMadeChanged, this, &TBusMonitor::showLinkMade);
    // Any state other than Down counts as a made link; a null bus shows the connect picture.
    showLinkMade(m_bus && m_bus->state() != BusConnection::State::Down);
    resize(kListWidth, 600);
}

TBusMonitor::~TBusMonitor() = default;

void TBusMonitor::buildMenus() {
    auto addMenu = [this](const char* name, const char* title) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QMenu* file = addMenu("mBestand", "Bestand");
    // Closing through the menu goes through closeEvent, so the log is paused there as well.
    connect(addItem(file, "mAfsluiten", "Afsluiten"), &QAction::triggered, this, &QWidget::close);
    QMenu* view = addMenu("mBeeld", "Beeld");
    connect(addItem(view, "mStandaardView", "Standaard View"), &QAction::triggered, this,
            &TBusMonitor::showStandardView);
    connect(addItem(view, "mOpenDataBaseView", "Open DataBase View"), &QAction::triggered, this,
            &TBusMonitor::openDataBaseView);
    QMenu* options = addMenu("mOpties", "Opties");
    // Every command clears the list before it sends: the option is shown, always ticked.
    QAction* autoClear =
        addItem(options, "mAutoClear", "Scherm automatisch wissen bij verzenden van info");
    autoClear->setCheckable(true);
    autoClear->setChecked(true);
    autoClear->setEnabled(false);
}

QWidget* TBusMonitor::buildTop() {
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("BusMonitor"), top);
    title->setObjectName(QStringLiteral("lblBusMonitor"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    title->setFont(bold);
    layout->addWidget(title);

    // The connect and disconnect pictures share one place: one of them is shown.
    auto* row = new QHBoxLayout;
    // Each picture is a flat 32-pixel tool button, with the same hint as tooltip and status-bar
    // text.
    auto picture = [top](const char* name, const QIcon& icon, const char* hint) {
        auto* button = new QToolButton(top);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(icon);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(hint));
        button->setStatusTip(QString::fromUtf8(hint));
        return button;
    };
    auto label = [top](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), top);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_connect =
        picture("imgConnect", linkPicture(QColor(0, 150, 0), true), "Connect to the network");
    m_connectLabel = label("lblConnect", "Netwerkverbinding inschakelen");
    m_disconnect = picture("imgDisconnect", linkPicture(QColor(190, 0, 0), false),
                           "Reset the network connection");
    m_disconnectLabel = label("lblDisconnect", "Netwerkverbinding uitschakelen");
    // Left to right: connect picture, its label, disconnect picture, its label; showLinkMade keeps
    // only one pair visible.
    for (QWidget* w :
         {static_cast<QWidget*>(m_connect), static_cast<QWidget*>(m_connectLabel),
          static_cast<QWidget*>(m_disconnect), static_cast<QWidget*>(m_disconnectLabel)})
        row->addWidget(w);
    row->addStretch(1);
    // A click does nothing when the bus is null or has been destroyed (m_bus is a QPointer).
    connect(m_connect, &QToolButton::clicked, this, [this] {
        if (m_bus)
            m_bus->SetConnection();
    });
    connect(m_disconnect, &QToolButton::clicked, this, [this] {
        if (m_bus)
            m_bus->ResetConnection();
    });
    layout->addLayout(row);

    auto* clear = new QPushButton(QStringLiteral("Wis lijst"), top);
    clear->setObjectName(QStringLiteral("btnWisLijst"));
    connect(clear, &QPushButton::clicked, this, &TBusMonitor::ClearBusMonitor);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    return top;
}

void TBusMonitor::buildLogView() {
    m_logView = new QTableView(this);
    m_logView->setObjectName(QStringLiteral("dbgBusMonitor"));
    m_logView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_logView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_logView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logView->verticalHeader()->hide();
    // With this policy, the actions added to the table below form its right-click menu.
    m_logView->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_views->addWidget(m_logView);

    auto addItem = [this](const char* name, const char* caption, std::function<void()> run) {
        auto* action = new QAction(QString::fromUtf8(caption), m_logView);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, std::move(run));
        m_logView->addAction(action);
        return action;
    };
    addItem("mFilterMember", "Filter op deze member", [this] { filterOnCurrentRow(); });
    // Disabled until setMemberLookup supplies a function, since m_openLookup is empty until then.
    m_searchMember = addItem("mSearchMember", "Zoek een member om te filteren", [this] {
        if (m_openLookup)
            m_openLookup();
    });
    m_searchMember->setEnabled(false);
    addItem("mStopFilter", "Stop Filtering", [this] { stopFiltering(); });
    addItem("mStopFilterSelect", "Stop Filtering + select record",
            [this] { stopFilteringAndSelect(); });

    // Without a log table, the view gets its menu but no model, and every filter action returns
    // early.
    if (!m_look)
        return;
    m_binder = new data::TableBinder(m_look, this);
    data::TableModel* model = m_binder->bindGrid(m_logView, kLogColumns);
    model->setReadOnly(true);
    // Only the Time header reorders; clicks on the other headers are not handled here.
    connect(m_logView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == kTimeColumn)
            toggleOrder();
    });
}

void TBusMonitor::setMemberLookup(std::function<void()> openLookup) {
    m_openLookup = std::move(openLookup);
    // Passing an empty function disables the entry again.
    m_searchMember->setEnabled(bool(m_openLookup));
}

void TBusMonitor::showLinkMade(bool made) {
    m_connect->setVisible(!made);
    m_connectLabel->setVisible(!made);
    m_disconnect->setVisible(made);
    m_disconnectLabel->setVisible(made);
}

void TBusMonitor::ClearBusMonitor() {
    // The list model is synced at once rather than on its timer, so the view empties immediately:
    // the changed clear count makes sync reset the model.
    m_lines.ClearBusMonitor();
    m_listModel->sync();
}

void TBusMonitor::scrollToNewLines() {
    // Follow the newest line unless the user scrolled back to read.
    QScrollBar* bar = m_list->verticalScrollBar();
    // Being within one step of the end counts as the bottom. With no scrolling range, the maximum
    // is 0 and the value 0 passes, so the view still follows.
    if (bar->value() >= bar->maximum() - 1)
        m_list->scrollToBottom();
}

void TBusMonitor::showStandardView() {
    m_views->setCurrentWidget(m_list);
    // Only the width changes; the height the user chose is kept.
    resize(kListWidth, height());
}

bool TBusMonitor::isDataBaseViewShown() const {
    return m_views->currentWidget() == m_logView;
}

void TBusMonitor::openDataBaseView() {
    // The rows logged so far go to the day's file; the view shows the file as it is now.
    QString file;
    // A failed flush is only logged; the file is still reloaded, without the rows that were not
    // written.
    if (m_log) {
        if (const Status s = m_log->flush(); !s)
            qCWarning(lcBus) << "bus monitor:" << s.errorText();
        file = m_log->file();
    }
    if (m_look) {
        // The table is closed even when there is no file to load, so without a log the view opens
        // empty.
        m_look->close();
        if (!file.isEmpty()) {
            if (const Status s = m_look->loadFromFile(file); !s)
                qCWarning(lcBus) << "bus monitor:" << s.errorText();
        }
    }
    resize(kDataBaseWidth, height());
    m_views->setCurrentWidget(m_logView);
    // Runs after the view is widened and shown, so the name column fits the new width.
    adjustNameColumn();
}

void TBusMonitor::FilterIt() {
    if (!m_look)
        return;
    // With address 12 and group 3 stored, this builds "Aad = … and Agr = …" with both values
    // passed through quoteFilterValue. A failed filter is only logged.
    const QString expression =
        QStringLiteral("Aad = %1 and Agr = %2")
            .arg(data::quoteFilterValue(m_filta), data::quoteFilterValue(m_filtg));
    if (const Status s = m_look->applyFilter(expression); !s)
        qCWarning(lcBus) << "bus monitor:" << s.errorText();
}

void TBusMonitor::filterOnCurrentRow() {
    // Without a current row the stored filter values and the table stay as they were.
    if (!m_look || !m_look->hasCurrentRow())
        return;
    m_filta = m_look->value(QStringLiteral("Aad")).toString();
    m_filtg = m_look->value(QStringLiteral("Agr")).toString();
    FilterIt();
}

void TBusMonitor::filterOnMember(int address, int group) {
    // Stored as decimal text so FilterIt treats member and row filters alike.
    m_filta = QString::number(address);
    m_filtg = QString::number(group);
    FilterIt();
}

void TBusMonitor::stopFiltering() {
    if (m_look)
        m_look->setFiltered(false);
}

void TBusMonitor::stopFilteringAndSelect() {
    if (!m_look)
        return;
    // Nr is read before the filter is removed, because removing it may move the current row.
    // Without a row Nr is 0, and only a positive Nr is located afterwards.
    m_filtn = m_look->hasCurrentRow() ? m_look->value(QStringLiteral("Nr")).toInt() : 0;
    m_look->setFiltered(false);
    if (m_filtn > 0)
        m_look->locate(QStringLiteral("Nr"), m_filtn);
}

void TBusMonitor::toggleOrder() {
    if (!m_look)
        return;
    m_look->setActiveIndex(m_look->activeIndex() == kIndexAscending ? kIndexDescending
                                                                    : kIndexAscending);
}

void TBusMonitor::adjustNameColumn() {
    // Before bindGrid gives the table a model nothing is sized. For example, a 425-pixel viewport
    // leaves 185 pixels for AName, and anything narrower than 280 gets the floor of 40.
    if (m_logView && m_logView->model())
        m_logView->setColumnWidth(
            kNameColumn, std::max(40, m_logView->viewport()->width() - kOtherColumnsWidth));
}

void TBusMonitor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Refits the name column on every resize, in either view.
    adjustNameColumn();
}

void TBusMonitor::closeEvent(QCloseEvent* event) {
    // The day's log is written and closed; logging pauses until it is bound again. Rows
    // that cannot be written keep the log open (the installer is told by the log).
    if (m_log) {
        // A failed pause is only logged and the window still closes.
        if (const Status s = m_log->pause(); !s)
            qCWarning(lcBus) << "bus monitor:" << s.errorText();
    }
    QMainWindow::closeEvent(event);
}

} // namespace zvr::bus

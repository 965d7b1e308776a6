/*
 * Puts a small dot before a member's name in the grid when its module state is not Current, and
 * shows that state as a tool tip. The states are computed per MemberID by refresh, which opens the
 * project folder as a HeadlessProject, loads the known-images file and asks modules::memberStates.
 * A file watcher on the folder and on that file restarts a 250 ms single-shot timer, so a burst of
 * changes leads to one refresh. Opening a project moves the watch to the new folder; if a project
 * is already open, the constructor reads at once.
 */
#include "app/module_state_marks.h"

#include "data/table.h"
#include "modules/member_module.h"
#include "project/known_images.h"
#include "project/project_store.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace zvr::app {

namespace {

// A 10 by 10 transparent pixmap with an 8-pixel circle inset by 1, outlined in the colour with its
// value divided by 1.4.
QIcon dot(const QColor& colour) {
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 8, 8));
    return QIcon(pixmap);
}

} // namespace

ModuleStateMarks::ModuleStateMarks(data::Table& members, project::ProjectStore& store,
                                   QObject* parent)
    : QStyledItemDelegate(parent), m_members(members), m_store(store),
      m_outOfDate(dot(QColor(0xF0, 0x8C, 0x00))), m_unknown(dot(QColor(0xA0, 0xA0, 0xA0))) {
    setObjectName(QStringLiteral("ModuleStateMarks"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, &ModuleStateMarks::refresh);
    // Both file signals restart the timer; qOverload selects the start overload without arguments.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    // Read once the opening has ended: a project that cannot be opened is not read at all
    // before the program has said so.
    connect(&m_store, &project::ProjectStore::projectOpened, this, [this](const QString& dir) {
        watch(dir);
        m_settle.start();
    });
    // A project opened before this object existed would never send projectOpened here, so it is
    // read now.
    if (!m_store.ProjDir().isEmpty()) {
        watch(m_store.ProjDir());
        refresh();
    }
}

// All watched paths are removed first, so only one project is watched. The known-images file is
// added only if it exists; refresh adds it once it appears.
void ModuleStateMarks::watch(const QString& projectDir) {
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (projectDir.isEmpty())
        return;
    m_watcher.addPath(projectDir);
    const QString known = QDir(projectDir).filePath(project::kKnownImagesFile);
    if (QFileInfo::exists(known))
        m_watcher.addPath(known);
}

void ModuleStateMarks::refresh() {
    // Cleared first, so a folder that cannot be opened leaves no marks at all.
    m_states.clear();
    const QString dir = m_store.ProjDir();
    modules::HeadlessProject saved;
    if (!dir.isEmpty() && saved.open(dir)) {
        const auto known = project::KnownImages::load(dir);
        m_states = modules::memberStates(saved, known ? *known : project::KnownImages{});
        // A file made since the folder was watched is watched as well.
        const QString file = QDir(dir).filePath(project::kKnownImagesFile);
        if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
            m_watcher.addPath(file);
    }
    // The parent is the grid, so its viewport is repainted with the new marks.
    if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
        view->viewport()->update();
    Q_EMIT refreshed();
}

std::optional<modules::MemberState> ModuleStateMarks::markOf(int gridRow) const {
    // Rows outside the table get no mark.
    if (gridRow < 0 || gridRow >= m_members.recordCount())
        return std::nullopt;
    const QString memberId =
        m_members.rowValue(m_members.rowIdAt(gridRow), QStringLiteral("MemberID")).toString();
    const auto it = m_states.constFind(memberId);
    // A member without a computed state, or with Current, gets no mark.
    if (it == m_states.cend() || it->state == modules::ModuleState::Current)
        return std::nullopt;
    return *it;
}

void ModuleStateMarks::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto mark = markOf(index.row());
    if (!mark)
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = mark->state == modules::ModuleState::OutOfDate ? m_outOfDate : m_unknown;
    option->decorationSize = QSize(10, 10);
}

bool ModuleStateMarks::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a marked row's tool tip is taken; every other help event goes to the default handling.
    if (event && event->type() == QEvent::ToolTip) {
        if (const auto mark = markOf(index.row())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Module: %1").arg(mark->text()),
                               view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace zvr::app

/*
 * Builds and lays out the frame the touch sub-screens share, and turns clicks in its member column
 * into member choices. The constructor makes only the top picture, the body and the close button.
 * The column is built in showEvent on each show the program asks for, after the window has been
 * fitted to its screen. placeFrame sizes the column, body and close button to the window on that
 * show and on every resize. Each column button stores its MemberID in m_clickBut before calling
 * the subclass's memberChosen, so member() and pointAtChosenMember() work from that ID and not
 * from the cursor of the shared members table.
 */
#include "pctouch/screens/pctouch_sub_screen.h"

#include "data/module_catalogue.h"
#include "data/table.h"
#include "modules/module_tables.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"
#include "project/project_data.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

// Height kept for the top picture: the body starts 10 pixels below it and is 20 pixels shorter
// than the window less this height.
constexpr int kTopHeight = 125;

} // namespace

TouchSubScreen::TouchSubScreen(const SubScreenContext& context, SubScreen kind, const QString& name,
                               QWidget* parent)
    : QWidget(parent), m_context(context), m_kind(kind),
      m_commander(context.sender, context.monitor, &context.store) {
    setObjectName(name);
    setWindowFlags(Qt::Window);
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(u"#%1 { background: black; } QLabel { color: white; } "
                  "QGroupBox { color: white; }"_s.arg(name));
    setAttribute(Qt::WA_StyledBackground);
    m_top = new QLabel(this);
    m_top->setObjectName(u"Topimage"_s);
    // Right of the column with the same 8-pixel gap that placeFrame uses; buildColumn scales the
    // picture to this label's size.
    m_top->setGeometry(memberColumnWidth(kind) + 8, 5, kTopPicture.width(), kTopPicture.height());
    m_body = new QWidget(this);
    m_body->setObjectName(u"pnlBody"_s);
    m_close = makeButton(this, u"btnClose"_s, u"Sluiten"_s, u"Sluit dit scherm"_s);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Only a starting size; showEvent replaces it with the screen's available geometry.
    resize(1280, 720);
}

TouchSubScreen::~TouchSubScreen() = default;

data::Table& TouchSubScreen::members() const {
    return *m_context.data.project().cdsMembers();
}

std::optional<modules::ModuleMember> TouchSubScreen::member() const {
    // By its MemberID, through the members' index: the members table is shared with every
    // window, and its cursor may stand anywhere by now.
    return modules::moduleMemberOfId(members(), m_clickBut);
}

bool TouchSubScreen::pointAtChosenMember() {
    return chooseMember(members(), m_kind, m_clickBut);
}

// Finds the catalogue row of this kind's window and reloads that row's action table. A failed
// reload is reported, but the table is still unfiltered, set to its first row and returned. Null
// when the kind has no catalogue row or the project has no such table.
data::Table* TouchSubScreen::reloadModuleTable() {
    const data::ModuleTypeRow* row = data::catalogueRowOfWindow(subScreenWindow(m_kind));
    data::Table* table = row ? m_context.data.projectTable(row->actionTable) : nullptr;
    if (!table)
        return nullptr;
    if (const Status s = modules::reloadActionTable(m_context.store, *table); !s)
        reportFailure(m_context.platform, s);
    table->setFiltered(false);
    table->first();
    return table;
}

// False when the program gave no hook.
bool TouchSubScreen::touchCodeOn() const {
    return m_context.appTouchCode && m_context.appTouchCode();
}

void TouchSubScreen::resetLastPressed() {
    if (m_context.resetLastPressed)
        m_context.resetLastPressed();
}

void TouchSubScreen::send(const bus::Sequence& telegrams, bool clearMonitor) {
    m_commander.sendSequence(telegrams, clearMonitor);
}

// Null without the hook. The keyboards span from the full keyboard's point to 300 pixels past the
// numeric one's x, 260 high, and start hidden. For example, fullAt (10,400) and numericAt
// (700,400) give a 990 by 260 area at (10,400).
QWidget* TouchSubScreen::makeKeyboards(QWidget* parent, QPoint fullAt, QPoint numericAt) {
    if (!m_context.makeKeyboards)
        return nullptr;
    QWidget* keyboards = m_context.makeKeyboards(parent);
    const QList<QWidget*> two = keyboards->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    keyboards->setGeometry(fullAt.x(), fullAt.y(), numericAt.x() - fullAt.x() + 300, 260);
    Q_UNUSED(two);
    keyboards->hide();
    return keyboards;
}

// QHash::value gives null for an unknown ID, and the QPointer reads null once its button has gone
// with an old column.
QPushButton* TouchSubScreen::memberButton(const QString& memberId) const {
    return m_buttons.value(memberId);
}

void TouchSubScreen::clickMember(const QString& memberId) {
    if (QPushButton* b = memberButton(memberId))
        b->click();
}

// Entries whose button is gone are skipped. Every caption label inside a button gets the same
// font, so the bold and underline show on the visible text.
void TouchSubScreen::markButton(const QString& memberId) {
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (!it.value())
            continue;
        QFont f = it.value()->font();
        f.setBold(it.key() == memberId);
        f.setUnderline(it.key() == memberId);
        it.value()->setFont(f);
        // The caption is the button's word-wrapped label.
        for (QLabel* caption : it.value()->findChildren<QLabel*>())
            caption->setFont(f);
    }
}

void TouchSubScreen::showEvent(QShowEvent* event) {
    // It covers its screen, also where no window manager maximises it, above the panel.
    if (!event->spontaneous()) {
        if (QScreen* shownOn = screen())
            setGeometry(shownOn->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        QWidget* panel = m_context.panel ? m_context.panel() : nullptr;
        if (panel && panel != this && windowHandle()) {
            // winId makes the panel a native window, so its windowHandle exists to act as
            // transient parent and keep this window above the panel.
            panel->winId();
            windowHandle()->setTransientParent(panel->windowHandle());
        }
    }
    QWidget::showEvent(event);
    // The column is rebuilt only on shows the program asks for, not when the window system shows
    // the window again by itself.
    if (!event->spontaneous())
        buildColumn();
}

void TouchSubScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFrame();
}

void TouchSubScreen::placeFrame() {
    if (!m_body)
        return;
    // Example: a 1280-wide window with a 200-wide column gives a body at x 208 that is 1064 wide.
    // qMax keeps widths and heights at zero or more on a tiny window.
    const int width = memberColumnWidth(m_kind);
    if (m_column)
        m_column->setGeometry(0, 0, width, height());
    m_top->move(width + 8, 5);
    m_body->setGeometry(width + 8, kTopHeight + 10, qMax(0, this->width() - width - 16),
                        qMax(0, height() - kTopHeight - 20));
    m_close->setGeometry(this->width() - 110, 5, 100, 50);
    // The column is made later than the close button and so stacks above it; raising the button
    // keeps it on top.
    m_close->raise();
}

void TouchSubScreen::buildColumn() {
    const TouchLayout layout = m_context.layout ? m_context.layout() : TouchLayout{};
    if (QFileInfo::exists(layout.TopImage))
        m_top->setPixmap(QPixmap(layout.TopImage).scaled(m_top->size(), Qt::KeepAspectRatio));
    reloadModuleTable();
    // The old column goes through deleteLater; m_buttons is cleared straight after, so no entry
    // for it remains.
    if (m_column)
        m_column->deleteLater();
    m_buttons.clear();
    m_column = new QWidget(this);
    m_column->setObjectName(u"pnlMembers"_s);
    // Placed before the buttons are made, because memberColumn lays them out by the column's
    // height.
    placeFrame();
    const QList<MemberButton> buttons =
        memberColumn(members(), m_kind, touchCodeOn(), m_column->height());
    QFont font = this->font();
    // qMax keeps the pixel size at 1 or more when NavFontH is zero or negative.
    font.setPixelSize(qMax(1, layout.NavFontH));
    for (const MemberButton& mb : buttons) {
        auto* b = new QPushButton(m_column);
        b->setObjectName(u"btnMember_"_s + mb.memberId);
        b->setProperty("MemberID", mb.memberId);
        b->setFont(font);
        // A caption that wraps: the button's label is a word-wrapped text.
        auto* caption = new QLabel(mb.name, b);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(u"color: black;"_s);
        // Clicks pass through the caption to the button under it.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setGeometry(2, 2, kMemberButtonWidth - 4, kMemberButtonHeight - 4);
        b->setAccessibleName(mb.name);
        b->setGeometry(mb.at.x(), mb.at.y(), kMemberButtonWidth, kMemberButtonHeight);
        const QString id = mb.memberId;
        connect(b, &QPushButton::clicked, this, [this, id] {
            // Set before memberChosen, so a subclass calling member() already sees the new choice.
            m_clickBut = id;
            memberChosen(id);
        });
        m_buttons.insert(id, b);
    }
    m_column->show();
    // With no buttons the warning is shown and columnBuilt is not called. A screen that does not
    // stay open is closed from the event loop, not inside showEvent.
    if (buttons.isEmpty()) {
        m_context.platform.showMessage(MessageKind::Warning, noMemberMessage(),
                                       MessageButtons::Yes);
        if (!staysOpenWithoutMembers())
            QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    columnBuilt(buttons);
}

} // namespace zvr::pctouch

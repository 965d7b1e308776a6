/*
 * MenuLabel turns a QLabel into a hover-and-click target. GraphicalStartMenu builds one main box
 * and one sub box per startMenuBoxes() entry, all as child frames of the host. Hovering a main
 * label shows only its sub box. Clicking an entry emits windowChosen, or exitChosen for the exit
 * label, and hides every box. m_labels holds every label so the colours can be reset together, and
 * m_windowEntries lets updateAvailability enable only the entries whose window exists.
 */
#include "app/start_menu.h"

#include "app/start_menu_entries.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zvr::app {

MenuLabel::MenuLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void MenuLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    Q_EMIT hovered();
}

void MenuLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the label, so pressing and
    // dragging off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

GraphicalStartMenu::GraphicalStartMenu(QWidget* host) : QObject(host), m_host(host) {
    m_mainBox = makeBox(QStringLiteral("pnlStartMenu"));
    const QList<StartMenuBox>& boxes = startMenuBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        const StartMenuBox& box = boxes[i];
        MenuLabel* mainLabel = makeLabel(m_mainBox, box.objectName, box.caption);
        // The index is captured, and hoverMain uses it for both startMenuBoxes() and m_subBoxes.
        // The two lists stay aligned because sub boxes are appended in this same loop.
        connect(mainLabel, &MenuLabel::hovered, this, [this, i] { hoverMain(i); });

        QFrame* sub = makeBox(box.boxName);
        m_subBoxes << sub;
        for (const StartMenuEntry& entry : box.entries) {
            MenuLabel* label = makeLabel(sub, entry.objectName, entry.caption);
            connect(label, &MenuLabel::hovered, this, [this, label] { hoverEntry(label); });
            const std::optional<WindowId> window = entry.window;
            // An entry without a window only closes the menu.
            connect(label, &MenuLabel::clicked, this, [this, window] {
                if (window)
                    Q_EMIT windowChosen(*window);
                hideBoxes();
            });
            // Only entries with a window are listed here. The rest are never disabled by
            // updateAvailability.
            if (window)
                m_windowEntries.append({label, *window});
        }
        sub->adjustSize();
    }
    MenuLabel* exit = makeLabel(m_mainBox, QStringLiteral("lblAfsluiten"), kStartMenuExitCaption);
    connect(exit, &MenuLabel::hovered, this, [this, exit] { hoverEntry(exit); });
    connect(exit, &MenuLabel::clicked, this, [this] {
        // The boxes are hidden before the signal, so its handler sees the menu already closed.
        hideBoxes();
        Q_EMIT exitChosen();
    });
    m_mainBox->adjustSize();
    resetColours();
    // The menu starts hidden and appears only through open().
    hideBoxes();
}

QFrame* GraphicalStartMenu::makeBox(const QString& name) {
    // Boxes are children of the host, not top-level windows, so they are placed in the host's
    // coordinates and clipped to it.
    auto* box = new QFrame(m_host);
    box->setObjectName(name);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    // Mouse events on a box stop here and do not reach the host.
    box->setAttribute(Qt::WA_NoMousePropagation);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(0x1f, 0x3b, 0x5c));
    box->setPalette(palette);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 24, 10);
    layout->setSpacing(6);
    return box;
}

MenuLabel* GraphicalStartMenu::makeLabel(QFrame* box, const QString& name, const QString& text) {
    auto* label = new MenuLabel(text, box);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(11);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // Only the Disabled group gets grey. paint() sets the Active and Inactive groups, so disabled
    // labels keep the grey whatever their hover state.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x96, 0xa3));
    label->setPalette(palette);
    box->layout()->addWidget(label);
    m_labels << label;
    return label;
}

void GraphicalStartMenu::paint(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
}

void GraphicalStartMenu::open() {
    resetColours();
    // The main box sits at the host's top-left corner, and every sub box goes to the same spot on
    // its right edge. Only one of them is visible at a time.
    m_mainBox->move(0, 0);
    m_mainBox->raise();
    const int right = m_mainBox->width();
    for (QFrame* sub : m_subBoxes) {
        sub->move(right, 0);
        sub->raise();
    }
    // Sub boxes stay hidden until a main label is hovered.
    m_mainBox->show();
}

void GraphicalStartMenu::hideBoxes() {
    m_mainBox->hide();
    for (QFrame* sub : m_subBoxes)
        sub->hide();
}

void GraphicalStartMenu::resetColours() {
    for (MenuLabel* label : m_labels)
        paint(label, idleColour());
}

bool GraphicalStartMenu::isAnyBoxVisible() const {
    if (m_mainBox->isVisible())
        return true;
    for (const QFrame* sub : m_subBoxes) {
        if (sub->isVisible())
            return true;
    }
    return false;
}

bool GraphicalStartMenu::contains(const QWidget* widget) const {
    // Walks up the parent chain, so a widget inside a box, such as one of its labels, counts as
    // inside the menu.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == m_mainBox || m_subBoxes.contains(w))
            return true;
    }
    return false;
}

void GraphicalStartMenu::updateAvailability(const std::function<bool(WindowId)>& exists) {
    for (const auto& [label, id] : m_windowEntries)
        label->setEnabled(exists(id));
}

void GraphicalStartMenu::hoverMain(int index) {
    resetColours();
    // Finds the main label by its object name, which assumes that name is unique within the main
    // box.
    paint(m_mainBox->findChild<QLabel*>(startMenuBoxes().at(index).objectName), hoverColour());
    for (int i = 0; i < m_subBoxes.size(); ++i)
        m_subBoxes[i]->setVisible(i == index);
    m_subBoxes[index]->raise();
}

void GraphicalStartMenu::hoverEntry(MenuLabel* label) {
    resetColours();
    paint(label, hoverColour());
}

} // namespace zvr::app

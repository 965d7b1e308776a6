#pragma once

#include "app/window_id.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QObject>

#include <functional>

namespace zvr::app {

// A label of the start menu: tells when the mouse comes over it and when it is clicked.
class MenuLabel : public QLabel {
    Q_OBJECT
public:
    MenuLabel(const QString& text, QWidget* parent);

Q_SIGNALS:
    void hovered();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The graphical start menu of the main window: the main box ("1. Softwarefuncties ...",
// "2. Zelvaron Modules ...", "3. Oude Modules ...", "Afsluiten....") and one submenu box
// per entry, laid over the host widget.
class GraphicalStartMenu : public QObject {
    Q_OBJECT
public:
    static QColor idleColour() { return Qt::white; }
    static QColor hoverColour() { return Qt::cyan; }

    explicit GraphicalStartMenu(QWidget* host);

    // `StartMenu`: all labels white, the main box at the top left corner in front, the
    // submenu boxes at the same height to its right, the main box shown.
    void open();
    // `ResetMenuBoxes`: hides all four boxes.
    void hideBoxes();
    // `ResetMenuColors`: all labels white.
    void resetColours();
    bool isAnyBoxVisible() const;
    // Whether a widget belongs to one of the boxes.
    bool contains(const QWidget* widget) const;

    // Enables the entries whose window exists; the others are shown greyed out.
    void updateAvailability(const std::function<bool(WindowId)>& exists);

Q_SIGNALS:
    void windowChosen(zvr::app::WindowId id);
    void exitChosen();

private:
    QFrame* makeBox(const QString& name);
    MenuLabel* makeLabel(QFrame* box, const QString& name, const QString& text);
    void paint(QLabel* label, const QColor& colour);
    void hoverMain(int index);
    void hoverEntry(MenuLabel* label);

    QWidget* m_host;
    QFrame* m_mainBox = nullptr;
    QList<QFrame*> m_subBoxes;
    QList<MenuLabel*> m_labels;
    QList<QPair<MenuLabel*, WindowId>> m_windowEntries;
};

} // namespace zvr::app

#include "data/ui/keyboard.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace zvr::data {

namespace {

// Set on a widget that has its filter, so it gets one only.
constexpr const char* kEnterProperty = "zvrEnterActsAsDoubleClick";
constexpr const char* kEscapeProperty = "zvrEscapeCloses";

// One filter for every grid: the key press on the grid itself (its viewport has no focus).
class EnterAsDoubleClick : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* grid = qobject_cast<QAbstractItemView*>(watched);
        // (While a cell is edited its editor has the keys.)
        if (!grid)
            return false;
        const QModelIndex index = grid->currentIndex();
        if (!index.isValid())
            return false;
        Q_EMIT grid->doubleClicked(index);
        return true;
    }
};

class EscapeCloses : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window)
            return false;
        window->close();
        return true;
    }
};

} // namespace

void enterActsAsDoubleClick(QAbstractItemView* grid) {
    if (!grid || grid->property(kEnterProperty).toBool())
        return;
    grid->setProperty(kEnterProperty, true);
    grid->installEventFilter(new EnterAsDoubleClick(grid));
}

void escapeCloses(QWidget* window) {
    if (!window || window->property(kEscapeProperty).toBool())
        return;
    window->setProperty(kEscapeProperty, true);
    // The key reaches the window when the control with the focus does not take it.
    window->installEventFilter(new EscapeCloses(window));
}

} // namespace zvr::data

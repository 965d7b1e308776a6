/*
 * Carries read-back results into a module window by name. A function registered with setField or
 * setOperation is used first; otherwise writeField looks for a child line edit, label or spin box
 * with that object name. Names that match nothing are logged as warnings and ignored.
 * bindWaitToCheckBox keeps a ReadBackWait's armed state and a check box in step in both
 * directions.
 */
#include "bus/ui/readback_widgets.h"

#include "common/log.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace zvr::bus {

WidgetReadBackTarget::WidgetReadBackTarget(QWidget* window) : m_window(window) {}

void WidgetReadBackTarget::setOperation(const QString& name, std::function<void()> run) {
    // Registering a name again replaces the earlier function.
    m_operations.insert(name, std::move(run));
}

void WidgetReadBackTarget::setField(const QString& name, std::function<void(int)> set) {
    m_fields.insert(name, std::move(set));
}

void WidgetReadBackTarget::setExpiredHandler(std::function<void(const QString&)> handler) {
    m_expired = std::move(handler);
}

void WidgetReadBackTarget::writeField(const QString& field, int value) {
    // A registered function wins over a widget with the same name.
    if (const auto set = m_fields.constFind(field); set != m_fields.constEnd()) {
        (*set)(value);
        return;
    }
    const QString text = QString::number(value);
    // m_window is a QPointer, so once the window is destroyed every unregistered field ends in the
    // warning.
    if (m_window) {
        // Tried in this order, and the first child found with the name wins.
        if (auto* edit = m_window->findChild<QLineEdit*>(field)) {
            edit->setText(text);
            return;
        }
        if (auto* label = m_window->findChild<QLabel*>(field)) {
            label->setText(text);
            return;
        }
        if (auto* spin = m_window->findChild<QSpinBox*>(field)) {
            // QSpinBox clamps a value outside its range to the nearest bound.
            spin->setValue(value);
            return;
        }
    }
    qCWarning(lcBus) << "read-back: no field" << field << "to write" << value << "into";
}

void WidgetReadBackTarget::runOperation(const QString& operation) {
    if (const auto run = m_operations.constFind(operation); run != m_operations.constEnd()) {
        (*run)();
        return;
    }
    qCWarning(lcBus) << "read-back: no operation" << operation;
}

void WidgetReadBackTarget::readBackExpired(const QString& waitName) {
    // With no handler set, an expired wait is ignored.
    if (m_expired)
        m_expired(waitName);
}

void bindWaitToCheckBox(ReadBackWait* wait, QCheckBox* box) {
    if (!wait || !box)
        return;
    // Starts the box from the wait's current state.
    box->setChecked(wait->isArmed());
    QObject::connect(wait, &ReadBackWait::armedChanged, box, &QCheckBox::setChecked);
    QObject::connect(box, &QCheckBox::toggled, wait, [wait](bool checked) {
        // Arm and disarm are only called when the state differs, so the setChecked echo from
        // armedChanged does not call them again. Each connection ends when its context object is
        // destroyed.
        if (checked && !wait->isArmed())
            wait->arm();
        else if (!checked && wait->isArmed())
            wait->disarm();
    });
}

} // namespace zvr::bus

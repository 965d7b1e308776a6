#include "app/ui_support.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace zvr::app {

void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    widget->setToolTipDuration(kHintHideDelayMs);
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QToolButton* makePicture(QWidget* parent, const QString& objectName, const QString& caption,
                         const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextUnderIcon);
    if (!hint.isEmpty())
        setHint(button, hint);
    return button;
}

} // namespace zvr::app

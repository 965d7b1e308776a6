/*
 * Small helpers for common controls: hints shown as both tool tip and status tip, labels that
 * carry an object name, painted tile pictures, and tool buttons that show those pictures.
 */
#include "app/ui_support.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace zvr::app {

void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    // Fixes how long the tool tip stays up at kHintHideDelayMs (10 s), instead of Qt's default,
    // which depends on the length of the text.
    widget->setToolTipDuration(kHintHideDelayMs);
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QPixmap tilePixmap(const QString& sign, const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(130));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // The tile is inset by one pixel so its antialiased edge is not clipped. Its corner radius is
    // a sixth of the size, about 5.3 px for a 32 px tile.
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // The sign is five eighths of the tile in integer pixels: a 32 px tile gives 20 px text, and a
    // 10 px tile gives 6.
    font.setPixelSize(size * 5 / 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, sign);
    return pixmap;
}

QToolButton* makePicture(QWidget* parent, const QString& objectName, const QString& caption,
                         const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    // With an empty caption only the icon is drawn, so the button reserves no space for a blank
    // text line.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextUnderIcon);
    if (!hint.isEmpty())
        setHint(button, hint);
    return button;
}

} // namespace zvr::app

#pragma once

#include <QString>

class QColor;
class QIcon;
class QLabel;
class QPixmap;
class QToolButton;
class QWidget;

namespace zvr::app {

// How long a hint stays up.
constexpr int kHintHideDelayMs = 10000;

// Gives a control its hint: the tool tip (shown for kHintHideDelayMs) and the status tip
// that the main window's hint panel shows.
void setHint(QWidget* widget, const QString& hint);

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text);

// A picture: a rounded tile in colour with a sign on it.
QPixmap tilePixmap(const QString& sign, const QColor& colour, int size);

// A picture with its caption beneath, clickable.
QToolButton* makePicture(QWidget* parent, const QString& objectName, const QString& caption,
                         const QIcon& icon, const QString& hint = {});

} // namespace zvr::app

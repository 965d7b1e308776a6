#pragma once

#include <QString>

class QIcon;
class QLabel;
class QToolButton;
class QWidget;

namespace zvr::app {

// How long a hint stays up.
constexpr int kHintHideDelayMs = 10000;

// Gives a control its hint: the tool tip (shown for kHintHideDelayMs) and the status tip
// that the main window's hint panel shows.
void setHint(QWidget* widget, const QString& hint);

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text);

// A picture with its caption beneath, clickable.
QToolButton* makePicture(QWidget* parent, const QString& objectName, const QString& caption,
                         const QIcon& icon, const QString& hint = {});

} // namespace zvr::app

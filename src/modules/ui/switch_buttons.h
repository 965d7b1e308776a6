#pragma once

#include <QList>

class QCheckBox;
class QPushButton;

namespace zvr::modules {

// The switch choice of the input modules' windows.

// The chosen one of a row of buttons bold and underlined, the others plain (0: none).
void markChosenButton(const QList<QPushButton*>& buttons, int chosen);
// Ticks or unticks "Per schakelaar" (without its signal); "All" shows while it is unticked.
void tickPerSwitch(QCheckBox* perSwitch, QPushButton* all, bool ticked);

} // namespace zvr::modules

/*
 * Marks the chosen switch button and sets the "Per schakelaar" box without firing its signal.
 */
#include "modules/ui/switch_buttons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace zvr::modules {

void markChosenButton(const QList<QPushButton*>& buttons, int chosen) {
    for (int i = 0; i < buttons.size(); ++i) {
        QFont font = buttons[i]->font();
        // chosen is 1-based: a chosen value of 2 marks buttons[1].
        font.setBold(i + 1 == chosen);
        font.setUnderline(i + 1 == chosen);
        buttons[i]->setFont(font);
    }
}

void tickPerSwitch(QCheckBox* perSwitch, QPushButton* all, bool ticked) {
    {
        // The blocker ends before "All" changes visibility.
        const QSignalBlocker block(perSwitch);
        perSwitch->setChecked(ticked);
    }
    all->setVisible(!ticked);
}

} // namespace zvr::modules

/*
 * Lets the user bind a function to each speed button: every slot gets a choice list filled from
 * speedChoices() and a preview button that shows the picked text. m_choices holds one choice index
 * per slot. choiceChanged keeps it current as the lists change, while setChoices and showEvent
 * push it back into the widgets. saveAndClose writes it to zvr.ini and hands it to the main
 * window's speed buttons before closing.
 */
#include "app/arrange_speed_buttons.h"

#include "app/main_form.h"
#include "app/ui_support.h"
#include "app/window_registry.h"
#include "common/log.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zvr::app {

TArrangeSpeedButtons::TArrangeSpeedButtons(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("TArrangeSpeedButtons"));
    setWindowTitle(QStringLiteral("Sneltoetsen instellen"));
    auto* layout = new QVBoxLayout(this);

    auto* lists = new QGridLayout;
    // Object names count from 1 while slots count from 0, so slot 0 gets lblSneltoets1, cbChoise1
    // and later btnPreview1.
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        lists->addWidget(makeLabel(this, QStringLiteral("lblSneltoets%1").arg(slot + 1),
                                   QStringLiteral("Sneltoets%1").arg(slot + 1)),
                         slot, 0);
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cbChoise%1").arg(slot + 1));
        list->setPlaceholderText(QStringLiteral("Selecteer een functie voor de sneltoets."));
        setHint(list, QStringLiteral("Selecteer een bijhorende functie voor de sneltoets"));
        for (const SpeedChoice& choice : speedChoices())
            list->addItem(choice.text);
        list->setMinimumWidth(260);
        // The lambda keeps its own copy of slot, so each list reports which slot it belongs to
        // when its index changes.
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, slot](int index) { choiceChanged(slot, index); });
        lists->addWidget(list, slot, 1);
        m_lists << list;
    }
    layout->addLayout(lists);

    auto* preview = new QGroupBox(QStringLiteral("Voorbeeld"), this);
    preview->setObjectName(QStringLiteral("gbPreview"));
    auto* previewLayout = new QHBoxLayout(preview);
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        auto* button = new QPushButton(QStringLiteral("Sneltoets%1").arg(slot + 1), preview);
        button->setObjectName(QStringLiteral("btnPreview%1").arg(slot + 1));
        button->setMinimumSize(110, 36);
        previewLayout->addWidget(button);
        m_previews << button;
    }
    layout->addWidget(preview);

    auto* save = new QPushButton(QStringLiteral("Opslaan en afsluiten"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    connect(save, &QPushButton::clicked, this, &TArrangeSpeedButtons::saveAndClose);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(save);
    layout->addLayout(row);

    // Fills lists and previews with the default choices m_choices starts with, until a caller sets
    // others.
    setChoices(m_choices);
}

void TArrangeSpeedButtons::setChoices(const SpeedButtonChoices& choices) {
    m_choices = choices;
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        // Blocked so that setting the index does not run choiceChanged for values that m_choices
        // already holds.
        const QSignalBlocker block(m_lists[slot]);
        m_lists[slot]->setCurrentIndex(choices[slot]);
        m_previews[slot]->setText(speedChoices()[choices[slot]].text);
    }
}

void TArrangeSpeedButtons::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Brings lists and previews back in line with m_choices at every showing; since choiceChanged
    // writes straight into m_choices, picks made but not saved before the last close are shown
    // again.
    setChoices(m_choices);
}

void TArrangeSpeedButtons::choiceChanged(int slot, int index) {
    // An index of -1 comes when a list shows its placeholder or is emptied, and such indexes leave
    // m_choices and the preview untouched. Example: picking item 3 in the second list sets
    // m_choices[1] to 3 and gives the second preview button the text of item 3.
    if (index < 0 || index >= kSpeedChoiceCount)
        return;
    m_choices[slot] = index;
    m_previews[slot]->setText(m_lists[slot]->itemText(index));
}

void TArrangeSpeedButtons::saveAndClose() {
    if (const Status s = writeSpeedButtonChoices(m_context.zvrIniPath(), m_choices); !s) {
        qCWarning(lcApp).noquote() << "speed buttons not saved:" << s.errorText();
        m_context.platform.showMessage(
            MessageKind::Warning,
            QStringLiteral("De sneltoetsen kunnen niet opgeslagen worden.\r") + s.errorText(),
            MessageButtons::Ok);
    }
    // The main window's buttons get the choices even when writing failed, so they hold for this
    // run; without a registered main window only the file write happens.
    if (auto* main = m_context.windows.get<TMainForm>(WindowId::MainForm))
        main->SetButtonActions(m_choices);
    close();
}

} // namespace zvr::app

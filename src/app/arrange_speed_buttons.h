#pragma once

#include "app/app_context.h"
#include "app/speed_buttons.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;

namespace zvr::app {

// The speed-button window ("Sneltoetsen instellen"): one choice list per speed button
// and a preview of the five buttons. It keeps the choices Choise1 .. Choise5.
class TArrangeSpeedButtons : public QDialog {
    Q_OBJECT
public:
    explicit TArrangeSpeedButtons(AppContext& context, QWidget* parent = nullptr);

    const SpeedButtonChoices& choices() const { return m_choices; }
    // Takes the choices and shows them in the lists and on the preview buttons.
    void setChoices(const SpeedButtonChoices& choices);

    // "Opslaan en afsluiten": writes section Speedb, binds the main window's speed buttons
    // and closes.
    void saveAndClose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choiceChanged(int slot, int index);

    AppContext& m_context;
    SpeedButtonChoices m_choices = defaultSpeedButtonChoices();
    QList<QComboBox*> m_lists;
    QList<QPushButton*> m_previews;
};

} // namespace zvr::app

#pragma once

#include "modules/ui/module_window.h"

#include <QList>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace zvr::modules {

// " Lichtsensor - PHQ": the light sensor. It compares the measured level with eight set points
// (ModInfo1 to ModInfo16 as (low byte, high part) pairs); each has four actions when it gets
// lighter and four when it gets darker. Choosing a set point shows "Setpunt instellingen": its
// rows, the slider (0 to 1023) that sets its level, and "Prog setpunt". The measured level can
// be asked and taken as the set point; "Prog timer" writes the measuring interval (ModInfo17).
class TPHQ : public TModuleWindow {
    Q_OBJECT
public:
    explicit TPHQ(ModuleWindowContext& context, QWidget* parent = nullptr);

    // The set point chosen (1..8), 0 before one is chosen.
    int setPointChosen() const { return m_setPoint; }
    // A set point's radio button: its rows in view, the slider on its level, the panel shown.
    void chooseSetPoint(int n);
    // The slider moved to a level: the displays, and the chosen set point's fields stored.
    void sliderMoved(int position);
    // "Prog setpunt": the level into its slot, then its eight rows; nothing without a choice.
    void progSetPoint();
    // "Opvragen actuele meetwaarde".
    void askLevel();
    // "Gebruik deze waarde als setpunt": only a real reply is taken (said otherwise).
    void useMeasuredLevel();
    // "Prog timer": the measuring interval into slot 2.
    void progInterval();
    // Menu Extra, "Setpunt instellingen laten zien".
    void showSetPointFields(bool shown);

protected:
    void setUpOnce() override;
    QString viewOnShow() const override;
    void memberChanged(const ModuleMember& m) override;

private:
    void buildLayout();
    // The slider and its displays on a level, without storing it again.
    void showLevel(int level);
    void intervalTyped(const QString& text);

    int m_setPoint = 0;
    QList<QRadioButton*> m_choices;
    QGroupBox* m_setting = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_high = nullptr;  // setp1grp
    QLineEdit* m_low = nullptr;   // setp1adr
    QLineEdit* m_track = nullptr; // edTrackVal
    QLineEdit* m_askLow = nullptr;
    QLineEdit* m_askHigh = nullptr;
    QLineEdit* m_delay = nullptr;
    QLabel* m_delayLabel = nullptr;
    QList<QLineEdit*> m_setPointFields;
    QAction* m_showFields = nullptr;
};

} // namespace zvr::modules

#pragma once

#include "modules/ui/module_window.h"

#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zvr::modules {

// The sensors with an internal And function of four conditions (motion detector, voltage
// detector, wind sensor): "Test And..." opens the And panel, whose "Toestand Ingangen?" and
// "Toestand And Functie?" read the inputs into the four "ACTIEF" labels and the state into
// "Automatische sturing actief".
class TAndSensorWindow : public TModuleWindow {
    Q_OBJECT
public:
    // "Test And...": shows the And panel.
    void showAndPanel();
    // "Toestand Ingangen?" and "Toestand And Functie?".
    void askAndInputs();
    void askAndState();
    // The decoders of the replies (also what a reply written into the fields runs).
    void andInputsChanged(const QString& text);
    void andStateChanged(const QString& text);

protected:
    TAndSensorWindow(ModuleWindowContext& context, WindowId window, const QString& caption,
                     QWidget* parent);
    // The panel with its caption, and the "Test And..." link that opens it.
    QPushButton* buildAndPanel(QWidget* linkParent, const QString& andCaption);
    // The group that holds the link, into the page area with the panel right under it: shown,
    // the panel lies by its link above the grid, in sight at the window's size.
    void addWithAndPanel(QBoxLayout* area, QWidget* group);
    QGroupBox* andPanel() const { return m_andPanel; }

private:
    QGroupBox* m_andPanel = nullptr;
    QLineEdit* m_askAndIn = nullptr;
    QLineEdit* m_askAnd = nullptr;
    QList<QLabel*> m_inputLabels;   // ai1 .. ai4
    QLabel* m_autoActive = nullptr; // au
};

// The motion detector (`TPXR`) and the external voltage detector (`TVDT`): one layout. The
// view is always slots 4 to 15 ("Start detectie", "Stop detectie", the four conditions of the
// internal And); "Prog timer" writes the timer (ModInfo1) into slot 2, in seconds or, with
// "Tijd in minuten" (Param3), minutes; "Test And..." opens the And panel with its two
// read-backs.
class TDetectorWindow : public TAndSensorWindow {
    Q_OBJECT
public:
    // "Prog timer": the typed timer checked (a whole number 0 to 255), stored with the member
    // and written into slot 2.
    void progTimer();

protected:
    TDetectorWindow(ModuleWindowContext& context, WindowId window, const QString& caption,
                    QWidget* parent);

private:
    void buildDetector();
    void minutesClicked(bool ticked);

    QLineEdit* m_timer = nullptr;
    QLabel* m_timerUnit = nullptr;
};

// "Bewegingsmelder - PXR": besides the base's tests "Sensor continu" (Set) and "Sensor
// automatisch" (Reset).
class TPXR : public TDetectorWindow {
    Q_OBJECT
public:
    explicit TPXR(ModuleWindowContext& context, QWidget* parent = nullptr);
};

// "Externe Spanningsdetector - VDT".
class TVDT : public TDetectorWindow {
    Q_OBJECT
public:
    explicit TVDT(ModuleWindowContext& context, QWidget* parent = nullptr);
};

// "Zelvaron Windsensoren": the wind sensor. Its settings (pulse count, measuring period,
// closing and opening tolerance: ModInfo1 to ModInfo4) go into slots 2 and 3 by "Prog
// instellingen", every one checked first; four labels explain them. The view is always
// slots 4 to 16.
class TAYR : public TAndSensorWindow {
    Q_OBJECT
public:
    explicit TAYR(ModuleWindowContext& context, QWidget* parent = nullptr);

    // "Prog instellingen": nothing is sent unless all four are whole numbers 0 to 255 (the
    // refusal names the field).
    void progSettings();
    // "Standaard waardes": 48, 3, 10 (opening), 2 (closing).
    void standardValues();
    // "Volgende meting?" (code 4) and "Controleadres?" (code 5): the answers show in the
    // bus monitor only.
    void askNextMeasurement();
    void askControlAddress();
    // The labels from the edits as they stand.
    void updateRotationLabels();
    void updateOpeningLabel();

protected:
    // The wind sensor has no old data to take over.
    QString oldDataCaption() const override { return {}; }
    // A click on a label, or into the opening tolerance, explains it again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pulses = nullptr;
    QLineEdit* m_period = nullptr;
    QLineEdit* m_closeTol = nullptr;
    QLineEdit* m_openTol = nullptr;
    QLabel* m_rotations = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_closing = nullptr;
    QLabel* m_opening = nullptr;
};

} // namespace zvr::modules

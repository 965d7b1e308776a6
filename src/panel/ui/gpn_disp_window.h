#pragma once

#include "modules/ui/module_window.h"
#include "panel/panel_displays.h"

#include <QList>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace zvr::panel {

// "Touchscreen" ("3.8 Touchscreen Display"): the eight thermostat displays of a graphic panel.
// A tab "Disp1".."Disp8" reads the display into the settings box; its place on a text screen,
// its two regimes (description, set value, heating or cooling, the sensor) and the screen of
// its keys are stored and programmed with the box's "Bewaren"; a display that is not active is
// erased after the question. "Drukkpn op standaardlokatie" lays its keys out in the switch rows.
class TGPNDisp : public modules::TModuleWindow {
    Q_OBJECT
public:
    explicit TGPNDisp(modules::ModuleWindowContext& context, QWidget* parent = nullptr);

    // The display of the chosen tab (1..8; 0 none).
    int display() const { return currentPage() + 1; }
    // The settings box as it stands, and filling it.
    DisplayPage page() const;
    void showDisplayPage(const DisplayPage& page);

    // The buttons' operations.
    void BewarenDisplay();
    void BewarenRow();
    void ChooseLocation(int location);
    void ChooseTextScreen(int textScreen);
    void StandardKeys();
    void SensorOnStandardPlace();
    void ChooseSensor(int regime);
    void Activate(bool text, int screen);

protected:
    bool offerDefaultRows() override;
    void memberChanged(const modules::ModuleMember& m) override;
    void pageChosen(int index) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct RegimeControls {
        QLineEdit* description = nullptr;
        QSpinBox* setValue = nullptr;
        QRadioButton* heating = nullptr;
        QRadioButton* cooling = nullptr;
        QLineEdit* group = nullptr;
        QLineEdit* address = nullptr;
        QLineEdit* name = nullptr;
    };
    void buildLayout();
    QGroupBox* buildSettingsBox();
    QGroupBox* buildLocationBox(QWidget* parent);
    QGroupBox* buildRegimeBox(QWidget* parent, int regime);
    QGroupBox* buildKeysBox(QWidget* parent);
    QGroupBox* buildSensorPlaceBox(QWidget* parent);
    QGroupBox* buildTestBox(QWidget* parent);
    void showPlaces(const DisplayPage& page);
    void showPickedSensor();

    int m_pickRegime = 0; // the regime whose sensor the target lookup is choosing (1, 2)
    QGroupBox* m_settings = nullptr;
    QString m_pageOf; // the panel whose display the page shows
    QCheckBox* m_active = nullptr;
    QComboBox* m_location = nullptr;
    QComboBox* m_textScreen = nullptr;
    QCheckBox* m_standardLocation = nullptr;
    std::array<QLineEdit*, 6> m_places{}; // display bank, position, screen; measured ...
    std::array<RegimeControls, 2> m_regimes;
    QComboBox* m_keysScreen = nullptr;
    std::array<QLineEdit*, 3> m_sensorPlace{};
    QCheckBox* m_sensorActive = nullptr;
};

} // namespace zvr::panel

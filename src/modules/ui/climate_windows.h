#pragma once

#include "bus/climate_display.h"
#include "modules/climate_module.h"
#include "modules/ui/module_window.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zvr::modules {

// "HVQ": the temperature sensor, which is also the thermostat. Four pages ("Comforts", "Extra
// vermogen", "Minimum Alarm", "Maximum Alarm") each show their function's groups and its
// eight action rows; "Prog" stores the comforts and programs the page's slots and rows,
// "Prog instellingen" the measuring delay, the deviations and the extra power time. A member
// chosen in the grid shows its values live ("Actuele waarde") until the window closes: the
// interpreter writes the sensor's reports into the hidden fields and calls ShowTemp.
class THVQ : public TModuleWindow {
    Q_OBJECT
public:
    explicit THVQ(ModuleWindowContext& context, QWidget* parent = nullptr);

    // Chooses a page (its radio button): the page's groups, its rows and its view.
    void choosePage(ClimatePage page);
    // "Prog" and "Prog instellingen": every edit they read checked first, the refusal shown
    // and nothing stored or sent.
    void Prog();
    void ProgSettings();
    // "Go" of comfort n (1..4).
    void Go(int n);
    // `SetComforts`: the current member's group and address as the sensor whose reports are
    // shown (`edSensGr`, `edSensAd`), `ComfVal1` .. `ComfVal4` from its comforts, shown in
    // `edC1` .. `edC4`. The PC touch panel's climate screen calls it too.
    Q_INVOKABLE void SetComforts();
    const QStringList& ComfVal() const { return m_comfVal; }
    // The reading of the last System telegram, shown when it came from the chosen sensor;
    // then the heating state is asked.
    Q_INVOKABLE void ShowTemp();
    // "Wijzig de comfortnamen" and "Bewaar de comfort omschrijvingen".
    void showComfortNames();
    void SaveComfortNames();
    // The live display's core (the PC touch panel's screen decodes the same way).
    const bus::ClimateLiveDisplay& liveDisplay() const { return m_display; }

protected:
    QString viewOnShow() const override;
    void memberChanged(const ModuleMember& m) override;
    void afterMemberChosen(int column) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildComfort(int n);
    QGroupBox* buildSettings();
    QLineEdit* fieldEdit(QWidget* parent, const QString& name, int modInfo);
    void applyComfortNames();
    void showHeatingState(const QString& askVW);
    void updateExtraUnit();
    // The typed fields of these ModInfo numbers, checked; stored in the member with
    // `comforts` (half degrees) when given. False (the refusal shown) when one is not right.
    bool storeChecked(const QList<int>& fields, const QList<int>& comforts = {});

    bus::ClimateLiveDisplay m_display;
    QStringList m_comfVal;
    int m_pageShown = -1;
    QList<QRadioButton*> m_pageRadios;
    QList<QGroupBox*> m_comfortGroups;
    QList<QLabel*> m_comfortNames;       // lblComf1 .. lblComf4
    QList<QLineEdit*> m_comfortEdits;    // edC1 .. edC4
    QList<QLineEdit*> m_nameEdits;       // Comfort1 .. Comfort4
    QHash<int, QLineEdit*> m_fieldEdits; // by ModInfo number
    QGroupBox* m_names = nullptr;
    QGroupBox* m_extra = nullptr;
    QGroupBox* m_minAlarm = nullptr;
    QGroupBox* m_maxAlarm = nullptr;
    QGroupBox* m_touch = nullptr;
    QGroupBox* m_actual = nullptr;
    QLabel* m_extraUnit = nullptr;
    QLabel* m_showTemp = nullptr;
    QLabel* m_showComfort = nullptr; // "Instelling:"
    QLabel* m_showComf = nullptr;    // "Comfort:"
    QLabel* m_showVW = nullptr;
    QLineEdit* m_askVW = nullptr;
    QLineEdit* m_sensGr = nullptr;
    QLineEdit* m_sensAd = nullptr;
};

// "Thermostaat Display HVW": the thermostat display. It is linked to its temperature sensor
// (slot 2) and a relay (slot 3), shows six texts of eight characters (slots 16 to 39, kept
// whole in the first row of each) and has a backlight timer (slot 4). Its table's view is off.
class THVW : public TModuleWindow {
    Q_OBJECT
public:
    explicit THVW(ModuleWindowContext& context, QWidget* parent = nullptr);

    // The text choice (0..5: "Comfort1" .. "Comfort4", "Man Temp", "Save"): `loc`, then the
    // refresh (links and the text from the rows).
    void chooseText(int text);
    int loc() const { return m_loc; }
    // "Prog tekst": the text (at most eight characters, blanks added) programmed and stored.
    void ProgText();
    // "Data invoegen..." of the links (the lookup in mode 23 or 24), "Prog instellingen",
    // "Wis sensor" / "Wis relais", and the member the lookup picked.
    void insertLink(int slot);
    void ProgLink(int slot);
    void ClearLink(int slot);
    void takeLink(int slot, const QString& memberId);
    // "Toon Sensor": the temperature sensor window on the linked sensor.
    void ShowSensor();
    // "Programmeer Parameters": the parameters, then the backlight timer into slot 4.
    void ProgParameters();
    void sendCommand(int code);

protected:
    void memberChanged(const ModuleMember& m) override;
    void afterMemberChosen(int column) override;
    bool event(QEvent* event) override;

private:
    struct Link {
        QLineEdit* group = nullptr;
        QLineEdit* address = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* memberId = nullptr;
    };
    void buildLayout();
    QGroupBox* buildLink(int slot);
    Link& link(int slot) { return slot == kSensorLinkSlot ? m_sensor : m_relay; }
    void refresh();
    void showLinkOf(int slot);
    void showMember(Link& l, const QString& memberId);
    // The row of a slot with the view filter off; false (the view on again) without one.
    bool rowAt(int slot);

    int m_loc = 15;
    int m_text = -1;
    QList<QRadioButton*> m_textRadios;
    QGroupBox* m_textGroup = nullptr;
    QLineEdit* m_line = nullptr;
    QLineEdit* m_backlight = nullptr;
    QGroupBox* m_tests = nullptr;
    QPushButton* m_showTests = nullptr;
    Link m_sensor;
    Link m_relay;
};

} // namespace zvr::modules

#pragma once

#include "bus/climate_display.h"
#include "bus/readback.h"
#include "modules/climate_module.h"
#include "pctouch/screens/pctouch_sub_screen.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QTimer;

namespace zvr::pctouch {

// `TPCTouchHVQ`: the thermostats on the wall panel. Choosing one asks its values (Status)
// and keeps `CheckVal` armed from then on, also while the screen is closed, so its reports
// keep the labels current; "Start" starts a comfort or a direct set point (the thermostat is
// asked again two seconds later), "Sla de comforts op" stores and programs the four comfort
// temperatures, and the comfort names are changed here as well.
class TPCTouchHVQ : public TouchSubScreen, public bus::ReadBackTarget {
    Q_OBJECT
public:
    explicit TPCTouchHVQ(const SubScreenContext& context, QWidget* parent = nullptr);
    ~TPCTouchHVQ() override;

    // Algorithm of a member button: the thermostat chosen, its values asked.
    void chooseThermostat(const QString& memberId);
    // `ShowTemp`: the interpreter's System telegram from the chosen thermostat.
    void ShowTemp();
    void startComfort();
    void startDirect();
    void saveComforts();
    void changeNames();
    void saveNames();
    // The screen's second: the refresh after a direct set point.
    void tick();

    // ReadBackTarget
    void writeField(const QString& field, int value) override;
    void runOperation(const QString& operation) override;
    void readBackExpired(const QString& waitName) override;

protected:
    void columnBuilt(const QList<MemberButton>& buttons) override;
    void memberChosen(const QString& memberId) override { chooseThermostat(memberId); }
    QString noMemberMessage() const override;

private:
    void buildLayout();
    void fillComfortNames();
    bus::ReadBackWait* wait(const QString& flag);
    void setSignalColour(const QString& colour);

    // The program may end the interpreter before its windows.
    QPointer<bus::TelegramInterpreter> m_interpreter;
    bus::ClimateLiveDisplay m_display;
    modules::SetPointRefresh m_refresh;
    QTimer* m_timer = nullptr;
    QLabel* m_temp = nullptr;
    QLabel* m_setting = nullptr;
    QLabel* m_comfort = nullptr;
    QFrame* m_signal = nullptr;
    QComboBox* m_selector = nullptr;
    QDoubleSpinBox* m_direct = nullptr;
    QList<QDoubleSpinBox*> m_comfortSpins;
    QList<QLabel*> m_comfortLabels;
    QGroupBox* m_namesGroup = nullptr;
    QList<QLineEdit*> m_nameEdits;
    QWidget* m_keyboards = nullptr;
};

} // namespace zvr::pctouch

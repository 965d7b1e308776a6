#pragma once

#include "pctouch/screens/pctouch_sub_screen.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTimer;

namespace zvr::modules {
class ReadOutSession;
}

namespace zvr::pctouch {

// `TPCTouchAGD`: the real-time clocks on the wall panel. Choosing a clock (or showing the
// screen) writes the PC's time into it; the selector lists its 24 timers, the editor changes
// one timer's moment, on/off state and description, "Prog Actie" stores and programs it and
// "Actie uitlezen" checks it against the module.
class TPCTouchAGD : public TouchSubScreen {
    Q_OBJECT
public:
    explicit TPCTouchAGD(const SubScreenContext& context, QWidget* parent = nullptr);
    ~TPCTouchAGD() override;

    // `SelectorItem`: the timer chosen (1..24), 0 the dashes, -1 the heading.
    int selectorItem() const { return m_selectorItem; }
    void chooseClock(const QString& memberId);
    // `WriteTimeToModule` with the PC's clock, into the current clock.
    void writeTimeToModule();
    // `FillActionLists`.
    void fillActionLists();
    void chooseEntry(int position);
    void progActie();
    void readAction();
    // The one-second clock line `lblKlok`.
    void fillClockLine();

protected:
    void columnBuilt(const QList<MemberButton>& buttons) override;
    void memberChosen(const QString& memberId) override { chooseClock(memberId); }
    QString noMemberMessage() const override;
    bool staysOpenWithoutMembers() const override { return false; }
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void resetScreen();
    void fillActionData();
    void editorTapped();
    void checkDone();
    // The PC's time into the clock with this MemberID.
    void writeTimeTo(const QString& memberId);
    data::Table* clockTable() const;

    int m_selectorItem = -1;
    QTimer* m_clockTimer = nullptr;
    QLabel* m_clockLine = nullptr;
    QComboBox* m_selector = nullptr;
    QLabel* m_itemLabel = nullptr;
    QGroupBox* m_editor = nullptr;
    QComboBox* m_dow = nullptr;
    QSpinBox* m_hours = nullptr;
    QSpinBox* m_minutes = nullptr;
    QSpinBox* m_day = nullptr;
    QSpinBox* m_month = nullptr;
    QComboBox* m_onOff = nullptr;
    QLineEdit* m_info = nullptr;
    QPushButton* m_prog = nullptr;
    QPushButton* m_readAction = nullptr;
    QLabel* m_result = nullptr;
    QProgressBar* m_waiting = nullptr;
    QWidget* m_keyboards = nullptr;
    std::unique_ptr<modules::ReadOutSession> m_check;
};

} // namespace zvr::pctouch

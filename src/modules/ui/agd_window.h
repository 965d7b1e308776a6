#pragma once

#include "modules/clock_module.h"
#include "modules/ui/module_window.h"

#include <QList>
#include <QTimer>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zvr::modules {

// "AGD - Real Time Klok": the real-time clock module. Its 24 timers are chosen in two lists (1
// to 12 and 13 to 24) and edited in "Actie gegevens"; the module's clock is set from the PC
// ("Zend", with the one-second fill from the platform's clock) or from a time of one's own, and
// read back ("?"); a timer is checked against the module ("Actie uitlezen"). The timer table's
// grid is shown by the menu "Database".
//
// The operations the PC touch panel's clock screen drives are public and named as the design
// names them: WriteTimeToModule, ProgAction, ProgAction81, FIllActionData, StartReadOut,
// CheckReadOut.
class TAGD : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(bool ModTime READ ModTime WRITE setModTime)
public:
    explicit TAGD(ModuleWindowContext& context, QWidget* parent = nullptr);

    // The timer chosen (1..24), 0 before one is chosen.
    int timerChosen() const { return m_timer; }
    // A click on a timer in one of the lists.
    void chooseTimer(int timer);
    // Both lists rebuilt from line 1 of each timer.
    void FillActionLists();
    // The detail fields from the chosen timer's two lines.
    void FIllActionData();
    // The result and the read data hidden, the lists rebuilt, the view on the chosen timer.
    void ResetScreen();

    // "Prog Actie" / "Databasegevens in module zetten": line 1 stores the detail fields, then
    // the timer is programmed in its version's form and the screen reset.
    void ProgActionData();
    // The chosen timer's five slots with the on bit ("AGD_82") ...
    Q_INVOKABLE void ProgAction();
    // ... and plain (every other version).
    Q_INVOKABLE void ProgAction81();
    // "Wis actie" (both lines) and "Wis actie enkel 2e lijn": nothing is sent.
    void EraseTimer();
    void EraseLineTwo();
    // "Data invoegen..." (line 1, `SelectAGD`) and "... enkel 2e lijn" (`SelectOneLine`).
    void InsertData(int line);

    // "Zend": one reading of the six clock edits, checked, sent as one sequence.
    Q_INVOKABLE void WriteTimeToModule();
    // The one-second fill: while "Stel zelf een tijd samen ..." is ticked the six edits and the
    // clock line take the platform's clock.
    void FillClockFromPc();
    QString clockLineText() const;
    // "?": the module's time into "Module tijd".
    void AskModuleTime();
    // "Actie uitlezen" on the chosen timer, and its check when the five slots came.
    Q_INVOKABLE void StartReadOut();
    Q_INVOKABLE void CheckReadOut();
    // "Modulegevens in database zetten".
    void TakeReadOut();
    // The last check's text ("OK", "NIET OK"; empty before one).
    QString checkText() const;
    // "Bewaar Timer": the pulse timer into ModInfo1 and slot 2.
    void SavePulseTimer();
    // "Vraag module seconden" ... "Vraag module maand" (codes 7..12), "Pulstimer uitlezen".
    void AskModuleValue(int code);

    bool ModTime() const { return m_modTime; }
    void setModTime(bool on) { m_modTime = on; }

Q_SIGNALS:
    // The clock line of the one-second fill (the PC touch panel's clock screen shows it).
    void clockLineChanged(const QString& line);
    // A timer checked: "OK" or "NIET OK" and its colour (0xRRGGBB).
    void timerChecked(const QString& text, unsigned int colour);

protected:
    void setUpOnce() override;
    void memberChanged(const ModuleMember& m) override;
    Status prepareInsert() override;
    ChooserMode insertChooserMode() const override;
    void readOutDone() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildTimeGroups();
    QGroupBox* buildDetailGroup();
    QGroupBox* buildReadDataGroup();
    void buildMenus();
    // Programs the chosen timer in a form.
    void programTimer(TimerForm form);
    std::optional<std::pair<ActionRow, ActionRow>> chosenLines() const;
    QList<ActionRow> memberRows() const;
    void showDatabase(bool shown);
    // The target lookup for the next line of a taken timer that waits for its target; each
    // opens once the lookup closed on the one before (a pick closes it).
    void openNextLookup();

    int m_timer = 0;
    QList<TimerLookup> m_pendingLookups;
    QMetaObject::Connection m_lookupClosed;
    int m_insertLine = 1;
    bool m_modTime = false;
    QTimer m_clockTimer;
    QListWidget* m_firstTimers = nullptr;
    QListWidget* m_lastTimers = nullptr;
    QGroupBox* m_detail = nullptr;
    QComboBox* m_dow = nullptr;
    QComboBox* m_hours = nullptr;
    QComboBox* m_minutes = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_month = nullptr;
    QList<QLabel*> m_lineOne; // group, address, name, function
    QList<QLabel*> m_lineTwo;
    QLineEdit* m_info = nullptr;
    QCheckBox* m_pulse = nullptr;
    QCheckBox* m_onOff = nullptr;
    QGroupBox* m_moduleTime = nullptr;
    QGroupBox* m_ownTime = nullptr;
    QCheckBox* m_autoTime = nullptr;
    QList<QLineEdit*> m_clockEdits; // seconds, minutes, hours, day of week, day, month
    QLabel* m_clockLine = nullptr;
    QComboBox* m_pulseTimer = nullptr;
    QWidget* m_waiting = nullptr;
    QLabel* m_check = nullptr;
    QGroupBox* m_readData = nullptr;
    QList<QLineEdit*> m_readFields;
    QCheckBox* m_readOn = nullptr;
    QCheckBox* m_readPulse = nullptr;
    QPushButton* m_takeReadOut = nullptr;
    QAction* m_database = nullptr;
};

} // namespace zvr::modules

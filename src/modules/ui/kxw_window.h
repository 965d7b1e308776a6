#pragma once

#include "modules/relay_module.h"
#include "modules/ui/module_window.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace zvr::modules {

// "KXW": the relay output module. The page (Timers/Rol, AND, OR, LOOP, or none before a
// tab is chosen) decides the view of cdsKXW and the groups shown: the ventilator target on
// Timers/Rol, the And and Or functions with their read-backs, the loop with its pauses, line
// insertion and series mode. The relay timer, the roll-shutter pair and the member filters
// are always there.
class TKXW : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(int SeriesFunct READ seriesFunction WRITE setSeriesFunction)
public:
    explicit TKXW(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TKXW() override;

    RelayPage page() const { return static_cast<RelayPage>(currentPage()); }
    // `SelectFunction`: the page's view, groups and parameter warning.
    void selectPage(RelayPage page);
    // "Program Functie": refused while the page's parameter is off (except the timer slot).
    void progFunction();
    void insertPause(PauseUnit unit);
    // Loop pop-up "Lijn invoegen".
    void insertLine();
    // A member filter control.
    void applyMemberFilter(RelayMemberFilter filter);
    // The pop-ups "Gebruik deze lijn als omschrijving voor ...": the row's AName into the
    // member's description of the page's function.
    void useLineAsDescription(RelayPage page);
    // "Ventilator data invoegen ....".
    void insertVentilator();
    // "Program Timerwaarde": ModInfo1 into slot 2.
    void programTimer();
    // "Rolluik data invoegen..." and "Rolluikdata verwijderen".
    void insertRollShutter();
    void removeRollShutter();
    // "Data wissen module + dataset (geen parameters)".
    void eraseModule();
    // "Ganse module uitlezen naar BusMonitor".
    void readWholeModule();
    // "Print And", "Print Or", "Print Loop": the page's logic of the member as PDF in the
    // project folder. Refused (with kReportsMissing) while the program's report definitions
    // are missing.
    void printLogic(RelayPage page);
    bool reportsFound() const { return m_reportsFound; }
    static inline const QString kReportsMissing = QStringLiteral("Geen KXW Rapporten gevonden");

    // --- Read-backs (their waits are the interpreter's "TKXW.<flag>") ---------------------

    // "Uitlezen parameters" / "Opnieuw opvragen": parameters 1 to 8, then (on the reply)
    // 9 to 16.
    Q_INVOKABLE void AskParameter18();
    Q_INVOKABLE void AskParameter916();
    // "<-- ModuleParams in dataset zetten": the two read values into Param1..Param16.
    void copyParametersBack();
    Q_INVOKABLE void AskAndIn();
    Q_INVOKABLE void AskAnd();
    Q_INVOKABLE void AskOrIn();
    Q_INVOKABLE void AskOr();
    void AskLoopType();

    int seriesFunction() const { return m_seriesFunct; }
    void setSeriesFunction(int function) { m_seriesFunct = function; }
    bool seriesMode() const;

protected:
    void setUpOnce() override;
    void afterMemberChosen(int column) override;
    void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) override;
    QString viewOnShow() const override;
    QString oldDataCaption() const override;
    QString oldDataType() const override;
    ChooserMode insertChooserMode() const override;
    void pageChosen(int index) override;

private:
    void buildFilters();
    void buildPages();
    void buildParameterReadBack();
    void buildMenus();
    void addRelayPages();
    bool parameterTicked(int parameter) const;
    // The decoders of the declared read-backs' fields.
    void wireReadBacks();
    void endSeries();
    void showParameterChecks();

    QGroupBox* m_ventilator = nullptr;
    QGroupBox* m_and = nullptr;
    QGroupBox* m_or = nullptr;
    QGroupBox* m_loop = nullptr;
    QWidget* m_pauseGroup = nullptr;
    QSpinBox* m_seconds = nullptr;
    QSpinBox* m_minutes = nullptr;
    QPushButton* m_goStart = nullptr;
    QPushButton* m_progFunction = nullptr;
    QPushButton* m_showTests = nullptr;
    QCheckBox* m_series = nullptr;
    int m_seriesFunct = 0;
    QList<QLabel*> m_andInputs;
    QList<QLabel*> m_orInputs;
    QLabel* m_andActive = nullptr;
    QLabel* m_orActive = nullptr;
    QLabel* m_loopType = nullptr;
    QLineEdit* m_askParam18 = nullptr;
    QLineEdit* m_askParam916 = nullptr;
    QLineEdit* m_askAnd = nullptr;
    QLineEdit* m_askOr = nullptr;
    QLineEdit* m_askLoopType = nullptr;
    QList<QLabel*> m_loopValues; // loop position and timers
    QLineEdit* m_searchAnd = nullptr;
    QLineEdit* m_searchOr = nullptr;
    QLineEdit* m_searchLoop = nullptr;
    QGroupBox* m_askParams = nullptr;
    QLabel* m_check18 = nullptr;
    QLabel* m_check916 = nullptr;
    QLabel* m_paramResult = nullptr;
    QPushButton* m_details = nullptr;
    QProgressBar* m_paramProgress = nullptr;
    QAction* m_printAnd = nullptr;
    QAction* m_printOr = nullptr;
    QAction* m_printLoop = nullptr;
    QAction* m_insertLineItem = nullptr;
    QList<QAction*> m_descriptionItems;
    bool m_reportsFound = false;
};

} // namespace zvr::modules

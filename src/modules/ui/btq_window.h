#pragma once

#include "modules/button_module.h"
#include "modules/ui/module_window.h"

#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace zvr::modules {

class EdgeList;

// "BTQ": the push-button input module (versions "BTQ*" and "BT6*"). The pages "Knoppen"
// (the switches and their registers), "Tijden" (push-and-pulse and software timer) and
// "BlokAdres" (the blocking address, BTQ_21 only) decide the view of cdsBtq; the pins list,
// the switch buttons and "Per schakelaar" narrow the buttons page. Test, IO/OC and read-out
// groups widen the window.
class TBTQ : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(QString FilterExp READ filterExp)
public:
    enum class Page { None = -1, Knoppen = 0, Tijden = 1, BlokAdres = 2 };

    explicit TBTQ(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TBTQ() override;

    Page page() const { return static_cast<Page>(currentPage()); }
    void selectPage(Page page);
    const QString& filterExp() const { return m_filterExp; }
    // Odd switches light grey, unless "Per schakelaar" is ticked.
    RowColour rowColourOf(int actionNr) const override;

    // `SetFilter`: the view by "Altijd alle lijnen laten zien", "Per schakelaar" and Pins.
    void SetFilter();
    // A switch button "1" .. "8".
    void selectSwitch(int switchNr);
    void setPerSwitch(bool ticked);
    void setShowAllLines(bool ticked);
    // "Prog schakelaar", "Wis schakelaar", "Program Timers", "Programmeer blokkeradres".
    void progSwitch();
    void eraseSwitchRows();
    void programTimers();
    void progBlock();
    void insertBlock();
    void blockTest(bool set);
    void sendIdTelegrams(bool on);
    // The edge list of the "Flank" column: its index into Flank, posted.
    void chooseFlank(int flank);
    // "Insert BTQ data": the old installation's push-button modules from the project's
    // conversion files, filtered on the member's name (or told that none is found), in the
    // group "Oude software database".
    void insertBtqData();
    // The search edit "Zoek BTQ".
    void searchOldModules(const QString& typed);
    // "<-- Gebruik deze data": the current old line into the current register; false when
    // nothing was stored (told to the installer) or the line waits for the lookup's pick
    // (its register stays current).
    bool useOldLine();
    // "All": "<-- Gebruik deze data" 32 times.
    void useAllOldLines();
    // "pins": the old module's PINS into the member's Pins.
    void useOldPins();
    // "Volgende  module": the next old module and the next member.
    void nextOldModule();
    // "Print module": the member's registers as "BTQ.PDF" in the project folder.
    void printModule();
    static inline const QString kReportMissing = QStringLiteral("Geen BTQ Rapport gevonden");
    static inline const QString kEraseQuestion =
        QStringLiteral("Are you sure to delete the action.");

    // --- Read-backs (the interpreter's "TBTQ.<flag>") ------------------------------------
    void CheckPins();
    void CheckIO();
    void CheckOC();
    void ocPressed(int pin, bool pressed);
    void AskBlockActive();
    void ReadOutBlock();
    void ReadOutSwitch(int switchNr);

protected:
    void setUpOnce() override;
    void memberChanged(const ModuleMember& m) override;
    void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) override;
    QString viewOnShow() const override;
    Status prepareInsert() override;
    bool confirmErase() override;
    Status eraseRow() override;
    QString oldDataCaption() const override;
    QString copyReadOutCaption() const override;
    void pageChosen(int index) override;
    void setActionView(const QString& view) override;

private:
    void buildPages();
    void addButtonPages();
    void buildSwitches(QWidget* page);
    void buildTimers(QWidget* page);
    void buildBlocking(QWidget* page);
    void buildChecks();
    void buildMenus();
    void buildOldData();
    void showSwitchButtons();
    void applyView(const QString& filter);
    void actionGridDoubleClicked(const QModelIndex& index);
    void pinsChosen();
    std::optional<ActionRow> blockingRow() const;
    bool isPerSwitch() const;
    // The decoders of the declared read-backs' fields.
    void wireReadBacks();

    QString m_filterExp = QStringLiteral("Switch=1");
    QGroupBox* m_switches = nullptr;
    QGroupBox* m_timers = nullptr;
    QGroupBox* m_blocking = nullptr;
    QWidget* m_panBlock = nullptr;
    QList<QPushButton*> m_switchButtons;  // "1" .. "8"
    QList<QPushButton*> m_readOutButtons; // "1" .. "8"
    QPushButton* m_all = nullptr;
    QCheckBox* m_perSwitch = nullptr;
    QComboBox* m_pins = nullptr;
    EdgeList* m_flanks = nullptr;
    QGroupBox* m_checks = nullptr;
    QGroupBox* m_oc = nullptr;
    QGroupBox* m_sendId = nullptr;
    QGroupBox* m_readOutSwitch = nullptr;
    QList<QLabel*> m_ioLabels;
    QList<QPushButton*> m_ocButtons;
    QLineEdit* m_pinsResponse = nullptr;
    QLineEdit* m_askIO = nullptr;
    QLineEdit* m_askOC = nullptr;
    QLineEdit* m_blockReadAddress = nullptr;
    QLineEdit* m_blockReadGroup = nullptr;
    QLabel* m_blockActive = nullptr;
    QLabel* m_blockReadOk = nullptr;
    QPushButton* m_moduleToPc = nullptr;
    QAction* m_showAllLines = nullptr;
    QGroupBox* m_oldData = nullptr;
    QLineEdit* m_searchOld = nullptr;
    bool m_reportFound = false;
};

} // namespace zvr::modules

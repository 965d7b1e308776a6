#pragma once

#include "modules/old_logic_module.h"
#include "modules/ui/logic_window_steps.h"
#include "modules/ui/module_window.h"

#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace zvr::modules {

// "OldLogic": the older logic output module (Q_1). The tab (AND, OR, Cyclus, Rol, or none)
// shows one of the panels And, Or and Loop, which take one place in the window, each with its
// grid and its test box, or the roll-shutter link. Programming is refused while the tab's
// function is not switched on in the parameters. The logic rules are the relay module's, run
// with the numbers of kOldLogic.
class TOldLogic : public TModuleWindow {
    Q_OBJECT
public:
    explicit TOldLogic(ModuleWindowContext& context, QWidget* parent = nullptr);

    OldLogicPage page() const { return static_cast<OldLogicPage>(currentPage()); }
    // `SelectFunction`: the tab's panel, view and parameter warning.
    void selectPage(OldLogicPage page);
    // "Program Action" and "Program Function": refused (nothing sent) while the parameter
    // warning shows.
    void programAction();
    void programFunction();
    // "Pauze (s)" / "Pauze (m)".
    void insertPause(PauseUnit unit);
    // Loop pop-up "Lijn Invoegen".
    void insertLine();
    // The member filter controls ("Alle", "And", "Zoek And", "Zoek lege And", ...).
    void applyMemberFilter(RelayMemberFilter filter);
    // The pop-ups "Gebruik deze lijn als omschrijving voor ...".
    void useLineAsDescription(RelayPage function);
    // "Rolluik data invoegen..." and "Rolluikdata verwijderen".
    void insertRollShutter();
    void removeRollShutter();
    // "Module leegmaken": after its question every row is emptied (the first keeps
    // "RELTIM60") and all of them are programmed.
    void eraseModule();
    // "Testfunctions...": the test box of the tab's function.
    void showTests();

    // --- Read-backs ---------------------------------------------------------------------

    // "And inputs" / "Or inputs": the wait armed, the reply lights the "ACTIEF" markers.
    void AskAndIn();
    void AskOrIn();
    // The requests whose replies only the bus monitor shows (parameters, read-outs, the
    // loop's values): (code, 0xE0), (Address, 0xD0 + Group).
    void askForMonitor(int code);

protected:
    void setUpOnce() override;
    void afterMemberChosen(int column) override;
    void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) override;
    QString viewOnShow() const override;
    QString oldDataCaption() const override;
    QString oldDataType() const override;
    Status eraseRow() override;
    void pageChosen(int index) override;

private:
    void editMembersInPlace();
    void buildFilters();
    void buildPanels();
    QWidget* buildFunctionPanel(OldLogicPage page, QTableView*& grid, QGroupBox*& tests);
    QGroupBox* buildAndOrTests(bool andTests);
    QGroupBox* buildLoopTests();
    void buildRollPanel();
    void buildSideBoxes();
    void buildMenus();
    void addOldLogicPages();
    bool programmingAllowed();
    DescriptionSearches searches() const;
    void showMarkers(const QList<QLabel*>& markers, int value);

    QWidget* m_andPanel = nullptr;
    QWidget* m_orPanel = nullptr;
    QWidget* m_loopPanel = nullptr;
    QGroupBox* m_rollPanel = nullptr;
    QTableView* m_andGrid = nullptr;
    QTableView* m_orGrid = nullptr;
    QTableView* m_loopGrid = nullptr;
    QGroupBox* m_andTests = nullptr;
    QGroupBox* m_orTests = nullptr;
    QGroupBox* m_loopTests = nullptr;
    QWidget* m_functionButtons =
        nullptr; // "Program Action", "Program Function", "Testfunctions..."
    QGroupBox* m_eraseBox = nullptr;
    QWidget* m_pauseGroup = nullptr;
    QWidget* m_filterColumn = nullptr;
    QSpinBox* m_seconds = nullptr;
    QSpinBox* m_minutes = nullptr;
    QLineEdit* m_searchAnd = nullptr;
    QLineEdit* m_searchOr = nullptr;
    QLineEdit* m_searchLoop = nullptr;
    QList<QLabel*> m_andMarkers;
    QList<QLabel*> m_orMarkers;
    QAction* m_describeAnd = nullptr;
    QAction* m_describeOr = nullptr;
    QAction* m_describeLoop = nullptr;
    QAction* m_insertLineItem = nullptr;
};

} // namespace zvr::modules

#pragma once

#include "modules/commissioning.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zvr::modules {

struct ModuleWindowContext;

// "Installatie vergelijken": the chosen members' modules read back and compared with the
// project, slot by slot, or programmed from it. The grid lists the slots that differ and the
// ranges a module did not answer; a double click opens the member's window on the page that
// shows the slot. The project is compared as saved: pending changes are saved first.
class TCompareInstallation : public QWidget {
    Q_OBJECT

public:
    explicit TCompareInstallation(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TCompareInstallation() override;

    // "Vergelijken" and "Programmeren"; false when nothing ran (a run busy, no project, a
    // group that is not a number).
    bool Compare();
    bool Program();
    // "Afdrukken": the last comparison, every member of it, as a PDF in the project folder,
    // then shown. False when there is nothing to print or it cannot be written.
    bool Print();
    const QList<MemberComparison>& comparisons() const { return m_comparisons; }
    // Opens the window of the grid row's member (the double click).
    bool openRow(int row);

private:
    std::optional<MemberSelection> selection();
    bool openProject(HeadlessProject& project, QList<ChosenMember>& chosen);
    void showComparisons();
    void setRunning(bool running);

    ModuleWindowContext& m_context;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_group = nullptr;
    QRadioButton* m_member = nullptr;
    QRadioButton* m_selected = nullptr;
    QLineEdit* m_groupNr = nullptr;
    QLineEdit* m_memberName = nullptr;
    QPushButton* m_compare = nullptr;
    QPushButton* m_program = nullptr;
    QPushButton* m_print = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_summary = nullptr;
    bool m_running = false;
    QList<MemberComparison> m_comparisons;
    // Per grid row: the member and slot it names.
    struct RowTarget {
        QString memberId;
        WindowId window = WindowId::MainForm;
        int slot = 0;
    };
    QList<RowTarget> m_rows;
};

} // namespace zvr::modules

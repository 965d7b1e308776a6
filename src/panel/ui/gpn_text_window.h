#pragma once

#include "modules/ui/module_window.h"

#include <QList>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zvr::panel {

// "Touchscreen tekstschermen" ("3.7 Touchscreen Tekstschermen"): the sixteen lines of thirty
// characters of a graphic panel's text screens. The screens are browsed with "+1" and "-1"
// (each stores the screen first); a click in a line chooses it, a click on its length pads it
// to thirty characters; "Prog lijn" programs the chosen line, "Prog scherm" all sixteen, and
// "Activeren" shows the screen on the panel.
class TGPNText : public modules::TModuleWindow {
    Q_OBJECT
public:
    explicit TGPNText(modules::ModuleWindowContext& context, QWidget* parent = nullptr);

    // The screen shown (1..16) and the chosen line (1..16; 0 none).
    int screenNr() const { return m_screen; }
    int chosenLine() const { return m_line; }

    // The buttons' operations.
    void StepScreen(int step);
    void ChooseLine(int line);
    void PadLine(int line);
    void ProgLijn();
    void ProgScherm();
    void Activeren();
    // Stores the lines as typed into the screen's row; false (the reason shown) when refused.
    bool StoreScreen();

protected:
    bool offerDefaultRows() override;
    void memberChanged(const modules::ModuleMember& m) override;
    bool leaveMember() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void showScreen();
    void lineEdited(int line);
    bool confirmSharedPages();
    void programLines(int first, int last);

    int m_screen = 1;
    QString m_screenOf; // the member whose screen m_screen is
    int m_line = 0;
    QLineEdit* m_screenField = nullptr;
    QPushButton* m_minus = nullptr;
    QPushButton* m_plus = nullptr;
    QList<QLineEdit*> m_lines;
    QList<QPushButton*> m_lengths;
    QPushButton* m_progLine = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace zvr::panel

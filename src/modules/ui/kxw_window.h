#pragma once

#include "modules/relay_module.h"
#include "modules/ui/module_window.h"

class QLabel;
class QSpinBox;
class QTabBar;

namespace zvr::modules {

// "KXW": the relay output module. The page (Timers/Rol, AND, OR, LOOP, or none before a
// tab is chosen) decides the view of cdsKXW and the groups shown; the loop page adds pauses
// and line insertion.
class TKXW : public TModuleWindow {
    Q_OBJECT
public:
    explicit TKXW(ModuleWindowContext& context, QWidget* parent = nullptr);

    RelayPage page() const { return m_page; }
    // `SelectFunction`: the page's view, groups and parameter warning.
    void selectPage(RelayPage page);
    // "Program Functie": refused while the page's parameter is off (except the timer slot).
    void progFunction();
    void insertPause(PauseUnit unit);
    // Loop pop-up "Lijn invoegen".
    void insertLine();

protected:
    void setUpOnce() override;
    void afterMemberChosen(int column) override;
    QString viewOnShow() const override;

private:
    bool parameterTicked(int parameter) const;

    // A QTabBar cannot show "no tab" once it has tabs: the page is kept here.
    RelayPage m_page = RelayPage::None;
    QTabBar* m_tabs = nullptr;
    QLabel* m_warning = nullptr;
    QWidget* m_pauseGroup = nullptr;
    QSpinBox* m_seconds = nullptr;
    QSpinBox* m_minutes = nullptr;
};

} // namespace zvr::modules

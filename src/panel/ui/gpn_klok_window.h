#pragma once

#include "modules/ui/old_clock_window.h"

namespace zvr::panel {

// The panel's clock window: the older clock display's window over the panel's timers
// (cdsGPNKlok, 83 timers, WeekNr 0..10), its members and name search those of the panel, its
// old lines the panel clock lines (WEEKDAG "A" every day), its timers programmed into the
// panel's timer and timer text pages (panel_clock.h).
const modules::ClockWindowSetup& gpnKlokSetup();

// "Touchscreen klok instellingen" ("3.5 Klok Touchscreen"). A panel without clock rows is
// offered all of its records at once (`CreateGPNModule`).
class TGPNKlok : public modules::TOldKlok {
    Q_OBJECT
public:
    explicit TGPNKlok(modules::ModuleWindowContext& context, QWidget* parent = nullptr);

protected:
    bool offerDefaultRows() override;
    void memberChanged(const modules::ModuleMember& m) override;
};

} // namespace zvr::panel

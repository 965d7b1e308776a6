/*
 * Supplies the older clock window with one fixed setup for the panel's timers and adds the panel's
 * own record handling. A member without clock rows is offered the panel's records, and on every
 * member change any half-made records are completed before the base reads anything.
 */
#include "panel/ui/gpn_klok_window.h"

#include "panel/panel_clock.h"
#include "panel/ui/panel_records_offer.h"

namespace zvr::panel {

const modules::ClockWindowSetup& gpnKlokSetup() {
    // The lambda runs on the first call only; every later call returns a reference to the same
    // object.
    static const modules::ClockWindowSetup setup = [] {
        modules::ClockWindowSetup s;
        s.window = WindowId::GPNKlok;
        s.caption = QStringLiteral("Touchscreen klok instellingen");
        s.legacyTable = QStringLiteral("cdsKlokDbfXml");
        // Each legacy column is mapped to a field of the same name.
        for (const char* f : {"SEC", "MIN", "UUR", "WEEKDAG", "DAG", "MAAND", "ACTIEGROEP",
                              "ACTIEADRES", "ACTFCTNAAM", "ACTIENAAM", "ACTIENR", "DOMONAAM"})
            s.legacyColumns.append({QString::fromLatin1(f), QString::fromLatin1(f)});
        s.weekday = modules::LegacyWeekday::PanelText;
        s.packing = programPanelTimer;
        s.timeFields = panelClockTimeFields();
        return s;
    }();
    return setup;
}

TGPNKlok::TGPNKlok(modules::ModuleWindowContext& context, QWidget* parent)
    : TOldKlok(context, gpnKlokSetup(), parent) {}

bool TGPNKlok::offerDefaultRows() {
    const auto m = member();
    // With no member chosen this returns false and offers nothing.
    return m && offerPanelRecords(context(), *this, m->member.memberId);
}

void TGPNKlok::memberChanged(const modules::ModuleMember& m) {
    // Records left half made by a creation that stopped are completed before anything is read.
    completePanelRecords(context(), *this, m.member.memberId);
    TOldKlok::memberChanged(m);
}

} // namespace zvr::panel

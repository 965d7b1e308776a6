/*
 * Builds the module windows from one table that pairs each window id with a factory, and registers
 * them in the window registry. makeModuleWindow scans that table and returns a new window, or null
 * for an id it lacks. Each add function forwards its id or ids to addModuleWindow, which does
 * nothing when the context has no module context. The compare window is built directly and is not
 * in the table. linkSearchToModuleWindows reads the registry, so it only links windows added
 * before it runs.
 */
#include "app/module_windows.h"

#include "app/window_registry.h"
#include "members/ui/search_member_window.h"
#include "modules/module_types.h"
#include "modules/ui/agd_window.h"
#include "modules/ui/audio_windows.h"
#include "modules/ui/btq_window.h"
#include "modules/ui/climate_windows.h"
#include "modules/ui/compare_window.h"
#include "modules/ui/cqw_window.h"
#include "modules/ui/glo2p_window.h"
#include "modules/ui/in_old_window.h"
#include "modules/ui/kxw_window.h"
#include "modules/ui/light_window.h"
#include "modules/ui/old_clock_window.h"
#include "modules/ui/old_display_windows.h"
#include "modules/ui/old_hvq_window.h"
#include "modules/ui/old_logic_window.h"
#include "modules/ui/old_rc5_window.h"
#include "modules/ui/sensor_windows.h"
#include "panel/ui/gpn_disp_window.h"
#include "panel/ui/gpn_klok_window.h"
#include "panel/ui/gpn_knop_window.h"
#include "panel/ui/gpn_setting_window.h"
#include "panel/ui/gpn_text_window.h"

namespace zvr::app {

namespace {

// One instantiation per window class, so the table can hold a plain function pointer instead of a
// capturing callable. Each call returns a newly allocated window for the caller to place.
template <class Window> modules::TModuleWindow* made(modules::ModuleWindowContext& context) {
    return new Window(context);
}

// A table row: the id a window is asked for by, and the factory that builds it.
struct ModuleWindowMaker {
    WindowId window;
    modules::TModuleWindow* (*make)(modules::ModuleWindowContext& context);
};

// Every module window the program makes, by its id.
const QList<ModuleWindowMaker>& moduleWindowMakers() {
    // A function-local static, so the list is built once on first use. Each id appears once, so
    // the first match in makeModuleWindow is the only match.
    static const QList<ModuleWindowMaker> makers = {
        {WindowId::KXW, &made<modules::TKXW>},
        {WindowId::BTQ, &made<modules::TBTQ>},
        {WindowId::Glo2P, &made<modules::TGlo2P>},
        {WindowId::CQW, &made<modules::TCQW>},
        {WindowId::PXR, &made<modules::TPXR>},
        {WindowId::VDT, &made<modules::TVDT>},
        {WindowId::PHQ, &made<modules::TPHQ>},
        {WindowId::AYR, &made<modules::TAYR>},
        {WindowId::GWR, &made<modules::TGWR>},
        {WindowId::GWM, &made<modules::TGWM>},
        {WindowId::GWX, &made<modules::TGWX>},
        {WindowId::AVQ, &made<modules::TAVQ>},
        {WindowId::InOld, &made<modules::TInOld>},
        {WindowId::OldLogic, &made<modules::TOldLogic>},
        {WindowId::OldDisplay, &made<modules::TOldDisplay>},
        {WindowId::OldDisplayM, &made<modules::TOldDisplayM>},
        {WindowId::OldHVQ, &made<modules::TOldHVQ>},
        {WindowId::OldKlok, &made<modules::TOldKlok>},
        {WindowId::OldRC5, &made<modules::TOldRC5>},
        {WindowId::GPNKlok, &made<panel::TGPNKlok>},
        {WindowId::AGD, &made<modules::TAGD>},
        {WindowId::GPNSetting, &made<panel::TGPNSetting>},
        {WindowId::GPNKnop, &made<panel::TGPNKnop>},
        {WindowId::GPNText, &made<panel::TGPNText>},
        {WindowId::GPNDisp, &made<panel::TGPNDisp>},
        {WindowId::HVQ, &made<modules::THVQ>},
        {WindowId::HVW, &made<modules::THVW>},
    };
    return makers;
}

// Two quiet exits: no module context means no window at all, and an id without a maker yields
// null, so nothing is registered.
void addModuleWindow(AppContext& context, WindowId window) {
    if (!context.modules)
        return;
    if (modules::TModuleWindow* built = makeModuleWindow(window, *context.modules))
        context.windows.add(window, built);
}

} // namespace

// A linear scan over the maker table. WindowId::CompareInstallation is not in the table, so asking
// for it here returns null.
modules::TModuleWindow* makeModuleWindow(WindowId window, modules::ModuleWindowContext& context) {
    for (const ModuleWindowMaker& maker : moduleWindowMakers()) {
        if (maker.window == window)
            return maker.make(context);
    }
    return nullptr;
}

void addRelayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::KXW);
}

void addButtonWindow(AppContext& context) {
    addModuleWindow(context, WindowId::BTQ);
}

void addDimmerWindow(AppContext& context) {
    addModuleWindow(context, WindowId::Glo2P);
}

void addColourWindow(AppContext& context) {
    addModuleWindow(context, WindowId::CQW);
}

void addDetectorWindows(AppContext& context) {
    addModuleWindow(context, WindowId::PXR);
    addModuleWindow(context, WindowId::VDT);
}

void addLightSensorWindow(AppContext& context) {
    addModuleWindow(context, WindowId::PHQ);
}

void addWindSensorWindow(AppContext& context) {
    addModuleWindow(context, WindowId::AYR);
}

// The compare window takes the module context itself rather than going through makeModuleWindow,
// so it is checked for a module context here and constructed directly.
void addCompareWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::CompareInstallation,
                        new modules::TCompareInstallation(*context.modules));
}

void addArtSoundNuvoWindows(AppContext& context) {
    addModuleWindow(context, WindowId::GWR);
    addModuleWindow(context, WindowId::GWM);
}

void addAudacWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GWX);
}

void addMusicDisplayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::AVQ);
}

void addOldInputWindow(AppContext& context) {
    addModuleWindow(context, WindowId::InOld);
}

void addOldLogicWindow(AppContext& context) {
    addModuleWindow(context, WindowId::OldLogic);
}

void addOldThermostatDisplayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::OldDisplay);
}

void addOldMusicDisplayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::OldDisplayM);
}

void addOldTemperatureSensorWindow(AppContext& context) {
    addModuleWindow(context, WindowId::OldHVQ);
}

void addOldClockWindows(AppContext& context) {
    addModuleWindow(context, WindowId::OldKlok);
    addModuleWindow(context, WindowId::OldRC5);
}

void addPanelClockWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GPNKlok);
}

void addClockWindow(AppContext& context) {
    addModuleWindow(context, WindowId::AGD);
}

void addPanelSettingWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GPNSetting);
}

void addPanelButtonWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GPNKnop);
}

void addPanelTextWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GPNText);
}

void addPanelDisplayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::GPNDisp);
}

void addTemperatureSensorWindow(AppContext& context) {
    addModuleWindow(context, WindowId::HVQ);
}

void addThermostatDisplayWindow(AppContext& context) {
    addModuleWindow(context, WindowId::HVW);
}

// Without the search window there is nothing to link. Module types whose window has not been
// registered are skipped, so any window added after this call gets no jump.
void linkSearchToModuleWindows(AppContext& context) {
    auto* search = context.windows.get<members::TSearchMember>(WindowId::SearchMember);
    if (!search)
        return;
    for (const modules::ModuleType& type : modules::moduleTypes()) {
        auto* window = context.windows.get<modules::TModuleWindow>(type.window);
        if (!window)
            continue;
        // The callback holds the window pointer found now, and forwards the found row's member id,
        // tab and switch number to that window's jumpTo.
        search->setModuleWindow(type.windowClass(), [window](const members::SearchJump& jump) {
            window->jumpTo(jump.memberId, jump.tab, jump.switchNr);
        });
    }
}

} // namespace zvr::app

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

void addRelayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::KXW, new modules::TKXW(*context.modules));
}

void addButtonWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::BTQ, new modules::TBTQ(*context.modules));
}

void addDimmerWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::Glo2P, new modules::TGlo2P(*context.modules));
}

void addColourWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::CQW, new modules::TCQW(*context.modules));
}

void addDetectorWindows(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::PXR, new modules::TPXR(*context.modules));
    context.windows.add(WindowId::VDT, new modules::TVDT(*context.modules));
}

void addLightSensorWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::PHQ, new modules::TPHQ(*context.modules));
}

void addWindSensorWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::AYR, new modules::TAYR(*context.modules));
}

void addCompareWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::CompareInstallation,
                        new modules::TCompareInstallation(*context.modules));
}

void addArtSoundNuvoWindows(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GWR, new modules::TGWR(*context.modules));
    context.windows.add(WindowId::GWM, new modules::TGWM(*context.modules));
}

void addAudacWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GWX, new modules::TGWX(*context.modules));
}

void addMusicDisplayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::AVQ, new modules::TAVQ(*context.modules));
}

void addOldInputWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::InOld, new modules::TInOld(*context.modules));
}

void addOldLogicWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::OldLogic, new modules::TOldLogic(*context.modules));
}

void addOldThermostatDisplayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::OldDisplay, new modules::TOldDisplay(*context.modules));
}

void addOldMusicDisplayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::OldDisplayM, new modules::TOldDisplayM(*context.modules));
}

void addOldTemperatureSensorWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::OldHVQ, new modules::TOldHVQ(*context.modules));
}

void addOldClockWindows(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::OldKlok, new modules::TOldKlok(*context.modules));
    context.windows.add(WindowId::OldRC5, new modules::TOldRC5(*context.modules));
}

void addPanelClockWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GPNKlok, new panel::TGPNKlok(*context.modules));
}

void addClockWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::AGD, new modules::TAGD(*context.modules));
}

void addPanelSettingWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GPNSetting, new panel::TGPNSetting(*context.modules));
}

void addPanelButtonWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GPNKnop, new panel::TGPNKnop(*context.modules));
}

void addPanelTextWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GPNText, new panel::TGPNText(*context.modules));
}

void addPanelDisplayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::GPNDisp, new panel::TGPNDisp(*context.modules));
}

void addTemperatureSensorWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::HVQ, new modules::THVQ(*context.modules));
}

void addThermostatDisplayWindow(AppContext& context) {
    if (!context.modules)
        return;
    context.windows.add(WindowId::HVW, new modules::THVW(*context.modules));
}

void linkSearchToModuleWindows(AppContext& context) {
    auto* search = context.windows.get<members::TSearchMember>(WindowId::SearchMember);
    if (!search)
        return;
    for (const modules::ModuleType& type : modules::moduleTypes()) {
        auto* window = context.windows.get<modules::TModuleWindow>(type.window);
        if (!window)
            continue;
        search->setModuleWindow(type.windowClass(), [window](const members::SearchJump& jump) {
            window->jumpTo(jump.memberId, jump.tab, jump.switchNr);
        });
    }
}

} // namespace zvr::app

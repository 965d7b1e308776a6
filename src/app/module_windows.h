#pragma once

#include "app/app_context.h"
#include "common/window_id.h"

namespace zvr::modules {
class TModuleWindow;
struct ModuleWindowContext;
} // namespace zvr::modules

namespace zvr::app {

// A new module window of that id on the context; null for an id that is no module window.
modules::TModuleWindow* makeModuleWindow(WindowId window, modules::ModuleWindowContext& context);

// The module windows built on the module window base, each registered in its place (the
// members grid's double click opens them through the dispatch table). Left out without
// tables.
void addRelayWindow(AppContext& context);
void addButtonWindow(AppContext& context);
void addDimmerWindow(AppContext& context);
void addColourWindow(AppContext& context);
// The motion detector and the voltage detector.
void addDetectorWindows(AppContext& context);
// The light sensor.
void addLightSensorWindow(AppContext& context);
// The wind sensor.
void addWindSensorWindow(AppContext& context);
// "Installatie vergelijken" (menu Extra).
void addCompareWindow(AppContext& context);
// The audio gateways: the ArtSound and Nuvo gateways, and the Audac matrix.
void addArtSoundNuvoWindows(AppContext& context);
void addAudacWindow(AppContext& context);
// The music display.
void addMusicDisplayWindow(AppContext& context);
// The older push-button input module ("Drukknoppendatabase").
void addOldInputWindow(AppContext& context);
// The older logic output module.
void addOldLogicWindow(AppContext& context);
// The real-time clock module.
void addClockWindow(AppContext& context);
// The older thermostat display, music display and temperature sensor.
void addOldThermostatDisplayWindow(AppContext& context);
void addOldMusicDisplayWindow(AppContext& context);
void addOldTemperatureSensorWindow(AppContext& context);
// The older clock display and the older infrared receiver.
void addOldClockWindows(AppContext& context);
// The graphic panel's clock (the older clock display's window over the panel's timers).
void addPanelClockWindow(AppContext& context);

// The temperature sensor (thermostat) and the thermostat display.
void addTemperatureSensorWindow(AppContext& context);
void addThermostatDisplayWindow(AppContext& context);

// Lets the member search open every registered module window on a found row (its member,
// and the page or switch that shows the row).
// The graphic panel's "Touchscreen" (3.6 Touchscreen Layout).
void addPanelSettingWindow(AppContext& context);
// The graphic panel's "Touchscreen Knoppen" (3.9 Touchscreen Knoppen).
void addPanelButtonWindow(AppContext& context);
// The graphic panel's "Touchscreen tekstschermen" (3.7) and "Touchscreen" displays (3.8).
void addPanelTextWindow(AppContext& context);
void addPanelDisplayWindow(AppContext& context);

void linkSearchToModuleWindows(AppContext& context);

} // namespace zvr::app

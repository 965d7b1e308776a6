#include "app/program_windows.h"

#include "app/arrange_speed_buttons.h"
#include "app/backup_window.h"
#include "app/chooser_windows.h"
#include "app/config_form.h"
#include "app/dossier_window.h"
#include "app/main_form.h"
#include "app/members_window.h"
#include "app/member_windows.h"
#include "app/module_windows.h"
#include "app/pctouch_windows.h"
#include "app/receive_path.h"
#include "app/updater_window.h"
#include "app/window_geometry.h"
#include "app/window_registry.h"
#include "members/ui/create_member.h"
#include "modules/ui/insert_old_windows.h"
#include "modules/ui/module_window.h"
#include "project/project_store.h"

#include <QDialog>

namespace zvr::app {

QString AppContext::zvrIniPath() const {
    return project.zvrIniPath();
}

int execModal(QDialog& dialog) {
    return dialog.exec();
}

TMainForm* createProgramWindows(AppContext& context) {
    WindowRegistry& windows = context.windows;
    // Every window reopens where the user left it (in the user's settings, beside zvr.ini).
    if (!windows.geometry())
        windows.rememberGeometryIn(WindowGeometryKeeper::pathBeside(context.zvrIniPath()));
    // The data modules come first (the project tables, the PC touch tables); the program
    // entry makes them before the windows.
    auto* main = new TMainForm(context);
    windows.add(WindowId::MainForm, main);
    // The module windows reach the program through this, and other windows through the
    // registry.
    if (context.data) {
        context.modules = std::make_shared<modules::ModuleWindowContext>(
            context.platform, context.project, *context.data, context.bus.sender());
        context.modules->monitor = context.monitor;
        context.modules->interpreter = context.interpreter;
        context.modules->handOver = context.handOver;
        context.modules->findWindow = [&windows](WindowId id) { return windows.window(id); };
        context.modules->showWindow = [&windows](WindowId id) { return windows.show(id); };
        context.modules->showHelp = [main] { main->ShowHelp(); };
        context.modules->selectedMembers = [main] {
            return main->members() ? main->members()->selectedMemberIds() : QStringList();
        };
    }
    // Each window in its place; the ones not built yet are left out, which keeps their
    // menu items, start-menu entries and speed buttons disabled:
    addLookup(context);
    addBusMonitor(context);
    linkLookupToBusMonitor(context);
    addChoosers(context);
    addPCTouchscreen(context);
    if (context.modules) // TInsertOld
        windows.add(WindowId::InsertOld, new modules::TInsertOld(*context.modules));
    addButtonWindow(context);
    addOldInputWindow(context); // TInOld
    if (context.modules) // TInsertOldIn
        windows.add(WindowId::InsertOldIn, new modules::TInsertOldIn(*context.modules));
    addRelayWindow(context);
    addPCTouchConfig(context);
    addDimmerWindow(context);
    addDetectorWindows(context);
    addLightSensorWindow(context);
    addOldLogicWindow(context);
    windows.add(WindowId::Config, new TConfig(context));
    addChangeMember(context);
    addArtSoundNuvoWindows(context); // TGWR, TGWM
    if (context.data)
        windows.add(WindowId::CreateMember,
                    new members::TCreateMember(context.appDir, context.platform, *context.data,
                                               context.project));
    addRemoveMember(context);
    addPanelTextWindow(context); // TGPNText
    addOldThermostatDisplayWindow(context);
    addOldMusicDisplayWindow(context);
    // TNYF,
    addWindSensorWindow(context);
    addOldTemperatureSensorWindow(context);
    addPanelClockWindow(context); // TGPNKlok
    addOldClockWindows(context); // TOldKlok, TOldRC5
    addPanelSettingWindow(context); // TGPNSetting
    windows.add(WindowId::DosGeg, new TDosGeg(context));
    addPanelButtonWindow(context); // TGPNKnop
    addPanelDisplayWindow(context); // TGPNDisp
    addClockWindow(context); // TAGD
    addSearchMember(context);
    addTemperatureSensorWindow(context);
    addPCTouchIndexer(context);
    addPCTouchReact(context);
    addTestStrings(context);
    addPCTouchAGD(context);
    addPCTouchHVQ(context);
    // TComportForm, TIPhoneApp,
    // (the phone data module),
    addIPhoneConfig(context);
    windows.add(WindowId::ArrangeSpeedButtons, new TArrangeSpeedButtons(context));
    windows.add(WindowId::Updater, new TUpdater(context));
    windows.add(WindowId::BackUp, new TBackUp(context));
    addAudacWindow(context); // TGWX
    if (context.modules) // TInsertOldGPNBut
        windows.add(WindowId::InsertOldGPNBut, new modules::TInsertOldGPNBut(*context.modules));
    addMusicDisplayWindow(context); // TAVQ
    addThermostatDisplayWindow(context);
    addIPhoneIndexer(context);
    addIPhoneApp(context); // TIPhoneApp, once its configurator and ordering window exist
    addColourWindow(context);
    addPCTouchRGB(context);
    addCompareWindow(context);
    // The search opens the module windows on a found row once they are all there.
    linkSearchToModuleWindows(context);
    return main;
}

} // namespace zvr::app

#include "app/program_windows.h"

#include "app/arrange_speed_buttons.h"
#include "app/chooser_windows.h"
#include "app/config_form.h"
#include "app/main_form.h"
#include "app/receive_path.h"
#include "app/window_registry.h"

#include <QDialog>

namespace zvr::app {

int execModal(QDialog& dialog) {
    return dialog.exec();
}

TMainForm* createProgramWindows(AppContext& context) {
    WindowRegistry& windows = context.windows;
    // The data modules come first (the project tables, the PC touch tables); the program
    // entry makes them before the windows.
    auto* main = new TMainForm(context);
    windows.add(WindowId::MainForm, main);
    // Each window in its place; the ones not built yet are left out, which keeps their
    // menu items, start-menu entries and speed buttons disabled:
    addLookup(context);
    addBusMonitor(context);
    linkLookupToBusMonitor(context);
    addChoosers(context);
    // TPCTouchscreen, TInsertOld, TBTQ, TInOld,
    // TInsertOldIn, TKXW, TPCTouchConfig, TGlo2P, TPXR, TVDT, TPHQ, TOldLogic,
    windows.add(WindowId::Config, new TConfig(context));
    // TChangeMember, TGWR, TGWM, TCreateMember, TRemoveMember, TGPNText, TOldDisplay,
    // TOldDisplayM, TNYF, TAYR, TOldHVQ, TGPNKlok, TOldKlok, TOldRC5, TGPNSetting, TDosGeg,
    // TGPNKnop, TGPNDisp, TAGD, TSearchMember, THVQ, TPCTouchIndexer, TPCTouchReact,
    addTestStrings(context);
    // TPCTouchAGD, TPCTouchHVQ, TComportForm, TIPhoneApp,
    // (the phone data module), TIPhoneConfig,
    windows.add(WindowId::ArrangeSpeedButtons, new TArrangeSpeedButtons(context));
    // TUpdater, TBackUp, TGWX, TInsertOldGPNBut, TAVQ, THVW, TiPhoneIndexer, TCQW,
    // TPCTouchRGB.
    return main;
}

} // namespace zvr::app

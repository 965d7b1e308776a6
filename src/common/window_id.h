#pragma once

#include <QString>

#include <span>

namespace zvr {

// Every window of the program, in the order the program creates them (the window
// registry in app keeps them; the member dispatch and the module types name them here).
// Each exists once for the whole run and is reached through the window registry. The
// read-me window, the about box and the dossier window that is actually shown are made on
// demand and are not listed here.
enum class WindowId {
    MainForm,
    Lookup,
    BusMonitor,
    DataBox,
    AutoProg,
    PCTouchscreen,
    InsertOld,
    BTQ,
    InOld,
    InsertOldIn,
    KXW,
    PCTouchConfig,
    Glo2P,
    PXR,
    VDT,
    PHQ,
    OldLogic,
    Config,
    ChangeMember,
    GWR,
    GWM,
    CreateMember,
    RemoveMember,
    GPNText,
    OldDisplay,
    OldDisplayM,
    NYF,
    AYR,
    OldHVQ,
    GPNKlok,
    OldKlok,
    OldRC5,
    GPNSetting,
    DosGeg,
    GPNKnop,
    GPNDisp,
    AGD,
    SearchMember,
    HVQ,
    PCTouchIndexer,
    PCTouchReact,
    TestStrings,
    PCTouchAGD,
    PCTouchHVQ,
    ComportForm,
    IPhoneApp,
    IPhoneConfig,
    ArrangeSpeedButtons,
    Updater,
    BackUp,
    GWX,
    InsertOldGPNBut,
    AVQ,
    HVW,
    iPhoneIndexer,
    CQW,
    PCTouchRGB,
    // Windows of this program's own, beyond the design's creation order.
    CompareInstallation,
};

// All windows in creation order.
std::span<const WindowId> allWindowIds();

// The window's class name ("TMainForm", "TKXW"); also its objectName.
QString windowClassName(WindowId id);

} // namespace zvr

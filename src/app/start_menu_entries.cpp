/*
 * Builds the fixed table behind the graphical start menu: three main-box entries, each with the
 * object names of its label and its submenu box, plus an ordered list of submenu entries. A small
 * helper turns a caption, an object name and an optional window into one entry. startMenuBoxes
 * hands every caller the same table, which is built once and only read afterwards. An entry
 * without a window opens nothing; choosing it only hides the boxes.
 */
#include "app/start_menu_entries.h"

namespace zvr::app {

namespace {

// Captions are converted from UTF-8, so any non-ASCII character in a caption survives. Object
// names are converted from Latin-1 because they are plain identifiers such as lblMenu2_10.
StartMenuEntry entry(const char* caption, const char* name, std::optional<WindowId> window) {
    return {QString::fromUtf8(caption), QString::fromLatin1(name), window};
}

} // namespace

// Returns the three main-box entries in display order, each with its submenu entries in display
// order.
const QList<StartMenuBox>& startMenuBoxes() {
    // A function-local static is built on the first call only, and that initialisation is
    // thread-safe in C++11 and later. Every caller gets a reference to this one list, and the
    // reference stays valid for the rest of the run. The numbering inside the captions (1.1, 2.10,
    // ...) is plain text and is never parsed, so only the position in the list sets the order.
    static const QList<StartMenuBox> boxes = {
        StartMenuBox{QStringLiteral("1. Softwarefuncties ..."),
                     QStringLiteral("lblMenu1"),
                     QStringLiteral("pnlSubMenu1"),
                     {
                         entry("1.1 PC Touchscreen", "lblMenu1_1", WindowId::PCTouchscreen),
                         entry("1.2 ", "lblMenu1_2", std::nullopt),
                         entry("1.3 iPhone App", "lblMenu1_3", WindowId::IPhoneApp),
                     }},
        StartMenuBox{QStringLiteral("2. Zelvaron Modules ..."),
                     QStringLiteral("lblMenu2"),
                     QStringLiteral("pnlSubMenu2"),
                     {
                         entry("2.1 Ingangsmodules - BTQ", "lblMenu2_1", WindowId::BTQ),
                         entry("2.2 Relaismodule - KXW", "lblMenu2_2", WindowId::KXW),
                         entry("2.3 Dimmodule - GLO2P", "lblMenu2_3", WindowId::Glo2P),
                         entry("2.4 Lichtsensor - PHQ", "lblMenu2_4", WindowId::PHQ),
                         entry("2.5 Bewegingsmelder - PXR", "lblMenu2_5", WindowId::PXR),
                         entry("2.6 Externe spanningslezer - VDT", "lblMenu2_6", WindowId::VDT),
                         entry("2.7 Windsensor - AYR", "lblMenu2_7", WindowId::AYR),
                         entry("2.8 Nuvo Home Audio Comm - GWM", "lblMenu2_8", WindowId::GWM),
                         entry("2.9 Art Sound Home Audio Comm - GWR", "lblMenu2_9", WindowId::GWR),
                         entry("2.10 Code Klavier - NYF", "lblMenu2_10", WindowId::NYF),
                         entry("2.11 RealTime Klok - AGD", "lblMenu2_11", WindowId::AGD),
                         entry("2.12 Temperatuursensor - HVQ", "lblMenu2_12", WindowId::HVQ),
                         entry("2.13 Display Muziek - AVQ", "lblMenu2_13", WindowId::AVQ),
                         entry("2.14 Display Thermostaat - HVW", "lblMenu2_14", WindowId::HVW),
                     }},
        StartMenuBox{QStringLiteral("3. Oude Modules ..."),
                     QStringLiteral("lblMenu3"),
                     QStringLiteral("pnlSubMenu3"),
                     {
                         entry("3.1 Muziek Display", "lblMenu3_1", WindowId::OldDisplayM),
                         entry("3.2 Thermostaat Display", "lblMenu3_2", WindowId::OldDisplay),
                         entry("3.3 Thermostaat Sensor", "lblMenu3_3", WindowId::OldHVQ),
                         entry("3.4 Klok Display", "lblMenu3_4", WindowId::OldKlok),
                         entry("3.5 Klok Touchscreen", "lblMenu3_5", WindowId::GPNKlok),
                         entry("3.6 Touchscreen Layout", "lblMenu3_6", WindowId::GPNSetting),
                         entry("3.7 Touchscreen Tekstschermen", "lblMenu3_7", WindowId::GPNText),
                         entry("3.8 Touchscreen Display", "lblMenu3_8", WindowId::GPNDisp),
                         entry("3.9 Touchscreen Knoppen", "lblMenu3_9", WindowId::GPNKnop),
                         entry("3.10 RC Infrarood ontvanger", "lblMenu3_10", WindowId::OldRC5),
                         entry("3.11 Drukknopprint", "lblMenu3_11", WindowId::InOld),
                         entry("3.12 Logica", "lblMenu3_12", WindowId::OldLogic),
                     }},
    };
    return boxes;
}

} // namespace zvr::app

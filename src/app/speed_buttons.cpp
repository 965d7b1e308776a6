/*
 * Stores which entry of a fixed ten-entry choice list each of the five speed buttons shows. The
 * choices are kept as list indexes in zvr.ini, section Speedb. Reading starts from the defaults
 * and keeps only stored values that fall inside the list.
 */
#include "app/speed_buttons.h"

#include "common/ini_file.h"

namespace zvr::app {

namespace {
const QString kSpeedb = QStringLiteral("Speedb");

QString buttonKey(int slot) {
    // Slots count from 0 and keys from 1: slot 0 is "Button1" and slot 4 is "Button5".
    return QStringLiteral("Button%1").arg(slot + 1);
}
} // namespace

const std::array<SpeedChoice, kSpeedChoiceCount>& speedChoices() {
    // An entry's position is its stored index, so reordering the list changes what saved values
    // mean. Entry 6 has no window.
    static const std::array<SpeedChoice, kSpeedChoiceCount> choices = {
        SpeedChoice{QStringLiteral("PCTouchscreen"), WindowId::PCTouchscreen},
        SpeedChoice{QStringLiteral("iPhone App"), WindowId::IPhoneApp},
        SpeedChoice{QStringLiteral("KXW"), WindowId::KXW},
        SpeedChoice{QStringLiteral("BTQ"), WindowId::BTQ},
        SpeedChoice{QStringLiteral("AGD"), WindowId::AGD},
        SpeedChoice{QStringLiteral("HVQ"), WindowId::HVQ},
        SpeedChoice{QStringLiteral("RVDK"), std::nullopt},
        SpeedChoice{QStringLiteral("Oude logica"), WindowId::OldLogic},
        SpeedChoice{QStringLiteral("Oude drukkn"), WindowId::InOld},
        SpeedChoice{QStringLiteral("Oude thermo"), WindowId::OldHVQ},
    };
    return choices;
}

SpeedButtonChoices defaultSpeedButtonChoices() {
    return {0, 1, 2, 3, 4};
}

SpeedButtonChoices readSpeedButtonChoices(const QString& zvrIniPath) {
    const IniFile ini(zvrIniPath);
    SpeedButtonChoices choices = defaultSpeedButtonChoices();
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        // The slot's current default is the fallback. An out-of-range value, such as Button3=12 or
        // a negative number, leaves choices[2] at 2.
        const int value = ini.readInteger(kSpeedb, buttonKey(slot), choices[slot]);
        if (value >= 0 && value < kSpeedChoiceCount)
            choices[slot] = value;
    }
    return choices;
}

Status writeSpeedButtonChoices(const QString& zvrIniPath, const SpeedButtonChoices& choices) {
    IniFile ini(zvrIniPath);
    for (int slot = 0; slot < kSpeedButtonCount; ++slot) {
        // Stops at the first failed write. Later slots are not attempted, and earlier ones stay
        // written.
        if (Status s = ini.writeInteger(kSpeedb, buttonKey(slot), choices[slot]); !s)
            return s;
    }
    return {};
}

} // namespace zvr::app

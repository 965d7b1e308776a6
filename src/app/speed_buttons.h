#pragma once

#include "app/window_id.h"
#include "common/result.h"

#include <QString>

#include <array>
#include <optional>

namespace zvr::app {

constexpr int kSpeedButtonCount = 5;
constexpr int kSpeedChoiceCount = 10;

// What one entry of the speed-button choice list does: show a window, or (no window) say
// that the screen cannot be shown yet.
struct SpeedChoice {
    QString text;
    std::optional<WindowId> window;
};

inline const QString kScreenNotAvailableMessage =
    QStringLiteral("Dit scherm kan nog niet weergegeven worden");

// The ten entries of the choice list, by stored index.
const std::array<SpeedChoice, kSpeedChoiceCount>& speedChoices();

// The stored choice of each speed button, Choise1 .. Choise5.
using SpeedButtonChoices = std::array<int, kSpeedButtonCount>;

// 0, 1, 2, 3, 4.
SpeedButtonChoices defaultSpeedButtonChoices();
// zvr.ini section Speedb, Button1 .. Button5. A value that does not parse or lies outside
// the list reads as the button's default.
SpeedButtonChoices readSpeedButtonChoices(const QString& zvrIniPath);
Status writeSpeedButtonChoices(const QString& zvrIniPath, const SpeedButtonChoices& choices);

} // namespace zvr::app

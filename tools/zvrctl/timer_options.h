#pragma once

#include "modules/clock_module.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zvrctl {

// The options that set line 1 of a clock module's timer, shared by `zvrctl clock timer` and
// `zvrctl action --timer T`: with a value --at HH:MM, --day TEXT|N (the day of the week, a text
// of the window's list or its code 0..10), --date D/M (0: every day or month), --info TEXT; as
// flags --pulse and --no-pulse.
const QStringList& timerValueOptions();
const QStringList& timerFlagOptions();
// Whether any of them is given.
bool hasTimerOptions(const QHash<QString, QString>& values, const QStringList& flags);
// Each option given replaces its field of `settings` (the line as stored), within the ranges of
// the window's lists (hour 0-23, minute 0-59, day 0-31, month 0-12, day of the week 0-10).
// Throws UsageError for a value that is not of its form or outside its range, and for --pulse
// with --no-pulse.
void applyTimerOptions(const QHash<QString, QString>& values, const QStringList& flags,
                       zvr::modules::TimerSettings& settings);

} // namespace zvrctl

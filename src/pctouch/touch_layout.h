#pragma once

#include "common/result.h"

#include <QString>

namespace zvr::pctouch {

// Section [PCTouch] of ProjSett.ini: the PC touch panel's layout and behaviour (button and
// navigation sizes, spacing, fonts, the screen saver, the button sound, the top picture).
struct TouchLayout {
    int nw = 100, aw = 100, nh = 50, ah = 50;
    int NavHOL = 10, NavVOL = 10, ButHOL = 10, ButVOL = 10;
    int NavFontH = 15, ButFontH = 15;
    int NavWidth = 220;
    bool ScreenSaver = true;
    int ScreenSaveT = 240;
    bool ButSound = false;
    QString TopImage; // default: AppDir + "Picture/Touch/Touch.gif"

    // Reads the section; absent keys take their defaults.
    static TouchLayout read(const QString& projSettPath, const QString& appDir);
    // Writes the section's keys at once; other keys of the file stay as they are.
    Status write(const QString& projSettPath) const;
};

} // namespace zvr::pctouch

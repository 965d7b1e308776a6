/*
 * Loads and saves the panel's layout numbers, flags and top picture in the PCTouch section of the
 * project settings file. The read and write paths share one table of integer keys and field
 * pointers, so each number is stored under the same key both ways. Reading starts from the
 * struct's initialised defaults and keeps each one for an absent key.
 */
#include "pctouch/touch_layout.h"

#include "common/app_dir.h"
#include "common/ini_file.h"

#include <utility>
#include <vector>

namespace zvr::pctouch {

namespace {

const QString kPCTouch = QStringLiteral("PCTouch");

using L = TouchLayout;
// Key name paired with a pointer to the int member it fills. A new int setting needs only a row
// here to be both read and written.
const std::vector<std::pair<const char*, int L::*>>& numberKeys() {
    static const std::vector<std::pair<const char*, int L::*>> keys = {
        {"nw", &L::nw},
        {"aw", &L::aw},
        {"nh", &L::nh},
        {"ah", &L::ah},
        {"NavHOL", &L::NavHOL},
        {"NavVOL", &L::NavVOL},
        {"ButHOL", &L::ButHOL},
        {"ButVOL", &L::ButVOL},
        {"NavFontH", &L::NavFontH},
        {"ButFontH", &L::ButFontH},
        {"NavWidth", &L::NavWidth},
        {"ScreenSaveT", &L::ScreenSaveT}};
    return keys;
}

} // namespace

TouchLayout TouchLayout::read(const QString& projSettPath, const QString& appDir) {
    const IniFile ini(projSettPath);
    TouchLayout l;
    // The field's current value, which is its struct default, is passed as the fallback, so an
    // absent key leaves that default in place.
    for (const auto& [key, field] : numberKeys())
        l.*field = ini.readInteger(kPCTouch, QString::fromLatin1(key), l.*field);
    l.ScreenSaver = ini.readBool(kPCTouch, QStringLiteral("ScreenSaver"), true);
    l.ButSound = ini.readBool(kPCTouch, QStringLiteral("ButSound"), false);
    // The default picture is built from appDir at read time, so it follows the application folder
    // when no TopImage key is stored.
    l.TopImage = ini.readString(kPCTouch, QStringLiteral("TopImage"),
                                joinPath(appDir, QStringLiteral("Picture/Touch/Touch.gif")));
    return l;
}

Status TouchLayout::write(const QString& projSettPath) const {
    IniFile ini(projSettPath);
    // All values are gathered as text first. The flags become "1" or "0".
    std::vector<std::pair<QString, QString>> entries;
    for (const auto& [key, field] : numberKeys())
        entries.emplace_back(QString::fromLatin1(key), QString::number(this->*field));
    entries.emplace_back(QStringLiteral("ScreenSaver"),
                         ScreenSaver ? QStringLiteral("1") : QStringLiteral("0"));
    entries.emplace_back(QStringLiteral("ButSound"),
                         ButSound ? QStringLiteral("1") : QStringLiteral("0"));
    entries.emplace_back(QStringLiteral("TopImage"), TopImage);
    for (const auto& [key, value] : entries) {
        // Writing stops at the first failed key and returns its status. Keys written before it
        // stay written.
        if (const Status s = ini.writeString(kPCTouch, key, value); !s)
            return s;
    }
    return {};
}

} // namespace zvr::pctouch

#pragma once

#include "demo_description.h"

#include "common/result.h"

#include <QString>
#include <QStringList>
#include <QTime>

// Makes a project folder from a description (demo_description.h) with the program's own
// tables: the members as the creation window makes them (member type, picture, module
// settings, pairs, dimmer scenes, audio zones, default action rows), the described action
// rows filled in, and every table file written as the program writes it.
namespace zvr::demo {

// The MemberID of a new member: group × 1000 + address, the creation time's minutes,
// seconds and milliseconds (decimals without leading zeros), the first two characters of
// the name and of the version. Keuken, KXW_3, group 1, address 17 at 10:41:07.250 gives
// "1017417250KeKX".
QString composeMemberId(int group, int address, QTime created, const QString& name,
                        const QString& version);
// The second member of a pair: the decimal of group × 1000 + address + minutes + seconds +
// milliseconds of the first member's entry, then the same two plus two characters.
QString composePairMemberId(int group, int address, QTime created, const QString& name,
                            const QString& version);
// A companion member (dimmer scene, audio zone): the decimal of group × 1000 + address + k,
// then the first six characters of the entered name and of the entered version.
QString composeCompanionMemberId(int group, int address, int k, const QString& name,
                                 const QString& version);

struct DemoSummary {
    int members = 0;
    int actionRowsInUse = 0; // rows switched on, presets included
    QStringList files;       // written, relative to the folder
};

// Writes the project that the description makes into dir (made when missing): Members.xml,
// every other table file of a project and ProjSett.ini. Files of those names are replaced;
// nothing else in dir is touched.
Result<DemoSummary> writeDemoProject(const Description& description, const QString& dir);

// What differs between dir and the project the description makes: one line per file that
// is missing, differs, or is in dir without being made. Empty when dir is up to date.
Result<QStringList> compareDemoProject(const Description& description, const QString& dir);

} // namespace zvr::demo

#pragma once

#include "demo_description.h"

#include "common/result.h"

#include <QString>
#include <QStringList>
#include <QTime>

// Makes a project folder from a description (demo_description.h) with the program's own
// tables: the members made by member creation itself (members/member_creation.h: member
// type, picture, module settings, pairs, dimmer scenes, audio zones, default action rows),
// the described action rows filled in, and every table file written as the program writes
// it.
namespace zvr::demo {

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

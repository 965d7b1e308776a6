#pragma once

#include "common/result.h"
#include "panel/panel_memory.h"
#include "panel/panel_picture.h"

#include <QString>
#include <QStringList>

namespace zvr::data {
class Table;
}
namespace zvr::members {
class TableFiles;
}
namespace zvr::project {
class ProjectTableSet;
}

namespace zvr::panel {

// One part of a panel that is programmed and checked as a whole: the start rows (2 and 3),
// a sensor's rows (1..4 of its block), a screen picture (from the screen's row, the
// default picture, or a file given instead), touch switches of a screen (first..last), a text
// screen's line or whole screen, a display, or a clock timer with its text (number 0: every
// timer).
struct PanelJob {
    enum class Kind { Start, Sensor, Picture, Switches, Text, Display, Timer };
    Kind kind = Kind::Start;
    int number = 0;      // the sensor or screen, 1..16; the timer, 1..83
    QString pictureFile; // a picture to send instead of the screen's own
    int firstSwitch = 0; // Switches: 1..60
    int lastSwitch = 0;
    int line = 0; // Text: the line 1..16; 0 for the whole screen
};

// Where the panel's records and pictures are found.
struct PanelPlace {
    project::ProjectTableSet& tables;
    members::TableFiles& files;
    QString projectDir;
    QString programDir;
};

// The member at A + 1 in the panel's group (its name), or none: what a transfer to bank 1
// would overwrite.
BankOneUser memberAtNextAddress(const data::Table& members, int group, int address);

// What the job writes into the panel of the member (its group and address), position by
// position, from the member's records as they stand in the tables; refused as the transfer
// refuses (a screen outside 1..16, bank 1 unusable, no picture file), when the members file
// cannot be read for a picture that goes to the next address (who is there cannot be checked),
// and when the member has no records (`CreateGPNModule` first). What the installer should know
// of what is sent (a picture of another size than the screen's, the default picture sent for a
// screen whose own picture is gone) is added to `notes`.
Result<QList<PositionValue>> jobPositions(const PanelPlace& place, const QString& memberId,
                                          int group, int address, const PanelJob& job,
                                          QStringList* notes = nullptr);

} // namespace zvr::panel

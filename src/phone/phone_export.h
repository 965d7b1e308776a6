#pragma once

// The phone app's data set: the project name, the symbol of a button, and the export of
// the tables the phone reads into a folder of the project ("IOSExport").

#include "common/result.h"
#include "data/table.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zvr::phone {

class PhoneTables;

// The folder below the project folder the export copies into.
inline constexpr QLatin1String kExportFolder{"IOSExport"};

// The files the phone reads, in the order they are copied. The reactions (iPhoneReact.xml)
// are kept with the project but never exported.
const QStringList& exportedFiles();

// The project name the phone shows: the whole name of the project folder's last element
// (blanks included; separators "/" and "\" both count, a trailing one is ignored).
QString projectNameOf(const QString& projDir);

// The symbol ("Dim") a button takes with its member: 1 "Lamp" for a dimmer (Function 128)
// below address 120; otherwise 0 "Geen afbeelding" below address 229 and 1 from 229 on.
int symbolFor(int function, int address);

// The five symbols of "Bijhorend symbool", in Dim order.
const QStringList& symbolNames();
// The symbol "Lamp".
inline constexpr int kLampSymbol = 1;

// Writes one table to its file, named relative to the project folder (the project store's
// save, or a plain file write).
using TableWriter = std::function<Status(data::Table&, const QString& file)>;

struct ExportRequest {
    QString projDir;      // the project folder the files are copied from
    QString exportDir;    // the target folder; empty: projDir + "/IOSExport"
    QStringList comforts; // Comfort1..Comfort4 (missing ones take their defaults)
    // The clock module's table (AGD.xml): written first so timers posted but not yet
    // saved go out current. May be null (then AGD.xml is copied as it is on disk).
    data::Table* clockTable = nullptr;
};

struct ExportResult {
    QString exportDir;
    QStringList copied; // the files copied, in order
};

// "Data exporteren": writes the clock table, then the navigation, button, action,
// reaction tables; sets the settings row (ProjectName, Comfort1..4; made when missing)
// and writes it; creates the target folder; copies exportedFiles() into it in order,
// replacing older copies. The first failure stops the export with the system's error
// text (the copies made before it stay).
Result<ExportResult> exportPhoneData(PhoneTables& tables, const ExportRequest& request,
                                     const TableWriter& write);

} // namespace zvr::phone

#pragma once

#include "common/result.h"
#include "modules/module_types.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace zvr::data {
class Table;
}

namespace zvr::project {
class ProjectStore;
}

namespace zvr::modules {

// `FormShow` step 1: the action table is read again from its project file, in place: the
// table stays open for every window and screen that shares it (a closed table is opened).
// Rows changed and not yet saved (an import, "DataSets vervolledigen", another window through
// the hand-over) are written to the file first, so the reload never discards them; when that
// write fails the table is left as it is (not reloaded) and the failure returned. A file that
// cannot be read leaves the table open with the rows just written.
Status reloadActionTable(project::ProjectStore& store, data::Table& actions);

// `FormClose`: a pending edit posted and the table written to its file. The table stays open:
// the project store owns it, and other windows may be using it. When the write fails the
// table keeps its rows and the failure names the file.
Status saveActionTable(project::ProjectStore& store, data::Table& actions);

// Whether the current member (the table follows it as a detail) has rows, whatever the view
// filter shows.
bool memberHasRows(data::Table& actions);

// Algorithm 3: the default rows the member lacks, as the type's default-row data gives them
// (members/default_rows.h: slot range and preset rows), each appended and posted; saved
// with the table.
Status createMemberDefaultRows(const ModuleType& type, data::Table& actions,
                               const QString& memberId);

// The question of a member without rows.
inline const QString kCreateRowsQuestion =
    QStringLiteral("No correct data for the selected module is found.\rWe will create the data "
                   "for you");

// Writes fields into the member's row at the slot (added when missing) and posts it, with the
// view filter off meanwhile (as it was afterwards); on a refusal the edit is cancelled.
Status storeMemberRow(data::Table& actions, const QString& memberId, int actionNr,
                      const QList<std::pair<QString, QVariant>>& fields);

// The current row given the values and posted; on a failure the edit is cancelled.
Status editActionRow(data::Table& actions, const QList<std::pair<QString, QVariant>>& values);

// `EraseAction` ("Wis actie"): Function 0, no target, off; posted. Nothing is sent.
Status eraseActionRow(data::Table& actions);
// The On_Off double click: the current row switched on or off and posted.
Status toggleActionRow(data::Table& actions);
// "Data invoegen...": the current row switched on and posted, ready for the chooser.
Status switchOnActionRow(data::Table& actions);

} // namespace zvr::modules

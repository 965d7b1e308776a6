#pragma once

#include "common/result.h"
#include "members/table_files.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::data {
class ProjectTables;
}

namespace zvr::members {

// One table the member search counts in: its search view, the action table it reads, and
// the module window that holds its rows.
struct SearchTable {
    QString key;         // "BTQ": the counter, radio and grid are named after it
    QString view;        // "cdsLOBTQ"
    QString actionTable; // "cdsBtq"
    QString file;        // "BTQ.xml"
    QString window;      // "TBTQ"
};
// In the search's order: BTQ, KXW, InOld, OldLogic, Glo2P, PXR, VDT, PHQ, AYR, AGD.
const QList<SearchTable>& searchTables();
const SearchTable* searchTable(const QString& key);

struct SearchCount {
    QString key;
    int count = 0;
    QString problem; // why the table could not be read; empty when it was
};

// Fills every search view with all rows of its action table and counts the rows whose
// ActionID is the member. An action table that is open is read from memory, so that rows
// not yet written (a removal, a module window's edits) count as they are; a closed one is
// read from its file. Nothing is closed or read again, so no unsaved row is lost.
QList<SearchCount> searchMember(data::ProjectTables& tables, TableFiles& files,
                                const QString& memberId);

// The module window that holds a found row, and what it shows there.
struct SearchJump {
    QString window;   // "TKXW"
    QString memberId; // the row's owner: the window's RememberID
    std::optional<int> tab;
    std::optional<int> switchNr; // the input windows: their rows filtered on "Switch = "
};
// The relay window's tab for a slot: 3 -> 0; 14..19, 26..33 -> 1; 20..25, 34..41 -> 2;
// 42..122 -> 3; none otherwise.
std::optional<int> relayTab(int actionNr);
// The legacy logic window's tab: 8..14 -> 0; 15..21 -> 1; 65..96 -> 2; none otherwise.
std::optional<int> oldLogicTab(int actionNr);
// The jump for a row of a search view (its MemberID, ActionNr and Switch).
SearchJump searchJump(const SearchTable& table, const QString& memberId, int actionNr,
                      int switchNr);

} // namespace zvr::members

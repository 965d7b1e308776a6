#pragma once

#include "common/result.h"
#include "members/table_files.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zvr::data {
class ProjectTables;
}

namespace zvr::members {

// The action tables a removal goes through, in order: their rows that target the member
// are switched off and emptied, the member's own rows are deleted.
const QStringList& removalTables();
// The tables a removal leaves as they are; their rows that target the member remain.
const QStringList& removalUntouchedTables();

// Rows of one table that still name the removed member.
struct RemainingReferences {
    QString table; // component name
    QString file;  // its file name ("HVQ.xml")
    int rows = 0;
};

struct MemberRemoval {
    QString name;        // the removed member's name
    int detached = 0;    // rows that targeted it, now empty
    int deleted = 0;     // its own rows
    QStringList written; // the tables written, members last
    QList<RemainingReferences> remaining;
};

// The stored positions of the columns a detached row empties (-1: the table has none).
struct TargetColumns {
    int target = -1;
    int onOff = -1;
    int function = -1;
    int flank = -1;
};
// Empties a row's target as a member's removal does: no target, switched off, function 0, no
// edge.
void detachTarget(QList<QVariant>& row, const TargetColumns& columns);

// Removes a member from the project: every row of removalTables() that targets it gets
// On_Off false, Function 0, an empty ActionID (and Flank 0 where rows have edges); its own
// rows and its member row are deleted; every table that changed and the members are written
// at once and the member views reloaded. All or nothing: every change is worked out first;
// a table that cannot be read refuses the removal, a file that cannot be written puts every
// table back as it was (files already written included) and names the file. A member that
// is part of a module is refused with the window's message.
Result<MemberRemoval> removeMember(data::ProjectTables& tables, TableFiles& files,
                                   const QString& memberId);

// "Dit adres hoort bij een module en wordt in principe niet verwijderd ..."
extern const QString kModulePartRemoveWarning;
// The note after a removal that left rows in the untouched tables.
QString remainingReferencesText(const QList<RemainingReferences>& remaining);

} // namespace zvr::members

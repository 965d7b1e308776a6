#pragma once

#include <QString>

// The names of the columns that many tables share, spelled once: the members table's own,
// and those of every action table. A table's rarer columns are named where it is defined.
namespace zvr::data::column {

inline const QString MemberID = QStringLiteral("MemberID");
inline const QString Name = QStringLiteral("Name");
inline const QString Group = QStringLiteral("Group");
inline const QString Address = QStringLiteral("Address");
inline const QString Version = QStringLiteral("Version");
inline const QString Pins = QStringLiteral("Pins");
inline const QString MemberType = QStringLiteral("MemberType");

inline const QString ActionNr = QStringLiteral("ActionNr");
inline const QString ActionID = QStringLiteral("ActionID");
inline const QString Function = QStringLiteral("Function");
inline const QString On_Off = QStringLiteral("On_Off");
inline const QString Switch = QStringLiteral("Switch");
inline const QString Register = QStringLiteral("Register");
inline const QString Flank = QStringLiteral("Flank");
inline const QString DataName = QStringLiteral("DataName");
inline const QString DataAd = QStringLiteral("DataAd");
inline const QString DataGr = QStringLiteral("DataGr");

} // namespace zvr::data::column

// The members table's index by MemberID, for those that find a member without moving through
// the table.
namespace zvr::data::index {

inline const QString MembersByMemberId = QStringLiteral("cdsMembersIndexMemberID");

} // namespace zvr::data::index

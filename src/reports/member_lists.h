#pragma once

#include "common/result.h"
#include "reports/table_report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::reports {

// The printed member lists of the members window.
enum class MemberList { Inputs, Logic, Complete };

struct MemberListDefinition {
    MemberList list;
    QString name;           // on the command line: "inputs", "logic", "complete"
    QString menuCaption;    // "Print lijst ingangen"
    QString definitionFile; // the report definition it stands for, in the Reports folder
    QString outputFile;     // in the project folder: "MembersIN.PDF"
    QString title;          // printed above the list
    // The members filter the list sets (it stays in force afterwards); none keeps the
    // filter as it is.
    std::optional<QString> filter;
    QList<ReportColumn> columns;
};

// Inputs (Version beginning with BTQ or kb_, "MembersIN.PDF"), logic functions (KXW or
// Q_1, "MembersLogic.PDF"), complete (the members as filtered, "MembersOS.PDF").
const QList<MemberListDefinition>& memberListDefinitions();
const MemberListDefinition& memberListDefinition(MemberList list);
std::optional<MemberList> memberListByName(const QString& name);

// The list's file in a project folder.
QString memberListPath(const QString& projectDir, MemberList list);

// Sets the list's filter on the members table (a filter that stays in force, as the
// members window shows it afterwards), then writes the visible members, in the table's
// order, to a PDF file at outputPath. The table's cursor goes to its first row when the
// filter changes.
Status printMemberList(data::Table& members, MemberList list, const QString& projectName,
                       const QDate& date, const QString& outputPath);

} // namespace zvr::reports

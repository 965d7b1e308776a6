#pragma once

#include "common/result.h"
#include "reports/table_report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::data {
class Table;
}

namespace zvr::reports {

// The printed list of the push-button window ("Print module"): the switches and registers
// of one input member, with the target, function, edge and whether the register is in use.
inline const QString kButtonListDefinition = QStringLiteral("PrintBTQ.rav");
inline const QString kButtonListFile = QStringLiteral("BTQ.PDF");
QString buttonListPath(const QString& projectDir);

const QList<ReportColumn>& buttonListColumns();

// The member's rows (the table's current master row), whatever the view: the view is
// switched off for the reading and put back afterwards, with the cursor where it was. The
// rows come in slot order, each starting with memberName.
Result<QList<QStringList>> buttonListRows(data::Table& actions, const QString& memberName);

Status printButtonList(const QList<QStringList>& rows, const QString& projectName,
                       const QDate& date, const QString& outputPath);

} // namespace zvr::reports

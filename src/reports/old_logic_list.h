#pragma once

#include "common/result.h"
#include "reports/table_report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zvr::data {
class Table;
}

namespace zvr::reports {

// The printed legacy lines of the output and logic import ("Print Module"): the lines the
// window shows, with their target, function and state.
inline const QString kOldLogicListDefinition = QStringLiteral("PrintOldLogic.rav");

const QList<ReportColumn>& oldLogicListColumns();

// The visible lines of cdsOutlogicDbfXml (filter and module as they are) into a PDF at
// outputPath, titled with the legacy module's name.
Status printOldLogicList(const data::Table& lines, const QString& moduleName,
                         const QString& projectName, const QDate& date, const QString& outputPath);

} // namespace zvr::reports

/*
 * Prints the legacy logic lines. A fixed seven-column layout, built once and shared, is applied to
 * whatever rows the given table currently shows; the report is titled with the module name and
 * written through writePdf.
 */
#include "reports/old_logic_list.h"

namespace zvr::reports {

const QList<ReportColumn>& oldLogicListColumns() {
    // The shares total 1+4+1+1+5+3+1 = 16, so Uitgang, at 5, gets just under a third of the page
    // width.
    static const QList<ReportColumn> columns = {
        {QStringLiteral("VOLGNUM"), QStringLiteral("Nr"), 1},
        {QStringLiteral("ACTIENAAM"), QStringLiteral("Actie"), 4},
        {QStringLiteral("ACTGROEP"), QStringLiteral("Gr"), 1},
        {QStringLiteral("ACTADRES"), QStringLiteral("Ad"), 1},
        {QStringLiteral("ACTUITGANG"), QStringLiteral("Uitgang"), 5},
        {QStringLiteral("FUNCTIE"), QStringLiteral("Functie"), 3},
        {QStringLiteral("AAN_AF"), QStringLiteral("Aan"), 1},
    };
    return columns;
}

Status printOldLogicList(const data::Table& lines, const QString& moduleName,
                         const QString& projectName, const QDate& date, const QString& outputPath) {
    // The table is only read, never refiltered: its current filter decides which lines print.
    TableReport report = tableReport(lines, oldLogicListColumns());
    report.title = moduleName;
    report.projectName = projectName;
    report.date = date;
    return writePdf(report, outputPath);
}

} // namespace zvr::reports

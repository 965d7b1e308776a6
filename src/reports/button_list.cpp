/*
 * Builds and prints the push-button list of one member. Rows are read from the actions table
 * through the shared column list, their first cell is set to the member name, and they are ordered
 * by slot. printButtonList takes its titles and widths from that same list, so the printed columns
 * line up with the rows read.
 */
#include "reports/button_list.h"

#include "data/table.h"

#include <QDir>

#include <algorithm>

namespace zvr::reports {

QString buttonListPath(const QString& projectDir) {
    return QDir(projectDir).filePath(kButtonListFile);
}

// Each entry gives the field, the printed title and a relative width. Index 0 (Module) is
// overwritten with the member name, and index 3 (ActionNr) is the slot used for sorting.
const QList<ReportColumn>& buttonListColumns() {
    static const QList<ReportColumn> columns = {
        {QStringLiteral("Module"), QStringLiteral("Module"), 4},
        {QStringLiteral("Switch"), QStringLiteral("S"), 1},
        {QStringLiteral("Register"), QStringLiteral("R"), 1},
        {QStringLiteral("ActionNr"), QStringLiteral("Slot"), 1},
        {QStringLiteral("AName"), QStringLiteral("Actie"), 6},
        {QStringLiteral("Afct"), QStringLiteral("Functie"), 2},
        {QStringLiteral("Aflank"), QStringLiteral("Flank"), 3},
        {QStringLiteral("On_Off"), QStringLiteral("Aan"), 1},
    };
    return columns;
}

Result<QList<QStringList>> buttonListRows(data::Table& actions, const QString& memberName) {
    if (!actions.isOpen())
        return makeError(QStringLiteral("De tabel van de drukknoppen is niet open."));
    const bool wasFiltered = actions.isFiltered();
    const int oldPosition = actions.position();
    actions.setFiltered(false);
    TableReport report = tableReport(actions, buttonListColumns());
    for (QStringList& row : report.rows)
        row[0] = memberName;
    // Slots compare as numbers, so "2" comes before "10". A missing or non-numeric slot counts as
    // 0 and sorts first. The stable sort keeps the table's order among equal slots.
    std::stable_sort(report.rows.begin(), report.rows.end(),
                     [](const QStringList& a, const QStringList& b) {
                         return a.value(3).toInt() < b.value(3).toInt();
                     });
    actions.setFiltered(wasFiltered);
    // The old position is restored only while it is still inside the table. A position of -1 or
    // one past the end leaves the cursor where setFiltered put it.
    if (oldPosition >= 0 && oldPosition < actions.recordCount())
        actions.moveTo(oldPosition);
    return report.rows;
}

// The PDF is built from the given rows as they are. Headers and widths follow buttonListColumns in
// the same order.
Status printButtonList(const QList<QStringList>& rows, const QString& projectName,
                       const QDate& date, const QString& outputPath) {
    TableReport report;
    report.title = QStringLiteral("Drukknoppen");
    report.projectName = projectName;
    report.date = date;
    for (const ReportColumn& c : buttonListColumns()) {
        report.headers << c.title;
        report.widths << c.width;
    }
    report.rows = rows;
    return writePdf(report, outputPath);
}

} // namespace zvr::reports

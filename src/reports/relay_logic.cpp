/*
 * Defines the three printed relay-logic reports and gathers and prints their rows. relayLogicRows
 * narrows the action table to a slot view for a moment, copies the visible rows with the member
 * name in the first cell, and then puts back the table's filter text, filtered state and cursor.
 * printRelayLogic takes such rows, adds the fixed headers, widths and title, and writes the PDF.
 * Rows are plain text, so gathering and printing can happen separately.
 */
#include "reports/relay_logic.h"

#include "data/table.h"

#include <QDir>

namespace zvr::reports {

const QList<RelayLogicDefinition>& relayLogicDefinitions() {
    static const QList<RelayLogicDefinition> definitions = {
        {RelayLogic::And, QStringLiteral("kxw-and"), QStringLiteral("Print And"),
         QStringLiteral("PrintKXW_AND.rav"), QStringLiteral("KXW_AND.PDF"),
         QStringLiteral("And functie")},
        {RelayLogic::Or, QStringLiteral("kxw-or"), QStringLiteral("Print Or"),
         QStringLiteral("PrintKXW_OR.rav"), QStringLiteral("KXW_OR.PDF"),
         QStringLiteral("Or functie")},
        {RelayLogic::Loop, QStringLiteral("kxw-loop"), QStringLiteral("Print Loop"),
         QStringLiteral("PrintKXW_LOOP.rav"), QStringLiteral("KXW_LOOP.PDF"),
         QStringLiteral("Loop functie")},
    };
    return definitions;
}

const RelayLogicDefinition& relayLogicDefinition(RelayLogic logic) {
    for (const RelayLogicDefinition& d : relayLogicDefinitions()) {
        if (d.logic == logic)
            return d;
    }
    // Only reached for a value outside the enum; it falls back to the first definition, the And
    // report.
    return relayLogicDefinitions().first();
}

std::optional<RelayLogic> relayLogicByName(const QString& name) {
    for (const RelayLogicDefinition& d : relayLogicDefinitions()) {
        // Case-insensitive, so "KXW-AND" selects the And report; an unknown name gives nullopt.
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d.logic;
    }
    return std::nullopt;
}

QString relayLogicPath(const QString& projectDir, RelayLogic logic) {
    // QDir::filePath joins the folder and the fixed file name with a separator.
    return QDir(projectDir).filePath(relayLogicDefinition(logic).outputFile);
}

const QList<ReportColumn>& relayLogicColumns() {
    // The shares total 17; Omschrijving, at 6, gets about 35% of the width.
    static const QList<ReportColumn> columns = {
        {QStringLiteral("Module"), QStringLiteral("Module"), 4},
        {QStringLiteral("ActionNr"), QStringLiteral("Slot"), 1},
        {QStringLiteral("ActionID"), QStringLiteral("Doel"), 3},
        {QStringLiteral("Afct"), QStringLiteral("Functie"), 2},
        {QStringLiteral("On_Off"), QStringLiteral("Aan"), 1},
        {QStringLiteral("AName"), QStringLiteral("Omschrijving"), 6},
    };
    return columns;
}

Result<QList<QStringList>> relayLogicRows(data::Table& actions, const QString& slotView,
                                          const QString& memberName) {
    // The filter text, the filtered flag and the cursor are saved first, because applying the slot
    // view moves the cursor and the caller's view must look unchanged afterwards.
    const QString oldFilter = actions.filter();
    const bool wasFiltered = actions.isFiltered();
    const int oldPosition = actions.position();
    // If the slot view cannot be applied, its error is returned before any row is read.
    if (const Status s = actions.applyFilter(slotView); !s)
        return s.error();
    // The member column is not a table column: it stays empty in the table's report.
    TableReport report = tableReport(actions, relayLogicColumns());
    // The first cell is the Module column because relayLogicColumns lists it first. tableReport
    // gives each row one cell per column, so that index exists.
    for (QStringList& row : report.rows)
        row[0] = memberName;
    (void)actions.setFilter(oldFilter);
    actions.setFiltered(wasFiltered);
    // The cursor is put back only if the old position still lies inside the restored records. A
    // saved -1 (no current row), or a row past the end, leaves the cursor where the filter change
    // put it.
    if (oldPosition >= 0 && oldPosition < actions.recordCount())
        actions.moveTo(oldPosition);
    return report.rows;
}

Status printRelayLogic(RelayLogic logic, const QList<QStringList>& rows, const QString& projectName,
                       const QDate& date, const QString& outputPath) {
    TableReport report;
    report.title = relayLogicDefinition(logic).title;
    report.projectName = projectName;
    report.date = date;
    // Headers and widths are built just as tableReport builds them, so rows from relayLogicRows
    // line up with these columns.
    for (const ReportColumn& c : relayLogicColumns()) {
        report.headers << c.title;
        report.widths << c.width;
    }
    report.rows = rows;
    return writePdf(report, outputPath);
}

} // namespace zvr::reports

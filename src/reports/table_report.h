#pragma once

#include "common/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::data {
class Table;
}

namespace zvr::reports {

// A column of a printed list: the table column it shows, its title, and its share of the
// page width (relative to the other columns).
struct ReportColumn {
    QString field;
    QString title;
    int width = 1;
};

// A titled table of text rows, ready to be printed.
struct TableReport {
    QString title;       // "Lijst compleet"
    QString projectName; // printed beside the title
    QDate date;          // printed under the title
    QStringList headers;
    QList<int> widths; // one per header
    QList<QStringList> rows;
};

// The visible rows of a table (its filter, master link and active index as they are), in
// order, without moving its cursor. Booleans read "Ja" or "Nee"; a column the table does
// not have stays empty.
TableReport tableReport(const data::Table& table, const QList<ReportColumn>& columns);

// Renders the report to a PDF file with Qt's own PDF writer: A4, the title with the
// project name and the date on every page, the column headers repeated on every page,
// "Pagina n van m" at the foot, text kept as text (selectable and searchable). Texts too
// wide for their column are shortened with an ellipsis. The file is written whole or not
// at all. Needs a QGuiApplication (fonts).
Status writePdf(const TableReport& report, const QString& path);

} // namespace zvr::reports

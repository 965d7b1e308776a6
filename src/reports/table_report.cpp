/*
 * Turns a data table into a text-only TableReport and renders such a report to an A4 PDF.
 * tableReport reads the chosen columns of every visible record as display text. writePdf opens a
 * QSaveFile and lets PageLayout measure the page and fonts once. It then paints each page with a
 * title block, a header row, that page's slice of rows and a footer, and commits the file only
 * after the painter has ended. All positions are in writer dots at 300 per inch, inside 15 mm
 * margins.
 */
#include "reports/table_report.h"

#include "data/table.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace zvr::reports {

namespace {

// With 15 mm margins the printable A4 width is 180 mm, about 2126 of these dots.
constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 15.0;
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 14;

QString cellText(const data::Table& table, int position, int column) {
    // A negative column gives an empty cell, and so does an invalid value. Booleans are printed as
    // Ja or Nee instead of going through valueText.
    if (column < 0)
        return {};
    const QVariant value = table.valueAt(position, column);
    if (!value.isValid())
        return {};
    if (table.column(column).type == data::ColumnType::Boolean)
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nee");
    return data::valueText(table.column(column).type, value);
}

// One line per cell: line breaks inside a value become blanks.
QString oneLine(QString text) {
    // CRLF is replaced first, so a Windows line break becomes one blank rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Measures everything once, from the writer's page and fonts, so every page uses the same row
// height, column spans and rows per page. It holds a reference to the report, which must outlive
// it.
class PageLayout {
public:
    PageLayout(const TableReport& report, QPdfWriter& writer)
        : m_report(report), m_titleFont(QStringLiteral("DejaVu Sans")),
          m_headerFont(QStringLiteral("DejaVu Sans")), m_bodyFont(QStringLiteral("DejaVu Sans")) {
        m_titleFont.setPointSize(kTitlePoints);
        m_titleFont.setBold(true);
        m_headerFont.setPointSize(kBodyPoints);
        m_headerFont.setBold(true);
        m_bodyFont.setPointSize(kBodyPoints);
        m_width = writer.width();
        m_height = writer.height();
        const QFontMetrics title(m_titleFont, &writer);
        const QFontMetrics body(m_bodyFont, &writer);
        m_titleHeight = title.height();
        m_lineHeight = body.height();
        m_rowHeight = body.height() * 13 / 10;
        m_padding = body.averageCharWidth() / 2;
        // Room above the table for the title, the date line, one blank line and the header row.
        // The header is drawn one row height above m_tableTop.
        m_tableTop = m_titleHeight + m_lineHeight * 2 + m_rowHeight;
        m_footerTop = m_height - m_lineHeight;
        const int rowsHigh = (m_footerTop - m_lineHeight / 2 - m_tableTop) / m_rowHeight;
        // At least one row per page, so pageCount never divides by zero, however large the fonts.
        m_rowsPerPage = std::max(1, rowsHigh);

        // Each share counts as at least 1, so a zero or negative width still gets a column.
        int total = 0;
        for (int w : report.widths)
            total += std::max(1, w);
        int x = 0;
        int used = 0;
        for (int i = 0; i < report.headers.size(); ++i) {
            used += std::max(1, report.widths.value(i, 1));
            // Each right edge comes from the running sum rather than from adding rounded widths,
            // so the last column ends exactly at the page width. qint64 keeps width × share from
            // overflowing. With shares 2, 2, 12 and width 2126 the edges fall at 265, 531 and
            // 2126.
            const int right = total > 0 ? int(qint64(m_width) * used / total) : m_width;
            m_columns.append({x, right - x});
            x = right;
        }
    }

    int pageCount() const {
        // Ceiling division, with one page even for an empty report, so the headers and footer
        // still print: 120 rows at 55 per page give (120 + 54) / 55 = 3 pages.
        return std::max<int>(1, int((m_report.rows.size() + m_rowsPerPage - 1) / m_rowsPerPage));
    }

    void paintPage(QPainter& painter, int page) const {
        const int pages = pageCount();
        painter.setPen(Qt::black);
        painter.setFont(m_titleFont);
        QString title = m_report.title;
        if (!m_report.projectName.isEmpty())
            title += QStringLiteral(" - ") + m_report.projectName;
        painter.drawText(QRect(0, 0, m_width, m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
        painter.setFont(m_bodyFont);
        painter.drawText(
            QRect(0, m_titleHeight, m_width, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Datum: ") + m_report.date.toString(QStringLiteral("dd-MM-yyyy")));

        const int headerTop = m_tableTop - m_rowHeight;
        painter.setFont(m_headerFont);
        drawRow(painter, headerTop, m_report.headers);
        // The rule sits just above the first body row, under the header.
        painter.drawLine(0, m_tableTop - 2, m_width, m_tableTop - 2);

        painter.setFont(m_bodyFont);
        // The page's slice of rows: with 55 rows per page, page index 1 covers rows 55 to 109, and
        // the last page stops at the row count.
        const qsizetype first = qsizetype(page) * m_rowsPerPage;
        const qsizetype last = std::min<qsizetype>(m_report.rows.size(), first + m_rowsPerPage);
        for (qsizetype r = first; r < last; ++r) {
            const int top = m_tableTop + int(r - first) * m_rowHeight;
            // Shading counts from the page's first row, so every page begins with an unshaded row.
            if ((r - first) % 2 == 1)
                painter.fillRect(QRect(0, top, m_width, m_rowHeight), QColor(0xf0, 0xf0, 0xf0));
            drawRow(painter, top, m_report.rows.at(r));
        }

        // Pages are counted from 0 here, hence page + 1 in the footer.
        painter.drawText(QRect(0, m_footerTop, m_width, m_lineHeight), Qt::AlignCenter,
                         QStringLiteral("Pagina %1 van %2").arg(page + 1).arg(pages));
    }

private:
    struct Span {
        int x;
        int width;
    };

    // Cells missing from a short row read as empty through value, and cells beyond the column
    // count are not drawn. Text is inset by the padding on both sides and elided to the remaining
    // width, which is clamped at 0 for very narrow columns.
    void drawRow(QPainter& painter, int top, const QStringList& cells) const {
        const QFontMetrics metrics = painter.fontMetrics();
        for (int c = 0; c < m_columns.size(); ++c) {
            const Span& span = m_columns.at(c);
            const int inner = std::max(0, span.width - 2 * m_padding);
            const QString text = metrics.elidedText(oneLine(cells.value(c)), Qt::ElideRight, inner);
            painter.drawText(QRect(span.x + m_padding, top, inner, m_rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

    const TableReport& m_report;
    QFont m_titleFont;
    QFont m_headerFont;
    QFont m_bodyFont;
    int m_width = 0;
    int m_height = 0;
    int m_titleHeight = 0;
    int m_lineHeight = 0;
    int m_rowHeight = 0;
    int m_padding = 0;
    int m_tableTop = 0;
    int m_footerTop = 0;
    int m_rowsPerPage = 1;
    QList<Span> m_columns;
};

} // namespace

TableReport tableReport(const data::Table& table, const QList<ReportColumn>& columns) {
    TableReport report;
    QList<int> numbers;
    for (const ReportColumn& c : columns) {
        report.headers << c.title;
        report.widths << c.width;
        // Field names are resolved to column indexes once, before the record loop; every record is
        // then read by position.
        numbers << table.columnIndex(c.field);
    }
    for (int position = 0; position < table.recordCount(); ++position) {
        QStringList row;
        for (int number : numbers)
            row << cellText(table, position, number);
        report.rows << row;
    }
    return report;
}

Status writePdf(const TableReport& report, const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(
            QStringLiteral("%1 kan niet geschreven worden: %2").arg(path, file.errorString()));
    {
        // The writer and painter live in this inner scope, so both are finished and destroyed
        // before the file is committed.
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Zelvaron Configuratiesoftware"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            // Discards the temporary file, so the target is neither created nor replaced.
            file.cancelWriting();
            return makeError(QStringLiteral("%1 kan niet geschreven worden.").arg(path));
        }
        const PageLayout layout(report, writer);
        for (int page = 0; page < layout.pageCount(); ++page) {
            // The first page exists once painting begins, so a new page is started only between
            // pages.
            if (page > 0)
                writer.newPage();
            layout.paintPage(painter, page);
        }
        painter.end();
    }
    // Only now does the finished PDF replace the target; a failing commit returns its error text.
    if (!file.commit())
        return makeError(
            QStringLiteral("%1 kan niet geschreven worden: %2").arg(path, file.errorString()));
    return {};
}

} // namespace zvr::reports

/*
 * Recovers what it can from a damaged table file. The text up to and including <ROWDATA> is read
 * as a packet of its own by appending the closing tags, which yields the fields. Each ROW element
 * is then cut out and read the same way, between that header and the closing tags. A row that
 * reads alone, as exactly one row with the same fields, is kept; every other row is recorded in
 * lost with its line number.
 */
#include "data/datapacket/salvage.h"

namespace zvr::datapacket {

namespace {

const QByteArray kRowData = "<ROWDATA>";
const QByteArray kRowDataEnd = "</ROWDATA>";

// The start of the next ROW element at or after `from` (not ROWDATA); -1 when there is none.
qsizetype nextRow(const QByteArray& bytes, qsizetype from) {
    // Matches of "<ROW" not followed by a blank or '/' are passed over, so "<ROWDATA>" never
    // counts. A match at the very end of the bytes reads '\0' and is skipped too.
    for (qsizetype at = bytes.indexOf("<ROW", from); at >= 0; at = bytes.indexOf("<ROW", at + 4)) {
        const char after = at + 4 < bytes.size() ? bytes[at + 4] : '\0';
        if (after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '/')
            return at;
    }
    return -1;
}

QString lostText(const QByteArray& bytes, qsizetype at, qsizetype end) {
    const qsizetype line = bytes.left(at).count('\n') + 1;
    QString text = QString::fromUtf8(bytes.mid(at, qMin<qsizetype>(end - at, 80)));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (end - at > 80)
        text += QStringLiteral("...");
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

} // namespace

Salvaged salvageBytes(const QByteArray& bytes, const QList<FieldDef>& fallbackFields) {
    Salvaged result;
    const QByteArray closing = "\n" + closingBytes();
    QByteArray header;
    qsizetype bodyStart = 0;
    if (const qsizetype rowData = bytes.indexOf(kRowData); rowData >= 0) {
        header = bytes.left(rowData + kRowData.size());
        // The header's fields stand, and the row search starts after the header, only when the
        // header with the closing tags reads as a whole file.
        if (const auto fields = readBytes(header + closing, QString()); fields) {
            result.packet.fields = fields->fields;
            result.fieldsFromFile = true;
            bodyStart = header.size();
        }
    }
    if (!result.fieldsFromFile) {
        result.packet.fields = fallbackFields;
        header = headerBytes(fallbackFields);
    }
    result.complete = bytes.indexOf(kRowDataEnd, bodyStart) >= 0;

    for (qsizetype at = nextRow(bytes, bodyStart); at >= 0;) {
        const qsizetype next = nextRow(bytes, at + 4);
        const qsizetype close = bytes.indexOf("/>", at);
        // A "/>" belongs to this row only if it comes before the next row starts. Otherwise the
        // row runs to the next row, or to the end of the bytes, and is lost without being read.
        const bool closed = close >= 0 && (next < 0 || close < next);
        const qsizetype end = closed ? close + 2 : (next >= 0 ? next : bytes.size());
        bool read = false;
        if (closed) {
            const auto row = readBytes(header + bytes.mid(at, end - at) + closing, QString());
            // A row that reads under different fields, or reads as more than one row, is lost.
            if (row && row->rows.size() == 1 && row->fields == result.packet.fields) {
                result.packet.rows.append(row->rows.first());
                read = true;
            }
        }
        if (!read)
            result.lost << lostText(bytes, at, end);
        at = next;
    }
    return result;
}

} // namespace zvr::datapacket

/*
 * Appends rows to a data-packet file by writing them over its closing tags and then writing the
 * closing tags again. open() checks the header byte for byte and looks for the closing tags at the
 * end. It counts whole ROW lines with a chunked scan of the body. A file without closing tags is
 * cut after its last whole row and closed. Rows wait as text in m_waiting until write(), which
 * checks that the file still ends where it was left before it writes rows and tags in one call;
 * m_closingAt and m_rowCount move on only after that call succeeds.
 */
#include "data/datapacket/appending_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zvr::datapacket {

namespace {

// Each read of the body scan takes at most 4 MiB, so a large log is counted without holding it in
// memory whole.
constexpr qint64 kChunk = 4 * 1024 * 1024;

Error fileError(const QString& path, const QString& reason) {
    return makeError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

bool startsWithHeader(QFile& file, const QByteArray& header) {
    return file.read(header.size()) == header;
}

// The rows after the header: how many whole ROW lines there are, and where the last one
// ends. Every line of the file's body is one row; a line is whole when it ends with "/>\n".
struct Body {
    int rows = 0;
    qint64 lastRowEnd = 0;
};

// Counts the newlines that follow "/>". The last two bytes of each chunk are carried in `before`,
// so a "/>\n" split across two reads is still found: a chunk ending in "/>" followed by one
// starting with "\n" gives c1 = before[1] = '>' and c2 = before[0] = '/'.
Body scanBody(QFile& file, qint64 from, qint64 to) {
    Body body;
    // A body with no whole row leaves lastRowEnd just after the header, so mending such a file
    // leaves the header and closing tags only.
    body.lastRowEnd = from;
    file.seek(from);
    char before[2] = {0, 0};
    qint64 at = from;
    while (at < to) {
        const QByteArray chunk = file.read(std::min(kChunk, to - at));
        if (chunk.isEmpty())
            break;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            if (chunk[i] != '\n')
                continue;
            const char c1 = i >= 1 ? chunk[i - 1] : before[1];
            const char c2 = i >= 2 ? chunk[i - 2] : (i == 1 ? before[1] : before[0]);
            if (c1 == '>' && c2 == '/') {
                ++body.rows;
                body.lastRowEnd = at + i + 1;
            }
        }
        if (chunk.size() >= 2) {
            before[0] = chunk[chunk.size() - 2];
            before[1] = chunk[chunk.size() - 1];
        } else {
            before[0] = before[1];
            before[1] = chunk[0];
        }
        at += chunk.size();
    }
    return body;
}

} // namespace

// The fields are handed to the RowFormatter, which is also where fields() reads them back from.
AppendingFile::AppendingFile(QString path, QList<FieldDef> fields)
    : m_path(std::move(path)), m_rows(std::move(fields)), m_closing(closingBytes()) {}

bool AppendingFile::hasLayout(const QString& path, const QList<FieldDef>& fields) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && startsWithHeader(file, headerBytes(fields));
}

bool AppendingFile::endsClosed(const QString& path) {
    QFile file(path);
    const QByteArray closing = closingBytes();
    return file.open(QIODevice::ReadOnly) && file.size() >= closing.size() &&
           file.seek(file.size() - closing.size()) && file.read(closing.size()) == closing;
}

Result<AppendingFile> AppendingFile::open(const QString& path, const QList<FieldDef>& fields) {
    if (!QFileInfo::exists(path))
        return makeError(QStringLiteral("Cannot open %1: the file does not exist").arg(path));
    AppendingFile appending(path, fields);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fileError(path, file.errorString());
    const QByteArray header = headerBytes(fields);
    if (!startsWithHeader(file, header))
        return makeError(
            QStringLiteral("%1: not a file this program wrote for these fields").arg(path));
    const QByteArray& closing = appending.m_closing;
    const qint64 size = file.size();
    bool closed = false;
    // A file shorter than header plus closing tags cannot carry both, so it is treated as an
    // interrupted write.
    if (size >= header.size() + closing.size()) {
        file.seek(size - closing.size());
        closed = file.read(closing.size()) == closing;
    }
    const qint64 bodyEnd = closed ? size - closing.size() : size;
    // The scan stops before the closing tags, so their own line ("</DATAPACKET>\n" follows
    // "</ROWDATA>\n") is never counted as a row.
    const Body body = scanBody(file, header.size(), bodyEnd);
    appending.m_rowCount = body.rows;
    if (closed) {
        appending.m_closingAt = bodyEnd;
        return appending;
    }
    // A write that did not finish: the file ends after its last whole row, closed again.
    if (!file.resize(body.lastRowEnd) || !file.seek(body.lastRowEnd) ||
        file.write(closing) != closing.size() || !file.flush())
        return fileError(path, file.errorString());
    // The counted rows stay as they are: the cut removes only the partial line after the last
    // whole row.
    appending.m_closingAt = body.lastRowEnd;
    return appending;
}

void AppendingFile::addRow(const QVariant* values, qsizetype count) {
    // The row is formatted to text right away, so later changes to the caller's values do not
    // reach it.
    m_rows.append(m_waiting, values, count);
    ++m_waitingRows;
}

void AppendingFile::dropWaitingRows() {
    // Emptied, not freed: the next rows fill the same buffer instead of growing a new one.
    m_waiting.resize(0);
    m_waitingRows = 0;
}

// Does nothing and succeeds when no row waits, without opening the file.
Status AppendingFile::write() {
    if (m_waitingRows == 0)
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return fileError(m_path, file.errorString());
    // The file must be exactly as this object left it. For example, with m_closingAt = 1000 and
    // closing tags of 25 bytes, only a 1025-byte file is written to.
    if (file.size() != m_closingAt + m_closing.size())
        return fileError(m_path, QStringLiteral("the file was changed by another program"));
    QByteArray bytes = m_waiting.toUtf8();
    // The UTF-8 byte count, not waitingSize()'s character count, is what moves m_closingAt,
    // because non-ASCII text takes more bytes than characters.
    const qint64 rowBytes = bytes.size();
    bytes += m_closing;
    if (!file.seek(m_closingAt) || file.write(bytes) != bytes.size() || !file.flush()) {
        // The error text is taken before the repair calls, which could replace it.
        const QString reason = file.errorString();
        // The rows that did reach the disk are taken back: the file is as it was.
        file.resize(m_closingAt + m_closing.size());
        // The closing tags are written again at their old place, over any row bytes that reached
        // the disk.
        if (file.seek(m_closingAt))
            file.write(m_closing);
        return fileError(m_path, reason);
    }
    // These counters change only after a full write and flush, so a failed write leaves the
    // waiting rows to be tried again.
    m_closingAt += rowBytes;
    m_rowCount += m_waitingRows;
    dropWaitingRows();
    return {};
}

} // namespace zvr::datapacket

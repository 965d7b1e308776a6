#pragma once

#include "common/result.h"
#include "data/datapacket/datapacket.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace zvr::datapacket {

// A data-packet file that grows by rows written in front of its closing tags, so that a
// file of any size takes a new row in the time of that row (the day's bus log). The file
// stays exactly what toBytes() writes for its rows: any reader of the format opens it.
//
// Writing: the new rows and the closing tags go to the file in one write at the place of
// the old closing tags. The file is whole before and after; a crash in the middle of that
// write can leave it without its closing tags, and the next open() cuts it after its last
// whole row and closes it again, so a crash loses at most the rows of that write.
//
//     auto file = AppendingFile::open(path, table.toPacket().fields);
//     file->addRow(values, count);   // waits in memory
//     Status s = file->write();      // on the disk
class AppendingFile {
public:
    // Whether the file at path is one this program wrote for exactly these fields (the
    // same header, byte for byte), which open() can take.
    static bool hasLayout(const QString& path, const QList<FieldDef>& fields);
    // Whether the file ends with the closing tags as this program writes them.
    static bool endsClosed(const QString& path);

    // Takes the file at path for appending: counts its rows, and mends a file that a crash
    // left without its closing tags. An error when it cannot be read or written, or when
    // it is not a file with this layout (hasLayout()).
    static Result<AppendingFile> open(const QString& path, const QList<FieldDef>& fields);

    const QString& path() const { return m_path; }
    const QList<FieldDef>& fields() const { return m_rows.fields(); }
    // The rows in the file; the rows waiting to be written.
    int rowCount() const { return m_rowCount; }
    int waitingRows() const { return m_waitingRows; }
    // The size of the waiting rows' text, in characters.
    qsizetype waitingSize() const { return m_waiting.size(); }

    // A row to write (values in field order); it waits until write().
    void addRow(const QVariant* values, qsizetype count);
    // Writes the waiting rows and the closing tags after the last row. On failure the file
    // keeps (or is given back) its previous rows and closing tags, and the rows go on
    // waiting. A file that was changed by someone else meanwhile is refused.
    Status write();
    // Forgets the waiting rows.
    void dropWaitingRows();

private:
    AppendingFile(QString path, QList<FieldDef> fields);

    QString m_path;
    RowFormatter m_rows;
    QByteArray m_closing;
    qint64 m_closingAt = 0; // where the closing tags begin
    int m_rowCount = 0;
    QString m_waiting;
    int m_waitingRows = 0;
};

} // namespace zvr::datapacket

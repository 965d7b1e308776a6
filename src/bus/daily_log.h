#pragma once

#include "common/result.h"
#include "data/datapacket/appending_file.h"
#include "data/table.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include <optional>

namespace zvr::bus {

// One logged telegram.
struct LogRow {
    QDate date;
    QTime time;
    int aad = 0;
    int agr = 0;
    QString name;     // the sender's name, or a single space
    QString function; // the function name
};

// The installer's messages when the log cannot be written (file, then the reason).
QString logWriteFailedText(const QString& file, const QString& reason);
QString logRowsLostText(const QString& file, int rows, const QString& reason);
QString logKeptOpenText(const QString& file, int rows, const QString& reason);

// "14:5:9": hours, minutes, seconds in decimal without leading zeros.
QString logTimeText(const QTime& time);
// "1-12-2012": day, month, year.
QString logDateText(const QDate& date);

// The daily bus log: the log table (cdsBusMonitor) bound to the day's file ("BusMon" + year
// + month + day + ".xml" in the project folder). Rows are added to the end of the file
// (datapacket::AppendingFile), never by writing the file whole, and the log holds in memory
// only the rows of the last few seconds: a day of any length logs at the same speed in the
// same memory. The file is a data-packet file like any table's at every moment; the bus
// monitor's log view (cdsLookBusm) reads it when it is opened.
//
// The log keeps the table's file (data::TableFileKeeper): binding the table (loading it
// from the day's file) opens it empty and gives the file to the log, which counts its rows
// (a file of another layout is rewritten once in this program's layout); saving the table
// writes the waiting rows. Rows are written at least every few seconds while they arrive,
// when many are waiting, and before the table is closed or bound again (a project save, a
// project switch, the settings saved, the monitor window closed), so no close drops them.
// A crash loses at most those seconds, never the file.
//
// Rows are logged only while the table is open on a file: closing it pauses logging until
// it is bound again.
//
// Each row's Date is the day it was interpreted: the file name alone does not tell the
// days apart (1 December and 21 January 2012 both give BusMon2012121.xml), and a run past
// midnight keeps writing to the file of the day it was bound.
class DailyLog : public QObject, private data::TableFileKeeper {
    Q_OBJECT
public:
    // At least this often while rows arrive.
    static constexpr int kFlushIntervalMs = 3000;
    // Rows are written at once when this much text waits (a burst on the bus).
    static constexpr qsizetype kMaxWaitingText = 256 * 1024;

    explicit DailyLog(data::Table* log, QObject* parent = nullptr);
    ~DailyLog() override;

    data::Table* table() const { return m_log; }
    // The table is open on its file: rows are logged.
    bool isOpen() const;
    // The file the log is bound to; empty when none.
    QString file() const;
    // The rows of the day's log: in the file and waiting to be written.
    int rowCount() const;

    // Adds the row with Nr = rows of the log + 1; false (nothing logged) when the log is
    // not open.
    bool append(const LogRow& row);

    // Writes the waiting rows to the file now.
    Status flush();
    // Writes the waiting rows and closes the table (closed also when writing fails; the
    // rows that could not be written are reported).
    Status close();
    // Writes the waiting rows and closes the table, so that logging pauses until the table is
    // bound again (the bus monitor closing). When the rows cannot be written the table stays
    // open with them, they are tried again as any waiting rows, and the installer is told.
    Status pause();
    // The last write failed: the rows wait for a write that succeeds.
    bool isFailing() const { return m_failing; }

    bool hasUnwrittenRows() const { return m_file && m_file->waitingRows() > 0; }
    // The longest time rows wait (kFlushIntervalMs unless a test says otherwise).
    void setFlushIntervalMs(int ms) { m_intervalMs = ms; }
    int flushIntervalMs() const { return m_intervalMs; }

Q_SIGNALS:
    // Rows were written to the log file, or could not be (they wait for the next try, or,
    // when the table was closed meanwhile, are lost: the message says how many).
    void written(const QString& file);
    void writeFailed(const QString& message);
    // A Dutch text for the installer that names the file: the first failed write after one
    // that succeeded (not every retry of the same failure), rows lost because the table
    // closed while they could not be written, and a pause refused to keep unwritten rows.
    void installerWarning(const QString& text);

private:
    Status takeFile(const QString& path) override;
    Status writeFile(const QString& path) override;
    // The table was closed: the waiting rows are written and the file is let go.
    void release();
    void scheduleFlush();
    Status failed(const QString& message);
    void warnInstaller(const QString& text);
    // flush(); tellInstaller false when the caller reports the failure itself.
    Status writeWaiting(bool tellInstaller);
    const QString& timeText(const QTime& time);
    const QString& dateText(const QDate& date);

    QPointer<data::Table> m_log;
    QList<datapacket::FieldDef> m_fields;
    std::optional<datapacket::AppendingFile> m_file;
    QTimer m_flushTimer;
    int m_intervalMs = kFlushIntervalMs;
    bool m_failing = false;
    // Where each value goes in a file row, and the width of the text columns.
    int m_nr = -1, m_date = -1, m_time = -1, m_aad = -1, m_agr = -1, m_name = -1, m_fct = -1;
    QList<int> m_widths;
    QList<QVariant> m_values;
    // The last date and second as text: rows of the same second share their text.
    QDate m_lastDate;
    QString m_lastDateText;
    int m_lastSecond = -1;
    QString m_lastTimeText;
};

} // namespace zvr::bus

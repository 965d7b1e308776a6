#pragma once

#include "common/result.h"

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

namespace zvr::data {
class Table;
}

namespace zvr::bus {

// Where a table's file is: the project store binds the log table to the day's file
// ("BusMon" + year + month + day + ".xml" in the project folder) and writes it.
class TableFileStore {
public:
    virtual ~TableFileStore() = default;
    // The file the table is bound to; empty when it is not bound.
    virtual QString boundFile(const data::Table* table) const = 0;
    // Writes the table whole to its file (through a save-file: the file is replaced only
    // when the new one is complete).
    virtual Status saveTable(data::Table* table) = 0;
};

// One logged telegram.
struct LogRow {
    QDate date;
    QTime time;
    int aad = 0;
    int agr = 0;
    QString name;     // the sender's name, or a single space
    QString function; // the function name
};

// "14:5:9": hours, minutes, seconds in decimal without leading zeros.
QString logTimeText(const QTime& time);
// "1-12-2012": day, month, year.
QString logDateText(const QDate& date);

// The daily bus log: rows in the log table (cdsBusMonitor), written to the day's file at
// least every few seconds while rows arrive, and on every close. A crash loses at most
// those seconds, never the file (the store writes through a save-file).
//
// Rows are logged only while the table is open: the store opens it bound to the day's
// file when logging is on (SetTheBusMonitor); closing it (the bus monitor window, a
// project save) pauses logging until it is bound again.
//
// Each row's Date is the day it was interpreted: the file name alone does not tell the
// days apart (1 December and 21 January 2012 both give BusMon2012121.xml), and a run past
// midnight keeps writing to the file of the day it was bound.
class DailyLog : public QObject {
    Q_OBJECT
public:
    // At least this often while rows arrive; when writing the file takes long (a very big
    // day) the interval grows so that writing takes at most a tenth of the time.
    static constexpr int kFlushIntervalMs = 3000;

    DailyLog(data::Table* log, TableFileStore* store, QObject* parent = nullptr);
    ~DailyLog() override;

    data::Table* table() const { return m_log; }
    bool isOpen() const;
    // The file the log is bound to; empty when none.
    QString file() const;

    // Appends the row with Nr = rows in the table + 1; false (nothing logged) when the
    // table is closed or refuses the row.
    bool append(const LogRow& row);

    // Writes the table to its file now when rows were added since the last write.
    Status flush();
    // Writes the table to its file and closes it (closed also when writing fails).
    Status close();

    bool hasUnwrittenRows() const { return m_unwritten; }
    // The shortest time between two writes (kFlushIntervalMs unless a test says otherwise)
    // and the time until the next write as it is now.
    void setFlushIntervalMs(int ms) { m_baseIntervalMs = m_intervalMs = ms; }
    int flushIntervalMs() const { return m_intervalMs; }

Q_SIGNALS:
    // The log file was written, or could not be (the rows stay in the table and are
    // written at the next try).
    void written(const QString& file);
    void writeFailed(const QString& message);

private:
    void scheduleFlush();
    const QString& timeText(const QTime& time);
    const QString& dateText(const QDate& date);

    data::Table* m_log;
    TableFileStore* m_store;
    QTimer m_flushTimer;
    int m_baseIntervalMs = kFlushIntervalMs;
    int m_intervalMs = kFlushIntervalMs;
    bool m_unwritten = false;
    // Column numbers.
    int m_nr = -1, m_date = -1, m_time = -1, m_aad = -1, m_agr = -1, m_name = -1, m_fct = -1;
    // The last date and second as text: rows of the same second share their text.
    QDate m_lastDate;
    QString m_lastDateText;
    int m_lastSecond = -1;
    QString m_lastTimeText;
};

} // namespace zvr::bus

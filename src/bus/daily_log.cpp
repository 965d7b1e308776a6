/*
 * Binds a log table to an appending file and adds each logged telegram as a row at the file's end.
 * The constructor finds where each bus-log column sits among the file's fields and registers the
 * log as the table's file keeper. The table then calls takeFile when it is bound and writeFile
 * when it is saved. append fills one reused value row and hands it to the file, where it waits
 * until written: at once when enough text waits, otherwise when the single-shot timer fires.
 * Failed writes are retried on the timer, and release writes one last time before dropping the
 * file.
 */
#include "bus/daily_log.h"

#include "common/log.h"

#include <algorithm>

namespace zvr::bus {

// No leading zeros: 14:05:09 becomes "14:5:9".
QString logTimeText(const QTime& time) {
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute()) +
           QLatin1Char(':') + QString::number(time.second());
}

// 1 December 2012 becomes "1-12-2012".
QString logDateText(const QDate& date) {
    return QString::number(date.day()) + QLatin1Char('-') + QString::number(date.month()) +
           QLatin1Char('-') + QString::number(date.year());
}

QString logWriteFailedText(const QString& file, const QString& reason) {
    return QStringLiteral("Het logboek van de busmonitor kan niet geschreven worden in \"%1\".\r"
                          "%2\rDe lijnen blijven bewaard en worden geschreven zodra dat weer "
                          "lukt.")
        .arg(file, reason);
}

// arg(rows) fills the lowest marker %1 first; file and reason then fill %2 and %3.
QString logRowsLostText(const QString& file, int rows, const QString& reason) {
    return QStringLiteral("%1 lijnen van het logboek van de busmonitor konden niet geschreven "
                          "worden in \"%2\" en zijn verloren.\r%3")
        .arg(rows)
        .arg(file, reason);
}

// File and reason fill %1 and %2 first; rows then fills the remaining %3.
QString logKeptOpenText(const QString& file, int rows, const QString& reason) {
    return QStringLiteral("Het logboek van de busmonitor kan niet geschreven worden in \"%1\".\r"
                          "%2\r%3 lijnen wachten nog: het logboek blijft open en de lijnen "
                          "worden geschreven zodra dat weer lukt.")
        .arg(file, reason)
        .arg(rows);
}

DailyLog::DailyLog(data::Table* log, QObject* parent) : QObject(parent), m_log(log) {
    m_flushTimer.setSingleShot(true);
    // Single-shot, so one timeout brings one write, however many rows arrived meanwhile.
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { (void)flush(); });
    // Without a table the log never opens: isOpen stays false and append refuses rows.
    if (!m_log)
        return;
    m_fields = m_log->toPacket().fields;
    // The place of a column among the file's fields.
    const auto field = [this](const char* name) {
        // The table column is mapped to its place among the stored columns, which is its place in
        // a file row; it is -1 when the column is missing or not stored.
        return int(m_log->storedColumns().indexOf(m_log->columnIndex(QLatin1String(name))));
    };
    m_nr = field("Nr");
    m_date = field("Date");
    m_time = field("Time");
    m_aad = field("Aad");
    m_agr = field("Agr");
    m_name = field("AName");
    m_fct = field("AFct");
    // A single missing column drops the table, so nothing is ever logged.
    if (std::min({m_nr, m_date, m_time, m_aad, m_agr, m_name, m_fct}) < 0) {
        qCWarning(lcBus) << m_log->componentName() << "lacks a column of the bus log";
        m_log = nullptr;
        return;
    }
    for (const datapacket::FieldDef& f : std::as_const(m_fields))
        m_widths << f.width;
    // One value row is reused by every append; the fields append does not set keep their earlier
    // values.
    m_values.resize(m_fields.size());
    m_log->setFileKeeper(this);
    // Closing the table releases the file, which writes the waiting rows first.
    connect(m_log, &data::Table::closed, this, &DailyLog::release);
}

DailyLog::~DailyLog() {
    release();
    // The keeper is cleared only while it is still this log.
    if (m_log && m_log->fileKeeper() == this)
        m_log->setFileKeeper(nullptr);
}

bool DailyLog::isOpen() const {
    return m_log && m_log->isOpen() && m_file;
}

QString DailyLog::file() const {
    return m_file ? m_file->path() : QString();
}

int DailyLog::rowCount() const {
    // Waiting rows count too, so Nr keeps rising between writes: 10 rows in the file plus 2
    // waiting give the next row Nr 13.
    return m_file ? m_file->rowCount() + m_file->waitingRows() : 0;
}

Status DailyLog::takeFile(const QString& path) {
    release();
    // A file of this program's layout is taken as it is, and mended when a crash cut it
    // (it then no longer reads as a whole). A file from elsewhere (another program, an
    // earlier layout) is read whole and written once in this program's layout, after which
    // rows are added to its end.
    const bool ownLayout =
        datapacket::AppendingFile::hasLayout(path, m_fields) &&
        (datapacket::AppendingFile::endsClosed(path) || !datapacket::readFile(path));
    if (!ownLayout) {
        m_log->setFileKeeper(nullptr);
        Status s = m_log->loadFromFile(path);
        if (s)
            s = m_log->saveToFile(path);
        // The rows read for the rewrite are dropped from the table; from here on they live only in
        // the file.
        m_log->clear();
        m_log->setFileKeeper(this);
        if (!s)
            return s;
        qCInfo(lcBus) << "bus log:" << path << "rewritten in this program's layout";
    }
    auto opened = datapacket::AppendingFile::open(path, m_fields);
    // release already dropped any earlier file, so a failed open leaves the log closed.
    if (!opened)
        return opened.error();
    m_file = std::move(opened).value();
    return {};
}

Status DailyLog::writeFile(const QString& path) {
    if (!m_file)
        return {};
    // A save to any other path is refused, and the log stays bound to its file.
    if (path != m_file->path())
        return makeError(
            QStringLiteral("%1: the log is kept in %2, not in %3")
                .arg(m_log ? m_log->componentName() : QString(), m_file->path(), path));
    // The table's saver (the project store) tells the installer itself.
    return writeWaiting(false);
}

void DailyLog::release() {
    m_flushTimer.stop();
    if (!m_file)
        return;
    // Read before the reset, which ends the file object.
    const int waiting = m_file->waitingRows();
    const QString path = m_file->path();
    const Status s = m_file->write();
    m_file.reset();
    // The next file starts fresh, so its first failure warns the installer again.
    m_failing = false;
    if (!s) {
        (void)failed(
            QStringLiteral("Rows of the bus log lost: %1; %2").arg(waiting).arg(s.errorText()));
        warnInstaller(logRowsLostText(path, waiting, s.errorText()));
    } else if (waiting > 0) {
        // A release with nothing waiting emits no signal.
        Q_EMIT written(path);
    }
}

const QString& DailyLog::timeText(const QTime& time) {
    // Rows within the same second reuse one string: 14:05:09.200 and 14:05:09.900 both give second
    // 50709.
    const int second = time.msecsSinceStartOfDay() / 1000;
    if (second != m_lastSecond) {
        m_lastSecond = second;
        m_lastTimeText = logTimeText(time);
    }
    return m_lastTimeText;
}

const QString& DailyLog::dateText(const QDate& date) {
    if (date != m_lastDate) {
        m_lastDate = date;
        m_lastDateText = logDateText(date);
    }
    return m_lastDateText;
}

bool DailyLog::append(const LogRow& row) {
    if (!isOpen())
        return false;
    // Text longer than its column is cut to the column's width, as a table does.
    const auto fit = [this](int field, const QString& text) -> QVariant {
        const int width = m_widths[field];
        // A width of 0 or less means no limit; with width 5, "Keuken" becomes "Keuke".
        return width > 0 && text.size() > width ? text.left(width) : text;
    };
    // Taken from rowCount before addRow, so the first row of an empty file gets Nr 1.
    m_values[m_nr] = rowCount() + 1;
    m_values[m_date] = fit(m_date, dateText(row.date));
    m_values[m_time] = fit(m_time, timeText(row.time));
    m_values[m_aad] = row.aad;
    m_values[m_agr] = row.agr;
    m_values[m_name] = fit(m_name, row.name);
    m_values[m_fct] = fit(m_fct, row.function);
    m_file->addRow(m_values.constData(), m_values.size());
    // A burst is written as soon as 256 KiB of text waits, without waiting for the timer.
    if (m_file->waitingSize() >= kMaxWaitingText)
        (void)flush();
    else
        scheduleFlush();
    return true;
}

void DailyLog::scheduleFlush() {
    // An active timer is not restarted, so no row waits longer than one interval after the first
    // waiting row.
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_intervalMs);
}

Status DailyLog::failed(const QString& message) {
    qCWarning(lcBus).noquote() << "bus log:" << message;
    Q_EMIT writeFailed(message);
    return makeError(message);
}

void DailyLog::warnInstaller(const QString& text) {
    Q_EMIT installerWarning(text);
}

Status DailyLog::flush() {
    return writeWaiting(true);
}

Status DailyLog::writeWaiting(bool tellInstaller) {
    // The rows are written now; on failure the timer is started again for the retry.
    m_flushTimer.stop();
    if (!hasUnwrittenRows())
        return {};
    if (const Status s = m_file->write(); !s) {
        scheduleFlush();
        // One message per failure, not one per retry: the installer hears again only after
        // a write has succeeded in between.
        const bool first = !m_failing;
        m_failing = true;
        const Status f = failed(s.errorText());
        if (first && tellInstaller)
            warnInstaller(logWriteFailedText(m_file->path(), s.errorText()));
        return f;
    }
    if (m_failing)
        qCInfo(lcBus).noquote() << "bus log: the waiting rows are written to" << m_file->path();
    m_failing = false;
    Q_EMIT written(m_file->path());
    return {};
}

Status DailyLog::close() {
    // Without an open table, close only lets the file go.
    if (!m_log || !m_log->isOpen()) {
        release();
        return {};
    }
    Status s = writeWaiting(false);
    if (!s) {
        // One more try as the table closes (release); what still fails is reported there,
        // to the installer too.
        m_log->close();
        return s;
    }
    m_log->close();
    return {};
}

Status DailyLog::pause() {
    if (!m_log || !m_log->isOpen()) {
        release();
        return {};
    }
    // Unlike close, a failure here leaves the table open, so the waiting rows are not lost.
    if (const Status s = writeWaiting(false); !s) {
        // Closing now would lose the rows: the log stays open and tries again.
        if (m_file)
            warnInstaller(logKeptOpenText(m_file->path(), m_file->waitingRows(), s.errorText()));
        return s;
    }
    m_log->close();
    return {};
}

} // namespace zvr::bus

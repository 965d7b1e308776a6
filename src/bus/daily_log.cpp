#include "bus/daily_log.h"

#include "common/log.h"
#include "data/table.h"

#include <algorithm>

namespace zvr::bus {

QString logTimeText(const QTime& time) {
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute()) +
           QLatin1Char(':') + QString::number(time.second());
}

QString logDateText(const QDate& date) {
    return QString::number(date.day()) + QLatin1Char('-') + QString::number(date.month()) +
           QLatin1Char('-') + QString::number(date.year());
}

DailyLog::DailyLog(data::Table* log, TableFileStore* store, QObject* parent)
    : QObject(parent), m_log(log), m_store(store) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { (void)flush(); });
    if (!m_log)
        return;
    m_nr = m_log->columnIndex(QStringLiteral("Nr"));
    m_date = m_log->columnIndex(QStringLiteral("Date"));
    m_time = m_log->columnIndex(QStringLiteral("Time"));
    m_aad = m_log->columnIndex(QStringLiteral("Aad"));
    m_agr = m_log->columnIndex(QStringLiteral("Agr"));
    m_name = m_log->columnIndex(QStringLiteral("AName"));
    m_fct = m_log->columnIndex(QStringLiteral("AFct"));
    // Nobody moves through the log table (the bus monitor browses its own cursor on the
    // file, cdsLookBusm), so it shows no rows: a table without visible rows takes a new
    // row in constant time however long the day's log grows. Every row is still stored
    // and written.
    if (const Status s = m_log->applyFilter(QStringLiteral("Nr < 0")); !s)
        qCWarning(lcBus) << "bus log:" << s.errorText();
}

DailyLog::~DailyLog() = default;

bool DailyLog::isOpen() const {
    return m_log && m_log->isOpen();
}

QString DailyLog::file() const {
    return m_log && m_store ? m_store->boundFile(m_log) : QString();
}

const QString& DailyLog::timeText(const QTime& time) {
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
    const int nr = m_log->totalRowCount() + 1;
    const bool set = m_log->append() && m_log->setValue(m_nr, nr) &&
                     m_log->setValue(m_date, dateText(row.date)) &&
                     m_log->setValue(m_time, timeText(row.time)) &&
                     m_log->setValue(m_aad, row.aad) && m_log->setValue(m_agr, row.agr) &&
                     m_log->setValue(m_name, row.name) && m_log->setValue(m_fct, row.function);
    if (!set) {
        qCWarning(lcBus) << "bus log: row not logged:" << m_log->errorString();
        m_log->cancel();
        return false;
    }
    if (const Status s = m_log->post(); !s) {
        qCWarning(lcBus) << "bus log: row not logged:" << s.errorText();
        m_log->cancel();
        return false;
    }
    m_unwritten = true;
    scheduleFlush();
    return true;
}

void DailyLog::scheduleFlush() {
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_intervalMs);
}

Status DailyLog::flush() {
    m_flushTimer.stop();
    if (!m_unwritten || !isOpen())
        return {};
    if (!m_store)
        return makeError(QStringLiteral("%1: no file to write to").arg(m_log->componentName()));
    QElapsedTimer took;
    took.start();
    const Status s = m_store->saveTable(m_log);
    if (!s) {
        qCWarning(lcBus) << "bus log:" << s.errorText();
        Q_EMIT writeFailed(s.errorText());
        scheduleFlush();
        return s;
    }
    m_unwritten = false;
    // Writing a very big day's log takes a while: wait ten times as long before the next
    // write, so that the program does not spend its time writing.
    m_intervalMs = int(std::max<qint64>(m_baseIntervalMs, took.elapsed() * 10));
    Q_EMIT written(file());
    return {};
}

Status DailyLog::close() {
    m_flushTimer.stop();
    if (!isOpen())
        return {};
    Status s;
    if (m_store)
        s = m_store->saveTable(m_log);
    else
        s = makeError(QStringLiteral("%1: no file to write to").arg(m_log->componentName()));
    if (!s) {
        qCWarning(lcBus) << "bus log:" << s.errorText();
        Q_EMIT writeFailed(s.errorText());
    } else {
        Q_EMIT written(file());
    }
    m_log->close();
    m_unwritten = false;
    return s;
}

} // namespace zvr::bus

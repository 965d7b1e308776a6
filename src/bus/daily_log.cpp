#include "bus/daily_log.h"

#include "common/log.h"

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

DailyLog::DailyLog(data::Table* log, QObject* parent) : QObject(parent), m_log(log) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { (void)flush(); });
    if (!m_log)
        return;
    m_fields = m_log->toPacket().fields;
    // The place of a column among the file's fields.
    const auto field = [this](const char* name) {
        return int(m_log->storedColumns().indexOf(m_log->columnIndex(QLatin1String(name))));
    };
    m_nr = field("Nr");
    m_date = field("Date");
    m_time = field("Time");
    m_aad = field("Aad");
    m_agr = field("Agr");
    m_name = field("AName");
    m_fct = field("AFct");
    if (std::min({m_nr, m_date, m_time, m_aad, m_agr, m_name, m_fct}) < 0) {
        qCWarning(lcBus) << m_log->componentName() << "lacks a column of the bus log";
        m_log = nullptr;
        return;
    }
    for (const datapacket::FieldDef& f : std::as_const(m_fields))
        m_widths << f.width;
    m_values.resize(m_fields.size());
    m_log->setFileKeeper(this);
    connect(m_log, &data::Table::closed, this, &DailyLog::release);
}

DailyLog::~DailyLog() {
    release();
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
        m_log->clear();
        m_log->setFileKeeper(this);
        if (!s)
            return s;
        qCInfo(lcBus) << "bus log:" << path << "rewritten in this program's layout";
    }
    auto opened = datapacket::AppendingFile::open(path, m_fields);
    if (!opened)
        return opened.error();
    m_file = std::move(opened).value();
    return {};
}

Status DailyLog::writeFile(const QString& path) {
    if (!m_file)
        return {};
    if (path != m_file->path())
        return makeError(
            QStringLiteral("%1: the log is kept in %2, not in %3")
                .arg(m_log ? m_log->componentName() : QString(), m_file->path(), path));
    return flush();
}

void DailyLog::release() {
    m_flushTimer.stop();
    if (!m_file)
        return;
    const int waiting = m_file->waitingRows();
    if (const Status s = m_file->write(); !s)
        (void)failed(
            QStringLiteral("Rows of the bus log lost: %1; %2").arg(waiting).arg(s.errorText()));
    else if (waiting > 0)
        Q_EMIT written(m_file->path());
    m_file.reset();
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
    // Text longer than its column is cut to the column's width, as a table does.
    const auto fit = [this](int field, const QString& text) -> QVariant {
        const int width = m_widths[field];
        return width > 0 && text.size() > width ? text.left(width) : text;
    };
    m_values[m_nr] = rowCount() + 1;
    m_values[m_date] = fit(m_date, dateText(row.date));
    m_values[m_time] = fit(m_time, timeText(row.time));
    m_values[m_aad] = row.aad;
    m_values[m_agr] = row.agr;
    m_values[m_name] = fit(m_name, row.name);
    m_values[m_fct] = fit(m_fct, row.function);
    m_file->addRow(m_values.constData(), m_values.size());
    if (m_file->waitingSize() >= kMaxWaitingText)
        (void)flush();
    else
        scheduleFlush();
    return true;
}

void DailyLog::scheduleFlush() {
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_intervalMs);
}

Status DailyLog::failed(const QString& message) {
    qCWarning(lcBus).noquote() << "bus log:" << message;
    Q_EMIT writeFailed(message);
    return makeError(message);
}

Status DailyLog::flush() {
    m_flushTimer.stop();
    if (!hasUnwrittenRows())
        return {};
    if (const Status s = m_file->write(); !s) {
        scheduleFlush();
        return failed(s.errorText());
    }
    Q_EMIT written(m_file->path());
    return {};
}

Status DailyLog::close() {
    if (!m_log || !m_log->isOpen()) {
        release();
        return {};
    }
    Status s = flush();
    if (!s) {
        // One more try as the table closes (release); what still fails is reported there.
        m_log->close();
        return s;
    }
    m_log->close();
    return {};
}

} // namespace zvr::bus

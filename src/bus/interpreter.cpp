#include "bus/interpreter.h"

#include "bus/daily_log.h"
#include "bus/monitor_lines.h"
#include "common/function_names.h"
#include "common/log.h"
#include "data/table.h"
#include "data/text_tables.h"

#include <limits>

namespace zvr::bus {

namespace {
// The members view's index on Group, Address.
const QString kMembersByGroupAddress = QStringLiteral("cdsLookup1IndexGrAd");

// The local time now. A moment turned into local time goes through the system's time zone, and
// the C library looks at the zone's file again on every such call; the offset from UTC is asked
// here once a second (it changes on the hour only) and the moment carries it.
QDateTime localNow() {
    static thread_local qint64 second = std::numeric_limits<qint64>::min();
    static thread_local int offset = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != second) {
        second = s;
        offset = QDateTime::fromMSecsSinceEpoch(s * 1000).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset);
}
} // namespace

QString monitorLine(const QString& functionName, int group, int byte0, const QString& name,
                    const QTime& time) {
    QString line;
    line.reserve(functionName.size() + name.size() + 24);
    line += functionName;
    line += QLatin1Char(' ');
    line += QString::number(group);
    line += QLatin1Char(' ');
    line += QString::number(byte0);
    line += QLatin1String(" - ");
    line += name;
    line += QLatin1String(" (");
    line += QString::number(time.hour());
    line += QLatin1Char(':');
    line += QString::number(time.minute());
    line += QLatin1Char(':');
    line += QString::number(time.second());
    line += QLatin1Char(')');
    return line;
}

bool carriesData(int function) {
    switch (function) {
    case 4:  // Misc
    case 6:  // Timer
    case 7:  // Value
    case 9:  // Readout
    case 10: // Teller
    case 12: // Pager
    case 14: // Data
        return true;
    default:
        return false;
    }
}

TelegramInterpreter::TelegramInterpreter(QObject* parent)
    : QObject(parent), m_clock(localNow), m_isLogging([] { return false; }) {
    forgetSenders();
}

TelegramInterpreter::~TelegramInterpreter() = default;

void TelegramInterpreter::setTables(const InterpreterTables& tables) {
    m_tables = tables;
    m_router.setTables(tables.readOut, tables.projectMembers);
    for (const QMetaObject::Connection& c : std::as_const(m_sendersWatch))
        disconnect(c);
    m_sendersWatch.clear();
    forgetSenders();
    if (data::Table* members = tables.members) {
        // Rows added, changed, removed or loaded, the view filtered or ordered anew, the table
        // closed: a sender found before may have gone or moved.
        const auto forget = [this] { forgetSenders(); };
        m_sendersWatch << connect(members, &data::Table::contentChanged, this, forget)
                       << connect(members, &data::Table::viewReset, this, forget)
                       << connect(members, &data::Table::closed, this, forget)
                       << connect(members, &QObject::destroyed, this, forget);
        m_memberName = members->columnIndex(QStringLiteral("Name"));
        m_memberId = members->columnIndex(QStringLiteral("MemberID"));
        m_memberOnOff = members->columnIndex(QStringLiteral("On_Off"));
        if (!members->indexNames().contains(kMembersByGroupAddress))
            qCWarning(lcBus) << members->componentName() << "has no index" << kMembersByGroupAddress
                             << "- senders are not named";
    }
}

void TelegramInterpreter::forgetSenders() {
    m_senders.assign(16 * 256, Sender{});
}

void TelegramInterpreter::setLogging(bool on) {
    m_isLogging = [on] { return on; };
}

void TelegramInterpreter::setReceived(Telegram telegram) {
    m_lsb = telegram.byte0;
    m_msb = telegram.byte1;
}

void TelegramInterpreter::receiveTelegram(Telegram telegram) {
    if (m_busy) {
        m_waiting.append(telegram);
        return;
    }
    setReceived(telegram);
    TranslateData();
}

void TelegramInterpreter::TranslateData() {
    if (m_busy) {
        m_waiting.append(Telegram::raw(m_lsb, m_msb));
        return;
    }
    m_busy = true;
    interpret();
    while (!m_waiting.isEmpty()) {
        setReceived(m_waiting.takeFirst());
        interpret();
    }
    m_busy = false;
}

QString TelegramInterpreter::functionName(int function) const {
    return m_tables.texts ? m_tables.texts->functionName(function) : defaultFunctionName(function);
}

void TelegramInterpreter::interpret() {
    Interpretation& t = m_last;
    // 1. The time of interpretation.
    t.time = m_clock();
    // 2. Function and group.
    t.telegram = Telegram::raw(m_lsb, m_msb);
    t.function = m_msb >> 4;
    m_msb &= 0x0F;
    t.group = m_msb;
    t.byte0 = m_lsb;
    t.functionName = functionName(t.function);
    // 3. The sender, and its touch-panel state.
    findSender(t.function, t.group, t.byte0);
    // 4, 5. The monitor line.
    const bool logging = m_isLogging();
    t.line = monitorLine(t.functionName, t.group, t.byte0, t.senderName, t.time.time());
    if (m_monitor) {
        m_monitor->addLine(t.line);
        if (m_monitor->count() > kMaxLinesWithoutLogging && !logging)
            m_monitor->ClearBusMonitor();
    }
    // 6. The day's log.
    if (logging && m_log && m_log->isOpen())
        m_log->append(
            {t.time.date(), t.time.time(), t.byte0, t.group, t.senderName, t.functionName});
    // 7. Read-back replies.
    m_router.route(t.function, t.group, t.byte0, m_registers);
    // 8. The PC touch panel hears Set and Reset, but not a Set or Reset that is the payload of a
    // program sequence (a module being programmed with it): the PC reacts to commands, and a
    // reaction may be opening a page or shutting the PC down.
    const bool payload = m_payloadNext;
    m_payloadNext = t.function == static_cast<int>(Function::Program) && !payload;
    if ((t.function == 1 || t.function == 3) && m_touchPanel && !payload) {
        m_touchPanel->Incoming(t);
        m_touchPanel->setComingIn();
    }
    // 9. Every telegram counts.
    ++m_registers.ReadData;
    if (m_observer)
        m_observer(t);
}

void TelegramInterpreter::findSender(int function, int group, int byte0) {
    Interpretation& t = m_last;
    t.senderName = kNoSender;
    t.memberId = kNoSender;
    data::Table* members = m_tables.members;
    if (!members || !members->isOpen())
        return;
    Sender& sender = m_senders[std::size_t(((group & 0x0F) << 8) | (byte0 & 0xFF))];
    if (sender.state == Sender::State::Unknown) {
        const data::RowId found = members->findKey(kMembersByGroupAddress, {group, byte0});
        sender.state = found ? Sender::State::Found : Sender::State::None;
        if (found) {
            sender.row = found;
            sender.name = members->rowValue(found, m_memberName).toString();
            sender.memberId = members->rowValue(found, m_memberId).toString();
        }
    }
    if (sender.state == Sender::State::None)
        return;
    const data::RowId row = sender.row;
    t.senderName = sender.name;
    t.memberId = sender.memberId;
    // Set clears the flag and Reset sets it: the panel shows a cleared flag as switched on.
    if ((function == 3 || function == 1) && m_tables.touchButtons &&
        m_tables.touchButtons->isOpen())
        keepTouchState(row, function == 1);
    if (carriesData(function)) {
        t.senderName = kNoSender;
        t.memberId = kNoSender;
    }
}

void TelegramInterpreter::keepTouchState(quint64 row, bool on) {
    data::Table* members = m_tables.members;
    if (m_memberOnOff < 0)
        return;
    const QVariant now = members->rowValue(row, m_memberOnOff);
    if (!now.isNull() && now.toBool() == on)
        return;
    const data::Bookmark before = members->bookmark();
    if (!members->gotoRow(row)) {
        qCDebug(lcBus) << "touch state: the member is not in the view";
        return;
    }
    if (!members->setValue(m_memberOnOff, on)) {
        qCWarning(lcBus) << "touch state:" << members->errorString();
    } else if (const Status s = members->post(); !s) {
        qCWarning(lcBus) << "touch state:" << s.errorText();
        members->cancel();
    }
    if (before)
        members->gotoBookmark(before);
}

} // namespace zvr::bus

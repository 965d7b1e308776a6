#include "bus/interpreter.h"

#include "bus/daily_log.h"
#include "bus/monitor_lines.h"
#include "common/function_names.h"
#include "common/log.h"
#include "data/table.h"
#include "data/text_tables.h"

namespace zvr::bus {

namespace {
// The members view's index on Group, Address.
const QString kMembersByGroupAddress = QStringLiteral("cdsLookup1IndexGrAd");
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
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }),
      m_isLogging([] { return false; }) {}

TelegramInterpreter::~TelegramInterpreter() = default;

void TelegramInterpreter::setTables(const InterpreterTables& tables) {
    m_tables = tables;
    m_router.setTables(tables.readOut, tables.projectMembers);
    if (data::Table* members = tables.members) {
        m_memberName = members->columnIndex(QStringLiteral("Name"));
        m_memberId = members->columnIndex(QStringLiteral("MemberID"));
        m_memberOnOff = members->columnIndex(QStringLiteral("On_Off"));
        if (!members->indexNames().contains(kMembersByGroupAddress))
            qCWarning(lcBus) << members->componentName() << "has no index" << kMembersByGroupAddress
                             << "- senders are not named";
    }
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
    const data::RowId row = members->findKey(kMembersByGroupAddress, {group, byte0});
    if (!row)
        return;
    t.senderName = members->rowValue(row, m_memberName).toString();
    t.memberId = members->rowValue(row, m_memberId).toString();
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

#pragma once

#include "bus/link.h"
#include "bus/readback.h"
#include "bus/telegram.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QMetaObject>

#include <functional>
#include <vector>

namespace zvr::data {
class Table;
class TextTables;
} // namespace zvr::data

namespace zvr::bus {

class DailyLog;
class MonitorLines;

// The name of a telegram without a known sender, and IDMon then: a single space.
inline const QString kNoSender = QStringLiteral(" ");

// The bus monitor line of a telegram: function name, group, byte 0, " - ", the sender's
// name, the time; numbers in decimal without leading zeros: "Set 3 25 - Keuken (14:5:9)".
QString monitorLine(const QString& functionName, int group, int byte0, const QString& name,
                    const QTime& time);

// Functions whose byte 0 carries data rather than an address (Misc, Timer, Value, Readout,
// Teller, Pager, Data): their telegrams are shown without a sender.
bool carriesData(int function);

// One interpreted telegram.
struct Interpretation {
    QDateTime time;
    Telegram telegram;
    int function = 0;
    int group = 0;
    int byte0 = 0;
    QString functionName; // functionMon
    QString senderName;   // the sender's Name, or kNoSender
    QString memberId;     // IDMon: the sender's MemberID, or kNoSender
    QString line;         // the monitor line

    bool hasSender() const { return memberId != kNoSender; }
};

// The PC touch panel's side of the interpreter (`TPCTouchscreen`): told of every Set and
// Reset telegram. The panel implements it; until it does, nothing is told.
class IncomingTelegramHandler {
public:
    virtual ~IncomingTelegramHandler() = default;
    // `Incoming`: the panel's reactions to a Set or Reset telegram (function name and sender
    // as in functionMon and IDMon).
    virtual void Incoming(const Interpretation& telegram) = 0;
    // `ComingIn` := true: the panel has received input.
    virtual void setComingIn() = 0;
};

// The tables the interpreter reads and keeps up to date; any may be null.
struct InterpreterTables {
    // The function names (section FunctionText); null: the built-in names.
    const data::TextTables* texts = nullptr;
    // The PC touch panel's members view (cdsLookup1, with its index on Group, Address): the
    // senders are found here and their On_Off kept.
    data::Table* members = nullptr;
    // The PC touch button table: On_Off is kept only while it is open.
    const data::Table* touchButtons = nullptr;
    // The read-out buffer (cdsReadOut) and the project's members table (cdsMembers), for
    // the read-back routes that write into them.
    data::Table* readOut = nullptr;
    data::Table* projectMembers = nullptr;
};

// `TranslateData`: interprets every telegram read from the bus, one at a time and in
// order. For each telegram, in this order: names its function and sender, keeps the
// sender's touch-panel state (Set clears On_Off, Reset sets it, while the PC touch button
// table is open), adds the monitor line (the list is cleared past 200 lines when logging
// is off), appends the day's log row when logging is on, routes read-back replies into the
// waiting windows, tells the PC touch panel of Set and Reset, and counts the telegram in
// ReadData.
//
// Runs on the user-interface thread. A telegram handed over while one is being
// interpreted (a window called from the routing that lets events run) waits its turn.
class TelegramInterpreter : public QObject, public TelegramReceiver {
    Q_OBJECT
public:
    // The list is cleared when it holds more lines than this and logging is off.
    static constexpr int kMaxLinesWithoutLogging = 200;

    explicit TelegramInterpreter(QObject* parent = nullptr);
    ~TelegramInterpreter() override;

    void setTables(const InterpreterTables& tables);
    void setMonitor(MonitorLines* monitor) { m_monitor = monitor; }
    void setDailyLog(DailyLog* log) { m_log = log; }
    // The local time of interpretation (the platform's clock in the program).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Whether logging is on (the program's `Logging` setting), asked for every telegram.
    void setLoggingQuery(std::function<bool()> isLogging) { m_isLogging = std::move(isLogging); }
    void setLogging(bool on);
    void setTouchPanel(IncomingTelegramHandler* panel) { m_touchPanel = panel; }
    // Told of every interpreted telegram, after it was interpreted (zvrctl monitor).
    void setObserver(std::function<void(const Interpretation&)> observer) {
        m_observer = std::move(observer);
    }

    ReadBackRouter& router() { return m_router; }

    // TelegramReceiver: Lsb, Msb := the telegram's bytes; TranslateData.
    void receiveTelegram(Telegram telegram) override;
    // Interprets the telegram in Lsb, Msb.
    void TranslateData();

    // The receive registers: byte 0, and byte 1 reduced to the group once interpreted.
    int Lsb() const { return m_lsb; }
    int Msb() const { return m_msb; }
    void setReceived(Telegram telegram);
    // The last telegram's function name and its sender's MemberID (or a single space).
    const QString& functionMon() const { return m_last.functionName; }
    const QString& IDMon() const { return m_last.memberId; }
    const Interpretation& lastInterpretation() const { return m_last; }

    // The read-out counters (see ReadBackRegisters).
    int ReadData() const { return m_registers.ReadData; }
    void setReadData(int value) { m_registers.ReadData = value; }
    int ReadDataNr() const { return m_registers.ReadDataNr; }
    void setReadDataNr(int value) { m_registers.ReadDataNr = value; }
    bool ReadData01() const { return m_registers.ReadData01; }
    void setReadData01(bool value) { m_registers.ReadData01 = value; }
    ReadBackRegisters& registers() { return m_registers; }

private:
    void interpret();
    void findSender(int function, int group, int byte0);
    void keepTouchState(quint64 row, bool on);
    QString functionName(int function) const;

    InterpreterTables m_tables;
    MonitorLines* m_monitor = nullptr;
    DailyLog* m_log = nullptr;
    IncomingTelegramHandler* m_touchPanel = nullptr;
    std::function<QDateTime()> m_clock;
    std::function<bool()> m_isLogging;
    std::function<void(const Interpretation&)> m_observer;
    ReadBackRouter m_router;
    ReadBackRegisters m_registers;

    int m_lsb = 0;
    int m_msb = 0;
    Interpretation m_last;
    bool m_busy = false;
    // The telegram after a Program telegram is the slot's payload, data for the module being
    // programmed, not a command on the bus.
    bool m_payloadNext = false;
    QList<Telegram> m_waiting;
    // Column numbers of the members view.
    int m_memberName = -1;
    int m_memberId = -1;
    int m_memberOnOff = -1;
    // The sender found at each group and address (16 x 256), so that a telegram does not search
    // the members view's index: emptied whenever the members' rows or the view change.
    struct Sender {
        enum class State : quint8 { Unknown, None, Found } state = State::Unknown;
        quint64 row = 0;
        QString name;
        QString memberId;
    };
    std::vector<Sender> m_senders;
    QList<QMetaObject::Connection> m_sendersWatch;
    void forgetSenders();
};

} // namespace zvr::bus

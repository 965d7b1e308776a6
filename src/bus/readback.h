#pragma once

#include "bus/readback_routes.h"
#include "bus/telegram.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace zvr::data {
class Table;
}

namespace zvr::bus {

// Read-back: a module window asks a module for a value and waits for the reply. The
// window's "ask" check boxes are wait objects here, registered by the window under their
// names ("TKXW.cbAskParam18"); the interpreter routes every reply through one ordered
// table (readBackRoutes()) and writes the value into the window that waits for it.
//
// Unlike a plain check box a wait does not stay armed for ever: a wait that gets no reply
// would otherwise catch a later, unrelated telegram of the same kind and write a wrong
// value into its window. A wait for one reply expires kReadBackTimeoutMs after it was
// armed; a read-out of several telegrams expires when its telegrams stop coming for that
// long. Either way the owner is told (ReadBackTarget::readBackExpired).

// How long a wait may go without its reply.
constexpr int kReadBackTimeoutMs = 5000;

// The window that waits: where the replies land. Module windows implement it (every
// control has the name used here, so writeField can find it by objectName).
class ReadBackTarget {
public:
    virtual ~ReadBackTarget() = default;
    // Puts the value, as decimal text, into the edit or label with this name ("edAskParam18",
    // "lblAskTimeSec"), or into the window field of that name ("AskRed"; "ModTime" gets 1
    // for true).
    virtual void writeField(const QString& field, int value) = 0;
    // Runs the window's operation ("AskParameter916", "CheckReadout", "ShowTemp",
    // "ProcessAskVal"; the relay read-out's "StepProgress" and "HideProgress").
    virtual void runOperation(const QString& operation) = 0;
    // The wait got no (further) reply in time and has ended.
    virtual void readBackExpired(const QString& waitName) = 0;
};

// The read-out counters of the main window. `ReadData` counts every interpreted telegram;
// a window that starts a read-out of several telegrams sets it to 0 (and `ReadDataNr`,
// `ReadData01` where its read-out uses them) before it sends its request.
struct ReadBackRegisters {
    int ReadData = 0;
    int ReadDataNr = 0;
    bool ReadData01 = false;
};

// --- Waits and the router ---------------------------------------------------------------

class ReadBackRouter;

// One "ask" check box of a module window. The window arms it just before it sends its
// request (after setting the read-out counters); the router writes the reply and ends it.
class ReadBackWait : public QObject {
    Q_OBJECT
public:
    const QString& name() const { return m_name; }
    WaitKind kind() const { return m_kind; }
    ReadBackTarget* owner() const { return m_owner; }
    bool isArmed() const { return m_armed; }

    // Ticks the box: from now on the reply lands here. Arming an armed wait starts its
    // time again.
    void arm();
    // Arms the wait for the replies to `request` (a read-out): nothing is routed into it until
    // the bus has handed the request itself back, as the interface hands the PC every telegram
    // it sent, and the read-out count then goes on from the request's length. Telegrams that
    // were still under way (the last replies of the range read before, traffic) are counted by
    // nobody's read-out, however late the bus delivers them. The time runs from now.
    void armAfterEcho(const Sequence& request);
    // Armed, but the request has not come back yet.
    bool awaitingEcho() const { return m_echoSeen < m_echo.size(); }
    // Clears the box.
    void disarm();
    // Hands the wait to another target for a while (a whole-installation read-out borrows a
    // window's wait); the caller hands it back. Only an unarmed wait changes hands.
    bool lendTo(ReadBackTarget* target);

Q_SIGNALS:
    void armedChanged(bool armed);
    // No reply came in time; the wait has ended (its owner was told).
    void expired();

private:
    friend class ReadBackRouter;
    ReadBackWait(QString name, WaitKind kind, ReadBackTarget* owner, ReadBackRouter& router);
    void setArmed(bool armed);
    // A telegram of this wait's kind arrived: a read-out gets its time again.
    void touch();
    // One telegram on the bus while the wait awaits its request's echo: the request's length
    // when it was the echo's last telegram, else 0.
    qsizetype echoHeard(Telegram telegram);

    QString m_name;
    WaitKind m_kind;
    ReadBackTarget* m_owner;
    ReadBackRouter& m_router;
    bool m_armed = false;
    qint64 m_deadline = 0;
    Sequence m_echo;          // the request whose echo the wait waits for (empty: none)
    qsizetype m_echoSeen = 0; // its telegrams seen in a row so far
};

// Routes replies into the waits that the module windows registered.
class ReadBackRouter : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit ReadBackRouter(QObject* parent = nullptr);
    ~ReadBackRouter() override;

    void setClock(Clock clock);
    qint64 now() const { return m_clock(); }

    // The read-out buffer (cdsReadOut) and the members table (cdsMembers) that some rows
    // write into; either may be null (those rows then only log that they could not).
    void setTables(data::Table* readOut, data::Table* members);
    data::Table* readOutTable() const { return m_readOut; }
    data::Table* membersTable() const { return m_members; }

    // A window registers one of the waits of the table under its name. Null, with a
    // warning, for a name that is not in the table or that is already registered.
    ReadBackWait* registerWait(const QString& name, ReadBackTarget* owner);
    // Removes every wait of this owner (a window that goes away). Also from within the
    // owner's own writeField, runOperation or readBackExpired: the routing under way serves
    // that wait no further.
    void unregisterOwner(ReadBackTarget* owner);
    ReadBackWait* wait(const QString& name) const;

    // Routes one telegram (function, group, byte 0) through the table, in order. The
    // registers are the interpreter's; the relay read-out changes ReadData01. A read-out that
    // awaits its request's echo gets nothing; on the echo's last telegram ReadData is set so
    // that, once the interpreter has counted that telegram, it equals the request's length.
    void route(int function, int group, int byte0, ReadBackRegisters& registers);

    // Ends the waits whose time is up and tells their owners. Runs on a timer while a wait
    // is armed, and before every telegram is routed.
    void checkExpiry();

private:
    friend class ReadBackWait;
    // Counts the routings and expiry checks under way (they may nest: an owner's operation
    // can send, and a reply be routed, before it returns).
    struct Busy {
        explicit Busy(int& depth) : m_depth(depth) { ++m_depth; }
        ~Busy() { --m_depth; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        int& m_depth;
    };
    void waitArmed();
    // Still registered under its name: not gone with its owner, nor replaced.
    bool isRegistered(const QPointer<ReadBackWait>& wait) const;
    void runStep(const RouteStep& step, const QPointer<ReadBackWait>& wait, int group, int byte0,
                 ReadBackRegisters& registers);
    void relayReadOut(const QPointer<ReadBackWait>& wait, int byte0, ReadBackRegisters& registers);
    void appendReadOut(const QString& column, int value);
    void setReadOut(const QString& column, int value);

    Clock m_clock;
    data::Table* m_readOut = nullptr;
    data::Table* m_members = nullptr;
    QHash<QString, ReadBackWait*> m_waits;
    QList<ReadBackWait*> m_registered; // in the order of registering
    // The wait of each row of readBackRoutes() (null while not registered), and the rows of
    // each function.
    std::vector<ReadBackWait*> m_rowWaits;
    std::vector<std::vector<int>> m_rowsOfFunction;
    QTimer m_expiryTimer;
    int m_busy = 0;
};

} // namespace zvr::bus

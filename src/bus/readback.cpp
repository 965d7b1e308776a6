/*
 * Keeps the registered waits and routes each interpreted telegram into them. route() first feeds
 * read-outs that await their request's echo, then walks the table rows of the telegram's function
 * and runs the steps of each case that applies to an armed wait. checkExpiry() runs on a timer
 * that arming starts, and before each routing; it disarms waits past their deadline and tells
 * their owners. Owners' writeField, runOperation and readBackExpired may unregister waits, so
 * every step rechecks its wait through a QPointer and isRegistered, and the Busy depth makes
 * unregisterOwner defer deletion while routing or an expiry check is under way.
 */
#include "bus/readback.h"

#include "common/log.h"
#include "data/table.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace zvr::bus {

namespace {

using When = RouteCase::When;

// A ReadDataIn case matches when the interpreter's current count is one of its values: at({2, 10})
// fires when ReadData is 2 or 10. A GroupIs case compares the telegram's group. The result is
// false only for a When value outside the three handled.
bool applies(const RouteCase& c, int group, int readData) {
    switch (c.when) {
    case When::Always:
        return true;
    case When::ReadDataIn:
        return c.values.contains(readData);
    case When::GroupIs:
        return c.values.contains(group);
    }
    return false;
}

// How often the timer looks for expired waits, so a wait ends up to this long after its deadline
// unless a routed telegram runs the check first.
constexpr int kExpiryCheckMs = 250;

} // namespace

// --- ReadBackWait ---------------------------------------------------------------------

ReadBackWait::ReadBackWait(QString name, WaitKind kind, ReadBackTarget* owner,
                           ReadBackRouter& router)
    : QObject(&router), m_name(std::move(name)), m_kind(kind), m_owner(owner), m_router(router) {}

// The deadline comes from the router's clock, so a clock given to setClock decides expiry;
// waitArmed starts the expiry timer when it is stopped.
void ReadBackWait::arm() {
    m_deadline = m_router.now() + kReadBackTimeoutMs;
    setArmed(true);
    m_router.waitArmed();
}

// The echo match restarts from nothing, so a partial match of an earlier request does not carry
// over into this one.
void ReadBackWait::armAfterEcho(const Sequence& request) {
    m_echo = request;
    m_echoSeen = 0;
    arm();
}

// Any pending echo goes too, so route() stops feeding this wait bus telegrams; armedChanged is
// emitted only when the state really changes.
void ReadBackWait::disarm() {
    m_echo.clear();
    m_echoSeen = 0;
    setArmed(false);
}

// Matches the request's telegrams in a row: on a mismatch the count restarts at 1 if the telegram
// equals the request's first one, else at 0. For a request A B, the bus giving A A B counts 1, 1,
// 2 and returns 2. route() calls this only while awaitingEcho(), so m_echoSeen stays inside
// m_echo.
qsizetype ReadBackWait::echoHeard(Telegram telegram) {
    if (telegram == m_echo[m_echoSeen])
        ++m_echoSeen;
    else
        m_echoSeen = telegram == m_echo.first() ? 1 : 0;
    if (awaitingEcho())
        return 0;
    const qsizetype length = m_echo.size();
    m_echo.clear();
    m_echoSeen = 0;
    // The echo's end restarts a read-out's time, so its replies get a full timeout from the moment
    // the request came back.
    touch();
    return length;
}

void ReadBackWait::setArmed(bool armed) {
    if (armed == m_armed)
        return;
    m_armed = armed;
    Q_EMIT armedChanged(armed);
}

// Only read-outs move their deadline; a Single wait keeps the one set by arm(), and checkExpiry
// never ends Live waits.
void ReadBackWait::touch() {
    if (m_kind == WaitKind::ReadOut)
        m_deadline = m_router.now() + kReadBackTimeoutMs;
}

// --- ReadBackRouter -------------------------------------------------------------------

ReadBackRouter::ReadBackRouter(QObject* parent) : QObject(parent) {
    // The clock counts from the router's construction; the shared pointer keeps the timer alive
    // inside the copied lambda.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_clock = [started] { return started->elapsed(); };

    // The table is indexed once: each function (its low four bits) gets its row indices in table
    // order, and every row's wait starts null until a window registers it.
    const QList<RouteRow>& routes = readBackRoutes();
    m_rowWaits.assign(routes.size(), nullptr);
    m_rowsOfFunction.resize(16);
    for (int i = 0; i < routes.size(); ++i)
        m_rowsOfFunction[routes[i].function & 0x0F].push_back(i);

    m_expiryTimer.setInterval(kExpiryCheckMs);
    connect(&m_expiryTimer, &QTimer::timeout, this, &ReadBackRouter::checkExpiry);
}

ReadBackRouter::~ReadBackRouter() = default;

void ReadBackRouter::setClock(Clock clock) {
    m_clock = std::move(clock);
}

void ReadBackRouter::setTables(data::Table* readOut, data::Table* members) {
    m_readOut = readOut;
    m_members = members;
}

// The kind comes from the wait's definition. Every row that names the wait gets it, so one wait
// can be served by rows of several functions (THVQ.CheckVal has System, Value and Pager rows). The
// router is the wait's QObject parent.
ReadBackWait* ReadBackRouter::registerWait(const QString& name, ReadBackTarget* owner) {
    const QList<WaitDef>& defs = readBackWaits();
    const auto def =
        std::find_if(defs.begin(), defs.end(), [&](const WaitDef& d) { return d.name == name; });
    if (def == defs.end()) {
        qCWarning(lcBus) << "read-back: no route waits for" << name;
        return nullptr;
    }
    if (m_waits.contains(name)) {
        qCWarning(lcBus) << "read-back:" << name << "is registered already";
        return nullptr;
    }
    auto* wait = new ReadBackWait(name, def->kind, owner, *this);
    m_waits.insert(name, wait);
    m_registered.append(wait);
    const QList<RouteRow>& routes = readBackRoutes();
    for (int i = 0; i < routes.size(); ++i) {
        if (routes[i].wait == name)
            m_rowWaits[i] = wait;
    }
    return wait;
}

// Refused while armed, so the replies to a request under way land in the owner that armed the
// wait.
bool ReadBackWait::lendTo(ReadBackTarget* target) {
    if (m_armed)
        return false;
    m_owner = target;
    return true;
}

// Erasing through the iterator keeps the walk valid while the hash shrinks; each of the owner's
// waits leaves the row table, the hash and the registration list.
void ReadBackRouter::unregisterOwner(ReadBackTarget* owner) {
    for (auto it = m_waits.begin(); it != m_waits.end();) {
        ReadBackWait* wait = it.value();
        if (wait->owner() != owner) {
            ++it;
            continue;
        }
        std::replace(m_rowWaits.begin(), m_rowWaits.end(), wait,
                     static_cast<ReadBackWait*>(nullptr));
        it = m_waits.erase(it);
        m_registered.removeOne(wait);
        // The wait may be the one being routed or told of its expiry, or the sender of the
        // signal that brought the owner here: it no longer reaches its owner, and goes once
        // the routing is done.
        wait->m_owner = nullptr;
        // Deleted at once only when no routing or expiry check is running; otherwise deleteLater
        // keeps the object for the QPointers up the stack, and isRegistered already reports it
        // gone.
        if (m_busy > 0)
            wait->deleteLater();
        else
            delete wait;
    }
}

// The hash must map the name to this very object, so a new wait registered under the same name is
// told apart from the old one.
bool ReadBackRouter::isRegistered(const QPointer<ReadBackWait>& wait) const {
    return wait && m_waits.value(wait->name()) == wait.data();
}

ReadBackWait* ReadBackRouter::wait(const QString& name) const {
    return m_waits.value(name);
}

void ReadBackRouter::waitArmed() {
    if (!m_expiryTimer.isActive())
        m_expiryTimer.start();
}

// Live waits never expire. Each wait is disarmed before its signal and its owner's call, so an
// owner that arms it again starts a fresh wait. Every step rechecks registration because a handler
// may unregister. The timer stops once no expiring wait is armed and starts again on the next arm.
void ReadBackRouter::checkExpiry() {
    const Busy busy(m_busy);
    const qint64 now = m_clock();
    // Collected first: an owner told of its expiry may arm, register or remove waits.
    QList<QPointer<ReadBackWait>> expired;
    for (ReadBackWait* wait : std::as_const(m_registered)) {
        if (wait->isArmed() && wait->kind() != WaitKind::Live && now >= wait->m_deadline)
            expired << wait;
    }
    for (const QPointer<ReadBackWait>& wait : expired) {
        if (!isRegistered(wait))
            continue;
        qCInfo(lcBus) << "read-back:" << wait->name() << "got no reply in time";
        const QString name = wait->name();
        wait->disarm();
        if (isRegistered(wait))
            Q_EMIT wait->expired();
        // Unless the wait went away with its owner meanwhile.
        if (isRegistered(wait) && wait->owner())
            wait->owner()->readBackExpired(name);
    }
    const bool anyArmed = std::any_of(m_registered.begin(), m_registered.end(), [](auto* w) {
        return w->isArmed() && w->kind() != WaitKind::Live;
    });
    if (!anyArmed)
        m_expiryTimer.stop();
}

// The telegram is rebuilt for comparison with the echo: function in the high nibble, group in the
// low one, so function 9 and group 3 give 0x93.
void ReadBackRouter::route(int function, int group, int byte0, ReadBackRegisters& registers) {
    const Telegram telegram = Telegram::raw(byte0, ((function & 0x0F) << 4) | (group & 0x0F));
    for (ReadBackWait* w : std::as_const(m_registered)) {
        if (!w->isArmed() || !w->awaitingEcho())
            continue;
        // A request of three telegrams sets ReadData to 2, which the interpreter's count then
        // raises to 3.
        if (const qsizetype length = w->echoHeard(telegram); length > 0) {
            // The interpreter counts this telegram after routing it.
            registers.ReadData = static_cast<int>(length) - 1;
            registers.ReadData01 = false;
        }
    }
    // The early return spares the expiry check when no row or wait could take the telegram;
    // otherwise checkExpiry runs first, so a wait past its deadline cannot catch this telegram.
    const std::vector<int>& rows = m_rowsOfFunction[function & 0x0F];
    if (rows.empty() || m_waits.isEmpty())
        return;
    checkExpiry();
    const Busy busy(m_busy);
    const QList<RouteRow>& routes = readBackRoutes();
    for (int i : rows) {
        const RouteRow& r = routes[i];
        if (r.group >= 0 && r.group != group)
            continue;
        // What the owner runs may unregister this wait or register others: the wait is
        // checked again before every step, and a wait that left is not served further.
        const QPointer<ReadBackWait> wait = m_rowWaits[i];
        // A read-out still awaiting its echo gets none of the replies; touch gives a read-out new
        // time on every telegram of its row.
        if (!wait || !wait->isArmed() || wait->awaitingEcho())
            continue;
        wait->touch();
        // Cases run in table order and every one that applies runs. An Untick step stops the
        // following cases, but the rest of the current case's steps still run.
        for (const RouteCase& c : r.cases) {
            if (!isRegistered(wait) || !wait->isArmed())
                break;
            if (!applies(c, group, registers.ReadData))
                continue;
            for (const RouteStep& step : c.steps) {
                if (!isRegistered(wait))
                    break;
                runStep(step, wait, group, byte0, registers);
            }
        }
    }
}

// The owner is read once, before the step. Field and operation steps go to it only while the wait
// has one; the read-out and member steps use the tables from setTables.
void ReadBackRouter::runStep(const RouteStep& step, const QPointer<ReadBackWait>& waitGuard,
                             int group, int byte0, ReadBackRegisters& registers) {
    ReadBackWait& wait = *waitGuard;
    ReadBackTarget* owner = wait.owner();
    switch (step.kind) {
    case StepKind::WriteByte:
        if (owner)
            owner->writeField(step.name, byte0);
        break;
    case StepKind::WriteGroup:
        if (owner)
            owner->writeField(step.name, group);
        break;
    case StepKind::SetTrue:
        if (owner)
            owner->writeField(step.name, 1);
        break;
    case StepKind::Untick:
        wait.disarm();
        break;
    case StepKind::Call:
        if (owner)
            owner->runOperation(step.name);
        break;
    case StepKind::AppendReadOut:
        appendReadOut(step.name, byte0);
        break;
    case StepKind::SetReadOut:
        setReadOut(step.name, byte0);
        break;
    // Byte 0 goes into the current member row and is posted; a failed set or post cancels the
    // edit.
    case StepKind::MemberModInfo1:
        if (!m_members || !m_members->hasCurrentRow()) {
            qCWarning(lcBus) << "read-back:" << wait.name() << "has no current member";
            break;
        }
        if (!m_members->setValue(step.name, byte0) || !m_members->post()) {
            qCWarning(lcBus) << "read-back: the member's" << step.name
                             << "was not stored:" << m_members->errorString();
            m_members->cancel();
        }
        break;
    case StepKind::RelayReadOut:
        relayReadOut(waitGuard, byte0, registers);
        break;
    }
}

// Each row spans four counts. With ReadData01 clear, an even count above 0 appends an LSB row and
// sets the flag. With it set, the next odd count (other than 1) sets LSB2, and the even count
// after sets MSB and clears the flag. Trace: 2 appends LSB, 3 sets LSB2, 4 sets MSB, 5 is ignored,
// and 6 appends the next row.
void ReadBackRouter::relayReadOut(const QPointer<ReadBackWait>& wait, int byte0,
                                  ReadBackRegisters& r) {
    const int count = r.ReadData;
    const bool even = count % 2 == 0;
    ReadBackTarget* owner = wait->owner();
    if (!r.ReadData01) {
        if (even && count != 0) {
            r.ReadData01 = true;
            appendReadOut(QStringLiteral("LSB"), byte0);
            if (owner)
                owner->runOperation(QStringLiteral("StepProgress"));
        }
        return;
    }
    if (even && count != 0) {
        r.ReadData01 = false;
        setReadOut(QStringLiteral("MSB"), byte0);
    } else if (!even && count != 1) {
        setReadOut(QStringLiteral("LSB2"), byte0);
    }
    // Completion is checked only on telegrams that arrive with ReadData01 set (counts 3, 4, 7, 8
    // and so on), so ReadDataNr must be one of them. Both operations run only while the wait is
    // still registered.
    if (count == r.ReadDataNr) {
        wait->disarm();
        if (owner && isRegistered(wait))
            owner->runOperation(QStringLiteral("HideProgress"));
        if (owner && isRegistered(wait))
            owner->runOperation(QStringLiteral("CheckReadout"));
    }
}

// Adds a new row, sets the column and posts it; any failure cancels the edit, so no half-made row
// stays.
void ReadBackRouter::appendReadOut(const QString& column, int value) {
    if (!m_readOut || !m_readOut->isOpen()) {
        qCWarning(lcBus) << "read-back: the read-out table is not open";
        return;
    }
    if (!m_readOut->append() || !m_readOut->setValue(column, value)) {
        qCWarning(lcBus) << "read-back: no read-out row:" << m_readOut->errorString();
        m_readOut->cancel();
        return;
    }
    if (const Status s = m_readOut->post(); !s) {
        qCWarning(lcBus) << "read-back: read-out row not stored:" << s.errorText();
        m_readOut->cancel();
    }
}

// Needs a current row, such as an earlier appendReadOut leaves. A failed set only logs; a failed
// post also cancels the edit.
void ReadBackRouter::setReadOut(const QString& column, int value) {
    if (!m_readOut || !m_readOut->hasCurrentRow()) {
        qCWarning(lcBus) << "read-back: no current read-out row for" << column;
        return;
    }
    if (!m_readOut->setValue(column, value)) {
        qCWarning(lcBus) << "read-back:" << column << "not set:" << m_readOut->errorString();
        return;
    }
    if (const Status s = m_readOut->post(); !s) {
        qCWarning(lcBus) << "read-back: read-out row not stored:" << s.errorText();
        m_readOut->cancel();
    }
}

} // namespace zvr::bus

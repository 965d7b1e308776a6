/*
 * Asks a module for values over one bus link. Each call builds its own Sender and
 * TelegramInterpreter and feeds the interpreter from the link's telegramReceived signal.
 * askReadBacks works through the requested read-backs one at a time: it arms the router's wait of
 * that name, sends the read request and blocks in waitFor until the wait is answered, expires or
 * the link drops. askForMonitor sends one request and collects the interpreted line of every later
 * telegram, skipping the request's own echo. It stops when the first-reply timer finds nothing or
 * the quiet timer fires.
 */
#include "readback_ask.h"

#include "cli_link.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"

#include <QTimer>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// Where the read-backs land: the fields by name, as a window's controls would get them.
class FieldCatcher : public bus::ReadBackTarget {
public:
    // Each reply overwrites the field of the same name, so the hash holds the last value written
    // per field.
    void writeField(const QString& field, int value) override { fields.insert(field, value); }
    void runOperation(const QString&) override {}
    void readBackExpired(const QString&) override { expired = true; }
    QHash<QString, int> fields;
    bool expired = false;
};

} // namespace

Result<QHash<QString, int>> askReadBacks(bus::Link& link, const ModuleType& type,
                                         const ModuleMember& member, const QList<ReadBack>& reads) {
    bus::Sender sender;
    sender.addLink(&link);
    bus::TelegramInterpreter interpreter;
    QObject::connect(&link, &bus::Link::telegramReceived, &interpreter,
                     [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
    FieldCatcher catcher;
    for (const ReadBack& r : reads) {
        const QString name = type.windowClass() + QLatin1Char('.') + r.flag;
        // A null wait means no route of that name exists. The function then returns before sending
        // this read-back's request.
        bus::ReadBackWait* wait = interpreter.router().registerWait(name, &catcher);
        if (!wait)
            return makeError(name + QStringLiteral(" is not routed"));
        // The flag is cleared before each read-back so that an earlier expiry cannot end the next
        // wait at once.
        catcher.expired = false;
        wait->arm();
        sender.send(readRequest(member, r.code));
        // The limit is twice the read-back time, so the wait's own expiry normally ends the loop
        // before waitFor gives up.
        waitFor([&] { return !wait->isArmed() || catcher.expired || !link.isUp(); },
                2 * bus::kReadBackTimeoutMs);
        // A wait that ran out has disarmed itself: no reply is no value.
        if (wait->isArmed() || catcher.expired) {
            // The catcher is a local object, so its registrations are removed from the router on
            // failure as well as on success.
            interpreter.router().unregisterOwner(&catcher);
            return makeError(r.flag + (link.isUp()
                                           ? QStringLiteral(": geen antwoord van de module")
                                           : QStringLiteral(": de verbinding is verbroken")));
        }
    }
    interpreter.router().unregisterOwner(&catcher);
    return catcher.fields;
}

Result<QStringList> askForMonitor(bus::Link& link, const ModuleMember& member, int code,
                                  data::Table* members) {
    bus::Sender sender;
    sender.addLink(&link);
    bus::TelegramInterpreter interpreter;
    bus::InterpreterTables tables;
    tables.members = members;
    interpreter.setTables(tables);

    const bus::Sequence request = readRequest(member, code);
    qsizetype echoed = 0; // the request's telegrams handed back so far
    QStringList replies;
    bool noReply = false;
    bool quiet = false;
    // Counted from when the request went out: its echo, or the send when none comes.
    QTimer firstReply;
    firstReply.setSingleShot(true);
    // If replies have already arrived when this timer fires, noReply stays false and the quiet
    // timer ends the wait instead.
    QObject::connect(&firstReply, &QTimer::timeout, [&] { noReply = replies.isEmpty(); });
    QTimer afterReply;
    afterReply.setSingleShot(true);
    QObject::connect(&afterReply, &QTimer::timeout, [&] { quiet = true; });
    interpreter.setObserver([&](const bus::Interpretation& t) {
        // A telegram counts as echo only while no reply has come and it equals the next unmatched
        // telegram of the request, in order. Once the whole request has echoed, the first-reply
        // timer restarts, so the timeout counts from when the request was on the bus.
        if (replies.isEmpty() && echoed < request.size() && t.telegram == request[echoed]) {
            if (++echoed == request.size())
                firstReply.start(bus::kReadBackTimeoutMs);
            return;
        }
        replies << t.line;
        firstReply.stop();
        // Each reply restarts the quiet timer, so the burst ends kReplyQuietMs after its last
        // telegram.
        afterReply.start(kReplyQuietMs);
    });
    QObject::connect(&link, &bus::Link::telegramReceived, &interpreter,
                     [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
    sender.send(request);
    firstReply.start(bus::kReadBackTimeoutMs);
    // A bus that keeps carrying telegrams (other traffic) ends the reply at the latest here.
    waitFor([&] { return noReply || quiet || !link.isUp(); }, 4 * bus::kReadBackTimeoutMs);
    // A link that drops after at least one reply still returns the replies gathered so far.
    if (replies.isEmpty())
        return makeError(link.isUp() ? QStringLiteral("geen antwoord van de module")
                                     : QStringLiteral("de verbinding is verbroken"));
    return replies;
}

} // namespace zvrctl

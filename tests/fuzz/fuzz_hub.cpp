// The hub's clients: any bytes from several clients that come, send in pieces, read or do not
// read, and go, while the bus carries telegrams. Whatever they send, the bus gets command
// sequences whole (a program sequence never cut short), every client receives whole telegrams,
// and afterwards a well-formed client is served: its program sequence reaches the bus whole and
// the bus's telegrams reach it.
#include "fuzz_support.h"

#include "hub.h"
#include "sequence_splitter.h"

#include "bus/link.h"

#include <QList>

using namespace zvr;
using namespace zvr::bus;

namespace {

// The interface: keeps each write; the harness decides what the bus carries.
class FuzzInterface : public Link {
public:
    bool isUp() const override { return true; }
    void write(const Sequence& telegrams) override { writes << telegrams; }
    qint64 pendingBytes() const override { return 0; }
    void carry(Telegram t) { emit telegramReceived(t); }
    QList<Sequence> writes;
};

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareQt();
    fuzz::FuzzInput input(data, size);

    constexpr int kClients = 4;
    hub::HubSettings settings;
    settings.paceTelegramsPerSecond = 0; // no event loop here: everything goes at once
    settings.answerGapMs = 0;
    settings.maxClients = kClients + 2;
    settings.maxPendingOutput = input.number(64, 4096);
    FuzzInterface link;
    hub::Hub hub(settings);
    hub.useLink(&link);
    hub.start();

    QList<int> clients;
    for (int i = 0; i < kClients; ++i)
        clients << hub.addLocalClient();
    const auto checkOutput = [&](int id) {
        const QByteArray out = hub.takeOutput(id);
        if (out.contains(hub::kStatusMarker))
            return; // it asked for the state
        FUZZ_CHECK(
            out.size() % 2 == 0,
            QStringLiteral("client %1 got %2 bytes: half a telegram").arg(id).arg(out.size()));
        FUZZ_CHECK(out.size() <= settings.maxPendingOutput,
                   QStringLiteral("%1 bytes waited for client %2").arg(out.size()).arg(id));
    };

    while (!input.atEnd()) {
        const int op = input.byte();
        const int place = (op >> 4) % kClients;
        int& id = clients[place];
        switch (op % 5) {
        case 0: // the client at this place goes, or a new one comes
            if (id) {
                hub.removeLocalClient(id);
                id = 0;
            } else {
                id = hub.addLocalClient();
                FUZZ_CHECK(id != 0,
                           QStringLiteral("refused with %1 clients").arg(hub.clientCount()));
            }
            break;
        case 1: // it reads what the bus sent it
            checkOutput(id);
            break;
        case 2: // the bus carries a telegram
            link.carry(Telegram::raw(input.byte(), input.byte()));
            break;
        default: // it sends a piece
            hub.feedClient(id, input.bytes(input.number(0, 32)));
            break;
        }
        hub.runTimersNow();
        FUZZ_CHECK(hub.clientCount() <= kClients + 2, QString::number(hub.clientCount()));
    }
    for (const Sequence& w : std::as_const(link.writes)) {
        FUZZ_CHECK(!w.isEmpty(), QStringLiteral("an empty write"));
        const int length = hub::SequenceSplitter::lengthStartingWith(w.first());
        FUZZ_CHECK(w.size() == length ||
                       (w.size() < length && !hub::SequenceSplitter::mustNotGoIncomplete(w)),
                   QStringLiteral("a sequence of %1 telegrams starting %2 went out")
                       .arg(w.size())
                       .arg(w.first().toHex()));
    }
    for (const int id : std::as_const(clients)) {
        if (id)
            checkOutput(id);
    }

    // A well-formed client: its program sequence goes out whole, and it hears the bus.
    for (const int id : std::as_const(clients)) {
        if (id)
            hub.removeLocalClient(id);
    }
    const int good = hub.addLocalClient();
    FUZZ_CHECK(good != 0, QString::number(hub.clientCount()));
    link.writes.clear();
    const QByteArray program = bytes({0xC8, 0xF7, 0x12, 0x0C, 0x05, 0x00});
    hub.feedClient(good, program);
    hub.runTimersNow();
    FUZZ_CHECK(!link.writes.isEmpty() && toBytes(link.writes.last()) == program,
               QStringLiteral("the program sequence did not go out whole"));
    hub.takeOutput(good);
    link.carry(Telegram::raw(0x19, 0x33));
    FUZZ_CHECK(hub.takeOutput(good) == bytes({0x19, 0x33}),
               QStringLiteral("the client did not hear the bus"));
    return 0;
}

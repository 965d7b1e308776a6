// The simulator's clients: any bytes from several clients that come, send in pieces, read or do
// not read, and go, on a bus holding the example project's modules. Whatever they send, every
// client receives whole telegrams, the bus keeps its limits, and afterwards a well-formed client
// is served: its telegrams reach the other clients and its program sequence lands in the slot.
#include "fuzz_support.h"

#include "project_members.h"
#include "virtual_bus.h"

#include <QList>

using namespace zvr;
using namespace zvr::sim;

namespace {

const QList<VirtualModule>& projectModules() {
    static const QList<VirtualModule> modules = [] {
        auto read = readProjectMembers(QStringLiteral(ZVR_FUZZ_PROJECT));
        FUZZ_CHECK(read.ok(), read.errorText());
        return read->modules;
    }();
    return modules;
}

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
    BusOptions options;
    options.echo = input.flag();
    options.maxClients = kClients + 2;
    options.maxPendingOutput = input.number(64, 4096);
    VirtualBus bus(options);
    for (const VirtualModule& module : projectModules())
        bus.modules().add(module);

    QList<int> clients; // ids; 0 for a place without a client
    for (int i = 0; i < kClients; ++i)
        clients << bus.addLocalClient();
    const auto checkOutput = [&](int id) {
        const QByteArray out = bus.takeOutput(id);
        FUZZ_CHECK(
            out.size() % 2 == 0,
            QStringLiteral("client %1 got %2 bytes: half a telegram").arg(id).arg(out.size()));
        FUZZ_CHECK(out.size() <= options.maxPendingOutput,
                   QStringLiteral("%1 bytes waited for client %2").arg(out.size()).arg(id));
    };

    while (!input.atEnd()) {
        const int op = input.byte();
        const int place = (op >> 4) % kClients;
        int& id = clients[place];
        switch (op % 4) {
        case 0: // the client at this place goes, or a new one comes
            if (id) {
                bus.removeLocalClient(id);
                id = 0;
            } else {
                id = bus.addLocalClient();
                FUZZ_CHECK(id != 0,
                           QStringLiteral("refused with %1 clients").arg(bus.clientCount()));
            }
            break;
        case 1: // it reads what the bus sent it
            checkOutput(id);
            break;
        default: // it sends a piece
            bus.feedClient(id, input.bytes(input.number(0, 32)));
            break;
        }
        FUZZ_CHECK(bus.clientCount() <= kClients, QString::number(bus.clientCount()));
    }
    for (const int id : std::as_const(clients))
        checkOutput(id);

    // Two well-formed clients: one sends, the other hears it.
    const int sender = bus.addLocalClient();
    const int listener = bus.addLocalClient();
    FUZZ_CHECK(sender && listener, QString::number(bus.clientCount()));
    bus.feedClient(sender, bytes({0x19, 0x33})); // Set 3 25
    FUZZ_CHECK(bus.takeOutput(listener).startsWith(bytes({0x19, 0x33})),
               QStringLiteral("the listener did not hear Set 3 25"));
    // Slot 5 of the module at group 7, address 200 := (0x12, 0x0C).
    const QByteArray program = bytes({0xC8, 0xF7, 0x12, 0x0C, 0x05, 0x00});
    bus.feedClient(sender, program);
    FUZZ_CHECK(bus.takeOutput(listener) == program,
               QStringLiteral("the listener did not hear the program sequence"));
    const VirtualModule* module = bus.modules().find({7, 200});
    FUZZ_CHECK(module && module->memory[5] == bus::Telegram::raw(0x12, 0x0C),
               QStringLiteral("the program sequence did not land"));
    return 0;
}

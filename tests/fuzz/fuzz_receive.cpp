// The receive path: any byte stream, split into segments at the input's choice, paired into
// telegrams as a link pairs them and interpreted against the example project's members, with
// the monitor list, the day's log and every read-back wait registered. Between segments the
// input arms waits (as a window does before it asks), lets time pass, switches logging and
// opens or closes the tables the interpreter looks at.
//
// Expected: every byte pair is interpreted once; the monitor list stays within its bounds;
// every logged telegram is in the log file written at the end; once no telegram comes for the
// read-back time every wait (live ones aside) has ended and its window was told.
#include "fuzz_support.h"

#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "bus/readback.h"
#include "bus/telegram.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"

#include <QFile>

#include <memory>

using namespace zvr;
using namespace zvr::bus;

namespace {

const datapacket::Packet& projectMembers() {
    static const datapacket::Packet packet = [] {
        auto read = datapacket::readFile(QStringLiteral(ZVR_FUZZ_PROJECT "/Members.xml"));
        FUZZ_CHECK(read.ok(), read.errorText());
        return std::move(read).value();
    }();
    return packet;
}

// The module windows: what they were told.
class Windows : public ReadBackTarget {
public:
    void writeField(const QString&, int) override { ++fieldsWritten; }
    void runOperation(const QString&) override { ++operationsRun; }
    void readBackExpired(const QString&) override { ++expiries; }
    int fieldsWritten = 0;
    int operationsRun = 0;
    int expiries = 0;
};

class TouchPanel : public IncomingTelegramHandler {
public:
    void Incoming(const Interpretation& t) override {
        FUZZ_CHECK(t.function == 1 || t.function == 3, t.line);
    }
    void setComingIn() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareQt();
    fuzz::FuzzInput input(data, size);

    auto members = pctouch::createPCTouchTableDefinition(QStringLiteral("cdsLookup1"));
    auto cdsMembers = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    auto readOut = data::createProjectTableDefinition(QStringLiteral("cdsReadOut"));
    auto log = data::createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
    data::Table buttons(QStringLiteral("cdsPCTouchBut"));
    FUZZ_CHECK(members->loadPacket(projectMembers()).ok(), QStringLiteral("cdsLookup1"));
    FUZZ_CHECK(cdsMembers->loadPacket(projectMembers()).ok(), QStringLiteral("cdsMembers"));
    FUZZ_CHECK(readOut->open().ok(), QStringLiteral("open"));

    const QString logPath = fuzz::tempDir() + QStringLiteral("/BusMon2012121.xml");
    QFile::remove(logPath);
    DailyLog dailyLog(log.get());
    // Bound as the project store binds it: an empty file made, then loaded.
    const auto bindLog = [&] {
        if (!QFile::exists(logPath))
            FUZZ_CHECK(datapacket::writeFile(logPath, {log->toPacket().fields, {}}).ok(), logPath);
        const Status bound = log->loadFromFile(logPath);
        FUZZ_CHECK(bound.ok(), bound.errorText());
    };
    bindLog();
    MonitorLines lines;
    lines.setMaxLines(input.number(1, 400));
    Windows windows;
    TouchPanel panel;
    QDateTime now(QDate(2012, 12, 1), QTime(14, 5, 9));
    qint64 monotonicMs = 1000;
    bool logging = input.flag();

    TelegramInterpreter interpreter;
    interpreter.setTables({nullptr, members.get(), &buttons, readOut.get(), cdsMembers.get()});
    interpreter.setMonitor(&lines);
    interpreter.setDailyLog(&dailyLog);
    interpreter.setTouchPanel(&panel);
    interpreter.setClock([&] { return now; });
    interpreter.setLoggingQuery([&] { return logging; });
    interpreter.router().setClock([&] { return monotonicMs; });
    int interpreted = 0;
    interpreter.setObserver([&](const Interpretation&) { ++interpreted; });

    QList<ReadBackWait*> waits;
    for (const WaitDef& def : readBackWaits()) {
        ReadBackWait* wait = interpreter.router().registerWait(def.name, &windows);
        FUZZ_CHECK(wait != nullptr, def.name);
        waits << wait;
    }

    TelegramPairer pairer;
    qint64 bytesFed = 0;
    int logged = 0;
    int countedSinceReset = 0;
    const auto feed = [&](const QByteArray& segment) {
        bytesFed += segment.size();
        for (const Telegram t : pairer.feed(segment)) {
            const bool logs = logging && dailyLog.isOpen();
            const int before = interpreted;
            interpreter.receiveTelegram(t);
            FUZZ_CHECK(interpreted == before + 1,
                       QStringLiteral("a telegram interpreted %1 times").arg(interpreted - before));
            logged += logs ? 1 : 0;
            ++countedSinceReset;
            FUZZ_CHECK(lines.count() <= lines.maxLines(), QString::number(lines.count()));
            if (!logging)
                FUZZ_CHECK(lines.count() <= TelegramInterpreter::kMaxLinesWithoutLogging,
                           QString::number(lines.count()));
        }
    };

    while (!input.atEnd()) {
        switch (input.byte() % 8) {
        case 0: { // a window asks: it sets the read-out counters, then arms its wait
            ReadBackWait* wait = waits[input.number(0, int(waits.size()) - 1)];
            interpreter.setReadData(0);
            interpreter.setReadDataNr(input.byte());
            interpreter.setReadData01(false);
            countedSinceReset = 0;
            wait->arm();
            break;
        }
        case 1: // time passes
            monotonicMs += input.number(0, 65535);
            now = now.addSecs(input.number(0, 255));
            interpreter.router().checkExpiry();
            break;
        case 2:
            logging = !logging;
            break;
        case 3: // the PC touch button table opens or closes
            if (buttons.isOpen())
                buttons.close();
            else
                FUZZ_CHECK(buttons.open().ok(), QStringLiteral("buttons"));
            break;
        case 4: // the bus monitor window closes the log, or the store binds it to the file again
            if (dailyLog.isOpen()) {
                FUZZ_CHECK(dailyLog.close().ok(), logPath);
            } else {
                bindLog();
            }
            break;
        case 5: // the members window moves
            cdsMembers->moveTo(input.number(0, 255));
            break;
        default: // a segment of bytes, as one read of the link gives it
            feed(input.bytes(input.number(0, 64)));
            break;
        }
    }

    FUZZ_CHECK(interpreted == bytesFed / 2 && pairer.hasPendingByte() == (bytesFed % 2 == 1),
               QStringLiteral("%1 bytes, %2 telegrams").arg(bytesFed).arg(interpreted));
    FUZZ_CHECK(interpreter.ReadData() == countedSinceReset,
               QStringLiteral("ReadData %1, counted %2")
                   .arg(interpreter.ReadData())
                   .arg(countedSinceReset));

    // No reply comes any more: every wait ends and its window hears of it.
    monotonicMs += kReadBackTimeoutMs;
    const int expiriesBefore = windows.expiries;
    int armed = 0;
    for (const ReadBackWait* wait : std::as_const(waits))
        armed += wait->isArmed() && wait->kind() != WaitKind::Live ? 1 : 0;
    interpreter.router().checkExpiry();
    for (const ReadBackWait* wait : std::as_const(waits))
        FUZZ_CHECK(!wait->isArmed() || wait->kind() == WaitKind::Live, wait->name());
    FUZZ_CHECK(windows.expiries - expiriesBefore == armed,
               QStringLiteral("%1 waits armed, %2 told")
                   .arg(armed)
                   .arg(windows.expiries - expiriesBefore));

    // Every logged telegram is in the file; a file written earlier holds the rows of then.
    if (dailyLog.isOpen()) {
        FUZZ_CHECK(dailyLog.rowCount() == logged,
                   QStringLiteral("%1 rows, %2 logged").arg(dailyLog.rowCount()).arg(logged));
        FUZZ_CHECK(dailyLog.close().ok(), logPath);
    }
    if (logged > 0) {
        const auto written = datapacket::readFile(logPath);
        FUZZ_CHECK(written.ok(), written.errorText());
        FUZZ_CHECK(
            written->rows.size() == logged,
            QStringLiteral("%1 rows written, %2 logged").arg(written->rows.size()).arg(logged));
    }
    return 0;
}

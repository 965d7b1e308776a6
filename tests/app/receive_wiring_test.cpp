/*
 * Checks what happens when the day's bus log cannot be written. A directory takes the place of the
 * log file, and a telegram that arrives then stays as a row in memory. Two failing flushes give a
 * single warning that names the file. Closing the bus monitor gives a second warning but leaves
 * the log open and keeps the row. Once the file is back, the next flush writes the row. Warnings
 * reach the platform through posted events, so every message check comes after runQueued.
 */
#include "app/receive_path.h"
#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/ui/bus_monitor.h"
#include "data/datapacket/datapacket.h"
#include "members_fixture.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;

namespace {

// Delivers the messages the receive side queued.
void runQueued() {
    // Only MetaCall events are delivered, and queued signal-slot calls travel as these. Without
    // this step, warnings posted by the receive side would not yet be in the platform's message
    // list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace

TEST(ReceiveWiring, ADaysLogThatCannotBeWrittenIsToldOnceAndClosingTheMonitorKeepsItsRows) {
    test::MembersFixture f;
    f.platform.setNow(QDateTime(QDate(2013, 1, 5), QTime(9, 0)));
    // The ini is written before the receive path is built and the project is opened, so both see
    // logging switched on.
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Path"), QStringLiteral("Logging"),
               QStringLiteral("1"));
    app::ReceivePath receive(f.context);
    f.open({{3, 25, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}});
    bus::DailyLog* log = f.context.busLog;
    ASSERT_TRUE(log && log->isOpen());
    const QString file = f.projectDir + QStringLiteral("/BusMon201315.xml");
    ASSERT_EQ(log->file(), file);

    // A folder has taken the file's place.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkdir(file));
    // The telegram addresses group 3, address 25, the only member opened. That is why "Keuken" is
    // the row later found in the file.
    f.context.interpreter->receiveTelegram(bus::Telegram::make(bus::Function::Set, 3, 25));
    EXPECT_FALSE(log->flush().ok());
    // This second failure is what proves the warning is not repeated: after delivery there is
    // still exactly one message.
    EXPECT_FALSE(log->flush().ok()); // the retry
    runQueued();
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(f.platform.messages()[0].text.contains(file))
        << f.platform.messages()[0].text.toStdString();

    // Closing the monitor tells the installer; the row stays and so does the log.
    auto* monitor = f.windows.get<bus::TBusMonitor>(app::WindowId::BusMonitor);
    ASSERT_TRUE(monitor);
    monitor->show();
    monitor->close();
    runQueued();
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_TRUE(f.platform.messages()[1].text.contains(file))
        << f.platform.messages()[1].text.toStdString();
    EXPECT_TRUE(log->isOpen());
    // One row left means the failed writes and the monitor's close kept the pending row.
    EXPECT_EQ(log->rowCount(), 1);

    // Writable again: the next write has the row in the file.
    ASSERT_TRUE(QDir().rmdir(file));
    // The directory is removed first, because renaming the file back onto an existing directory
    // would fail.
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".aside"), file));
    ASSERT_TRUE(log->flush().ok());
    const auto packet = datapacket::readFile(file);
    ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
    ASSERT_EQ(packet->rows.size(), 1);
    EXPECT_EQ(packet->rows[0][packet->fieldIndex(QStringLiteral("AName"))].toString(),
              QStringLiteral("Keuken"));
    // A successful flush adds no message of its own.
    EXPECT_EQ(f.platform.messages().size(), 2);
}

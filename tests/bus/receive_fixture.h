#pragma once

#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "bus/readback.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace zvr::test {

// A module window standing in for the real ones: records what the routing does to it, as
// "edAskParam18=7", "call AskParameter916", "expired TKXW.cbAskParam18"; operations may be
// given behaviour.
class WindowStandIn : public bus::ReadBackTarget {
public:
    void writeField(const QString& field, int value) override {
        events << QStringLiteral("%1=%2").arg(field).arg(value);
    }
    void runOperation(const QString& operation) override {
        events << QStringLiteral("call ") + operation;
        if (const auto run = operations.constFind(operation); run != operations.constEnd())
            (*run)();
    }
    void readBackExpired(const QString& wait) override {
        events << QStringLiteral("expired ") + wait;
    }
    QStringList takeEvents() { return std::exchange(events, {}); }

    QStringList events;
    QHash<QString, std::function<void()>> operations;
};

// The PC touch panel standing in: what it was told.
class TouchPanelStandIn : public bus::IncomingTelegramHandler {
public:
    void Incoming(const bus::Interpretation& t) override {
        told << t.functionName + QLatin1Char(' ') + t.memberId;
    }
    void setComingIn() override { ++comingIn; }
    QStringList told;
    int comingIn = 0;
};

// The interpreter with the tables the program gives it: the touch panel's members view
// with three members, the touch button table (closed), the read-out buffer, the members
// table, and the day's log bound to a file in a temporary folder. The clock stands at
// 1 December 2012, 14:05:09.
struct ReceiveFixture {
    TempDir dir;
    std::unique_ptr<data::Table> members = pctouch::createPCTouchTableDefinition("cdsLookup1");
    data::Table buttons{QStringLiteral("cdsPCTouchBut")};
    std::unique_ptr<data::Table> projectMembers =
        data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    std::unique_ptr<data::Table> readOut =
        data::createProjectTableDefinition(QStringLiteral("cdsReadOut"));
    std::unique_ptr<data::Table> log =
        data::createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
    QString logFile = dir.file(QStringLiteral("BusMon2012121.xml"));
    bus::DailyLog dailyLog{log.get()};
    bus::MonitorLines lines;
    TouchPanelStandIn panel;
    QDateTime now{QDate(2012, 12, 1), QTime(14, 5, 9)};
    qint64 monotonicMs = 1000;
    bus::TelegramInterpreter interpreter;

    ReceiveFixture() {
        // MemberID, Group, Address, Name, Version, On_Off.
        EXPECT_TRUE(members
                        ->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true},
                                    {"15255Ga", 15, 255, "Garage", "BTQ_1", true},
                                    {"0001Hal", 0, 1, "Hal", "KXW_3", false}})
                        .ok());
        EXPECT_TRUE(readOut->open().ok());
        // Bound as the project store binds it: an empty file made, then loaded.
        EXPECT_TRUE(datapacket::writeFile(logFile, {log->toPacket().fields, {}}).ok());
        EXPECT_TRUE(log->loadFromFile(logFile).ok());
        interpreter.setTables(
            {nullptr, members.get(), &buttons, readOut.get(), projectMembers.get()});
        interpreter.setMonitor(&lines);
        interpreter.setDailyLog(&dailyLog);
        interpreter.setTouchPanel(&panel);
        interpreter.setClock([this] { return now; });
        interpreter.router().setClock([this] { return monotonicMs; });
    }

    void receive(bus::Function f, int group, int byte0) {
        interpreter.receiveTelegram(bus::Telegram::make(f, group, byte0));
    }
    // The log file cannot be written while blocked (a folder stands in its place).
    void blockLogFile() {
        ASSERT_TRUE(QFile::rename(logFile, logFile + QStringLiteral(".aside")));
        ASSERT_TRUE(QDir().mkdir(logFile));
    }
    void unblockLogFile() {
        ASSERT_TRUE(QDir().rmdir(logFile));
        ASSERT_TRUE(QFile::rename(logFile + QStringLiteral(".aside"), logFile));
    }
    // The rows of the log file as a reader of the file sees them.
    QList<QList<QVariant>> loggedRows() const {
        auto packet = datapacket::readFile(logFile);
        EXPECT_TRUE(packet.ok()) << packet.errorText().toStdString();
        return packet ? packet->rows : QList<QList<QVariant>>();
    }
    bool memberOn(const QString& id) const {
        return members->rowValue(members->findKey("cdsLookup1IndexMemberID", {id}), "On_Off")
            .toBool();
    }
};

} // namespace zvr::test

#pragma once

#include "bus/daily_log.h"
#include "bus/interpreter.h"
#include "bus/monitor_lines.h"
#include "bus/readback.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/pctouch_tables.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace zvr::test {

// A project store of one table: writes the log to a file in a temporary folder, or fails
// when told to.
class FileStandIn : public bus::TableFileStore {
public:
    explicit FileStandIn(QString file) : m_file(std::move(file)) {}
    QString boundFile(const data::Table*) const override { return m_file; }
    Status saveTable(data::Table* table) override {
        ++saves;
        if (failing)
            return makeError(QStringLiteral("disk full"));
        return table->saveToFile(m_file);
    }
    int saves = 0;
    bool failing = false;

private:
    QString m_file;
};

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
    FileStandIn store{dir.file(QStringLiteral("BusMon2012121.xml"))};
    bus::DailyLog dailyLog{log.get(), &store};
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
        EXPECT_TRUE(log->open().ok());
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
    bool memberOn(const QString& id) const {
        return members->rowValue(members->findKey("cdsLookup1IndexMemberID", {id}), "On_Off")
            .toBool();
    }
};

} // namespace zvr::test

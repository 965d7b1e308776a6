// What a module window has around it in a test: a program folder and a project folder, the
// project's tables and store, a sender with a recording link, the interpreter (read-outs land in
// cdsReadOut) and the action hand-over. Virtual modules hear what is sent and their answers go
// to the interpreter, as a bus interface hands the PC its own telegrams and the replies back.
#pragma once

#include "bus/interpreter.h"
#include "bus/sender.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "modules/module_tables.h"
#include "modules/ui/module_window.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/members_file.h"
#include "support/recording_link.h"
#include "support/test_support.h"
#include "virtual_module.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zvr::test {

struct ModuleWindowBench {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    bus::Sender sender;
    RecordingLink link;
    bus::TelegramInterpreter interpreter;
    sim::VirtualModules modules;
    members::ActionHandOver handOver;
    modules::ModuleWindowContext context{platform, store, data, sender};

    // Without `modulesAnswer` nothing hears what is sent but the recording link.
    explicit ModuleWindowBench(bool modulesAnswer = true) {
        data.connectStore(store);
        sender.addLink(&link);
        bus::InterpreterTables tables;
        tables.readOut = data.project().cdsReadOut();
        interpreter.setTables(tables);
        context.interpreter = &interpreter;
        context.handOver = &handOver;
        if (!modulesAnswer)
            return;
        QObject::connect(&sender, &bus::Sender::sequenceSent, [this](const bus::Sequence& sent) {
            for (const bus::Telegram t : sent) {
                interpreter.receiveTelegram(t);
                for (const bus::Telegram reply : modules.hear(1, t).replies)
                    interpreter.receiveTelegram(reply);
            }
        });
    }
    ModuleWindowBench(const ModuleWindowBench&) = delete;
    ModuleWindowBench& operator=(const ModuleWindowBench&) = delete;

    // A virtual module at group/address that answers what it is asked.
    void addModule(int group, int address, const QString& version, int pins = 0) {
        sim::VirtualModule module;
        module.at = {group, address};
        module.version = version;
        module.pins = pins;
        modules.add(module);
    }
    // The slots the recorded program sequences wrote, in order (three telegrams each).
    QList<int> slotsWritten() const {
        QList<int> written;
        for (qsizetype i = 2; i < link.written.size(); i += 3)
            written << link.written[i].byte0;
        return written;
    }
    // The project folder "Huis", made.
    QString projectFolder() {
        const QString dir = projects.file(QStringLiteral("Huis"));
        EXPECT_TRUE(QDir().mkpath(dir));
        return dir;
    }
    // The project's members, written to its Members.xml.
    struct BenchMember {
        QString id;
        const char* name;
        int group;
        int address;
        const char* version;
        int pins = 0;
    };
    void writeMembers(std::initializer_list<BenchMember> rows) {
        QList<MemberRecord> records;
        for (const BenchMember& r : rows) {
            records.append({r.id, r.name, r.group, r.address, r.version});
            if (r.pins)
                records.last().more = {{QStringLiteral("Pins"), r.pins}};
        }
        writeMembersFile(projectFolder(), records);
    }
    // The member's default rows in the file of its window's action table.
    void writeDefaultRows(WindowId window, const QString& memberId) {
        const modules::ModuleType& type = *modules::moduleTypeFor(window);
        auto t = data::createProjectTableDefinition(type.actionTable);
        EXPECT_TRUE(t->open().ok());
        EXPECT_TRUE(modules::createMemberDefaultRows(type, *t, memberId).ok());
        const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(t->saveToFile(projectFolder() + QLatin1Char('/') + row->file).ok());
    }
    // What went out on the link since the last look, in hex.
    QByteArray sent() {
        const QByteArray h = link.hex();
        link.written.clear();
        return h;
    }
};

} // namespace zvr::test

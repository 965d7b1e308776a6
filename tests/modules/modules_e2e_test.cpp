// Program a member, read its slot ranges back and compare, against the virtual modules of the
// simulator: the module windows' and zvrctl's core code end to end, without a network.
#include "bus/interpreter.h"
#include "bus/sender.h"
#include "data/table.h"
#include "modules/member_module.h"
#include "modules/read_out.h"
#include "support/test_support.h"
#include "virtual_module.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

void copyProject(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            << name.toStdString();
}

// The bus between the tool's core and the virtual modules: what the sender sends comes back
// (as the interface hands the PC its own telegrams) and the modules' answers follow it.
struct LoopbackBus {
    sim::VirtualModules modules;
    bus::Sender sender;
    bus::TelegramInterpreter interpreter;
    // Telegrams the bus still delivers ahead of each sequence sent (late replies, traffic).
    bus::Sequence ahead;

    LoopbackBus() {
        QObject::connect(&sender, &bus::Sender::sequenceSent, [this](const bus::Sequence& s) {
            for (const bus::Telegram t : ahead)
                interpreter.receiveTelegram(t);
            for (const bus::Telegram t : s) {
                interpreter.receiveTelegram(t);
                for (const bus::Telegram reply : modules.hear(1, t).replies)
                    interpreter.receiveTelegram(reply);
            }
        });
    }
};

} // namespace

TEST(ModulesEndToEnd, ProgrammedRelayReadsBackOkAndAChangedSlotNietOk) {
    test::TempDir dir;
    copyProject(QStringLiteral(ZVR_EXAMPLE_PROJECT), dir.path());
    HeadlessProject project;
    ASSERT_TRUE(project.open(dir.path()).ok());
    const auto hal = project.selectMember(QStringLiteral("Hal"));
    ASSERT_TRUE(hal.ok()) << hal.errorText().toStdString();
    const ModuleType& type = *hal->type;
    ASSERT_EQ(type.window, WindowId::KXW);
    const QList<ActionRow> rows = rowsInView(*hal->actions);
    ASSERT_EQ(rows.size(), 126);

    LoopbackBus bus;
    sim::VirtualModule module;
    module.at = {hal->member.group(), hal->member.address()};
    module.version = hal->member.version();
    bus.modules.add(module);
    bus.sender.send(programRows(type.payload, hal->member, rows));

    data::Table* readOut = project.readOutTable();
    bus::InterpreterTables tables;
    tables.readOut = readOut;
    bus.interpreter.setTables(tables);
    ReadOutSession session(type, bus.interpreter, bus.sender);
    int steps = 0;
    QObject::connect(&session, &ReadOutSession::stepped, [&steps] { ++steps; });

    auto readRange = [&](int code) {
        bool completed = false;
        const auto c = QObject::connect(&session, &ReadOutSession::completed,
                                        [&completed] { completed = true; });
        EXPECT_TRUE(session.start(hal->member, *readOutRange(type, code), *readOut));
        QObject::disconnect(c);
        EXPECT_TRUE(completed) << code;
        return compareReadOut(type, hal->member, *readOutRange(type, code), readOutValues(*readOut),
                              rows);
    };

    int slotsRead = 0;
    for (const ReadOutRange& range : type.readOuts) {
        steps = 0;
        const QList<SlotCheck> checks = readRange(range.code);
        ASSERT_EQ(checks.size(), range.slotRange.count()) << range.code;
        EXPECT_EQ(steps, range.slotRange.count());
        for (const SlotCheck& check : checks) {
            EXPECT_TRUE(check.ok) << "slot " << check.slot;
            ++slotsRead;
        }
    }
    EXPECT_EQ(slotsRead, 1 + 6 + 8 + 6 + 8 + 81);
    // The window shows the result in the read-out table.
    ASSERT_TRUE(writeReadOutResult(*readOut, readRange(20)).ok());
    EXPECT_EQ(readOut->value(QStringLiteral("Ok")).toString(), QStringLiteral("Ok"));

    // Another tool changes slot 27 in the module: that slot alone is Niet Ok.
    bus.modules.apply({module.at, 27, bus::Telegram::raw(9, 0x31)});
    const QList<SlotCheck> changed = readRange(20);
    ASSERT_EQ(changed.size(), 8);
    for (const SlotCheck& check : changed)
        EXPECT_EQ(check.ok, check.slot != 27) << "slot " << check.slot;
}

// A read-out counts its replies from its own request's echo: the last reply telegram of the
// range read before (at the bus's own rate it comes when the next range has started), a
// Readout telegram of another module or any traffic ahead of the echo shifts nothing.
TEST(ModulesEndToEnd, TelegramsAheadOfTheRequestsEchoAreNoPartOfTheReadOut) {
    test::TempDir dir;
    copyProject(QStringLiteral(ZVR_EXAMPLE_PROJECT), dir.path());
    HeadlessProject project;
    ASSERT_TRUE(project.open(dir.path()).ok());
    const auto hal = project.selectMember(QStringLiteral("Hal"));
    ASSERT_TRUE(hal.ok()) << hal.errorText().toStdString();
    const ModuleType& type = *hal->type;
    const QList<ActionRow> rows = rowsInView(*hal->actions);
    const int g = hal->member.group();

    const struct {
        const char* what;
        bus::Sequence ahead;
    } cases[] = {
        {"nothing", {}},
        {"the previous range's last telegram", {bus::Telegram::raw(3, 0x90 + g)}},
        {"two late replies and a Set",
         {bus::Telegram::raw(9, 0x90 + g), bus::Telegram::raw(9, 0x90 + g),
          bus::Telegram::raw(4, 0x31)}},
        {"half a request", {bus::Telegram::raw(21, 0xE0)}},
    };
    for (const auto& c : cases) {
        LoopbackBus bus;
        sim::VirtualModule module;
        module.at = {g, hal->member.address()};
        module.version = hal->member.version();
        bus.modules.add(module);
        bus.sender.send(programRows(type.payload, hal->member, rows));
        bus.ahead = c.ahead;

        data::Table* readOut = project.readOutTable();
        bus::InterpreterTables tables;
        tables.readOut = readOut;
        bus.interpreter.setTables(tables);
        ReadOutSession session(type, bus.interpreter, bus.sender);
        for (const ReadOutRange& range : type.readOuts) {
            bool completed = false;
            const auto conn = QObject::connect(&session, &ReadOutSession::completed,
                                               [&completed] { completed = true; });
            ASSERT_TRUE(session.start(hal->member, range, *readOut));
            QObject::disconnect(conn);
            ASSERT_TRUE(completed) << c.what << ", range " << range.code;
            const QList<SlotCheck> checks =
                compareReadOut(type, hal->member, range, readOutValues(*readOut), rows);
            ASSERT_EQ(checks.size(), range.rowCount()) << c.what << ", range " << range.code;
            for (const SlotCheck& check : checks)
                EXPECT_TRUE(check.ok) << c.what << ", slot " << check.slot;
        }
    }
}

/*
 * Tests the read-out path of the modules. compareReadOut checks the values read from a range of
 * slots against what the project's rows would program there, and copyReadOutRow writes one read
 * slot back into an action row. The decoders turn read-back values into input flags, logic states
 * and parameter verdicts. readOutRowIsOn decides from the read values alone whether a row counts
 * as used. ReadOutSession sends one request through a Sender and relies on the interpreter's
 * router, driven here by a fake clock, to end it once replies stop.
 */
#include "bus/interpreter.h"
#include "bus/sender.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/read_out.h"

#include "action_rows.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

using test::actionRow;

} // namespace

TEST(CheckReadout, ComparesWhatTheModuleHoldsWithWhatTheRowProgramsThere) {
    const ModuleType& kxw = *moduleTypeFor(WindowId::KXW);
    // The range containing slot 19 is the And range, slots 14 to 19.
    const ReadOutRange& and_ = *readOutRange(kxw, 19); // slots 14 to 19
    const QList<ActionRow> rows = {
        actionRow(14, true, 12, 5, 48),
        // Switched off with its target and function kept: programmed as the empty slot.
        actionRow(15, false, 30, 2, 16),
        actionRow(16, true, 4, 1, 16),
        // 17 has no row in the project.
        actionRow(18, false, 0, 0, 0),
    };
    // Each value is LSB, MSB, LSB1, LSB2, and the last is the slot. Slot 16 reads 0x31, while its
    // project row (4/1, function 16) programs 0x11, so it fails. Slot 17 reads empty but has no
    // project row, so it fails as well.
    const QList<ReadOutValues> read = {
        {12, 0x35, 0, 14}, {0, 0, 0, 15}, {4, 0x31, 0, 16}, {0, 0, 0, 17}, {0, 0, 0, 18},
    };
    ModuleMember member;
    const QList<SlotCheck> checks = compareReadOut(kxw, member, and_, read, rows);
    // There are five read values, so five checks. The range's sixth slot, 19, got no value and no
    // check.
    ASSERT_EQ(checks.size(), 5); // the sixth slot was not sent
    const QStringList texts = {checks[0].okText(), checks[1].okText(), checks[2].okText(),
                               checks[3].okText(), checks[4].okText()};
    EXPECT_EQ(texts, (QStringList{"Ok", "Ok", "Niet Ok", "Niet Ok", "Ok"}));
    EXPECT_EQ(checks[2].slot, 16);
    // A failed check carries both sides, what the module holds and what the project programs, for
    // display.
    EXPECT_EQ(checks[2].module.first().stored.byte1, 0x31);
    EXPECT_EQ(checks[2].project.first().stored.byte1, 0x11);
    EXPECT_TRUE(checks[3].project.isEmpty());
}

TEST(CheckReadout, PushButtonRegistersCompareTheirEdgeByte) {
    const ModuleType& btq = *moduleTypeFor(WindowId::BTQ);
    const ReadOutRange& first = *readOutRange(btq, 24); // switch 1: slots 3, 5, 7, 9
    // The extra 4 on the first two rows is an extra argument to actionRow that these rows share.
    const QList<ActionRow> rows = {actionRow(3, true, 10, 4, 48, 4),
                                   actionRow(5, true, 10, 4, 48, 4), actionRow(7, false, 0, 0, 0),
                                   actionRow(9, false, 0, 0, 0)};
    const QList<ReadOutValues> read = {
        {10, 0x34, 0x88, 0}, {10, 0x34, 0x82, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // Both project rows for slots 3 and 5 are the same, so the differing third value read (0x88
    // against 0x82) alone decides their verdicts.
    const QList<SlotCheck> checks = compareReadOut(btq, {}, first, read, rows);
    ASSERT_EQ(checks.size(), 4);
    EXPECT_TRUE(checks[0].ok);
    EXPECT_FALSE(checks[1].ok); // Indrukken in the module, Lang drukken in the project
    EXPECT_TRUE(checks[2].ok && checks[3].ok);
    EXPECT_EQ(checks[3].slot, 9);
}

TEST(ReadBackDecoders, LogicInputsStatesAndParameters) {
    // Bit i of the value becomes element i, lowest bit first, for as many elements as asked:
    // 0b100101 with 6 gives true, false, true, false, false, true.
    EXPECT_EQ(logicInputs(0b100101, 6), (QList<bool>{true, false, true, false, false, true}));
    EXPECT_EQ(logicStateActive(48), true);
    EXPECT_EQ(logicStateActive(16), false);
    EXPECT_EQ(logicStateActive(16, true), true); // the relay's Or reads the other way
    // 48 reads as active and 16 as inactive, the second argument inverting that. 0 is neither, so
    // the result is empty.
    EXPECT_EQ(logicStateActive(0), std::nullopt);
    project::ParameterValues params{};
    params[0] = params[2] = true; // "Aan bij opstart", "Relaistimer in minuten"
    // Read as bit i against parameter list[i]. 5 sets bits 0 and 2, matching params[0] and
    // params[2] (Param1, Param3), which gives OK. 4 sets only bit 2 while Param1 is on, which
    // gives Niet Ok. In the last check, 2 sets bit 1, which is list entry 10, params[9].
    EXPECT_EQ(parameterCheck(5, params, {1, 2, 3, 4, 5, 6}), QStringLiteral("OK"));
    EXPECT_EQ(parameterCheck(4, params, {1, 2, 3, 4, 5, 6}), QStringLiteral("Niet Ok"));
    params[9] = true; // Param10
    EXPECT_EQ(parameterCheck(2, params, {9, 10, 11}), QStringLiteral("OK"));
}

// A read-out whose replies stop coming ends and says so; a late reply then lands nowhere.
TEST(ReadOutSession, ExpiresWithoutRepliesAndIgnoresALateOne) {
    // A fake clock for the router, so expiry is driven by advancing now instead of waiting.
    qint64 now = 0;
    bus::TelegramInterpreter interpreter;
    interpreter.router().setClock([&now] { return now; });
    auto readOut = data::createProjectTableDefinition(QStringLiteral("cdsReadOut"));
    bus::InterpreterTables tables;
    tables.readOut = readOut.get();
    interpreter.setTables(tables);
    bus::Sender sender;
    QList<bus::Sequence> sent;
    QObject::connect(&sender, &bus::Sender::sequenceSent,
                     [&sent](const bus::Sequence& s) { sent << s; });

    const ModuleType& kxw = *moduleTypeFor(WindowId::KXW);
    ReadOutSession session(kxw, interpreter, sender);
    int expired = 0;
    int completed = 0;
    QObject::connect(&session, &ReadOutSession::expired, [&expired] { ++expired; });
    QObject::connect(&session, &ReadOutSession::completed, [&completed] { ++completed; });
    ModuleMember member;
    member.member.group = 15;
    member.member.address = 4;
    // Starting sends exactly one request for the range to member 15/4.
    ASSERT_TRUE(session.start(member, *readOutRange(kxw, 18), *readOut));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bus::toBytes(sent.first()).toHex(' '), QByteArray("12 e0 04 df"));
    EXPECT_TRUE(session.isRunning());

    // Moving one millisecond past the read-back timeout and checking expiry ends the session with
    // one expired signal.
    now += bus::kReadBackTimeoutMs + 1;
    interpreter.router().checkExpiry();
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(session.isRunning());

    // Replies that arrive after expiry add no rows to the read-out table and never signal
    // completion.
    for (int i = 0; i < 6; ++i)
        interpreter.receiveTelegram(bus::Telegram::raw(7, 0x9F));
    EXPECT_EQ(readOut->recordCount(), 0);
    EXPECT_EQ(completed, 0);
}

TEST(CheckReadout, TheCopyButtonWritesTheModulesSlotIntoTheActionRow) {
    // Only one member sits at 5/12, but two sit at 3/7, which makes the second copy ambiguous.
    const auto view =
        test::membersTable({{"5012Ke", {}, 5, 12}, {"3007Ga", {}, 3, 7}, {"3007Tw", {}, 3, 7}});
    auto kxw = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    ASSERT_TRUE(kxw->open().ok());
    ASSERT_TRUE(kxw->append());
    kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("m"));
    kxw->setValue(QStringLiteral("ActionNr"), 43);
    ASSERT_TRUE(kxw->post().ok());
    const ModuleType& relay = *moduleTypeFor(WindowId::KXW);
    auto value = [&kxw](const char* column) { return kxw->value(QString::fromLatin1(column)); };

    // The read value 12/0x35 resolves to the only member at 5/12 and writes its ID, function 48
    // and On_Off on.
    auto copied = copyReadOutRow(relay, {12, 0x35, 0, 43}, *kxw, *view);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::Copied);
    EXPECT_EQ(value("ActionID").toString(), QStringLiteral("5012Ke"));
    EXPECT_EQ(value("Function").toInt(), 48);
    EXPECT_TRUE(value("On_Off").toBool());

    // With two members at the address, nothing is picked. The caller gets a members filter for
    // that address and group to choose from.
    copied = copyReadOutRow(relay, {7, 0x13, 0, 43}, *kxw, *view); // two members at 3/7
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::NeedsLookup);
    EXPECT_EQ(copied->lookupFilter, QStringLiteral("Address = '7' and Group = '3'"));

    // This read value becomes the DATAW token, keeping address 9 and group 2 in DataAd and DataGr.
    copied = copyReadOutRow(relay, {9, 0xE2, 0, 43}, *kxw, *view); // Data
    EXPECT_EQ(value("ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(value("DataAd").toInt(), 9);
    EXPECT_EQ(value("DataGr").toInt(), 2);

    // 5 with 0x01 at loop slot 43 becomes a 5-second pause token.
    copied = copyReadOutRow(relay, {5, 0x01, 0, 43}, *kxw, *view); // a loop pause of 5 s
    EXPECT_EQ(value("ActionID").toString(), QStringLiteral("PAUZE15"));

    // An all-zero slot erases the row: off and with no ActionID.
    copied = copyReadOutRow(relay, {0, 0, 0, 43}, *kxw, *view);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::Erased);
    EXPECT_FALSE(value("On_Off").toBool());
    EXPECT_TRUE(value("ActionID").toString().isEmpty());
}

TEST(CheckReadout, ARowIsOffOnlyWhenTheModuleHoldsWhatAnUnusedRowIsProgrammedAs) {
    const struct {
        const char* name;
        ReadOutLayout layout;
        ReadOutValues read; // LSB, MSB, LSB1, LSB2
        bool on;
    } cases[] = {
        {"relay empty slot", ReadOutLayout::Relay, {0, 0, 0, 43}, false},
        {"relay ventilator in group 0", ReadOutLayout::Relay, {12, 0x00, 0, 3}, true},
        {"relay Set to 5/12", ReadOutLayout::Relay, {12, 0x35, 0, 43}, true},
        {"relay pause of 5 s", ReadOutLayout::Relay, {5, 0x01, 0, 50}, true},
        {"register empty", ReadOutLayout::Input, {0, 0, 0, 0}, false},
        {"register empty, edge without bit 7", ReadOutLayout::Input, {0, 0, 3, 0}, false},
        {"register Set on a long press", ReadOutLayout::Input, {10, 0x34, 0x88, 0}, true},
        {"register Null to 0/10", ReadOutLayout::Input, {10, 0x00, 0x81, 0}, true},
        {"register edge only", ReadOutLayout::Input, {0, 0, 0x81, 0}, true},
        {"clock line empty", ReadOutLayout::Clock, {0, 0, 0, 0}, false},
        {"clock line to 0/12", ReadOutLayout::Clock, {12, 0x00, 0, 0}, true},
    };
    // Being used does not require a set MSB: a relay read of 12/0x00 and a clock line to 0/12
    // count as on. For registers, an edge byte of 0x81 counts as on by itself, while 3 with all
    // else zero does not.
    for (const auto& c : cases)
        EXPECT_EQ(readOutRowIsOn(c.layout, c.read), c.on) << c.name;
}

TEST(CheckReadout, TheCopyButtonKeepsAVentilatorInGroup0) {
    const auto view = test::membersTable({{"0012Ve", {}, 0, 12}});
    auto kxw = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    ASSERT_TRUE(kxw->open().ok());
    ASSERT_TRUE(kxw->append());
    kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("m"));
    kxw->setValue(QStringLiteral("ActionNr"), 3);
    kxw->setValue(QStringLiteral("ActionID"), QStringLiteral("0012Ve"));
    kxw->setValue(QStringLiteral("On_Off"), true);
    ASSERT_TRUE(kxw->post().ok());

    // 12/0x00 at slot 3 names the ventilator at 0/12, so the row keeps 0012Ve, stays on and gets
    // Function 0.
    const auto copied =
        copyReadOutRow(*moduleTypeFor(WindowId::KXW), {12, 0x00, 0, 3}, *kxw, *view);
    ASSERT_TRUE(copied.ok()) << copied.errorText().toStdString();
    EXPECT_EQ(copied->outcome, ReadOutCopy::Outcome::Copied);
    EXPECT_TRUE(kxw->value(QStringLiteral("On_Off")).toBool());
    EXPECT_EQ(kxw->value(QStringLiteral("ActionID")).toString(), QStringLiteral("0012Ve"));
    EXPECT_EQ(kxw->value(QStringLiteral("Function")).toInt(), 0);
}

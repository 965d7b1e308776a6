#include "bus/sequences.h"
#include "bus/sim_control.h"
#include "module_types.h"
#include "options.h"
#include "project_members.h"
#include "sim_support.h"
#include "state_file.h"
#include "virtual_module.h"

#include <gtest/gtest.h>

using namespace zvr::bus;
using namespace zvr::sim;
using zvr::test::TempDir;

namespace {

Telegram t(int b0, int b1) {
    return Telegram::raw(b0, b1);
}

QList<SlotWrite> feedAll(const Sequence& telegrams) {
    ProgramRecogniser recogniser;
    QList<SlotWrite> writes;
    for (const Telegram telegram : telegrams)
        writes += recogniser.feed(telegram);
    return writes;
}

VirtualModule member(int group, int address, const QString& version, const QString& name) {
    VirtualModule m;
    m.at = {group, address};
    m.version = version;
    m.name = name;
    return m;
}

void hearAll(VirtualModules& modules, int sender, const Sequence& telegrams) {
    for (const Telegram telegram : telegrams)
        (void)modules.hear(sender, telegram);
}

Telegram slotOf(const VirtualModules& modules, int group, int address, int slot) {
    const VirtualModule* m = modules.find({group, address});
    return m ? m->memory[static_cast<std::size_t>(slot)] : t(0xEE, 0xEE);
}

} // namespace

TEST(ProgramRecogniser, StoresThePayloadOfACompleteSequenceOnly) {
    struct Case {
        const char* what;
        Sequence telegrams;
        QList<SlotWrite> writes;
    };
    const Case cases[] = {
        {"one action slot",
         seq::programAction(10, 3, true, 25, 0, 48, 4),
         {{{3, 10}, 4, t(25, 0x30)}}},
        {"switched-off row clears",
         seq::programAction(10, 3, false, 25, 0, 48, 127),
         {{{3, 10}, 127, t(0, 0)}}},
        {"slot telegram with byte 1 not 0", {t(10, 0xF3), t(25, 0x30), t(4, 0x01)}, {}},
        {"slot number 128", {t(10, 0xF3), t(25, 0x30), t(128, 0x00)}, {}},
        {"sequence cut short, then a whole one",
         Sequence{t(10, 0xF3)} + seq::programAction(10, 3, false, 0, 0, 0, 0),
         {{{3, 10}, 0, t(0, 0)}}},
        {"payload that programs another module",
         {t(10, 0xF3), t(11, 0xF3), t(5, 0x00), t(7, 0x00)},
         {{{3, 10}, 5, t(11, 0xF3)}, {{3, 11}, 7, t(5, 0x00)}}},
        {"initialise programs slot 1 of 0/0", seq::initialise(10, 3), {{{0, 0}, 1, t(10, 0xB3)}}},
        {"parameters into slot 126",
         seq::parameters(10, 3, {true}, 126),
         {{{3, 10}, 126, t(1, 0)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feedAll(c.telegrams), c.writes) << c.what;

    ProgramRecogniser recogniser;
    for (int i = 0; i < 1000; ++i)
        (void)recogniser.feed(t(i % 256, 0xF0 + i % 16));
    EXPECT_LE(recogniser.armedCount(), 3) << "armed modules are bounded";
}

TEST(VirtualModules, SendersInterleavingNeverMixTheirSequences) {
    VirtualModules modules;
    const Sequence a = seq::programAction(10, 3, true, 25, 0, 48, 4);
    const Sequence b = seq::programAction(10, 3, true, 26, 1, 16, 5);
    for (qsizetype i = 0; i < 3; ++i) {
        (void)modules.hear(1, a[i]);
        (void)modules.hear(2, b[i]);
    }
    EXPECT_EQ(slotOf(modules, 3, 10, 4), t(25, 0x30));
    EXPECT_EQ(slotOf(modules, 3, 10, 5), t(26, 0x11));

    // A sender that leaves in the middle of a sequence leaves nothing behind.
    (void)modules.hear(1, t(10, 0xF3));
    (void)modules.hear(1, t(99, 0x33));
    modules.forgetSender(1);
    (void)modules.hear(1, t(6, 0x00));
    EXPECT_EQ(slotOf(modules, 3, 10, 6), t(0, 0));
    EXPECT_EQ(modules.senderCount(), 2);
}

TEST(VirtualModules, ProgrammingAnUnknownAddressCreatesAModule) {
    VirtualModules modules;
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken")));
    const VirtualModules::Heard heard = [&] {
        VirtualModules::Heard last;
        for (const Telegram telegram : seq::programAction(200, 15, true, 10, 3, 48, 9))
            last = modules.hear(1, telegram);
        return last;
    }();
    EXPECT_TRUE(heard.changed());
    ASSERT_EQ(modules.count(), 2);
    const VirtualModule* created = modules.find({15, 200});
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->version.isEmpty());
    EXPECT_TRUE(created->name.isEmpty());
    EXPECT_EQ(created->memory[9], t(10, 0x33));
    EXPECT_EQ(created->memory[8], t(0, 0));
    // Telegrams that program nothing write no slot (the Set closes the relay's contact).
    for (const Telegram telegram : seq::set(10, 3) + seq::version(10, 3))
        EXPECT_TRUE(modules.hear(1, telegram).writes.isEmpty());
    EXPECT_EQ(modules.count(), 2);
}

TEST(VirtualModules, InitialiseGivesTheFreshModuleItsAddress) {
    VirtualModules modules;
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken")));
    // The fresh module at 0/0 already holds something.
    hearAll(modules, 1, seq::programAction(0, 0, true, 1, 1, 48, 20));
    hearAll(modules, 1, seq::initialise(10, 3));

    EXPECT_EQ(modules.find({0, 0}), nullptr) << "0/0 is free again";
    ASSERT_EQ(modules.count(), 1);
    const VirtualModule* m = modules.find({3, 10});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->memory[1], t(10, 0xB3));
    EXPECT_EQ(m->memory[20], t(1, 0x31)) << "the module's own slots came along";
    EXPECT_EQ(m->version, QStringLiteral("KXW_3")) << "the project member's type stays";
    EXPECT_EQ(m->name, QStringLiteral("Keuken"));

    // Changing a member moves the module with its slots, name and version.
    hearAll(modules, 1, {t(10, 0xF3), t(17, 0xB2), t(1, 0x00)});
    EXPECT_EQ(modules.find({3, 10}), nullptr);
    const VirtualModule* moved = modules.find({2, 17});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->name, QStringLiteral("Keuken"));
    EXPECT_EQ(moved->memory[20], t(1, 0x31));
    EXPECT_EQ(moved->memory[1], t(17, 0xB2));
}

TEST(VirtualModules, EmptyingLeavesOnlyTheOwnAddressInSlot1) {
    VirtualModules modules;
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken")));
    for (const int slot : {0, 1, 2, 64, 126, 127})
        hearAll(modules, 1, seq::programAction(10, 3, true, 5, 5, 48, slot));
    const Sequence empty = seq::emptyModule(10, 3);
    ASSERT_EQ(empty.size(), 384);
    hearAll(modules, 1, empty);

    ASSERT_EQ(modules.count(), 1);
    const VirtualModule* m = modules.find({3, 10});
    ASSERT_NE(m, nullptr);
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(m->memory[static_cast<std::size_t>(slot)], slot == 1 ? t(10, 0xB3) : t(0, 0))
            << "slot " << slot;
    EXPECT_EQ(m->version, QStringLiteral("KXW_3"));
}

TEST(ProjectMembers, OneModulePerMemberFromAMembersFileOfAnyCase) {
    TempDir dir;
    zvr::test::writeSimMembersFile(dir.path());
    const auto members = readProjectMembers(dir.path());
    ASSERT_TRUE(members.ok()) << members.errorText().toStdString();
    ASSERT_EQ(members->modules.size(), 3);
    EXPECT_EQ(members->modules[0].at, (ModuleAddress{3, 10}));
    EXPECT_EQ(members->modules[0].version, QStringLiteral("KXW_3"));
    EXPECT_EQ(members->modules[0].name, QStringLiteral("Keuken"));
    EXPECT_EQ(members->modules[1].name, QStringLiteral("Drukknop & hal"));
    EXPECT_EQ(members->modules[2].at, (ModuleAddress{2, 30}));
    ASSERT_EQ(members->warnings.size(), 2) << members->warnings.join('\n').toStdString();
    EXPECT_TRUE(members->warnings[0].contains(QStringLiteral("Dubbel")));
    EXPECT_TRUE(members->warnings[1].contains(QStringLiteral("Buiten bereik")));

    TempDir empty;
    EXPECT_TRUE(
        readProjectMembers(empty.path()).errorText().contains(QStringLiteral("no Members.xml")));
    TempDir noVersion;
    zvr::test::writeFileBytes(noVersion.file(QStringLiteral("Members.xml")),
                              R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="Name" fieldtype="string" WIDTH="30"/>
<FIELD attrname="Group" fieldtype="i2"/><FIELD attrname="Address" fieldtype="i2"/>
</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>
)");
    EXPECT_EQ(readProjectMembers(noVersion.path()).errorText(),
              QStringLiteral("Members.xml: Field 'Version' not found"));
}

TEST(StateFile, ListsEveryModuleInGroupAddressOrderWithAllSlots) {
    VirtualModules modules;
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken \"oost\"")));
    modules.add(member(1, 200, QString(), QString()));
    modules.add(member(1, 20, QStringLiteral("BTQ_23"), QStringLiteral("Hal")));
    (void)modules.apply({{3, 10}, 1, t(10, 179)});
    (void)modules.apply({{3, 10}, 127, t(255, 0x3F)});

    const QByteArray json = stateJson(modules);
    EXPECT_TRUE(
        json.startsWith("{\"modules\":[\n{\"group\":1,\"address\":20,\"version\":\"BTQ_23\","
                        "\"name\":\"Hal\",\"slots\":[[0,0],[0,0],"))
        << json.left(200).toStdString();
    EXPECT_TRUE(json.endsWith("[255,63]]}\n]}\n"));

    TempDir dir;
    const QString path = dir.file(QStringLiteral("state.json"));
    ASSERT_TRUE(writeStateFile(path, modules).ok());
    const QJsonDocument doc = QJsonDocument::fromJson(zvr::test::readFileBytes(path));
    const QJsonArray list = doc.object().value(QStringLiteral("modules")).toArray();
    ASSERT_EQ(list.size(), 3);
    QStringList order;
    for (const QJsonValue m : list) {
        order << QStringLiteral("%1/%2")
                     .arg(m.toObject().value(QStringLiteral("group")).toInt())
                     .arg(m.toObject().value(QStringLiteral("address")).toInt());
        EXPECT_EQ(m.toObject().value(QStringLiteral("slots")).toArray().size(), 128);
    }
    EXPECT_EQ(order, (QStringList{"1/20", "1/200", "3/10"}));
    const QJsonObject keuken = list.at(2).toObject();
    EXPECT_EQ(keuken.value(QStringLiteral("name")).toString(), QStringLiteral("Keuken \"oost\""));
    EXPECT_EQ(zvr::test::slotInStateFile(keuken, 1), (QJsonArray{10, 179}));

    EXPECT_FALSE(writeStateFile(dir.file(QStringLiteral("missing/state.json")), modules).ok());
}

TEST(ModuleTypes, TypeByLeadingCharactersAndPlausibleTraffic) {
    struct Case {
        const char* version;
        const char* type; // nullptr: none
    };
    const Case cases[] = {
        {"BTQ_23", "BTQ"}, {"BTQ6W6R_1", "BTQ"}, {"BT6W6R_23", "BT6W6R"}, {"kb_1.21", "kb_"},
        {"HVQ_2", "HVQ"},  {"cs_3", "cs_"},      {"PHQ", "PHQ"},          {"btq_23", nullptr},
        {"KXW_3", "KXW"},  {"VirtX", nullptr},   {"", nullptr},
    };
    for (const Case& c : cases) {
        const ModuleType* type = moduleTypeOf(QLatin1String(c.version));
        EXPECT_EQ(std::string(type ? type->code : "none"), std::string(c.type ? c.type : "none"))
            << c.version;
    }

    QRandomGenerator random(7);
    const VirtualModule button = member(1, 20, QStringLiteral("BTQ_23"), QString());
    EXPECT_EQ(moduleTypeOf(button.version)->traffic(button, random),
              (Sequence{t(20, 0x31), t(20, 0x11)}));
    const VirtualModule light = member(4, 9, QStringLiteral("PHQ_1"), QString());
    for (int i = 0; i < 50; ++i) {
        const Sequence s = moduleTypeOf(light.version)->traffic(light, random);
        ASSERT_EQ(s.size(), 2);
        EXPECT_EQ(s[0].function(), Function::Value);
        EXPECT_LE(s[0].group(), 3) << "high part of 0..1023";
        EXPECT_EQ(s[1], t(9, 0xB4)) << "the sensor names itself";
    }
}

// The answers as the interpreter's routing reads them: a single value as a System telegram in
// the routed group, a slot range as records of four Readout telegrams in the module's group.
TEST(ModuleTypes, RelayAndPushButtonAnswerFromTheirSlots) {
    VirtualModules modules;
    modules.add(member(3, 7, QStringLiteral("KXW_3"), QStringLiteral("Relais")));
    modules.add(member(2, 9, QStringLiteral("BTQ_23"), QStringLiteral("Knop")));
    // Parameters (5, 2) into slot 126 of the relay, slot 27 (12, 0x35), a register on switch
    // 2 of the push button with its edge byte.
    hearAll(modules, 1,
            {t(7, 0xF3), t(5, 2), t(126, 0), t(7, 0xF3), t(12, 0x35), t(27, 0), t(9, 0xF2),
             t(4, 0x31), t(11, 0), t(9, 0xF2), t(0x88, 0), t(12, 0)});
    const auto ask = [&modules](int code, int address, int group) {
        (void)modules.hear(1, t(code, 0xE0));
        return modules.hear(1, t(address, 0xD0 + group)).replies;
    };
    EXPECT_EQ(ask(1, 7, 3), (Sequence{t(5, 0xBF)}));
    EXPECT_EQ(ask(0, 7, 3), (Sequence{t(2, 0xBF)}));
    EXPECT_EQ(ask(5, 7, 3), (Sequence{t(48, 0xBF)})); // Or not active
    const Sequence outputs = ask(20, 7, 3);           // slots 26 to 33
    ASSERT_EQ(outputs.size(), 32);
    EXPECT_EQ(outputs.mid(4, 4), (Sequence{t(12, 0x93), t(27, 0x93), t(0x35, 0x93), t(27, 0x93)}));
    const Sequence second = ask(25, 9, 2); // switch 2: slots 11 to 18
    ASSERT_EQ(second.size(), 32);
    EXPECT_EQ(second.mid(0, 8), (Sequence{t(4, 0x92), t(11, 0x92), t(0x31, 0x92), t(11, 0x92),
                                          t(0x88, 0x92), t(12, 0x92), t(0, 0x92), t(12, 0x92)}));
    EXPECT_EQ(ask(23, 9, 2), (Sequence{t(6, 0xB2)})); // the pins, 6 when the project has none
    EXPECT_TRUE(ask(99, 7, 3).isEmpty());
    // A misc-select asks nothing of them.
    (void)modules.hear(1, t(1, 0x40));
    EXPECT_TRUE(modules.hear(1, t(7, 0xD3)).replies.isEmpty());
}

// The relay's live values: the timer programmed into slot 2 in the unit of parameter 3, the
// logic and loop state as the module's state sets it, its resting values otherwise.
TEST(ModuleTypes, RelayAnswersItsTimerAndLiveState) {
    VirtualModules modules;
    VirtualModule relay = member(3, 7, QStringLiteral("KXW_3"), QStringLiteral("Relais"));
    relay.state = {{2, 0b100001}, {5, 16}, {6, 64}};
    modules.add(relay);
    const auto ask = [&modules](int code) {
        (void)modules.hear(1, t(code, 0xE0));
        return modules.hear(1, t(7, 0xD3)).replies;
    };
    // The timer 60 in slot 2, in seconds.
    hearAll(modules, 1, {t(7, 0xF3), t(60, 0), t(2, 0)});
    EXPECT_EQ(ask(10), (Sequence{t(60, 0xBF)}));
    EXPECT_EQ(ask(11), (Sequence{t(0, 0xBF)}));
    // "Relaistimer in minuten" (parameter 3) in slot 126: the same value is minutes.
    hearAll(modules, 1, {t(7, 0xF3), t(4, 0), t(126, 0)});
    EXPECT_EQ(ask(10), (Sequence{t(0, 0xBF)}));
    EXPECT_EQ(ask(11), (Sequence{t(60, 0xBF)}));
    EXPECT_EQ(ask(2), (Sequence{t(0b100001, 0xBF)})); // And inputs 1 and the inverse one
    EXPECT_EQ(ask(3), (Sequence{t(16, 0xBF)}));       // And at rest: not active
    EXPECT_EQ(ask(5), (Sequence{t(16, 0xBF)}));       // Or active
    EXPECT_EQ(ask(6), (Sequence{t(64, 0xBF)}));       // loop "Continu"
    EXPECT_EQ(ask(7), (Sequence{t(0, 0xBF)}));
}

TEST(SimulatorOptions, ListensOnLoopbackOnlyAndChecksEveryValue) {
    EXPECT_EQ(*parseListenAddress(QStringLiteral("127.0.0.1:0")), 0);
    EXPECT_EQ(*parseListenAddress(QStringLiteral("127.0.0.1:10001")), 10001);
    for (const char* refused :
         {"0.0.0.0:10001", "192.0.2.1:10001", "localhost:0", "::1:0", ":10001", "127.0.0.2:1"}) {
        const auto port = parseListenAddress(QLatin1String(refused));
        EXPECT_FALSE(port.ok()) << refused;
        EXPECT_TRUE(port.errorText().contains(QStringLiteral("127.0.0.1 only"))) << refused;
    }
    for (const char* bad :
         {"127.0.0.1", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1", "127.0.0.1:x"})
        EXPECT_FALSE(parseListenAddress(QLatin1String(bad)).ok()) << bad;

    const auto defaults = parseSimulatorArguments({});
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults->port, 10001);
    EXPECT_TRUE(defaults->echo);
    EXPECT_FALSE(defaults->pace);
    EXPECT_FALSE(defaults->oneStream);
    EXPECT_FALSE(defaults->trafficSeconds.has_value());
    const auto all = parseSimulatorArguments(
        {"--listen", "127.0.0.1:0", "--project", "p", "--state", "s.json", "--traffic", "0.5",
         "--seed", "9", "--no-echo", "--pace", "--one-stream", "--verbose"});
    ASSERT_TRUE(all.ok()) << all.errorText().toStdString();
    EXPECT_EQ(all->port, 0);
    EXPECT_EQ(all->projectDir, QStringLiteral("p"));
    EXPECT_EQ(all->stateFile, QStringLiteral("s.json"));
    EXPECT_EQ(all->trafficSeconds, 0.5);
    EXPECT_EQ(all->seed, 9u);
    EXPECT_FALSE(all->echo);
    EXPECT_TRUE(all->pace);
    EXPECT_TRUE(all->oneStream);
    EXPECT_TRUE(all->verbose);
    const QList<QStringList> bad = {
        {"--traffic", "0"}, {"--traffic", "-1"}, {"--traffic", "nan"},      {"--traffic", "inf"},
        {"--seed", "x"},    {"--state"},         {"--listen", "0.0.0.0:1"}, {"--bogus"},
    };
    for (const QStringList& args : bad)
        EXPECT_FALSE(parseSimulatorArguments(args).ok()) << args.join(' ').toStdString();
}

namespace {

// What the modules send on the bus for each telegram, gathered.
Sequence repliesTo(VirtualModules& modules, const Sequence& telegrams) {
    Sequence out;
    for (const Telegram telegram : telegrams)
        out += modules.hear(1, telegram).replies;
    return out;
}

// A push-button module at 1/20 with switch 1's registers: 1 Toggle 3/10 on "Indrukken",
// 2 Set 3/11 on "Kort drukken", 3 Reset 3/10 on "Lang drukken", 4 off; switch 2 register 1
// on "Uitgang" (an output: never sent by a press).
VirtualModules pressHouse() {
    VirtualModules modules;
    modules.add(member(1, 20, QStringLiteral("BTQ_23"), QStringLiteral("Drukknop")));
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken")));
    modules.add(member(3, 11, QStringLiteral("KXW_3"), QStringLiteral("Hal")));
    const struct {
        int slot;
        Telegram stored;
    } registers[] = {{3, t(10, 0x23)}, {4, t(0x82, 0)}, {5, t(11, 0x33)},  {6, t(0x84, 0)},
                     {7, t(10, 0x13)}, {8, t(0x88, 0)}, {11, t(11, 0x23)}, {12, t(0xC0, 0)}};
    for (const auto& r : registers)
        modules.apply({{1, 20}, r.slot, r.stored});
    return modules;
}

} // namespace

TEST(VirtualPress, AShortPressSendsThePressAndShortRegistersAndTheRelaysFollow) {
    VirtualModules modules = pressHouse();
    const Sequence down = pressTelegrams(PressEvent::Down, 1, 20, 1);
    EXPECT_EQ(toBytes(down).toHex(' '), QByteArray("11 40 14 d1"));
    EXPECT_EQ(repliesTo(modules, down), (Sequence{t(10, 0x23)}));
    EXPECT_TRUE(modules.find({3, 10})->output);
    EXPECT_EQ(repliesTo(modules, pressTelegrams(PressEvent::Up, 1, 20, 1)),
              (Sequence{t(11, 0x33)}));
    EXPECT_TRUE(modules.find({3, 11})->output);
    // A release without a press sends nothing.
    EXPECT_TRUE(repliesTo(modules, pressTelegrams(PressEvent::Up, 1, 20, 1)).isEmpty());
    // The output register of switch 2 is never sent by a press.
    EXPECT_TRUE(repliesTo(modules, pressTelegrams(PressEvent::Down, 2, 20, 1) +
                                       pressTelegrams(PressEvent::Up, 2, 20, 1))
                    .isEmpty());
}

TEST(VirtualPress, ALongPressSendsTheLongRegisterAndNoShortOne) {
    VirtualModules modules = pressHouse();
    const Sequence sent = repliesTo(modules, pressTelegrams(PressEvent::Down, 1, 20, 1) +
                                                 pressTelegrams(PressEvent::Long, 1, 20, 1) +
                                                 pressTelegrams(PressEvent::Up, 1, 20, 1));
    EXPECT_EQ(sent, (Sequence{t(10, 0x23), t(10, 0x13)}));
    EXPECT_FALSE(modules.find({3, 10})->output); // toggled on, then reset
    EXPECT_FALSE(modules.find({3, 11})->output);
}

TEST(VirtualPress, TheOcTestCodesPressAndReleaseAPinAndTheOcCheckSeesItHeld) {
    VirtualModules modules = pressHouse();
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 20, 1)), (Sequence{t(10, 0x23)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(19, 20, 1)), (Sequence{t(1, 0xB2)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(4, 20, 1)), (Sequence{t(11, 0x33)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(19, 20, 1)), (Sequence{t(0, 0xB2)}));
}

TEST(VirtualPress, ARelayFollowsSetResetAndToggleFromAToolAndTheStateFileShowsIt) {
    VirtualModules modules = pressHouse();
    EXPECT_TRUE(modules.hear(1, t(10, 0x33)).changed());
    EXPECT_TRUE(modules.find({3, 10})->output);
    EXPECT_FALSE(modules.hear(1, t(10, 0x33)).changed()); // already on
    (void)modules.hear(1, t(10, 0x23));
    EXPECT_FALSE(modules.find({3, 10})->output);
    (void)modules.hear(1, t(10, 0x23));
    const QJsonDocument state = QJsonDocument::fromJson(stateJson(modules));
    bool seen = false;
    for (const QJsonValue m : state.object().value(QStringLiteral("modules")).toArray()) {
        const QJsonObject o = m.toObject();
        if (o.value(QStringLiteral("address")).toInt() == 10) {
            EXPECT_EQ(o.value(QStringLiteral("output")), QJsonValue(true));
            seen = true;
        }
        if (o.value(QStringLiteral("address")).toInt() == 20) {
            EXPECT_FALSE(o.contains(QStringLiteral("output")));
        }
    }
    EXPECT_TRUE(seen);
}

// The simulator's hand on a relay's live state: the value is what the read-back gets and what
// the state file shows; a cut-short control or a code the relay does not read live sets nothing.
TEST(SimState, TheStateControlSetsALiveValueThatTheReadBackAndTheStateFileShow) {
    VirtualModules modules;
    modules.add(member(3, 7, QStringLiteral("KXW_3"), QStringLiteral("Relais")));
    const Sequence control = stateTelegrams(7, 200, 7, 3);
    EXPECT_EQ(toBytes(control).toHex(' '), QByteArray("87 40 07 d3 c8 40 07 d3"));
    bool changed = false;
    for (const Telegram telegram : control) {
        const VirtualModules::Heard heard = modules.hear(1, telegram);
        EXPECT_TRUE(heard.replies.isEmpty());
        changed = changed || heard.changed();
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(7, 7, 3)), (Sequence{t(200, 0xBF)}));
    EXPECT_TRUE(stateJson(modules).contains(",\"output\":false,\"state\":{\"7\":200},\"slots\":"))
        << stateJson(modules).left(200).toStdString();

    // Another client between the two halves does not disturb it; a telegram of the same client
    // does, and the value's misc-select is then no control.
    (void)modules.hear(1, control[0]);
    (void)modules.hear(1, control[1]);
    (void)modules.hear(2, t(7, 0x33));
    hearAll(modules, 1, seq::miscSelect(5, 7, 3));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(7, 7, 3)), (Sequence{t(5, 0xBF)}));
    hearAll(modules, 1, seq::miscSelect(0x87, 7, 3) + seq::set(7, 3) + seq::miscSelect(9, 7, 3));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(7, 7, 3)), (Sequence{t(5, 0xBF)}));
    // Code 20 reads slots, not a live value: left alone.
    hearAll(modules, 1, stateTelegrams(20, 1, 7, 3));
    EXPECT_FALSE(modules.find({3, 7})->state.contains(20));
    EXPECT_TRUE(stateJson(modules).contains("\"state\":{\"7\":5}"));
}

// Slot 67 of the push-button module names its blocking address: Set there blocks the module
// (no register is sent, "Active?" reads 48), Reset frees it; a Set stored by a program sequence
// or sent to another address does nothing, and (253, 15) names no address.
TEST(VirtualPress, ABlockedModuleSendsNothingUntilItsBlockingAddressIsReset) {
    VirtualModules modules = pressHouse();
    const Sequence press =
        pressTelegrams(PressEvent::Down, 1, 20, 1) + pressTelegrams(PressEvent::Up, 1, 20, 1);
    // The blocking address 5/2 into slot 67; switch 3 register 1 Sets it on "Indrukken".
    hearAll(modules, 1,
            seq::programSlot(20, 1, t(5, 2), 67) + seq::programSlot(20, 1, t(5, 0x32), 19) +
                seq::programSlot(20, 1, t(0x82, 0), 20));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 20, 1)), (Sequence{t(16, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, press), (Sequence{t(10, 0x23), t(11, 0x33)}));

    EXPECT_FALSE(modules.hear(1, t(5, 0x33)).changed()); // Set 5/3: another address
    EXPECT_TRUE(modules.hear(1, t(5, 0x32)).changed());  // Set 5/2
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 20, 1)), (Sequence{t(48, 0xBF)}));
    EXPECT_TRUE(repliesTo(modules, press).isEmpty());
    EXPECT_TRUE(stateJson(modules).contains("\"state\":{\"2\":48}"));
    // The module still feels its switch: the OC check reads pin 1 held.
    EXPECT_TRUE(repliesTo(modules, seq::dataSelect(3, 20, 1)).isEmpty());
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(19, 20, 1)), (Sequence{t(1, 0xB2)}));
    (void)repliesTo(modules, seq::dataSelect(4, 20, 1));

    EXPECT_TRUE(modules.hear(1, t(5, 0x12)).changed()); // Reset 5/2
    EXPECT_EQ(repliesTo(modules, press), (Sequence{t(10, 0x23), t(11, 0x33)}));
    // A press of the module's own switch 3 Sets its blocking address: it blocks itself.
    const VirtualModules::Heard heard = [&] {
        VirtualModules::Heard last;
        for (const Telegram telegram : pressTelegrams(PressEvent::Down, 3, 20, 1))
            last = modules.hear(1, telegram);
        return last;
    }();
    EXPECT_EQ(heard.replies, (Sequence{t(5, 0x32)}));
    EXPECT_TRUE(heard.changed());
    EXPECT_TRUE(repliesTo(modules, press).isEmpty());

    // (253, 15): no blocking address.
    hearAll(modules, 1, seq::reset(5, 2) + seq::programSlot(20, 1, t(253, 15), 67));
    EXPECT_FALSE(modules.hear(1, t(253, 0x3F)).changed());
    EXPECT_EQ(repliesTo(modules, press), (Sequence{t(10, 0x23), t(11, 0x33)}));
}

// The sensors' And function (motion detector, voltage detector, wind sensor) answers codes 2
// and 3 in group 15 from its live state, at rest 0 and 16; the light sensor answers code 2 with
// its level as a Value telegram (low, 0x70 + high), its low byte state 2, its high part 3.
TEST(SimState, SensorsAnswerTheirAndFunctionAndLevelFromLiveState) {
    VirtualModules modules;
    modules.add(member(5, 2, QStringLiteral("PXR_2"), QStringLiteral("Beweging")));
    modules.add(member(5, 4, QStringLiteral("AYR_1"), QStringLiteral("Wind")));
    modules.add(member(5, 3, QStringLiteral("PHQ_2"), QStringLiteral("Licht")));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 2, 5)), (Sequence{t(0, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 2, 5)), (Sequence{t(16, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 4, 5)), (Sequence{t(16, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 3, 5)), (Sequence{t(0, 0x70)}));
    hearAll(modules, 1, stateTelegrams(3, 48, 2, 5));
    hearAll(modules, 1, stateTelegrams(2, 5, 4, 5));
    hearAll(modules, 1, stateTelegrams(2, 40, 3, 5));
    hearAll(modules, 1, stateTelegrams(3, 1, 3, 5));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 2, 5)), (Sequence{t(48, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 4, 5)), (Sequence{t(5, 0xBF)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(2, 3, 5)), (Sequence{t(40, 0x71)}));
    EXPECT_TRUE(stateJson(modules).contains("\"state\":{\"3\":48}"));
    EXPECT_TRUE(stateJson(modules).contains("\"state\":{\"2\":40,\"3\":1}"));
}

// The older logic module answers in group 0: its parameters 1 to 8 (code 1) from slot 0, its
// And and Or inputs (codes 3 and 4) from its live state, at rest 0; its contact follows Set,
// Reset and Toggle.
TEST(SimState, TheOlderLogicModuleAnswersItsParametersAndInputsAndSwitchesItsContact) {
    VirtualModules modules;
    modules.add(member(7, 2, QStringLiteral("Q_1_5"), QStringLiteral("Oude relais")));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 2, 7)), (Sequence{t(0, 0xB0)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(4, 2, 7)), (Sequence{t(0, 0xB0)}));
    hearAll(modules, 1, seq::programSlot(2, 7, t(0x09, 0x01), 0));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(1, 2, 7)), (Sequence{t(0x09, 0xB0)}));
    hearAll(modules, 1, stateTelegrams(3, 5, 2, 7));
    hearAll(modules, 1, stateTelegrams(4, 16, 2, 7));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(3, 2, 7)), (Sequence{t(5, 0xB0)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(4, 2, 7)), (Sequence{t(16, 0xB0)}));
    EXPECT_TRUE(stateJson(modules).contains("\"state\":{\"3\":5,\"4\":16}"))
        << stateJson(modules).left(200).toStdString();
    hearAll(modules, 1, seq::set(2, 7));
    EXPECT_TRUE(modules.find({7, 2})->output);
    hearAll(modules, 1, seq::toggle(2, 7));
    EXPECT_FALSE(modules.find({7, 2})->output);
    EXPECT_TRUE(stateJson(modules).contains("\"output\":false"));
}

TEST(SimClimate, ATemperatureSensorReportsChoosesItsComfortAndAnswersItsHeatingState) {
    VirtualModules modules;
    modules.add(member(5, 4, QStringLiteral("HVQ_2"), QStringLiteral("Temperatuur living")));
    // Comforts 17, 22, 10, 5 degrees in slots 6 and 7.
    hearAll(modules, 1, seq::programSlot(4, 5, Telegram::raw(34, 44), 6));
    hearAll(modules, 1, seq::programSlot(4, 5, Telegram::raw(20, 10), 7));
    // At rest 20,5 degrees in comfort 1: Value, Pager, System.
    EXPECT_EQ(repliesTo(modules, seq::status(4, 5)),
              (Sequence{t(41, 0x70), t(34, 0xC1), t(4, 0xB5)}));
    // "Go" of comfort 2: it keeps comfort 2 and reports.
    VirtualModules::Heard heard;
    for (const Telegram telegram : seq::dataSelect(12, 4, 5))
        heard = modules.hear(1, telegram);
    EXPECT_TRUE(heard.stateChanged);
    EXPECT_EQ(heard.replies, (Sequence{t(41, 0x70), t(44, 0xC2), t(4, 0xB5)}));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(26, 4, 5)), (Sequence{t(16, 0xBF)}));
    hearAll(modules, 1, stateTelegrams(26, 48, 4, 5));
    EXPECT_EQ(repliesTo(modules, seq::dataSelect(26, 4, 5)), (Sequence{t(48, 0xBF)}));
    EXPECT_TRUE(stateJson(modules).contains(
        "\"temperature\":41,\"comfort\":2,\"setpoint\":44,\"state\":{\"26\":48}"))
        << stateJson(modules).constData();

    // Below zero the Value telegram is in group 12.
    VirtualModule cold = member(5, 5, QStringLiteral("HVQ_2"), QStringLiteral("Buiten"));
    cold.climate.temperature = -7;
    modules.add(cold);
    EXPECT_EQ(repliesTo(modules, seq::status(5, 5)).first(), t(7, 0x7C));
}

TEST(SimClimate, AThermostatTakesADirectSetPointAndComfortZero) {
    VirtualModules modules;
    modules.add(member(5, 4, QStringLiteral("HVQ_2"), QStringLiteral("Temperatuur living")));
    hearAll(modules, 1, seq::programSlot(4, 5, Telegram::raw(34, 44), 6));
    // (v, 0x70), (v, 0xC0), then the System telegram naming it: set point v, no comfort.
    VirtualModules::Heard heard;
    for (const Telegram telegram : {t(43, 0x70), t(43, 0xC0), t(4, 0xB5)})
        heard = modules.hear(1, telegram);
    EXPECT_EQ(heard.replies, (Sequence{t(41, 0x70), t(43, 0xC0), t(4, 0xB5)}));
    EXPECT_TRUE(stateJson(modules).contains("\"comfort\":0,\"setpoint\":43"))
        << stateJson(modules).constData();
    // A System telegram after anything else is no set point.
    hearAll(modules, 1, {t(50, 0x70), t(4, 0xB5)});
    EXPECT_EQ(modules.find({5, 4})->climate.setPoint, 43);
    // A comfort, then code 10: no comfort, the comfort's set point kept.
    hearAll(modules, 1, seq::dataSelect(12, 4, 5));
    EXPECT_FALSE(modules.find({5, 4})->climate.direct);
    for (const Telegram telegram : seq::dataSelect(10, 4, 5))
        heard = modules.hear(1, telegram);
    EXPECT_EQ(heard.replies, (Sequence{t(41, 0x70), t(44, 0xC0), t(4, 0xB5)}));
}

TEST(VirtualPress, TheOldestInputModuleTakesARegisterWithItsEdgeAndSendsItWhenPressed) {
    // What programming contact 4's registers 3 (Toggle 3/10 on "Indrukken") and 4 (off) of an
    // oldest module at 2/1 sends.
    const QByteArray sent = QByteArray::fromHex("01f30a23822201f300008123");
    Sequence program;
    for (int i = 0; i + 1 < sent.size(); i += 2)
        program << t(quint8(sent[i]), quint8(sent[i + 1]));

    VirtualModules modules;
    modules.add(member(2, 1, QStringLiteral("kb_1.1"), QStringLiteral("Oude drukknop")));
    modules.add(member(3, 10, QStringLiteral("KXW_3"), QStringLiteral("Keuken")));
    hearAll(modules, 1, program);
    EXPECT_EQ(slotOf(modules, 2, 1, 36), t(0x0A, 0x23));
    EXPECT_EQ(slotOf(modules, 2, 1, 37), t(0x82, 0x22));
    EXPECT_EQ(slotOf(modules, 2, 1, 38), t(0x00, 0x00));
    EXPECT_EQ(slotOf(modules, 2, 1, 39), t(0x81, 0x23));
    // "I" of contact 4 sends the register that acts on closing; the relay follows.
    EXPECT_EQ(repliesTo(modules, {t(10, 0xE0), t(1, 0xD2)}), (Sequence{t(0x0A, 0x23)}));
    EXPECT_TRUE(modules.find({3, 10})->output);

    // A module of the current form at that place keeps nothing of the oldest form.
    VirtualModules current;
    current.add(member(2, 1, QStringLiteral("kb_1.25"), QStringLiteral("Nieuwe drukknop")));
    hearAll(current, 1, program);
    EXPECT_EQ(slotOf(current, 2, 1, 36), t(0, 0));
    EXPECT_EQ(slotOf(current, 2, 1, 37), t(0, 0));
}

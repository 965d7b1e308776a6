/*
 * Tests the derived columns of action and read-out tables. deriveActionRow takes one action row, a
 * member lookup and the rules of one table kind, and gives the target address, group and name, the
 * function and edge texts and an action number. deriveReadOut and readOutSlotInUse take the three
 * bytes of a read-out buffer slot and give its function, group, in-use flag, edge code and
 * function text. The rules values are the only input that differs between table kinds, so the same
 * row can derive differently under each.
 */
#include "data/derived_columns.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace zvr::data;

namespace {

// By the cases, the second value is the digit that marks seconds in a pause id: '1' for kKxw
// (PAUZE130 is 30 sec, PAUZE25 is 5 min) and '8' for kOldLogic (PAUZE812 is seconds, PAUZE112
// minutes). kBtq has none and derives nothing from a pause id.
const ActionTableRules kKxw{false, QLatin1Char('1'), true, false, true, false};
const ActionTableRules kOldLogic{false, QLatin1Char('8'), true, false, false, false};
const ActionTableRules kBtq{true, QChar(), false, true, false, false};
const ActionTableRules kAgd{false, QChar(), false, false, false, true};

// A lookup that knows one member, 3010KeKX. Any other id, such as gone, gives nullopt and acts as
// a removed target. The cases read the member's first number back as aad and the second as agr.
MemberLookup members() {
    static const QHash<QString, MemberRef> rows = {
        {QStringLiteral("3010KeKX"), {10, 3, QStringLiteral("Keuken")}},
    };
    return [](const QString& id) -> std::optional<MemberRef> {
        const auto it = rows.find(id);
        return it == rows.end() ? std::nullopt : std::optional<MemberRef>(*it);
    };
}

// dataAd 7, dataGr 2 and dataName Data are set on every row. A case that expects 7, 2 and Data
// therefore takes its target from the data fields rather than from the action id.
ActionRowValues row(const char* actionId, int function = 0, int actionNr = 0, int flank = 0) {
    ActionRowValues v;
    v.actionId = QString::fromLatin1(actionId);
    v.function = function;
    v.actionNr = actionNr;
    v.flank = flank;
    v.dataAd = 7;
    v.dataGr = 2;
    v.dataName = QStringLiteral("Data");
    return v;
}

struct Case {
    const char* name;
    ActionTableRules rules;
    ActionRowValues values;
    int aad;
    int agr;
    const char* aname;
    const char* afct;
    const char* aflank;
    // Where set, the expected number is ActionNr less 42: 50 gives 8, 43 gives 1, and the data
    // row's ActionNr 0 gives 0 - 42. Pauses and removed targets expect nullopt.
    std::optional<int> aActionNr;
};

} // namespace

TEST(DerivedColumns, ActionRowTargetsTokensAndFunctions) {
    const TextTables texts;
    // PAUZE1 and RELTIM without a number keep the id as the name with 0/0. The pulse counter row
    // (no id, flank 5 under kBtq) shows Pulsteller with --- for both texts. Function 17 is ****
    // only under kAgd and Reset elsewhere. Flank 11 gives no edge text.
    const Case cases[] = {
        {"member target", kKxw, row("3010KeKX", 48, 50), 10, 3, "Keuken", "Set", "", 8},
        {"removed target", kKxw, row("gone", 0, 50), 0, 0, "", "", "", std::nullopt},
        {"pause seconds", kKxw, row("PAUZE130"), 30, 1, "Internal Pauze: 30 sec", "", "", {}},
        {"pause minutes", kKxw, row("PAUZE25"), 5, 2, "Internal Pauze: 5 min", "", "", {}},
        {"old pause seconds",
         kOldLogic,
         row("PAUZE812"),
         12,
         8,
         "Internal Pauze: 12 sec",
         "",
         "",
         {}},
        {"old pause digit 1 is minutes",
         kOldLogic,
         row("PAUZE112"),
         12,
         1,
         "Internal Pauze: 12 min",
         "",
         "",
         {}},
        {"pause without number", kKxw, row("PAUZE1"), 0, 0, "PAUZE1", "", "", {}},
        {"relay timer", kKxw, row("RELTIM60"), 60, 0, "Timer Value: 60", "", "", {}},
        {"relay timer without number", kKxw, row("RELTIM"), 0, 0, "RELTIM", "", "", {}},
        {"pause unknown to the table",
         kBtq,
         row("PAUZE130", 0, 0, 1),
         0,
         0,
         "",
         "",
         "Indrukken",
         {}},
        {"data action", kKxw, row("DATAW", 224), 7, 2, "Data", "Data", "", 0 - 42},
        {"misc action", kAgd, row("MISCW", 64), 7, 2, "Data", "Misc", "", {}},
        {"push pulse", kBtq, row("PushPulse1", 0, 0, 6), 7, 2, "Data", "", "Reactie pulsen", {}},
        {"pulse counter", kBtq, row("", 0, 0, 5), 0, 0, "Pulsteller", "---", "---", {}},
        {"edge out of range", kBtq, row("3010KeKX", 16, 0, 11), 10, 3, "Keuken", "Reset", "", {}},
        {"empty row", kBtq, row("", 0, 0, 1), 0, 0, "", "", "", {}},
        {"clock function 17", kAgd, row("3010KeKX", 17), 10, 3, "Keuken", "****", "", {}},
        {"function 17 elsewhere", kKxw, row("3010KeKX", 17, 43), 10, 3, "Keuken", "Reset", "", 1},
    };
    for (const Case& c : cases) {
        // members() is built again for each case, but the hash behind it is static, so every case
        // sees the same single member.
        const ActionRowDerived d = deriveActionRow(c.rules, c.values, members(), texts);
        EXPECT_EQ(d.aad, c.aad) << c.name;
        EXPECT_EQ(d.agr, c.agr) << c.name;
        EXPECT_EQ(d.aname, QString::fromLatin1(c.aname)) << c.name;
        EXPECT_EQ(d.afct, QString::fromLatin1(c.afct)) << c.name;
        EXPECT_EQ(d.aflank, QString::fromLatin1(c.aflank)) << c.name;
        EXPECT_EQ(d.aActionNr, c.aActionNr) << c.name;
    }
}

TEST(DerivedColumns, ReadOutBufferBytes) {
    const TextTables texts;
    // 0x35 splits into function 0x30 and group 5. The slot counts as in use although its address
    // byte is 0.
    EXPECT_EQ(deriveReadOut(0, 130, 0x35, texts),
              (ReadOutDerived{0x30, 5, true, 1, QStringLiteral("Set")}));
    // All three bytes zero except an edge byte of 3: not in use, function Null, edge code 2.
    EXPECT_EQ(deriveReadOut(0, 3, 0, texts),
              (ReadOutDerived{0, 0, false, 2, QStringLiteral("Null")}));
    // Edge byte 196 (128 + 68) with MSB 0x10 gives function 0x10, group 0, edge code 10 and Reset.
    EXPECT_EQ(deriveReadOut(0, 128 + 68, 0x10, texts),
              (ReadOutDerived{0x10, 0, true, 10, QStringLiteral("Reset")}));
    // A function byte with an edge byte below 128 keeps the edge code as it is.
    EXPECT_EQ(deriveReadOut(0, 32, 0x31, texts),
              (ReadOutDerived{0x30, 1, true, 5, QStringLiteral("Set")}));
    EXPECT_EQ(deriveReadOut(0, 128 + 7, 0, texts).flank, 7);
    // A target in group 0 with function Null (the relay's ventilator at address 12) is a
    // slot in use: its address byte alone says so.
    EXPECT_EQ(deriveReadOut(12, 0, 0, texts),
              (ReadOutDerived{0, 0, true, 0, QStringLiteral("Null")}));
}

// readOutSlotInUse takes (LSB, MSB, LSB1) while deriveReadOut takes (LSB, LSB1, MSB). The second
// call orders its arguments so that both judge the same slot.
TEST(DerivedColumns, TheReadOutGridAndTheCopyButtonJudgeARowAlike) {
    // LSB, MSB, LSB1 and whether the row is in use.
    const struct {
        // By these cases, a slot is in use when LSB or MSB is non-zero or LSB1 is 128 or more:
        // LSB1 127 alone is not in use, 0x81 is.
        int lsb, msb, lsb1;
        bool inUse;
    } cases[] = {
        {0, 0, 0, false},   {0, 0, 3, false},   {0, 0, 127, false},     {12, 0, 0, true},
        {0, 0x01, 0, true}, {0, 0, 0x81, true}, {10, 0x34, 0x88, true},
    };
    const TextTables texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lsb << "/" << c.msb << "/" << c.lsb1);
        EXPECT_EQ(readOutSlotInUse(c.lsb, c.msb, c.lsb1), c.inUse);
        EXPECT_EQ(deriveReadOut(c.lsb, c.lsb1, c.msb, texts).onOff, c.inUse);
    }
}

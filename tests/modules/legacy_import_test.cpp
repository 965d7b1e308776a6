/*
 * Tests that turn old-format lines (logic, display, push-button, panel-button and infrared lines)
 * into rows of a member's action table, plus the helpers those conversions use: edges, function
 * codes, filters and runs over a whole list of lines. Each test builds a Fixture, puts the actions
 * cursor on a slot, wraps the hand-over and members table in a LegacyTarget, and calls one insert
 * function. It then checks the row's fields and the result flags (opensLookup, rowKept,
 * memberChanged, rowChanged). Run tests drive insertLegacyLines over a conversion table with a
 * per-line callback and check where both the line cursor and the row cursor end up.
 */
#include "data/conversion_tables.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "modules/button_module.h"
#include "modules/legacy_import.h"
#include "modules/legacy_row_erase.h"
#include "modules/module_tables.h"
#include "modules/module_types.h"
#include "modules/old_rc5_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Members at 12/3 (one or two), 7/1 and 4/2 (a thermostat reached through its System group).
struct Fixture {
    // The fixture owns this table. It is opened and filled in the constructor before the actions
    // table exists, so member lookups made by an insert can find every member added there.
    std::unique_ptr<data::Table> members = data::createProjectTableDefinition("cdsMembers");
    // Built in the constructor from the table name each test passes. A test that replaces it must
    // call handOver.setTable again, as the push-button run test does.
    std::unique_ptr<data::Table> actions;
    // The constructor's last step points this at the actions table, and LegacyTarget holds a
    // reference to it, so it must outlive every target made from it.
    members::ActionHandOver handOver;

    // With twoAt12_3, a second member m2 shares 12/3 with m1, so a line to 12/3 no longer names a
    // single member. The tests rely on that to reach the lookup-and-keep path.
    explicit Fixture(const QString& table, bool twoAt12_3 = false) {
        // A failed open is only an EXPECT here, so the constructor goes on and the later appends
        // report their own failures.
        EXPECT_TRUE(members->open().ok());
        addMember("m1", 12, 3, "KXW_3");
        if (twoAt12_3)
            addMember("m2", 12, 3, "KXW_3");
        addMember("m3", 7, 1, "KXW_3");
        // "me" at 20/1 is the member whose rows are filled below; it is the member being
        // converted, not a target.
        addMember("me", 20, 1, "GLO2P");
        actions = data::createProjectTableDefinition(table);
        EXPECT_TRUE(actions->open().ok());
        // Slots 2 to 70 each get the same marker values: ActionID "old", Function 64 and On_Off
        // true. A test can then tell a field an insert wrote from one it left alone. Slot 70 is
        // the last row, which the run test uses to reach the end.
        for (int slot = 2; slot <= 70; ++slot) {
            EXPECT_TRUE(actions->append());
            actions->setValue("MemberID", "me");
            actions->setValue("ActionNr", slot);
            actions->setValue("Function", 64);
            actions->setValue("ActionID", "old");
            actions->setValue("On_Off", true);
            EXPECT_TRUE(actions->post().ok()) << actions->errorString().toStdString();
        }
        // Leaves the members cursor on "me" so that the ModInfo, Pins and short-press checks,
        // which read the current members record, read the converted member.
        members->locate("MemberID", "me");
        handOver.setTable(actions.get());
    }
    // Appends and posts one members record with the given address, group and version; m1, m2 and
    // m3 serve as the targets that lines name.
    void addMember(const char* id, int address, int group, const char* version) {
        EXPECT_TRUE(members->append());
        members->setValue("MemberID", QString::fromLatin1(id));
        members->setValue("Address", address);
        members->setValue("Group", group);
        members->setValue("Version", QString::fromLatin1(version));
        EXPECT_TRUE(members->post().ok());
    }
    // Moves the actions cursor to the row with that ActionNr. A failed ASSERT inside this helper
    // returns only from the helper, so the calling test keeps running.
    void at(int slot) { ASSERT_TRUE(actions->locate("ActionNr", slot)); }
    // Reads a field of whatever row the actions cursor is on, so callers first position it with at
    // or locate.
    QVariant row(const char* column) const { return actions->value(QString::fromLatin1(column)); }
    // The old type defaults to empty. Only the display tests pass one ("OldDisplay" or
    // "OldDisplayM"), and that choice changes which member a row names.
    LegacyTarget target(const QString& oldType = {}) {
        return LegacyTarget{handOver, *members, members.get(), oldType};
    }
};

// Builds a logic line with version Q_1. Address and group are text, as the old files hold them,
// and output and function default to "Keuken" and "Set". actionNr keeps its default, which the
// module-setting test overwrites.
OutlogicLine logicLine(const char* address, const char* group, int fctText, int onOff,
                       const char* output = "Keuken", const char* function = "Set") {
    OutlogicLine l;
    l.version = QStringLiteral("Q_1");
    l.address = QString::fromLatin1(address);
    l.group = QString::fromLatin1(group);
    l.fctText = fctText;
    l.onOff = onOff;
    l.output = QString::fromLatin1(output);
    l.function = QString::fromLatin1(function);
    return l;
}

} // namespace

TEST(LegacyImport, LogicLinesBecomeRowsByTheirTarget) {
    // The last four fields give the expected row and flags. A row of "old", 64 and true means the
    // insert left it untouched, and rowKept with lookup means the row waits for a target chosen by
    // hand.
    const struct {
        const char* name;
        const char* table;
        bool twoMembers;
        int slot;
        OutlogicLine line;
        QString actionId;
        int function;
        bool on;
        bool lookup;
        bool rowKept;
    } cases[] = {
        {"one member", "cdsKXW", false, 14, logicLine("12", "3", 4, 1), "m1", 48, true, false,
         false},
        {"two members: the lookup, row kept", "cdsKXW", true, 14, logicLine("12", "3", 4, 1), "old",
         48, true, true, true},
        {"no member: the lookup", "cdsKXW", false, 14, logicLine("9", "9", 0, 0), "old", 64, false,
         true, true},
        {"pause in seconds", "cdsKXW", false, 43, logicLine("5", "8", 0, 1, "Interne wachttijd"),
         "DATAW", 224, true, false, false},
        {"pause in minutes, function taken", "cdsKXW", false, 43,
         logicLine("5", "9", 2, 1, "Interne wachttijd"), "DATAW", 16, true, false, false},
        {"empty line clears the relay row", "cdsKXW", false, 14, logicLine("0", "0", 4, 1), "", 48,
         true, false, false},
        {"empty line keeps the old sensor's row", "cdsOldHVQ", false, 14, logicLine("0", "0", 0, 0),
         "old", 64, false, false, false},
        {"no target clears the old sensor's row", "cdsOldHVQ", false, 14,
         logicLine("255", "255", 4, 1), "", 0, false, false, false},
        {"cycle start, single: Set and the lookup", "cdsOldLogic", false, 65,
         logicLine("12", "3", 4, 1, "Keuken", "Enkel"), "m1", 48, true, true, true},
        {"cycle start, Reset", "cdsOldLogic", false, 65, logicLine("12", "3", 1, 0), "m1", 16,
         false, true, true},
        {"cycle start, otherwise unchanged", "cdsOldLogic", false, 65, logicLine("12", "3", 5, 1),
         "m1", 64, true, true, true},
    };
    // Each case gets a fresh Fixture, so no case sees another's writes. For example, "two members"
    // writes Function 48 and On_Off true but keeps ActionID "old", because 12/3 names both m1 and
    // m2.
    for (const auto& c : cases) {
        Fixture f(QString::fromLatin1(c.table), c.twoMembers);
        f.at(c.slot);
        LegacyTarget target = f.target();
        const auto done = insertLogicLine(c.line, target);
        // The Result converts to bool, so a refused insert fails here with its error text before
        // any field is read.
        ASSERT_TRUE(done) << c.name << ": " << done.errorText().toStdString();
        EXPECT_EQ(f.row("ActionID").toString(), c.actionId) << c.name;
        // Function 48 follows from fctText 4, the same mapping legacyFunction(4) gives below; 16
        // and 224 come from the Reset and pause cases.
        EXPECT_EQ(f.row("Function").toInt(), c.function) << c.name;
        EXPECT_EQ(f.row("On_Off").toBool(), c.on) << c.name;
        EXPECT_EQ(done->opensLookup, c.lookup) << c.name;
        EXPECT_EQ(done->rowKept, c.rowKept) << c.name;
        // Every lookup must open in target-only mode with the line's own target as filter, e.g.
        // address "12" and group "3" give "Address = '12' and Group = '3'".
        if (c.lookup) {
            EXPECT_EQ(done->lookupMode, members::kLookupModeTargetOnly) << c.name;
            EXPECT_EQ(done->lookupFilter, legacyTargetFilter(c.line.address, c.line.group))
                << c.name;
        }
    }
}

// The same row is written twice through one target. Group 8 gives a name ending "(Sec)" and group
// 9 gives "(min)", even though the second line's output text is "Data".
TEST(LegacyImport, PauseLinesNameTheirUnit) {
    Fixture f("cdsKXW");
    f.at(43);
    LegacyTarget target = f.target();
    ASSERT_TRUE(insertLogicLine(logicLine("5", "8", 0, 1, "Interne wachttijd"), target));
    EXPECT_EQ(f.row("DataAd").toInt(), 5);
    EXPECT_EQ(f.row("DataGr").toInt(), 8);
    EXPECT_EQ(f.row("DataName").toString(), QStringLiteral("Interne wachttijd (Sec)"));
    ASSERT_TRUE(insertLogicLine(logicLine("5", "9", 0, 1, "Data"), target));
    EXPECT_EQ(f.row("DataName").toString(), QStringLiteral("Interne wachttijd(min)"));
}

// A module-setting line stores its address, and for some versions its group, into the member's
// ModInfo fields instead of writing a row. version and actionNr choose the fields: GLO2P_1 with
// action 2 sets ModInfo1=30 and ModInfo2=6, with action 3 it sets only ModInfo3=30, and PXR_2 and
// VDT_1 set only ModInfo1.
TEST(LegacyImport, ModuleSettingLinesChangeTheMemberNotARow) {
    const struct {
        const char* version;
        int actionNr;
        int modInfo1;
        int modInfo2;
        int modInfo3;
    } cases[] = {{"GLO2P_1", 2, 30, 6, 0},
                 {"GLO2P_1", 3, 0, 0, 30},
                 {"PXR_2", 2, 30, 0, 0},
                 {"VDT_1", 2, 30, 0, 0}};
    for (const auto& c : cases) {
        Fixture f("cdsGlo2P");
        f.at(8);
        // fctText 4 and onOff 1 would write a relay row elsewhere, so the "old" ActionID checked
        // below shows that the row really stayed as it was.
        OutlogicLine line = logicLine("30", "6", 4, 1);
        line.version = QString::fromLatin1(c.version);
        line.actionNr = c.actionNr;
        LegacyTarget target = f.target();
        const auto done = insertLogicLine(line, target);
        ASSERT_TRUE(done) << done.errorText().toStdString();
        EXPECT_TRUE(done->memberChanged) << c.version;
        EXPECT_TRUE(done->rowKept) << c.version;
        EXPECT_FALSE(done->rowChanged) << c.version;
        EXPECT_EQ(f.members->value("ModInfo1").toInt(), c.modInfo1) << c.version;
        EXPECT_EQ(f.members->value("ModInfo2").toInt(), c.modInfo2) << c.version;
        EXPECT_EQ(f.members->value("ModInfo3").toInt(), c.modInfo3) << c.version;
        EXPECT_EQ(f.row("ActionID").toString(), QStringLiteral("old"));
    }
}

// Display lines store their address and group as DataAd and DataGr. The slot and old type decide
// whether the row names a member. With 7/177, slot 10 names m3 while slot 11 keeps DATAW, and slot
// 2 of OldDisplayM names m1 for 12/179. No display line keeps its row for a lookup.
TEST(LegacyImport, DisplayLinesStoreDataAndTheirMember) {
    const struct {
        const char* name;
        const char* oldType;
        int slot;
        const char* address;
        const char* group;
        int dataAd;
        int dataGr;
        QString actionId;
    } cases[] = {
        {"every display", "OldDisplay", 11, "254", "254", 32, 32, "DATAW"},
        {"thermostat row names its member", "OldDisplay", 10, "7", "177", 7, 177, "m3"},
        {"other row keeps DATAW", "OldDisplay", 11, "7", "177", 7, 177, "DATAW"},
        {"music display row 2", "OldDisplayM", 2, "12", "179", 12, 179, "m1"},
        {"empty line erases", "OldDisplay", 22, "0", "0", 0, 0, ""},
    };
    for (const auto& c : cases) {
        Fixture f("cdsOldDisplay");
        f.at(c.slot);
        OutlogicLine line = logicLine(c.address, c.group, 0, 0);
        LegacyTarget target = f.target(QString::fromLatin1(c.oldType));
        // Display lines go through insertDisplayLine, not insertLogicLine, and take the old type
        // from the target built just above.
        const auto done = insertDisplayLine(line, target);
        ASSERT_TRUE(done) << c.name << ": " << done.errorText().toStdString();
        EXPECT_EQ(f.row("DataAd").toInt(), c.dataAd) << c.name;
        EXPECT_EQ(f.row("DataGr").toInt(), c.dataGr) << c.name;
        EXPECT_EQ(f.row("ActionID").toString(), c.actionId) << c.name;
        EXPECT_FALSE(done->rowKept) << c.name;
    }
}

// For io 1, the edge follows the flank code: 1, 3, 12 and 13 give 1 to 4, and 2 gives 0. For io 2
// it is 9 whatever the flank, as both 12 and 0 show.
TEST(LegacyImport, EdgesFunctionsAndShortPress) {
    const struct {
        int flk;
        int io;
        int edge;
    } edges[] = {{1, 1, 1}, {3, 1, 2}, {12, 1, 3}, {13, 1, 4}, {2, 1, 0}, {12, 2, 9}, {0, 2, 9}};
    for (const auto& e : edges)
        EXPECT_EQ(legacyEdge(e.flk, e.io), e.edge) << e.flk << "/" << e.io;
    // Function codes checked at three points: 0 stays 0, 4 becomes 48 and 15 becomes 224.
    EXPECT_EQ(legacyFunction(0), 0);
    EXPECT_EQ(legacyFunction(4), 48);
    EXPECT_EQ(legacyFunction(15), 224);
    // A short press of zero or below becomes 2, and a positive value such as 5 is kept.
    EXPECT_EQ(legacyShortPress(0), 2);
    EXPECT_EQ(legacyShortPress(-3), 2);
    EXPECT_EQ(legacyShortPress(5), 5);
}

// rowKept is expected to equal lookup in every case, so for push-button lines a row is kept only
// when the target has to be chosen by hand.
TEST(LegacyImport, ButtonLinesAndTheirLookupKeepTheRegister) {
    const struct {
        const char* name;
        InputLine line;
        QString actionId;
        int function;
        int flank;
        bool on;
        bool lookup;
    } cases[] = {
        {"not in use erases", {0, 4, 1, 12, 3, {}, 0, 0}, "", 0, 0, false, false},
        {"one member", {1, 4, 12, 12, 3, {}, 0, 0}, "m1", 48, 3, true, false},
        {"output contact", {2, 4, 1, 12, 3, {}, 0, 0}, "m1", 48, 9, true, false},
        {"data", {1, 15, 1, 40, 2, "Tekst", 0, 0}, "DATAW", 224, 1, true, false},
        {"no member: the lookup", {1, 2, 3, 9, 9, {}, 0, 0}, "old", 16, 2, true, true},
    };
    // Slot 5 of a fresh Fixture holds the marker row. For example, "not in use" clears it to "",
    // 0, 0 and false, while "no member" writes Function 16, Flank 2 and On_Off true but keeps
    // ActionID "old".
    for (const auto& c : cases) {
        Fixture f("cdsBtq");
        f.at(5);
        LegacyTarget target = f.target();
        const auto done = insertButtonLine(c.line, target);
        ASSERT_TRUE(done) << c.name << ": " << done.errorText().toStdString();
        EXPECT_EQ(f.row("ActionID").toString(), c.actionId) << c.name;
        EXPECT_EQ(f.row("Function").toInt(), c.function) << c.name;
        EXPECT_EQ(f.row("Flank").toInt(), c.flank) << c.name;
        EXPECT_EQ(f.row("On_Off").toBool(), c.on) << c.name;
        EXPECT_EQ(done->opensLookup, c.lookup) << c.name;
        EXPECT_EQ(done->rowKept, c.lookup) << c.name;
    }
    // A fresh fixture for the data line, so its DataAd, DataGr and DataName are checked on an
    // unshared row.
    Fixture f("cdsBtq");
    f.at(5);
    LegacyTarget target = f.target();
    ASSERT_TRUE(insertButtonLine({1, 15, 1, 40, 2, "Tekst", 0, 0}, target));
    EXPECT_EQ(f.row("DataAd").toInt(), 40);
    EXPECT_EQ(f.row("DataGr").toInt(), 2);
    EXPECT_EQ(f.row("DataName").toString(), QStringLiteral("Tekst"));

    // Only pins and shortPress are set: these two calls write member settings, not a row.
    InputLine settings;
    settings.pins = 4;
    settings.shortPress = 0;
    // Both calls write into the members table's current record, which the constructor left on
    // "me".
    ASSERT_TRUE(useLegacyPins(*f.members, settings));
    ASSERT_TRUE(useLegacyShortPress(*f.members, settings));
    EXPECT_EQ(f.members->value("Pins").toInt(), 4);
    // A short press of 0 arrives as 2 in ModInfo2, matching legacyShortPress(0).
    EXPECT_EQ(f.members->value("ModInfo2").toInt(), 2);
}

// progF[0..9] get 1..10 and end up in ProgF0..ProgF9, blok[2] ends up in BlokY, and the output
// text becomes DataName.
TEST(LegacyImport, PanelButtonLinesTakeTheirOptionsAndClearWhenOff) {
    Fixture f("cdsGPNBut");
    f.at(5);
    PanelButtonLine line;
    line.address = 12;
    line.group = 3;
    line.output = QStringLiteral("Keuken");
    line.flank = QStringLiteral("Indrukken");
    line.fctText = 4;
    line.flkText = 2;
    line.onOff = 1;
    line.ioText = 1;
    for (int n = 0; n <= 9; ++n)
        line.progF[n] = n + 1;
    line.blok[2] = 7;
    LegacyTarget target = f.target();
    ASSERT_TRUE(insertPanelButtonLine(line, target));
    EXPECT_EQ(f.row("ActionID").toString(), QStringLiteral("m1"));
    EXPECT_EQ(f.row("Function").toInt(), 48);
    // Flank 2 is taken from flkText 2, with the flank text "Indrukken".
    EXPECT_EQ(f.row("Flank").toInt(), 2);
    EXPECT_EQ(f.row("In_Out").toInt(), 1);
    EXPECT_EQ(f.row("ProgF0").toInt(), 1);
    EXPECT_EQ(f.row("ProgF9").toInt(), 10);
    EXPECT_EQ(f.row("BlokY").toInt(), 7);
    EXPECT_EQ(f.row("DataName").toString(), QStringLiteral("Keuken"));

    // The dashed flank and onOff 0 mean "off". The row is cleared, yet ProgF5 still holds 6 from
    // the first write while ProgF4 goes to 0, so clearing does not reset every option.
    line.flank = QStringLiteral("----------");
    line.onOff = 0;
    ASSERT_TRUE(insertPanelButtonLine(line, target));
    EXPECT_EQ(f.row("ActionID").toString(), QString());
    EXPECT_EQ(f.row("Function").toInt(), 0);
    EXPECT_EQ(f.row("In_Out").toInt(), 0);
    EXPECT_EQ(f.row("ProgF4").toInt(), 0);
    EXPECT_EQ(f.row("ProgF5").toInt(), 6);
    EXPECT_FALSE(f.row("On_Off").toBool());
}

// Which erase runs depends on the table's name. cdsInOld also zeroes Flank, which is first set to
// 3 so the reset shows; for cdsKXW, flankAfter -1 skips both the setup and the Flank check.
TEST(LegacyImport, RowEraseFollowsTheTable) {
    const struct {
        const char* table;
        int flankAfter;
    } cases[] = {{"cdsInOld", 0}, {"cdsKXW", -1}};
    for (const auto& c : cases) {
        Fixture f(QString::fromLatin1(c.table));
        f.at(5);
        if (c.flankAfter >= 0) {
            f.actions->setValue("Flank", 3);
            ASSERT_TRUE(f.actions->post().ok());
        }
        // Called on the current row, slot 5, which still holds the marker values from the fixture.
        ASSERT_TRUE(eraseRowOf(*f.actions));
        EXPECT_EQ(f.row("Function").toInt(), 0) << c.table;
        EXPECT_EQ(f.row("ActionID").toString(), QString()) << c.table;
        EXPECT_FALSE(f.row("On_Off").toBool()) << c.table;
        if (c.flankAfter >= 0) {
            EXPECT_EQ(f.row("Flank").toInt(), c.flankAfter) << c.table;
        }
    }
    // The erase lookup returns the function for a table name; these two names map to the
    // panel-button clear and the input-row erase.
    EXPECT_EQ(rowEraseOf(QStringLiteral("cdsGPNBut")), &clearPanelButtonLine);
    EXPECT_EQ(rowEraseOf(QStringLiteral("cdsInOld")), &eraseInputRow);
}

// Five lines with REGISTER 1 to 5, where the third goes to 9/9 and so names no member. The row
// cursor starts at slot 3 and the last argument counts lookups.
TEST(LegacyImport, RunsStopAtEitherEndAndAtALookup) {
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsInputsDbfXml"));
    ASSERT_TRUE(lines->open().ok());
    // Five lines: two to 12/3, one to nobody (9/9), two more to 12/3.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(lines->append());
        lines->setValue("REGISTER", i + 1);
        lines->setValue("I_OTEXT", 1);
        lines->setValue("FCTTEXT", 4);
        lines->setValue("ADRES", i == 2 ? 9 : 12);
        lines->setValue("GROEP", i == 2 ? 9 : 3);
        ASSERT_TRUE(lines->post().ok());
    }
    Fixture f("cdsBtq");
    lines->first();
    f.at(3);
    const auto insertCurrent = [&]() -> Result<LegacyLineResult> {
        LegacyTarget target = f.target();
        return insertButtonLine(inputLineAt(*lines), target);
    };
    int lookups = 0;
    // The third line opens a lookup, which stops the run. inserted counts 3 including that line,
    // the row cursor stays on its row (slot 5), and the line cursor has moved on to REGISTER 4.
    const auto run = insertLegacyLines(*lines, f.handOver, 40, true, insertCurrent,
                                       [&](const LegacyLineResult&) { ++lookups; });
    ASSERT_TRUE(run);
    EXPECT_EQ(run->inserted, 3);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(f.row("ActionNr").toInt(), 5); // the row of the line that opened the lookup
    EXPECT_EQ(lines->value("REGISTER").toInt(), 4);

    // On from there: the last two lines, then the end of the legacy list.
    const auto rest = insertLegacyLines(*lines, f.handOver, 40, true, insertCurrent);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->inserted, 2);
    // Checks the rows after the resumed run: slot 6 names m1 and slot 7 keeps its marker.
    ASSERT_TRUE(f.actions->locate("ActionNr", 6));
    EXPECT_EQ(f.row("ActionID").toString(), QStringLiteral("m1"));
    ASSERT_TRUE(f.actions->locate("ActionNr", 7));
    EXPECT_EQ(f.row("ActionID").toString(), QStringLiteral("old")); // nothing copied past the end

    // Without "Ga naar volgende lijn": one line and no move.
    lines->first();
    f.at(70);
    // With the move flag false, exactly one line is written and the line cursor stays on REGISTER
    // 1.
    const auto one = insertLegacyLines(*lines, f.handOver, 40, false, insertCurrent);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->inserted, 1);
    EXPECT_EQ(lines->value("REGISTER").toInt(), 1);

    // At the last target row with "Ga naar volgende lijn": one line, the run ends.
    const auto last = insertLegacyLines(*lines, f.handOver, 40, true, insertCurrent);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->inserted, 1);
    EXPECT_EQ(f.row("ActionNr").toInt(), 70);
}

// Quotes in user text are doubled: "keu'k" becomes 'keu''k' and "'s Keuken" becomes '''s Keuken'.
// Each line kind maps to its own volgnum range (6-12, 13-19, 20-64), and OldDisplay gets an empty
// filter.
TEST(LegacyImport, FiltersQuoteWhatTheyAreGiven) {
    EXPECT_EQ(legacyTargetFilter("12", "3"), QStringLiteral("Address = '12' and Group = '3'"));
    EXPECT_EQ(legacyModuleAtFilter(7, 2), QStringLiteral("Adres = '7' and Groep = '2'"));
    EXPECT_EQ(legacyLineFilter("OldAnd"), QStringLiteral("(volgnum >= 6 and volgnum <=12)"));
    EXPECT_EQ(legacyLineFilter("OldOr"), QStringLiteral("(volgnum >= 13 and volgnum <=19)"));
    EXPECT_EQ(legacyLineFilter("OldCyclus"), QStringLiteral("(volgnum >= 20 and volgnum <=64)"));
    EXPECT_EQ(legacyLineFilter("OldDisplay"), QString());
    const QList<LegacySearchEdit>& edits = legacySearchEdits();
    // The search-edit list is fixed at 17 entries; the entries at index 0 and 3 are checked by
    // their exact filter text.
    ASSERT_EQ(edits.size(), 17);
    EXPECT_EQ(legacySearchFilter(edits.at(0), "keu'k"),
              QStringLiteral("(And=1) and (Rubriek2 Like '%keu''k%')"));
    EXPECT_EQ(legacySearchFilter(edits.at(3), "bad"),
              QStringLiteral("(NaamModule like '%bad%') and (Versie  = '%1')")
                  .arg(data::legacyModuleSearches().at(0).versionPattern));
    EXPECT_EQ(legacyInputModuleFilter("'s Keuken"), QStringLiteral("NaamModule = '''s Keuken'"));
    EXPECT_EQ(legacyInputModuleSearch("ke"),
              QStringLiteral("Versie = '%1' and NaamModule Like '%ke%'")
                  .arg(data::memberPattern(WindowId::InOld)));
    // In the file name "/" and ":" each become "_" while the space stays: "Garage/Tuin: 1" gives
    // "Garage_Tuin_ 1", and ".." gives "__".
    EXPECT_EQ(legacyPrintFileName("Garage/Tuin: 1"), QStringLiteral("Zelvaro_Garage_Tuin_ 1.PDF"));
    EXPECT_EQ(legacyPrintFileName(".."), QStringLiteral("Zelvaro__.PDF"));

    // Every filter compiles on its table.
    auto modules = data::createConversionTableDefinition(QStringLiteral("cdsOutputsDbfXml"));
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsOutlogicDbfXml"));
    // Each filter is applied to its own conversion table, and ok() means the table accepted the
    // expression text.
    for (const LegacySearchEdit& e : edits)
        EXPECT_TRUE(modules->setFilter(legacySearchFilter(e, "x")).ok()) << e.caption.toStdString();
    EXPECT_TRUE(modules->setFilter(legacyModuleAtFilter(7, 2)).ok());
    EXPECT_TRUE(modules->setFilter(legacyInputModuleSearch("x")).ok());
    for (const char* kind : {"OldAnd", "OldOr", "OldCyclus"})
        EXPECT_TRUE(lines->setFilter(legacyLineFilter(kind)).ok()) << kind;
}

// A push-button line goes to the register its switch and register name, on either push-button
// type; a register the type does not have (the fifth on the push-button module, a switch
// beyond the eighth) is no row, and the push-and-pulse (2) and blocking (67) rows are never a
// line's row.
TEST(LegacyImport, PushButtonLinesFindTheRegisterTheyName) {
    // The BTQ cases fit slot = 3 + 8*(switch-1) + 2*(register-1); for example 8/4 gives 3 + 56 + 6
    // = 65. The InOld cases fit 2 + 10*(switch-1) + 2*(register-1); for example 8/5 gives 80.
    const struct {
        const char* table;
        WindowId window;
        int switchNr;
        int reg;
        int slot; // 0: no row
    } cases[] = {
        {"cdsBtq", WindowId::BTQ, 1, 1, 3},      {"cdsBtq", WindowId::BTQ, 1, 4, 9},
        {"cdsBtq", WindowId::BTQ, 2, 1, 11},     {"cdsBtq", WindowId::BTQ, 8, 4, 65},
        {"cdsBtq", WindowId::BTQ, 1, 5, 0},      {"cdsBtq", WindowId::BTQ, 9, 1, 0},
        {"cdsBtq", WindowId::BTQ, 10, 1, 0},     {"cdsBtq", WindowId::BTQ, 0, 0, 0},
        {"cdsInOld", WindowId::InOld, 1, 1, 2},  {"cdsInOld", WindowId::InOld, 1, 5, 10},
        {"cdsInOld", WindowId::InOld, 8, 5, 80}, {"cdsInOld", WindowId::InOld, 9, 1, 0},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.table) + " " + std::to_string(c.switchNr) + "/" + std::to_string(c.reg);
        auto actions = data::createProjectTableDefinition(QString::fromLatin1(c.table));
        ASSERT_TRUE(actions->open().ok());
        // Fills the empty table with the module type's default rows for member b1, so every
        // register row that exists can be searched.
        ASSERT_TRUE(
            createMemberDefaultRows(*moduleTypeFor(c.window), *actions, QStringLiteral("b1")).ok());
        // The filter is turned off so that every default row is visible to gotoLegacyInputRow.
        actions->setFiltered(false);
        const InputModuleRules* rules = legacyInputRules(c.window);
        ASSERT_NE(rules, nullptr) << name;
        ASSERT_TRUE(actions->first());
        const int before = actions->position();
        InputLine line;
        line.switchNr = c.switchNr;
        line.reg = c.reg;
        // When no row matches, the cursor must stay where it was, which is checked against the
        // position taken after first().
        const bool found = gotoLegacyInputRow(*actions, line, *rules);
        EXPECT_EQ(found, c.slot != 0) << name;
        if (found) {
            EXPECT_EQ(actions->value("ActionNr").toInt(), c.slot) << name;
            EXPECT_EQ(actions->value("Switch").toInt(), c.switchNr) << name;
            EXPECT_EQ(actions->value("Register").toInt(), c.reg) << name;
        } else {
            EXPECT_EQ(actions->position(), before) << name;
        }
    }
    // KXW has no input rules, so a caller must check for null before using the rules.
    EXPECT_EQ(legacyInputRules(WindowId::KXW), nullptr);
}

// A push-button member's run puts each line on its own register's row, whatever row the
// cursor was on (here the push-and-pulse row) and whatever the lines' order: rows 2 and 67
// stay as they were, and a line whose register the module lacks or whose row the view hides
// is named, not written elsewhere.
TEST(LegacyImport, APushButtonRunPutsEachLineOnItsRegistersRow) {
    // The lines come out of register order and include 1/5, which BTQ lacks, and 3/1, whose row
    // the filter below hides.
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsInputsDbfXml"));
    ASSERT_TRUE(lines->open().ok());
    const std::pair<int, int> order[] = {{1, 2}, {1, 5}, {2, 1}, {1, 1}, {3, 1}};
    for (const auto& [switchNr, reg] : order) {
        ASSERT_TRUE(lines->append());
        lines->setValue("SCHAKELAAR", switchNr);
        lines->setValue("REGISTER", reg);
        lines->setValue("I_OTEXT", 1);
        lines->setValue("FCTTEXT", 4);
        lines->setValue("FLKTEXT", 1);
        lines->setValue("ADRES", 12);
        lines->setValue("GROEP", 3);
        ASSERT_TRUE(lines->post().ok());
    }
    Fixture f("cdsBtq");
    // The fixture's marker table is swapped for a fresh BTQ table with default rows for "me", and
    // the hand-over is pointed at it afterwards.
    f.actions = data::createProjectTableDefinition(QStringLiteral("cdsBtq"));
    ASSERT_TRUE(f.actions->open().ok());
    ASSERT_TRUE(
        createMemberDefaultRows(*moduleTypeFor(WindowId::BTQ), *f.actions, QStringLiteral("me"))
            .ok());
    ASSERT_TRUE(f.actions->applyFilter(QStringLiteral("Switch <> 3")).ok());
    f.handOver.setTable(f.actions.get());
    // Passing the hand-over itself yields the push-button rules, so the rules are chosen from the
    // table it now points at.
    EXPECT_EQ(legacyInputRules(f.handOver), &kPushButtonRules);
    // Moves the row cursor as a side effect. That is why f.at(2) follows the two snapshots: the
    // run has to start on the push-and-pulse row.
    const auto rowText = [&](int slot) {
        EXPECT_TRUE(f.actions->locate("ActionNr", slot)) << slot;
        return std::make_tuple(f.row("Function").toInt(), f.row("ActionID").toString(),
                               f.row("Flank").toInt());
    };
    const auto pushPulse = rowText(2);
    const auto blocking = rowText(67);
    f.at(2);

    lines->first();
    const auto insertCurrent = [&]() -> Result<LegacyLineResult> {
        LegacyTarget target = f.target();
        return insertButtonLine(inputLineAt(*lines), target);
    };
    // An empty lookup callback, plus the rules, so each line goes to its register's row instead of
    // the next row.
    const auto run =
        insertLegacyLines(*lines, f.handOver, 40, true, insertCurrent, {}, &kPushButtonRules);
    ASSERT_TRUE(run);
    // Three of the five lines are written. The two that are not appear in untaken in line order,
    // each with its reason.
    EXPECT_EQ(run->inserted, 3);
    EXPECT_EQ(run->untaken,
              QStringList({QStringLiteral("schakelaar 1, register 5: deze module heeft dat "
                                          "register niet"),
                           QStringLiteral("schakelaar 3, register 1: geen rij voor dat register "
                                          "in de getoonde lijnen")}));
    // Function 48 comes from FCTTEXT 4 and Flank 1 from FLKTEXT 1 with I_OTEXT 1, as legacyEdge(1,
    // 1) gives 1.
    for (int slot : {registerSlot(1, 1), registerSlot(1, 2), registerSlot(2, 1)})
        EXPECT_EQ(rowText(slot), std::make_tuple(48, QStringLiteral("m1"), 1)) << slot;
    EXPECT_EQ(rowText(2), pushPulse);
    EXPECT_EQ(rowText(67), blocking);
    // The filter is dropped so that the hidden 3/1 row can be located; its ActionID is still
    // empty.
    f.actions->setFiltered(false);
    EXPECT_EQ(std::get<1>(rowText(registerSlot(3, 1))), QString());
}

// Each import kind fits only the window types listed as true. Clock fits OldKlok but not GPNKlok.
TEST(LegacyImport, AKindOfLinesFitsItsTypesOnly) {
    using K = LegacyImportKind;
    const struct {
        K kind;
        WindowId window;
        bool fits;
    } cases[] = {
        {K::Inputs, WindowId::BTQ, true},
        {K::Inputs, WindowId::InOld, true},
        {K::Inputs, WindowId::KXW, false},
        {K::Inputs, WindowId::OldLogic, false},
        {K::Logic, WindowId::KXW, true},
        {K::Logic, WindowId::OldLogic, true},
        {K::Logic, WindowId::Glo2P, true},
        {K::Logic, WindowId::OldHVQ, true},
        {K::Logic, WindowId::BTQ, false},
        {K::Display, WindowId::OldDisplay, true},
        {K::Display, WindowId::OldDisplayM, true},
        {K::Display, WindowId::KXW, false},
        {K::PanelButtons, WindowId::GPNKnop, true},
        {K::PanelButtons, WindowId::BTQ, false},
        {K::Clock, WindowId::OldKlok, true},
        {K::Clock, WindowId::GPNKlok, false},
        {K::Rc5, WindowId::OldRC5, true},
        {K::Rc5, WindowId::BTQ, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(legacyImportFits(c.kind, c.window), c.fits)
            << int(c.kind) << " " << windowClassName(c.window).toStdString();
}

// A refused line (an infrared line with an unknown function) stops a run on its own row: the
// next line is not written over the row it was meant for.
TEST(LegacyImport, ARunStopsAtARefusedLine) {
    // Three infrared lines to 12/3. "Dimmen?" is missing from the old function list, so the second
    // line is refused.
    auto lines = data::createConversionTableDefinition(QStringLiteral("cdsRc5DbfXml"));
    ASSERT_TRUE(lines->open().ok());
    for (const char* function : {"Set", "Dimmen?", "Set"}) {
        ASSERT_TRUE(lines->append());
        lines->setValue("ADRES", 12);
        lines->setValue("GROEP", 3);
        lines->setValue("FUNCTIE", QString::fromLatin1(function));
        ASSERT_TRUE(lines->post().ok());
    }
    Fixture f("cdsOldRC5");
    lines->first();
    f.at(3);
    // This list decides which function names convertLegacyRc5Line accepts; "Dimmen?" is not in it.
    const QStringList oldFunctions = {"Basis", "Reset", "Toggle", "Set"};
    const auto insertCurrent = [&]() -> Result<LegacyLineResult> {
        LegacyTarget target = f.target();
        return insertConvertedLine(
            convertLegacyRc5Line(legacyRc5LineOf(*lines), oldFunctions, *f.members), target);
    };
    // The run starts at slot 3 and stops on the refused line. inserted counts 2, the row cursor is
    // left on slot 4 with its marker intact, and the line cursor stays on the refused line.
    const auto run = insertLegacyLines(*lines, f.handOver, 40, true, insertCurrent);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->inserted, 2);
    EXPECT_TRUE(run->last.refused);
    EXPECT_EQ(f.row("ActionNr").toInt(), 4); // the refused line's row
    EXPECT_EQ(f.row("ActionID").toString(), QStringLiteral("old"));
    EXPECT_EQ(lines->value("FUNCTIE").toString(), QStringLiteral("Dimmen?"));
}

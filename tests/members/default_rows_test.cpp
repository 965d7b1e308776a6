/*
 * Checks the preset action rows that each module window type gets when a member is created.
 * defaultRowsFor maps a window class name to a DefaultRows entry with its action table, key index,
 * key columns and row list. appendMissingDefaultRows fills one table, and createDefaultRows does
 * the same for a member of a project and writes the table's file. The local helpers find values by
 * column name and rows by slot, returning an invalid QVariant or nullptr when nothing matches; the
 * tests use this to check that a column is left unset.
 */
#include "creation_fixture.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "members/default_rows.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;

namespace {

// Matches column names without regard to case and returns the first match, or an invalid QVariant
// when the row does not set that column.
QVariant valueOf(const PresetRow& row, const char* column) {
    for (const ColumnValue& v : row.values) {
        if (v.first.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return v.second;
    }
    return {};
}

// Returns the first row on the slot, or nullptr; the tests dereference the result, so asking for a
// slot that has no row would crash the test.
const PresetRow* rowOnSlot(const QList<PresetRow>& rows, int slot) {
    for (const PresetRow& row : rows) {
        if (row.slot == slot)
            return &row;
    }
    return nullptr;
}

} // namespace

// Each module type's window, its table, the slots of its rows and its preset rows.
TEST(DefaultRows, EveryModuleTypeHasItsRangeAndPresets) {
    // One entry per window type with its table, its row count and the slots of the first and last
    // row created.
    const struct {
        const char* window;
        const char* table;
        int count;
        int firstSlot; // of the first and last row created
        int lastSlot;
    } cases[] = {
        {"TGlo2P", "cdsGlo2P", 39, 2, 40},
        {"TBTQ", "cdsBtq", 34, 3, 67},
        {"TKXW", "cdsKXW", 126, 2, 127},
        {"TPXR", "cdsPXR", 38, 3, 40},
        {"TCQW", "cdsCQW", 126, 2, 127},
        {"TAVQ", "cdsAVQ", 125, 3, 127},
        {"THVW", "cdsHVW", 38, 2, 39},
        {"TAGD", "cdsAGD", 48, 6, 121},
        {"THVQ", "cdsHVQ", 33, 8, 40},
        {"TPHQ", "cdsPHQ", 126, 2, 127},
        {"TVDT", "cdsVDT", 39, 2, 40},
        {"TAYR", "cdsAYR", 39, 2, 40},
        {"TInOld", "cdsInOld", 40, 2, 80},
        {"TOldLogic", "cdsOldLogic", 46, 8, 96},
        {"TOldDisplay", "cdsOldDisplay", 64, 2, 65},
        {"TOldDisplayM", "cdsOldDisplay", 64, 2, 65},
        {"TOldHVQ", "cdsOldHVQ", 39, 2, 40},
        {"TOldRC5", "cdsOldRC5", 122, 3, 127},
        {"TOldKlok", "cdsOldKlok", 32, 1, 32},
        {"TGPNSetting", "cdsGPNSettings", 98, 2, 99},
        {"TGPNText", "cdsGPNText", 16, 1, 16},
        {"TGPNKlok", "cdsGPNKlok", 83, 1, 83},
        {"TGPNDisp", "cdsGPNDisp", 128, 128, 255},
        {"TGPNKnop", "cdsGPNBut", 4800, 1, 4800},
    };
    // Comparing sizes makes this list cover the whole registry, so any window type added to
    // defaultRowTable must also be added here.
    EXPECT_EQ(defaultRowTable().size(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const DefaultRows* d = defaultRowsFor(QString::fromLatin1(c.window));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->actionTable, QString::fromLatin1(c.table));
        const QList<PresetRow> rows = d->rows();
        ASSERT_EQ(rows.size(), c.count);
        EXPECT_EQ(rows.first().slot, c.firstSlot);
        EXPECT_EQ(rows.last().slot, c.lastSlot);

        // The table has every column the rows set and the index that finds them.
        auto table = data::createProjectTableDefinition(d->actionTable);
        ASSERT_TRUE(table);
        // Each entry's key index must exist on its table definition, since it is the index used to
        // find rows that are already there.
        EXPECT_TRUE(table->indexNames().contains(d->keyIndex)) << d->keyIndex.toStdString();
        QSet<QString> keys;
        for (const PresetRow& row : rows) {
            // The panel's text screens are numbered by ScreenNr alone.
            EXPECT_EQ(valueOf(row, d->slotColumns ? "ActionNr" : "ScreenNr").toInt(), row.slot);
            for (const ColumnValue& v : row.values)
                EXPECT_GE(table->columnIndex(v.first), 0) << v.first.toStdString();
            QString key;
            for (const QString& keyColumn : d->keyColumns)
                key += valueOf(row, keyColumn.toLatin1().constData()).toString() + u'/';
            EXPECT_FALSE(keys.contains(key)) << "duplicate key on slot " << row.slot;
            keys.insert(key);
        }
    }
    // TGWM has no entry, and the lookup returns nullptr.
    EXPECT_EQ(defaultRowsFor(QStringLiteral("TGWM")), nullptr);
}

TEST(DefaultRows, PresetRowsAndNumberingAreThoseOfEachModule) {
    const auto rowsOf = [](const char* window) {
        return defaultRowsFor(QString::fromLatin1(window))->rows();
    };

    // Relay: slot 2 holds the timer value 60 and is on; every other row is off and empty.
    const QList<PresetRow> kxw = rowsOf("TKXW");
    EXPECT_EQ(valueOf(*rowOnSlot(kxw, 2), "ActionID"), QStringLiteral("RELTIM60"));
    EXPECT_EQ(valueOf(*rowOnSlot(kxw, 2), "On_Off"), true);
    EXPECT_EQ(valueOf(*rowOnSlot(kxw, 2), "Function"), 0);
    EXPECT_EQ(valueOf(*rowOnSlot(kxw, 3), "On_Off"), false);
    // Unset ActionID shows up as an invalid QVariant from valueOf, not as an empty string.
    EXPECT_FALSE(valueOf(*rowOnSlot(kxw, 3), "ActionID").isValid());

    // Push-button input: 32 switch rows switch-major on odd slots, then push-pulse and blocking.
    const QList<PresetRow> btq = rowsOf("TBTQ");
    EXPECT_EQ(valueOf(btq[0], "Switch"), 1);
    EXPECT_EQ(valueOf(btq[0], "Register"), 1);
    EXPECT_EQ(valueOf(btq[5], "Switch"), 2);
    EXPECT_EQ(valueOf(btq[5], "Register"), 2);
    // Rows start on slot 3 and step by two in switch-major order with four registers per switch;
    // index 5 is switch 2, register 2, slot 3 + 2·5 = 13, and index 31 is switch 8, register 4,
    // slot 65.
    EXPECT_EQ(btq[5].slot, 13);
    EXPECT_EQ(valueOf(btq[31], "Switch"), 8);
    EXPECT_EQ(valueOf(btq[31], "Register"), 4);
    EXPECT_EQ(btq[31].slot, 65);
    // The last two rows come after the 32 switch rows but sit on slots 2 and 67, outside their
    // range.
    const PresetRow& pulse = btq[32];
    EXPECT_EQ(pulse.slot, 2);
    EXPECT_EQ(valueOf(pulse, "Switch"), 9);
    EXPECT_EQ(valueOf(pulse, "Register"), 9);
    EXPECT_EQ(valueOf(pulse, "On_Off"), true);
    EXPECT_EQ(valueOf(pulse, "DataName"), QStringLiteral("Push - Pulse"));
    EXPECT_EQ(valueOf(pulse, "ActionID"), QStringLiteral("PushPulse"));
    EXPECT_EQ(valueOf(pulse, "DataAd"), 3);
    EXPECT_EQ(valueOf(pulse, "DataGr"), 3);
    const PresetRow& blocking = btq[33];
    EXPECT_EQ(blocking.slot, 67);
    EXPECT_EQ(valueOf(blocking, "Switch"), 10);
    EXPECT_EQ(valueOf(blocking, "Register"), 10);
    EXPECT_EQ(valueOf(blocking, "On_Off"), false);

    // Clock: two lines per timer on the same slot, timer in Switch, time fields zero.
    const QList<PresetRow> agd = rowsOf("TAGD");
    // Two rows per timer share one slot, and timers step by 5 from slot 6: index 4 is timer 3 on
    // slot 6 + 5·2 = 16, and timer 24 ends on slot 121.
    EXPECT_EQ(agd[4].slot, 16);
    EXPECT_EQ(valueOf(agd[4], "Switch"), 3);
    EXPECT_EQ(valueOf(agd[4], "Register"), 1);
    EXPECT_EQ(valueOf(agd[5], "Register"), 2);
    EXPECT_EQ(valueOf(agd[5], "Hrs"), 0);
    EXPECT_EQ(valueOf(agd[47], "Switch"), 24);

    // Thermostat display texts, eight characters each.
    const QList<PresetRow> hvw = rowsOf("THVW");
    const QStringList texts = {" Nacht. ", "  Dag.  ", "Comfort3",
                               "Comfort4", "Man.temp", " Saved! "};
    for (int i = 0; i < texts.size(); ++i) {
        // The six texts sit on slots 16 to 36, four apart; slots in between, such as 17, leave
        // DataName unset.
        const PresetRow* row = rowOnSlot(hvw, 16 + 4 * i);
        EXPECT_EQ(valueOf(*row, "ActionID"), QStringLiteral("DATAW"));
        EXPECT_EQ(valueOf(*row, "DataName"), texts[i]);
        EXPECT_EQ(valueOf(*row, "On_Off"), false);
    }
    EXPECT_FALSE(valueOf(*rowOnSlot(hvw, 17), "DataName").isValid());

    // Music display: both lines of every channel, and "Uit".
    const QList<PresetRow> avq = rowsOf("TAVQ");
    // Both lines of a channel carry the same text, here on slots 28 and 29.
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 28), "DataName"), QStringLiteral("KANAAL 2"));
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 29), "DataName"), QStringLiteral("KANAAL 2"));
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 101), "DataName"), QStringLiteral("KANAAL 8"));
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 112), "DataName"), QStringLiteral(" Muziek "));
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 113), "DataName"), QStringLiteral("Zelvaron"));
    EXPECT_EQ(valueOf(*rowOnSlot(avq, 113), "ActionID"), QStringLiteral("DATAW"));
    EXPECT_FALSE(valueOf(*rowOnSlot(avq, 30), "DataName").isValid());

    // Legacy input: contact 3, register 2 on slot 24.
    const QList<PresetRow> inOld = rowsOf("TInOld");
    EXPECT_EQ(valueOf(*rowOnSlot(inOld, 24), "Switch"), 3);
    EXPECT_EQ(valueOf(*rowOnSlot(inOld, 24), "Register"), 2);

    // Legacy logic: 8 to 21, then 65 to 96.
    const QList<PresetRow> oldLogic = rowsOf("TOldLogic");
    // 14 rows cover slots 8 to 21, and the 32 rows after them start again at 65, 46 rows in total.
    EXPECT_EQ(oldLogic[13].slot, 21);
    EXPECT_EQ(oldLogic[14].slot, 65);
    EXPECT_EQ(valueOf(oldLogic[0], "ActionID"), QString());

    // Infrared receiver: channels 1 to 61 twice, no rows on 64 to 66.
    const QList<PresetRow> rc5 = rowsOf("TOldRC5");
    // 61 rows on slots 3 to 63 hold register 1 with channel slot minus 2, and 61 rows on slots 67
    // to 127 hold register 2 with channel slot minus 66.
    EXPECT_EQ(rowOnSlot(rc5, 64), nullptr);
    EXPECT_EQ(rowOnSlot(rc5, 66), nullptr);
    EXPECT_EQ(valueOf(*rowOnSlot(rc5, 63), "Switch"), 61);
    EXPECT_EQ(valueOf(*rowOnSlot(rc5, 63), "Register"), 1);
    EXPECT_EQ(valueOf(*rowOnSlot(rc5, 67), "Switch"), 1);
    EXPECT_EQ(valueOf(*rowOnSlot(rc5, 67), "Register"), 2);
    EXPECT_EQ(valueOf(*rowOnSlot(rc5, 127), "Switch"), 61);
}

// A new clock or clock display member's timers start at the module's zero time: every time
// field of every row holds 0 (the clock module's as its Part names them), none is left empty.
TEST(DefaultRows, ClockTimerRowsStartAtZeroTime) {
    // Names each clock type's time columns, which differ between the clock module and the older
    // clock types.
    const struct {
        const char* window;
        QStringList timeColumns;
    } cases[] = {
        {"TAGD", {"Min", "Hrs", "Dow", "Day", "Mon"}},
        {"TOldKlok", {"Sec", "Min", "Uur", "Dag", "Maand", "WeekNr"}},
        {"TGPNKlok", {"Sec", "Min", "Uur", "Dag", "Maand", "WeekNr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const DefaultRows* d = defaultRowsFor(QString::fromLatin1(c.window));
        ASSERT_NE(d, nullptr);
        auto table = data::createProjectTableDefinition(d->actionTable);
        ASSERT_TRUE(table->open().ok());
        // On an empty table every preset row is missing, so all of them are appended for member
        // "k1" and the count returned equals the preset list.
        const auto appended = appendMissingDefaultRows(*table, *d, QStringLiteral("k1"));
        ASSERT_TRUE(appended.ok()) << appended.errorText().toStdString();
        ASSERT_EQ(*appended, d->rows().size());
        ASSERT_EQ(table->recordCount(), *appended);
        for (int i = 0; i < table->recordCount(); ++i) {
            for (const QString& column : c.timeColumns) {
                const QVariant v = table->valueAt(i, table->columnIndex(column));
                // A null value would mean the column was left empty instead of set to 0.
                EXPECT_FALSE(v.isNull()) << "row " << i << " " << column.toStdString();
                EXPECT_EQ(v.toInt(), 0) << "row " << i << " " << column.toStdString();
            }
        }
    }
}

TEST(DefaultRows, CreatedRowsAreWrittenToTheTableFile) {
    test::MembersProject p;
    // Creating default rows requires the member to be in the members table first; the last test
    // shows that an unknown member is refused.
    p.addMember(QStringLiteral("1017417250KeKX"), 1, 17, QStringLiteral("KXW_3"));
    ASSERT_TRUE(createDefaultRows(p.data, p.store, *defaultRowsFor(QStringLiteral("TKXW")),
                                  QStringLiteral("1017417250KeKX"))
                    .ok());

    const datapacket::Packet kxw = p.readBack(QStringLiteral("KXW.xml"));
    ASSERT_EQ(kxw.rows.size(), 126);
    const QList<QVariant> slotNumbers = test::fileColumn(kxw, "ActionNr");
    const QList<QVariant> numbers = test::fileColumn(kxw, "KXWModuleID");
    const QList<QVariant> ids = test::fileColumn(kxw, "MemberID");
    for (int i = 0; i < kxw.rows.size(); ++i) {
        EXPECT_EQ(ids[i], QStringLiteral("1017417250KeKX"));
        // Each row's module ID is 100 + address + slot, so with address 17 the row on slot 2 gets
        // 119.
        EXPECT_EQ(numbers[i].toInt(), 100 + 17 + slotNumbers[i].toInt());
    }
    const int slot2 = int(slotNumbers.indexOf(2));
    EXPECT_EQ(test::fileColumn(kxw, "ActionID")[slot2], QStringLiteral("RELTIM60"));
    EXPECT_EQ(test::fileColumn(kxw, "On_Off")[slot2], true);

    // The push-button rows with their switch/register row numbers.
    p.addMember(QStringLiteral("110BaBT"), 1, 10, QStringLiteral("BTQ_23"));
    ASSERT_TRUE(createDefaultRows(p.data, p.store, *defaultRowsFor(QStringLiteral("TBTQ")),
                                  QStringLiteral("110BaBT"))
                    .ok());
    const datapacket::Packet btq = p.readBack(QStringLiteral("BTQ.xml"));
    ASSERT_EQ(btq.rows.size(), 34);
    const QList<QVariant> switches = test::fileColumn(btq, "Switch");
    const QList<QVariant> registers = test::fileColumn(btq, "Register");
    const QList<QVariant> btqNumbers = test::fileColumn(btq, "BtqModuleID");
    for (int i = 0; i < btq.rows.size(); ++i) {
        // The module ID here is 110 + (switch − 1)·5 + register + 1, so switch 2, register 2 gives
        // 110 + 5 + 2 + 1 = 118.
        EXPECT_EQ(btqNumbers[i].toInt(),
                  110 + (switches[i].toInt() - 1) * 5 + registers[i].toInt() + 1);
    }
}

TEST(DefaultRows, OnlyTheMissingRowsAreAddedAndOtherRowsStay) {
    test::MembersProject p;
    p.addMember(QStringLiteral("A"), 0, 5, QStringLiteral("PXR_2"));
    p.addMember(QStringLiteral("B"), 0, 6, QStringLiteral("PXR_2"));
    const DefaultRows& pxr = *defaultRowsFor(QStringLiteral("TPXR"));
    // A first run creates all 38 PXR rows for member A.
    ASSERT_TRUE(createDefaultRows(p.data, p.store, pxr, QStringLiteral("A")).ok());

    // Member A's slot 4 is programmed, and slot 9 is lost.
    data::Table* table = p.data.project().cdsPXR();
    // Rows are found by member ID and slot through the table's key index; a RowId of 0 means no
    // row was found.
    const data::RowId slot9 =
        table->findKey(QStringLiteral("cdsPXRIndex1"), {QStringLiteral("A"), 9});
    const data::RowId slot4 =
        table->findKey(QStringLiteral("cdsPXRIndex1"), {QStringLiteral("A"), 4});
    ASSERT_NE(slot9, 0u);
    ASSERT_TRUE(
        p.data.project().cdsMembers()->locate(QStringLiteral("MemberID"), QStringLiteral("A")));
    ASSERT_TRUE(table->gotoRow(slot9));
    // Removes slot 9 so the second run has one row to restore.
    ASSERT_TRUE(table->remove().ok());
    ASSERT_TRUE(table->gotoRow(slot4));
    // Gives slot 4 a programmed target, which the second run must not reset.
    table->setValue(QStringLiteral("ActionID"), QStringLiteral("B"));
    table->setValue(QStringLiteral("On_Off"), true);
    ASSERT_TRUE(table->post().ok());

    // Running again for A is expected to add back only slot 9; B then gets its own full 38 rows,
    // 76 in the file.
    ASSERT_TRUE(createDefaultRows(p.data, p.store, pxr, QStringLiteral("A")).ok());
    ASSERT_TRUE(createDefaultRows(p.data, p.store, pxr, QStringLiteral("B")).ok());
    const datapacket::Packet file = p.readBack(QStringLiteral("PXR.xml"));
    EXPECT_EQ(file.rows.size(), 2 * 38);
    const QList<QVariant> targets = test::fileColumn(file, "ActionID");
    // Exactly one row targets B, so A's programmed slot 4 kept its value through the second run.
    EXPECT_EQ(targets.count(QStringLiteral("B")), 1);
}

TEST(DefaultRows, AMemberThatIsNotThereGetsNoRows) {
    test::MembersProject p;
    const Status created = createDefaultRows(
        p.data, p.store, *defaultRowsFor(QStringLiteral("TKXW")), QStringLiteral("Nobody"));
    // Fails for an ID that the members table does not hold, and no rows are written to the file.
    EXPECT_FALSE(created.ok());
    EXPECT_TRUE(p.readBack(QStringLiteral("KXW.xml")).rows.isEmpty());
}

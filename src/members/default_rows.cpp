/*
 * Describes, per module configuration window, the action rows a new member needs, and appends
 * those a member lacks to the window's action table. buildTable assembles one DefaultRows entry
 * per window once, and defaultRowTable keeps it for the whole run. DefaultRows::rows expands an
 * entry's slot range, gaps, numbering scheme and presets into concrete rows.
 * appendMissingDefaultRows then looks each row up by MemberID plus the key columns and posts only
 * those not found. createDefaultRows wraps this: it opens the table through a TableFiles, appends,
 * and saves.
 */
#include "members/default_rows.h"

#include "data/column_names.h"
#include "members/panel_rows.h"

#include "data/module_catalogue.h"
#include "data/table.h"
#include "project/project_store.h"

#include <QSet>

namespace zvr::members {

namespace column = data::column;

namespace {

// The same ActionID value that the data chooser writes for data rows.
const QString kDataW = QStringLiteral("DATAW");

// The rows of a module window, in the action table of its catalogue row; keyed by MemberID
// and ActionNr, plain rows on every slot of the range.
DefaultRows bySlot(WindowId window, const char* keyIndex, int first, int last,
                   QList<PresetRow> presets = {}) {
    // Every entry starts with step 1, no gaps, one row per slot and ActionNr as the only key
    // column; callers change those fields afterwards for the switch-and-register tables.
    DefaultRows d;
    d.windowClass = windowClassName(window);
    // When the window has no catalogue row, actionTable stays empty, and createDefaultRows then
    // reports the table as missing.
    if (const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window))
        d.actionTable = row->actionTable;
    d.firstSlot = first;
    d.lastSlot = last;
    d.presets = std::move(presets);
    d.keyIndex = QString::fromLatin1(keyIndex);
    d.keyColumns = {column::ActionNr};
    return d;
}

// A display text kept whole in the DataName of a "DATAW" row.
PresetRow text(int slot, const char* dataName) {
    return {slot, {{column::ActionID, kDataW}, {column::DataName, QString::fromLatin1(dataName)}}};
}

// The thermostat display's six texts, each on the first slot of its four.
QList<PresetRow> thermostatDisplayTexts() {
    // The texts sit on slots 16, 20, 24, 28, 32 and 36, four slots apart, inside HVW's plain range
    // 2 to 39.
    return {text(16, " Nacht. "), text(20, "  Dag.  "), text(24, "Comfort3"),
            text(28, "Comfort4"), text(32, "Man.temp"), text(36, " Saved! ")};
}

// The music display's two lines per choice, in the rows after the choice's `loc`: channel n
// (loc 15, 27, ... 99) shows "KANAAL n" twice, "Uit" (loc 111) " Muziek " and "Zelvaron".
QList<PresetRow> musicDisplayTexts() {
    QList<PresetRow> texts;
    for (int channel = 1; channel <= 8; ++channel) {
        // Channel 1 gives loc 15 and slots 16 and 17; channel 8 gives loc 99 and slots 100 and
        // 101.
        const int loc = 15 + 12 * (channel - 1);
        const QByteArray line = "KANAAL " + QByteArray::number(channel);
        texts << text(loc + 1, line.constData()) << text(loc + 2, line.constData());
    }
    // The off choice sits at loc 111, so its two lines are on slots 112 and 113.
    texts << text(112, " Muziek ") << text(113, "Zelvaron");
    return texts;
}

QList<DefaultRows> buildTable() {
    QList<DefaultRows> all;

    all << bySlot(WindowId::KXW, "cdsKXWIndexAction", 2, 127,
                  {{2, {{column::ActionID, QStringLiteral("RELTIM60")}, {column::On_Off, true}}}});

    // Slots 3, 5, ... 65 give 32 plain rows; with four registers per switch they become switches 1
    // to 8, registers 1 to 4.
    DefaultRows btq = bySlot(WindowId::BTQ, "cdsBTQModuleSwitchRegister", 3, 65);
    btq.slotStep = 2;
    btq.switchNumbering = SwitchNumbering::Blocks;
    btq.registersPerSwitch = 4;
    btq.keyColumns = {column::Switch, column::Register};
    // Slots 2 and 67 lie outside the plain range, so these presets become separate rows after the
    // plain ones, as switches 9 and 10.
    btq.presets = {{2,
                    {{column::Switch, 9},
                     {column::Register, 9},
                     {column::On_Off, true},
                     {column::DataName, QStringLiteral("Push - Pulse")},
                     {column::ActionID, QStringLiteral("PushPulse")},
                     {column::DataAd, 3},
                     {column::DataGr, 3}}},
                   {67, {{column::Switch, 10}, {column::Register, 10}, {column::On_Off, false}}}};
    all << btq;

    all << bySlot(WindowId::Glo2P, "cdsGlo2PIndex1", 2, 40);
    all << bySlot(WindowId::CQW, "cdsCQWIndex1", 2, 127);

    // Slots 6, 11, ... 121 give 24 slots with two rows each; the two rows of a slot share one
    // switch, as registers 1 and 2.
    DefaultRows agd = bySlot(WindowId::AGD, "cdsAGDModuleSwitchRegister", 6, 121);
    agd.slotStep = 5;
    agd.rowsPerSlot = 2;
    agd.switchNumbering = SwitchNumbering::Blocks;
    agd.registersPerSwitch = 2;
    agd.keyColumns = {column::Switch, column::Register};
    for (const char* column : {"Min", "Hrs", "Dow", "Day", "Mon"})
        agd.plainValues << ColumnValue{QString::fromLatin1(column), 0};
    all << agd;

    all << bySlot(WindowId::PXR, "cdsPXRIndex1", 3, 40);
    all << bySlot(WindowId::VDT, "cdsVDTIndex1", 2, 40);
    all << bySlot(WindowId::PHQ, "cdsPHQIndex1", 2, 127);
    all << bySlot(WindowId::AYR, "cdsAYRIndex", 2, 40);
    all << bySlot(WindowId::HVQ, "cdsHVQIndex1", 8, 40);
    all << bySlot(WindowId::HVW, "cdsHVWIndex1", 2, 39, thermostatDisplayTexts());
    all << bySlot(WindowId::AVQ, "cdsAVQIndex1", 3, 127, musicDisplayTexts());

    // Slots 2 to 80 in steps of 2 give 40 rows, numbered as switches 1 to 8 with five registers
    // each.
    DefaultRows inOld = bySlot(WindowId::InOld, "cdsInOldIndexSwitchRegister", 2, 80);
    inOld.slotStep = 2;
    inOld.switchNumbering = SwitchNumbering::Blocks;
    inOld.registersPerSwitch = 5;
    inOld.keyColumns = {column::Switch, column::Register};
    all << inOld;

    DefaultRows oldLogic = bySlot(WindowId::OldLogic, "cdsOldLogicIndexAction", 8, 96);
    // Slots 22 to 64 get no rows, leaving runs 8 to 21 and 65 to 96, each with an empty ActionID.
    oldLogic.gaps = {{22, 64}};
    oldLogic.plainValues = {{column::ActionID, QString()}};
    all << oldLogic;

    all << bySlot(WindowId::OldDisplay, "cdsOldDiplayIndexAction", 2, 65);
    all << bySlot(WindowId::OldDisplayM, "cdsOldDiplayIndexAction", 2, 65);
    all << bySlot(WindowId::OldHVQ, "cdsOldHVQIndexAction", 2, 40);

    // With the gap 64 to 66, run 0 covers slots 3 to 63 (Switch 1 to 61, Register 1) and run 1
    // covers slots 67 to 127 (Switch 1 to 61, Register 2).
    DefaultRows rc5 = bySlot(WindowId::OldRC5, "cdsOldRC5IndexActionNr", 3, 127);
    rc5.gaps = {{64, 66}};
    rc5.switchNumbering = SwitchNumbering::Segments;
    all << rc5;

    DefaultRows oldKlok = bySlot(WindowId::OldKlok, "cdsOldKlokIndexAction", 1, 32);
    oldKlok.plainValues = clockDisplayZeroTime();
    all << oldKlok;
    // The panel entries come after the module windows, so defaultRowsFor finds a module window
    // first if a class name appears twice.
    all += panelDefaultRows();
    return all;
}

// Column names match regardless of case, so a later value replaces an earlier one whatever its
// spelling; an unknown column is appended.
void setValue(QList<ColumnValue>& values, const QString& column, const QVariant& value) {
    for (ColumnValue& v : values) {
        if (v.first.compare(column, Qt::CaseInsensitive) == 0) {
            v.second = value;
            return;
        }
    }
    values << ColumnValue{column, value};
}

// Returns an invalid QVariant for a column the row does not set, which then becomes part of the
// lookup key as is.
QVariant valueOf(const QList<ColumnValue>& values, const QString& column) {
    for (const ColumnValue& v : values) {
        if (v.first.compare(column, Qt::CaseInsensitive) == 0)
            return v.second;
    }
    return {};
}

// Counts the gaps that end before `slot`, which is the index of the run the slot lies in.
int gapIndexAfter(const QList<SlotGap>& gaps, int slot) {
    int passed = 0;
    for (const SlotGap& gap : gaps) {
        if (gap.last < slot)
            ++passed;
    }
    return passed;
}

bool inGap(const QList<SlotGap>& gaps, int slot) {
    for (const SlotGap& gap : gaps) {
        if (slot >= gap.first && slot <= gap.last)
            return true;
    }
    return false;
}

} // namespace

QList<PresetRow> DefaultRows::rows() const {
    QList<PresetRow> result;
    QSet<int> plainSlots;
    int j = 0;         // plain row number
    int segment = 0;   // run between gaps
    int inSegment = 0; // row number within the run
    // A slotStep of zero or less would never advance the loop, so it is treated as 1; rowsPerSlot
    // is guarded the same way.
    const int step = qMax(1, slotStep);
    for (int slot = firstSlot; slot <= lastSlot; slot += step) {
        if (inGap(gaps, slot))
            continue;
        // A new run restarts the in-run row count used by Segments numbering, while j keeps
        // counting across runs for Blocks numbering.
        if (const int s = gapIndexAfter(gaps, slot); s != segment) {
            segment = s;
            inSegment = 0;
        }
        // Only slots that received plain rows are recorded, so presets on gap slots, or on slots
        // skipped by the step, become rows of their own below.
        plainSlots.insert(slot);
        for (int line = 0; line < qMax(1, rowsPerSlot); ++line, ++j, ++inSegment) {
            if (!slotColumns) {
                // Screen-style tables get just the first key column set to the slot; presets are
                // not merged into these rows.
                result << PresetRow{slot, {{keyColumns.value(0), slot}}};
                continue;
            }
            PresetRow row{
                slot, {{column::ActionNr, slot}, {column::Function, 0}, {column::On_Off, false}}};
            // The values are applied in a fixed order: base values, then plainValues, then the
            // numbering, then presets. A later value wins for the same column.
            for (const ColumnValue& v : plainValues)
                setValue(row.values, v.first, v.second);
            if (switchNumbering == SwitchNumbering::Blocks && registersPerSwitch > 0) {
                setValue(row.values, column::Switch, j / registersPerSwitch + 1);
                setValue(row.values, column::Register, j % registersPerSwitch + 1);
            } else if (switchNumbering == SwitchNumbering::Segments) {
                setValue(row.values, column::Switch, inSegment + 1);
                setValue(row.values, column::Register, segment + 1);
            }
            for (const PresetRow& preset : presets) {
                if (preset.slot == slot) {
                    for (const ColumnValue& v : preset.values)
                        setValue(row.values, v.first, v.second);
                }
            }
            result << row;
        }
    }
    // Presets outside the plain slots get the same base values but no plainValues and no
    // numbering, in list order.
    for (const PresetRow& preset : presets) {
        if (plainSlots.contains(preset.slot))
            continue;
        PresetRow row{
            preset.slot,
            {{column::ActionNr, preset.slot}, {column::Function, 0}, {column::On_Off, false}}};
        for (const ColumnValue& v : preset.values)
            setValue(row.values, v.first, v.second);
        result << row;
    }
    return result;
}

QList<ColumnValue> clockDisplayZeroTime() {
    QList<ColumnValue> zero;
    for (const char* column : {"Sec", "Min", "Uur", "Dag", "Maand", "WeekNr"})
        zero << ColumnValue{QString::fromLatin1(column), 0};
    return zero;
}

const QList<DefaultRows>& defaultRowTable() {
    static const QList<DefaultRows> table = buildTable();
    return table;
}

const DefaultRows* defaultRowsFor(const QString& windowClass) {
    for (const DefaultRows& d : defaultRowTable()) {
        if (d.windowClass == windowClass)
            return &d;
    }
    return nullptr;
}

Result<int> appendMissingDefaultRows(data::Table& table, const DefaultRows& rows,
                                     const QString& memberId) {
    // An empty member id would key every row to no member, so it is refused before the table is
    // touched.
    if (memberId.isEmpty())
        return makeError(QStringLiteral("%1: no member").arg(table.componentName()));
    if (!table.isOpen())
        return makeError(QStringLiteral("%1: the table is not open").arg(table.componentName()));
    if (table.isEditing()) {
        // A pending edit is posted first, because append would otherwise discard or clash with it.
        if (Status posted = table.post(); !posted)
            return posted.error();
    }
    const data::Bookmark current = table.bookmark();
    int appended = 0;
    Status failed;
    for (const PresetRow& row : rows.rows()) {
        QVariantList key{memberId};
        for (const QString& column : rows.keyColumns)
            key << valueOf(row.values, column);
        // A found key means the member already has this row, so calling this again appends only
        // what is still missing.
        if (table.findKey(rows.keyIndex, key) != 0)
            continue;
        if (!table.append()) {
            failed = makeError(table.errorString());
            break;
        }
        bool set = table.setValue(column::MemberID, memberId);
        for (const ColumnValue& v : row.values)
            set = set && table.setValue(v.first, v.second);
        // Each setValue runs only while every earlier one succeeded, so the first failing column
        // stops the chain and the new row is cancelled.
        if (!set) {
            failed =
                makeError(QStringLiteral("%1: %2").arg(table.componentName(), table.errorString()));
            table.cancel();
            break;
        }
        // Rows posted before a failure stay in the table; only the failing row is cancelled.
        if (Status posted = table.post(); !posted) {
            table.cancel();
            failed = posted;
            break;
        }
        ++appended;
    }
    // A zero bookmark means there was no current row, so no return is attempted.
    if (current != 0)
        table.gotoBookmark(current);
    if (!failed)
        return failed.error();
    return appended;
}

Status createDefaultRows(project::ProjectTableSet& tables, project::ProjectStore& store,
                         const DefaultRows& rows, const QString& memberId) {
    // The store-backed overload only wraps the store in StoreTableFiles and delegates.
    StoreTableFiles files(store);
    return createDefaultRows(tables, files, rows, memberId);
}

Status createDefaultRows(project::ProjectTableSet& tables, TableFiles& files,
                         const DefaultRows& rows, const QString& memberId) {
    data::Table* table = tables.projectTable(rows.actionTable);
    if (!table)
        return makeError(QStringLiteral("%1: no such table").arg(rows.actionTable));
    data::Table* members = tables.projectTable(QStringLiteral("cdsMembers"));
    // The member must already be posted in cdsMembers, or the lookup returns 0 and no file is
    // opened.
    if (!members || !members->isOpen() ||
        members->findKey(data::index::MembersByMemberId, {memberId}) == 0)
        return makeError(QStringLiteral("%1: member %2 not found").arg(rows.actionTable, memberId));
    if (Status opened = files.openTable(*table); !opened)
        return opened;
    const Result<int> appended = appendMissingDefaultRows(*table, rows, memberId);
    if (!appended)
        return appended.error();
    // The table is saved even when no row was appended.
    return files.saveTable(*table);
}

} // namespace zvr::members

/*
 * Defines every table of a project (the members, two read-only views of the members file, the
 * action tables, the panel texts, the search views, a read-out table and two bus logs) and the
 * ProjectTables data module that owns and wires them. projectTableInfos lists each table with its
 * kind and file, and createProjectTableDefinition turns one listed name into a Table by
 * dispatching on that kind. The constructor builds every listed table, parents it to the module
 * and keys it by exact and by case-folded name, and only then installs the post and calculate
 * handlers, because those handlers refer to cdsMembers and cdsLookup1. Each action table is linked
 * to cdsMembers through MemberID, gets its row number set before each post from its owner's group
 * and address, and recalculates its derived columns whenever cdsLookup1 changes. findMember reads
 * cdsLookup1, so it finds nothing until that view is open, for example after reloadMemberViews.
 */
#include "data/project_tables.h"

#include "common/log.h"
#include "data/column_names.h"

#include <vector>

namespace zvr::data {

namespace {

// How an action table's row number is made from the owning member's group G and address A.
enum class RowNumberFormula {
    ActionNr,       // G*100 + A + ActionNr
    SwitchRegister, // G*100 + A + (Switch - 1)*5 + Register + 1
    ScreenNr,       // G*100 + A + ScreenNr (cdsGPNText)
};

// One action table: the columns common to every action table come first, in this order:
// the row number, MemberID, ActionID, Function, On_Off, ActionNr, DataAd, DataGr, DataName;
// then `further`.
struct ActionTableDef {
    // The component name; findActionTableDef compares it case-insensitively, and projectTableInfos
    // lists the table under it.
    QString name;
    QString file;
    // Name of the row number column; the before-post handler in wireActionTable writes its value.
    QString rowNumber;
    // Chooses a text or an integer row number column, both in the table and in its search view; a
    // text number is stored as the decimal digits of the computed value.
    bool rowNumberIsText = false;
    RowNumberFormula formula = RowNumberFormula::ActionNr;
    IndexDef activeIndex; // begins with MemberID: the master link finds the rows through it
    // Added after the active index; the active index stays the one setActiveIndex names.
    QList<IndexDef> otherIndexes;
    // Appended after DataName and before the derived columns.
    QList<Column> further;
    int dataNameWidth = 50; // the WIDTH of DataName in the file; edits always take 50
    // Handed unchanged to deriveActionRow, for this table and for any search view whose source it
    // is.
    ActionTableRules rules;
};

// A read-only view of an action table's file for the member search.
struct SearchViewDef {
    // The component name of the view.
    QString name;
    // The component name of the action table whose file and active index the view uses; it must
    // name an entry of actionTableDefs.
    QString source;
};

// Shared by cdsGPNBut's active index, the panel texts' columns and the ScreenNr row number
// formula.
const QString kScreenNr = QStringLiteral("ScreenNr");

// Used both to define cdsLookup1's index and to search it in findMember, so the two always agree.
const QString kLookup1IndexMemberId = QStringLiteral("cdsLookup1IndexMemberID");
// The panel texts are listed as TableKind::Action but have no ActionTableDef; that absence is how
// createProjectTableDefinition and wireActionTable tell them apart.
const QString kGpnText = QStringLiteral("cdsGPNText");
// cdsLookup is ordered by these fields when it is opened; the lookup window chooses one of
// its named indexes when it shows.
const QString kLookupOrder = QStringLiteral("Version;Group;Address");

// The edited DataName holds up to this many characters in every action table.
constexpr int kDataNameEditWidth = 50;

// One integer column per name, in the order given.
QList<Column> integers(const QStringList& names) {
    QList<Column> columns;
    for (const QString& name : names)
        columns.append(Column::integer(name));
    return columns;
}

// Names prefix+from through prefix+to inclusive: ("Param", 1, 16) gives Param1 … Param16; from
// greater than to gives an empty list.
QStringList numbered(const QString& prefix, int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

// Short form of IndexDef::over, with no index options by default.
IndexDef index(const QString& name, const QStringList& fields, IndexOptions options = {}) {
    return IndexDef::over(name, fields, options);
}

// Built once, on the first call. The vector never changes afterwards, so the pointers
// findActionTableDef returns into it stay valid. Its order is the order of the action tables in
// projectTableInfos.
const std::vector<ActionTableDef>& actionTableDefs() {
    static const std::vector<ActionTableDef> defs = [] {
        using F = RowNumberFormula;
        // Two index shapes: MemberID then ActionNr, or MemberID then Switch then Register. Both
        // begin with MemberID, as the master link needs.
        const QStringList byAction = {column::MemberID, column::ActionNr};
        const QStringList bySwitchRegister = {column::MemberID, column::Switch, column::Register};
        // The input columns shared by cdsInOld and cdsOldRC5.
        const QList<Column> inputs =
            integers({column::Switch, column::Register, QStringLiteral("In_Out"), column::Flank});
        // The clock columns shared by cdsOldKlok and cdsGPNKlok.
        const QList<Column> clock =
            integers({QStringLiteral("Sec"), QStringLiteral("Min"), QStringLiteral("Uur"),
                      QStringLiteral("Dag"), QStringLiteral("Maand"), QStringLiteral("Jaar"),
                      QStringLiteral("WeekNr")});
        // Default rules, with no edges, relay timer or offsets.
        const ActionTableRules plain;
        ActionTableRules edges;
        edges.hasEdges = true;
        ActionTableRules relay; // cdsKXW
        relay.pauseSecondsDigit = QLatin1Char('1');
        relay.hasRelayTimer = true;
        relay.hasActionNrOffset = true;
        // A copy of edges, so the push buttons have edges and also a push pulse.
        ActionTableRules pushButtons = edges; // cdsBtq
        pushButtons.hasPushPulse = true;
        ActionTableRules clockModule; // cdsAGD
        clockModule.starsForFunction17 = true;
        ActionTableRules oldLogic; // cdsOldLogic
        oldLogic.pauseSecondsDigit = QLatin1Char('8');
        oldLogic.hasRelayTimer = true;

        // The tables whose row number is text and who share everything else.
        auto textNumbered = [&](const QString& code, const QString& indexName, int width) {
            return ActionTableDef{.name = QStringLiteral("cds") + code,
                                  .file = code + QStringLiteral(".xml"),
                                  .rowNumber = code + QStringLiteral("ModuleID"),
                                  .rowNumberIsText = true,
                                  .formula = F::ActionNr,
                                  .activeIndex = index(indexName, byAction),
                                  .otherIndexes = {},
                                  .further = {},
                                  .dataNameWidth = width,
                                  .rules = plain};
        };
        // The tables numbered by slot that add nothing or only a few integer columns.
        auto slotNumbered = [&](const QString& code, const QString& file, const QString& indexName,
                                const QList<Column>& further, int width,
                                const ActionTableRules& rules, IndexOptions options = {}) {
            return ActionTableDef{.name = QStringLiteral("cds") + code,
                                  .file = file,
                                  .rowNumber = code + QStringLiteral("ModuleID"),
                                  .rowNumberIsText = false,
                                  .formula = F::ActionNr,
                                  .activeIndex = index(indexName, byAction, options),
                                  .otherIndexes = {},
                                  .further = further,
                                  .dataNameWidth = width,
                                  .rules = rules};
        };

        std::vector<ActionTableDef> all;
        all.push_back(slotNumbered(QStringLiteral("KXW"), QStringLiteral("KXW.xml"),
                                   QStringLiteral("cdsKXWIndexAction"), {}, 50, relay));
        // The push buttons number their rows from Switch and Register and keep a second index over
        // MemberID alone.
        all.push_back(ActionTableDef{
            .name = QStringLiteral("cdsBtq"),
            .file = QStringLiteral("BTQ.xml"),
            .rowNumber = QStringLiteral("BtqModuleID"),
            .rowNumberIsText = false,
            .formula = F::SwitchRegister,
            .activeIndex = index(QStringLiteral("cdsBTQModuleSwitchRegister"), bySwitchRegister),
            .otherIndexes = {index(QStringLiteral("cdsBtqModuleIndex1"), {column::MemberID})},
            .further = integers({column::Switch, column::Register, column::Flank}) +
                       QList<Column>{Column::memo(QStringLiteral("BtqMemo"))},
            .dataNameWidth = 50,
            .rules = pushButtons});
        all.push_back(textNumbered(QStringLiteral("Glo2P"), QStringLiteral("cdsGlo2PIndex1"), 20));
        all.push_back(textNumbered(QStringLiteral("PXR"), QStringLiteral("cdsPXRIndex1"), 40));
        all.push_back(textNumbered(QStringLiteral("VDT"), QStringLiteral("cdsVDTIndex1"), 40));
        all.push_back(textNumbered(QStringLiteral("PHQ"), QStringLiteral("cdsPHQIndex1"), 20));
        all.push_back(textNumbered(QStringLiteral("AYR"), QStringLiteral("cdsAYRIndex"), 20));
        all.push_back(textNumbered(QStringLiteral("HVQ"), QStringLiteral("cdsHVQIndex1"), 40));
        all.push_back(textNumbered(QStringLiteral("AVQ"), QStringLiteral("cdsAVQIndex1"), 40));
        all.push_back(textNumbered(QStringLiteral("HVW"), QStringLiteral("cdsHVWIndex1"), 40));
        all.push_back(textNumbered(QStringLiteral("CQW"), QStringLiteral("cdsCQWIndex1"), 40));
        // The clock module, numbered from Switch and Register, adds time integers and two text
        // columns after Flank.
        all.push_back(ActionTableDef{
            .name = QStringLiteral("cdsAGD"),
            .file = QStringLiteral("AGD.xml"),
            .rowNumber = QStringLiteral("AGDModuleID"),
            .rowNumberIsText = false,
            .formula = F::SwitchRegister,
            .activeIndex = index(QStringLiteral("cdsAGDModuleSwitchRegister"), bySwitchRegister),
            .otherIndexes = {index(QStringLiteral("cdsAGDModuleIndex1"), {column::MemberID})},
            .further =
                integers({column::Switch, column::Register, column::Flank, QStringLiteral("Min"),
                          QStringLiteral("Hrs"), QStringLiteral("Dow"), QStringLiteral("Day"),
                          QStringLiteral("Mon")}) +
                QList<Column>{Column::text(QStringLiteral("ActionInfo")),
                              Column::text(QStringLiteral("ADow"))},
            .dataNameWidth = 50,
            .rules = clockModule});
        // Uses the same row number column name as cdsBtq and the ActionNr formula, while its
        // active index orders by Switch and Register; DataName is stored 20 wide.
        all.push_back(ActionTableDef{
            .name = QStringLiteral("cdsInOld"),
            .file = QStringLiteral("InOld.xml"),
            .rowNumber = QStringLiteral("BtqModuleID"),
            .rowNumberIsText = false,
            .formula = F::ActionNr,
            .activeIndex = index(QStringLiteral("cdsInOldIndexSwitchRegister"), bySwitchRegister),
            .otherIndexes = {},
            .further = inputs,
            .dataNameWidth = 20,
            .rules = edges});
        // The only action table here whose active index is unique.
        all.push_back(slotNumbered(QStringLiteral("OldLogic"), QStringLiteral("OldLogic.xml"),
                                   QStringLiteral("cdsOldLogicIndexAction"), {}, 50, oldLogic,
                                   IndexOption::Unique));
        all.push_back(slotNumbered(QStringLiteral("OldDisplay"), QStringLiteral("OldDisplay.xml"),
                                   QStringLiteral("cdsOldDiplayIndexAction"), {}, 50, plain));
        all.push_back(slotNumbered(QStringLiteral("OldHVQ"), QStringLiteral("OldHVQ.xml"),
                                   QStringLiteral("cdsOldHVQIndexAction"), {}, 50, plain));
        all.push_back(slotNumbered(QStringLiteral("OldKlok"), QStringLiteral("OldKlok.xml"),
                                   QStringLiteral("cdsOldKlokIndexAction"), clock, 50, plain));
        // Two indexes over the same three fields in different orders; the active one orders by
        // Switch before ActionNr.
        all.push_back(ActionTableDef{
            .name = QStringLiteral("cdsOldRC5"),
            .file = QStringLiteral("OldRC5.xml"),
            .rowNumber = QStringLiteral("OldRC5ModuleID"),
            .rowNumberIsText = false,
            .formula = F::ActionNr,
            .activeIndex = index(QStringLiteral("cdsOldRC5IndexSwitch"),
                                 {column::MemberID, column::Switch, column::ActionNr}),
            .otherIndexes = {index(QStringLiteral("cdsOldRC5IndexActionNr"),
                                   {column::MemberID, column::ActionNr, column::Switch})},
            .further = inputs,
            .dataNameWidth = 20,
            .rules = edges});
        // Takes the same index name as cdsOldKlok, with the same clock columns.
        all.push_back(slotNumbered(QStringLiteral("GPNKlok"), QStringLiteral("GPNKlok.xml"),
                                   QStringLiteral("cdsOldKlokIndexAction"), clock, 50, plain));
        all.push_back(slotNumbered(QStringLiteral("GPNDisp"), QStringLiteral("GPNDisp.xml"),
                                   QStringLiteral("cdsGPNDispIndex"), {}, 50, plain));
        all.push_back(slotNumbered(QStringLiteral("GPNSettings"), QStringLiteral("GPNSettings.xml"),
                                   QStringLiteral("cdsGPNSettings"), {}, 50, plain));
        // The panel buttons' active index puts ScreenNr between MemberID and the switch and
        // register; the further columns run ProgF1 … ProgF9, then ProgF0 and the four Blok
        // columns.
        all.push_back(ActionTableDef{
            .name = QStringLiteral("cdsGPNBut"),
            .file = QStringLiteral("GPNBut.xml"),
            .rowNumber = QStringLiteral("GPNButModuleID"),
            .rowNumberIsText = false,
            .formula = F::ActionNr,
            .activeIndex = index(QStringLiteral("cdsGPNButIndexSwitchRegister"),
                                 {column::MemberID, kScreenNr, column::Switch, column::Register}),
            .otherIndexes = {},
            .further = integers(QStringList{kScreenNr, column::Switch, column::Register,
                                            QStringLiteral("In_Out"), column::Flank} +
                                numbered(QStringLiteral("ProgF"), 1, 9) +
                                QStringList{QStringLiteral("ProgF0"), QStringLiteral("BlokW"),
                                            QStringLiteral("BlokX"), QStringLiteral("BlokY"),
                                            QStringLiteral("BlokZ")}),
            .dataNameWidth = 20,
            .rules = edges});
        return all;
    }();
    return defs;
}

// Linear, case-insensitive search; nullptr for any name without a definition, which is the case
// for the panel texts and for every non-action table.
const ActionTableDef* findActionTableDef(const QString& name) {
    for (const ActionTableDef& def : actionTableDefs()) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

// Each source must name an action table definition: projectTableInfos and defineSearchView
// dereference its lookup without a null check.
const std::vector<SearchViewDef>& searchViewDefs() {
    static const std::vector<SearchViewDef> defs = {
        {QStringLiteral("cdsLOBTQ"), QStringLiteral("cdsBtq")},
        {QStringLiteral("cdsLOKXW"), QStringLiteral("cdsKXW")},
        {QStringLiteral("cdsLOInOld"), QStringLiteral("cdsInOld")},
        {QStringLiteral("cdsLOOldLogic"), QStringLiteral("cdsOldLogic")},
        {QStringLiteral("cdsLOPXR"), QStringLiteral("cdsPXR")},
        {QStringLiteral("cdsLOVDT"), QStringLiteral("cdsVDT")},
        {QStringLiteral("cdsLOPHQ"), QStringLiteral("cdsPHQ")},
        {QStringLiteral("cdsLOAYR"), QStringLiteral("cdsAYR")},
        {QStringLiteral("cdsLOAGD"), QStringLiteral("cdsAGD")},
        {QStringLiteral("cdsLOGlo2p"), QStringLiteral("cdsGlo2P")},
        {QStringLiteral("cdsLOGPNBut"), QStringLiteral("cdsGPNBut")},
    };
    return defs;
}

// --- Definitions ------------------------------------------------------------------------

void defineMembers(Table& t) {
    // Identity, placement and descriptive columns come first; the file's column order follows the
    // order of these calls.
    t.addColumns({Column::text(column::MemberID), Column::text(column::Name, 100),
                  Column::integer(column::Group), Column::integer(column::Address),
                  Column::text(column::Version),
                  Column::text(QStringLiteral("AdditionalInfo"), 100),
                  Column::integer(QStringLiteral("MemberType")),
                  Column::text(QStringLiteral("PowerInfo"), 30),
                  Column::text(QStringLiteral("Picture"), 30)});
    // Sixteen boolean flags, Param1 … Param16.
    for (const QString& name : numbered(QStringLiteral("Param"), 1, 16))
        t.addColumn(Column::boolean(name));
    t.addColumns(
        {Column::text(QStringLiteral("AndText"), 50), Column::text(QStringLiteral("OrText"), 50),
         Column::text(QStringLiteral("CyclusText"), 50), Column::boolean(QStringLiteral("On_Off")),
         Column::text(QStringLiteral("ScreenID")), Column::integer(QStringLiteral("Pins"))});
    // Twenty integer columns, ModInfo1 … ModInfo20.
    t.addColumns(integers(numbered(QStringLiteral("ModInfo"), 1, 20)));
    // Filled by the calculate handler in wireMembers, from the member that the row's ScreenID
    // names.
    t.addColumns({Column::integer(QStringLiteral("ScreenAddress")).derived(),
                  Column::integer(QStringLiteral("ScreenGroup")).derived(),
                  Column::text(QStringLiteral("ScreenName"), 50).derived()});

    // Every members index but the MemberID one ignores case.
    const auto ci = IndexOption::CaseInsensitive;
    const QStringList groupAddress = {column::Group, column::Address};
    t.addIndex(index(QStringLiteral("cdsMembersIndexGroupAddress"), groupAddress, ci));
    t.addIndex(index(QStringLiteral("cdsMembersIndexGroupAddressDesc"), groupAddress,
                     IndexOption::Descending | ci));
    t.addIndex(index(QStringLiteral("cdsMembersIndexMember"),
                     {column::Name, column::Group, column::Address}, ci));
    t.addIndex(index(QStringLiteral("cdsMembersIndexMemberDesc"),
                     {column::Name, column::Group, column::Address}, IndexOption::Descending | ci));
    t.addIndex(index(QStringLiteral("cdsMembersIndexVersion"),
                     {column::Version, column::Group, column::Address}, ci));
    // ownerGroupAddress finds a detail row's owner through this index.
    t.addIndex(index(data::index::MembersByMemberId, {column::MemberID}));
    // Rows are shown by group and address unless another index is chosen.
    t.setActiveIndex(QStringLiteral("cdsMembersIndexGroupAddress"));
}

void defineLookup(Table& t) {
    // Group is a small integer here, where the members table has a full integer.
    t.addColumns({Column::text(column::MemberID), Column::smallInt(column::Group),
                  Column::integer(column::Address), Column::text(column::Name, 100),
                  Column::text(column::Version), Column::text(QStringLiteral("ScreenID"))});
    // The index is named by its own field list, kLookupOrder, and that name is also the active
    // index.
    t.addIndex(index(kLookupOrder, {column::Version, column::Group, column::Address}));
    t.addIndex(index(QStringLiteral("cdsLookupIndexGA"),
                     {column::Group, column::Address, column::Version}));
    t.addIndex(index(QStringLiteral("cdsLookupIndexVersion"), {QStringLiteral("Version")}));
    t.addIndex(index(QStringLiteral("cdsLookupIndexGADesc"), {column::Group, column::Address},
                     IndexOption::Descending));
    // Both member views are read-only, so only cdsMembers posts rows to Members.xml.
    t.setActiveIndex(kLookupOrder);
    t.setReadOnly(true);
    // A view of Members.xml: the members table writes that file.
    t.setViewOfFile(true);
}

// The view that findMember and every recalculation depending on a member read; its active index is
// the MemberID index.
void defineLookup1(Table& t) {
    t.addColumns({Column::text(column::MemberID), Column::smallInt(column::Group),
                  Column::integer(column::Address), Column::text(column::Name, 100),
                  Column::boolean(column::On_Off)});
    t.addIndex(index(kLookup1IndexMemberId, {column::MemberID}));
    t.addIndex(index(QStringLiteral("cdsLookup1IndexGrAd"), {column::Group, column::Address}));
    t.setActiveIndex(kLookup1IndexMemberId);
    t.setReadOnly(true);
    // A view of Members.xml: the members table writes that file.
    t.setViewOfFile(true);
}

// The common columns come first in the order the ActionTableDef comment gives. DataName is edited
// 50 wide, but its stored width comes from the definition (20, 40 or 50).
void defineActionTable(Table& t, const ActionTableDef& def) {
    t.addColumns(
        {def.rowNumberIsText ? Column::text(def.rowNumber) : Column::integer(def.rowNumber),
         Column::text(column::MemberID), Column::text(column::ActionID),
         Column::integer(column::Function), Column::boolean(column::On_Off),
         Column::integer(column::ActionNr), Column::integer(column::DataAd),
         Column::integer(column::DataGr),
         Column::text(QStringLiteral("DataName"), kDataNameEditWidth)
             .withStoredWidth(def.dataNameWidth)});
    t.addColumns(def.further);
    // Filled by the calculate handler that wireActionTable installs, never read from the file.
    t.addColumns({Column::integer(QStringLiteral("Aad")).derived(),
                  Column::integer(QStringLiteral("Agr")).derived(),
                  Column::text(QStringLiteral("Afct")).derived(),
                  Column::text(QStringLiteral("AName"), 40).derived()});
    // Only tables with edges get Aflank; the calculate handler skips it when columnIndex gives a
    // negative index.
    if (def.rules.hasEdges)
        t.addColumn(Column::text(QStringLiteral("Aflank"), 25).derived());
    // Only the relay rules set this, and only cdsKXW uses them.
    if (def.rules.hasActionNrOffset)
        t.addColumn(Column::integer(QStringLiteral("AActionNr")).derived());
    // The active index is added first, then any others, and becomes the active one.
    t.addIndex(def.activeIndex);
    for (const IndexDef& other : def.otherIndexes)
        t.addIndex(other);
    t.setActiveIndex(def.activeIndex.name);
}

// The panel's text screens: a detail of the members of its own shape. Its row number is kept
// with the row in memory but is not part of the file.
void definePanelTexts(Table& t) {
    // The panel texts: one row per member and screen number, with a picture and sixteen text
    // lines.
    t.addColumns({Column::text(column::MemberID), Column::integer(kScreenNr),
                  Column::text(QStringLiteral("Picture"), 200)});
    for (const QString& name : numbered(QStringLiteral("Line"), 1, 16))
        t.addColumn(Column::text(name, 30));
    // Holds the number the ScreenNr formula computes; a transient column, so it stays with the row
    // in memory only.
    t.addColumn(Column::integer(QStringLiteral("GPNTextModuleID")).transient());
    t.addIndex(index(QStringLiteral("cdsGPNTextIndex1"), {column::MemberID, kScreenNr}));
    t.setActiveIndex(QStringLiteral("cdsGPNTextIndex1"));
}

// The slot columns of an action table: its active index's fields after MemberID.
QStringList slotColumns(const ActionTableDef& def) {
    QStringList columns;
    for (const IndexField& field : def.activeIndex.fields) {
        if (field.column != column::MemberID)
            columns.append(field.column);
    }
    return columns;
}

// The row number, MemberID, the slot columns other than ActionNr, ActionID, Function,
// ActionNr when it is a slot column; derived Afct.
void defineSearchView(Table& t, const ActionTableDef& source) {
    // For cdsLOBTQ this gives BtqModuleID, MemberID, Switch, Register, ActionID, Function and
    // Afct; for cdsLOOldLogic it gives OldLogicModuleID, MemberID, ActionID, Function, ActionNr
    // and Afct.
    const QStringList slotNames = slotColumns(source);
    t.addColumn(source.rowNumberIsText ? Column::text(source.rowNumber)
                                       : Column::integer(source.rowNumber));
    t.addColumn(Column::text(column::MemberID));
    for (const QString& slot : slotNames) {
        if (slot != column::ActionNr)
            t.addColumn(Column::integer(slot));
    }
    t.addColumns({Column::text(column::ActionID), Column::integer(column::Function)});
    if (slotNames.contains(column::ActionNr))
        t.addColumn(Column::integer(column::ActionNr));
    t.addColumn(Column::text(QStringLiteral("Afct")).derived());
    // Uses the source's own active index, so the view orders rows as the action table does; all
    // its fields exist here, since MemberID and every slot column were added.
    t.addIndex(source.activeIndex);
    t.setActiveIndex(source.activeIndex.name);
    t.setReadOnly(true);
    // A view of its action table's file: only that table writes it (a save of the view's few
    // columns would drop every other column of the file).
    t.setViewOfFile(true);
}

// Read-out rows hold raw bytes; wireReadOut derives the remaining columns from LSB, LSB1 and MSB,
// and LSB2 is not read by that handler. No index is defined.
void defineReadOut(Table& t) {
    t.addColumns(integers({QStringLiteral("LSB"), QStringLiteral("MSB"), QStringLiteral("LSB1"),
                           QStringLiteral("LSB2")}));
    t.addColumns(
        {Column::text(QStringLiteral("Ok")), Column::integer(column::Function).derived(),
         Column::integer(column::Group).derived(), Column::boolean(column::On_Off).derived(),
         Column::integer(column::Flank).derived(), Column::text(QStringLiteral("AFct")).derived()});
}

// Shared by cdsBusMonitor and cdsLookBusm, which have no file; rows can be ordered by Nr either
// way.
void defineBusLog(Table& t) {
    t.addColumns({Column::integer(QStringLiteral("Nr")), Column::text(QStringLiteral("Date")),
                  Column::text(QStringLiteral("Time")), Column::integer(QStringLiteral("Aad")),
                  Column::integer(QStringLiteral("Agr")), Column::text(QStringLiteral("AName"), 50),
                  Column::text(QStringLiteral("AFct"))});
    t.addIndex(index(QStringLiteral("cdsBusMonitorIndexID"), {QStringLiteral("Nr")}));
    t.addIndex(index(QStringLiteral("cdsBusMonitorIndex-ID"), {QStringLiteral("Nr")},
                     IndexOption::Descending));
    t.setActiveIndex(QStringLiteral("cdsBusMonitorIndexID"));
}

// The row number part of an action table definition, with panel-text numbering as its fallback.
struct RowNumberDef {
    QString column;
    bool isText = false;
    RowNumberFormula formula = RowNumberFormula::ActionNr;
};

// Any name without an action table definition falls back to the panel-text numbering; it is called
// only from wireActionTable, so in practice that means cdsGPNText.
RowNumberDef rowNumberOf(const QString& table) {
    if (const ActionTableDef* def = findActionTableDef(table))
        return {def->rowNumber, def->rowNumberIsText, def->formula};
    return {QStringLiteral("GPNTextModuleID"), false, RowNumberFormula::ScreenNr};
}

// An invalid value, such as a missing column or a null field, counts as 0; otherwise
// QVariant::toInt applies, which also yields 0 for text that is not a number.
int intValue(const QVariant& value) {
    return value.isValid() ? value.toInt() : 0;
}

} // namespace

// --- The list of tables -----------------------------------------------------------------

const QList<ProjectTableInfo>& projectTableInfos() {
    // Built once. The order is members, both member views, the action tables in definition order,
    // the panel texts, the search views, the read-out table and both bus logs, and the constructor
    // creates and wires the tables in this order.
    static const QList<ProjectTableInfo> infos = [] {
        const QString members = QStringLiteral("Members.xml");
        QList<ProjectTableInfo> all = {
            {QStringLiteral("cdsMembers"), TableKind::Members, members, {}},
            {QStringLiteral("cdsLookup"), TableKind::MemberView, members, {}},
            {QStringLiteral("cdsLookup1"), TableKind::MemberView, members, {}},
        };
        for (const ActionTableDef& def : actionTableDefs())
            all.append({def.name, TableKind::Action, def.file, {}});
        all.append({kGpnText, TableKind::Action, QStringLiteral("GPNText.xml"), {}});
        for (const SearchViewDef& view : searchViewDefs())
            all.append({view.name, TableKind::SearchView, findActionTableDef(view.source)->file,
                        view.source});
        all.append(
            {QStringLiteral("cdsReadOut"), TableKind::ReadOut, QStringLiteral("ReadOut.xml"), {}});
        // No file is named for either bus log table.
        all.append({QStringLiteral("cdsBusMonitor"), TableKind::BusLog, {}, {}});
        all.append({QStringLiteral("cdsLookBusm"), TableKind::BusLog, {}, {}});
        return all;
    }();
    return infos;
}

// Case-insensitive, like findActionTableDef; the pointer stays valid because the list never
// changes.
const ProjectTableInfo* projectTableInfo(const QString& componentName) {
    for (const ProjectTableInfo& info : projectTableInfos()) {
        if (info.componentName.compare(componentName, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

// nullptr for an unlisted name. Otherwise the table takes the listed spelling of the name, not the
// caller's, and is returned even when its definition reported errors; those errors are only
// logged.
std::unique_ptr<Table> createProjectTableDefinition(const QString& componentName) {
    const ProjectTableInfo* info = projectTableInfo(componentName);
    if (!info)
        return nullptr;
    auto table = std::make_unique<Table>(info->componentName);
    switch (info->kind) {
    case TableKind::Members:
        defineMembers(*table);
        break;
    case TableKind::MemberView:
        // An exact comparison is enough here, because info->componentName comes from the list
        // itself.
        if (info->componentName == QLatin1String("cdsLookup"))
            defineLookup(*table);
        else
            defineLookup1(*table);
        break;
    case TableKind::Action:
        // An action-kind name without a definition is the panel texts.
        if (const ActionTableDef* def = findActionTableDef(info->componentName))
            defineActionTable(*table, *def);
        else
            definePanelTexts(*table);
        break;
    case TableKind::SearchView:
        // Depends on every search view's source naming an action table definition.
        defineSearchView(*table, *findActionTableDef(info->sourceTable));
        break;
    case TableKind::ReadOut:
        defineReadOut(*table);
        break;
    case TableKind::BusLog:
        defineBusLog(*table);
        break;
    }
    // Any definition errors are joined into one warning, one per line.
    if (!table->definitionErrors().isEmpty())
        qCWarning(lcData).noquote() << table->definitionErrors().join(QLatin1Char('\n'));
    return table;
}

// --- The data module --------------------------------------------------------------------

ProjectTables::ProjectTables(TextTables texts, QObject* parent)
    : QObject(parent), m_texts(std::move(texts)) {
    setObjectName(QStringLiteral("DataModuleZVR"));
    for (const ProjectTableInfo& info : projectTableInfos()) {
        // Every name comes from projectTableInfos, so a table is always created; release hands it
        // to this object, which owns it as its QObject parent.
        Table* table = createProjectTableDefinition(info.componentName).release();
        table->setParent(this);
        m_tables.append(table);
        // Two maps: table() tries the exact spelling first and the case-folded one only when that
        // fails.
        m_byName.insert(info.componentName, table);
        m_byFolded.insert(info.componentName.toCaseFolded(), table);
    }
    // Column indexes are looked up once here, so the handlers and findMember need not repeat the
    // lookup.
    m_members = table(QStringLiteral("cdsMembers"));
    m_lookup = table(QStringLiteral("cdsLookup"));
    m_lookup1 = table(QStringLiteral("cdsLookup1"));
    m_lookup1Address = m_lookup1->columnIndex(column::Address);
    m_lookup1Group = m_lookup1->columnIndex(column::Group);
    m_lookup1Name = m_lookup1->columnIndex(column::Name);
    m_membersId = m_members->columnIndex(column::MemberID);
    m_membersGroup = m_members->columnIndex(column::Group);
    m_membersAddress = m_members->columnIndex(column::Address);
    // The member lookup handed to deriveActionRow; it calls findMember, so it follows cdsLookup1's
    // contents as they are at the time of the call.
    m_memberLookup = [this](const QString& memberId) { return findMember(memberId); };

    // Wiring starts only after every table exists, because the handlers refer to cdsMembers and
    // cdsLookup1.
    wireMembers();
    for (const ProjectTableInfo& info : projectTableInfos()) {
        Table* t = table(info.componentName);
        switch (info.kind) {
        case TableKind::Action:
            wireActionTable(t);
            break;
        case TableKind::SearchView:
            wireSearchView(t);
            break;
        case TableKind::ReadOut:
            wireReadOut(t);
            break;
        default:
            break;
        }
    }
}

ProjectTables::~ProjectTables() = default;

// nullptr when neither spelling matches.
Table* ProjectTables::table(const QString& componentName) const {
    if (Table* exact = m_byName.value(componentName))
        return exact;
    return m_byFolded.value(componentName.toCaseFolded());
}

// Both views read the same members file after their filter is cleared. The first failure is
// returned at once, so if cdsLookup fails, cdsLookup1 is not reloaded; an empty Status means both
// loaded.
Status ProjectTables::reloadMemberViews(const QString& membersFile) {
    for (Table* view : {m_lookup, m_lookup1}) {
        view->setFiltered(false);
        if (Status loaded = view->loadFromFile(membersFile); !loaded)
            return loaded;
    }
    return {};
}

// nullopt for an empty id, a closed cdsLookup1 or no matching row (findKey gives 0 then); a
// missing address or group becomes 0.
std::optional<MemberRef> ProjectTables::findMember(const QString& memberId) const {
    if (memberId.isEmpty() || !m_lookup1->isOpen())
        return std::nullopt;
    const RowId row = m_lookup1->findKey(kLookup1IndexMemberId, {memberId});
    if (row == 0)
        return std::nullopt;
    return MemberRef{intValue(m_lookup1->rowValue(row, m_lookup1Address)),
                     intValue(m_lookup1->rowValue(row, m_lookup1Group)),
                     m_lookup1->rowValue(row, m_lookup1Name).toString()};
}

void ProjectTables::wireMembers() {
    // A member is posted only if Group lies in 0..15 and Address in 0..255; an empty value counts
    // as out of range. Group is checked first, so a row with Group 16 and Address 300 reports only
    // the group.
    m_members->setBeforePostHandler([this](Table& members) -> Status {
        const auto within = [](const QVariant& value, int low, int high) {
            return value.isValid() && value.toInt() >= low && value.toInt() <= high;
        };
        QString refusal;
        if (!within(members.value(m_membersGroup), 0, 15))
            refusal = QStringLiteral("Group not in 0..15");
        else if (!within(members.value(m_membersAddress), 0, 255))
            refusal = QStringLiteral("Address not in 0..255");
        if (refusal.isEmpty())
            return {};
        qCWarning(lcData).noquote() << members.componentName() << refusal;
        return makeError(refusal);
    });
    // Emitted only after a post succeeds, so listeners see the posted values.
    m_members->setAfterPostHandler([this](Table&) { emit membersPosted(); });

    const int screenId = m_members->columnIndex(QStringLiteral("ScreenID"));
    const int screenAddress = m_members->columnIndex(QStringLiteral("ScreenAddress"));
    const int screenGroup = m_members->columnIndex(QStringLiteral("ScreenGroup"));
    const int screenName = m_members->columnIndex(QStringLiteral("ScreenName"));
    // Each member's screen columns come from the member its ScreenID names; no match gives 0, 0
    // and an empty name. Recalculating on changes of cdsLookup1 keeps them current when that view
    // reloads.
    m_members->setCalculateHandler([=, this](CalcRow& row) {
        const std::optional<MemberRef> partner = findMember(row.value(screenId).toString());
        row.setValue(screenAddress, partner ? partner->address : 0);
        row.setValue(screenGroup, partner ? partner->group : 0);
        row.setValue(screenName, partner ? partner->name : QString());
    });
    m_members->recalculateOnChangeOf(m_lookup1);
}

// The group and address of the member that owns the detail row in edit: the current member
// (whose values may be in edit themselves), or else the member its MemberID names.
std::optional<std::pair<int, int>> ProjectTables::ownerGroupAddress(const Table& detail) const {
    const QString memberId = detail.value(column::MemberID).toString();
    if (memberId.isEmpty())
        return std::nullopt;
    // The current member is preferred because its group and address may be in edit and not yet
    // posted: while member M is being edited to group 2, address 7, its details take (2, 7).
    if (m_members->isOpen() && (m_members->hasCurrentRow() || m_members->isEditing()) &&
        m_members->value(m_membersId).toString() == memberId)
        return std::pair{intValue(m_members->value(m_membersGroup)),
                         intValue(m_members->value(m_membersAddress))};
    // Without an open members table there is no row to search.
    if (!m_members->isOpen())
        return std::nullopt;
    const RowId row = m_members->findKey(data::index::MembersByMemberId, {memberId});
    if (row == 0)
        return std::nullopt;
    return std::pair{intValue(m_members->rowValue(row, m_membersGroup)),
                     intValue(m_members->rowValue(row, m_membersAddress))};
}

void ProjectTables::wireActionTable(Table* table) {
    // A failed link is logged and the wiring goes on.
    if (Status linked = table->setMasterLink(m_members, {column::MemberID}); !linked)
        qCWarning(lcData).noquote() << linked.errorText();

    const int memberId = table->columnIndex(column::MemberID);
    table->setNewRowHandler([this, memberId](Table& detail) {
        // The master link has copied it already when the members table has a current row.
        if (detail.value(memberId).toString().isEmpty() && m_members->isOpen() &&
            (m_members->hasCurrentRow() || m_members->isEditing()))
            detail.setValue(memberId, m_members->value(m_membersId));
    });

    // The column indexes are fetched once and copied into the handler; an index is only read by
    // the formula that needs it.
    const RowNumberDef number = rowNumberOf(table->componentName());
    const int numberColumn = table->columnIndex(number.column);
    const int actionNr = table->columnIndex(column::ActionNr);
    const int slotSwitch = table->columnIndex(column::Switch);
    const int slotRegister = table->columnIndex(column::Register);
    const int screenNr = table->columnIndex(kScreenNr);
    // Before each post the row number is recomputed from the owner. With the ActionNr formula,
    // group 3, address 12 and ActionNr 4 give 300 + 12 + 4 = 316, stored as "316" in text-numbered
    // tables.
    table->setBeforePostHandler([=, this](Table& detail) -> Status {
        const auto owner = ownerGroupAddress(detail);
        if (!owner)
            return {}; // a row of no member keeps the number it has
        int value = owner->first * 100 + owner->second;
        switch (number.formula) {
        case RowNumberFormula::ActionNr:
            value += intValue(detail.value(actionNr));
            break;
        // Group 1, address 20, Switch 2, Register 3: 120 + (2 - 1) * 5 + 3 + 1 = 129.
        case RowNumberFormula::SwitchRegister:
            value += (intValue(detail.value(slotSwitch)) - 1) * 5 +
                     intValue(detail.value(slotRegister)) + 1;
            break;
        case RowNumberFormula::ScreenNr:
            value += intValue(detail.value(screenNr));
            break;
        }
        detail.setValue(numberColumn,
                        number.isText ? QVariant(QString::number(value)) : QVariant(value));
        return {};
    });

    const ActionTableDef* def = findActionTableDef(table->componentName());
    if (!def)
        return; // the panel texts derive nothing
    // Groups the column indexes so the calculate handler can take them by value.
    struct Columns {
        int actionId, function, actionNr, flank, dataAd, dataGr, dataName;
        int aad, agr, afct, aname, aflank, aActionNr;
    };
    const Columns c{table->columnIndex(column::ActionID),
                    table->columnIndex(column::Function),
                    actionNr,
                    table->columnIndex(column::Flank),
                    table->columnIndex(QStringLiteral("DataAd")),
                    table->columnIndex(QStringLiteral("DataGr")),
                    table->columnIndex(QStringLiteral("DataName")),
                    table->columnIndex(QStringLiteral("Aad")),
                    table->columnIndex(QStringLiteral("Agr")),
                    table->columnIndex(QStringLiteral("Afct")),
                    table->columnIndex(QStringLiteral("AName")),
                    table->columnIndex(QStringLiteral("Aflank")),
                    table->columnIndex(QStringLiteral("AActionNr"))};
    // The rules are copied into the handler, so it does not depend on the definition.
    const ActionTableRules rules = def->rules;
    table->setCalculateHandler([this, c, rules](CalcRow& row) {
        ActionRowValues values;
        values.actionId = row.value(c.actionId).toString();
        values.function = intValue(row.value(c.function));
        values.actionNr = intValue(row.value(c.actionNr));
        // Tables without a Flank column give a negative index and count the flank as 0.
        values.flank = c.flank >= 0 ? intValue(row.value(c.flank)) : 0;
        values.dataAd = intValue(row.value(c.dataAd));
        values.dataGr = intValue(row.value(c.dataGr));
        values.dataName = row.value(c.dataName).toString();
        // The derived values come from the row's values, the table's rules, the member lookup and
        // the text tables.
        const ActionRowDerived d = deriveActionRow(rules, values, m_memberLookup, m_texts);
        row.setValue(c.aad, d.aad);
        row.setValue(c.agr, d.agr);
        row.setValue(c.afct, d.afct);
        row.setValue(c.aname, d.aname);
        if (c.aflank >= 0)
            row.setValue(c.aflank, d.aflank);
        // AActionNr is written only where the column exists and the derivation produced a value;
        // otherwise the column keeps what it held.
        if (c.aActionNr >= 0 && d.aActionNr)
            row.setValue(c.aActionNr, *d.aActionNr);
    });
    // Lets derived columns that depend on members follow reloads of cdsLookup1.
    table->recalculateOnChangeOf(m_lookup1);
}

// A search view derives only Afct, from its Function and its source's rules; no member lookup is
// passed, so no member values are involved.
void ProjectTables::wireSearchView(Table* table) {
    const ProjectTableInfo* info = projectTableInfo(table->componentName());
    const ActionTableRules rules = findActionTableDef(info->sourceTable)->rules;
    const int function = table->columnIndex(column::Function);
    const int afct = table->columnIndex(QStringLiteral("Afct"));
    table->setCalculateHandler([this, rules, function, afct](CalcRow& row) {
        ActionRowValues values;
        values.function = intValue(row.value(function));
        row.setValue(afct, deriveActionRow(rules, values, {}, m_texts).afct);
    });
}

// Function, group, on/off, flank and AFct are all derived from LSB, LSB1 and MSB; MSB is passed
// third, after LSB1.
void ProjectTables::wireReadOut(Table* table) {
    const int lsb = table->columnIndex(QStringLiteral("LSB"));
    const int lsb1 = table->columnIndex(QStringLiteral("LSB1"));
    const int msb = table->columnIndex(QStringLiteral("MSB"));
    const int function = table->columnIndex(column::Function);
    const int group = table->columnIndex(column::Group);
    const int onOff = table->columnIndex(QStringLiteral("On_Off"));
    const int flank = table->columnIndex(column::Flank);
    const int afct = table->columnIndex(QStringLiteral("AFct"));
    table->setCalculateHandler([=, this](CalcRow& row) {
        const ReadOutDerived d = deriveReadOut(intValue(row.value(lsb)), intValue(row.value(lsb1)),
                                               intValue(row.value(msb)), m_texts);
        row.setValue(function, d.function);
        row.setValue(group, d.group);
        row.setValue(onOff, d.onOff);
        row.setValue(flank, d.flank);
        row.setValue(afct, d.afct);
    });
}

} // namespace zvr::data

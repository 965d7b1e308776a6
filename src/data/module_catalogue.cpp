/*
 * Builds the module type table once, on first use, from small helper functions that fill in a
 * ModuleTypeRow field group at a time. The lookups scan that one list linearly and hand out
 * pointers into it, which stay valid because the list is never changed after it is built. Version
 * lookups pick the longest matching creation code. The rank lists filter the rows by one integer
 * field, list a shared action table once and sort by that field. The legacy searches derive their
 * patterns from the rows' prefixes and patterns.
 */
#include "data/module_catalogue.h"

#include <algorithm>
#include <optional>

namespace zvr::data {

namespace {

// Each pair becomes a column named after its number with the given value: {{1, 20}, {2, 7}} gives
// ("ModInfo1", 20) and ("ModInfo2", 7), in the order written.
QList<MemberField> modInfos(std::initializer_list<std::pair<int, int>> values) {
    QList<MemberField> fields;
    for (const auto& [n, value] : values)
        fields.append({QStringLiteral("ModInfo%1").arg(n), value});
    return fields;
}

// Each number becomes a Boolean column set to true: params({1, 4}) gives ("Param1", true) and
// ("Param4", true).
QList<MemberField> params(std::initializer_list<int> numbers) {
    QList<MemberField> fields;
    for (int n : numbers)
        fields.append({QStringLiteral("Param%1").arg(n), true});
    return fields;
}

// The flags secondMember, inputCount, hideEight, pair and deprecated keep their false defaults;
// callers set them on the returned entry.
CreationEntry entry(const char* code, int memberType, const char* picture, int listRank,
                    QList<MemberField> fields = {}) {
    CreationEntry e;
    e.code = QString::fromLatin1(code);
    e.memberType = memberType;
    e.picture = QString::fromLatin1(picture);
    e.listRank = listRank;
    e.fields = std::move(fields);
    return e;
}

// The older generation: listed among the deprecated types, with the picture "BMP".
CreationEntry deprecated(const char* code, int memberType, int listRank,
                         QList<MemberField> fields = {}) {
    CreationEntry e = entry(code, memberType, "BMP", listRank, std::move(fields));
    e.deprecated = true;
    return e;
}

// A type with a window: its double-click prefix is its code, its member filter the code
// followed by '*'.
ModuleTypeRow windowed(const char* name, WindowId window, const char* prefix) {
    // The prefix serves twice, as the only double-click prefix and, with '*', as the only member
    // pattern; callers may extend or replace either list afterwards.
    ModuleTypeRow row;
    row.name = QString::fromLatin1(name);
    row.window = window;
    row.dispatchPrefixes = {QString::fromLatin1(prefix)};
    row.memberPatterns = {QString::fromLatin1(prefix) + QLatin1Char('*')};
    return row;
}

// The type's action table, its file, and its places among the table files and in the save.
void actionTable(ModuleTypeRow& row, const char* table, const char* file, int fileRank,
                 int saveRank) {
    row.actionTable = QString::fromLatin1(table);
    row.file = QString::fromLatin1(file);
    row.fileRank = fileRank;
    row.saveRank = saveRank;
}

// A row never passed here keeps searchRank 0, so catalogueRowsBy(&ModuleTypeRow::searchRank)
// leaves it out.
void searched(ModuleTypeRow& row, const char* key, const char* view, int rank) {
    row.searchKey = QString::fromLatin1(key);
    row.searchView = QString::fromLatin1(view);
    row.searchRank = rank;
}

enum class AfterRemoval { Stays, Restarts };

// A row never passed here keeps no removal rule and removalRank 0; the window restart flag is set
// only when Restarts is given.
void removed(ModuleTypeRow& row, RemovalRule rule, int rank,
             AfterRemoval window = AfterRemoval::Stays) {
    row.removal = rule;
    row.removalRank = rank;
    row.removalRestartsWindow = window == AfterRemoval::Restarts;
}

// The row takes the entry's code as its name and has no window, action table or ranks, so
// catalogueRowOfWindow never returns it and windowClass() gives an empty text.
ModuleTypeRow withoutWindow(CreationEntry e) {
    ModuleTypeRow row;
    row.name = e.code;
    row.creation = {std::move(e)};
    return row;
}

// The order of appends is the catalogue's order: the windowed types (current generation, then
// older), then the panel windows, then the types without a window. Lookups that return the first
// match depend on it.
QList<ModuleTypeRow> makeCatalogue() {
    using R = RemovalRule;
    QList<ModuleTypeRow> all;

    ModuleTypeRow glo2p = windowed("Glo2P", WindowId::Glo2P, "GLO2P");
    // The member filter is replaced with a broader pattern, while a double click still needs the
    // full "GLO2P" prefix.
    glo2p.memberPatterns = {QStringLiteral("GLO2*")};
    glo2p.creation = {entry("GLO2P", 2, "GLO2P.BMP", 4, modInfos({{1, 20}, {2, 7}, {3, 5}}))};
    actionTable(glo2p, "cdsGlo2P", "Glo2P.xml", 4, 4);
    searched(glo2p, "Glo2P", "cdsLOGlo2p", 5);
    removed(glo2p, R::Clear, 3, AfterRemoval::Restarts);
    all << glo2p;

    ModuleTypeRow btq = windowed("BTQ", WindowId::BTQ, "BTQ");
    btq.dispatchPrefixes << QStringLiteral("BT6W6R");
    btq.memberPatterns << QStringLiteral("BT6*");
    CreationEntry btqEntry = entry("BTQ", 3, "BTQ.BMP", 5, modInfos({{1, 2}, {2, 2}}));
    // The chained assignment sets both flags to true.
    btqEntry.inputCount = btqEntry.hideEight = true;
    CreationEntry sixButton = entry("BT6W6R", 21, "BTQ.BMP", 3);
    // The six-button entry sets three flags, so it creates a pair of members, shows the direction
    // group and hides the radio "8", but does not show the input count radios.
    sixButton.secondMember = sixButton.pair = sixButton.hideEight = true;
    btq.creation = {btqEntry, sixButton};
    actionTable(btq, "cdsBtq", "BTQ.xml", 1, 1);
    searched(btq, "BTQ", "cdsLOBTQ", 1);
    removed(btq, R::Clear, 1, AfterRemoval::Restarts);
    all << btq;

    ModuleTypeRow kxw = windowed("KXW", WindowId::KXW, "KXW");
    // "Roll" is skipped by the version lookup, so it can be chosen in the creation lists but never
    // found from a member's Version.
    CreationEntry roll = entry("Roll", 20, "KXW.BMP", 2);
    roll.secondMember = roll.pair = true;
    kxw.creation = {entry("KXW", 1, "KXW.BMP", 1, modInfos({{1, 3}})), roll};
    actionTable(kxw, "cdsKXW", "KXW.xml", 3, 3);
    searched(kxw, "KXW", "cdsLOKXW", 2);
    removed(kxw, R::Clear, 2, AfterRemoval::Restarts);
    all << kxw;

    ModuleTypeRow pxr = windowed("PXR", WindowId::PXR, "PXR");
    pxr.creation = {entry("PXR", 5, "PXR.BMP", 7, modInfos({{1, 3}}))};
    actionTable(pxr, "cdsPXR", "PXR.xml", 5, 5);
    searched(pxr, "PXR", "cdsLOPXR", 6);
    removed(pxr, R::Clear, 4, AfterRemoval::Restarts);
    all << pxr;

    ModuleTypeRow avq = windowed("AVQ", WindowId::AVQ, "AVQ");
    QList<MemberField> avqFields = modInfos({{1, 8}, {2, 10}});
    // ModInfo3 to ModInfo10 get n - 2: n = 3 gives 1 and n = 10 gives 8, so the ten fields run 8,
    // 10, 1, 2, ..., 8.
    for (int n = 3; n <= 10; ++n)
        avqFields.append({QStringLiteral("ModInfo%1").arg(n), n - 2});
    avq.creation = {entry("AVQ", 9, "AVQ.BMP", 12, avqFields)};
    actionTable(avq, "cdsAVQ", "AVQ.xml", 7, 7);
    removed(avq, R::Clear, 5);
    all << avq;

    ModuleTypeRow hvw = windowed("HVW", WindowId::HVW, "HVW");
    hvw.creation = {entry("HVW", 8, "HVW.BMP", 11, modInfos({{1, 20}}))};
    actionTable(hvw, "cdsHVW", "HVW.xml", 8, 8);
    removed(hvw, R::Clear, 6);
    all << hvw;

    ModuleTypeRow cqw = windowed("CQW", WindowId::CQW, "CQW");
    cqw.creation = {entry("CQW", 18, "CQW.BMP", 22,
                          modInfos({{1, 8}, {2, 255}, {3, 255}, {4, 255}, {5, 255}}))};
    actionTable(cqw, "cdsCQW", "CQW.xml", 6, 6);
    removed(cqw, R::Untouched, 2);
    all << cqw;

    ModuleTypeRow agd = windowed("AGD", WindowId::AGD, "AGD");
    agd.creation = {entry("AGD", 12, "AGD.BMP", 8, modInfos({{1, 3}}))};
    actionTable(agd, "cdsAGD", "AGD.xml", 9, 10);
    searched(agd, "AGD", "cdsLOAGD", 10);
    removed(agd, R::Clear, 7, AfterRemoval::Restarts);
    all << agd;

    ModuleTypeRow hvq = windowed("HVQ", WindowId::HVQ, "HVQ");
    hvq.creation = {entry("HVQ", 7, "HVQ.BMP", 10,
                          modInfos({{1, 34},
                                    {2, 44},
                                    {3, 20},
                                    {4, 10},
                                    {5, 20},
                                    {6, 240},
                                    {7, 0},
                                    // the highest maximum alarm the module takes (its
                                    // byte holds the degrees doubled): none in practice
                                    {8, 127},
                                    {9, 0},
                                    {10, 0}}))};
    // fileRank and saveRank are separate orders: this type is 13th among the table files but 9th
    // in the save.
    actionTable(hvq, "cdsHVQ", "HVQ.xml", 13, 9);
    removed(hvq, R::Untouched, 1);
    all << hvq;

    ModuleTypeRow phq = windowed("PHQ", WindowId::PHQ, "PHQ");
    // Only ModInfo17 is set here; no lower ModInfo field is set at creation.
    phq.creation = {entry("PHQ", 11, "PHQ.BMP", 14, modInfos({{17, 60}}))};
    actionTable(phq, "cdsPHQ", "PHQ.xml", 11, 12);
    searched(phq, "PHQ", "cdsLOPHQ", 8);
    removed(phq, R::Clear, 9, AfterRemoval::Restarts);
    all << phq;

    ModuleTypeRow vdt = windowed("VDT", WindowId::VDT, "VDT");
    vdt.creation = {entry("VDT", 17, "VDT.BMP", 21, modInfos({{1, 3}}))};
    actionTable(vdt, "cdsVDT", "VDT.xml", 10, 11);
    searched(vdt, "VDT", "cdsLOVDT", 7);
    removed(vdt, R::Clear, 8, AfterRemoval::Restarts);
    all << vdt;

    // The audio gateways: no action rows; creation adds their zones.
    ModuleTypeRow gwr = windowed("GWR", WindowId::GWR, "GWR");
    // The GWK24 variant is dispatched and filtered through the GWR window, with its own creation
    // entry.
    gwr.dispatchPrefixes << QStringLiteral("GWK24");
    gwr.memberPatterns << QStringLiteral("GWK*");
    gwr.creation = {entry("GWR", 16, "GWR.BMP", 18), entry("GWK24", 23, "GWK24.BMP", 19)};
    all << gwr;

    ModuleTypeRow gwx = windowed("GWX", WindowId::GWX, "GWX");
    gwx.creation = {entry("GWX", 22, "GWX.BMP", 20)};
    all << gwx;

    ModuleTypeRow gwm = windowed("GWM", WindowId::GWM, "GWM");
    gwm.creation = {entry("GWM", 15, "GWM.BMP", 17)};
    all << gwm;

    ModuleTypeRow ayr = windowed("AYR", WindowId::AYR, "AYR");
    ayr.creation = {entry("AYR", 13, "AYR.BMP", 15, modInfos({{1, 48}, {2, 3}, {3, 2}, {4, 10}}))};
    actionTable(ayr, "cdsAYR", "AYR.xml", 12, 13);
    searched(ayr, "AYR", "cdsLOAYR", 9);
    removed(ayr, R::Clear, 10);
    all << ayr;

    // The older generation with windows.
    ModuleTypeRow inOld = windowed("InOld", WindowId::InOld, "kb_");
    inOld.creation = {deprecated("kb_", 222, 26, modInfos({{1, 2}, {2, 2}}))};
    actionTable(inOld, "cdsInOld", "InOld.xml", 2, 2);
    searched(inOld, "InOld", "cdsLOInOld", 3);
    removed(inOld, R::Clear, 11, AfterRemoval::Restarts);
    all << inOld;

    ModuleTypeRow oldLogic = windowed("OldLogic", WindowId::OldLogic, "Q_1");
    // memberPattern(OldLogic) gives "Q_1*", while familyPattern(OldLogic) gives this broader
    // "Q_*".
    oldLogic.familyPattern = QStringLiteral("Q_*");
    oldLogic.creation = {deprecated("Q_1", 228, 32, params({1, 4, 15}))};
    actionTable(oldLogic, "cdsOldLogic", "OldLogic.xml", 14, 15);
    searched(oldLogic, "OldLogic", "cdsLOOldLogic", 4);
    removed(oldLogic, R::Clear, 12);
    all << oldLogic;

    // The old display and its music variant share one action table.
    ModuleTypeRow oldDisplay = windowed("OldDisplay", WindowId::OldDisplay, "hv_");
    oldDisplay.creation = {deprecated("hv_", 230, 34)};
    actionTable(oldDisplay, "cdsOldDisplay", "OldDisplay.xml", 17, 14);
    removed(oldDisplay, R::Untouched, 3);
    all << oldDisplay;

    ModuleTypeRow oldDisplayM = windowed("OldDisplayM", WindowId::OldDisplayM, "av_");
    oldDisplayM.creation = {deprecated("av_", 226, 30)};
    // Same table, file and ranks as the previous row: catalogueRowsBy keeps only the first row it
    // reaches with a given table, here the old display's, so the table is listed and saved once.
    actionTable(oldDisplayM, "cdsOldDisplay", "OldDisplay.xml", 17, 14);
    removed(oldDisplayM, R::Untouched, 3);
    all << oldDisplayM;

    ModuleTypeRow oldHvq = windowed("OldHVQ", WindowId::OldHVQ, "cs_");
    oldHvq.creation = {deprecated("cs_", 231, 35, modInfos({{1, 200}, {2, 1}}))};
    actionTable(oldHvq, "cdsOldHVQ", "OldHVQ.xml", 15, 16);
    removed(oldHvq, R::Clear, 13);
    all << oldHvq;

    ModuleTypeRow oldRc5 = windowed("OldRC5", WindowId::OldRC5, "hc_");
    oldRc5.creation = {deprecated("hc_", 223, 27, params({1}))};
    actionTable(oldRc5, "cdsOldRC5", "OldRC5.xml", 18, 18);
    removed(oldRc5, R::Clear, 15);
    all << oldRc5;

    ModuleTypeRow oldKlok = windowed("OldKlok", WindowId::OldKlok, "cw_");
    oldKlok.creation = {deprecated("cw_", 224, 28, params({1}))};
    actionTable(oldKlok, "cdsOldKlok", "OldKlok.xml", 16, 17);
    removed(oldKlok, R::Clear, 14);
    all << oldKlok;

    // The graphic panel: five windows over its five tables, opened from the main menu.
    const auto panelWindow = [&all](const char* name, WindowId window, const char* table,
                                    const char* file, RemovalRule rule) {
        ModuleTypeRow row;
        row.name = QString::fromLatin1(name);
        row.window = window;
        row.memberPatterns = {QStringLiteral("gp_1*")};
        row.actionTable = QString::fromLatin1(table);
        row.file = QString::fromLatin1(file);
        row.removal = rule;
        row.menuOnly = true;
        all << row;
    };
    panelWindow("GPNSetting", WindowId::GPNSetting, "cdsGPNSettings", "GPNSettings.xml",
                R::Untouched);
    panelWindow("GPNText", WindowId::GPNText, "cdsGPNText", "GPNText.xml", R::Untouched);
    panelWindow("GPNDisp", WindowId::GPNDisp, "cdsGPNDisp", "GPNDisp.xml", R::Untouched);
    panelWindow("GPNKlok", WindowId::GPNKlok, "cdsGPNKlok", "GPNKlok.xml", R::Clear);
    panelWindow("GPNKnop", WindowId::GPNKnop, "cdsGPNBut", "GPNBut.xml", R::Clear);

    // Types without a configuration window.
    all << withoutWindow(entry("VirtX", 4, "VIRTX.BMP", 6));
    all << withoutWindow(entry("NYF", 6, "NYF.BMP", 9));
    all << withoutWindow(entry("XPNL", 10, "XPNL.BMP", 13));
    all << withoutWindow(entry("YBX", 14, "YBX.BMP", 16));
    all << withoutWindow(deprecated("fdr_", 219, 23)); // creation adds its scene members
    // The direction group is shown, but pair stays false, so one member is created.
    CreationEntry mpnt = deprecated("mpnt", 220, 24);
    mpnt.secondMember = true;
    all << withoutWindow(mpnt);
    all << withoutWindow(deprecated("pq_", 221, 25));
    all << withoutWindow(deprecated("ph_", 225, 29));
    all << withoutWindow(deprecated("sn_", 227, 31));
    all << withoutWindow(deprecated("Q_2", 229, 33));
    all << withoutWindow(deprecated("gp_", 232, 36));
    return all;
}

} // namespace

// Relies on windowClassName for the text; rows without a window give an empty text.
QString ModuleTypeRow::windowClass() const {
    return window ? windowClassName(*window) : QString();
}

// A function-local static: the catalogue is built on the first call only, and C++ makes that first
// initialization thread-safe.
const QList<ModuleTypeRow>& moduleCatalogue() {
    static const QList<ModuleTypeRow> rows = makeCatalogue();
    return rows;
}

// Exact, case-sensitive comparison of the key; the first row with that name wins, null when none.
const ModuleTypeRow* catalogueRow(const QString& name) {
    for (const ModuleTypeRow& row : moduleCatalogue()) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// Rows without a window hold no value and so never compare equal to a WindowId.
const ModuleTypeRow* catalogueRowOfWindow(WindowId window) {
    for (const ModuleTypeRow& row : moduleCatalogue()) {
        if (row.window == window)
            return &row;
    }
    return nullptr;
}

QString memberPattern(WindowId window) {
    const ModuleTypeRow* row = catalogueRowOfWindow(window);
    // Null row or empty pattern list gives an empty text; BTQ gives "BTQ*" and not its second
    // pattern "BT6*".
    return row && !row->memberPatterns.isEmpty() ? row->memberPatterns.first() : QString();
}

QString familyPattern(WindowId window) {
    const ModuleTypeRow* row = catalogueRowOfWindow(window);
    // Falls back to memberPattern, so a window without a row still gives an empty text.
    return row && !row->familyPattern.isEmpty() ? row->familyPattern : memberPattern(window);
}

namespace {

// The row and entry of the longest creation code the version begins with.
std::pair<const ModuleTypeRow*, const CreationEntry*> entryOfVersion(const QString& version) {
    // best starts empty, and a code replaces it only if it is strictly longer and the version
    // begins with it case-sensitively. On equal lengths the earlier catalogue entry stays.
    // Example: "BT6W6R_1" begins with "BT6W6R" (six characters) but not with "BTQ", so the result
    // is the BTQ row and its six-button entry.
    std::pair<const ModuleTypeRow*, const CreationEntry*> best{nullptr, nullptr};
    for (const ModuleTypeRow& row : moduleCatalogue()) {
        for (const CreationEntry& e : row.creation) {
            if (e.code == QLatin1String("Roll"))
                continue;
            // The length test comes first, so startsWith runs only for codes that could improve
            // the match.
            if ((!best.second || e.code.size() > best.second->code.size()) &&
                version.startsWith(e.code))
                best = {&row, &e};
        }
    }
    return best;
}

} // namespace

const ModuleTypeRow* catalogueRowOfVersion(const QString& version) {
    return entryOfVersion(version).first;
}

const CreationEntry* catalogueEntryOfVersion(const QString& version) {
    return entryOfVersion(version).second;
}

// The rows whose rank field is positive, in catalogue order. A row is left out when a row already
// kept has the same non-empty action table; rows without a table are never merged. Merging follows
// catalogue order, not rank order. stable_sort then orders by rank and keeps catalogue order among
// equal ranks. Example with fileRank: the old display (17) is kept and its music variant (17, same
// table) is left out.
QList<const ModuleTypeRow*> catalogueRowsBy(int ModuleTypeRow::*rank) {
    QList<const ModuleTypeRow*> rows;
    for (const ModuleTypeRow& row : moduleCatalogue()) {
        if (row.*rank <= 0)
            continue;
        const bool tableListed = std::ranges::any_of(rows, [&](const ModuleTypeRow* r) {
            return !row.actionTable.isEmpty() && r->actionTable == row.actionTable;
        });
        if (!tableListed)
            rows << &row;
    }
    std::ranges::stable_sort(rows, {}, [rank](const ModuleTypeRow* r) { return r->*rank; });
    return rows;
}

QStringList catalogueTablesBy(int ModuleTypeRow::*rank) {
    QStringList tables;
    // One table name per row of catalogueRowsBy, in the same order.
    for (const ModuleTypeRow* row : catalogueRowsBy(rank))
        tables << row->actionTable;
    return tables;
}

const QList<LegacyModuleSearch>& legacyModuleSearches() {
    // The legacy tables name a type by the leading letters of its row's code, the part before
    // the underscore, and a wildcard; the three legacy types without a row of their own (the
    // older dimmer, light sensor and motion detector) name their letters here.
    struct Search {
        // Either row names a catalogue window or, when it is empty, legacyOnly gives the letters
        // directly.
        const char* caption;
        std::optional<WindowId> row;
        const char* legacyOnly = nullptr;
    };
    // Built once, on the first call, through an immediately invoked lambda; catalogueRowOfWindow
    // is safe to call here because moduleCatalogue builds itself on demand.
    static const QList<LegacyModuleSearch> searches = [] {
        const Search order[] = {
            {"Zoek Tempsensor", WindowId::OldHVQ},
            {"Zoek MusicDisplay", WindowId::OldDisplayM},
            {"Zoek TempDisplay", WindowId::OldDisplay},
            {"Zoek  Dimmer", std::nullopt, "Fdr"},
            {"Zoek Lichtsensor", std::nullopt, "ph"},
            {"Zoek Touchscreen", WindowId::GPNSetting},
            {"Zoek PXR", WindowId::PXR},
            {"Zoek PHQ", WindowId::PHQ},
            {"Zoek AYR", WindowId::AYR},
            {"Zoek GLO2P", WindowId::Glo2P},
            {"Zoek VDT", WindowId::VDT},
            {"Zoek ArtSound", WindowId::GWR},
            {"Zoek Nuvo", WindowId::GWM},
            {"Zoek  Bewegingsmelder", std::nullopt, "pq"},
        };
        QList<LegacyModuleSearch> list;
        for (const Search& s : order) {
            // For a search with a row this is overwritten below; for a legacy-only search it is
            // the given letters, e.g. "Fdr" becomes "Fdr*".
            QString code = QString::fromLatin1(s.legacyOnly);
            if (s.row) {
                const ModuleTypeRow* row = catalogueRowOfWindow(*s.row);
                // The row's double-click prefix where it has one (the dimmer's is narrower
                // than its member filter), else its first member pattern (the panel's).
                const QString pattern =
                    !row                               ? QString()
                    : !row->dispatchPrefixes.isEmpty() ? row->dispatchPrefixes.first()
                    : !row->memberPatterns.isEmpty()   ? row->memberPatterns.first()
                                                       : QString();
                // The part before the first underscore, with any '*' removed: "cs_" gives "cs",
                // "gp_1*" gives "gp", and "PXR" (no underscore) stays "PXR".
                code = pattern.section(QLatin1Char('_'), 0, 0).remove(QLatin1Char('*'));
            }
            // Captions are kept exactly as written, the doubled blanks in two of them included;
            // the list keeps the order of the array above.
            list.append({QString::fromLatin1(s.caption), code + QLatin1Char('*')});
        }
        return list;
    }();
    return searches;
}

} // namespace zvr::data

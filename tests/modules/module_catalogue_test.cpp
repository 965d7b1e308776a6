// The module catalogue against every list the program derives from it.
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "members/default_rows.h"
#include "members/member_creation.h"
#include "members/member_removal.h"
#include "members/member_search.h"
#include "modules/module_types.h"
#include "modules/slot_image.h"
#include "project/member_dispatch.h"
#include "project/project_store.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zvr;
using data::ModuleTypeRow;

namespace {

// Splits on single spaces and skips empty parts, so extra spaces in the expected text change
// nothing.
QStringList split(const char* words) {
    return QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Returns the table file whose component is the given table, or nullptr if none is bound to it.
const project::TableFile* boundFile(const QString& table) {
    for (const project::TableFile& f : project::projectTableFiles()) {
        if (f.component == table)
            return &f;
    }
    return nullptr;
}

// The orders the program keeps, one list per place that reads the catalogue.
TEST(ModuleCatalogue, EveryDerivedListKeepsItsOrder) {
    // Each list is collected in the order its source returns it, so any reordering of the
    // catalogue shows up as a failure here.
    QStringList dispatch, files, search, creation;
    for (const project::MemberWindowType& t : project::memberWindowTypes())
        dispatch << t.code;
    for (const project::TableFile& f : project::projectTableFiles())
        files << f.file;
    for (const members::SearchTable& t : members::searchTables())
        search << t.key;
    for (const members::MemberTypeInfo& t : members::memberTypeTable())
        creation << t.code;
    const struct {
        const char* list;
        QStringList derived;
        const char* expected;
    } cases[] = {
        {"dispatch", dispatch,
         "GLO2P BTQ BT6W6R KXW PXR AVQ HVW CQW AGD HVQ PHQ VDT GWR GWK24 GWX GWM AYR kb_ Q_1 hv_ "
         "av_ cs_ hc_ cw_"},
        {"table files", files,
         "BTQ.xml InOld.xml KXW.xml Glo2P.xml PXR.xml CQW.xml AVQ.xml HVW.xml AGD.xml VDT.xml "
         "PHQ.xml AYR.xml HVQ.xml OldLogic.xml OldHVQ.xml OldKlok.xml GPNKlok.xml GPNDisp.xml "
         "GPNSettings.xml GPNText.xml GPNBut.xml OldDisplay.xml OldRC5.xml PCTouchNav.xml "
         "PCTouchReact.xml PCTouchBut.xml PCTouchAct.xml iPhoneNav.xml iPhoneBut.xml "
         "iPhoneAct.xml iPhoneReact.xml iPhoneSettings.xml ReadOut.xml"},
        {"search", search, "BTQ KXW InOld OldLogic Glo2P PXR VDT PHQ AYR AGD"},
        {"removal", members::removalTables(),
         "cdsBtq cdsKXW cdsGlo2P cdsPXR cdsAVQ cdsHVW cdsAGD cdsVDT cdsPHQ cdsAYR cdsInOld "
         "cdsGPNBut cdsOldLogic cdsOldHVQ cdsOldKlok cdsOldRC5 cdsGPNKlok"},
        {"removal untouched", members::removalUntouchedTables(),
         "cdsHVQ cdsCQW cdsOldDisplay cdsGPNDisp cdsGPNSettings cdsGPNText"},
        {"save", data::catalogueTablesBy(&ModuleTypeRow::saveRank),
         "cdsBtq cdsInOld cdsKXW cdsGlo2P cdsPXR cdsCQW cdsAVQ cdsHVW cdsHVQ cdsAGD cdsVDT cdsPHQ "
         "cdsAYR cdsOldDisplay cdsOldLogic cdsOldHVQ cdsOldKlok cdsOldRC5"},
        {"creation", creation,
         "KXW Roll BT6W6R GLO2P BTQ VirtX PXR AGD NYF HVQ HVW AVQ XPNL PHQ AYR YBX GWM GWR GWK24 "
         "GWX VDT CQW fdr_ mpnt pq_ kb_ hc_ cw_ ph_ av_ sn_ Q_1 Q_2 hv_ cs_ gp_"},
    };
    // The whole list is compared, so both a missing or extra entry and a change of order fail.
    for (const auto& c : cases)
        EXPECT_EQ(c.derived, split(c.expected)) << c.list;
}

TEST(ModuleCatalogue, EveryDispatchedVersionReachesAWindowATableAndAFile) {
    for (const project::MemberWindowType& t : project::memberWindowTypes()) {
        const std::string code = t.code.toStdString();
        // The code plus "_1" stands for a member version of that type. It must lead back to the
        // same catalogue row and to a module type with the same window.
        const QString version = t.code + QStringLiteral("_1");
        const ModuleTypeRow* row = data::catalogueRowOfWindow(t.window);
        ASSERT_NE(row, nullptr) << code;
        EXPECT_TRUE(row->dispatchPrefixes.contains(t.code)) << code;
        EXPECT_EQ(data::catalogueRowOfVersion(version), row) << code;
        const modules::ModuleType* type = modules::moduleTypeOfVersion(version);
        ASSERT_NE(type, nullptr) << code;
        EXPECT_EQ(type->window, t.window) << code;
        // A row with no action table has no file binding to check.
        if (!row->hasActionTable())
            continue;
        const project::TableFile* bound = boundFile(row->actionTable);
        ASSERT_NE(bound, nullptr) << code;
        // The file the table is bound to must be the file the row names.
        EXPECT_EQ(bound->file, row->file) << code;
    }
}

TEST(ModuleCatalogue, EveryRowAgreesWithTheTablesTheSearchTheRemovalAndTheDefaultRows) {
    // Creation codes and list ranks must each be unique across the whole catalogue, not only
    // within one row.
    QSet<QString> codes;
    QSet<int> listRanks;
    for (const ModuleTypeRow& row : data::moduleCatalogue()) {
        const std::string name = row.name.toStdString();
        // The panel's windows serve the members of the "gp_" entry.
        ASSERT_TRUE(row.menuOnly || !row.creation.isEmpty()) << name;
        // Together with the line above, a row is menu-only exactly when it has no creation
        // entries.
        EXPECT_TRUE(!row.menuOnly || row.creation.isEmpty()) << name;
        for (const data::CreationEntry& e : row.creation) {
            EXPECT_FALSE(codes.contains(e.code)) << e.code.toStdString();
            EXPECT_FALSE(listRanks.contains(e.listRank)) << e.code.toStdString();
            codes.insert(e.code);
            listRanks.insert(e.listRank);
            // "Roll" is the one creation code not checked through a "_1" version lookup.
            if (e.code != QLatin1String("Roll")) {
                EXPECT_EQ(data::catalogueRowOfVersion(e.code + QStringLiteral("_1")), &row)
                    << e.code.toStdString();
            }
        }
        // A row has dispatch prefixes exactly when it has a window and is not menu-only, and it
        // has member patterns exactly when it has a window.
        EXPECT_EQ(row.window.has_value() && !row.menuOnly, !row.dispatchPrefixes.isEmpty()) << name;
        EXPECT_EQ(row.window.has_value(), !row.memberPatterns.isEmpty()) << name;
        if (!row.hasActionTable()) {
            // A row without an action table must have no search key, no removal rule and a zero
            // file rank.
            EXPECT_TRUE(row.searchKey.isEmpty() && !row.removal && row.fileRank == 0) << name;
            continue;
        }
        // The table is defined as an action table of the file the row names, bound to it,
        // saved, and gone through by a removal.
        const data::ProjectTableInfo* info = data::projectTableInfo(row.actionTable);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->kind, data::TableKind::Action) << name;
        EXPECT_EQ(info->fileName, row.file) << name;
        ASSERT_NE(boundFile(row.actionTable), nullptr) << name;
        // The panel's tables are saved in a block of their own, after the others.
        EXPECT_TRUE(row.menuOnly || row.saveRank > 0) << name;
        ASSERT_TRUE(row.removal.has_value()) << name;
        // The row's removal rule chooses which list must hold its table: Clear means the tables a
        // removal clears, and anything else means the tables a removal leaves untouched.
        const QStringList& removal = *row.removal == data::RemovalRule::Clear
                                         ? members::removalTables()
                                         : members::removalUntouchedTables();
        EXPECT_TRUE(removal.contains(row.actionTable)) << name;
        // The default rows for the row's window class must fill the same action table.
        const members::DefaultRows* rows = members::defaultRowsFor(row.windowClass());
        ASSERT_NE(rows, nullptr) << name;
        EXPECT_EQ(rows->actionTable, row.actionTable) << name;
        // A searchable type's rows are read through its search view, and a removal clears them.
        if (row.searchKey.isEmpty())
            continue;
        // The search view must be defined as a view over this very action table.
        const data::ProjectTableInfo* view = data::projectTableInfo(row.searchView);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->kind, data::TableKind::SearchView) << name;
        EXPECT_EQ(view->sourceTable, row.actionTable) << name;
        // Searchable rows are always cleared on removal.
        EXPECT_EQ(row.removal, data::RemovalRule::Clear) << name;
    }
}

TEST(ModuleCatalogue, EveryModuleWindowTypeTakesItsPatternsAndTableFromItsRow) {
    for (const modules::ModuleType& type : modules::moduleTypes()) {
        const std::string name = type.windowClass().toStdString();
        const ModuleTypeRow* row = data::catalogueRowOfWindow(type.window);
        ASSERT_NE(row, nullptr) << name;
        // The module type takes its version patterns and its action table straight from its row.
        EXPECT_EQ(type.versionPatterns, row->memberPatterns) << name;
        EXPECT_EQ(type.actionTable, row->actionTable) << name;
        // The function filters take the family only where the row names one.
        EXPECT_EQ(data::familyPattern(type.window),
                  row->familyPattern.isEmpty() ? row->memberPatterns.value(0) : row->familyPattern)
            << name;
    }
    // One example of a row with its own family pattern (OldLogic, "Q_*") and one that falls back
    // to its first member pattern (KXW, "KXW*").
    EXPECT_EQ(data::familyPattern(WindowId::OldLogic), QStringLiteral("Q_*"));
    EXPECT_EQ(data::familyPattern(WindowId::KXW), QStringLiteral("KXW*"));
    // The number of windowed rows must equal the number of module types, and each windowed row
    // must have a type.
    int windows = 0;
    for (const ModuleTypeRow& row : data::moduleCatalogue()) {
        if (row.window) {
            ++windows;
            EXPECT_NE(modules::moduleTypeFor(*row.window), nullptr) << row.name.toStdString();
        }
    }
    EXPECT_EQ(windows, modules::moduleTypes().size());
}

} // namespace

// The legacy module searches take their types from the catalogue's rows, in the import
// window's order; three legacy types have no row of their own.
TEST(ModuleCatalogue, TheLegacyModuleSearchesNameTheLegacyTypesOfTheRows) {
    // Each search is printed as caption:pattern. Captions keep their spacing, so the double spaces
    // in two captions are part of what is checked.
    QStringList patterns;
    for (const data::LegacyModuleSearch& s : data::legacyModuleSearches())
        patterns << s.caption + QLatin1Char(':') + s.versionPattern;
    EXPECT_EQ(patterns,
              (QStringList{"Zoek Tempsensor:cs*", "Zoek MusicDisplay:av*", "Zoek TempDisplay:hv*",
                           "Zoek  Dimmer:Fdr*", "Zoek Lichtsensor:ph*", "Zoek Touchscreen:gp*",
                           "Zoek PXR:PXR*", "Zoek PHQ:PHQ*", "Zoek AYR:AYR*", "Zoek GLO2P:GLO2P*",
                           "Zoek VDT:VDT*", "Zoek ArtSound:GWR*", "Zoek Nuvo:GWM*",
                           "Zoek  Bewegingsmelder:pq*"}));
}

// A new member's defaults are values its module takes: programming it as created is never
// refused for a field the creation set (a maximum alarm of 200 degrees does not fit its byte
// doubled). A refusal of the version itself (no programming rule) is not the defaults' doing.
TEST(ModuleCatalogue, EveryNewMembersDefaultsFitTheImageOfItsType) {
    int checked = 0;
    for (const ModuleTypeRow& row : data::moduleCatalogue()) {
        for (const data::CreationEntry& e : row.creation) {
            const QString version = e.code + QStringLiteral("_1");
            const modules::ModuleType* type = modules::moduleTypeOfVersion(version);
            // Entries with no fields, no module type or no row-slot rule have nothing to program
            // and are skipped.
            if (e.fields.isEmpty() || !type || !type->rowSlots)
                continue;
            modules::ModuleMember made;
            made.member.name = QStringLiteral("Nieuw");
            made.member.memberId = QStringLiteral("0101Ni");
            made.member.version = version;
            // The zero member is copied before any defaults are applied, so it differs from made
            // only in the fields the creation sets.
            modules::ModuleMember zero = made;
            zero.modInfos.resize(17);
            made.modInfos.resize(17);
            for (const data::MemberField& f : e.fields) {
                // A field named "ModInfoN" goes to index N−1: ModInfo3 fills modInfos[2]. Other
                // fields are ignored.
                if (f.first.startsWith(QLatin1String("ModInfo")))
                    made.modInfos[f.first.mid(7).toInt() - 1] = f.second.toInt();
            }
            for (modules::ModuleMember* m : {&made, &zero}) {
                // The first five values are copied into the named fields, which are kept apart
                // from the modInfos list.
                m->modInfo1 = m->modInfo(1);
                m->modInfo2 = m->modInfo(2);
                m->modInfo3 = m->modInfo(3);
                m->modInfo4 = m->modInfo(4);
                m->modInfo5 = m->modInfo(5);
            }
            // The field check comes first; the version's program rule is asked only when the
            // fields pass.
            const auto refusal = [type](const modules::ModuleMember& m) {
                QString r = modules::fieldRefusal(*type, m, {});
                if (r.isEmpty() && type->programRefusal)
                    r = type->programRefusal(m);
                return r;
            };
            // If even the zero member is refused, the cause lies with the version and not the
            // defaults, so the entry is skipped and not counted.
            if (!refusal(zero).isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(refusal(made).isEmpty())
                << e.code.toStdString() << ": " << refusal(made).toStdString();
        }
    }
    // The thermostat, the dimmer, the push-button, the relay, the sensors, the light controller.
    EXPECT_GE(checked, 8);
}

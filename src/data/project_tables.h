#pragma once

#include "common/result.h"
#include "data/derived_columns.h"
#include "data/table.h"
#include "data/text_tables.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace zvr::data {

// What a table of the project is and how it is kept.
enum class TableKind {
    Members,    // cdsMembers: written to Members.xml after every post
    MemberView, // cdsLookup, cdsLookup1: read-only views of Members.xml, never written
    Action,     // the action tables, details of cdsMembers on MemberID (cdsGPNText included)
    SearchView, // cdsLO...: read-only views of an action table's file, all members' rows
    ReadOut,    // cdsReadOut: the read-out buffer, emptied on every project save
    BusLog,     // cdsBusMonitor and its second cursor cdsLookBusm: one file a day
};

struct ProjectTableInfo {
    QString componentName;
    TableKind kind = TableKind::Action;
    // The table's file in the project folder: the file a view reads for the views; empty for
    // the bus-monitor log, whose file is named after the day.
    QString fileName;
    // Search views: the action table whose file they read.
    QString sourceTable;
};

// Every table of the project data module, in the order the data module holds them:
// cdsMembers, cdsLookup, cdsLookup1, the action tables, cdsGPNText, the search views,
// cdsReadOut, cdsBusMonitor, cdsLookBusm.
const QList<ProjectTableInfo>& projectTableInfos();
// Null when there is no table of that name (compared without regard to case).
const ProjectTableInfo* projectTableInfo(const QString& componentName);

// A standalone definition of one table of the project: its columns in stored order (derived
// columns after them), its indexes and its active index, closed, without master link or
// event handlers; read-only views are read-only. For reading and writing a table's file
// on its own (zvrctl table dump --table cdsKXW FILE). Null for an unknown name.
std::unique_ptr<Table> createProjectTableDefinition(const QString& componentName);

// The shared tables of a project: the program's data module, created before any window
// and living for the whole run. Every window works on these tables directly.
//
//     ProjectTables tables(TextTables::load(appDir));
//     QObject::connect(&tables, &ProjectTables::membersPosted, store, [&] {
//         tables.cdsMembers()->saveToFile(projDir + "/Members.xml");
//         tables.reloadMemberViews(projDir + "/Members.xml");
//     });
//
// - cdsMembers: refuses a post with a group outside 0..15 ("Group not in 0..15", tested
//   first) or an address outside 0..255 ("Address not in 0..255"); the row stays in edit.
//   After every successful post membersPosted() is emitted: the project store writes
//   Members.xml and reloads the member views. Derived ScreenAddress, ScreenGroup, ScreenName
//   of the partner member named by ScreenID.
// - cdsLookup, cdsLookup1: read-only views of Members.xml, loaded (never saved) by the store
//   through reloadMemberViews(). cdsLookup opens ordered by Version, Group, Address (its
//   index "Version;Group;Address"); cdsLookup1 on cdsLookup1IndexMemberID. Every derivation that
//   turns a MemberID into a member finds it in cdsLookup1 through its index
//   cdsLookup1IndexMemberID; the derived columns of the members and the action tables are refreshed
//   whenever cdsLookup1 is reloaded.
// - Action tables (cdsKXW ... cdsGPNBut, cdsGPNText): details of cdsMembers on MemberID; a
//   new row takes the current member's MemberID; every post writes the row number from the
//   owning member's Group and Address; derived target, function and edge columns.
// - Search views (cdsLOBTQ ...): read-only copies of an action table's slot columns for
//   all members, with the derived function name Afct.
// - cdsReadOut (derived Function, Group, On_Off, Flank, AFct), cdsBusMonitor, cdsLookBusm.
//
// No table is opened or bound to a file here: the project store does that.
class ProjectTables : public QObject {
    Q_OBJECT

public:
    explicit ProjectTables(TextTables texts, QObject* parent = nullptr);
    ~ProjectTables() override;

    const TextTables& texts() const { return m_texts; }

    // Null for an unknown name (compared without regard to case).
    Table* table(const QString& componentName) const;
    // Every table, in the order of projectTableInfos().
    const QList<Table*>& tables() const { return m_tables; }

    // Loads both member views from the members file with their filters off. The views only
    // read the file: nothing here ever writes it.
    Status reloadMemberViews(const QString& membersFile);

    // The member whose MemberID this is, found in cdsLookup1 through its MemberID index;
    // none when the view is closed or holds no such member.
    std::optional<MemberRef> findMember(const QString& memberId) const;

    // Members and member views.
    Table* cdsMembers() const { return m_members; }
    Table* cdsLookup() const { return m_lookup; }
    Table* cdsLookup1() const { return m_lookup1; }

    // Action tables.
    Table* cdsKXW() const { return table(QStringLiteral("cdsKXW")); }
    Table* cdsBtq() const { return table(QStringLiteral("cdsBtq")); }
    Table* cdsGlo2P() const { return table(QStringLiteral("cdsGlo2P")); }
    Table* cdsPXR() const { return table(QStringLiteral("cdsPXR")); }
    Table* cdsVDT() const { return table(QStringLiteral("cdsVDT")); }
    Table* cdsPHQ() const { return table(QStringLiteral("cdsPHQ")); }
    Table* cdsAYR() const { return table(QStringLiteral("cdsAYR")); }
    Table* cdsHVQ() const { return table(QStringLiteral("cdsHVQ")); }
    Table* cdsAVQ() const { return table(QStringLiteral("cdsAVQ")); }
    Table* cdsHVW() const { return table(QStringLiteral("cdsHVW")); }
    Table* cdsCQW() const { return table(QStringLiteral("cdsCQW")); }
    Table* cdsAGD() const { return table(QStringLiteral("cdsAGD")); }
    Table* cdsInOld() const { return table(QStringLiteral("cdsInOld")); }
    Table* cdsOldLogic() const { return table(QStringLiteral("cdsOldLogic")); }
    Table* cdsOldDisplay() const { return table(QStringLiteral("cdsOldDisplay")); }
    Table* cdsOldHVQ() const { return table(QStringLiteral("cdsOldHVQ")); }
    Table* cdsOldKlok() const { return table(QStringLiteral("cdsOldKlok")); }
    Table* cdsOldRC5() const { return table(QStringLiteral("cdsOldRC5")); }
    Table* cdsGPNKlok() const { return table(QStringLiteral("cdsGPNKlok")); }
    Table* cdsGPNDisp() const { return table(QStringLiteral("cdsGPNDisp")); }
    Table* cdsGPNSettings() const { return table(QStringLiteral("cdsGPNSettings")); }
    Table* cdsGPNBut() const { return table(QStringLiteral("cdsGPNBut")); }
    Table* cdsGPNText() const { return table(QStringLiteral("cdsGPNText")); }

    // Search views.
    Table* cdsLOBTQ() const { return table(QStringLiteral("cdsLOBTQ")); }
    Table* cdsLOKXW() const { return table(QStringLiteral("cdsLOKXW")); }
    Table* cdsLOInOld() const { return table(QStringLiteral("cdsLOInOld")); }
    Table* cdsLOOldLogic() const { return table(QStringLiteral("cdsLOOldLogic")); }
    Table* cdsLOPXR() const { return table(QStringLiteral("cdsLOPXR")); }
    Table* cdsLOVDT() const { return table(QStringLiteral("cdsLOVDT")); }
    Table* cdsLOPHQ() const { return table(QStringLiteral("cdsLOPHQ")); }
    Table* cdsLOAYR() const { return table(QStringLiteral("cdsLOAYR")); }
    Table* cdsLOAGD() const { return table(QStringLiteral("cdsLOAGD")); }
    Table* cdsLOGlo2p() const { return table(QStringLiteral("cdsLOGlo2p")); }
    Table* cdsLOGPNBut() const { return table(QStringLiteral("cdsLOGPNBut")); }

    // Read-out buffer and bus-monitor log.
    Table* cdsReadOut() const { return table(QStringLiteral("cdsReadOut")); }
    Table* cdsBusMonitor() const { return table(QStringLiteral("cdsBusMonitor")); }
    Table* cdsLookBusm() const { return table(QStringLiteral("cdsLookBusm")); }

signals:
    // A member row was posted: Members.xml is to be written and the member views reloaded.
    void membersPosted();

private:
    void wireMembers();
    void wireActionTable(Table* table);
    void wireSearchView(Table* table);
    void wireReadOut(Table* table);
    std::optional<std::pair<int, int>> ownerGroupAddress(const Table& detail) const;

    TextTables m_texts;
    QList<Table*> m_tables;
    QHash<QString, Table*> m_byName;   // as defined
    QHash<QString, Table*> m_byFolded; // case-folded
    Table* m_members = nullptr;
    Table* m_lookup = nullptr;
    Table* m_lookup1 = nullptr;
    MemberLookup m_memberLookup;
    // Column numbers read on every lookup.
    int m_lookup1Address = -1;
    int m_lookup1Group = -1;
    int m_lookup1Name = -1;
    int m_membersId = -1;
    int m_membersGroup = -1;
    int m_membersAddress = -1;
};

} // namespace zvr::data

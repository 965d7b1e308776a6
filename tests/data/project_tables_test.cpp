/*
 * Tests the project table definitions and the ProjectTables module that holds them. The first
 * tests build each table from its component name through createProjectTableDefinition. They check
 * its stored and derived columns, indexes and widths, and the round trip through its XML file,
 * including files of an earlier revision. The fixture then drives one ProjectTables as the project
 * store does: each post to cdsMembers emits membersPosted, which saves Members.xml and reloads the
 * member views, so lookups, screen columns and derived target columns follow the member rows.
 * Action tables show only the current member's rows, and views refuse every change.
 */
#include "common/log.h"
#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;

namespace {

// none is an invalid QVariant, the value a column has when nothing was set. emptyText is a valid
// QVariant holding an empty QString; several derived columns expect it instead.
const QVariant none;
const QVariant emptyText = QString();

// Column names in the table's column order; with storedOnly, only the columns written to the file.
QStringList columnNames(const Table& table, bool storedOnly) {
    QStringList names;
    for (const Column& column : table.columns()) {
        if (!storedOnly || column.isStored())
            names.append(column.name);
    }
    return names;
}

// One row of stored values in the table's stored order, from column name -> value.
QList<QVariant> storedRow(const Table& table, const QVariantMap& values) {
    // Columns the map does not name get an invalid QVariant from QVariantMap::value. Every key is
    // then checked against the table, so a misspelt or missing column in a case fails instead of
    // being silently dropped.
    QList<QVariant> row;
    for (int column : table.storedColumns())
        row.append(values.value(table.column(column).name));
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_GE(table.columnIndex(it.key()), 0)
            << table.componentName().toStdString() << " has no column " << it.key().toStdString();
    return row;
}

// A value for every stored column that exercises the file: texts with the characters the
// file escapes, negative numbers, both booleans.
QVariant sampleValue(const Column& column, int n) {
    // Text is cut to the column's width so it fits. It holds <, &, both quote marks, a tab and a
    // backslash for the file to escape. Memo values carry CR LF and markup characters. Integers
    // start at 70000, past 16 bits, and SmallInt values are negative. The float adds .25, exact in
    // binary, so it can compare equal after the round trip.
    switch (column.type) {
    case ColumnType::Text:
        return QStringLiteral("<&'\"\t\\%1 %2").arg(n).arg(column.name).left(column.width);
    case ColumnType::Memo:
        return QStringLiteral("regel 1\r\nregel 2 <&> %1").arg(n);
    case ColumnType::Integer:
        return 70000 + n;
    case ColumnType::SmallInt:
        return -n;
    case ColumnType::Boolean:
        return n % 2 == 0;
    case ColumnType::Float:
        return n + 0.25;
    }
    // Reached only for a type value the switch does not list.
    return {};
}

// --- Definitions and their files ---------------------------------------------------------

TEST(ProjectTableDefinitions, EveryTableWritesItsStoredColumnsAndReadsThemBack) {
    test::TempDir dir;
    // 3 + 23 + 11 + 3 = 40 tables. Adding a table to projectTableInfos or removing one changes
    // this count.
    ASSERT_EQ(projectTableInfos().size(), 3 + 23 + 11 + 3);
    for (const ProjectTableInfo& info : projectTableInfos()) {
        SCOPED_TRACE(info.componentName.toStdString());
        auto written = createProjectTableDefinition(info.componentName);
        ASSERT_TRUE(written);
        ASSERT_TRUE(written->definitionErrors().isEmpty())
            << written->definitionErrors().join(' ').toStdString();
        QList<QList<QVariant>> rows;
        for (int r = 0; r < 2; ++r) {
            QList<QVariant> row;
            // n starts at 0 for the first row and 100 for the second and grows by one per column.
            // Every value in both rows therefore differs, and a column or row mix-up shows.
            int n = r * 100;
            for (int column : written->storedColumns())
                row.append(sampleValue(written->column(column), ++n));
            rows.append(row);
        }
        ASSERT_TRUE(written->loadRows(rows).ok());
        const QString file = dir.file(info.componentName + QStringLiteral(".xml"));
        // A view never writes the file it shows (a members view Members.xml, a search view
        // its action table's file): its columns are written as the table of that file would
        // write them, and its own save is refused.
        const bool view = info.kind == TableKind::MemberView || info.kind == TableKind::SearchView;
        // A view's own save is refused, so its file is written straight from its packet. The
        // refusal is then checked with the rows emptied and the file compared byte for byte. The
        // rows are loaded back before the read below.
        EXPECT_EQ(written->isViewOfFile(), view);
        ASSERT_TRUE(
            (view ? datapacket::writeFile(file, written->toPacket()) : written->saveToFile(file))
                .ok());
        if (view) {
            const QByteArray before = test::readFileBytes(file);
            ASSERT_TRUE(written->loadRows({}).ok());
            EXPECT_FALSE(written->saveToFile(file).ok());
            EXPECT_EQ(test::readFileBytes(file), before);
            ASSERT_TRUE(written->loadRows(rows).ok());
        }

        // The file's fields: the stored columns in order, with their types and widths.
        auto packet = datapacket::readFile(file);
        ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
        QStringList fieldNames;
        for (const datapacket::FieldDef& field : packet->fields)
            fieldNames.append(field.name);
        EXPECT_EQ(fieldNames, columnNames(*written, true));
        // FieldType and ColumnType are compared as integers, so the two enums must keep the same
        // numbering. The field's width is the column's fileWidth, which can differ from the width
        // the table edits, as DataName shows below.
        for (qsizetype i = 0; i < packet->fields.size(); ++i) {
            const Column& column = written->column(written->storedColumns()[i]);
            const datapacket::FieldDef& field = packet->fields[i];
            EXPECT_EQ(int(field.type), int(column.type)) << column.name.toStdString();
            EXPECT_EQ(field.width, column.fileWidth()) << column.name.toStdString();
        }

        // A fresh definition reads the file, so nothing from the written table carries over. Its
        // stored rows must equal the rows loaded before writing.
        auto read = createProjectTableDefinition(info.componentName);
        ASSERT_TRUE(read->loadFromFile(file).ok());
        EXPECT_EQ(read->storedRows(), rows);
    }
}

TEST(ProjectTableDefinitions, ColumnsInStoredOrder) {
    // Members' stored columns in file order: nine named columns, Param1..16, six more named
    // columns, then ModInfo1..20.
    QStringList members = {"MemberID",       "Name",       "Group",     "Address", "Version",
                           "AdditionalInfo", "MemberType", "PowerInfo", "Picture"};
    for (int i = 1; i <= 16; ++i)
        members << QStringLiteral("Param%1").arg(i);
    members << "AndText"
            << "OrText"
            << "CyclusText"
            << "On_Off"
            << "ScreenID"
            << "Pins";
    for (int i = 1; i <= 20; ++i)
        members << QStringLiteral("ModInfo%1").arg(i);
    const QStringList common = {"MemberID", "ActionID", "Function", "On_Off",
                                "ActionNr", "DataAd",   "DataGr",   "DataName"};
    QStringList gpnBut = QStringList{"GPNButModuleID"} + common +
                         QStringList{"ScreenNr", "Switch", "Register", "In_Out", "Flank"};
    for (int i = 1; i <= 9; ++i)
        gpnBut << QStringLiteral("ProgF%1").arg(i);
    gpnBut << "ProgF0"
           << "BlokW"
           << "BlokX"
           << "BlokY"
           << "BlokZ";
    QStringList gpnText = {"MemberID", "ScreenNr", "Picture"};
    for (int i = 1; i <= 16; ++i)
        gpnText << QStringLiteral("Line%1").arg(i);

    // notStored lists the derived and transient columns. Comparing against stored + notStored with
    // storedOnly false checks that every stored column comes before all of them.
    const struct {
        const char* table;
        QStringList stored;
        QStringList notStored; // derived and transient
    } cases[] = {
        {"cdsMembers", members, {"ScreenAddress", "ScreenGroup", "ScreenName"}},
        {"cdsLookup", {"MemberID", "Group", "Address", "Name", "Version", "ScreenID"}, {}},
        {"cdsLookup1", {"MemberID", "Group", "Address", "Name", "On_Off"}, {}},
        {"cdsKXW",
         QStringList{"KXWModuleID"} + common,
         {"Aad", "Agr", "Afct", "AName", "AActionNr"}},
        {"cdsBtq",
         QStringList{"BtqModuleID"} + common +
             QStringList{"Switch", "Register", "Flank", "BtqMemo"},
         {"Aad", "Agr", "Afct", "AName", "Aflank"}},
        {"cdsGlo2P", QStringList{"Glo2PModuleID"} + common, {"Aad", "Agr", "Afct", "AName"}},
        {"cdsAGD",
         QStringList{"AGDModuleID"} + common +
             QStringList{"Switch", "Register", "Flank", "Min", "Hrs", "Dow", "Day", "Mon",
                         "ActionInfo", "ADow"},
         {"Aad", "Agr", "Afct", "AName"}},
        {"cdsOldKlok",
         QStringList{"OldKlokModuleID"} + common +
             QStringList{"Sec", "Min", "Uur", "Dag", "Maand", "Jaar", "WeekNr"},
         {"Aad", "Agr", "Afct", "AName"}},
        {"cdsInOld",
         QStringList{"BtqModuleID"} + common + QStringList{"Switch", "Register", "In_Out", "Flank"},
         {"Aad", "Agr", "Afct", "AName", "Aflank"}},
        {"cdsGPNBut", gpnBut, {"Aad", "Agr", "Afct", "AName", "Aflank"}},
        {"cdsGPNText", gpnText, {"GPNTextModuleID"}},
        {"cdsLOKXW", {"KXWModuleID", "MemberID", "ActionID", "Function", "ActionNr"}, {"Afct"}},
        {"cdsLOBTQ",
         {"BtqModuleID", "MemberID", "Switch", "Register", "ActionID", "Function"},
         {"Afct"}},
        {"cdsLOGPNBut",
         {"GPNButModuleID", "MemberID", "ScreenNr", "Switch", "Register", "ActionID", "Function"},
         {"Afct"}},
        {"cdsReadOut",
         {"LSB", "MSB", "LSB1", "LSB2", "Ok"},
         {"Function", "Group", "On_Off", "Flank", "AFct"}},
        {"cdsBusMonitor", {"Nr", "Date", "Time", "Aad", "Agr", "AName", "AFct"}, {}},
        {"cdsLookBusm", {"Nr", "Date", "Time", "Aad", "Agr", "AName", "AFct"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto table = createProjectTableDefinition(QString::fromLatin1(c.table));
        ASSERT_TRUE(table);
        EXPECT_EQ(columnNames(*table, true), c.stored);
        EXPECT_EQ(columnNames(*table, false), c.stored + c.notStored);
    }
    // The panel texts keep their row number with the row, never in the file.
    auto texts = createProjectTableDefinition(QStringLiteral("cdsGPNText"));
    EXPECT_TRUE(texts->column(texts->columnIndex(QStringLiteral("GPNTextModuleID"))).isTransient);
}

TEST(ProjectTableDefinitions, TypesWidthsAndIndexes) {
    auto members = createProjectTableDefinition(QStringLiteral("cdsMembers"));
    // The index names in order; the first, GroupAddress, is the active index of a new table.
    EXPECT_EQ(members->indexNames(),
              QStringList({"cdsMembersIndexGroupAddress", "cdsMembersIndexGroupAddressDesc",
                           "cdsMembersIndexMember", "cdsMembersIndexMemberDesc",
                           "cdsMembersIndexVersion", "cdsMembersIndexMemberID"}));
    EXPECT_EQ(members->activeIndex(), QStringLiteral("cdsMembersIndexGroupAddress"));
    const auto widthOf = [](const Table& t, const char* column) {
        return t.column(t.columnIndex(QString::fromLatin1(column))).width;
    };
    EXPECT_EQ(widthOf(*members, "Name"), 100);
    EXPECT_EQ(widthOf(*members, "PowerInfo"), 30);
    EXPECT_EQ(widthOf(*members, "CyclusText"), 50);

    auto lookup1 = createProjectTableDefinition(QStringLiteral("cdsLookup1"));
    EXPECT_EQ(lookup1->activeIndex(), QStringLiteral("cdsLookup1IndexMemberID"));
    EXPECT_EQ(lookup1->column(lookup1->columnIndex(QStringLiteral("Group"))).type,
              ColumnType::SmallInt);
    EXPECT_TRUE(lookup1->isReadOnly());

    // rowNumberType is the type of column 0, the row number column, which is text in several
    // tables. DataName edits 50 characters in every table, while the width written to the file is
    // 20, 40 or 50.
    const struct {
        const char* table;
        const char* activeIndex;
        int dataNameFileWidth;
        ColumnType rowNumberType;
    } actions[] = {
        {"cdsKXW", "cdsKXWIndexAction", 50, ColumnType::Integer},
        {"cdsBtq", "cdsBTQModuleSwitchRegister", 50, ColumnType::Integer},
        {"cdsGlo2P", "cdsGlo2PIndex1", 20, ColumnType::Text},
        {"cdsPXR", "cdsPXRIndex1", 40, ColumnType::Text},
        {"cdsVDT", "cdsVDTIndex1", 40, ColumnType::Text},
        {"cdsPHQ", "cdsPHQIndex1", 20, ColumnType::Text},
        {"cdsAYR", "cdsAYRIndex", 20, ColumnType::Text},
        {"cdsHVQ", "cdsHVQIndex1", 40, ColumnType::Text},
        {"cdsAVQ", "cdsAVQIndex1", 40, ColumnType::Text},
        {"cdsHVW", "cdsHVWIndex1", 40, ColumnType::Text},
        {"cdsCQW", "cdsCQWIndex1", 40, ColumnType::Text},
        {"cdsAGD", "cdsAGDModuleSwitchRegister", 50, ColumnType::Integer},
        {"cdsInOld", "cdsInOldIndexSwitchRegister", 20, ColumnType::Integer},
        {"cdsOldLogic", "cdsOldLogicIndexAction", 50, ColumnType::Integer},
        {"cdsOldDisplay", "cdsOldDiplayIndexAction", 50, ColumnType::Integer},
        {"cdsOldHVQ", "cdsOldHVQIndexAction", 50, ColumnType::Integer},
        {"cdsOldKlok", "cdsOldKlokIndexAction", 50, ColumnType::Integer},
        {"cdsOldRC5", "cdsOldRC5IndexSwitch", 20, ColumnType::Integer},
        {"cdsGPNKlok", "cdsOldKlokIndexAction", 50, ColumnType::Integer},
        {"cdsGPNDisp", "cdsGPNDispIndex", 50, ColumnType::Integer},
        {"cdsGPNSettings", "cdsGPNSettings", 50, ColumnType::Integer},
        {"cdsGPNBut", "cdsGPNButIndexSwitchRegister", 20, ColumnType::Integer},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.table);
        auto table = createProjectTableDefinition(QString::fromLatin1(a.table));
        EXPECT_EQ(table->activeIndex(), QString::fromLatin1(a.activeIndex));
        const Column& dataName = table->column(table->columnIndex(QStringLiteral("DataName")));
        EXPECT_EQ(dataName.width, 50); // every table edits 50 characters
        EXPECT_EQ(dataName.fileWidth(), a.dataNameFileWidth);
        EXPECT_EQ(table->column(0).type, a.rowNumberType);
    }
    // Each search view shares its source table's active index and file name and is read-only.
    for (const char* view :
         {"cdsLOKXW", "cdsLOBTQ", "cdsLOInOld", "cdsLOOldLogic", "cdsLOPXR", "cdsLOVDT", "cdsLOPHQ",
          "cdsLOAYR", "cdsLOAGD", "cdsLOGlo2p", "cdsLOGPNBut"}) {
        SCOPED_TRACE(view);
        const ProjectTableInfo* info = projectTableInfo(QString::fromLatin1(view));
        ASSERT_TRUE(info);
        auto table = createProjectTableDefinition(info->componentName);
        auto source = createProjectTableDefinition(info->sourceTable);
        EXPECT_EQ(table->activeIndex(), source->activeIndex());
        EXPECT_EQ(info->fileName, projectTableInfo(info->sourceTable)->fileName);
        EXPECT_TRUE(table->isReadOnly());
    }
    // An unknown name gives no table. Names match whatever their letter case, and the table keeps
    // the registered spelling.
    EXPECT_FALSE(createProjectTableDefinition(QStringLiteral("cdsNoSuchTable")));
    EXPECT_EQ(createProjectTableDefinition(QStringLiteral("CDSKXW"))->componentName(),
              QStringLiteral("cdsKXW"));
}

namespace {
// qInstallMessageHandler takes a plain function pointer, so the handler cannot capture anything
// and collects into this global instead. It keeps only messages of the lcData category.
QStringList g_dataLog;
void collectDataLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String(lcData().categoryName()))
        g_dataLog << message;
}
} // namespace

TEST(ProjectTableDefinitions, AFileOfAnEarlierRevisionReadsTheMissingColumnAsEmptyAndGetsIt) {
    test::TempDir dir;
    const struct {
        const char* table;
        const char* dropped;
        const char* kept; // a column whose value must survive
        QVariant keptValue;
    } cases[] = {{"cdsKXW", "DataName", "ActionNr", 7},
                 {"cdsMembers", "ModInfo20", "Name", QStringLiteral("Keuken")},
                 {"cdsMembers", "Pins", "Address", 12},
                 {"cdsLOKXW", "ActionNr", "MemberID", QStringLiteral("1012Ke")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " without " + c.dropped);
        const QString dropped = QString::fromLatin1(c.dropped);
        const QString kept = QString::fromLatin1(c.kept);
        auto table = createProjectTableDefinition(QString::fromLatin1(c.table));
        // An older revision's file: the column is not in its fields, and a column this
        // revision does not know is.
        datapacket::Packet packet = table->toPacket();
        // The dropped field must exist before it is removed; the unknown Retired field then goes
        // last.
        const int field = packet.fieldIndex(dropped);
        ASSERT_GE(field, 0);
        packet.fields.removeAt(field);
        packet.fields.append({QStringLiteral("Retired"), datapacket::FieldType::String, 10, false});
        // A row of invalid values, one per field, with only the kept column and Retired set. Two
        // copies give two rows.
        QList<QVariant> row(packet.fields.size());
        row[packet.fieldIndex(kept)] = c.keptValue;
        row.last() = QStringLiteral("weg");
        packet.rows = {row, row};
        const QString file =
            dir.file(QStringLiteral("%1-%2.xml").arg(QLatin1String(c.table), dropped));
        ASSERT_TRUE(datapacket::writeFile(file, packet).ok());

        // The handler is put back before any ASSERT, so a failed assertion, which returns from the
        // test, cannot leave it installed. The file is loaded twice to check that the missing
        // column is logged once per file, not once per load.
        g_dataLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectDataLog);
        const Status loaded = table->loadFromFile(file);
        const Status again = table->loadFromFile(file);
        qInstallMessageHandler(previous);
        ASSERT_TRUE(loaded.ok()) << loaded.errorText().toStdString();
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(table->recordCount(), 2);
        // The kept value survives the reordered fields. The dropped column reads as an invalid
        // QVariant, not as a default of its type.
        EXPECT_EQ(table->rowValue(table->rowIdAt(0), kept), c.keptValue);
        EXPECT_FALSE(table->rowValue(table->rowIdAt(0), dropped).isValid());
        ASSERT_EQ(g_dataLog.size(), 1) << "once per file: " << g_dataLog.join(u'\n').toStdString();
        EXPECT_TRUE(g_dataLog.first().contains(dropped)) << g_dataLog.first().toStdString();
        EXPECT_TRUE(g_dataLog.first().contains(file)) << g_dataLog.first().toStdString();

        // A search view reads its action table's file but never writes it: its save is
        // refused and the file stays as it is (the action table's save adds the column).
        if (table->isViewOfFile()) {
            const QByteArray before = test::readFileBytes(file);
            EXPECT_FALSE(table->saveToFile(file).ok());
            EXPECT_EQ(test::readFileBytes(file), before);
            continue;
        }
        // The next save writes the column; the file reads back the same.
        ASSERT_TRUE(table->saveToFile(file).ok());
        // After the save, the file holds the dropped column again and no longer the unknown
        // Retired field.
        const auto saved = datapacket::readFile(file);
        ASSERT_TRUE(saved.ok());
        EXPECT_GE(saved->fieldIndex(dropped), 0);
        EXPECT_LT(saved->fieldIndex(QStringLiteral("Retired")), 0);
        // Read through a new definition, the saved file gives the same stored rows as the table
        // that wrote it.
        auto reread = createProjectTableDefinition(QString::fromLatin1(c.table));
        ASSERT_TRUE(reread->loadFromFile(file).ok());
        EXPECT_EQ(reread->storedRows(), table->storedRows());
    }
}

// DataName edits 50 characters, but cdsGlo2P's file declares width 20, as TypesWidthsAndIndexes
// expects. That file width is not applied when the value is read back.
TEST(ProjectTableDefinitions, DataNameKeepsFiftyCharactersWhereTheFileDeclaresTwenty) {
    test::TempDir dir;
    auto glo2p = createProjectTableDefinition(QStringLiteral("cdsGlo2P"));
    ASSERT_TRUE(glo2p->open().ok());
    ASSERT_TRUE(glo2p->append());
    const QString name = QStringLiteral("Interne wachttijd (Sec)");
    // The name has 23 characters. With 40 x's the value is 63 long, and the table cuts it to 50,
    // keeping 27 x's, which is what the read-back expects.
    glo2p->setValue(QStringLiteral("DataName"), name + QString(40, QLatin1Char('x')));
    ASSERT_TRUE(glo2p->post().ok());
    EXPECT_EQ(glo2p->value(QStringLiteral("DataName")).toString().size(), 50);
    ASSERT_TRUE(glo2p->saveToFile(dir.file(QStringLiteral("Glo2P.xml"))).ok());
    const QByteArray bytes = test::readFileBytes(dir.file(QStringLiteral("Glo2P.xml")));
    EXPECT_TRUE(bytes.contains(R"(attrname="DataName" fieldtype="string" WIDTH="20")"));
    auto read = createProjectTableDefinition(QStringLiteral("cdsGlo2P"));
    ASSERT_TRUE(read->loadFromFile(dir.file(QStringLiteral("Glo2P.xml"))).ok());
    EXPECT_EQ(read->value(QStringLiteral("DataName")).toString(),
              name + QString(27, QLatin1Char('x')));
}

// --- The data module ---------------------------------------------------------------------

// A project with three members, the members file written after every post and the member
// views reloaded from it, as the project store does.
class ProjectTablesTest : public ::testing::Test {
protected:
    // The connection is made before any member is added, so each addMember below already saves
    // Members.xml and reloads the views. An ASSERT inside the lambda ends only the lambda, but its
    // failure is still recorded.
    void SetUp() override {
        membersFile = dir.file(QStringLiteral("Members.xml"));
        QObject::connect(&tables, &ProjectTables::membersPosted, [this] {
            ASSERT_TRUE(tables.cdsMembers()->saveToFile(membersFile).ok());
            ASSERT_TRUE(tables.reloadMemberViews(membersFile).ok());
        });
        ASSERT_TRUE(tables.cdsMembers()->open().ok());
        // Keuken names Hal as its screen partner through ScreenID; Hal and Garage have no partner.
        addMember("1010Hal", "Hal", 1, 10, "KXW_3");
        addMember("3025Keuken", "Keuken", 3, 25, "BTQ_1", "1010Hal");
        addMember("0007Garage", "Garage", 0, 7, "GLO2P_1");
    }

    // Appends a member, sets its values and posts it. The post emits membersPosted, which the
    // SetUp connection answers by saving the file and reloading the views.
    void addMember(const char* id, const char* name, int group, int address, const char* version,
                   const char* screenId = "") {
        Table* members = tables.cdsMembers();
        ASSERT_TRUE(members->append());
        members->setValue(QStringLiteral("MemberID"), QString::fromLatin1(id));
        members->setValue(QStringLiteral("Name"), QString::fromLatin1(name));
        members->setValue(QStringLiteral("Group"), group);
        members->setValue(QStringLiteral("Address"), address);
        members->setValue(QStringLiteral("Version"), QString::fromLatin1(version));
        members->setValue(QStringLiteral("ScreenID"), QString::fromLatin1(screenId));
        ASSERT_TRUE(members->post().ok()) << members->errorString().toStdString();
    }

    // Moves cdsMembers to the member; the action tables then show only that member's rows.
    void goToMember(const char* id) {
        ASSERT_TRUE(
            tables.cdsMembers()->locate(QStringLiteral("MemberID"), QString::fromLatin1(id)));
    }

    // Loads one row for the current member into an action table and returns the table on it.
    Table* loadOneRow(const char* table, QVariantMap values) {
        // MemberID is taken from the current member so that the row belongs to it. An action table
        // then shows exactly this one row, which recordCount checks.
        Table* t = tables.table(QString::fromLatin1(table));
        values.insert(QStringLiteral("MemberID"),
                      tables.cdsMembers()->value(QStringLiteral("MemberID")));
        EXPECT_TRUE(t->loadRows({storedRow(*t, values)}).ok());
        EXPECT_EQ(t->recordCount(), 1);
        return t;
    }

    // Declared before tables, dir is destroyed after it, so the folder outlives every table that
    // may still refer to its files.
    test::TempDir dir;
    QString membersFile;
    ProjectTables tables{TextTables()};
};

TEST_F(ProjectTablesTest, EveryTableByItsComponentName) {
    // One table per info. Each is found by its component name in any letter case and has tables as
    // its QObject parent.
    EXPECT_EQ(tables.tables().size(), projectTableInfos().size());
    for (const ProjectTableInfo& info : projectTableInfos()) {
        Table* table = tables.table(info.componentName);
        ASSERT_TRUE(table) << info.componentName.toStdString();
        EXPECT_EQ(table->objectName(), info.componentName);
        EXPECT_EQ(table->parent(), &tables);
    }
    EXPECT_EQ(tables.cdsKXW(), tables.table(QStringLiteral("cdskxw")));
    EXPECT_EQ(tables.cdsLOGlo2p()->objectName(), QStringLiteral("cdsLOGlo2p"));
    EXPECT_EQ(tables.cdsLookBusm()->objectName(), QStringLiteral("cdsLookBusm"));
    EXPECT_EQ(tables.table(QStringLiteral("cdsNothing")), nullptr);
}

TEST_F(ProjectTablesTest, SwitchingTheMemberShowsExactlyItsRowsInIndexOrder) {
    const QStringList members = {"3025Keuken", "1010Hal", "0007Garage"};
    for (const ProjectTableInfo& info : projectTableInfos()) {
        if (info.kind != TableKind::Action)
            continue;
        SCOPED_TRACE(info.componentName.toStdString());
        Table* table = tables.table(info.componentName);
        // Rows of the three members interleaved, each member's slots added in falling order:
        // every slot column (ActionNr, Switch, Register, ScreenNr) falls with them.
        QList<QList<QVariant>> rows;
        // Slots are added from 4 down to 1 with the members interleaved. A correct table must both
        // pick the member's rows and sort them, not keep the order they were loaded in.
        for (int slot = 4; slot >= 1; --slot) {
            for (const QString& member : members) {
                QVariantMap values{{"MemberID", member}};
                for (const char* column : {"ActionNr", "Switch", "Register", "ScreenNr"}) {
                    if (table->columnIndex(QString::fromLatin1(column)) >= 0)
                        values.insert(QString::fromLatin1(column), slot);
                }
                rows.append(storedRow(*table, values));
            }
        }
        ASSERT_TRUE(table->loadRows(rows).ok());
        // Tables without ActionNr are ordered here by ScreenNr. Every slot column a table has got
        // the same value, so either one shows the order.
        const QString slotColumn = table->columnIndex(QStringLiteral("ActionNr")) >= 0
                                       ? QStringLiteral("ActionNr")
                                       : QStringLiteral("ScreenNr");
        for (const QString& member : members) {
            goToMember(member.toLatin1().constData());
            // Four rows for each member, in rising slot order.
            ASSERT_EQ(table->recordCount(), 4);
            for (int pos = 0; pos < 4; ++pos) {
                EXPECT_EQ(table->valueAt(pos, table->columnIndex(QStringLiteral("MemberID"))),
                          QVariant(member));
                EXPECT_EQ(table->valueAt(pos, table->columnIndex(slotColumn)), QVariant(pos + 1));
            }
        }
    }
}

TEST_F(ProjectTablesTest, RowNumberWrittenOnPostFromTheOwningMember) {
    // Member 1010Hal is group 1, address 10. The expected numbers are 117 for ActionNr 7, 119 for
    // Switch 2 with Register 3, and 114 for ScreenNr 4. Moving the member to address 20 turns 117
    // into 127.
    const struct {
        const char* table;
        QVariantMap values;
        const char* numberColumn;
        QVariant expected;
    } cases[] = {
        {"cdsBtq", {{"Switch", 2}, {"Register", 3}}, "BtqModuleID", 119},
        {"cdsAGD", {{"Switch", 2}, {"Register", 3}}, "AGDModuleID", 119},
        {"cdsKXW", {{"ActionNr", 7}}, "KXWModuleID", 117},
        {"cdsInOld", {{"ActionNr", 7}, {"Switch", 2}}, "BtqModuleID", 117},
        {"cdsGPNBut", {{"ActionNr", 7}, {"ScreenNr", 3}}, "GPNButModuleID", 117},
        {"cdsGlo2P", {{"ActionNr", 7}}, "Glo2PModuleID", QStringLiteral("117")},
        {"cdsCQW", {{"ActionNr", 7}}, "CQWModuleID", QStringLiteral("117")},
        {"cdsGPNText", {{"ScreenNr", 4}}, "GPNTextModuleID", 114},
    };
    goToMember("1010Hal"); // group 1, address 10
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Table* table = tables.table(QString::fromLatin1(c.table));
        ASSERT_TRUE(table->open().ok());
        ASSERT_TRUE(table->append());
        // append fills MemberID from the current member before any value is set.
        EXPECT_EQ(table->value(QStringLiteral("MemberID")), QVariant(QStringLiteral("1010Hal")));
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            ASSERT_TRUE(table->setValue(it.key(), it.value()));
        ASSERT_TRUE(table->post().ok()) << table->errorString().toStdString();
        // Glo2P and CQW get the number as text because their row number column is text.
        EXPECT_EQ(table->value(QString::fromLatin1(c.numberColumn)), c.expected);
    }

    // Every post numbers again: the member moved to address 20.
    ASSERT_TRUE(tables.cdsMembers()->setValue(QStringLiteral("Address"), 20));
    ASSERT_TRUE(tables.cdsMembers()->post().ok());
    // Posting the member is not what is checked. The KXW row appended above is edited and posted,
    // and its number then follows the new address.
    Table* kxw = tables.cdsKXW();
    ASSERT_TRUE(kxw->setValue(QStringLiteral("On_Off"), true));
    ASSERT_TRUE(kxw->post().ok());
    EXPECT_EQ(kxw->value(QStringLiteral("KXWModuleID")), QVariant(127));

    // The panel texts' number stays out of the file.
    ASSERT_TRUE(tables.cdsGPNText()->saveToFile(dir.file(QStringLiteral("GPNText.xml"))).ok());
    EXPECT_FALSE(
        test::readFileBytes(dir.file(QStringLiteral("GPNText.xml"))).contains("GPNTextModuleID"));
}

TEST_F(ProjectTablesTest, MemberValidationRefusesTheGroupFirstAndKeepsTheRowInEdit) {
    // Group is checked before address: 16/256 reports the group. A refused post keeps the row in
    // Insert with the entered value and emits no membersPosted, and cancel drops the row before
    // the next case.
    const struct {
        int group;
        int address;
        const char* message; // empty: posted
    } cases[] = {
        {15, 255, ""},
        {16, 0, "Group not in 0..15"},
        {-1, 0, "Group not in 0..15"},
        {0, 256, "Address not in 0..255"},
        {0, -1, "Address not in 0..255"},
        {16, 256, "Group not in 0..15"},
    };
    Table* members = tables.cdsMembers();
    // Counts membersPosted emissions; it is cleared at the start of each case.
    QSignalSpy posted(&tables, &ProjectTables::membersPosted);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.address);
        posted.clear();
        ASSERT_TRUE(members->append());
        members->setValue(QStringLiteral("MemberID"), QStringLiteral("new%1").arg(++n));
        members->setValue(QStringLiteral("Group"), c.group);
        members->setValue(QStringLiteral("Address"), c.address);
        const Status status = members->post();
        // An empty message marks the one case expected to post: 15 and 255 are the upper bounds.
        if (*c.message == 0) {
            EXPECT_TRUE(status.ok());
            EXPECT_EQ(posted.size(), 1);
            continue;
        }
        EXPECT_EQ(status.errorText(), QString::fromLatin1(c.message));
        EXPECT_EQ(members->state(), Table::State::Insert);
        EXPECT_EQ(members->value(QStringLiteral("Group")), QVariant(c.group));
        EXPECT_EQ(posted.size(), 0);
        members->cancel();
    }
    // An existing member edited out of range stays in edit as well; no group is refused too.
    goToMember("1010Hal");
    ASSERT_TRUE(members->setValue(QStringLiteral("Address"), 300));
    EXPECT_EQ(members->post().errorText(), QStringLiteral("Address not in 0..255"));
    EXPECT_EQ(members->state(), Table::State::Edit);
    // An invalid QVariant for Group is refused with the same group message.
    ASSERT_TRUE(members->setValue(QStringLiteral("Group"), QVariant()));
    EXPECT_EQ(members->post().errorText(), QStringLiteral("Group not in 0..15"));
    members->cancel();
}

TEST_F(ProjectTablesTest, PostedMemberIsFoundInTheReloadedViewsWhichNeverWriteTheFile) {
    // Posting Zolder saves Members.xml and reloads the views through the SetUp connection, so the
    // views find the new member straight away.
    addMember("15255Zolder", "Zolder", 15, 255, "PXR_2");
    Table* lookup1 = tables.cdsLookup1();
    const RowId row = lookup1->findKey(QStringLiteral("cdsLookup1IndexMemberID"),
                                       {QStringLiteral("15255Zolder")});
    // findKey gives 0 when no row has the key.
    ASSERT_NE(row, 0u);
    EXPECT_EQ(lookup1->rowValue(row, QStringLiteral("Name")), QVariant(QStringLiteral("Zolder")));
    const auto member = tables.findMember(QStringLiteral("15255Zolder"));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->group, 15);
    EXPECT_EQ(member->address, 255);
    // Four members now. The view's current row is the BTQ_1 member because BTQ_1 sorts before
    // GLO2P_1, KXW_3 and PXR_2.
    EXPECT_EQ(tables.cdsLookup()->recordCount(), 4);
    EXPECT_EQ(tables.cdsLookup()->value(QStringLiteral("Version")),
              QVariant(QStringLiteral("BTQ_1"))); // ordered by Version, Group, Address

    // The views refuse every change and reloading them leaves the file as it was.
    const QByteArray before = test::readFileBytes(membersFile);
    // Each view fails the same three changes, and append leaves the read-only error with the
    // view's component name.
    for (Table* view : {tables.cdsLookup(), tables.cdsLookup1(), tables.cdsLOKXW()}) {
        SCOPED_TRACE(view->componentName().toStdString());
        EXPECT_FALSE(view->append());
        EXPECT_EQ(view->errorString(),
                  view->componentName() + QStringLiteral(": Cannot modify a read-only dataset"));
        EXPECT_FALSE(view->setValue(QStringLiteral("MemberID"), QStringLiteral("x")));
        EXPECT_FALSE(view->remove().ok());
    }
    // Reloading reads Members.xml and must leave its bytes unchanged.
    ASSERT_TRUE(tables.reloadMemberViews(membersFile).ok());
    EXPECT_EQ(test::readFileBytes(membersFile), before);
}

TEST_F(ProjectTablesTest, ScreenColumnsNameThePartnerMember) {
    Table* members = tables.cdsMembers();
    goToMember("3025Keuken");
    // Keuken's ScreenID is 1010Hal, so its screen columns show Hal's address 10, group 1 and name.
    EXPECT_EQ(members->value(QStringLiteral("ScreenAddress")), QVariant(10));
    EXPECT_EQ(members->value(QStringLiteral("ScreenGroup")), QVariant(1));
    EXPECT_EQ(members->value(QStringLiteral("ScreenName")), QVariant(QStringLiteral("Hal")));
    goToMember("1010Hal");
    // Hal has an empty ScreenID and gets 0, 0 and an empty text, not invalid values.
    EXPECT_EQ(members->value(QStringLiteral("ScreenAddress")), QVariant(0));
    EXPECT_EQ(members->value(QStringLiteral("ScreenGroup")), QVariant(0));
    EXPECT_EQ(members->value(QStringLiteral("ScreenName")), emptyText);
    // The partner renamed: seen once the views are reloaded after the post.
    ASSERT_TRUE(members->setValue(QStringLiteral("Name"), QStringLiteral("Inkomhal")));
    // The post runs the save and reload from SetUp, so Keuken's ScreenName changes without any
    // edit to Keuken.
    ASSERT_TRUE(members->post().ok());
    goToMember("3025Keuken");
    EXPECT_EQ(members->value(QStringLiteral("ScreenName")), QVariant(QStringLiteral("Inkomhal")));
}

TEST_F(ProjectTablesTest, DerivedTargetColumnsThroughTheTables) {
    // Every row is loaded for Keuken. The rules match deriveActionRow's cases, reached through
    // each table's calculated columns, and only the listed columns are checked.
    goToMember("3025Keuken");
    const struct {
        const char* table;
        QVariantMap values;
        QVariantMap expected;
    } cases[] = {
        {"cdsKXW",
         {{"ActionID", "1010Hal"}, {"Function", 48}, {"ActionNr", 50}},
         {{"Aad", 10}, {"Agr", 1}, {"AName", "Hal"}, {"Afct", "Set"}, {"AActionNr", 8}}},
        {"cdsKXW",
         {{"ActionID", "PAUZE130"}},
         {{"Aad", 30},
          {"Agr", 1},
          {"AName", "Internal Pauze: 30 sec"},
          {"Afct", emptyText},
          {"AActionNr", none}}},
        {"cdsKXW", {{"ActionID", "PAUZE25"}}, {{"AName", "Internal Pauze: 5 min"}}},
        {"cdsKXW",
         {{"ActionID", "RELTIM60"}},
         {{"Aad", 60}, {"Agr", 0}, {"AName", "Timer Value: 60"}}},
        {"cdsKXW", {{"ActionID", "PAUZE"}}, {{"Aad", 0}, {"Agr", 0}, {"AName", "PAUZE"}}},
        {"cdsKXW", {{"ActionID", "RELTIM"}}, {{"Aad", 0}, {"Agr", 0}, {"AName", "RELTIM"}}},
        {"cdsOldLogic",
         {{"ActionID", "PAUZE812"}},
         {{"Aad", 12}, {"Agr", 8}, {"AName", "Internal Pauze: 12 sec"}}},
        {"cdsOldLogic", {{"ActionID", "PAUZE112"}}, {{"AName", "Internal Pauze: 12 min"}}},
        {"cdsPXR",
         {{"ActionID", "DATAW"},
          {"DataAd", 5},
          {"DataGr", 8},
          {"DataName", "Tijd in seconden"},
          {"Function", 224}},
         {{"Aad", 5}, {"Agr", 8}, {"AName", "Tijd in seconden"}, {"Afct", "Data"}}},
        {"cdsPXR", {{"ActionID", "PAUZE130"}}, {{"Aad", 0}, {"Agr", 0}, {"AName", emptyText}}},
        {"cdsBtq",
         {{"ActionID", ""}, {"Flank", 5}},
         {{"Aad", 0}, {"Agr", 0}, {"AName", "Pulsteller"}, {"Afct", "---"}, {"Aflank", "---"}}},
        {"cdsBtq",
         {{"ActionID", "PushPulse"}, {"DataAd", 3}, {"DataGr", 3}, {"DataName", "Push - Pulse"}},
         {{"Aad", 3}, {"Agr", 3}, {"AName", "Push - Pulse"}}},
        {"cdsBtq",
         {{"ActionID", "0007Garage"}, {"Flank", 1}, {"Function", 32}},
         {{"Aad", 7},
          {"Agr", 0},
          {"AName", "Garage"},
          {"Afct", "Toggle"},
          {"Aflank", "Indrukken"}}},
        {"cdsGPNBut", {{"ActionID", "1010Hal"}, {"Flank", 4}}, {{"Aflank", "Lang drukken"}}},
        {"cdsAGD", {{"ActionID", "1010Hal"}, {"Function", 17}}, {{"Afct", "****"}}},
        {"cdsGlo2P",
         {{"ActionID", "gone"}, {"Function", 16}},
         {{"Aad", 0}, {"Agr", 0}, {"AName", emptyText}, {"Afct", "Reset"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.table << " " << c.values.value("ActionID").toString().toStdString());
        // Each case replaces the table's rows with this single row, so earlier cases leave nothing
        // behind.
        Table* table = loadOneRow(c.table, c.values);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(table->value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(ProjectTablesTest, RemovedTargetShowsNothingOnceTheViewsAreReloaded) {
    goToMember("3025Keuken");
    Table* kxw = loadOneRow("cdsKXW", {{"ActionID", "0007Garage"}});
    EXPECT_EQ(kxw->value(QStringLiteral("AName")), QVariant(QStringLiteral("Garage")));
    // calculatedChanged must fire on the reload, so the KXW row recomputes its target without
    // being edited.
    QSignalSpy recalculated(kxw, &Table::calculatedChanged);

    goToMember("0007Garage");
    // The test saves the file and reloads the views itself rather than relying on the
    // membersPosted connection.
    ASSERT_TRUE(tables.cdsMembers()->remove().ok());
    ASSERT_TRUE(tables.cdsMembers()->saveToFile(membersFile).ok());
    ASSERT_TRUE(tables.reloadMemberViews(membersFile).ok());
    EXPECT_FALSE(recalculated.isEmpty());

    goToMember("3025Keuken");
    EXPECT_EQ(kxw->value(QStringLiteral("Aad")), QVariant(0));
    EXPECT_EQ(kxw->value(QStringLiteral("Agr")), QVariant(0));
    EXPECT_EQ(kxw->value(QStringLiteral("AName")), emptyText);
}

TEST_F(ProjectTablesTest, SearchViewsShowEveryMembersRowsWithTheFunctionName) {
    Table* kxw = tables.cdsKXW();
    // Two KXW rows of different members both point at Garage. The search view reads the file that
    // cdsKXW writes and shows both.
    ASSERT_TRUE(kxw->loadRows({storedRow(*kxw, {{"MemberID", "1010Hal"},
                                                {"ActionID", "0007Garage"},
                                                {"Function", 48},
                                                {"ActionNr", 9}}),
                               storedRow(*kxw, {{"MemberID", "0007Garage"},
                                                {"ActionID", "0007Garage"},
                                                {"Function", 16},
                                                {"ActionNr", 3}})})
                    .ok());
    ASSERT_TRUE(kxw->saveToFile(dir.file(QStringLiteral("KXW.xml"))).ok());
    Table* view = tables.cdsLOKXW();
    ASSERT_TRUE(view->loadFromFile(dir.file(QStringLiteral("KXW.xml"))).ok());
    // The filter keeps both rows, ordered by MemberID then ActionNr, so 0007Garage's row is first.
    ASSERT_TRUE(view->applyFilter(QStringLiteral("ActionID = '0007Garage'")).ok());
    ASSERT_EQ(view->recordCount(), 2);
    EXPECT_EQ(view->valueAt(0, view->columnIndex(QStringLiteral("MemberID"))),
              QVariant(QStringLiteral("0007Garage"))); // MemberID, ActionNr order
    EXPECT_EQ(view->valueAt(0, view->columnIndex(QStringLiteral("Afct"))),
              QVariant(QStringLiteral("Reset")));
    EXPECT_EQ(view->valueAt(1, view->columnIndex(QStringLiteral("Afct"))),
              QVariant(QStringLiteral("Set")));

    Table* agd = tables.cdsLOAGD();
    // The AGD search view also turns function 17 into ****, as deriveActionRow does under the AGD
    // rules.
    ASSERT_TRUE(agd->loadRows({storedRow(*agd, {{"MemberID", "1010Hal"}, {"Function", 17}})}).ok());
    EXPECT_EQ(agd->value(QStringLiteral("Afct")), QVariant(QStringLiteral("****")));
}

TEST_F(ProjectTablesTest, ReadOutBufferColumns) {
    // The same bytes as the deriveReadOut tests, now read from table columns. Only LSB, MSB and
    // LSB1 are stored; On_Off, Flank, Function, Group and AFct are derived for each row. The
    // struct order (lsb, lsb1, msb) differs from the stored order.
    const struct {
        int lsb;
        int lsb1;
        int msb;
        bool onOff;
        int flank;
        int function;
        int group;
        const char* afct;
    } cases[] = {
        {1, 130, 0x35, true, 1, 0x30, 5, "Set"},
        {0, 3, 0, false, 2, 0, 0, "Null"},
        {1, 2, 0x31, true, 1, 0x30, 1, "Set"}, // on by its function byte; the edge code stays
        {1, 128 + 64, 0x10, true, 9, 0x10, 0, "Reset"},
        {0, 7, 0, false, 7, 0, 0, "Null"},
        // The relay's ventilator in group 0 (function Null): on by its address byte, as the
        // copy button keeps it.
        {12, 0, 0, true, 0, 0, 0, "Null"},
    };
    Table* readOut = tables.cdsReadOut();
    QList<QList<QVariant>> rows;
    for (const auto& c : cases)
        rows.append(storedRow(*readOut, {{"LSB", c.lsb}, {"MSB", c.msb}, {"LSB1", c.lsb1}}));
    ASSERT_TRUE(readOut->loadRows(rows).ok());
    // Rows are read back by position, in the order they were loaded.
    int pos = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lsb << "/" << c.lsb1 << "/" << c.msb);
        const auto at = [&](const char* column) {
            return readOut->valueAt(pos, readOut->columnIndex(QString::fromLatin1(column)));
        };
        EXPECT_EQ(at("On_Off"), QVariant(c.onOff));
        EXPECT_EQ(at("Flank"), QVariant(c.flank));
        EXPECT_EQ(at("Function"), QVariant(c.function));
        EXPECT_EQ(at("Group"), QVariant(c.group));
        EXPECT_EQ(at("AFct"), QVariant(QString::fromLatin1(c.afct)));
        ++pos;
    }
}

TEST_F(ProjectTablesTest, BusMonitorLogInBothOrders) {
    // Both logs share the Nr column and the index name cdsBusMonitorIndex-ID. By default rows
    // loaded as 1, 3, 2 read back 1 first and 3 last, and the rows with only Nr have no Date or
    // Time.
    for (Table* log : {tables.cdsBusMonitor(), tables.cdsLookBusm()}) {
        SCOPED_TRACE(log->componentName().toStdString());
        ASSERT_TRUE(
            log->loadRows(
                   {storedRow(*log, {{"Nr", 1}, {"Date", "5/01/2013"}, {"Time", "10:00:01"}}),
                    storedRow(*log, {{"Nr", 3}}), storedRow(*log, {{"Nr", 2}})})
                .ok());
        const int nr = log->columnIndex(QStringLiteral("Nr"));
        EXPECT_EQ(log->valueAt(0, nr), QVariant(1));
        EXPECT_EQ(log->valueAt(2, nr), QVariant(3));
        // The -ID index reverses the order: Nr 3 comes first, and the dated row with Nr 1 moves to
        // the last position with its Date.
        ASSERT_TRUE(log->setActiveIndex(QStringLiteral("cdsBusMonitorIndex-ID")));
        EXPECT_EQ(log->valueAt(0, nr), QVariant(3));
        EXPECT_EQ(log->valueAt(2, nr), QVariant(1));
        EXPECT_EQ(log->valueAt(2, log->columnIndex(QStringLiteral("Date"))),
                  QVariant(QStringLiteral("5/01/2013")));
    }
}

} // namespace

/*
 * Checks the conversion tables against fixed expectations: each table's exact column list and a
 * write-then-read round trip, the file and folder names, float columns that come back bit for bit
 * from a saved file, lines that follow the current module row, and import filter expressions.
 * Expected column lists are written in a compact form and widened by expand() before they are
 * compared with what test::expectRoundTrip sees. Tables reached through a ConversionTables object
 * are used by pointer or reference. createConversionTableDefinition instead returns a fresh table
 * that the caller owns through unique_ptr, so the float test writes with one instance and reads
 * with another.
 */
#include "data/conversion_tables.h"
#include "data/datapacket/datapacket.h"
#include "pctouch/table_round_trip.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace zvr;
using namespace zvr::data;

namespace {

// "RES1-3:i2" -> "RES1:i2 RES2:i2 RES3:i2": the expected FIELD lists, written compactly.
QString expand(const QString& fields) {
    QStringList words;
    for (const QString& word : fields.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(u':', 0, 0);
        const QString rest = word.section(u':', 1);
        // Only a word whose name part holds a dash is a range. The last dash is used, and the type
        // part after the first colon, such as "string:40", is copied unchanged onto every expanded
        // word.
        const int dash = name.lastIndexOf(u'-');
        if (dash < 0) {
            words << word;
            continue;
        }
        // Walks back over the digits before the dash to find the start number. For "RES1-3" the
        // dash is at 4 and first stops at 3, so the prefix is "RES" and the range runs from 1 to
        // 3.
        int first = dash;
        while (first > 0 && name[first - 1].isDigit())
            --first;
        // Both ends are inclusive, and a range whose end is below its start adds no word.
        for (int n = name.mid(first, dash - first).toInt(); n <= name.mid(dash + 1).toInt(); ++n)
            words << name.left(first) + QString::number(n) + u':' + rest;
    }
    return words.join(u' ');
}

// Shared by cdsOutlogicDbfXml and cdsDispTouchDbfXml, which must have the same columns. VOLGNUM
// sits at position 14 here, and the line test below relies on that.
const QString kLogicLineFields =
    "NAAMMODULE:string:35 NAAMKONTAK:string:35 GROEP:i2 ADRES:i2 ACTIENR:i2 "
    "ACTIENAAM:string:20 REGISTER:i2 FUNCTIE:string:10 ACTADRES:i2 ACTGROEP:i2 "
    "ACTUITGANG:string:35 FLANK:string:30 IN_OUT:string:8 AAN_AF:i2 VOLGNUM:i2 FCTTEXT:i2 "
    "FLKTEXT:i2 I_OTEXT:i2 VERSIE:string:10 RESERVE20:string:10";

// Also checks order: the i-th name of conversionTableNames(), the i-th entry of tables() and
// table(name) must all agree.
TEST(ConversionTables, EveryTableWritesItsColumnsAndReadsBackTheSameRows) {
    const QList<std::pair<QString, QString>> withFile = {
        {"cdsOutputsDbfXml",
         "NAAMMODULE:string:35 NAAMKONTAK:string:35 GROEP:i2 ADRES:i2 OPSTART:i2 MASTER:i2 "
         "REFRESH:i2 INVERS:i2 RESER1-4:i2 SOORT:i2 VERSIE:string:10 RUBRIEK1-10:string:40 "
         "AND:i2 OR:i2 INP:i2 CYCLUS:i2 KLOK:i2 RES1-3:i2"},
        {"cdsOutlogicDbfXml", kLogicLineFields},
        {"cdsInputsDbfXml",
         "NAAMMODULE:string:35 NAAMKONTAK:string:35 PRINTNUMME:i2 PRINTGROEP:i2 SCHAKELAAR:i2 "
         "REGISTER:i2 FUNCTIE:string:10 ADRES:i2 GROEP:i2 UITGANG:string:35 FLANK:string:30 "
         "IN_OUT:string:8 AAN_AF:i2 FCTTEXT:i2 FLKTEXT:i2 I_OTEXT:i2 NDATA:i2 NTIJD:i2 "
         "PROGF1-5:i2"},
        {"cdsKlokDispDBFXml",
         "SEC:i2 SECTELLER:r8 MIN:i2 MINTELLER:r8 UUR:i2 WEEKDAG:i2 DAG:i2 DAGTELLER:i2 "
         "MAAND:i2 JAAR:i2 WEEKNR:i2 DOMOADRES:i2 DOMOGROEP:i2 DOMONAAM:string:35 ACTIENR:i2 "
         "ACTIEADRES:i2 ACTIEGROEP:i2 ACTIEFCT:i2 ACTFCTNAAM:string:30 ACTIEAAN_AF:i2 "
         "ACTIENAAM:string:30 RES1-10:string:6"},
        {"cdsKlokDbfXml",
         "SEC:i2 SECTELLER:r8 MIN:i2 MINTELLER:r8 UUR:i2 WEEKDAG:string:2 DAG:i2 DAGTELLER:i2 "
         "MAAND:i2 JAAR:i2 WEEKNR:i2 DOMOADRES:i2 DOMOGROEP:i2 DOMONAAM:string:35 ACTIENR:i2 "
         "ACTIEADRES:i2 ACTIEGROEP:i2 ACTIEFCT:i2 ACTFCTNAAM:string:20 ACTIEAAN_AF:i2 "
         "ACTIENAAM:string:35 RESERVE1-3:r8 RUBRIEK1:r8"},
        {"cdsDispTouchDbfXml", kLogicLineFields},
        {"cdsRc5DbfXml",
         "NAAMMODULE:string:35 PRINTNUMME:string:3 PRINTGROEP:i2 NAAMKONTAK:string:35 "
         "UITGANG:string:35 KANNR:i2 GROEP:i2 ADRES:i2 FUNCTIE:string:10 VERSIE:string:10"},
        {"cdsKnopTouchDbFXml",
         "PRINTNUMME:i2 PRINTGROEP:i2 NAAMMODULE:string:35 SCHERMNR:i2 SCHAKELAAR:i2 "
         "REGISTER:i2 GROEP:i2 ADRES:i2 UITGANG:string:35 FUNCTIE:string:10 FLANK:string:30 "
         "IN_OUT:string:8 AAN_AF:i2 VOLGNUM:r8 FCTTEXT:i2 FLKTEXT:i2 I_OTEXT:i2 "
         "NAAMKONTAK:string:35 PROGF1-9:i2 PROGF0:i2 BLOKW:i2 BLOKX:i2 BLOKY:i2 BLOKZ:i2"},
        {"cdsBtqDbfXml",
         "NAAMMODULE:string:35 CONTACT:string:35 PRINTGR:i2 PRINTAD:i2 SCHAK:i2 REG:i2 GROEP:i2 "
         "ADRES:i2 UITGANG:string:35 FUNCTIE:string:20 FLANK:string:30 ON_OFF:i2 VOLGNUM:r8 "
         "PINS:i2 LED:i2 T1:i2 T2:i2"},
    };
    ConversionTables tables;
    // Equal sizes make the loop below cover every table, with none left unchecked.
    ASSERT_EQ(tables.tables().size(), withFile.size());
    for (qsizetype i = 0; i < withFile.size(); ++i) {
        const auto& [name, fields] = withFile[i];
        // value(i) yields an empty string past the end, so a shorter name list fails this check
        // instead of reading out of range.
        EXPECT_EQ(conversionTableNames().value(i), name);
        Table* table = tables.table(name);
        ASSERT_TRUE(table) << name.toStdString();
        EXPECT_EQ(tables.tables()[i], table);
        // The init-capture copies the structured binding, which a lambda cannot capture by name
        // before C++20. The factory gives expectRoundTrip a fresh table to read back into.
        test::expectRoundTrip(*table, expand(fields),
                              [name = name] { return createConversionTableDefinition(name); });
    }

    // The schemas without a file write and read as well.
    const QStringList schemaOnly = {"cdsMpntDbfXml",     "cdsGraf_TouchDbfXml", "cdsGrafOutDbfXml",
                                    "cdsGrafTreeDbfXml", "cdsMuziekDbfXml",     "cdsToetDBFXml"};
    EXPECT_EQ(legacySchemaOnlyTableNames(), schemaOnly);
    for (const QString& name : schemaOnly) {
        std::unique_ptr<Table> table = createConversionTableDefinition(name);
        ASSERT_TRUE(table) << name.toStdString();
        EXPECT_TRUE(conversionFileName(name).isEmpty());
        // The expected field list comes from the table itself, so for these schemas the check is
        // only that writing and reading agree, not that they have a fixed column list.
        const QString fields = test::describeFields(table->toPacket().fields);
        test::expectRoundTrip(*table, fields,
                              [name] { return createConversionTableDefinition(name); });
    }
    auto music = createConversionTableDefinition("cdsMuziekDbfXml");
    // The parts add up to 60 stored columns. TS4 and TV3 sample one column type and one width from
    // among them.
    EXPECT_EQ(music->storedColumns().size(), 3 + 28 + 3 + 4 + 12 + 10);
    EXPECT_EQ(music->column(music->columnIndex("TS4")).type, ColumnType::SmallInt);
    EXPECT_EQ(music->column(music->columnIndex("TV3")).width, 30);

    // The name without its suffix is unknown and yields nullptr. The schema-only names are
    // likewise absent from the ConversionTables set.
    EXPECT_EQ(createConversionTableDefinition("cdsOutputs"), nullptr);
    EXPECT_EQ(tables.table("cdsMpntDbfXml"), nullptr);
}

// The file name cannot be derived from the table name alone: cdsKlokDispDBFXml gives
// KlokDisp.Dbf.xml, and cdsKnopTouchDbFXml gives the lower-case knop_touch.Dbf.xml.
TEST(ConversionTables, FileNamesInTheConversionFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"cdsOutputsDbfXml", "Outputs.Dbf.xml"}, {"cdsOutlogicDbfXml", "Outlogic.Dbf.xml"},
        {"cdsInputsDbfXml", "Inputs.Dbf.xml"},   {"cdsKlokDispDBFXml", "KlokDisp.Dbf.xml"},
        {"cdsKlokDbfXml", "Klok.Dbf.xml"},       {"cdsDispTouchDbfXml", "DispTouch.Dbf.xml"},
        {"cdsRc5DbfXml", "Rc5.Dbf.xml"},         {"cdsKnopTouchDbFXml", "knop_touch.Dbf.xml"},
        {"cdsBtqDbfXml", "Btq.Dbf.xml"},
    };
    for (const auto& [table, file] : cases)
        EXPECT_EQ(conversionFileName(table), file) << table;
    EXPECT_EQ(conversionFolderName(), "ZVRConversionFiles");
}

// Float columns keep every bit of their value through a file, whatever the decimal form.
TEST(ConversionTables, FloatColumnsRoundTripExactly) {
    // A decimal text written with too few digits would lose bits on these values. 0.1 and 1/3 have
    // no exact short form, min, denorm_min and max are the extremes, and 65.0 is a whole number.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -2.5e10,
                             12345.678901234567,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             65.0};
    std::unique_ptr<Table> klok = createConversionTableDefinition("cdsKlokDbfXml");
    const QStringList floats = {"SECTELLER", "MINTELLER", "RESERVE1",
                                "RESERVE2",  "RESERVE3",  "RUBRIEK1"};
    QList<QList<QVariant>> rows;
    for (double value : values) {
        QList<QVariant> row(klok->storedColumns().size());
        for (const QString& column : floats)
            row[klok->storedColumns().indexOf(klok->columnIndex(column))] = value;
        rows << row;
    }
    ASSERT_TRUE(klok->loadRows(rows).ok());
    test::TempDir dir;
    const QString path = dir.file("Klok.Dbf.xml");
    ASSERT_TRUE(klok->saveToFile(path).ok());

    // A second, fresh definition reads the file, so the values can only come from what was
    // written.
    std::unique_ptr<Table> read = createConversionTableDefinition("cdsKlokDbfXml");
    ASSERT_TRUE(read->loadFromFile(path).ok());
    const QList<QList<QVariant>> back = read->storedRows();
    ASSERT_EQ(back.size(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const QString& column : floats) {
            const int at = int(read->storedColumns().indexOf(read->columnIndex(column)));
            const double got = back[r][at].toDouble();
            // Compares the raw eight bytes, so each value must come back with the same bit
            // pattern, not merely print the same.
            EXPECT_EQ(std::memcmp(&got, &values[r], sizeof got), 0)
                << column.toStdString() << " " << values[r] << " read as " << got;
        }
    }
}

TEST(ConversionTables, LinesFollowTheirLegacyModuleInOrder) {
    ConversionTables tables;
    Table& modules = *tables.cdsOutputsDbfXml();
    // Positions 0, 2 and 3 are NAAMMODULE, GROEP and ADRES in the cdsOutputsDbfXml field list.
    auto moduleRow = [&](const char* name, int group, int address) {
        QList<QVariant> row(modules.storedColumns().size());
        row[0] = name;
        row[2] = group;
        row[3] = address;
        return row;
    };
    // The rows are loaded out of order. Garage (group 1, address 2) sorts before Keuken (3, 25),
    // so Garage becomes the current module.
    ASSERT_TRUE(modules.loadRows({moduleRow("Keuken", 3, 25), moduleRow("Garage", 1, 2)}).ok());
    EXPECT_EQ(modules.value("NAAMMODULE"), "Garage"); // by Groep, Adres

    Table& lines = *tables.cdsOutlogicDbfXml();
    auto lineRow = [&](const char* module, int volgnum) {
        QList<QVariant> row(lines.storedColumns().size());
        row[0] = module;
        row[14] = volgnum; // VOLGNUM
        return row;
    };
    // Module names differ in case and VOLGNUM values arrive unsorted, to show that matching
    // ignores case and that each module's lines are ordered by VOLGNUM.
    ASSERT_TRUE(lines
                    .loadRows({lineRow("Keuken", 13), lineRow("GARAGE", 7), lineRow("keuken", 6),
                               lineRow("Keuken", 20), lineRow("Garage", 6)})
                    .ok());
    auto shown = [&] {
        QStringList out;
        for (int i = 0; i < lines.recordCount(); ++i)
            out << lines.valueAt(i, 0).toString() + u'/' + lines.valueAt(i, 14).toString();
        return out;
    };
    // With Garage current, only its two lines show, 6 before 7. After next() moves to Keuken, its
    // three lines show as 6, 13, 20, whatever order they were loaded in.
    EXPECT_EQ(shown(), QStringList({"Garage/6", "GARAGE/7"}));
    ASSERT_TRUE(modules.next());
    EXPECT_EQ(shown(), QStringList({"keuken/6", "Keuken/13", "Keuken/20"}));

    // The module's other line tables follow it as well; the panel buttons do not.
    Table& inputs = *tables.cdsInputsDbfXml();
    Table& btq = *tables.cdsBtqDbfXml();
    // The master links and the active index are checked once the tables are open. The panel
    // buttons table has no master.
    ASSERT_TRUE(inputs.open().ok());
    ASSERT_TRUE(btq.open().ok());
    EXPECT_EQ(inputs.master(), &modules);
    EXPECT_EQ(btq.master(), &modules);
    EXPECT_EQ(tables.cdsKnopTouchDbFXml()->master(), nullptr);
    EXPECT_EQ(inputs.activeIndex(), "cdsInputsDbfXmlIndex");
}

// The legacy import finds modules and lines by these filters.
TEST(ConversionTables, ImportFiltersFindTheirColumns) {
    ConversionTables tables;
    Table& modules = *tables.cdsOutputsDbfXml();
    const int rubriek2 = modules.columnIndex("RUBRIEK2");
    const int versie = modules.columnIndex("VERSIE");
    const int andUsed = modules.columnIndex("AND");
    QList<QVariant> keuken(modules.storedColumns().size()), hal(keuken);
    keuken[0] = "Keuken";
    keuken[versie] = "cs_2";
    keuken[rubriek2] = "Licht KEUKEN";
    keuken[andUsed] = 1;
    hal[0] = "Hal";
    hal[versie] = "hv_1";
    hal[rubriek2] = "keuken";
    hal[andUsed] = 0;
    ASSERT_TRUE(modules.loadRows({keuken, hal}).ok());
    // The first filter matches only Keuken, because Like ignores case ("Licht KEUKEN") and Hal has
    // And=0. The second matches only Hal, where '=' against 'hv*' accepts "hv_1". The third finds
    // Keuken by '%e%', but its Versie is "cs_2". The fourth finds nothing, because Adres and Groep
    // were left empty.
    const std::pair<const char*, int> cases[] = {
        {"(And=1) and (Rubriek2 Like '%keuken%')", 1},
        {"(NaamModule like '%a%') and (Versie  = 'hv*')", 1},
        {"(NaamModule like '%e%') and (Versie  = 'hv*')", 0},
        {"Adres = '0' and Groep = '0'", 0},
    };
    for (const auto& [filter, count] : cases) {
        ASSERT_TRUE(modules.applyFilter(filter).ok()) << filter;
        EXPECT_EQ(modules.recordCount(), count) << filter;
    }
    // Only checks that the VOLGNUM range filter is accepted for the line table.
    EXPECT_TRUE(tables.cdsOutlogicDbfXml()->setFilter("(volgnum >= 6 and volgnum <=12)").ok());
}

} // namespace

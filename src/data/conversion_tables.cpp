/*
 * Builds the in-memory tables for the legacy conversion files from compact text schemas. Each
 * Schema gives a table's name, its file, its columns in a one-word-per-column notation and,
 * optionally, index fields. parseColumns expands that notation into Column objects, and makeTable
 * creates a Table with those columns plus, when index fields are given, a case-insensitive index
 * made active. ConversionTables builds one table for each schema that has a file, then calls
 * setMasterLink on the flagged ones with cdsOutputsDbfXml and NAAMMODULE. All name lists and
 * lookups read the same static schema list, so its order decides the order of the tables.
 */
#include "data/conversion_tables.h"

#include <QRegularExpression>

namespace zvr::data {

using namespace Qt::StringLiterals;

namespace {

// A legacy table's columns in file order, one "NAME:type" per word: type "t" + width for
// text (plain "t": 20 characters), "s" for a small integer, "f" for a float; "RES1-3:s"
// stands for RES1, RES2, RES3.
struct Schema {
    // The component name the table is created with and looked up by.
    QString name;
    QString file; // in the conversion folder; empty: no file
    // Column words in the notation above: for example "GROEP:s" is a small integer and
    // "VERSIE:t10" is text of 10 characters.
    QString columns;
    QStringList indexFields;      // empty: no index
    bool detailOfModules = false; // linked to cdsOutputsDbfXml on NaamModule
};

// Used unchanged by both cdsOutlogicDbfXml and cdsDispTouchDbfXml.
const QString kOutlogicColumns =
    u"NAAMMODULE:t35 NAAMKONTAK:t35 GROEP:s ADRES:s ACTIENR:s ACTIENAAM:t20 REGISTER:s "
    "FUNCTIE:t10 ACTADRES:s ACTGROEP:s ACTUITGANG:t35 FLANK:t30 IN_OUT:t8 AAN_AF:s VOLGNUM:s "
    "FCTTEXT:s FLKTEXT:s I_OTEXT:s VERSIE:t10 RESERVE20:t10"_s;

// The clock line columns; the two clock tables differ in WEEKDAG, the widths of
// ACTFCTNAAM and ACTIENAAM, and their tails.
QString clockColumns(const QString& weekday, const QString& functionName, const QString& actionName,
                     const QString& tail) {
    // WEEKDAG takes whatever type word is given, which may be a text ("t2") as well as "s". The
    // three type words and the tail fill %1 to %4 in order.
    return u"SEC:s SECTELLER:f MIN:s MINTELLER:f UUR:s WEEKDAG:%1 DAG:s DAGTELLER:s MAAND:s "
           "JAAR:s WEEKNR:s DOMOADRES:s DOMOGROEP:s DOMONAAM:t35 ACTIENR:s ACTIEADRES:s "
           "ACTIEGROEP:s ACTIEFCT:s ACTFCTNAAM:%2 ACTIEAAN_AF:s ACTIENAAM:%3 %4"_s.arg(
               weekday, functionName, actionName, tail);
}

QString musicColumns() {
    // For each number 1 to 4 in turn, this appends seven small-integer columns: VH1 VM1 IV1 UL1
    // UR1 BS1 TS1, then VH2 and so on, 28 in all. The D columns, TK1 to TK4 and the GV/AV/TV
    // groups follow.
    QString columns = u"AD:t4 GR:t4 PRINTNAAM:t30"_s;
    for (int n = 1; n <= 4; ++n) {
        for (const char* name : {"VH", "VM", "IV", "UL", "UR", "BS", "TS"})
            columns += u" %1%2:s"_s.arg(QLatin1String(name)).arg(n);
    }
    columns += u" DADRES:t4 DGROEP:t4 DNAAM:t30 TK1-4:t8"_s;
    for (int n = 1; n <= 4; ++n)
        columns += u" GV%1:t3 AV%1:t3 TV%1:t30"_s.arg(n);
    return columns + u" RUBRIEK1-10:t10"_s;
}

// Built once, on first use. This order is the order of conversionTableNames and
// legacySchemaOnlyTableNames, and so the order of the tables that ConversionTables creates.
const QList<Schema>& schemas() {
    static const QList<Schema> list = {
        // The tables with a file, in the order of ConversionTables::tables().
        {u"cdsOutputsDbfXml"_s,
         u"Outputs.Dbf.xml"_s,
         u"NAAMMODULE:t35 NAAMKONTAK:t35 GROEP:s ADRES:s OPSTART:s MASTER:s REFRESH:s INVERS:s "
         "RESER1-4:s SOORT:s VERSIE:t10 RUBRIEK1-10:t40 AND:s OR:s INP:s CYCLUS:s KLOK:s "
         "RES1-3:s"_s,
         {u"GROEP"_s, u"ADRES"_s, u"NAAMMODULE"_s}},
        {u"cdsOutlogicDbfXml"_s,
         u"Outlogic.Dbf.xml"_s,
         kOutlogicColumns,
         {u"NAAMMODULE"_s, u"VOLGNUM"_s},
         true},
        {u"cdsInputsDbfXml"_s,
         u"Inputs.Dbf.xml"_s,
         u"NAAMMODULE:t35 NAAMKONTAK:t35 PRINTNUMME:s PRINTGROEP:s SCHAKELAAR:s REGISTER:s "
         "FUNCTIE:t10 ADRES:s GROEP:s UITGANG:t35 FLANK:t30 IN_OUT:t8 AAN_AF:s FCTTEXT:s "
         "FLKTEXT:s I_OTEXT:s NDATA:s NTIJD:s PROGF1-5:s"_s,
         {u"NAAMMODULE"_s, u"SCHAKELAAR"_s, u"REGISTER"_s},
         true},
        {u"cdsKlokDispDBFXml"_s,
         u"KlokDisp.Dbf.xml"_s,
         clockColumns(u"s"_s, u"t30"_s, u"t30"_s, u"RES1-10:t6"_s),
         {u"DOMONAAM"_s, u"ACTIENR"_s}},
        {u"cdsKlokDbfXml"_s,
         u"Klok.Dbf.xml"_s,
         clockColumns(u"t2"_s, u"t20"_s, u"t35"_s, u"RESERVE1-3:f RUBRIEK1:f"_s),
         {u"DOMONAAM"_s, u"ACTIENR"_s}},
        {u"cdsDispTouchDbfXml"_s, u"DispTouch.Dbf.xml"_s, kOutlogicColumns, {}},
        {u"cdsRc5DbfXml"_s,
         u"Rc5.Dbf.xml"_s,
         u"NAAMMODULE:t35 PRINTNUMME:t3 PRINTGROEP:s NAAMKONTAK:t35 UITGANG:t35 KANNR:s GROEP:s "
         "ADRES:s FUNCTIE:t10 VERSIE:t10"_s,
         {}},
        {u"cdsKnopTouchDbFXml"_s,
         u"knop_touch.Dbf.xml"_s,
         u"PRINTNUMME:s PRINTGROEP:s NAAMMODULE:t35 SCHERMNR:s SCHAKELAAR:s REGISTER:s GROEP:s "
         "ADRES:s UITGANG:t35 FUNCTIE:t10 FLANK:t30 IN_OUT:t8 AAN_AF:s VOLGNUM:f FCTTEXT:s "
         "FLKTEXT:s I_OTEXT:s NAAMKONTAK:t35 PROGF1-9:s PROGF0:s BLOKW:s BLOKX:s BLOKY:s "
         "BLOKZ:s"_s,
         {}},
        {u"cdsBtqDbfXml"_s,
         u"Btq.Dbf.xml"_s,
         u"NAAMMODULE:t35 CONTACT:t35 PRINTGR:s PRINTAD:s SCHAK:s REG:s GROEP:s ADRES:s "
         "UITGANG:t35 FUNCTIE:t20 FLANK:t30 ON_OFF:s VOLGNUM:f PINS:s LED:s T1:s T2:s"_s,
         {u"NAAMMODULE"_s, u"VOLGNUM"_s},
         true},
        // Schemas without a file or a reader.
        {u"cdsMpntDbfXml"_s,
         {},
         u"NAAMMODULE:t35 PRINTNUMME:t3 PRINTGROEP:s EVENT:t35 UITGANG:t35 KANNR:s GROEP:s "
         "ADRES:s FUNCTIE:t10 VERSIE:t10 ACTIEF:t1 FCTTEXT:t2"_s,
         {}},
        {u"cdsGraf_TouchDbfXml"_s,
         {},
         u"NAAMMODULE:t35 GROEP:s ADRES:s SCHERMNR:s RES1:s RES2:s TEKENING:t60 VERSIE:t10 "
         "LIJN_1-16:t30 DEURCODE:t30 DEURADRES:t3 DEURGROEP:t2 DEURFUNCTIE:t12 DEURFCTNR:t2 "
         "DEURACTIENR:t1"_s,
         {}},
        {u"cdsGrafOutDbfXml"_s,
         {},
         u"GROEP:s ADRES:s NAAM:t10 FCT:t15 VAL:f VALS:t10 LABL:t40 LABLZ:f KAMER:t30 WIDTH:s "
         "HEIGHT:s LEFT:s TOP:s ONOFF:s TYPE:t10 GLYPHON:t50 GLYPHOFF:t50"_s,
         {}},
        {u"cdsGrafTreeDbfXml"_s, {}, u"VERDIEP:t35 TEKENING:t90"_s, {}},
        {u"cdsMuziekDbfXml"_s, {}, musicColumns(), {}},
        {u"cdsToetDBFXml"_s,
         {},
         u"NAAMMODULE:t35 NAAMKONTAK:t35 PRINTNUMME:s PRINTGROEP:s SCHAKELAAR:s REGISTER:s "
         "FUNCTIE:t10 ADRES:s GROEP:s UITGANG:t35 FLANK:t30 IN_OUT:t8 AAN_AF:s VERSIE:t10"_s,
         {}},
    };
    return list;
}

// Linear search by exact, case-sensitive name; an unknown component gives null.
const Schema* findSchema(const QString& componentName) {
    for (const Schema& schema : schemas()) {
        if (schema.name == componentName)
            return &schema;
    }
    return nullptr;
}

// "s" and "f" map directly, and a bare "t" gets the default of 20 characters. Every other word is
// read as a text type whose width follows its first character, so "t35" gives width 35.
Column columnOf(const QString& name, const QString& type) {
    if (type == u"s")
        return Column::smallInt(name);
    if (type == u"f")
        return Column::floating(name);
    if (type == u"t")
        return Column::text(name);
    return Column::text(name, type.mid(1).toInt());
}

QList<Column> parseColumns(const QString& columns) {
    // The lazy ".*?" leaves all the digits to the second group: "RES1-3" gives the prefix "RES"
    // with 1 and 3, and "LIJN_1-16" gives "LIJN_" with 1 and 16.
    static const QRegularExpression range(u"^(.*?)(\\d+)-(\\d+)$"_s);
    QList<Column> list;
    for (const QString& word : columns.split(u' ', Qt::SkipEmptyParts)) {
        // A word without a colon gets an empty type, which columnOf turns into a text column of
        // width 0.
        const QString name = word.section(u':', 0, 0);
        const QString type = word.section(u':', 1);
        const QRegularExpressionMatch match = range.match(name);
        if (!match.hasMatch()) {
            list << columnOf(name, type);
            continue;
        }
        // Both bounds are inclusive: "RUBRIEK1-10" gives RUBRIEK1 to RUBRIEK10, ten columns. A
        // reversed range such as 3-1 gives none.
        for (int n = match.captured(2).toInt(); n <= match.captured(3).toInt(); ++n)
            list << columnOf(match.captured(1) + QString::number(n), type);
    }
    return list;
}

QString indexName(const Schema& schema) {
    // "cdsBtqDbfXml" gives "cdsBtqDbfXmlIndex"; makeTable uses the same name to add the index and
    // to make it active.
    return schema.name + u"Index"_s;
}

Table* makeTable(const Schema& schema, QObject* parent) {
    auto* table = new Table(schema.name, parent);
    table->addColumns(parseColumns(schema.columns));
    if (!schema.indexFields.isEmpty()) {
        // The index fields are matched without regard to case, and the index is made active as
        // soon as it is added.
        table->addIndex(
            IndexDef::over(indexName(schema), schema.indexFields, IndexOption::CaseInsensitive));
        table->setActiveIndex(indexName(schema));
    }
    return table;
}

QStringList namesWhere(bool withFile) {
    QStringList names;
    for (const Schema& schema : schemas()) {
        // withFile true selects the schemas that have a file name; false selects those without
        // one.
        if (schema.file.isEmpty() != withFile)
            names << schema.name;
    }
    return names;
}

} // namespace

ConversionTables::ConversionTables(QObject* parent) : QObject(parent) {
    // These names come from schemas that have a file, so findSchema finds a schema for each of
    // them here.
    for (const QString& name : conversionTableNames())
        m_tables << makeTable(*findSchema(name), this);
    Table* modules = cdsOutputsDbfXml();
    for (Table* table : std::as_const(m_tables)) {
        // Detail tables are linked only after every table exists; the result of setMasterLink is
        // discarded.
        if (findSchema(table->componentName())->detailOfModules)
            (void)table->setMasterLink(modules, {u"NAAMMODULE"_s});
    }
}

ConversionTables::~ConversionTables() = default;

Table* ConversionTables::table(const QString& componentName) const {
    // Linear, case-sensitive match on the component name. Null when no such table was built, which
    // includes the schema-only names.
    for (Table* table : m_tables) {
        if (table->componentName() == componentName)
            return table;
    }
    return nullptr;
}

QString conversionFolderName() {
    return u"ZVRConversionFiles"_s;
}

QString conversionFileName(const QString& componentName) {
    const Schema* schema = findSchema(componentName);
    return schema ? schema->file : QString();
}

const QStringList& conversionTableNames() {
    // Computed once, on the first call; the static list keeps the returned reference valid for the
    // whole run.
    static const QStringList names = namesWhere(true);
    return names;
}

const QStringList& legacySchemaOnlyTableNames() {
    static const QStringList names = namesWhere(false);
    return names;
}

std::unique_ptr<Table> createConversionTableDefinition(const QString& componentName) {
    const Schema* schema = findSchema(componentName);
    // The table has no parent and no master link, and the caller owns it through the unique_ptr;
    // an unknown name gives null.
    return schema ? std::unique_ptr<Table>(makeTable(*schema, nullptr)) : nullptr;
}

} // namespace zvr::data

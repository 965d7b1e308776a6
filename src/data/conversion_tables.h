#pragma once

#include "data/table.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace zvr::data {

// The legacy conversion tables: the tables of an older-generation installation, converted
// into data-packet files and put in the folder "ZVRConversionFiles" of the project. The
// program only reads them. Column names are the legacy ones (upper case; found without
// regard to case); "small" columns are small integers and the few "float" columns doubles
// ("r8" in the file).
//
//   cdsOutputsDbfXml     Outputs.Dbf.xml     one row per legacy module, by Groep, Adres,
//                                            NaamModule
//   cdsOutlogicDbfXml    Outlogic.Dbf.xml    output and logic lines; detail of the modules
//                                            on NaamModule, by NaamModule, Volgnum
//   cdsInputsDbfXml      Inputs.Dbf.xml      push-button lines; detail of the modules on
//                                            NaamModule, by NaamModule, Schakelaar, Register
//   cdsKlokDispDBFXml    KlokDisp.Dbf.xml    clock display lines, by DomoNaam, ActieNr
//   cdsKlokDbfXml        Klok.Dbf.xml        touch-panel clock lines, by DomoNaam, ActieNr
//   cdsDispTouchDbfXml   DispTouch.Dbf.xml   the columns of the output and logic lines
//   cdsRc5DbfXml         Rc5.Dbf.xml         infrared channel lines
//   cdsKnopTouchDbFXml   knop_touch.Dbf.xml  touch-panel button lines
//   cdsBtqDbfXml         Btq.Dbf.xml         push-button module lines; detail of the modules
//                                            on NaamModule, by NaamModule, Volgnum
//
// Every index compares text without regard to case, as the filters on these tables do.
class ConversionTables : public QObject {
    Q_OBJECT

public:
    explicit ConversionTables(QObject* parent = nullptr);
    ~ConversionTables() override;

    Table* cdsOutputsDbfXml() const { return table(QStringLiteral("cdsOutputsDbfXml")); }
    Table* cdsOutlogicDbfXml() const { return table(QStringLiteral("cdsOutlogicDbfXml")); }
    Table* cdsInputsDbfXml() const { return table(QStringLiteral("cdsInputsDbfXml")); }
    Table* cdsKlokDispDBFXml() const { return table(QStringLiteral("cdsKlokDispDBFXml")); }
    Table* cdsKlokDbfXml() const { return table(QStringLiteral("cdsKlokDbfXml")); }
    Table* cdsDispTouchDbfXml() const { return table(QStringLiteral("cdsDispTouchDbfXml")); }
    Table* cdsRc5DbfXml() const { return table(QStringLiteral("cdsRc5DbfXml")); }
    Table* cdsKnopTouchDbFXml() const { return table(QStringLiteral("cdsKnopTouchDbFXml")); }
    Table* cdsBtqDbfXml() const { return table(QStringLiteral("cdsBtqDbfXml")); }

    // By component name; null for another name.
    Table* table(const QString& componentName) const;
    // The tables above, in that order.
    const QList<Table*>& tables() const { return m_tables; }

private:
    QList<Table*> m_tables;
};

// The folder of the conversion files in the project folder.
QString conversionFolderName();
// The file of a conversion table in that folder ("Outputs.Dbf.xml"); empty for a table
// without a file.
QString conversionFileName(const QString& componentName);

// The conversion tables with a file, in the order of ConversionTables::tables().
const QStringList& conversionTableNames();
// Further legacy schemas that have no file and no reader: cdsMpntDbfXml,
// cdsGraf_TouchDbfXml, cdsGrafOutDbfXml, cdsGrafTreeDbfXml, cdsMuziekDbfXml, cdsToetDBFXml.
const QStringList& legacySchemaOnlyTableNames();

// A table with the columns, index and active index of one legacy table (no master link),
// for reading a file on its own; null for a name that is in neither list above.
std::unique_ptr<Table> createConversionTableDefinition(const QString& componentName);

} // namespace zvr::data

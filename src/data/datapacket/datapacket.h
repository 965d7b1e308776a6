#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The XML data-packet files in which every table of a project is kept.
//
// The bytes written (toBytes) are exactly, with "\n" as the only line end:
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//   <METADATA>
//   <FIELDS>
//   <FIELD attrname="Name" fieldtype="string" WIDTH="20" required="true"/>    one per field
//   <FIELD attrname="Nr" fieldtype="i4"/>
//   <FIELD attrname="Memo" fieldtype="bin.hex" SUBTYPE="Text"/>
//   </FIELDS>
//   <PARAMS/>
//   </METADATA>
//   <ROWDATA>
//   <ROW Name="Keuken" Nr="3"/>                                              one per row
//   </ROWDATA>
//   </DATAPACKET>
//
// - The text is UTF-8 without a byte-order mark and without an encoding declaration
//   (UTF-8 is what XML means without one, and it holds every character).
// - FIELD attributes come in the order attrname, fieldtype, WIDTH (when the width is above
//   0), SUBTYPE (memo fields: "Text"), required (only when true, as "true").
//   Type names: String "string", Integer "i4", SmallInt "i2", Boolean "boolean",
//   Memo "bin.hex" + SUBTYPE "Text", Float "r8".
// - PARAMS is empty: the file carries no change log and no row states.
// - A ROW holds one attribute per field with a value, in field order; a field without a value
//   (an invalid QVariant) is left out; an empty text is written as "". Integers in decimal,
//   booleans "TRUE"/"FALSE", floats with '.' in the shortest form that reads back to the
//   same double ("1.5", "1e+20"; a value that is not finite is left out).
// - In attribute values (field names in attrname, row values)  < > & ' " CR LF TAB \  are
//   written  &lt; &gt; &amp; &apos; &quot; &#013; &#010; &#009; &#092;.  Characters that
//   XML 1.0 cannot carry at all (other control characters, lone surrogates, U+FFFE, U+FFFF)
//   are written as U+FFFD, so the file always reads back.
// - A ROW attribute is named after its field. A field name that is not an XML name (none of
//   this program's columns) cannot be escaped there; its offending characters are written as
//   "_xHHHH_" instead (row_attribute_name.h), and the reader matches them the same way.
//
// Reading (readBytes, readFile) is lenient where real files vary: attribute order, white
// space and line breaks between elements, a UTF-8 byte-order mark, an encoding declaration
// (UTF-8, Windows-1252, ISO-8859-1), a file without a declaration whose bytes are not valid
// UTF-8 (read as Windows-1252), upper- or lower-case type names and FIELD attribute names,
// "TRUE"/"true"/"1" for booleans, "1,5" as well as "1.5" for floats, an empty numeric value
// as no value, unknown elements and PARAMS attributes (LCID, DEFAULT_ORDER, PRIMARY_KEY...),
// which are skipped. It is strict where data would be lost: malformed XML, a value that does
// not fit its field's type, a type this program cannot hold (dates, binary blobs, 64-bit
// integers), duplicate field names and a change log that does not fit the rows are errors
// naming the file, line and column.
//
// Row states and the change log. A file written before its change log was merged carries a
// RowState attribute on rows and a CHANGE_LOG parameter of triples "row base kind": the row
// number counted from 1, the row it changes (0 for none), and the kind of change (4 inserted,
// 2 deleted, 8 modified, 64 detail updated). RowState carries the same bits plus 1 for a row
// whose values a later row replaces (5: an inserted row modified later; 12: that
// modification). Reading applies them so that the packet equals the table as it was written:
// - A row that names a base row is a newer version of that row; versions of versions chain
//   to the first row of the chain, which keeps its place in the file order.
// - Each chain shows the values of its newest version (the one no other row changes; among
//   several, the last in the file). A newer version carries the whole row, so a column it
//   leaves out has no value.
// - A chain in which any version is deleted vanishes, and so does a deleted row on its own.
// - The change log decides a row's base and kind (a row it names twice, say inserted and then
//   deleted, has both kinds); a row the log does not name takes its kind
//   from RowState, and a modification (8) found that way changes the nearest earlier row
//   marked 1 that no other row changes yet.
// Files written by this program carry none of this.
namespace zvr::datapacket {

enum class FieldType {
    String,   // "string" (also "string.uni")
    Integer,  // "i4" (also "ui2")
    SmallInt, // "i2" (also "i1", "ui1")
    Boolean,  // "boolean"
    Memo,     // "bin.hex" with SUBTYPE "Text" (also "WideText")
    Float,    // "r8"
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int width = 0;
    bool required = false;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// The stored columns of a table and its rows; derived columns never reach a packet, so they
// are never written.
struct Packet {
    QList<FieldDef> fields;      // stored columns, in file order
    QList<QList<QVariant>> rows; // one value per field, in field order; invalid = no value
    // String/Memo -> QString, Integer/SmallInt -> int, Boolean -> bool, Float -> double

    // Case-insensitive; -1 when absent.
    int fieldIndex(const QString& name) const;
};

// The type name written in a file ("string", "i4", ...).
QString fieldTypeName(FieldType type);

zvr::Result<Packet> readBytes(const QByteArray& bytes, const QString& fileNameForErrors);
zvr::Result<Packet> readFile(const QString& path);

// Exactly the file this program writes (see above).
QByteArray toBytes(const Packet& packet);
// The parts of that file: everything up to and including "<ROWDATA>\n", and the closing tags
// after the last row ("</ROWDATA>\n</DATAPACKET>\n").
QByteArray headerBytes(const QList<FieldDef>& fields);
QByteArray closingBytes();

// One ROW line ("<ROW .../>\n") of a file with these fields, as toBytes writes it.
class RowFormatter {
public:
    explicit RowFormatter(QList<FieldDef> fields);
    const QList<FieldDef>& fields() const { return m_fields; }
    // Appends the line for these values (in field order) to out.
    void append(QString& out, const QVariant* values, qsizetype count) const;

private:
    QList<FieldDef> m_fields;
    QStringList m_names; // the ROW attribute names
};
// Writes the whole file through a save-file: a failed or interrupted write leaves the
// previous file as it was.
zvr::Status writeFile(const QString& path, const Packet& packet);

// "<component>: Field '<column>' not found", the error of a stored column that a table needs
// but its file lacks.
QString missingFieldMessage(const QString& componentName, const QString& column);
// The first of the columns that the packet lacks, as that error; success when none is
// missing.
zvr::Status requireFields(const Packet& packet, const QString& componentName,
                          const QStringList& columns);

// Rendering for `zvrctl table dump`, UTF-8 with "\n" line ends.
// CSV: a header line of the field names, then one line per row; values as in the file
// (booleans TRUE/FALSE, floats with '.'), no value as an empty cell; a cell holding a comma,
// a double quote, CR or LF is quoted, with its quotes doubled.
QByteArray toCsv(const Packet& packet);
// JSON: an array with one object per row on its own line, keys in field order; strings,
// numbers and booleans typed, no value as null.
QByteArray toJson(const Packet& packet);

} // namespace zvr::datapacket

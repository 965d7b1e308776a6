#pragma once

#include "common/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace zvr::data {

// The value types of a column. Values are held in QVariants: Text and Memo as QString,
// Integer and SmallInt as int, Boolean as bool, Float as double; an invalid QVariant is
// "no value".
enum class ColumnType { Text, Integer, SmallInt, Boolean, Memo, Float };

// One column of a table: stored (written to the table's file), derived (filled by the
// table's calculate handler, never written) or transient (set like a stored column and kept
// with the row in memory, but never read from or written to the file).
//
// A derived column may also keep its place in the file (keptEmptyInFile): the file declares
// it and the program writes it empty, while the table shows the calculated value under the
// same name (files that declare a column which the program computes). A value read from
// the file for it is ignored.
//
//     Column::text("Name", 100).required()
//     Column::integer("ScreenAddress").derived()
//     Column::text("ActionCapt", 50).derived().keptEmptyInFile()
//     Column::integer("GPNTextModuleID").transient()
//     Column::text("DataName", 50).withStoredWidth(20)   edits take 50, the file says 20
struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0; // Text: the maximum number of characters; 0 for every other type
    // Text: the WIDTH written to the file when it differs from `width` (files of earlier
    // revisions declare narrower columns than the program edits); 0: `width`.
    int storedWidth = 0;
    bool isRequired = false;
    bool isDerived = false;
    bool isTransient = false;
    bool isKeptEmptyInFile = false; // derived, with an empty column of its name in the file

    static Column text(QString name, int width = 20);
    static Column integer(QString name);
    static Column smallInt(QString name);
    static Column boolean(QString name);
    static Column memo(QString name);
    static Column floating(QString name);

    Column required() const;
    Column derived() const;
    Column transient() const;
    Column withStoredWidth(int fileWidth) const;
    // A derived column whose file keeps an empty column of the same name.
    Column keptEmptyInFile() const;
    // Read from and written to the table's file.
    bool isStored() const { return !isDerived && !isTransient; }
    // Declared in the table's file: stored, or derived and kept empty there.
    bool isInFile() const { return isStored() || (isDerived && isKeptEmptyInFile); }
    // The WIDTH of the column in the file (Text only; 0 for every other type).
    int fileWidth() const {
        return type == ColumnType::Text ? (storedWidth > 0 ? storedWidth : width) : 0;
    }

    bool isNumeric() const;
    bool isTextual() const;
};

// How a text longer than its column's width is taken.
enum class TextWidth {
    Truncate, // as the platform does when a value is assigned: the text is cut to the width
    Keep,     // as read from a file: nothing read is ever lost
};

// True when the value is already what toColumnValue() would make of it (a QString in a text
// column short enough, an int in an integer column ...): no conversion is needed. An
// invalid value is not a column value here.
bool holdsColumnValue(const Column& column, const QVariant& value,
                      TextWidth textWidth = TextWidth::Truncate);

// Converts a value to the representation of the column's type: numbers and booleans from
// their texts ("12", " 12 ", "TRUE", "false", "1", "0"), integers from whole doubles,
// booleans from numbers (non-zero is true). An empty text is no value in a numeric or
// boolean column and an empty text in a text column. A value that does not convert (or an
// integer outside the column's range) is an error naming the column.
Result<QVariant> toColumnValue(const Column& column, const QVariant& value,
                               TextWidth textWidth = TextWidth::Truncate);

// A Boolean written as text: "True"/"False" in any case, "1" or "0", blanks around.
std::optional<bool> booleanFromText(const QString& text);

// Orders two values of one column type (as made by toColumnValue); no value comes first.
int compareValues(ColumnType type, const QVariant& a, const QVariant& b,
                  Qt::CaseSensitivity textCase);

// The value as a text for display and for text comparisons: integers in decimal,
// booleans "True"/"False", no value an empty text.
QString valueText(ColumnType type, const QVariant& value);

// The columns of a table in definition order, found by name without regard to case.
class ColumnList {
public:
    // Returns the new column's number, or -1 when a column of that name exists already.
    int add(const Column& column);

    // -1 when there is no such column.
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }

    const Column& at(int index) const { return m_columns.at(index); }
    int size() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }
    QList<Column>::const_iterator begin() const { return m_columns.begin(); }
    QList<Column>::const_iterator end() const { return m_columns.end(); }

private:
    QList<Column> m_columns;
    QHash<QString, int> m_byName;   // names as defined: the usual, allocation-free hit
    QHash<QString, int> m_byFolded; // case-folded names
};

} // namespace zvr::data

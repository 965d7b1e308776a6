/*
 * Validates, converts, compares and shows column values, and lists a table's columns and finds
 * them by name. toColumnValue first asks holdsColumnValue whether the QVariant already has the
 * representation of the column's type, and returns it unchanged if so. Otherwise it converts
 * through the numeric and boolean helpers, which accept texts, bools and numbers. compareValues
 * and valueText read values that toColumnValue made, reading a stored QString or int in place
 * where they can. ColumnList keeps the columns in order, with one hash by exact name and one by
 * case-folded name.
 */
#include "data/column.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zvr::data {

namespace {

// Builds a column with every flag false and storedWidth 0; the factories below differ only in type
// and width.
Column make(QString name, ColumnType type, int width = 0) {
    Column column;
    column.name = std::move(name);
    column.type = type;
    column.width = width;
    return column;
}

// The type word used in conversion error messages.
QString typeName(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("text");
    case ColumnType::Integer:
        return QStringLiteral("integer");
    case ColumnType::SmallInt:
        return QStringLiteral("small integer");
    case ColumnType::Boolean:
        return QStringLiteral("boolean");
    case ColumnType::Memo:
        return QStringLiteral("memo");
    case ColumnType::Float:
        return QStringLiteral("float");
    }
    return {};
}

// Example: "abc" given to a small integer column "Pins" gives "'abc' is not a valid small integer
// value for field 'Pins'".
Error conversionError(const Column& column, const QVariant& value) {
    return makeError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                         .arg(value.toString(), typeName(column.type), column.name));
}

bool isTextVariant(const QVariant& value) {
    const int id = value.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

std::optional<double> toNumber(const QVariant& value) {
    bool ok = false;
    double number = 0;
    if (isTextVariant(value))
        number = value.toString().trimmed().toDouble(&ok);
    else if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    else
        number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The checks run in this order so that a text is judged only by booleanFromText: the text "2"
// fails, while the number 2 gives true.
std::optional<bool> toBoolean(const QVariant& value) {
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isTextVariant(value))
        return booleanFromText(value.toString());
    if (auto number = toNumber(value))
        return *number != 0;
    return std::nullopt;
}

// The stored representation read without a conversion: sorting and filtering read many.
const QString& textOf(const QVariant& value, QString& scratch) {
    // When the variant holds a QString, this returns a reference to it and avoids a copy.
    // Otherwise the converted text is kept in the caller's scratch, so the reference lives only as
    // long as both the variant and the scratch.
    if (value.metaType().id() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    scratch = value.toString();
    return scratch;
}

// Reads the int in place when the variant holds one, which is the case for every value that
// toColumnValue stores in an integer column.
int intOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::Int)
        return *static_cast<const int*>(value.constData());
    return value.toInt();
}

} // namespace

// After trimming, only "true"/"false" in any case and "1"/"0" are accepted; "yes" or an empty text
// give no value.
std::optional<bool> booleanFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        trimmed == QLatin1String("1"))
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        trimmed == QLatin1String("0"))
        return false;
    return std::nullopt;
}

Column Column::text(QString name, int width) {
    return make(std::move(name), ColumnType::Text, width);
}
Column Column::integer(QString name) {
    return make(std::move(name), ColumnType::Integer);
}
Column Column::smallInt(QString name) {
    return make(std::move(name), ColumnType::SmallInt);
}
Column Column::boolean(QString name) {
    return make(std::move(name), ColumnType::Boolean);
}
Column Column::memo(QString name) {
    return make(std::move(name), ColumnType::Memo);
}
Column Column::floating(QString name) {
    return make(std::move(name), ColumnType::Float);
}

Column Column::required() const {
    Column copy = *this;
    copy.isRequired = true;
    return copy;
}

Column Column::derived() const {
    Column copy = *this;
    copy.isDerived = true;
    return copy;
}

Column Column::transient() const {
    Column copy = *this;
    copy.isTransient = true;
    return copy;
}

// Sets isDerived as well, so a column kept empty in the file is always a derived one.
Column Column::keptEmptyInFile() const {
    Column copy = *this;
    copy.isDerived = true;
    copy.isKeptEmptyInFile = true;
    return copy;
}

Column Column::withStoredWidth(int fileWidth) const {
    Column copy = *this;
    copy.storedWidth = fileWidth;
    return copy;
}

bool Column::isNumeric() const {
    return type == ColumnType::Integer || type == ColumnType::SmallInt || type == ColumnType::Float;
}

bool Column::isTextual() const {
    return type == ColumnType::Text || type == ColumnType::Memo;
}

// Checks the representation only and converts nothing. A Text column of width 10 holds
// "abcdefghijk" (11 characters) only under TextWidth::Keep or when the width is 0. A SmallInt
// column holds an int only within -32768..32767, and a Float column holds only finite doubles.
bool holdsColumnValue(const Column& column, const QVariant& value, TextWidth textWidth) {
    const int id = value.metaType().id();
    switch (column.type) {
    case ColumnType::Text:
        return id == QMetaType::QString &&
               (textWidth == TextWidth::Keep || column.width <= 0 ||
                static_cast<const QString*>(value.constData())->size() <= column.width);
    case ColumnType::Memo:
        return id == QMetaType::QString;
    case ColumnType::Integer:
        return id == QMetaType::Int;
    case ColumnType::SmallInt: {
        if (id != QMetaType::Int)
            return false;
        const int number = *static_cast<const int*>(value.constData());
        return number >= std::numeric_limits<qint16>::min() &&
               number <= std::numeric_limits<qint16>::max();
    }
    case ColumnType::Boolean:
        return id == QMetaType::Bool;
    case ColumnType::Float:
        return id == QMetaType::Double &&
               std::isfinite(*static_cast<const double*>(value.constData()));
    }
    return false;
}

Result<QVariant> toColumnValue(const Column& column, const QVariant& value, TextWidth textWidth) {
    // An invalid or null variant is no value in every column type, and it is returned as a
    // success.
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (holdsColumnValue(column, value, textWidth))
        return value;
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo: {
        // A bool becomes "True" or "False" through valueText rather than through QVariant's own
        // conversion, so it matches how booleans are shown.
        QString text = value.metaType().id() == QMetaType::Bool
                           ? valueText(ColumnType::Boolean, value)
                           : value.toString();
        // Only Text columns are cut, never Memo, and only under TextWidth::Truncate; Keep leaves a
        // long text read from a file whole.
        if (column.type == ColumnType::Text && column.width > 0 &&
            textWidth == TextWidth::Truncate && text.size() > column.width)
            text.truncate(column.width);
        return QVariant(text);
    }
    case ColumnType::Integer:
    case ColumnType::SmallInt: {
        // A blank text means no value here, not an error.
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        const auto number = toNumber(value);
        const bool small = column.type == ColumnType::SmallInt;
        const double low =
            small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const double high =
            small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        // Fractions and out-of-range values are refused before the int cast, so the cast always
        // receives a whole number within int's range. 12.0 and "12" give 12 and 12.5 is an error;
        // 40000 fails in a SmallInt column but passes in an Integer one.
        if (!number || std::trunc(*number) != *number || *number < low || *number > high)
            return conversionError(column, value);
        return QVariant(int(*number));
    }
    case ColumnType::Float: {
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        const auto number = toNumber(value);
        if (!number)
            return conversionError(column, value);
        return QVariant(*number);
    }
    case ColumnType::Boolean: {
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        // Accepts bools, the texts that booleanFromText takes, and numbers; "yes" is an error.
        const auto flag = toBoolean(value);
        if (!flag)
            return conversionError(column, value);
        return QVariant(*flag);
    }
    }
    return QVariant();
}

int compareValues(ColumnType type, const QVariant& a, const QVariant& b,
                  Qt::CaseSensitivity textCase) {
    // No value sorts before any value: (invalid, 5) gives -1, (5, invalid) gives 1, and two
    // invalid values are equal.
    const bool hasA = a.isValid();
    const bool hasB = b.isValid();
    if (!hasA || !hasB)
        return int(hasA) - int(hasB);
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo: {
        QString scratchA, scratchB;
        // The result is reduced to -1, 0 or 1 because QString::compare may return any magnitude.
        const int order = QString::compare(textOf(a, scratchA), textOf(b, scratchB), textCase);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case ColumnType::Integer:
    case ColumnType::SmallInt: {
        const int x = intOf(a);
        const int y = intOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ColumnType::Float: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ColumnType::Boolean:
        // false orders before true: (false, true) gives -1.
        return int(a.toBool()) - int(b.toBool());
    }
    return 0;
}

QString valueText(ColumnType type, const QVariant& value) {
    if (!value.isValid())
        return {};
    switch (type) {
    case ColumnType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnType::Float:
        // Up to 15 significant digits with trailing zeros dropped, so 0.1 shows as "0.1" and not
        // with its binary rounding tail.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Duplicates are found through indexOf, which ignores case, so adding "Name" after "name" returns
// -1 and changes nothing.
int ColumnList::add(const Column& column) {
    if (indexOf(column.name) >= 0)
        return -1;
    const int index = int(m_columns.size());
    m_columns.append(column);
    m_byName.insert(column.name, index);
    m_byFolded.insert(column.name.toCaseFolded(), index);
    return index;
}

int ColumnList::indexOf(const QString& name) const {
    // The exact-name hash answers the usual lookup without folding the name; only a miss pays for
    // toCaseFolded on the argument.
    const auto exact = m_byName.constFind(name);
    if (exact != m_byName.constEnd())
        return *exact;
    return m_byFolded.value(name.toCaseFolded(), -1);
}

} // namespace zvr::data

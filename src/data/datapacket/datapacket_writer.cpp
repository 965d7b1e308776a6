/*
 * Serializes a Packet of field definitions and rows into the DATAPACKET XML format, and also
 * renders it as CSV or JSON for the command line. valueText turns each value into text according
 * to its field type, and returns nothing for missing or unconvertible values; every writer then
 * omits that value or writes it as empty or null. appendHeader opens the document, RowFormatter
 * writes one ROW element per row, and the closing tags end it. toBytes joins these in that order,
 * and writeFile saves the result through QSaveFile.
 */
#include "data/datapacket/datapacket.h"

#include "data/datapacket/row_attribute_name.h"

#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <optional>

namespace zvr::datapacket {

namespace {

// The Unicode replacement character, written in place of code units that an XML 1.0 attribute
// cannot carry.
constexpr char16_t kReplacement = 0xFFFD;

// A value as the file writes it, before escaping; nothing when it has no value.
std::optional<QString> valueText(const QVariant& value, FieldType type) {
    // An invalid variant has no value: the attribute is omitted, the CSV cell is left empty and
    // JSON writes null.
    if (!value.isValid())
        return std::nullopt;
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // A value that does not convert, such as the text "abc" in an Integer field, yields
        // nothing rather than 0.
        if (!ok)
            return std::nullopt;
        return QString::number(number);
    }
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // NaN and infinities have no number form in the output, so they are dropped like missing
        // values.
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        // Shortest round-trip form: 0.1 is written as "0.1", not as seventeen significant digits.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    }
    // Reached only for a FieldType value outside the enumerators handled above.
    return std::nullopt;
}

// Whether the character is written as it is.
bool isPlain(char16_t c) {
    // Excludes control characters, every unit from 0xD800 upward and the six characters the escape
    // switch rewrites. Units from 0xD800 upward that are valid still leave the fast path, and are
    // copied by the loop.
    return c >= 0x20 && c < 0xD800 && c != u'<' && c != u'>' && c != u'&' && c != u'\'' &&
           c != u'"' && c != u'\\';
}

// Appends text as an attribute value: the format's escapes, and U+FFFD for what XML 1.0
// cannot carry.
void appendEscaped(QString& out, QStringView text) {
    const qsizetype size = text.size();
    // Most texts need no escape at all: they are appended in one piece.
    qsizetype plain = 0;
    // For "ab<c", "ab" is appended in one piece and the loop starts at '<'.
    while (plain < size && isPlain(text[plain].unicode()))
        ++plain;
    out += text.first(plain);
    // After the first non-plain character, every remaining character is handled one by one, and
    // plain ones fall through to the copy at the end.
    for (qsizetype i = plain; i < size; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'<':
            out += u"&lt;";
            continue;
        case u'>':
            out += u"&gt;";
            continue;
        case u'&':
            out += u"&amp;";
            continue;
        case u'\'':
            out += u"&apos;";
            continue;
        case u'"':
            out += u"&quot;";
            continue;
        // CR, LF and tab are written as character references, because XML attribute-value
        // normalization would turn raw ones into spaces.
        case u'\r':
            out += u"&#013;";
            continue;
        case u'\n':
            out += u"&#010;";
            continue;
        case u'\t':
            out += u"&#009;";
            continue;
        case u'\\':
            out += u"&#092;";
            continue;
        default:
            break;
        }
        // Other control characters, the two noncharacters and a low surrogate with no high
        // surrogate before it all become U+FFFD.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c)) {
            out += QChar(kReplacement);
        } else if (QChar::isHighSurrogate(c)) {
            // A high surrogate is kept only together with a following low surrogate, and both are
            // consumed. A lone high surrogate at the end of the text becomes U+FFFD.
            if (i + 1 < size && text[i + 1].isLowSurrogate()) {
                out += QChar(c);
                out += text[++i];
            } else {
                out += QChar(kReplacement);
            }
        } else {
            out += QChar(c);
        }
    }
}

// Writes ` name="value"` with both parts escaped; the leading space separates it from the tag name
// or the previous attribute.
void appendAttribute(QString& out, QStringView name, QStringView value) {
    out += u' ';
    appendEscaped(out, name);
    out += u"=\"";
    appendEscaped(out, value);
    out += u'"';
}

} // namespace

// Gives the type names used in the FIELD header; a value outside the enumerators falls back to
// "string".
QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Integer:
        return QStringLiteral("i4");
    case FieldType::SmallInt:
        return QStringLiteral("i2");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Memo:
        return QStringLiteral("bin.hex");
    case FieldType::Float:
        return QStringLiteral("r8");
    }
    return QStringLiteral("string");
}

namespace {

// Writes the prolog and one FIELD element per field, in field order. WIDTH appears only when
// positive, and required only when set. ROWDATA is left open, so rows and then kClosingTags must
// follow.
void appendHeader(QString& out, const QList<FieldDef>& fields) {
    out += u"<?xml version=\"1.0\" standalone=\"yes\"?>\n"
           u"<DATAPACKET Version=\"2.0\">\n"
           u"<METADATA>\n"
           u"<FIELDS>\n";
    for (const FieldDef& field : fields) {
        out += u"<FIELD";
        appendAttribute(out, u"attrname", field.name);
        appendAttribute(out, u"fieldtype", fieldTypeName(field.type));
        if (field.width > 0)
            appendAttribute(out, u"WIDTH", QString::number(field.width));
        if (field.type == FieldType::Memo)
            appendAttribute(out, u"SUBTYPE", u"Text");
        if (field.required)
            appendAttribute(out, u"required", u"true");
        out += u"/>\n";
    }
    out += u"</FIELDS>\n"
           u"<PARAMS/>\n"
           u"</METADATA>\n"
           u"<ROWDATA>\n";
}

// Closes the ROWDATA and DATAPACKET elements that appendHeader opens; both closingBytes and
// toBytes use it.
constexpr char kClosingTags[] = "</ROWDATA>\n</DATAPACKET>\n";

} // namespace

// Row attribute names are computed once here, so that m_names[i] always matches m_fields[i];
// append indexes both by the same i.
RowFormatter::RowFormatter(QList<FieldDef> fields) : m_fields(std::move(fields)) {
    for (const FieldDef& field : std::as_const(m_fields))
        m_names << detail::rowAttributeName(field.name);
}

// Reads count values in field order. Values beyond the number of fields are ignored, and when
// there are fewer values the remaining fields are left out of the row.
void RowFormatter::append(QString& out, const QVariant* values, qsizetype count) const {
    out += u"<ROW";
    count = std::min(count, m_fields.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& value = values[i];
        const FieldType type = m_fields[i].type;
        // The usual values, written without a text of their own: an int in a number field
        // (digits need no escape) and a text in a text field.
        if (value.metaType().id() == QMetaType::Int &&
            (type == FieldType::Integer || type == FieldType::SmallInt)) {
            // Sixteen bytes hold any int; the longest, "-2147483648", has eleven characters.
            char digits[16];
            const auto written = std::to_chars(digits, digits + sizeof digits,
                                               *static_cast<const int*>(value.constData()));
            out += u' ';
            appendEscaped(out, m_names[i]);
            out += u"=\"";
            // to_chars writes no terminator, so the length comes from the returned pointer.
            out += QLatin1String(digits, written.ptr - digits);
            out += u'"';
        } else if (value.metaType().id() == QMetaType::QString &&
                   (type == FieldType::String || type == FieldType::Memo)) {
            appendAttribute(out, m_names[i], *static_cast<const QString*>(value.constData()));
        } else if (const std::optional<QString> text = valueText(value, type)) {
            appendAttribute(out, m_names[i], *text);
        }
    }
    out += u"/>\n";
}

// Returns in UTF-8 the same text that toBytes produces before its first row.
QByteArray headerBytes(const QList<FieldDef>& fields) {
    QString out;
    appendHeader(out, fields);
    return out.toUtf8();
}

QByteArray closingBytes() {
    return QByteArray(kClosingTags);
}

QByteArray toBytes(const Packet& packet) {
    QString out;
    // Only a capacity hint: 256 for the fixed text, 64 per field and 16 per cell.
    out.reserve(256 + packet.fields.size() * 64 + packet.rows.size() * packet.fields.size() * 16);
    appendHeader(out, packet.fields);
    const RowFormatter rows(packet.fields);
    for (const QList<QVariant>& row : packet.rows)
        rows.append(out, row.constData(), row.size());
    out += QLatin1String(kClosingTags);
    return out.toUtf8();
}

// The whole document is built before the file is opened. QSaveFile replaces the target only on
// commit, so a failed write leaves an existing file in place. An empty Status means success.
Status writeFile(const QString& path, const Packet& packet) {
    const QByteArray bytes = toBytes(packet);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // The reason is captured before cancelWriting discards the pending output.
        const QString reason = file.errorString();
        file.cancelWriting();
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

// --- Rendering for the command line ---------------------------------------------------------

namespace {

// Quotes a cell only when it holds a comma, a quote, CR or LF, and doubles any embedded quotes:
// a"b becomes "a""b".
void appendCsvCell(QString& out, const QString& cell) {
    const bool quote =
        cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\r') || cell.contains(u'\n');
    if (!quote) {
        out += cell;
        return;
    }
    out += u'"';
    for (QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendJsonString(QString& out, QStringView text) {
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\b':
            out += u"\\b";
            break;
        case u'\f':
            out += u"\\f";
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

} // namespace

QByteArray toCsv(const Packet& packet) {
    QString out;
    // Writes a header line of field names, then one line per row with exactly one cell per field.
    // Missing values give empty cells.
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendCsvCell(out, packet.fields[i].name);
    }
    out += u'\n';
    for (const QList<QVariant>& row : packet.rows) {
        for (qsizetype i = 0; i < packet.fields.size(); ++i) {
            if (i > 0)
                out += u',';
            if (i < row.size()) {
                if (const std::optional<QString> text = valueText(row[i], packet.fields[i].type))
                    appendCsvCell(out, *text);
            }
        }
        out += u'\n';
    }
    return out.toUtf8();
}

QByteArray toJson(const Packet& packet) {
    // With no rows, the output is an empty array and field names are not written.
    if (packet.rows.isEmpty())
        return QByteArrayLiteral("[]\n");
    QString out = QStringLiteral("[\n");
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        const QList<QVariant>& row = packet.rows[r];
        out += u"  {";
        for (qsizetype i = 0; i < packet.fields.size(); ++i) {
            const FieldDef& field = packet.fields[i];
            if (i > 0)
                out += u", ";
            appendJsonString(out, field.name);
            out += u": ";
            const std::optional<QString> text =
                i < row.size() ? valueText(row[i], field.type) : std::nullopt;
            if (!text) {
                out += u"null";
            } else if (field.type == FieldType::String || field.type == FieldType::Memo) {
                appendJsonString(out, *text);
            } else if (field.type == FieldType::Boolean) {
                // Booleans are read again from the variant, because valueText's "TRUE"/"FALSE" is
                // not a JSON literal.
                out += row[i].toBool() ? u"true" : u"false";
            } else {
                out += *text; // integers and finite floats are JSON numbers as written
            }
        }
        // Every object except the last is followed by a comma.
        out += r + 1 < packet.rows.size() ? u"},\n" : u"}\n";
    }
    out += u"]\n";
    return out.toUtf8();
}

} // namespace zvr::datapacket

/*
 * Reads a data-packet file into a Packet in one of two ways. readBytes first tries scanning: for
 * valid UTF-8 with no byte-order mark, no other declared encoding, and nothing before "<ROWDATA>"
 * that is non-ASCII or starts with "<!", the XML reader parses the file with its rows cut out.
 * When it reaches ROWDATA exactly at the cut, scanRows parses the ROW lines straight from the
 * bytes. Any doubt makes readScanning give up, and a fresh Reader parses the whole file with
 * QXmlStreamReader, decoding Windows-1252 first when needed. Both ways fill the same fields, rows,
 * row states and change log and end in applyRowStates, which folds versions and deletions into the
 * final rows.
 */
#include "data/datapacket/datapacket.h"

#include "data/datapacket/row_attribute_name.h"
#include "data/datapacket/row_scanner.h"

#include "common/log.h"
#include "common/text.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <cstring>
#include <optional>
#include <vector>

namespace zvr::datapacket {

namespace {

// Row state and change-log bits.
constexpr int kOriginal = 1;
// Deleted and modified bits are tested on a row's kind; kOriginal is tested only on the RowState a
// row carried.
constexpr int kDeleted = 2;
constexpr int kModified = 8;

bool equalsIgnoringCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The encoding named in the XML declaration at the start of the bytes (after a UTF-8
// byte-order mark), or an empty text when there is none.
QByteArray declaredEncoding(const QByteArray& bytes, qsizetype start) {
    // Only the first 512 bytes are searched, and only when the declaration opens them.
    const QByteArray head = bytes.mid(start, 512);
    if (!head.startsWith("<?xml"))
        return {};
    // Without "?>" the whole head is taken as the declaration.
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return {};
    // Steps past "encoding" and any blanks and '=' signs to the opening quote; `encoding =
    // 'UTF-8'` gives "utf-8".
    i += 8;
    while (i < declaration.size() &&
           (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t' ||
            declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    // Trimmed and lower-cased, so callers compare with plain lower-case names.
    return declaration.mid(i + 1, close - i - 1).trimmed().toLower();
}

// read() decodes every encoding named here as Windows-1252.
bool isWesternSingleByte(const QByteArray& encoding) {
    return encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
           encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" ||
           encoding == "us-ascii" || encoding == "ascii";
}

// The names in kNames are distinct, so their order does not affect the match; comparison ignores
// case, so "I4" gives Integer.
std::optional<FieldType> typeFromNames(QStringView typeName, QStringView subtype) {
    struct Name {
        QStringView name;
        FieldType type;
    };
    static constexpr Name kNames[] = {
        {u"string", FieldType::String}, {u"string.uni", FieldType::String},
        {u"i4", FieldType::Integer},    {u"ui2", FieldType::Integer},
        {u"i2", FieldType::SmallInt},   {u"i1", FieldType::SmallInt},
        {u"ui1", FieldType::SmallInt},  {u"boolean", FieldType::Boolean},
        {u"r8", FieldType::Float},
    };
    for (const Name& n : kNames) {
        if (equalsIgnoringCase(typeName, n.name))
            return n.type;
    }
    // Memo text; other bin.hex subtypes hold binary data that no table here keeps.
    if (equalsIgnoringCase(typeName, u"bin.hex") &&
        (equalsIgnoringCase(subtype, u"Text") || equalsIgnoringCase(subtype, u"WideText")))
        return FieldType::Memo;
    return std::nullopt;
}

// Decimal digits with an optional minus sign, as files hold their integers, read without
// the general number parser; anything else (blanks, a plus sign, ten or more digits) is
// left to it.
std::optional<int> plainDecimal(QStringView text) {
    // Example: "-42" gives i = 1 and 2 digits, which yield 42 and then -42. "+5", " 5" and "" give
    // nullopt here. The cap of nine digits keeps the value below 10^9, which fits in an int.
    qsizetype i = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + int(c - u'0');
    }
    // text is not empty here, since an empty text has no digits and returned above.
    return text[0] == u'-' ? -value : value;
}

// Where the rows of a file lie when the scanner may read them: between "<ROWDATA>" and
// "</ROWDATA", with nothing before them that the XML reader could read differently (a document
// type, which may declare entities or default attributes; comments; text that is not ASCII, so
// that the reader's character offset is the byte offset).
struct RowSection {
    qsizetype begin = -1; // just after "<ROWDATA>"
    qsizetype end = -1;   // at "</ROWDATA"
};

// Gives nullopt when "<ROWDATA>" is absent, when a byte at or above 0x80 or a "<!" comes before
// it, or when no "</ROWDATA" follows it.
std::optional<RowSection> scannableRows(const QByteArray& bytes) {
    static const QByteArray open = QByteArrayLiteral("<ROWDATA>");
    const qsizetype tag = bytes.indexOf(open);
    if (tag < 0)
        return std::nullopt;
    const char* data = bytes.constData();
    for (qsizetype i = 0; i < tag; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        // "<!" covers comments, document types and CDATA sections alike.
        if (c >= 0x80 || (c == '<' && i + 1 < tag && data[i + 1] == '!'))
            return std::nullopt;
    }
    const qsizetype begin = tag + open.size();
    // The search is for "</ROWDATA" without ">", so white space inside the end tag still matches.
    const qsizetype end = bytes.indexOf("</ROWDATA", begin);
    if (end < 0)
        return std::nullopt;
    return RowSection{begin, end};
}

// A Reader serves one read; all the state below fills up during it, so a second read needs a new
// Reader.
class Reader {
public:
    explicit Reader(const QString& fileName) : m_fileName(fileName) {}

    Result<Packet> read(const QByteArray& bytes);
    // The rows of `section` read by the scanner, the rest by the XML reader; nullopt when the
    // scanner gave up or anything failed (the XML reader then reads the file afresh).
    std::optional<Packet> readScanning(const QByteArray& bytes, const RowSection& section);

private:
    bool scanRows();
    bool scanRow(const char*& p, const char* end);
    bool scanValue(const char*& p, const char* end, char quote);
    int matchScannedName(const char* name, qsizetype size, int guess) const;

    bool readDataPacket();
    bool readMetadata();
    bool readFields();
    bool readField();
    bool readParams();
    bool readRowData();
    bool readRow();
    bool convert(QStringView text, int fieldIndex, QVariant& value);
    int matchField(QStringView name, int guess) const;
    bool applyRowStates();
    bool fail(const QString& message);
    bool failAt(qint64 line, qint64 column, const QString& message);

    // A reference to the caller's string: the Reader must not outlive the name it was given.
    const QString& m_fileName;
    QXmlStreamReader m_xml;
    Packet m_packet;
    // The entries run parallel to m_packet.fields, so an index found here is a field index.
    QStringList m_rowNames; // each field's name as a ROW attribute
    // Each field's text in the row before: rows of one member follow each other and repeat
    // its MemberID, so an equal text is shared instead of allocated again.
    QList<QVariant> m_previousText;
    bool m_haveFields = false;
    // Stays empty until a row carries a nonzero RowState; then earlier rows get 0 and each later
    // row gets one entry.
    std::vector<int> m_rowStates; // filled once a row carries a RowState
    bool m_haveRowStates = false;
    std::vector<int> m_changeLog; // triples
    bool m_haveChangeLog = false;
    // The PARAMS position is kept because the change log is checked only after the whole file is
    // parsed, and its errors point here.
    qint64 m_paramsLine = 0;
    qint64 m_paramsColumn = 0;
    // Limits the warning about an unknown row attribute to one per file.
    bool m_reportedUnknownAttribute = false;
    std::optional<Error> m_error;
    // Scanning: the whole file, where its rows lie, whether they were read, and the text of
    // the value at hand.
    const QByteArray* m_scanBytes = nullptr;
    RowSection m_section;
    bool m_scanned = false;
    bool m_scanGaveUp = false;
    // UTF-8 copies of m_rowNames, so the scanner compares names as bytes.
    QList<QByteArray> m_rowNamesUtf8;
    // Reused for every scanned value, so its buffer grows once and is not allocated per value.
    QString m_value;
};

bool Reader::failAt(qint64 line, qint64 column, const QString& message) {
    // Only the first error is kept; later failures just return false, so the message names the
    // first problem.
    if (!m_error) {
        m_error = makeError(QStringLiteral("%1, line %2, column %3: %4")
                                .arg(m_fileName)
                                .arg(line)
                                .arg(column)
                                .arg(message));
    }
    return false;
}

bool Reader::fail(const QString& message) {
    // Uses the XML reader's current position, which is just past the element being read.
    return failAt(m_xml.lineNumber(), m_xml.columnNumber(), message);
}

Result<Packet> Reader::read(const QByteArray& bytes) {
    // Decide the encoding: the reader takes UTF-8 (and UTF-16) bytes directly; Windows-1252
    // text, declared or found by bytes that are not UTF-8, is decoded first.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // A UTF-8 byte-order mark is skipped for the declaration lookup and the Windows-1252 decoding;
    // undecoded bytes go to the reader with the mark.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool decodeAsWindows1252 = false;
    // UTF-16 bytes are left to the XML reader, whatever their declaration says.
    if (!utf16) {
        const QByteArray encoding = declaredEncoding(bytes, start);
        if (isWesternSingleByte(encoding)) {
            decodeAsWindows1252 = true;
        } else if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
            // Undeclared or UTF-8-declared bytes that are not valid UTF-8 are read as
            // Windows-1252; bytes declaring any other encoding go to the reader unchanged.
            decodeAsWindows1252 = !text::isValidUtf8(
                QByteArray::fromRawData(bytes.constData() + start, bytes.size() - start));
        }
    }
    if (decodeAsWindows1252) {
        // A QString is read as it is; the reader ignores the declared encoding then.
        m_xml.addData(text::decodeWindows1252(bytes.mid(start)));
    } else {
        m_xml.addData(bytes);
    }
    m_xml.setNamespaceProcessing(false);

    // Reading on past the document element makes malformed XML after it an error too.
    if (readDataPacket()) {
        while (!m_xml.atEnd())
            m_xml.readNext();
    }
    // A malformed-XML error becomes the message only when no error of this code came first.
    if (m_xml.hasError() && !m_error)
        fail(m_xml.errorString());
    // Row states are applied only to a file read without error.
    if (!m_error)
        applyRowStates();
    if (m_error)
        return *m_error;
    return std::move(m_packet);
}

bool Reader::readDataPacket() {
    if (!m_xml.readNextStartElement())
        return false;
    if (!equalsIgnoringCase(m_xml.name(), u"DATAPACKET"))
        return fail(
            QStringLiteral("not a data packet: the document element is <%1>").arg(m_xml.name()));
    // Unknown elements are skipped with all their content; METADATA and ROWDATA may come in any
    // order, but readRowData requires FIELDS first.
    while (m_xml.readNextStartElement()) {
        if (equalsIgnoringCase(m_xml.name(), u"METADATA")) {
            if (!readMetadata())
                return false;
        } else if (equalsIgnoringCase(m_xml.name(), u"ROWDATA")) {
            if (!readRowData())
                return false;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    if (m_xml.hasError())
        return false;
    // A packet without FIELDS fails here even when it has no rows.
    if (!m_haveFields)
        return fail(QStringLiteral("the data packet has no FIELDS"));
    return true;
}

bool Reader::readMetadata() {
    while (m_xml.readNextStartElement()) {
        if (equalsIgnoringCase(m_xml.name(), u"FIELDS")) {
            if (!readFields())
                return false;
        } else if (equalsIgnoringCase(m_xml.name(), u"PARAMS")) {
            if (!readParams())
                return false;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return !m_xml.hasError();
}

bool Reader::readFields() {
    // A second FIELDS element is an error, not a merge.
    if (m_haveFields)
        return fail(QStringLiteral("FIELDS appears twice"));
    m_haveFields = true;
    while (m_xml.readNextStartElement()) {
        if (equalsIgnoringCase(m_xml.name(), u"FIELD")) {
            if (!readField())
                return false;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return !m_xml.hasError();
}

bool Reader::readField() {
    QStringView name;
    QStringView typeName;
    QStringView subtype;
    QStringView width;
    QStringView required;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // Attribute names are matched without case; unknown FIELD attributes are ignored.
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView key = attribute.name();
        if (equalsIgnoringCase(key, u"attrname"))
            name = attribute.value();
        else if (equalsIgnoringCase(key, u"fieldtype"))
            typeName = attribute.value();
        else if (equalsIgnoringCase(key, u"SUBTYPE"))
            subtype = attribute.value();
        else if (equalsIgnoringCase(key, u"WIDTH"))
            width = attribute.value();
        else if (equalsIgnoringCase(key, u"required"))
            required = attribute.value();
    }
    // An empty attrname counts as a missing one.
    if (name.isEmpty())
        return fail(QStringLiteral("a FIELD has no attrname"));
    if (typeName.isEmpty())
        return fail(QStringLiteral("field '%1' has no fieldtype").arg(name));
    const std::optional<FieldType> type = typeFromNames(typeName, subtype);
    if (!type) {
        return fail(QStringLiteral("field '%1' has the type '%2'%3, which this program cannot "
                                   "hold")
                        .arg(name, typeName,
                             subtype.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(subtype)));
    }
    // Names are compared without case, as fieldIndex() does, so "Name" and "NAME" conflict.
    for (const FieldDef& other : std::as_const(m_packet.fields)) {
        if (equalsIgnoringCase(other.name, name))
            return fail(QStringLiteral("field '%1' appears twice").arg(name));
    }
    FieldDef field;
    field.name = name.toString();
    field.type = *type;
    bool ok = false;
    // A WIDTH that is not a positive number ("abc", "-3") gives 0, as no WIDTH does; " 20 " gives
    // 20.
    const int widthValue = width.trimmed().toInt(&ok);
    field.width = ok && widthValue > 0 ? widthValue : 0;
    // Only "true" in any case, or "1", makes a field required; anything else leaves it optional.
    field.required = equalsIgnoringCase(required.trimmed(), u"true") || required.trimmed() == u"1";
    // The row name is appended next to the field, keeping both lists at the same index.
    m_rowNames.append(detail::rowAttributeName(field.name));
    m_packet.fields.append(std::move(field));
    // A FIELD may hold nested elements (field properties); none concern the table.
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::readParams() {
    // The position is taken before the attributes are read, for errors that applyRowStates reports
    // later.
    m_paramsLine = m_xml.lineNumber();
    m_paramsColumn = m_xml.columnNumber();
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        // Other PARAMS attributes are skipped. A later CHANGE_LOG replaces an earlier one because
        // the list is cleared first.
        if (!equalsIgnoringCase(attribute.name(), u"CHANGE_LOG"))
            continue;
        m_haveChangeLog = true;
        m_changeLog.clear();
        const QStringView log = attribute.value();
        qsizetype i = 0;
        // Splits on white space; "3 1 8 4 0 4" gives the triples (3, 1, 8) and (4, 0, 4).
        while (i < log.size()) {
            while (i < log.size() && log[i].isSpace())
                ++i;
            const qsizetype begin = i;
            while (i < log.size() && !log[i].isSpace())
                ++i;
            // Trailing white space ends the loop without adding an empty number.
            if (begin == i)
                break;
            bool ok = false;
            const int number = log.mid(begin, i - begin).toInt(&ok);
            if (!ok || number < 0) {
                return fail(QStringLiteral("CHANGE_LOG holds '%1', which is not a row number or "
                                           "kind")
                                .arg(log.mid(begin, i - begin)));
            }
            m_changeLog.push_back(number);
        }
        // Seven numbers, for example, fail here; applyRowStates relies on whole triples.
        if (m_changeLog.size() % 3 != 0)
            return fail(QStringLiteral("CHANGE_LOG does not hold triples"));
    }
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::readRowData() {
    if (!m_haveFields)
        return fail(QStringLiteral("ROWDATA comes before FIELDS"));
    // This check runs only when scanning, and only at the first ROWDATA. Text before the cut is
    // ASCII, so the reader's character offset equals the byte offset, and it must be exactly where
    // the rows were cut out.
    if (m_scanBytes && !m_scanned) {
        // The XML reader reads the file without its rows; they are read here, once, from
        // where the reader stands, or the scanner gives up.
        if (m_xml.characterOffset() != m_section.begin || !scanRows()) {
            // Returning false without an error ends the parse; readScanning then returns nullopt
            // and the caller reads the file afresh.
            m_scanGaveUp = true;
            return false;
        }
        m_scanned = true;
    }
    // After a scan, the reader sees only the end tag here, because the rows were cut out of its
    // input.
    while (m_xml.readNextStartElement()) {
        if (equalsIgnoringCase(m_xml.name(), u"ROW")) {
            if (!readRow())
                return false;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return !m_xml.hasError();
}

// The field an attribute names. Rows list their values in field order, so the field after the
// last one found is tried first.
int Reader::matchField(QStringView name, int guess) const {
    // Three passes: the guessed index, then an exact match, then one without case.
    const int count = int(m_rowNames.size());
    // When rows list their attributes in field order, every lookup succeeds on this first
    // comparison.
    if (guess < count && m_rowNames[guess] == name)
        return guess;
    for (int i = 0; i < count; ++i) {
        if (m_rowNames[i] == name)
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (equalsIgnoringCase(m_rowNames[i], name))
            return i;
    }
    return -1;
}

bool Reader::readRow() {
    const qsizetype fieldCount = m_packet.fields.size();
    // Every value starts invalid, so a field that a row leaves out has no value.
    QList<QVariant> values(fieldCount);
    int rowState = 0;
    int guess = 0;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.name();
        const int index = matchField(name, guess);
        // Moving the guess to the next field makes the following attribute match at once when the
        // order holds.
        if (index >= 0) {
            if (!convert(attribute.value(), index, values[index]))
                return false;
            guess = index + 1;
        } else if (equalsIgnoringCase(name, u"RowState")) {
            // RowState is checked only after field names, so a field named RowState takes the
            // value instead.
            bool ok = false;
            rowState = attribute.value().trimmed().toInt(&ok);
            if (!ok || rowState < 0)
                return fail(QStringLiteral("RowState '%1' is not a number").arg(attribute.value()));
        } else if (!m_reportedUnknownAttribute) {
            // Unknown attributes are skipped, so one typo does not reject the file.
            m_reportedUnknownAttribute = true;
            qCWarning(lcData) << m_fileName << "line" << m_xml.lineNumber()
                              << ": a row holds the attribute" << name
                              << "that names no field; it is skipped";
        }
    }
    // Earlier rows get state 0 once the first nonzero state appears, which keeps one entry per
    // row.
    if (rowState != 0 && !m_haveRowStates) {
        m_haveRowStates = true;
        m_rowStates.assign(std::size_t(m_packet.rows.size()), 0);
    }
    if (m_haveRowStates)
        m_rowStates.push_back(rowState);
    m_packet.rows.append(std::move(values));
    // Anything nested inside a ROW is skipped.
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::convert(QStringView text, int fieldIndex, QVariant& value) {
    const FieldDef& field = m_packet.fields[fieldIndex];
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo: {
        // The cache is sized only once a text field is met.
        if (m_previousText.size() <= fieldIndex)
            m_previousText.resize(m_packet.fields.size());
        QVariant& previous = m_previousText[fieldIndex];
        // An equal text reuses the previous row's QVariant, whose QString is implicitly shared, so
        // repeated values share one string.
        if (!previous.isValid() ||
            QStringView(*static_cast<const QString*>(previous.constData())) != text)
            previous = text.toString();
        value = previous;
        return true;
    }
    case FieldType::Integer:
    case FieldType::SmallInt: {
        // The fast path covers plain decimals; anything else falls through to the checks below.
        if (const std::optional<int> plain = plainDecimal(text)) {
            value = *plain;
            return true;
        }
        // An empty or blank value leaves the field without a value, not 0.
        if (text.trimmed().isEmpty())
            return true;
        bool ok = false;
        // toInt accepts forms the fast path refuses, such as " 12" or "+12", and fails on values
        // outside int.
        const int number = text.trimmed().toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("field '%1': '%2' is not an integer").arg(field.name, text));
        value = number;
        return true;
    }
    case FieldType::Boolean: {
        const QStringView t = text.trimmed();
        if (t.isEmpty())
            return true;
        // Only TRUE/FALSE in any case, or 1/0, after trimming; "yes" is an error.
        if (equalsIgnoringCase(t, u"TRUE") || t == u"1")
            value = true;
        else if (equalsIgnoringCase(t, u"FALSE") || t == u"0")
            value = false;
        else
            return fail(QStringLiteral("field '%1': '%2' is not a boolean").arg(field.name, text));
        return true;
    }
    case FieldType::Float: {
        const QStringView t = text.trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        // The C locale reads '.' as the decimal point. "1,5" fails there and is retried as "1.5".
        // "1,000.5" contains a '.', so it is not retried and fails.
        double number = QLocale::c().toDouble(t, &ok);
        if (!ok && t.contains(u',') && !t.contains(u'.')) {
            // Written with a decimal comma by a Windows computer set up that way.
            QString withPoint = t.toString();
            withPoint.replace(u',', u'.');
            number = QLocale::c().toDouble(withPoint, &ok);
        }
        if (!ok)
            return fail(QStringLiteral("field '%1': '%2' is not a number").arg(field.name, text));
        value = number;
        return true;
    }
    }
    return true;
}

// Keeps a pointer to bytes, so they must stay alive until this returns.
std::optional<Packet> Reader::readScanning(const QByteArray& bytes, const RowSection& section) {
    m_scanBytes = &bytes;
    m_section = section;
    QByteArray withoutRows;
    // The copy holds everything before the rows and everything from "</ROWDATA" on.
    withoutRows.reserve(section.begin + bytes.size() - section.end);
    withoutRows.append(bytes.constData(), section.begin);
    withoutRows.append(bytes.constData() + section.end, bytes.size() - section.end);
    // The XML reader sees "<ROWDATA></ROWDATA>" with nothing between.
    m_xml.addData(withoutRows);
    m_xml.setNamespaceProcessing(false);
    if (readDataPacket()) {
        while (!m_xml.atEnd())
            m_xml.readNext();
    }
    // Gives nullopt when the scan gave up, never ran, or any error occurred; the caller then reads
    // with a new Reader, which reports the error itself.
    if (m_scanGaveUp || !m_scanned || m_xml.hasError() || m_error)
        return std::nullopt;
    if (!applyRowStates())
        return std::nullopt;
    return std::move(m_packet);
}

int Reader::matchScannedName(const char* name, qsizetype size, int guess) const {
    // Byte comparison of the UTF-8 name, with no decoding.
    const auto same = [&](int i) {
        const QByteArray& n = m_rowNamesUtf8[i];
        return n.size() == size && std::memcmp(n.constData(), name, size_t(size)) == 0;
    };
    const int count = int(m_rowNamesUtf8.size());
    // Three passes again: the guessed index, then exact bytes, and last matchField on the decoded
    // name. Passing count as its guess skips matchField's first comparison, so case-insensitive
    // names still match.
    if (guess < count && same(guess))
        return guess;
    for (int i = 0; i < count; ++i) {
        if (same(i))
            return i;
    }
    // Names are ASCII here (scanRow takes no other).
    return matchField(QString::fromLatin1(name, size), count);
}

// The row names are converted once per file, before any row is scanned.
bool Reader::scanRows() {
    for (const QString& name : std::as_const(m_rowNames))
        m_rowNamesUtf8.append(name.toUtf8());
    // The pointers reach into the full original bytes, since the XML reader's input no longer
    // holds the rows.
    const char* p = m_scanBytes->constData() + m_section.begin;
    const char* end = m_scanBytes->constData() + m_section.end;
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    // Only white space may lie between rows; any other text makes scanRow give up.
    while (true) {
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            return true;
        if (!scanRow(p, end))
            return false;
    }
}

// One "<ROW a="v" .../>" at p, every attribute a field (or RowState) named once; p after it.
bool Reader::scanRow(const char*& p, const char* end) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    // At least five bytes are needed: "<ROW" plus a blank or '/'. "<ROWS" and "<ROW>" both give
    // up.
    if (end - p < 5 || std::memcmp(p, "<ROW", 4) != 0 || !(isSpace(p[4]) || p[4] == '/'))
        return false;
    p += 4;
    const qsizetype fieldCount = m_packet.fields.size();
    // As in readRow, values start invalid, so fields a row omits have no value.
    QList<QVariant> values(fieldCount);
    // A field named twice makes the scan give up, leaving the full XML reader to judge the file.
    std::vector<bool> seen(size_t(fieldCount), false);
    bool haveRowState = false;
    int rowState = 0;
    int guess = 0;
    while (true) {
        // before marks where the blanks began; if none were skipped, two attributes touch and the
        // scan gives up.
        const char* before = p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            return false;
        // Only a self-closing row is scanned; a row with content is left to the reader.
        if (*p == '/') {
            if (end - p < 2 || p[1] != '>')
                return false;
            p += 2;
            break;
        }
        // An element with content, or attributes not apart.
        if (*p == '>' || p == before)
            return false;
        // The name: ASCII letters, digits, '_', '.', '-' (the reader takes more; the scanner
        // leaves those to it).
        const char* name = p;
        const auto letter = [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        };
        // A name must start with a letter or '_'; a name starting otherwise gives up.
        if (!letter(*p))
            return false;
        while (p < end && (letter(*p) || (*p >= '0' && *p <= '9') || *p == '.' || *p == '-'))
            ++p;
        const qsizetype nameSize = p - name;
        while (p < end && isSpace(*p))
            ++p;
        // Blanks are allowed on both sides of '='.
        if (p == end || *p != '=')
            return false;
        ++p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        // Either quote opens a value; scanValue stops only at the same quote.
        const char quote = *p++;
        if (!scanValue(p, end, quote))
            return false;
        // The guess works as in readRow: the field after the last one found is tried first.
        const int index = matchScannedName(name, nameSize, guess);
        if (index >= 0) {
            if (seen[size_t(index)])
                return false;
            seen[size_t(index)] = true;
            // convert copies m_value into its own QString, so reusing m_value for the next value
            // is harmless.
            if (!convert(m_value, index, values[index]))
                return false;
            guess = index + 1;
        } else if (QLatin1StringView(name, nameSize).compare(u"RowState", Qt::CaseInsensitive) ==
                   0) {
            bool ok = false;
            rowState = QStringView(m_value).trimmed().toInt(&ok);
            // A second RowState, a non-number or a negative value gives up rather than failing, so
            // the reader reports it.
            if (haveRowState || !ok || rowState < 0)
                return false;
            haveRowState = true;
        } else {
            // The reader says so in the log, once.
            return false;
        }
    }
    // Row states are filled as readRow fills them, so both ways leave the same state list.
    if (rowState != 0 && !m_haveRowStates) {
        m_haveRowStates = true;
        m_rowStates.assign(std::size_t(m_packet.rows.size()), 0);
    }
    if (m_haveRowStates)
        m_rowStates.push_back(rowState);
    // p is already past "/>", so there is nothing to skip, unlike in readRow.
    m_packet.rows.append(std::move(values));
    return true;
}

namespace {

// A character XML 1.0 allows in a document.
bool isXmlChar(char32_t c) {
    // Tab, LF, CR and the ranges XML 1.0 permits; surrogates, U+FFFE and U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A code point above U+FFFF becomes a surrogate pair; U+1F600 becomes D83D DE00.
void appendCodePoint(QString& out, char32_t c) {
    if (c < 0x10000) {
        out.append(QChar(char16_t(c)));
    } else {
        out.append(QChar::highSurrogate(c));
        out.append(QChar::lowSurrogate(c));
    }
}

} // namespace

// The value after its opening quote, into m_value; p after the closing quote. Gives up on
// what the reader would change (line ends and tabs, which it turns into spaces) or refuse.
bool Reader::scanValue(const char*& p, const char* end, char quote) {
    // Emptied without freeing, so the buffer is reused.
    m_value.resize(0);
    while (true) {
        // A run of plain ASCII, taken whole.
        const char* run = p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            // A run stops at the quote, '&', '<', any control byte (tab and line ends included)
            // and any non-ASCII byte.
            if (c == static_cast<unsigned char>(quote) || c == '&' || c == '<' || c < 0x20 ||
                c >= 0x80)
                break;
            ++p;
        }
        if (p > run)
            m_value.append(QLatin1StringView(run, p - run));
        // A value that runs to the end of the rows has no closing quote, so the scan gives up.
        if (p == end)
            return false;
        const auto c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(quote)) {
            ++p;
            return true;
        }
        // A control byte would be turned into a space by the reader, and '<' is refused by it, so
        // the scan gives up on both.
        if (c == '<' || c < 0x20)
            return false;
        if (c == '&') {
            const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
            // A semicolon more than 12 bytes away is longer than any entity taken here, so the
            // scan gives up.
            if (!semi || semi - p > 12)
                return false;
            const QLatin1StringView entity(p + 1, semi - p - 1);
            char32_t code = 0;
            if (entity == QLatin1StringView("lt"))
                code = '<';
            else if (entity == QLatin1StringView("gt"))
                code = '>';
            else if (entity == QLatin1StringView("amp"))
                code = '&';
            else if (entity == QLatin1StringView("apos"))
                code = '\'';
            else if (entity == QLatin1StringView("quot"))
                code = '"';
            else if (entity.size() >= 2 && entity[0] == QLatin1Char('#')) {
                // "&#092;" gives 92, a backslash; "&#x41;" gives 'A'. A reference kept as a
                // character, such as "&#010;", stays LF here as it does in the reader.
                const bool hex = entity[1] == QLatin1Char('x');
                const QLatin1StringView digits = entity.sliced(hex ? 2 : 1);
                if (digits.isEmpty())
                    return false;
                for (const QChar d : digits) {
                    const char16_t u = d.unicode();
                    int v = -1;
                    if (u >= '0' && u <= '9')
                        v = u - '0';
                    else if (hex && u >= 'a' && u <= 'f')
                        v = u - 'a' + 10;
                    else if (hex && u >= 'A' && u <= 'F')
                        v = u - 'A' + 10;
                    if (v < 0)
                        return false;
                    code = code * (hex ? 16 : 10) + char32_t(v);
                    // The running value is bounded after every digit, so long digit strings cannot
                    // overflow.
                    if (code > 0x10FFFF)
                        return false;
                }
                // A reference to a character XML forbids, such as "&#0;", gives up.
                if (!isXmlChar(code))
                    return false;
            } else {
                return false;
            }
            appendCodePoint(m_value, code);
            // Continues after the semicolon, taking the next run of plain text.
            p = semi + 1;
            continue;
        }
        // UTF-8: the form that is valid and shortest only.
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        // The lead byte sets the number of continuation bytes and the least code point allowed.
        // For "é" (C3 A9): extra = 1, code = 3, then (3 << 6) | 0x29 = 0xE9, which is at least
        // 0x80.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            // A continuation byte or a lead byte of F8 and above cannot start a character.
            return false;
        }
        // All extra bytes must lie before end; a character cut by the end of the rows gives up.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(p[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms such as C0 80 fall below least, and encoded surrogates such as ED A0 80
        // fail isXmlChar.
        if (code < least || !isXmlChar(code))
            return false;
        appendCodePoint(m_value, code);
        p += extra + 1;
    }
}

// Turns the rows as stored into the rows as the table held them, once the whole file is read.
bool Reader::applyRowStates() {
    if (!m_haveRowStates && !m_haveChangeLog)
        return true;
    const int rowCount = int(m_packet.rows.size());
    // With a change log but no RowState, every row starts with kind 0.
    if (!m_haveRowStates)
        m_rowStates.assign(std::size_t(rowCount), 0);
    // Change-log errors point at PARAMS, where the log was written.
    const auto failLog = [this](const QString& message) {
        return failAt(m_paramsLine, m_paramsColumn, message);
    };

    const auto n = std::size_t(rowCount);
    // kind starts as each row's RowState; the log overrides it for the rows it names.
    std::vector<int> kind(m_rowStates);
    std::vector<int> base(n, -1);
    std::vector<bool> logged(n, false);
    // readParams guarantees whole triples, so this walks each entry once.
    for (std::size_t t = 0; t + 2 < m_changeLog.size(); t += 3) {
        const int row = m_changeLog[t];
        const int changes = m_changeLog[t + 1];
        // With 5 rows, "6 0 4" and "3 7 8" do not fit, and "3 3 8" names itself.
        if (row < 1 || row > rowCount || changes > rowCount || changes == row) {
            return failLog(QStringLiteral("CHANGE_LOG entry \"%1 %2 %3\" does not fit the %4 rows")
                               .arg(row)
                               .arg(changes)
                               .arg(m_changeLog[t + 2])
                               .arg(rowCount));
        }
        // A row named twice (inserted, then deleted) has both kinds.
        kind[row - 1] = logged[row - 1] ? kind[row - 1] | m_changeLog[t + 2] : m_changeLog[t + 2];
        // base is counted from 0 here; a changes value of 0 leaves the row with no base.
        logged[row - 1] = true;
        if (changes > 0)
            base[row - 1] = changes - 1;
    }

    // Rows the log does not name: a modification changes the nearest earlier original that
    // no other row changes yet.
    std::vector<bool> isBase(n, false);
    // isBase marks every row that some other row changes.
    for (int i = 0; i < rowCount; ++i) {
        if (base[i] >= 0)
            isBase[base[i]] = true;
    }
    // Example: states 5 and 12. The second row has bit 8 and no log entry, so its base becomes the
    // first row, which carries bit 1.
    for (int i = 0; i < rowCount; ++i) {
        if (logged[i] || !(kind[i] & kModified))
            continue;
        for (int j = i - 1; j >= 0; --j) {
            // The original bit is taken from RowState, not from the merged kind.
            if ((m_rowStates[j] & kOriginal) && !isBase[j]) {
                base[i] = j;
                isBase[j] = true;
                break;
            }
        }
    }

    // Each row belongs to the chain of versions that starts at its root.
    std::vector<int> root(n, -1);
    std::vector<int> path;
    // Follows base links to the root and gives every row on the path the same root. A path longer
    // than the row count can only come from a loop. Example: bases 2→1 and 1→0 give row 2 the path
    // [2, 1] and root 0.
    for (int i = 0; i < rowCount; ++i) {
        int r = i;
        path.clear();
        while (root[r] < 0 && base[r] >= 0) {
            path.push_back(r);
            if (path.size() > n)
                return failLog(QStringLiteral("CHANGE_LOG is circular"));
            r = base[r];
        }
        // A root already found for r ends the walk early; otherwise r is the root of the chain.
        const int top = root[r] >= 0 ? root[r] : r;
        root[r] = top;
        for (int p : path)
            root[p] = top;
    }
    std::vector<bool> deleted(n, false);
    std::vector<int> newest(n, -1);
    // A deletion anywhere in a chain marks its root, which removes the whole chain.
    for (int i = 0; i < rowCount; ++i) {
        if (kind[i] & kDeleted)
            deleted[root[i]] = true;
        // A leaf is a row no other row changes; a later leaf in the file replaces an earlier one.
        if (!isBase[i])
            newest[root[i]] = i; // the last leaf in file order wins
    }

    QList<QList<QVariant>> rows;
    rows.reserve(rowCount);
    // Each surviving root gives one row at its own place in the file order, holding its newest
    // version's values. Example: an original row followed by its modification gives one row, at
    // the original's place, with the modification's values.
    for (int i = 0; i < rowCount; ++i) {
        if (base[i] >= 0 || deleted[i])
            continue;
        rows.append(std::move(m_packet.rows[newest[i] >= 0 ? newest[i] : i]));
    }
    m_packet.rows = std::move(rows);
    return true;
}

} // namespace

// Comparison ignores case, and the first match wins.
int Packet::fieldIndex(const QString& name) const {
    for (int i = 0; i < int(fields.size()); ++i) {
        if (equalsIgnoringCase(fields[i].name, name))
            return i;
    }
    return -1;
}

// Always tries the scanner first; readBytesWith falls back to the full reader by itself.
Result<Packet> readBytes(const QByteArray& bytes, const QString& fileNameForErrors) {
    return detail::readBytesWith(bytes, fileNameForErrors, detail::RowReading::Scanner);
}

namespace detail {

// scanned, when given, says whether the rows were scanned.
Result<Packet> readBytesWith(const QByteArray& bytes, const QString& fileNameForErrors,
                             RowReading how, bool* scanned) {
    // Set to false first, so it is false on every path except a successful scan.
    if (scanned)
        *scanned = false;
    // The scanner reads UTF-8 only: a file without a declared encoding other than UTF-8, and
    // without a byte-order mark.
    if (how == RowReading::Scanner && !bytes.startsWith("\xEF\xBB\xBF") &&
        !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")) {
        const QByteArray encoding = declaredEncoding(bytes, 0);
        // The bytes must all be valid UTF-8, because the scanner decodes them as UTF-8.
        if ((encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") &&
            text::isValidUtf8(bytes)) {
            if (const std::optional<RowSection> section = scannableRows(bytes)) {
                Reader reader(fileNameForErrors);
                if (std::optional<Packet> packet = reader.readScanning(bytes, *section)) {
                    if (scanned)
                        *scanned = true;
                    return std::move(*packet);
                }
            }
        }
    }
    // A fresh Reader, because the one that tried scanning has its state used up; this reader
    // reports any error.
    Reader reader(fileNameForErrors);
    return reader.read(bytes);
}

} // namespace detail

Result<Packet> readFile(const QString& path) {
    // A file that cannot be opened gives its own error, with the system's reason, before any
    // parsing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return readBytes(file.readAll(), path);
}

// The text is built from plain parts, so the names are used exactly as given.
QString missingFieldMessage(const QString& componentName, const QString& column) {
    return componentName + QStringLiteral(": Field '") + column + QStringLiteral("' not found");
}

Status requireFields(const Packet& packet, const QString& componentName,
                     const QStringList& columns) {
    // Columns are checked in the given order, and only the first missing one is reported.
    for (const QString& column : columns) {
        if (packet.fieldIndex(column) < 0)
            return makeError(missingFieldMessage(componentName, column));
    }
    return {};
}

} // namespace zvr::datapacket

#include "data/datapacket/datapacket.h"

#include "data/datapacket/row_attribute_name.h"

#include "common/log.h"
#include "common/text.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace zvr::datapacket {

namespace {

// Row state and change-log bits.
constexpr int kOriginal = 1;
constexpr int kDeleted = 2;
constexpr int kModified = 8;

bool equalsIgnoringCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The encoding named in the XML declaration at the start of the bytes (after a UTF-8
// byte-order mark), or an empty text when there is none.
QByteArray declaredEncoding(const QByteArray& bytes, qsizetype start) {
    const QByteArray head = bytes.mid(start, 512);
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return {};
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
    return declaration.mid(i + 1, close - i - 1).trimmed().toLower();
}

bool isWesternSingleByte(const QByteArray& encoding) {
    return encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
           encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" ||
           encoding == "us-ascii" || encoding == "ascii";
}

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
    return text[0] == u'-' ? -value : value;
}

class Reader {
public:
    explicit Reader(const QString& fileName) : m_fileName(fileName) {}

    Result<Packet> read(const QByteArray& bytes);

private:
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

    const QString& m_fileName;
    QXmlStreamReader m_xml;
    Packet m_packet;
    QStringList m_rowNames; // each field's name as a ROW attribute
    // Each field's text in the row before: rows of one member follow each other and repeat
    // its MemberID, so an equal text is shared instead of allocated again.
    QList<QVariant> m_previousText;
    bool m_haveFields = false;
    std::vector<int> m_rowStates; // filled once a row carries a RowState
    bool m_haveRowStates = false;
    std::vector<int> m_changeLog; // triples
    bool m_haveChangeLog = false;
    qint64 m_paramsLine = 0;
    qint64 m_paramsColumn = 0;
    bool m_reportedUnknownAttribute = false;
    std::optional<Error> m_error;
};

bool Reader::failAt(qint64 line, qint64 column, const QString& message) {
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
    return failAt(m_xml.lineNumber(), m_xml.columnNumber(), message);
}

Result<Packet> Reader::read(const QByteArray& bytes) {
    // Decide the encoding: the reader takes UTF-8 (and UTF-16) bytes directly; Windows-1252
    // text, declared or found by bytes that are not UTF-8, is decoded first.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool decodeAsWindows1252 = false;
    if (!utf16) {
        const QByteArray encoding = declaredEncoding(bytes, start);
        if (isWesternSingleByte(encoding)) {
            decodeAsWindows1252 = true;
        } else if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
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

    if (readDataPacket()) {
        while (!m_xml.atEnd())
            m_xml.readNext();
    }
    if (m_xml.hasError() && !m_error)
        fail(m_xml.errorString());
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
    for (const FieldDef& other : std::as_const(m_packet.fields)) {
        if (equalsIgnoringCase(other.name, name))
            return fail(QStringLiteral("field '%1' appears twice").arg(name));
    }
    FieldDef field;
    field.name = name.toString();
    field.type = *type;
    bool ok = false;
    const int widthValue = width.trimmed().toInt(&ok);
    field.width = ok && widthValue > 0 ? widthValue : 0;
    field.required = equalsIgnoringCase(required.trimmed(), u"true") || required.trimmed() == u"1";
    m_rowNames.append(detail::rowAttributeName(field.name));
    m_packet.fields.append(std::move(field));
    // A FIELD may hold nested elements (field properties); none concern the table.
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::readParams() {
    m_paramsLine = m_xml.lineNumber();
    m_paramsColumn = m_xml.columnNumber();
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (!equalsIgnoringCase(attribute.name(), u"CHANGE_LOG"))
            continue;
        m_haveChangeLog = true;
        m_changeLog.clear();
        const QStringView log = attribute.value();
        qsizetype i = 0;
        while (i < log.size()) {
            while (i < log.size() && log[i].isSpace())
                ++i;
            const qsizetype begin = i;
            while (i < log.size() && !log[i].isSpace())
                ++i;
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
        if (m_changeLog.size() % 3 != 0)
            return fail(QStringLiteral("CHANGE_LOG does not hold triples"));
    }
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::readRowData() {
    if (!m_haveFields)
        return fail(QStringLiteral("ROWDATA comes before FIELDS"));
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
    const int count = int(m_rowNames.size());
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
    QList<QVariant> values(fieldCount);
    int rowState = 0;
    int guess = 0;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.name();
        const int index = matchField(name, guess);
        if (index >= 0) {
            if (!convert(attribute.value(), index, values[index]))
                return false;
            guess = index + 1;
        } else if (equalsIgnoringCase(name, u"RowState")) {
            bool ok = false;
            rowState = attribute.value().trimmed().toInt(&ok);
            if (!ok || rowState < 0)
                return fail(QStringLiteral("RowState '%1' is not a number").arg(attribute.value()));
        } else if (!m_reportedUnknownAttribute) {
            m_reportedUnknownAttribute = true;
            qCWarning(lcData) << m_fileName << "line" << m_xml.lineNumber()
                              << ": a row holds the attribute" << name
                              << "that names no field; it is skipped";
        }
    }
    if (rowState != 0 && !m_haveRowStates) {
        m_haveRowStates = true;
        m_rowStates.assign(std::size_t(m_packet.rows.size()), 0);
    }
    if (m_haveRowStates)
        m_rowStates.push_back(rowState);
    m_packet.rows.append(std::move(values));
    m_xml.skipCurrentElement();
    return !m_xml.hasError();
}

bool Reader::convert(QStringView text, int fieldIndex, QVariant& value) {
    const FieldDef& field = m_packet.fields[fieldIndex];
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo: {
        if (m_previousText.size() <= fieldIndex)
            m_previousText.resize(m_packet.fields.size());
        QVariant& previous = m_previousText[fieldIndex];
        if (!previous.isValid() ||
            QStringView(*static_cast<const QString*>(previous.constData())) != text)
            previous = text.toString();
        value = previous;
        return true;
    }
    case FieldType::Integer:
    case FieldType::SmallInt: {
        if (const std::optional<int> plain = plainDecimal(text)) {
            value = *plain;
            return true;
        }
        if (text.trimmed().isEmpty())
            return true;
        bool ok = false;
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

bool Reader::applyRowStates() {
    if (!m_haveRowStates && !m_haveChangeLog)
        return true;
    const int rowCount = int(m_packet.rows.size());
    if (!m_haveRowStates)
        m_rowStates.assign(std::size_t(rowCount), 0);
    const auto failLog = [this](const QString& message) {
        return failAt(m_paramsLine, m_paramsColumn, message);
    };

    const auto n = std::size_t(rowCount);
    std::vector<int> kind(m_rowStates);
    std::vector<int> base(n, -1);
    std::vector<bool> logged(n, false);
    for (std::size_t t = 0; t + 2 < m_changeLog.size(); t += 3) {
        const int row = m_changeLog[t];
        const int changes = m_changeLog[t + 1];
        if (row < 1 || row > rowCount || changes > rowCount || changes == row) {
            return failLog(QStringLiteral("CHANGE_LOG entry \"%1 %2 %3\" does not fit the %4 rows")
                               .arg(row)
                               .arg(changes)
                               .arg(m_changeLog[t + 2])
                               .arg(rowCount));
        }
        // A row named twice (inserted, then deleted) has both kinds.
        kind[row - 1] = logged[row - 1] ? kind[row - 1] | m_changeLog[t + 2] : m_changeLog[t + 2];
        logged[row - 1] = true;
        if (changes > 0)
            base[row - 1] = changes - 1;
    }

    // Rows the log does not name: a modification changes the nearest earlier original that
    // no other row changes yet.
    std::vector<bool> isBase(n, false);
    for (int i = 0; i < rowCount; ++i) {
        if (base[i] >= 0)
            isBase[base[i]] = true;
    }
    for (int i = 0; i < rowCount; ++i) {
        if (logged[i] || !(kind[i] & kModified))
            continue;
        for (int j = i - 1; j >= 0; --j) {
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
    for (int i = 0; i < rowCount; ++i) {
        int r = i;
        path.clear();
        while (root[r] < 0 && base[r] >= 0) {
            path.push_back(r);
            if (path.size() > n)
                return failLog(QStringLiteral("CHANGE_LOG is circular"));
            r = base[r];
        }
        const int top = root[r] >= 0 ? root[r] : r;
        root[r] = top;
        for (int p : path)
            root[p] = top;
    }
    std::vector<bool> deleted(n, false);
    std::vector<int> newest(n, -1);
    for (int i = 0; i < rowCount; ++i) {
        if (kind[i] & kDeleted)
            deleted[root[i]] = true;
        if (!isBase[i])
            newest[root[i]] = i; // the last leaf in file order wins
    }

    QList<QList<QVariant>> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        if (base[i] >= 0 || deleted[i])
            continue;
        rows.append(std::move(m_packet.rows[newest[i] >= 0 ? newest[i] : i]));
    }
    m_packet.rows = std::move(rows);
    return true;
}

} // namespace

int Packet::fieldIndex(const QString& name) const {
    for (int i = 0; i < int(fields.size()); ++i) {
        if (equalsIgnoringCase(fields[i].name, name))
            return i;
    }
    return -1;
}

Result<Packet> readBytes(const QByteArray& bytes, const QString& fileNameForErrors) {
    Reader reader(fileNameForErrors);
    return reader.read(bytes);
}

Result<Packet> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return readBytes(file.readAll(), path);
}

QString missingFieldMessage(const QString& componentName, const QString& column) {
    return componentName + QStringLiteral(": Field '") + column + QStringLiteral("' not found");
}

Status requireFields(const Packet& packet, const QString& componentName,
                     const QStringList& columns) {
    for (const QString& column : columns) {
        if (packet.fieldIndex(column) < 0)
            return makeError(missingFieldMessage(componentName, column));
    }
    return {};
}

} // namespace zvr::datapacket

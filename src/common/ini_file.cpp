/*
 * Keeps an INI file in memory as an ordered list of sections, each holding its lines with their
 * original text, so that a write changes or adds a single line and every other line is saved back
 * as it was. reload decodes the bytes, remembers the encoding, byte order mark and line end, and
 * splits the lines with parseLine. Lookups go through findSection and findLine by case-insensitive
 * name and take the first match. Each write or removal updates the in-memory line and then calls
 * save at once, which rebuilds the whole text and writes it through QSaveFile. The first section
 * has no header and holds the lines that come before any header.
 */
#include "common/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zvr {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// One line of the file as it is read.
struct ParsedLine {
    bool isHeader = false;
    QString section; // of a header
    QString key;     // empty for comments, blank lines and headers
    QString value;
};

// A header is a trimmed line in brackets, and its name is trimmed too. A key line needs an '='
// that is not the first character and must not start with ';' or '#'. Exactly one pair of matching
// quotes is removed: "\"\"x\"\"" reads as "\"x\"", and a lone quote is kept as it is.
ParsedLine parseLine(const QString& line) {
    ParsedLine parsed;
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        parsed.isHeader = true;
        parsed.section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return parsed;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
        parsed.key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 &&
            ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
             (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        parsed.value = value;
    }
    return parsed;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    // A missing or unreadable file reads as empty, so the first write creates it.
    reload();
}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

void IniFile::reload() {
    // The defaults are set before the file is opened, so a missing file leaves one empty
    // headerless section and saves as UTF-8 with "\n" line ends.
    m_sections.clear();
    m_sections.push_back(Section{});
    m_encoding = text::Encoding::Utf8;
    m_byteOrderMark = false;
    m_lineEnd = QStringLiteral("\n");

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const text::DecodedText decoded = text::decodeLenient(bytes);
    m_encoding = decoded.encoding;
    m_byteOrderMark = decoded.hadByteOrderMark;
    // A single "\r\n" anywhere in the file makes save end every line with "\r\n".
    if (bytes.contains("\r\n"))
        m_lineEnd = QStringLiteral("\r\n");

    QStringList lines = decoded.text.split(QLatin1Char('\n'));
    // The empty element after a final newline is dropped; save appends a line end to every line,
    // so keeping it would grow the file by one blank line on each save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        ParsedLine parsed = parseLine(line);
        if (parsed.isHeader) {
            // The header is kept as read so that save reproduces its spacing and case.
            m_sections.push_back(Section{std::move(parsed.section), line, {}});
            continue;
        }
        Line entry{line, std::move(parsed.key), std::move(parsed.value)};
        m_sections.back().lines.push_back(std::move(entry));
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections) {
        // The header check keeps the leading headerless section from ever being returned.
        if (!s.header.isEmpty() && sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    // The non-const overload reuses the const search; the cast is sound because the object itself
    // is not const here.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line& line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Line* line = findLine(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* line = findLine(section, key);
    if (!line)
        return defaultValue;
    bool ok = false;
    QString value = line->value;
    int result = 0;
    // "$1F" and "0x1F" both read as 31, while "1F" fails as decimal and yields the default.
    if (value.startsWith(QLatin1Char('$')))
        result = value.mid(1).toInt(&ok, 16);
    else if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        result = value.mid(2).toInt(&ok, 16);
    else
        result = value.toInt(&ok, 10);
    return ok ? result : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // Any non-zero integer is true; text such as "yes" does not parse and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : m_sections) {
        if (!s.header.isEmpty())
            names << s.name;
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty())
                names << line.key;
        }
    }
    return names;
}

Status IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    Line* existing = nullptr;
    // With duplicate keys the first one is changed, the same one findLine reads.
    for (std::size_t i = 0; s && !existing && i < s->lines.size(); ++i) {
        if (!s->lines[i].key.isEmpty() && sameName(s->lines[i].key, key))
            existing = &s->lines[i];
    }
    // A key the file has keeps its spelling. The line is written so that it reads back as
    // written: plain, or with the value between double quotes when reading would trim its
    // blanks, take quotes off it or take the line for a section header. A line break would end
    // the line early and make the rest another key or section.
    const QString writtenKey = existing ? existing->key : key;
    // Checks that a candidate line parses back to exactly this key and value and not to a header.
    const auto readsBack = [&](const QString& text) {
        const ParsedLine parsed = parseLine(text);
        return !parsed.isHeader && parsed.key == writtenKey && parsed.value == value;
    };
    QString lineText = writtenKey + QLatin1Char('=') + value;
    // A value such as " a" would lose its blank when read, so it is written as key=" a"; "\"x\""
    // is written as key="\"x\"" and loses only the outer pair on reading.
    if (!readsBack(lineText))
        lineText = writtenKey + QStringLiteral("=\"") + value + QLatin1Char('"');
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const ParsedLine parsedHeader = parseLine(header);
    // All of these checks come before anything is changed, so a refusal leaves both the memory and
    // the file untouched. A key with '=' or with blanks at its ends still fails after quoting, as
    // does a section name that would not parse back from its header.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || !readsBack(lineText) ||
        !parsedHeader.isHeader || parsedHeader.section != section)
        return makeError(QStringLiteral("Kan %1 niet schrijven: [%2] %3 past niet op één regel")
                             .arg(m_path, section, key));
    if (existing) {
        // The line keeps its position and the key keeps its spelling; only its text and value
        // change.
        existing->text = lineText;
        existing->value = value;
        return save();
    }

    if (!s) {
        // A blank line between sections, as the Windows writer does.
        Section& last = m_sections.back();
        // Adds a blank line before the new header unless the last section already ends in one. An
        // empty file's headerless start gets none, so the file does not begin with a blank line.
        if (!last.lines.empty() && !last.lines.back().text.trimmed().isEmpty())
            last.lines.push_back(Line{});
        else if (last.lines.empty() && !last.header.isEmpty())
            last.lines.push_back(Line{});
        m_sections.push_back(Section{section, header, {}});
        s = &m_sections.back();
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto insertAt = s->lines.end();
    // With lines "a=1" and "" a new key goes between them, keeping the blank line as a separator
    // before the next section.
    while (insertAt != s->lines.begin() && std::prev(insertAt)->text.trimmed().isEmpty())
        --insertAt;
    s->lines.insert(insertAt, Line{lineText, key, value});
    return save();
}

Status IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

Status IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Status IniFile::removeKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return {};
    // Only the first matching line is removed, so a later duplicate is what the next read finds. A
    // missing section or key returns success without saving.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.isEmpty() && sameName(it->key, key)) {
            s->lines.erase(it);
            return save();
        }
    }
    return {};
}

Status IniFile::save() const {
    QString out;
    for (const Section& s : m_sections) {
        // Every line, the last one included, gets the file's line end.
        if (!s.header.isEmpty())
            out += s.header + m_lineEnd;
        for (const Line& line : s.lines)
            out += line.text + m_lineEnd;
    }
    QByteArray bytes;
    // Windows-1252 is kept only while every character fits it. Otherwise the text goes out as
    // UTF-8, with a byte order mark only if the file had one.
    if (m_encoding == text::Encoding::Windows1252 && text::isEncodableAsWindows1252(out)) {
        bytes = text::encodeWindows1252(out);
    } else {
        if (m_byteOrderMark)
            bytes = "\xEF\xBB\xBF";
        bytes += out.toUtf8();
    }
    // A reader tells the encoding from the bytes. Windows-1252 text whose bytes also make valid
    // UTF-8 ("Ã©" once the only other accented value is replaced), or UTF-8 text that starts
    // with a byte order mark of its own, would read back as other text: such a file is written
    // as UTF-8 with a byte order mark, which reads back as it is.
    if (text::decodeLenient(bytes).text != out)
        bytes = QByteArray("\xEF\xBB\xBF") + out.toUtf8();
    const QFileInfo info(m_path);
    // Creates the parent folder first, since a new file may lie in a folder that does not exist
    // yet.
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
        return makeError(QStringLiteral("Kan map niet maken: %1").arg(info.absolutePath()));
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failure
    // leaves the previous file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(
            QStringLiteral("Kan %1 niet schrijven: %2").arg(m_path, file.errorString()));
    return {};
}

} // namespace zvr

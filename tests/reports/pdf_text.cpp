/*
 * Reads text and image counts back from PDF files made by Qt's writer, for tests. readObjects
 * splits the file into numbered objects, each holding its dictionary text and, for a stream, the
 * stored bytes cut out by /Length; a /Length given as a reference is resolved through
 * integerObjects. readPdfText follows the /Kids of /Pages objects to each page, builds each font's
 * glyph map from its ToUnicode stream with readCMap, and pageText turns the hex Tj strings of the
 * page's content into text runs. pdfImageCount counts image objects other than those used as
 * /SMask. Bytes are held as a Latin-1 QString, so a character offset is also a byte offset.
 */
#include "reports/pdf_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

namespace zvr::test {

namespace {

// Declared ahead because PdfObject::stream calls it.
QByteArray inflate(const QByteArray& data);

struct PdfObject {
    QString dictionary; // Latin-1 text of what comes before the stream
    QByteArray raw;     // the stream as stored

    QByteArray stream() const {
        // Only /FlateDecode is inflated; a stream under any other filter is returned as stored.
        return dictionary.contains(QLatin1String("/FlateDecode")) ? inflate(raw) : raw;
    }
};

QByteArray inflate(const QByteArray& data) {
    // qUncompress wants the expected length in front; it grows its buffer when needed.
    QByteArray framed(4, '\0');
    // qUncompress reads a 4-byte big-endian size in front of the zlib data. A guess of eight times
    // the input plus 4096 is written there; for example, 1000 stored bytes are framed with 12096.
    qToBigEndian<quint32>(quint32(data.size() * 8 + 4096), framed.data());
    framed += data;
    return qUncompress(framed);
}

// The next "N 0 obj" at or after from: N, and where the object's body begins; -1 when there
// is none. Found by plain text search, not a regular expression: a regular expression checks
// its whole subject on every call, and a file with pictures holds megabytes of stream data.
struct ObjectStart {
    int number = -1;
    qsizetype body = -1;
};

ObjectStart nextObject(const QString& text, qsizetype from) {
    const QLatin1String marker(" 0 obj");
    // Each " 0 obj" is tried in turn, and its object number is the run of digits just before it.
    // For example, "12 0 obj" gives 12, with the body starting right after "obj". A marker with no
    // digit before it is passed over, and only generation-0 headers are found.
    for (qsizetype at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1)) {
        qsizetype first = at;
        while (first > 0 && text.at(first - 1).isDigit())
            --first;
        if (first < at)
            return {text.mid(first, at - first).toInt(), at + marker.size()};
    }
    return {};
}

// Objects that hold one integer ("8 0 obj 1234 endobj"): the lengths a stream's /Length may
// refer to (Qt's writer puts a content stream's length in its own object after the stream).
QHash<int, qsizetype> integerObjects(const QString& text) {
    QHash<int, qsizetype> integers;
    // Anchored at the start of a 40-character window after the header, so only an integer followed
    // by endobj matches. "8 0 obj\n1234\nendobj" gives 8 -> 1234, while dictionary objects never
    // match.
    static const QRegularExpression integer(QStringLiteral("^\\s*(\\d+)\\s*endobj"));
    for (ObjectStart o = nextObject(text, 0); o.number >= 0; o = nextObject(text, o.body)) {
        const QRegularExpressionMatch m = integer.match(text.mid(o.body, 40));
        if (m.hasMatch())
            integers.insert(o.number, m.captured(1).toLongLong());
    }
    return integers;
}

// A stream's /Length, given directly or by reference; -1 when it cannot be told.
qsizetype streamLength(const QString& dictionary, const QHash<int, qsizetype>& integers) {
    static const QRegularExpression indirect(QStringLiteral("/Length\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
    // The reference form is tried first, because the direct pattern would also match "/Length 7 0
    // R" and take 7 as the length. A reference to an object not in the table gives -1.
    if (const QRegularExpressionMatch m = indirect.match(dictionary); m.hasMatch())
        return integers.value(m.captured(1).toInt(), -1);
    if (const QRegularExpressionMatch m = direct.match(dictionary); m.hasMatch())
        return m.captured(1).toLongLong();
    return -1;
}

// The objects in file order. A stream is taken by its /Length, never by looking for its end
// in the data: compressed bytes may end in CR or LF, or hold "endstream" themselves.
QHash<int, PdfObject> readObjects(const QByteArray& pdf) {
    QHash<int, PdfObject> objects;
    const QString text = QString::fromLatin1(pdf); // one character per byte
    // Gathered before the main pass because a stream's length object may come after the stream
    // itself.
    const QHash<int, qsizetype> integers = integerObjects(text);
    qsizetype from = 0;
    for (ObjectStart start = nextObject(text, 0); start.number >= 0;
         start = nextObject(text, from)) {
        const qsizetype begin = start.body;
        // With no endobj left, the read stops and returns the objects found so far.
        qsizetype end = text.indexOf(QLatin1String("endobj"), begin);
        if (end < 0)
            break;
        PdfObject object;
        // The first "stream" before endobj is the keyword ("endstream" comes later), so everything
        // before it is the dictionary.
        const qsizetype streamAt = text.indexOf(QLatin1String("stream"), begin);
        if (streamAt >= 0 && streamAt < end) {
            object.dictionary = text.mid(begin, streamAt - begin);
            // Skips the 6-letter keyword and then its line end, either CR LF or LF alone.
            qsizetype dataStart = streamAt + 6;
            if (text.mid(dataStart, 2) == QLatin1String("\r\n"))
                dataStart += 2;
            else if (text.mid(dataStart, 1) == QLatin1String("\n"))
                ++dataStart;
            const qsizetype length = streamLength(object.dictionary, integers);
            // An unknown length, or one running past the end of the file, stops the read, keeping
            // the objects found before.
            if (length < 0 || dataStart + length > pdf.size())
                break;
            object.raw = pdf.mid(dataStart, length);
            // Searching from the end of the data keeps any "endobj" bytes inside the stream from
            // ending the object early.
            end = text.indexOf(QLatin1String("endobj"), dataStart + length);
            if (end < 0)
                break;
        } else {
            object.dictionary = text.mid(begin, end - begin);
        }
        // A number seen twice keeps the later object.
        objects.insert(start.number, object);
        // The next header search starts past this endobj, so headers inside stream data are never
        // read as objects.
        from = end + 6;
    }
    return objects;
}

int reference(const QString& dictionary, const QString& key) {
    // Built on each call from the escaped key; gives the first "N 0 R" after the key, or -1 when
    // there is none.
    const QRegularExpression re(QRegularExpression::escape(key) + QStringLiteral("\\s+(\\d+) 0 R"));
    const QRegularExpressionMatch m = re.match(dictionary);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString hexText(const QString& hex) {
    QString out;
    // Each 4-digit group is one UTF-16 code unit, so "00410042" gives "AB"; 1 to 3 digits left at
    // the end are dropped.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return out;
}

// Glyph code -> text, from a ToUnicode CMap.
QHash<quint16, QString> readCMap(const QByteArray& cmap) {
    QHash<quint16, QString> map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression chars(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ranges(QStringLiteral("beginbfrange(.*?)endbfrange"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(QStringLiteral(
        "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto block = chars.globalMatch(text); block.hasNext();) {
        const QString body = block.next().captured(1);
        for (auto p = pair.globalMatch(body); p.hasNext();) {
            const auto m = p.next();
            map.insert(m.captured(1).toUShort(nullptr, 16), hexText(m.captured(2)));
        }
    }
    for (auto block = ranges.globalMatch(text); block.hasNext();) {
        const QString body = block.next().captured(1);
        for (auto r = range.globalMatch(body); r.hasNext();) {
            const auto m = r.next();
            const quint16 low = m.captured(1).toUShort(nullptr, 16);
            const quint16 high = m.captured(2).toUShort(nullptr, 16);
            // With a single destination, the last character is raised by the code's offset into
            // the range. For example, <0010> <0012> <0041> maps 0x10, 0x11 and 0x12 to "A", "B"
            // and "C".
            if (!m.captured(3).isEmpty()) {
                const QString first = hexText(m.captured(3));
                // A 32-bit counter, so a range ending at 0xFFFF still ends.
                for (quint32 code = low; code <= high; ++code) {
                    QString t = first;
                    if (!t.isEmpty())
                        t.back() = QChar(char16_t(t.back().unicode() + (code - low)));
                    map.insert(quint16(code), t);
                }
            } else {
                quint32 code = low;
                // Array form: the entries are assigned in order until either the entries or the
                // range run out.
                for (auto h = hex.globalMatch(m.captured(4)); h.hasNext() && code <= high; ++code)
                    map.insert(quint16(code), hexText(h.next().captured(1)));
            }
        }
    }
    return map;
}

QString pageText(const QByteArray& content, const QHash<QString, QHash<quint16, QString>>& fonts) {
    const QString text = QString::fromLatin1(content);
    // Matches a font choice ("/F1 12 Tf"), a hex string shown with Tj, and BT and ET. Other
    // operators and string forms are passed over.
    static const QRegularExpression token(QStringLiteral(
        "(/[A-Za-z0-9]+)\\s+[-0-9.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj|\\bBT\\b|\\bET\\b"));
    QStringList runs;
    QString run;
    const QHash<quint16, QString>* font = nullptr;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString whole = m.captured(0);
        // BT starts a new run; ET closes it, and an empty run is dropped.
        if (whole == QLatin1String("BT")) {
            run.clear();
        } else if (whole == QLatin1String("ET")) {
            if (!run.isEmpty())
                runs << run;
            run.clear();
        } else if (!m.captured(1).isEmpty()) {
            const auto f = fonts.constFind(m.captured(1).mid(1));
            // The name is looked up without its slash. With an unknown font, Tj strings are
            // skipped until a known font is chosen.
            font = f == fonts.cend() ? nullptr : &f.value();
        } else if (font) {
            const QString hex = m.captured(2);
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
                // A glyph code that is not in the map adds nothing.
                QString glyph = font->value(hex.mid(i, 4).toUShort(nullptr, 16));
                glyph.replace(QLatin1Char('\t'), QLatin1Char(' '));
                run += glyph;
            }
        }
    }
    // One line per BT..ET block. This is why the table tests find a cell as "\nOmschrijving\n".
    return runs.join(QLatin1Char('\n'));
}

} // namespace

PdfText readPdfText(const QByteArray& pdf) {
    PdfText result;
    // trimmed() lets whitespace follow %%EOF; a file that fails this check yields no pages.
    result.isPdf = pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
    if (!result.isPdf)
        return result;
    const QHash<int, PdfObject> objects = readObjects(pdf);

    QList<int> pages;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    // Pages take the /Kids order within one /Pages object. With several /Pages objects, the order
    // between them follows hash iteration.
    for (const PdfObject& o : objects) {
        if (!o.dictionary.contains(QLatin1String("/Type /Pages")))
            continue;
        const QRegularExpressionMatch k = kids.match(o.dictionary);
        for (auto r = ref.globalMatch(k.captured(1)); r.hasNext();)
            pages << r.next().captured(1).toInt();
    }

    static const QRegularExpression fontEntry(QStringLiteral("/([A-Za-z0-9]+)\\s+(\\d+) 0 R"));
    static const QRegularExpression fontDict(QStringLiteral("/Font\\s*<<([^>]*)>>"));
    for (int pageNumber : pages) {
        const PdfObject page = objects.value(pageNumber);
        QString resources = page.dictionary;
        // Resources may be written inline in the page or given by reference.
        if (const int r = reference(page.dictionary, QStringLiteral("/Resources")); r >= 0)
            resources = objects.value(r).dictionary;
        QHash<QString, QHash<quint16, QString>> fonts;
        const QRegularExpressionMatch fm = fontDict.match(resources);
        // Each "/Name N 0 R" entry of the font dictionary is one font. A font with no ToUnicode
        // looks up -1 and gets an empty map.
        for (auto f = fontEntry.globalMatch(fm.captured(1)); f.hasNext();) {
            const auto m = f.next();
            const int toUnicode = reference(objects.value(m.captured(2).toInt()).dictionary,
                                            QStringLiteral("/ToUnicode"));
            fonts.insert(m.captured(1), readCMap(objects.value(toUnicode).stream()));
        }
        // A page without a /Contents reference reads an empty stream and gives empty text.
        const int contents = reference(page.dictionary, QStringLiteral("/Contents"));
        result.pages << pageText(objects.value(contents).stream(), fonts);
    }
    return result;
}

int pdfImageCount(const QByteArray& pdf) {
    const QHash<int, PdfObject> objects = readObjects(pdf);
    // A picture with transparency carries its mask as an image of its own.
    QSet<int> masks;
    for (const PdfObject& object : objects) {
        // All masks are collected first, because hash order may visit an image before the object
        // that names it as a mask.
        if (const int mask = reference(object.dictionary, QStringLiteral("/SMask")); mask >= 0)
            masks.insert(mask);
    }
    int count = 0;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it->dictionary.contains(QLatin1String("/Subtype /Image")) && !masks.contains(it.key()))
            ++count;
    }
    return count;
}

} // namespace zvr::test

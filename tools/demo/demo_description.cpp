/*
 * Reads the demo description text into a Description, one line at a time. Each line is split into
 * tokens by tokenize(), and a LineReader walks them: the first keyword picks the reader for a
 * created, member, action, touch or legacy line, and each reader checks words, keywords, number
 * ranges and times as it consumes them. Any reader throws a ParseError, which parseDescription()
 * catches for the line it is on and turns into an error starting with that line's number, so
 * parsing stops at the first bad line. The text needs exactly one created line; readDescription()
 * wraps this for a UTF-8 file and puts the path before any error.
 */
#include "demo_description.h"

#include "common/function_names.h"

#include <QFile>

#include <cmath>

namespace zvr::demo {

namespace {

// One word of a line. The quoted flag lets LineReader::accept() refuse a quoted word as a keyword,
// so a quoted "slot" or ":" is read as text and never as syntax.
struct Token {
    QString text;
    bool quoted = false; // the whole token was between double quotes
};

// Thrown inside the parser only; parseDescription() turns it into an error.
struct ParseError {
    QString message;
};

// Splits a line into words: blanks separate them, double quotes keep blanks in a word
// (also inside Column="a value"), '#' outside quotes ends the line, and a ':' that ends a
// word is a word of its own ("slot 43:" and "edge \"Kort drukken\":", not "07:15").
QList<Token> tokenize(const QString& line) {
    // State of the word being built: current holds its text, inWord says a word has begun (even an
    // empty "" one), inQuotes is true between double quotes, and startedQuoted with onlyQuoted
    // decide whether the finished token counts as quoted.
    QList<Token> tokens;
    QString current;
    bool inWord = false;
    bool inQuotes = false;
    bool startedQuoted = false;
    bool onlyQuoted = true;
    // Emits the pending word only when one was begun, so runs of blanks make no empty tokens,
    // while "" still gives one quoted token with empty text; then resets the state for the next
    // word.
    const auto finish = [&] {
        if (inWord)
            tokens.append({current, startedQuoted && onlyQuoted});
        current.clear();
        inWord = false;
        startedQuoted = false;
        onlyQuoted = true;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes every character is taken as it is, including blanks, '#' and ':'. The
        // closing quote ends only the quoting, not the word, so "a b"c is the single word a bc.
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
                continue;
            }
            current += c;
            continue;
        }
        // A quote that opens a word makes the token quoted; a quote in the middle, as in Column="a
        // value", leaves it unquoted, so the whole setting stays one word with the quotes removed.
        if (c == QLatin1Char('"')) {
            if (!inWord)
                startedQuoted = true;
            inWord = true;
            inQuotes = true;
            continue;
        }
        // A '#' outside quotes drops the rest of the line; the word before it is still finished
        // after the loop.
        if (c == QLatin1Char('#'))
            break;
        if (c.isSpace()) {
            finish();
            continue;
        }
        // A colon is its own token only when it is the last character or a blank follows it: "43:"
        // gives "43" and ":", while in "07:15" the next character is '1', so the colon stays
        // inside the word.
        const bool endsWord = i + 1 >= line.size() || line[i + 1].isSpace();
        if (c == QLatin1Char(':') && endsWord) {
            finish();
            tokens.append({QStringLiteral(":"), false});
            continue;
        }
        if (startedQuoted)
            onlyQuoted = false; // "a"b is one word, but not a quoted one
        inWord = true;
        current += c;
    }
    // An open quote at the end of the line fails the whole line, not just the word.
    if (inQuotes)
        throw ParseError{QStringLiteral("a double quote is not closed")};
    finish();
    return tokens;
}

// A cursor over one line's tokens. word() takes any token, quoted or not, and fails with the given
// description when the line has ended; accept() and expect() only match unquoted keywords. peek()
// needs a token left, so callers test atEnd() before it.
class LineReader {
public:
    explicit LineReader(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool atEnd() const { return m_pos >= m_tokens.size(); }
    const Token& peek() const { return m_tokens[m_pos]; }

    QString word(const QString& what) {
        if (atEnd())
            throw ParseError{QStringLiteral("%1 is missing").arg(what)};
        return m_tokens[m_pos++].text;
    }

    // A keyword: an unquoted word, compared without regard to case.
    bool accept(const char* keyword) {
        if (atEnd() || peek().quoted ||
            peek().text.compare(QLatin1String(keyword), Qt::CaseInsensitive) != 0)
            return false;
        ++m_pos;
        return true;
    }

    // The message names the keyword and what stood there instead: for example "'step' expected,
    // not 'x'", or "at the end" when nothing is left.
    void expect(const char* keyword) {
        if (!accept(keyword))
            throw ParseError{QStringLiteral("'%1' expected%2")
                                 .arg(QLatin1String(keyword),
                                      atEnd() ? QStringLiteral(" at the end")
                                              : QStringLiteral(", not '%1'").arg(peek().text))};
    }

    // Reads a decimal whole number within min and max, both included; for the group (0 to 15),
    // "16" or "6a" fails with the range and the text given.
    int number(const QString& what, int min, int max) {
        const QString text = word(what);
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < min || value > max)
            throw ParseError{QStringLiteral("%1 must be a number from %2 to %3, not '%4'")
                                 .arg(what)
                                 .arg(min)
                                 .arg(max)
                                 .arg(text)};
        return value;
    }

    // Reads a time in the given Qt format; text that QTime cannot parse with that format fails and
    // the message repeats the format.
    QTime time(const QString& what, const QString& format) {
        const QString text = word(what);
        const QTime t = QTime::fromString(text, format);
        if (!t.isValid())
            throw ParseError{
                QStringLiteral("%1 must be a time %2, not '%3'").arg(what, format, text)};
        return t;
    }

    void expectEnd() {
        if (!atEnd())
            throw ParseError{QStringLiteral("unexpected '%1'").arg(peek().text)};
    }

private:
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

// Finds the function code 0 to 15 whose default name matches, ignoring case, and returns the first
// match. An unknown name fails with the list of all sixteen names.
int functionCode(const QString& name) {
    for (int code = 0; code < 16; ++code) {
        if (name.compare(defaultFunctionName(code), Qt::CaseInsensitive) == 0)
            return code;
    }
    QStringList names;
    for (int code = 0; code < 16; ++code)
        names << defaultFunctionName(code);
    throw ParseError{QStringLiteral("unknown function '%1' (one of %2, or 'target', 'relay "
                                    "timer', 'pause')")
                         .arg(name, names.join(QStringLiteral(", ")))};
}

// The created line: a time with milliseconds, then "step" and a number of seconds. The range test
// is written negated, so a NaN also fails. The step is rounded to milliseconds: "1.5" gives 1500,
// "0.0012" gives 1.
void readCreated(LineReader& in, Description& d) {
    d.createdAt = in.time(QStringLiteral("the creation time"), QStringLiteral("HH:mm:ss.zzz"));
    in.expect("step");
    const QString text = in.word(QStringLiteral("the step in seconds"));
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds > 0 && seconds < 3600))
        throw ParseError{
            QStringLiteral("the step must be a number of seconds above 0 and below 3600, not '%1'")
                .arg(text)};
    d.stepMs = static_cast<int>(std::lround(seconds * 1000.0));
    in.expectEnd();
}

// A member line: name, version, group 0 to 15, address 0 to 255, an optional pair clause with the
// second member's name, group and address, and then any number of Column=value settings up to the
// end of the line.
MemberLine readMember(LineReader& in) {
    MemberLine m;
    m.name = in.word(QStringLiteral("the member's name"));
    m.version = in.word(QStringLiteral("the version"));
    m.group = in.number(QStringLiteral("the group"), 0, 15);
    m.address = in.number(QStringLiteral("the address"), 0, 255);
    if (in.accept("pair")) {
        PairMember second;
        second.name = in.word(QStringLiteral("the second member's name"));
        second.group = in.number(QStringLiteral("the second member's group"), 0, 15);
        second.address = in.number(QStringLiteral("the second member's address"), 0, 255);
        m.pair = second;
    }
    while (!in.atEnd()) {
        const QString setting = in.word(QStringLiteral("a setting"));
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        // A setting needs a '=' after at least one character: "=5" and "Floor" fail. Only the
        // first '=' splits, so "Info=a=b" sets Info to "a=b", and "Info=" sets an empty value.
        if (equals <= 0)
            throw ParseError{QStringLiteral("'%1' is no setting: write Column=value").arg(setting)};
        m.settings.append({setting.left(equals), setting.mid(equals + 1)});
    }
    return m;
}

// Where the action row sits: a slot 0 to 127, a switch 1 to 10 with a register 1 to 10 and an
// optional edge, or a timer 1 to 24. The timer's optional clauses line, at, on and info are tried
// only in that order; a clause given out of order is left unread, and readAction() then fails on
// the missing ':'.
ActionPlace readPlace(LineReader& in) {
    ActionPlace p;
    if (in.accept("slot")) {
        p.kind = ActionPlace::Kind::Slot;
        p.slot = in.number(QStringLiteral("the slot"), 0, 127);
    } else if (in.accept("switch")) {
        p.kind = ActionPlace::Kind::SwitchRegister;
        p.switchNr = in.number(QStringLiteral("the switch"), 1, 10);
        in.expect("register");
        p.registerNr = in.number(QStringLiteral("the register"), 1, 10);
        if (in.accept("edge"))
            p.edge = in.word(QStringLiteral("the edge"));
    } else if (in.accept("timer")) {
        p.kind = ActionPlace::Kind::Timer;
        p.timer = in.number(QStringLiteral("the timer"), 1, 24);
        if (in.accept("line"))
            p.timerLine = in.number(QStringLiteral("the timer line"), 1, 2);
        if (in.accept("at"))
            p.at = in.time(QStringLiteral("the timer's time"), QStringLiteral("HH:mm"));
        if (in.accept("on"))
            p.dayOfWeek = in.word(QStringLiteral("the day of the week"));
        if (in.accept("info"))
            p.info = in.word(QStringLiteral("the timer's description"));
    } else {
        throw ParseError{QStringLiteral("'slot', 'switch' or 'timer' expected after the member")};
    }
    return p;
}

// What the row does: "relay timer N" (0 to 255), "pause N s" or "pause N min" (1 to 255), and
// otherwise a function name and a target member. A leading unquoted "target" leaves functionCode
// at 0. The whole rest of the line must be used.
ActionWhat readWhat(LineReader& in) {
    ActionWhat w;
    if (in.accept("relay")) {
        in.expect("timer");
        w.kind = ActionWhat::Kind::RelayTimer;
        w.value = in.number(QStringLiteral("the relay timer"), 0, 255);
    } else if (in.accept("pause")) {
        w.value = in.number(QStringLiteral("the pause"), 1, 255);
        if (in.accept("s"))
            w.kind = ActionWhat::Kind::PauseSeconds;
        else if (in.accept("min"))
            w.kind = ActionWhat::Kind::PauseMinutes;
        else
            throw ParseError{QStringLiteral("a pause is in 's' or 'min'")};
    } else {
        w.kind = ActionWhat::Kind::Target;
        if (!in.accept("target"))
            w.functionCode = functionCode(in.word(QStringLiteral("the function")));
        w.target = in.word(QStringLiteral("the target member"));
    }
    in.expectEnd();
    return w;
}

// action MEMBER WHERE: WHAT. The colon must be an unquoted ':' token, which tokenize() gives only
// when the colon ends a word.
ActionLine readAction(LineReader& in) {
    ActionLine a;
    a.member = in.word(QStringLiteral("the member's name"));
    a.place = readPlace(in);
    if (in.atEnd() || in.peek().quoted || in.peek().text != QLatin1String(":"))
        throw ParseError{QStringLiteral("':' expected before what the slot does")};
    in.word(QStringLiteral(":"));
    a.what = readWhat(in);
    return a;
}

// The same colon check as readAction(), with the message naming what should follow the colon.
void expectColon(LineReader& in, const QString& before) {
    if (in.atEnd() || in.peek().quoted || in.peek().text != QLatin1String(":"))
        throw ParseError{QStringLiteral("':' expected before %1").arg(before)};
    in.word(QStringLiteral(":"));
}

// touch screen CAPTION | touch button SCREEN CAPTION: FUNCTION TARGET |
// touch reaction MEMBER FUNCTION: start TEXT
void readTouch(LineReader& in, int lineNr, Description& d) {
    // Each touch branch stores its line number itself, and expectEnd() below then refuses any
    // words left on the line.
    if (in.accept("screen")) {
        d.touchScreens.append({lineNr, in.word(QStringLiteral("the screen's caption"))});
    } else if (in.accept("button")) {
        TouchButtonLine b;
        b.line = lineNr;
        b.screen = in.word(QStringLiteral("the button's screen"));
        b.caption = in.word(QStringLiteral("the button's caption"));
        expectColon(in, QStringLiteral("what the button sends"));
        b.functionCode = functionCode(in.word(QStringLiteral("the function")));
        b.target = in.word(QStringLiteral("the target member"));
        d.touchButtons.append(b);
    } else if (in.accept("reaction")) {
        TouchReactionLine r;
        r.line = lineNr;
        r.member = in.word(QStringLiteral("the member"));
        r.functionCode = functionCode(in.word(QStringLiteral("the function")));
        expectColon(in, QStringLiteral("what the PC does"));
        in.expect("start");
        r.startIt = in.word(QStringLiteral("the file or address to open"));
        d.touchReactions.append(r);
    } else {
        throw ParseError{QStringLiteral("'screen', 'button' or 'reaction' expected after 'touch'")};
    }
    in.expectEnd();
}

// legacy KIND Column=value ...
LegacyLine readLegacy(LineReader& in) {
    // Maps the kind word, ignoring case, to the conversion table's component name. The loop does
    // not stop at a match, but the kind names differ, so at most one entry sets the table.
    static const std::pair<const char*, const char*> kinds[] = {
        {"module", "cdsOutputsDbfXml"},        {"logic", "cdsOutlogicDbfXml"},
        {"input", "cdsInputsDbfXml"},          {"clock-display", "cdsKlokDispDBFXml"},
        {"panel-clock", "cdsKlokDbfXml"},      {"rc5", "cdsRc5DbfXml"},
        {"panel-button", "cdsKnopTouchDbFXml"}};
    LegacyLine l;
    const QString kind = in.word(QStringLiteral("the kind of legacy line"));
    for (const auto& [name, table] : kinds) {
        if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            l.table = QString::fromLatin1(table);
    }
    if (l.table.isEmpty())
        throw ParseError{QStringLiteral("unknown legacy line '%1' (module, logic, input, "
                                        "clock-display, panel-clock, rc5, panel-button)")
                             .arg(kind)};
    // Fields follow the same COLUMN=value rule as member settings.
    while (!in.atEnd()) {
        const QString field = in.word(QStringLiteral("a field"));
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        if (equals <= 0)
            throw ParseError{QStringLiteral("'%1' is no field: write COLUMN=value").arg(field)};
        l.fields.append({field.left(equals), field.mid(equals + 1)});
    }
    return l;
}

} // namespace

// Splits on '\n' only. A '\r' left at a line's end counts as a blank in tokenize(), so text with
// CRLF line ends reads the same way.
Result<Description> parseDescription(const QString& text) {
    Description d;
    bool created = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line numbers count from 1, as an editor shows them.
        const int lineNr = static_cast<int>(i + 1);
        try {
            LineReader in(tokenize(lines[i]));
            // An empty line or a line holding only a comment is skipped.
            if (in.atEnd())
                continue;
            if (in.accept("created")) {
                // A second created line is refused, since it would replace the first time and
                // step.
                if (created)
                    throw ParseError{QStringLiteral("'created' is given twice")};
                readCreated(in, d);
                created = true;
            } else if (in.accept("member")) {
                MemberLine m = readMember(in);
                m.line = lineNr;
                d.members.append(m);
            } else if (in.accept("action")) {
                ActionLine a = readAction(in);
                a.line = lineNr;
                d.actions.append(a);
            } else if (in.accept("touch")) {
                readTouch(in, lineNr, d);
            } else if (in.accept("legacy")) {
                LegacyLine l = readLegacy(in);
                l.line = lineNr;
                d.legacyLines.append(l);
            } else {
                throw ParseError{QStringLiteral("a line begins with 'created', 'member', "
                                                "'action', 'touch' or 'legacy', not '%1'")
                                     .arg(in.peek().text)};
            }
        } catch (const ParseError& e) {
            // The first error ends the parse; the Description read so far is dropped.
            return makeError(QStringLiteral("line %1: %2").arg(lineNr).arg(e.message));
        }
    }
    // Member, action, touch and legacy lines are all optional, but the created line is not,
    // because member ids and the panel's names are built from its time.
    if (!created)
        return makeError(QStringLiteral("no 'created HH:MM:SS.mmm step SECONDS' line"));
    return d;
}

Result<Description> readDescription(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The file is read as UTF-8; a parse error gets the path in front of its "line N:" text.
    auto description = parseDescription(QString::fromUtf8(file.readAll()));
    if (!description)
        return makeError(QStringLiteral("%1: %2").arg(path, description.errorText()));
    return description;
}

} // namespace zvr::demo

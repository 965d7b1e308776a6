/*
 * Keeps the eight lines of the test telegram sender in zvr.ini section TestSt and turns the ticked
 * ones into telegrams. readTestLines builds a key such as "gr3" for each field and falls back to
 * defaultTestLine for that line when the key is missing. writeTestLines writes the same forty
 * keys, text fields grouped by prefix and the tick marks last, and stops at the first failed
 * write. buildTestTelegrams checks each ticked line in order and returns an error at the first bad
 * field, so a sequence is only returned when every ticked line passed.
 */
#include "bus/test_strings.h"

#include "common/ini_file.h"

#include <limits>
#include <optional>

namespace zvr::bus {

namespace {

// Joins the prefix and the decimal line number, e.g. key("fct", 3) gives "fct3".
QString key(const char* prefix, int line) {
    return QString::fromLatin1(prefix) + QString::number(line);
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored and only base 10 is read: " 12 " gives 12, while "12a",
    // "0x10" or an empty text give nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TestLine defaultTestLine(int line) {
    const bool odd = line % 2 == 1;
    return {odd ? QStringLiteral("Data") : QStringLiteral("Select"),
            odd ? QStringLiteral("14") : QStringLiteral("13"), QStringLiteral("0"),
            QStringLiteral("0"), false};
}

TestLines readTestLines(const QString& zvrIniPath) {
    const IniFile ini(zvrIniPath);
    TestLines lines;
    for (int n = 1; n <= kTestLineCount; ++n) {
        const TestLine d = defaultTestLine(n);
        // Line numbers run 1..kTestLineCount, array slots 0..7.
        TestLine& l = lines[n - 1];
        l.functionText = ini.readString(kTestStringsSection, key("l", n), d.functionText);
        l.fct = ini.readString(kTestStringsSection, key("fct", n), d.fct);
        l.gr = ini.readString(kTestStringsSection, key("gr", n), d.gr);
        l.ad = ini.readString(kTestStringsSection, key("ad", n), d.ad);
        l.checked = ini.readBool(kTestStringsSection, key("ck", n), d.checked);
    }
    return lines;
}

Status writeTestLines(const QString& zvrIniPath, const TestLines& lines) {
    IniFile ini(zvrIniPath);
    // Each prefix is paired with a pointer to the TestLine member it holds, so one loop writes all
    // four text fields: first l1..l8, then fct1..fct8, gr1..gr8 and ad1..ad8.
    const std::pair<const char*, QString TestLine::*> texts[] = {
        {"l", &TestLine::functionText},
        {"fct", &TestLine::fct},
        {"gr", &TestLine::gr},
        {"ad", &TestLine::ad},
    };
    for (const auto& [prefix, field] : texts) {
        for (int n = 1; n <= kTestLineCount; ++n) {
            // The first failed write is returned as it is, and no later key is written.
            if (Status s =
                    ini.writeString(kTestStringsSection, key(prefix, n), lines[n - 1].*field);
                !s)
                return s;
        }
    }
    for (int n = 1; n <= kTestLineCount; ++n) {
        if (Status s = ini.writeBool(kTestStringsSection, key("ck", n), lines[n - 1].checked); !s)
            return s;
    }
    return {};
}

Result<Sequence> buildTestTelegrams(const TestLines& lines) {
    Sequence telegrams;
    for (int n = 1; n <= kTestLineCount; ++n) {
        const TestLine& l = lines[n - 1];
        // Unticked lines are skipped before their fields are read, so bad text on them never
        // causes an error.
        if (!l.checked)
            continue;
        struct Field {
            const char* name;
            const QString& text;
            int min;
            int max;
        };
        // The function code is taken as typed; group and address keep to their ranges.
        const Field fields[] = {
            {"fct", l.fct, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
            {"gr", l.gr, 0, 15},
            {"ad", l.ad, 0, 255},
        };
        int values[3] = {};
        for (int i = 0; i < 3; ++i) {
            const Field& f = fields[i];
            const std::optional<int> value = wholeNumber(f.text);
            const QString field = QString::fromLatin1(f.name) + QString::number(n);
            // One bad field ends the whole call with an error, and telegrams already built for
            // earlier lines are dropped with it.
            if (!value)
                return makeError(QStringLiteral("Lijn %1: \"%2\" in %3 is geen geheel getal.")
                                     .arg(QString::number(n), f.text, field));
            if (*value < f.min || *value > f.max)
                return makeError(QStringLiteral("Lijn %1: %2 in %3 ligt niet tussen %4 en %5.")
                                     .arg(QString::number(n), QString::number(*value), field,
                                          QString::number(f.min), QString::number(f.max)));
            values[i] = *value;
        }
        // The arithmetic is done unsigned, so large or negative codes wrap instead of overflowing:
        // fct 14 and group 3 give 227 (0xE3), fct 16 and group 0 give 0x00, and fct -1 with group
        // 0 gives 0xF0.
        const int byte1 = int((unsigned(values[0]) * 16u + unsigned(values[1])) & 0xFFu);
        // values[2] is the address, which goes in as byte 0, and byte1 follows it.
        telegrams.append(Telegram::raw(values[2], byte1));
    }
    // With no line ticked the result is an empty sequence, not an error.
    return telegrams;
}

} // namespace zvr::bus

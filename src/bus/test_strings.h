#pragma once

#include "bus/telegram.h"
#include "common/result.h"

#include <QString>

#include <array>

namespace zvr::bus {

// One line of the test telegram sender ("Send TestStrings"): the function chooser's text,
// the function code, the group and byte 0 as typed, and the tick mark.
struct TestLine {
    QString functionText; // l1..l8
    QString fct;          // fct1..fct8
    QString gr;           // gr1..gr8
    QString ad;           // ad1..ad8
    bool checked = false; // ck1..ck8

    friend bool operator==(const TestLine&, const TestLine&) = default;
};

constexpr int kTestLineCount = 8;
using TestLines = std::array<TestLine, kTestLineCount>;

// zvr.ini's section of the test sender.
inline const QString kTestStringsSection = QStringLiteral("TestSt");

// A line's defaults: odd lines "Data" / "14", even lines "Select" / "13" (line is 1..8);
// group and address "0"; not ticked.
TestLine defaultTestLine(int line);

// The forty keys of section TestSt; a missing key gives its default.
TestLines readTestLines(const QString& zvrIniPath);
// Writes the forty keys: l1..l8, fct1..fct8, gr1..gr8, ad1..ad8 as text, then ck1..ck8 as
// booleans.
Status writeTestLines(const QString& zvrIniPath, const TestLines& lines);

// The telegrams of the ticked lines, in line order: byte 0 is the address field, byte 1 the
// function code × 16 + the group, reduced to its low eight bits (a function code of 16 with
// group 0 gives 0x00). Every ticked line is checked before anything is built: a field that
// is not a whole number, a group outside 0..15 or an address outside 0..255 is an error
// that names the line and the field, and no telegram is given, so the bus never gets part
// of a sequence.
Result<Sequence> buildTestTelegrams(const TestLines& lines);

} // namespace zvr::bus

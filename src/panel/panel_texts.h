#pragma once

#include "common/result.h"
#include "data/table.h"
#include "panel/panel_memory.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace zvr::panel {

// The panel's text screens (`cdsGPNText`, one row per `ScreenNr` 1..16, `Line1`..`Line16` of
// 30 characters). Line L of screen S lies in 15 positions of a text page, two characters a
// position: page 2 ((S - 1) mod 8) + 1 for lines 1..8, + 2 for lines 9..16; positions
// 15 ((L - 1) mod 8) + p for the pair p = 0..14; the position byte without 128. The panel has
// pages and an activation code for eight text screens: screens 9..16 share the pages of
// screens 1..8.
constexpr int kTextScreens = 16;
constexpr int kTextLines = 16;
constexpr int kTextLineLength = 30;
constexpr int kTextPairs = kTextLineLength / 2;
constexpr int kShownTextScreens = 8;

// --- The text table ---------------------------------------------------------------------------

// The panel's code of a character in the text table: space, '"', '#', '*', '-', '/', '0'..'9',
// ':', ';', '=', 'A'..'Z', '_', 'a'..'z' go as their code - 32. Any other character goes as 0,
// a space: the panel shows a gap where it has no letter, never the letter before it.
int textCode(QChar c);
// The text padded with spaces (or cut) to `length` characters.
QString paddedText(const QString& text, int length);
// The pairs of a padded text in the text table's codes: (code 2p + 1, code 2p + 2).
QList<bus::Telegram> textPairs(const QString& text, int length);

// --- Where a line lies --------------------------------------------------------------------------

struct TextLinePlace {
    int page = 0;  // 1..16
    int first = 0; // the position of pair 0: 0, 15, ..., 105
    friend bool operator==(const TextLinePlace&, const TextLinePlace&) = default;
};
TextLinePlace textLinePlace(int screen, int line);
// The 15 positions of a line with its text (bank 0, no 128 on the position): 45 telegrams.
QList<PositionValue> textLinePositions(int screen, int line, const QString& text);

// Screens 9..16 write the pages of screen S - 8: that screen; none for 1..8.
std::optional<int> textScreenOverwritten(int screen);
// The question before a screen above 8 is programmed, naming the screen overwritten.
QString sharedPagesQuestion(int screen);
// "Activeren" above screen 8: the panel has no activation code for it.
QString textScreenNotShown(int screen);

// Screen 1..16 and line 1..16, and a text of at most 30 characters; the refusal names what is
// wrong.
Status checkTextScreen(int screen);
Status checkTextLine(int line);
Status checkLineText(const QString& text);

// --- The rows ---------------------------------------------------------------------------------

// The member's row of a screen, found whatever the view shows; 0 when there is none.
data::RowId textScreenRow(const data::Table& texts, const QString& memberId, int screen);
QString textLineField(int line); // "Line1".."Line16"
// A line as stored (empty without a row).
QString textLineOf(const data::Table& texts, const QString& memberId, int screen, int line);
// Stores a line of the member's screen row (checked first; nothing is changed on a refusal).
Status storeTextLine(data::Table& texts, const QString& memberId, int screen, int line,
                     const QString& text);
// The positions of one line (1..16) or, with line 0, of the whole screen (720 telegrams), from
// the stored row; an error when the member has no such row.
Result<QList<PositionValue>> textScreenPositions(const data::Table& texts, const QString& memberId,
                                                 int screen, int line);

} // namespace zvr::panel

/*
 * Turns the panel's text screens into bus position writes and keeps their lines in the text table.
 * Characters become panel codes through textCode and are paired by textPairs, and textLinePlace
 * maps a screen and line to a page and first position; textLinePositions joins the two, and
 * textScreenPositions applies it to the rows found by textScreenRow. storeTextLine runs the three
 * checks before it touches the table and puts the table's filter and cursor back afterwards.
 * Screens 9..16 land on the pages of screens 1..8, which the question texts tell the user.
 */
#include "panel/panel_texts.h"

namespace zvr::panel {

namespace {

// The index searched with the member id and screen number to find a screen's row.
const QString kTextIndex = QStringLiteral("cdsGPNTextIndex1");

} // namespace

int textCode(QChar c) {
    const char16_t u = c.unicode();
    // The range '0'..';' covers the digits, ':' and ';'. Example: 'A' (65) gives 33, a space gives
    // 0, and 'é' also gives 0, the same as a space.
    const bool inTable = u == u' ' || u == u'"' || u == u'#' || u == u'*' || u == u'-' ||
                         u == u'/' || (u >= u'0' && u <= u';') || u == u'=' ||
                         (u >= u'A' && u <= u'Z') || u == u'_' || (u >= u'a' && u <= u'z');
    return inTable ? u - 32 : 0;
}

QString paddedText(const QString& text, int length) {
    // Cuts first, then pads: with length 30, a 35-character text keeps its first 30 characters and
    // an empty text becomes 30 spaces.
    return text.left(length).leftJustified(length, QLatin1Char(' '));
}

QList<bus::Telegram> textPairs(const QString& text, int length) {
    const QString padded = paddedText(text, length);
    QList<bus::Telegram> pairs;
    // Pair i/2 holds characters i and i + 1, so length 30 gives 15 pairs; with an odd length the
    // last character gets no pair because the loop needs i + 1 < length.
    for (int i = 0; i + 1 < length; i += 2)
        pairs << bus::Telegram::raw(textCode(padded.at(i)), textCode(padded.at(i + 1)));
    return pairs;
}

TextLinePlace textLinePlace(int screen, int line) {
    const int page = 2 * ((screen - 1) % 8) + (line <= 8 ? 1 : 2);
    return {page, kTextPairs * ((line - 1) % 8)};
}

QList<PositionValue> textLinePositions(int screen, int line, const QString& text) {
    const TextLinePlace place = textLinePlace(screen, line);
    const QList<bus::Telegram> pairs = textPairs(text, kTextLineLength);
    QList<PositionValue> out;
    for (int p = 0; p < kTextPairs; ++p)
        out.append({{0, place.page, place.first + p}, pairs[p]});
    return out;
}

std::optional<int> textScreenOverwritten(int screen) {
    // Screen 12 gives 4; screens 1..8 and anything outside 1..16 give none.
    if (screen > kShownTextScreens && screen <= kTextScreens)
        return screen - kShownTextScreens;
    return std::nullopt;
}

QString sharedPagesQuestion(int screen) {
    // A screen with no partner is named as the other screen too.
    const int other = textScreenOverwritten(screen).value_or(screen);
    return QStringLiteral("Tekstscherm %1 staat in het touchscreen op dezelfde plaats als "
                          "tekstscherm %2.\rProgrammeren overschrijft de tekst van tekstscherm "
                          "%2.\r\rToch programmeren?")
        .arg(screen)
        .arg(other);
}

QString textScreenNotShown(int screen) {
    return QStringLiteral("Tekstscherm %1 kan niet geactiveerd worden: het touchscreen toont "
                          "alleen de tekstschermen 1 tot 8.")
        .arg(screen);
}

Status checkTextScreen(int screen) {
    if (screen >= 1 && screen <= kTextScreens)
        return {};
    return makeError(QStringLiteral("Tekstscherm %1 bestaat niet (1 tot 16).").arg(screen));
}

Status checkTextLine(int line) {
    if (line >= 1 && line <= kTextLines)
        return {};
    return makeError(QStringLiteral("Lijn %1 bestaat niet (1 tot 16).").arg(line));
}

Status checkLineText(const QString& text) {
    if (text.size() <= kTextLineLength)
        return {};
    return makeError(QStringLiteral("De tekst '%1' is langer dan 30 tekens.").arg(text));
}

data::RowId textScreenRow(const data::Table& texts, const QString& memberId, int screen) {
    if (!texts.isOpen())
        return 0;
    // A closed table answers 0, the same as when there is no row.
    return texts.findKey(kTextIndex, {memberId, screen});
}

QString textLineField(int line) {
    return QStringLiteral("Line%1").arg(line);
}

QString textLineOf(const data::Table& texts, const QString& memberId, int screen, int line) {
    const data::RowId row = textScreenRow(texts, memberId, screen);
    // Row 0 means no row, so the line reads as an empty string.
    return row ? texts.rowValue(row, textLineField(line)).toString() : QString();
}

Status storeTextLine(data::Table& texts, const QString& memberId, int screen, int line,
                     const QString& text) {
    // The checks run in order, and the first refusal is returned before the table is touched.
    for (const Status& s : {checkTextScreen(screen), checkTextLine(line), checkLineText(text)}) {
        if (!s)
            return s;
    }
    if (!texts.isOpen())
        return makeError(QStringLiteral("%1 is niet open").arg(texts.componentName()));
    if (texts.isEditing()) {
        // A pending edit is posted first so that it is not lost when the cursor moves; if that
        // post fails, nothing else is done.
        if (const Status posted = texts.post(); !posted)
            return posted;
    }
    const data::RowId row = textScreenRow(texts, memberId, screen);
    if (row == 0)
        return makeError(QStringLiteral("Tekstscherm %1 van het touchscreen ontbreekt: maak eerst "
                                        "zijn gegevens aan.")
                             .arg(screen));
    // The cursor and the filter are kept so the view looks the same afterwards. The filter is
    // lifted because the row may lie outside it.
    const data::Bookmark before = texts.bookmark();
    const bool filtered = texts.isFiltered();
    texts.setFiltered(false);
    Status result;
    if (!texts.gotoRow(row) || !texts.edit() || !texts.setValue(textLineField(line), text))
        result = makeError(texts.errorString());
    else
        result = texts.post();
    // On any failure the edit is cancelled, so the row keeps its old value.
    if (!result)
        texts.cancel();
    texts.setFiltered(filtered);
    // A zero bookmark means no cursor position was kept, so the cursor stays on the edited row.
    if (before != 0)
        texts.gotoBookmark(before);
    return result;
}

Result<QList<PositionValue>> textScreenPositions(const data::Table& texts, const QString& memberId,
                                                 int screen, int line) {
    if (const Status s = checkTextScreen(screen); !s)
        return s.error();
    if (line != 0) {
        if (const Status s = checkTextLine(line); !s)
            return s.error();
    }
    const data::RowId row = textScreenRow(texts, memberId, screen);
    if (row == 0)
        return makeError(QStringLiteral("Tekstscherm %1 van het touchscreen ontbreekt: maak eerst "
                                        "zijn gegevens aan.")
                             .arg(screen));
    QList<PositionValue> out;
    const int first = line == 0 ? 1 : line;
    const int last = line == 0 ? kTextLines : line;
    for (int l = first; l <= last; ++l)
        out += textLinePositions(screen, l, texts.rowValue(row, textLineField(l)).toString());
    return out;
}

} // namespace zvr::panel

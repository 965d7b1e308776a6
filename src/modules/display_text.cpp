/*
 * Turns a typed display line into the slot telegrams of a display. The text is padded to the line
 * length and read two characters per slot, each character reduced to the low byte of its code.
 * checkDisplayLine is the check to make first: a longer text passes padding unchanged, and only
 * its first eight characters reach the four slots.
 */
#include "modules/display_text.h"

namespace zvr::modules {

namespace {

int characterByte(const QString& text, int index) {
    if (index >= text.size())
        return 32;
    // Only the low byte counts, so U+0141 gives 0x41; a low byte of 0, as in U+0100, is sent as a
    // blank.
    const int code = text.at(index).unicode() & 0xFF;
    return code == 0 ? 32 : code;
}

} // namespace

QString paddedDisplayLine(const QString& text) {
    return text.size() >= kDisplayLineLength
               ? text
               : text.leftJustified(kDisplayLineLength, QLatin1Char(' '));
}

QList<SlotValue> displayLineSlots(int firstSlot, const QString& text) {
    const QString line = paddedDisplayLine(text);
    QList<SlotValue> written;
    for (int i = 0; i < kDisplayLineSlots; ++i)
        written << SlotValue{firstSlot + i, bus::Telegram::raw(characterByte(line, 2 * i),
                                                               characterByte(line, 2 * i + 1))};
    return written;
}

Status checkDisplayLine(const QString& caption, const QString& text) {
    if (text.size() > kDisplayLineLength)
        return makeError(QStringLiteral("%1: \"%2\" is langer dan %3 karakters; er is niets "
                                        "verzonden")
                             .arg(caption, text)
                             .arg(kDisplayLineLength));
    return {};
}

} // namespace zvr::modules

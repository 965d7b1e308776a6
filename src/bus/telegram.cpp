#include "bus/telegram.h"

#include <array>
#include <type_traits>

namespace zvr::bus {

QString Telegram::toHex() const {
    // Written out by hand: a dry run of a large house prints a million of these.
    static constexpr char16_t digits[] = u"0123456789abcdef";
    const char16_t text[5] = {digits[byte0 >> 4], digits[byte0 & 0xF], u' ', digits[byte1 >> 4],
                              digits[byte1 & 0xF]};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}

QByteArray toBytes(const Sequence& sequence) {
    // A telegram is its two bytes in wire order, so a sequence is already the wire image.
    static_assert(sizeof(Telegram) == 2 && std::is_standard_layout_v<Telegram>);
    return QByteArray(reinterpret_cast<const char*>(sequence.constData()), sequence.size() * 2);
}

Sequence TelegramPairer::feed(const QByteArray& bytes) {
    Sequence out;
    out.reserve((bytes.size() + 1) / 2);
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (m_hasPending) {
            out.append(Telegram{m_pending, b});
            m_hasPending = false;
        } else {
            m_pending = b;
            m_hasPending = true;
        }
    }
    return out;
}

} // namespace zvr::bus

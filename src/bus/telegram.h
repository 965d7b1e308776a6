#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace zvr::bus {

// The sixteen function codes of byte 1's high nibble.
enum class Function : std::uint8_t {
    Null = 0,
    Reset = 1,
    Toggle = 2,
    Set = 3,
    Misc = 4,
    Status = 5,
    Timer = 6,
    Value = 7,
    Dimmer = 8,
    Readout = 9,
    Teller = 10,
    System = 11,
    Pager = 12,
    Select = 13,
    Data = 14,
    Program = 15,
};

// A bus telegram: byte 0 is an address or a data value, byte 1 is function * 16 + group.
// Telegrams travel as these two bytes, in this order, with no framing.
struct Telegram {
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;

    static constexpr Telegram make(Function function, int group, int byte0) {
        return {static_cast<std::uint8_t>(byte0 & 0xFF),
                static_cast<std::uint8_t>((static_cast<int>(function) << 4) | (group & 0x0F))};
    }
    static constexpr Telegram raw(int byte0, int byte1) {
        return {static_cast<std::uint8_t>(byte0 & 0xFF), static_cast<std::uint8_t>(byte1 & 0xFF)};
    }

    constexpr int functionCode() const { return byte1 >> 4; }
    constexpr Function function() const { return static_cast<Function>(byte1 >> 4); }
    constexpr int group() const { return byte1 & 0x0F; }

    // "19 30": both bytes in lower-case hexadecimal.
    QString toHex() const;

    friend constexpr bool operator==(Telegram, Telegram) = default;
};

using Sequence = QList<Telegram>;

// The bytes of a sequence as they go on the wire.
QByteArray toBytes(const Sequence& sequence);

// Pairs a byte stream into telegrams in arrival order, whatever the segments: the first
// byte of the stream is always byte 0 of a telegram, and a lone last byte waits for its
// partner.
class TelegramPairer {
public:
    // Appends bytes and returns the telegrams they complete, in order.
    Sequence feed(const QByteArray& bytes);
    bool hasPendingByte() const { return m_hasPending; }
    void reset() { m_hasPending = false; }

private:
    std::uint8_t m_pending = 0;
    bool m_hasPending = false;
};

} // namespace zvr::bus

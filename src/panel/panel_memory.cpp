/*
 * Builds the panel's fixed memory map once and answers lookups on it. It also turns positions into
 * program sequences, screen numbers into data-select codes, and pixels into cells. memoryRegion
 * and pictureWordPosition both read the one map returned by panelMemoryMap. Regions are found by
 * kind and number, and pointers into that static list stay valid for the life of the program.
 */
#include "panel/panel_memory.h"

namespace zvr::panel {

namespace {

// Each picture region is 15 pages of 128 positions, which is 1920 words, or kPictureWords.
// Pictures 1..7 fill the lower halves of pages 17..121. Picture 8 uses the upper halves of pages
// 112..126, so it does not clash with picture 7's lower half.
QList<MemoryRegion> buildMap() {
    using K = RegionKind;
    QList<MemoryRegion> map;
    map.append({K::Slots, 0, 0, 0, 0, 0, 127});
    for (int t = 1; t <= 16; ++t)
        map.append({K::TextScreen, t, 0, t, t, 0, 119});
    for (int s = 1; s <= 7; ++s) {
        const int first = 17 + 15 * (s - 1);
        map.append({K::Picture, s, 0, first, first + 14, 0, 127});
    }
    map.append({K::Picture, 8, 0, 112, 126, 128, 255});
    map.append({K::Switches, 0, 0, 0, 95, 128, 247});
    map.append({K::ClockTimers, 0, 0, 96, 97, 128, 255});
    map.append({K::TimerTexts, 0, 0, 99, 104, 128, 255});
    map.append({K::Displays, 0, 0, 105, 105, 128, 255});
    for (int s = 9; s <= 16; ++s) {
        // In bank 1, screen 9 takes pages 0..14 and screen 16 takes pages 105..119.
        const int first = 15 * (s - 9);
        map.append({K::Picture, s, 1, first, first + 14, 0, 127});
    }
    return map;
}

} // namespace

const QList<MemoryRegion>& panelMemoryMap() {
    static const QList<MemoryRegion> map = buildMap();
    return map;
}

// A linear search that returns the first match. Single regions carry number 0, which is the
// default argument.
const MemoryRegion* memoryRegion(RegionKind kind, int number) {
    for (const MemoryRegion& r : panelMemoryMap()) {
        if (r.kind == kind && r.number == number)
            return &r;
    }
    return nullptr;
}

bus::Sequence writePosition(int group, int address, const PanelPosition& at, bus::Telegram value) {
    // The bank is added to the address, so a bank 1 position is programmed at address + 1. Each
    // position needs three telegrams, which is why writePositions reserves 3 per value.
    return {bus::Telegram::make(bus::Function::Program, group, address + at.bank), value,
            bus::Telegram::raw(at.position, at.page)};
}

bus::Sequence writePositions(int group, int address, const QList<PositionValue>& values) {
    bus::Sequence out;
    out.reserve(values.size() * 3);
    for (const PositionValue& v : values)
        out += writePosition(group, address, v.at, v.value);
    return out;
}

std::optional<PanelPosition> pictureWordPosition(int screen, int word) {
    const MemoryRegion* region = memoryRegion(RegionKind::Picture, screen);
    if (!region || word < 0 || word >= kPictureWords)
        return std::nullopt;
    // Example: word 200 of picture 8 lies at page 200 / 128 + 112 = 113 and position 72 + 128 =
    // 200. Word 1919 of picture 1 lies at page 31, position 127.
    return PanelPosition{region->bank, word / 128 + region->firstPage,
                         word % 128 + region->firstPosition};
}

Status checkPictureScreen(int screen) {
    if (screen >= 1 && screen <= kPictureScreens)
        return {};
    return makeError(QStringLiteral("Het schermnummer moet tussen 1 en 16 liggen."));
}

std::optional<int> textScreenCode(int screen) {
    if (screen < 1 || screen > 8)
        return std::nullopt;
    return screen + 2;
}

std::optional<int> graphicScreenCode(int screen) {
    if (screen < 1 || screen > 16)
        return std::nullopt;
    // Graphic codes are 11..14 and 18..29, and text codes are 3..10, so codes 15..17 show neither
    // kind.
    return screen <= 4 ? screen + 10 : screen + 13;
}

bus::Sequence activateScreen(int group, int address, int code) {
    return {bus::Telegram::raw(code, 0xE0),
            bus::Telegram::make(bus::Function::Select, group, address)};
}

// Inverts the code functions by trying every screen, so it always follows them. Codes outside both
// ranges give an empty string.
QString screenOfCode(int code) {
    for (int t = 1; t <= 8; ++t) {
        if (textScreenCode(t) == code)
            return QStringLiteral("Txt %1").arg(t);
    }
    for (int g = 1; g <= 16; ++g) {
        if (graphicScreenCode(g) == code)
            return QStringLiteral("Graf %1").arg(g);
    }
    return {};
}

std::optional<int> cellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return std::nullopt;
    // The lines sit at x = 8, 16, … and at y = 7 and y = 16, 24, …. Examples: (9, 9) gives 30 · 1
    // + 1 + 1 = 32, (239, 127) gives 480, and (8, 0) gives none.
    const bool onColumnLine = x >= 8 && x % 8 == 0;
    const bool onRowLine = y == 7 || (y >= 8 && y % 8 == 0);
    if (onColumnLine || onRowLine)
        return std::nullopt;
    return 30 * (y / 8) + x / 8 + 1;
}

CellPlace cellPlace(int cell, int screen) {
    // Cell 256 maps to bank 0, position 255, and cell 257 maps to bank 128, position 0.
    if (cell <= 256)
        return {0, cell - 1, screen + 15};
    return {128, cell - 257, screen + 15};
}

std::pair<int, int> splitBankByte(int dataGr) {
    // Reverses CellPlace::dataGr while the screen byte stays below 128. For example, 143 gives
    // (128, 15).
    return dataGr < 128 ? std::pair{0, dataGr} : std::pair{128, dataGr - 128};
}

} // namespace zvr::panel

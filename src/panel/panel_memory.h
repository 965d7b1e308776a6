#pragma once

#include "bus/telegram.h"
#include "common/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::panel {

// The graphic panel's memory: two banks of 128 pages of 256 positions, each position two
// bytes. Bank 0 answers at the panel's own address A, bank 1 at A + 1 (same group). A
// position is written with the program sequence (A + bank, 0xF0 + G), (b0, b1),
// (position, page); the ordinary program-one-slot sequence is page 0, positions 0..127: the
// panel's 128 slots.
constexpr int kBanks = 2;
constexpr int kPages = 128;
constexpr int kPositions = 256;

// Where one position lies.
struct PanelPosition {
    int bank = 0;
    int page = 0;
    int position = 0;
    friend bool operator==(const PanelPosition&, const PanelPosition&) = default;
};

// A key that orders positions by bank, page and position.
constexpr int pageKey(int bank, int page, int position) {
    return (bank * kPages + page) * kPositions + position;
}

// What a part of the memory holds.
enum class RegionKind { Slots, TextScreen, Picture, Switches, ClockTimers, TimerTexts, Displays };

// One part of the memory: a block of pages, the same positions on each.
struct MemoryRegion {
    RegionKind kind = RegionKind::Slots;
    int number = 0; // the text screen or picture (1..16); 0 for the others
    int bank = 0;
    int firstPage = 0;
    int lastPage = 0;
    int firstPosition = 0;
    int lastPosition = 0;
    bool contains(const PanelPosition& p) const {
        return p.bank == bank && p.page >= firstPage && p.page <= lastPage &&
               p.position >= firstPosition && p.position <= lastPosition;
    }
    int size() const { return (lastPage - firstPage + 1) * (lastPosition - firstPosition + 1); }
};

// Every part of the memory, in this order: the slots; text screens 1..16 (pages 1..16,
// positions 0..119); pictures 1..7 (pages 17 + 15 (s - 1) .. + 14, positions 0..127) and 8
// (pages 112..126, positions 128..255); the switches (positions 128..247 of pages 0..95); the
// clock timers (128..255 of pages 96..97); the timer texts (128..255 of pages 99..104); the
// displays (128..255 of page 105); in bank 1 pictures 9..16 (pages 15 (s - 9) .. + 14,
// positions 0..127). No two overlap. (The panel clock's time lies in slots 2..5, which the
// clock window writes as slots.)
const QList<MemoryRegion>& panelMemoryMap();
// The region of a kind and number; null when there is none.
const MemoryRegion* memoryRegion(RegionKind kind, int number = 0);

// The program sequence of one position: (A + bank, 0xF0 + G), (b0, b1), (position, page).
bus::Sequence writePosition(int group, int address, const PanelPosition& at, bus::Telegram value);

// What one position is to hold.
struct PositionValue {
    PanelPosition at;
    bus::Telegram value;
    friend bool operator==(const PositionValue&, const PositionValue&) = default;
};
// Each position written in the order given.
bus::Sequence writePositions(int group, int address, const QList<PositionValue>& values);

// --- Pictures ----------------------------------------------------------------------------

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 128;
constexpr int kWordsPerRow = kScreenWidth / 16;             // 15
constexpr int kPictureWords = kWordsPerRow * kScreenHeight; // 1920
constexpr int kPictureScreens = 16;

// Where word w (0..1919) of picture s (1..16) lies: bank s >= 9, position (w mod 128) + L,
// page (w div 128) + H, with H and L of the picture's region. None outside 1..16.
std::optional<PanelPosition> pictureWordPosition(int screen, int word);
// "Het schermnummer moet tussen 1 en 16 liggen." when the screen is no picture of the panel.
Status checkPictureScreen(int screen);

// --- Activating a screen -------------------------------------------------------------------

// The data-select code that shows text screen t (1..8: t + 2) or graphic screen g (1..4:
// g + 10, 5..16: g + 13); none outside those.
std::optional<int> textScreenCode(int screen);
std::optional<int> graphicScreenCode(int screen);
// (code, 0xE0), (A, 0xD0 + G).
bus::Sequence activateScreen(int group, int address, int code);
// What the panel shows after a code: "Txt t" or "Graf g"; empty for another code.
QString screenOfCode(int code);

// --- Positions on a screen -----------------------------------------------------------------

// The cell (1..480) under a pixel of the 30 x 16 grid of 8 x 8 cells: column 0 covers x up to
// 7, column c >= 1 x from 8c + 1 to 8c + 7; row 0 y up to 6, row r >= 1 y from 8r + 1 to
// 8r + 7. None on the lines between cells (x = 8c, y = 8r for c, r >= 1, and y = 7).
std::optional<int> cellAt(int x, int y);

// A cell as the settings rows store it: bank 0 (cells 1..256, position n - 1) or 128 (cells
// 257..480, position n - 257), and the screen byte, the screen number + 15.
struct CellPlace {
    int bank = 0;
    int position = 0;
    int screenByte = 0;
    int dataGr() const { return bank + screenByte; }
    friend bool operator==(const CellPlace&, const CellPlace&) = default;
};
CellPlace cellPlace(int cell, int screen);
// The bank (0 or 128) and screen byte a stored DataGr holds.
std::pair<int, int> splitBankByte(int dataGr);

} // namespace zvr::panel

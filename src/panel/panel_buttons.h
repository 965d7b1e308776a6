#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "members/function_buttons.h"
#include "members/panel_rows.h"
#include "panel/panel_memory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::panel {

// The panel's touch switches (`cdsGPNBut`): 16 screens of 60 switches of 5 registers. Each
// register holds one stored telegram and its options; the register-1 row also holds the
// switch's two header pairs (`BlokW`, `BlokX`), (`BlokY`, `BlokZ`).
constexpr int kButtonScreens = members::kPanelScreens;
constexpr int kScreenSwitches = members::kPanelSwitches;
constexpr int kSwitchRegisters = members::kPanelRegisters;

// --- Where a switch lies in the panel's memory ------------------------------------------------

// Switch k of screen S: page 6 (S - 1) + (k - 1) div 10 (0..95), twelve positions from
// 12 ((k - 1) mod 10): the two header pairs, then per register r its telegram (b + 2r) and its
// options (b + 2r + 1). Each position is written as (128 + position, page).
struct SwitchPlace {
    int page = 0;
    int first = 0; // b, 0..108
    friend bool operator==(const SwitchPlace&, const SwitchPlace&) = default;
};
SwitchPlace switchPlace(int screen, int switchNr);
// The memory position (bank 0, page, 128 + position) of position `offset` (0..11) of a switch.
PanelPosition switchPosition(int screen, int switchNr, int offset);

// One register as it is sent.
struct ButtonRegister {
    int reg = 0;
    bool onOff = false;
    int aad = 0;
    int agr = 0;
    int function = 0;
    int flank = 0;
    int inOut = 0;
    int progF0 = 0;
    int progF1 = 0;
    int progF2 = 0;
    int progF3 = 0;
    int blokW = 0, blokX = 0, blokY = 0, blokZ = 0;
};

// The stored telegram: (Aad, Agr + Function) when on, else (0, 0).
bus::Telegram registerTelegram(const ButtonRegister& r);
// The options: (E + 0x40 ProgF0 + 0x80 ProgF1 + 0x20 ProgF2 + 0x10 ProgF3, 0x40 when In_Out is
// 2) when on, else (0, 0); E is 1, 2, 3 for Flank 0, 1, 2, else 0.
bus::Telegram registerOptions(const ButtonRegister& r);
// The twelve positions of a switch from its registers (the header from the register-1 row).
QList<PositionValue> switchPositions(int screen, int switchNr,
                                     const QList<ButtonRegister>& registers);

// --- The rows of a member ---------------------------------------------------------------------

// The row of a register, found whatever the table's view shows; 0 when there is none.
data::RowId buttonRow(const data::Table& buttons, const QString& memberId, int screen, int switchNr,
                      int reg);
ButtonRegister buttonRegisterOf(const data::Table& buttons, data::RowId row);
// The five registers of a switch; an error when the member has no such rows.
Result<QList<ButtonRegister>> switchRegisters(const data::Table& buttons, const QString& memberId,
                                              int screen, int switchNr);
// The positions of switches first..last of a screen, switch after switch (36 telegrams each
// when written); an error before any is worked out when a row is missing.
Result<QList<PositionValue>> switchesPositions(const data::Table& buttons, const QString& memberId,
                                               int screen, int first, int last);

// --- The switch under the mouse ---------------------------------------------------------------

// The switch (1..60) at a pixel of the 240 x 128 picture: ten columns of 24 pixels (the first
// 0..23, then 24 (c - 1) + 1 .. 24c - 1), six rows of 21 (0..20, then 21r + 1 .. 21r + 20). None
// on the dividing pixels and beyond x 239 or y 125.
std::optional<int> switchAt(int x, int y);

// --- Row kinds --------------------------------------------------------------------------------

// Each writes the fields of one row (by id; the cursor moves there) and posts it. The table
// must show the row (its member and, when filtered, its screen).
using members::FieldValues;
Status storeRow(data::Table& buttons, data::RowId row, const FieldValues& fields);

// The line clear: In_Out, Function, Flank, ProgF0..ProgF4 0, On_Off false, ActionID empty.
FieldValues lineClearFields();
Status clearLine(data::Table& buttons, data::RowId row);
// The register's options to their defaults after a chooser or the lookup stored its target
// (`ZetDrukknop`): ProgF0 1, ProgF1..ProgF4 0, In_Out 1 unless it is 2 (a button with feedback).
Status ZetDrukknop(data::Table& buttons, data::RowId row);
// "Data invoegen...": On_Off, In_Out 1, ProgF0 1, ProgF1..4 0, Flank 1.
Status prepareDataInsert(data::Table& buttons, data::RowId row);
// The chooser's offer set for a register: register 5 one line, registers 1..4 the input
// module's.
members::OfferSet insertModeOfRegister(int reg);
// "Sneltoetsen": In_Out 1, ProgF0 1, ProgF1..4 0, Flank 0 (opening), 1 (closing), 2 (both).
Status setQuickKey(data::Table& buttons, data::RowId row, int flank);
// "Moduleknop" / "Int TD": a key code (0..63) for the panel itself.
Status makeModuleKey(data::Table& buttons, data::RowId row, int code);
// "Knop met terugmelding" on register 1 of the switch: Toggle, Flank 1, In_Out 2, ProgF0 1,
// ProgF1..4 0, on. The lookup (mode 19) then writes its target.
Status prepareFeedbackButton(data::Table& buttons, const QString& memberId, int screen,
                             int switchNr);
// "WisSchakelaar": every register of the switch cleared.
Status clearSwitch(data::Table& buttons, const QString& memberId, int screen, int switchNr);

// "Selectie in database zetten": graphic screen index 0..15 ("Gr 1".."Gr 16") and text screen
// index 0..7 ("Tx 1".."Tx 8") into registers 1 and 2 of the switch, the others cleared.
// Refused, with nothing changed, when either is not chosen (-1).
Status placeNavigation(data::Table& buttons, const QString& memberId, int screen, int switchNr,
                       int graphicIndex, int textIndex);
extern const QString kChooseGraphicScreen; // "Gelieve een grafisch scherm te kiezen"
extern const QString kChooseTextScreen;    // "Gelieve een tekst scherm te kiezen"

// The panel's key codes (the list "asci"): 64 entries, the index is the code, empty where the
// panel has no key.
const QStringList& panelKeyNames();

// --- Standard layouts (nothing is sent) -------------------------------------------------------

// "Standaard klok knoppen" on a screen.
Status standardClockKeys(data::Table& buttons, const QString& memberId, int screen);
QString clockKeysQuestion(int screen);

// The four places of the display keys: save switch s0 and first value switch s1.
enum class DisplayLocation { LinksBoven, RechtsBoven, LinksOnder, RechtsOnder };
struct DisplayKeySwitches {
    int save = 0;
    int firstValue = 0;
};
DisplayKeySwitches displayKeySwitches(DisplayLocation location);
// "LB", "RB", "LO", "RO"; none for another text.
std::optional<DisplayLocation> displayLocationOf(const QString& shortName);
QString displayLocationCaption(DisplayLocation location); // "Links Boven" ...
// "Standaard displayknoppen": display `dispsch` (4..11: display dispsch - 3) gets its save key
// (17) on s0 and its value keys (60..63) on register 1 of s1..s1 + 3, each with Flank dispsch,
// ProgF3 1, DataGr 0.
Status standardDisplayKeys(data::Table& buttons, const QString& memberId, int screen,
                           DisplayLocation location, int dispsch);

// --- Copy and paste ---------------------------------------------------------------------------

// What the clipboards keep of a register.
struct RegisterClip {
    QString actionId;
    int dataAd = 0;
    int dataGr = 0;
    QString dataName;
    int function = 0;
    int flank = 0;
    int inOut = 0;
    bool onOff = false;
    int progF0 = 0, progF1 = 0, progF2 = 0, progF3 = 0;
};
RegisterClip copyRegister(const data::Table& buttons, data::RowId row);
Status pasteRegister(data::Table& buttons, data::RowId row, const RegisterClip& clip);
// The five registers of a switch (empty when the rows are missing); pasted register by
// register.
QList<RegisterClip> copySwitch(const data::Table& buttons, const QString& memberId, int screen,
                               int switchNr);
Status pasteSwitch(data::Table& buttons, const QString& memberId, int screen, int switchNr,
                   const QList<RegisterClip>& clips);

} // namespace zvr::panel

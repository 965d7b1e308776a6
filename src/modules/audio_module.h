#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "common/window_id.h"
#include "modules/action_program.h"
#include "modules/module_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The audio modules' rules: the music display (AVQ) and the gateways to the multi-room audio
// systems (GWX, GWR with its GWK24 variant, GWM).

// --- Music display -----------------------------------------------------------------------

// The display's choices: eight channels, "Uit", and the volume buttons.
enum class MusicChoice { K1 = 0, K2, K3, K4, K5, K6, K7, K8, Off, VolumeUp, VolumeDown };
constexpr int kMusicChoices = 11;
// "Kanaal1" ... "Kanaal8", "Uit", "Vol op", "Vol af".
QString musicChoiceCaption(MusicChoice choice);
// The choice of a channel number 1..8.
MusicChoice channelChoice(int channel);
// The choices with texts: the eight channels and "Uit".
bool hasTexts(MusicChoice choice);
// The slot before the choice's block: 15 + 12 (k - 1) for channel k, 111 for "Uit"; none for
// the volume buttons.
std::optional<int> musicLoc(MusicChoice choice);
// The two extra action rows of the choice: loc + 9 and loc + 10; 124-125 and 126-127 for the
// volume buttons.
SlotRange musicExtraRows(MusicChoice choice);
// The view of those rows: "ActionNr >=36 and ActionNr <= 37".
QString musicExtraView(MusicChoice choice);

// The amplifier the display controls: slot 2 (address, group); row 2's ActionID names it.
constexpr int kAmplifierSlot = 2;
// "Prog instellingen" of "Module Algemene Instellingen": (scroll count, backlight timer).
constexpr int kMusicSettingsSlot = 3;
// The scroll order: positions 1-8 (ModInfo3 to ModInfo10) two by two in slots 8 to 11.
constexpr int kScrollOrderFirstSlot = 8;
constexpr int kScrollPositions = 8;

// "Prog kanaal" (text group): line 1 into loc + 1 to loc + 4, line 2 into loc + 5 to loc + 8.
// Refused for a choice without texts or a line longer than eight characters.
Result<QList<SlotValue>> musicTextSlots(MusicChoice choice, const QString& line1,
                                        const QString& line2);
// The rows that keep the texts: (ActionNr, DataName) of loc + 1 (line 1 padded) and loc + 2.
struct StoredText {
    int actionNr = 0;
    QString dataName;
};
QList<StoredText> musicTextRows(MusicChoice choice, const QString& line1, const QString& line2);
// Stores the texts as "Prog kanaal" does: ActionID "DATAW" and the line in rows loc + 1 and
// loc + 2 of the member, each posted; the view filter is as before afterwards.
Status storeMusicTexts(data::Table& actions, const QString& memberId, MusicChoice choice,
                       const QString& line1, const QString& line2);
// The line (1 or 2) of the choice as the member's row keeps it (DataName of loc + line, with its
// blanks); empty when the row is missing or the choice has no texts. The view filter is as
// before afterwards.
QString storedMusicLine(data::Table& actions, const QString& memberId, MusicChoice choice,
                        int line);
// Stores the amplifier link: ActionID of the member's row 2 (the default rows begin at slot 3:
// the row is added when the member has none, never written into another row). An empty id
// unlinks.
Status storeAmplifierLink(data::Table& actions, const QString& memberId,
                          const QString& amplifierId);

// "Prog instellingen" (general settings): "Aantal kanalen scrollen" and "Backlight timer",
// each a whole number 0 to 255, checked before anything is sent.
Result<SlotValue> musicSettingsSlot(const QString& scrollCount, const QString& backlightTimer);
// "Prog instellingen" (scroll order): the eight positions (edChan1 to edChan8), every one
// checked first; always the four slots 8 to 11.
Result<QList<SlotValue>> scrollOrderSlots(const QList<QString>& positions);
// "Aantal kanalen scrollen" as typed: exactly "1" to "8" enables that many scroll positions;
// anything else none.
int scrollPositionsEnabled(const QString& scrollCount);
// The amplifier link as shown (VerstAd, VerstGr), each checked (address 0..255, group 0..15).
Result<SlotValue> amplifierSlot(const QString& address, const QString& group);

// The slot image: slot 2 from row 2 (the linked amplifier's address and group; (0, 0) without
// one), each line's four slots from DataName of its row (loc + 1, loc + 2), the extra action
// rows as their payload; the other text rows and rows outside the blocks write nothing.
QList<SlotValue> musicRowSlots(const ModuleMember& member, const ActionRow& row);
// Slot 3 (ModInfo1, ModInfo2) and slots 8 to 11 (ModInfo3 to ModInfo10).
QList<SlotValue> musicFieldSlots(const ModuleMember& member);

// "Test de module acties": each button sends its code with SendDS.
struct MusicTest {
    QString name;    // "btnK1"
    QString caption; // "K1"
    int code = 0;
};
const QList<MusicTest>& musicTests();

// --- Gateways ----------------------------------------------------------------------------

// The zone commands, as misc-selects (code, 0x40), (A, 0xD0 + G).
struct ZoneCommand {
    QString name;    // "btnInput3"
    QString caption; // "Input 3"
    int code = 0;
};
// The commands the gateway's window offers, in its order: "Uit schakelen" (0), "Input 1" to
// "Input 8" (1-8), "Volume op" (9), "Volume neer" (10); the GWX also "Mute aan" (11), "Mute uit"
// (12), "Scrol neer" (14), "Scrol op" (15).
QList<ZoneCommand> zoneCommands(WindowId gateway);
// A command the window offers and enables for the member: in the GWR window "Input 3" to
// "Input 8" only for versions beginning "GWK".
bool zoneCommandEnabled(WindowId gateway, const QString& version, int code);
// The command, refused (naming it) when the member's window does not offer or enable it.
Result<bus::Sequence> zoneCommand(WindowId gateway, const ModuleMember& member, int code);

// The channel conversion table for older displays (GWR, GWM): "Kanaal 1" to "Kanaal 4"
// (ModInfo1 to ModInfo4) and the slot of its first half (edActionNr, ModInfo5).
struct ConversionTable {
    int channels[4] = {1, 2, 3, 4};
    int slot = 3;
};
// The highest channel a gateway takes: 8 for GWR, 6 for GWM.
int conversionChannels(WindowId gateway);
// The window's hint: "Geef een waarde tussen 1 en 8 voor ieder kanaal".
QString conversionHint(WindowId gateway);
// Every field checked before anything is sent: the channels 1 to the gateway's highest, the
// slot 2 to 126 (the table's two slots never reach the module's address or past its last
// slot). The refusal names the field.
Result<ConversionTable> conversionTable(WindowId gateway, const QList<QString>& channels,
                                        const QString& slot);
ConversionTable conversionTableOf(const ModuleMember& member);
// The module that holds the member's table: in the GWR the gateway's main address (Address -
// ModInfo6), in the GWM the member's own.
int conversionAddress(WindowId gateway, const ModuleMember& member);
// "Prog Omzettingstabel kanaalnummers": (ch1, ch2) into slot, (ch3, ch4) into slot + 1, at
// conversionAddress.
bus::Sequence conversionProgram(WindowId gateway, const ModuleMember& member,
                                const ConversionTable& table);
// The slot image of a gateway member: its table, where it lies in the member's own module
// (a GWM member, the GWR's main member); a GWR zone's table lies in the main module and is
// written by "Prog Omzettingstabel kanaalnummers". A GWX member has none.
QList<SlotValue> gatewayFieldSlots(const ModuleMember& member);
// Why the table of gatewayFieldSlots cannot go into the image: a channel field (ModInfo1 to
// ModInfo4) outside 0 to 255, named with the member and the field; empty when it fits, and for
// a member whose image holds no table.
QString gatewayTableRefusal(const ModuleMember& member);
// Gateways have no action rows.
QList<SlotValue> gatewayRowSlots(const ModuleMember& member, const ActionRow& row);
// The gateway window of a version (GWX, GWR for "GWR"/"GWK", GWM); none for others.
std::optional<WindowId> gatewayOfVersion(const QString& version);

} // namespace zvr::modules

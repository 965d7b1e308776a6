#pragma once

#include "modules/action_program.h"
#include "modules/old_clock_module.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// The older infrared (RC5) receiver (cdsOldRC5): 61 channels; channel s has a register-1 row in
// slot s + 2 (3..63) and a register-2 row in slot s + 66 (67..127), each a stored telegram as
// every action row ((0, 0) when off). Slots 64 to 66 hold no row.

constexpr int kRc5Channels = 61;
constexpr int kRc5Rows = 2 * kRc5Channels;

// The slot of a channel's register (1 or 2); 0 outside 1..61 or for another register.
int rc5Slot(int channel, int reg);
// The channel a slot serves; 0 for a slot that is no channel's.
int rc5ChannelOfSlot(int slot);

// The slot image's rule of a cdsOldRC5 row: its stored telegram in its slot; nothing for a
// row on a slot that is no channel's.
QList<SlotValue> oldRc5RowSlots(const ModuleMember& member, const ActionRow& row);

// The channel grid: Switch, Agr, Aad, AName, Afct, On_Off, ActionNr.
QList<std::pair<QString, QString>> oldRc5GridColumns();
// Param1 "Indruk/los", Param2 "Groep RC5", Param3 "RC5 bus", Param12..16 the values 16, 8, 4,
// 2, 1 added up into the RC5 group.
QList<ParameterCaption> oldRc5ParameterCaptions();

// The two row orders of the window: by channel ("Per Schakelaar": a channel's two rows next
// to each other) and by slot ("Oude weergave").
enum class Rc5Order { PerSwitch, BySlot };
QString rc5OrderIndex(Rc5Order order);
bool setRc5Order(data::Table& actions, Rc5Order order);

// The telegram a receiver sends for a channel: register 1's stored telegram; none when the
// slot holds (0, 0) (an unused channel) or the channel is outside 1..61.
std::optional<bus::Telegram> rc5ChannelTelegram(const QList<bus::Telegram>& stored, int channel);

// One line of the legacy infrared table (cdsRc5DbfXml).
struct LegacyRc5Line {
    QVariant address; // ADRES
    QVariant group;   // GROEP
    QString function; // FUNCTIE, a name of the old function list
};
LegacyRc5Line legacyRc5LineOf(const data::Table& lines);
// An infrared line into a channel row: address and group 0 erase it; a FUNCTIE the old list
// does not know writes nothing and says so; otherwise On_Off, Function = its place in the list
// x 16 and the target when exactly one member has its address and group (else the lookup).
LegacyLineFill convertLegacyRc5Line(const LegacyRc5Line& line, const QStringList& oldFunctions,
                                    const data::Table& memberView);

// The instruction note beside the old RC5 lines, line by line.
const QStringList& oldRc5Instructions();

} // namespace zvr::modules

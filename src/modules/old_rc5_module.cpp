/*
 * Models the older RC5 infrared receiver. It maps each of 61 channels to two action slots, at
 * fixed offsets 2 and 66, and back again. The same slot rules drive several things: the row slot
 * image, the telegram a channel sends, and the window's grid, parameter captions and row order. A
 * legacy infrared table line is turned into channel-row values in stages: its target is resolved,
 * an address and group of 0/0 means erase, an unknown old function is refused, and otherwise the
 * values are filled.
 */
#include "modules/old_rc5_module.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/button_module.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"

namespace zvr::modules {

namespace {

constexpr int kRegister1Offset = 2;
constexpr int kRegister2Offset = 66;

} // namespace

// Channel 5 gives slot 7 for register 1 and 71 for register 2.
int rc5Slot(int channel, int reg) {
    if (channel < 1 || channel > kRc5Channels)
        return 0;
    if (reg == 1)
        return channel + kRegister1Offset;
    if (reg == 2)
        return channel + kRegister2Offset;
    return 0;
}

int rc5ChannelOfSlot(int slot) {
    // Offset 2 is tried first. Slot 67 gives 65, out of range, and then offset 66 gives channel 1.
    // Slots 64..66 match neither.
    for (const int offset : {kRegister1Offset, kRegister2Offset}) {
        const int channel = slot - offset;
        if (channel >= 1 && channel <= kRc5Channels)
            return channel;
    }
    return 0;
}

QList<SlotValue> oldRc5RowSlots(const ModuleMember& member, const ActionRow& row) {
    // A slot outside both channel ranges, or one reserved for the member, writes nothing.
    if (rc5ChannelOfSlot(row.actionNr) == 0 || isReservedSlot(member, row.actionNr))
        return {};
    return slotsOfRow(PayloadKind::Standard, member, row);
}

QList<std::pair<QString, QString>> oldRc5GridColumns() {
    QList<std::pair<QString, QString>> columns;
    for (const char* f : {"Switch", "Agr", "Aad", "AName", "Afct", "On_Off", "ActionNr"})
        columns.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    return columns;
}

QList<ParameterCaption> oldRc5ParameterCaptions() {
    QList<ParameterCaption> captions = {{1, QStringLiteral("Indruk/los"), {}},
                                        {2, QStringLiteral("Groep RC5"), {}},
                                        {3, QStringLiteral("RC5 bus"), {}}};
    const QString hint = QStringLiteral("Voeg deze waarde toe aan de RC5 groep");
    int value = 16;
    // Parameter 12 carries 16, and each next parameter halves it, down to 1 at parameter 16.
    for (int parameter = 12; parameter <= 16; ++parameter, value /= 2)
        captions.append({parameter, QString::number(value), hint});
    return captions;
}

QString rc5OrderIndex(Rc5Order order) {
    // Any order other than PerSwitch selects the slot index.
    return order == Rc5Order::PerSwitch ? QStringLiteral("cdsOldRC5IndexSwitch")
                                        : QStringLiteral("cdsOldRC5IndexActionNr");
}

bool setRc5Order(data::Table& actions, Rc5Order order) {
    return actions.setActiveIndex(rc5OrderIndex(order));
}

std::optional<bus::Telegram> rc5ChannelTelegram(const QList<bus::Telegram>& stored, int channel) {
    const int slot = rc5Slot(channel, 1);
    // A slot past the end of the stored image is treated like an unused channel.
    if (slot == 0 || slot >= stored.size())
        return std::nullopt;
    const bus::Telegram t = stored.at(slot);
    if (t == bus::Telegram::raw(0, 0))
        return std::nullopt;
    return t;
}

LegacyRc5Line legacyRc5LineOf(const data::Table& lines) {
    return {lines.value(QStringLiteral("ADRES")), lines.value(QStringLiteral("GROEP")),
            lines.value(QStringLiteral("FUNCTIE")).toString().trimmed()};
}

LegacyLineFill convertLegacyRc5Line(const LegacyRc5Line& line, const QStringList& oldFunctions,
                                    const data::Table& memberView) {
    LegacyLineFill fill;
    // legacyTargetOf fills the message when it refuses, so this branch leaves the text to it.
    const auto target = legacyTargetOf(line.address, line.group, &fill.message);
    if (!target) {
        fill.outcome = LegacyLineFill::Outcome::Refused;
        return fill;
    }
    const auto [address, group] = *target;
    // Checked before the function lookup, so an erase line needs no valid FUNCTIE.
    if (address == 0 && group == 0) {
        fill.outcome = LegacyLineFill::Outcome::Erased;
        return fill;
    }
    const auto function = oldButtonFunction(line.function, oldFunctions);
    if (!function) {
        fill.outcome = LegacyLineFill::Outcome::Refused;
        fill.message = QStringLiteral("De oude functie '%1' is onbekend; er is niets overgenomen.")
                           .arg(line.function);
        return fill;
    }
    fill.values = {{QStringLiteral("On_Off"), true}, {QStringLiteral("Function"), *function}};
    // resolveLegacyTarget sets the target after On_Off and Function are in place.
    resolveLegacyTarget(fill, address, group, memberView);
    return fill;
}

const QStringList& oldRc5Instructions() {
    // Built once. The empty entry is a blank line in the note.
    static const QStringList lines = {
        QStringLiteral("Oude data invoegen."),
        QStringLiteral("Het kan zijn dat de data van de oude module niet helemaal correct is."),
        QStringLiteral("Zet de nieuwe datbase op de eerste lijn."),
        QStringLiteral("Zet de oude database op de correcte lijn. De naam moet kanaal 1 zijn."),
        QStringLiteral("(Bij oude dossiers is het mogelijk dat er een kanaal 0 voorzien was."),
        QString(),
        QStringLiteral("Bij de nieuwe dossiers gaan we tot kanaal 61. De oude waren voorzien tot "
                       "kanaal 63"),
        QStringLiteral("Dit werkt niet, dus baseren we ons op 61 kanalen."),
        QStringLiteral("Als de oude database op kanaal 62 komt, moet je manueel verplaatsen."),
        QStringLiteral("Voeg de data in met de knop \"Data invoegen\"")};
    return lines;
}

} // namespace zvr::modules

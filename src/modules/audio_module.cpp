/*
 * Builds what the music display and the audio gateway windows send and store. Each music choice
 * owns a block of action numbers: kFirstLoc plus kLocStep per channel, and kOffLoc for Off. A
 * block holds two text rows and two extra rows, while the volume choices own only two extra rows.
 * Typed texts, settings and the scroll order are checked and packed into SlotValues, and
 * musicRowSlots and musicFieldSlots rebuild the same slots from stored rows and member fields. For
 * gateways, the file lists the zone commands per gateway type, checks and packs the conversion
 * table, and works out the address the table is written to. A typed value that fails its check
 * returns an error and builds nothing.
 */
#include "modules/audio_module.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "modules/display_text.h"
#include "modules/module_tables.h"
#include "modules/sensor_module.h"

#include <algorithm>
#include <limits>

namespace zvr::modules {

namespace {

using bus::Telegram;

// The channel blocks are kLocStep apart: channel 1 starts at 15, channel 2 at 27 and channel 8 at
// 99.
constexpr int kFirstLoc = 15;
constexpr int kLocStep = 12;
constexpr int kOffLoc = 111;
// The volume choices have no texts, only these two extra rows each.
constexpr SlotRange kVolumeUpRows{124, 125};
constexpr SlotRange kVolumeDownRows{126, 127};

// A whole number from min to max as typed; the refusal names the field.
Result<int> typedWithin(const QString& caption, const QString& text, int min, int max) {
    bool ok = false;
    // Surrounding spaces are allowed. An empty or non-numeric text fails toInt and is refused just
    // like a number out of range.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return makeError(QStringLiteral("%1: '%2' is geen geheel getal van %3 tot %4; er is "
                                        "niets verzonden")
                             .arg(caption, text)
                             .arg(min)
                             .arg(max));
    return value;
}

} // namespace

// --- Music display -----------------------------------------------------------------------

QString musicChoiceCaption(MusicChoice choice) {
    switch (choice) {
    case MusicChoice::Off:
        return QStringLiteral("Uit");
    case MusicChoice::VolumeUp:
        return QStringLiteral("Vol op");
    case MusicChoice::VolumeDown:
        return QStringLiteral("Vol af");
    default:
        // Channels are captioned by their enumerator plus one, so channelChoice(3) shows as
        // "Kanaal3".
        return QStringLiteral("Kanaal%1").arg(static_cast<int>(choice) + 1);
    }
}

MusicChoice channelChoice(int channel) {
    // Channel n maps to enumerator n - 1, the inverse of the caption's numbering.
    return static_cast<MusicChoice>(channel - 1);
}

bool hasTexts(MusicChoice choice) {
    // Off counts as having texts; only the two volume choices lack them.
    return choice != MusicChoice::VolumeUp && choice != MusicChoice::VolumeDown;
}

std::optional<int> musicLoc(MusicChoice choice) {
    if (choice == MusicChoice::Off)
        return kOffLoc;
    if (!hasTexts(choice))
        return std::nullopt;
    // For example, channel 3 (enumerator 2) gives 15 + 12 * 2 = 39.
    return kFirstLoc + kLocStep * static_cast<int>(choice);
}

SlotRange musicExtraRows(MusicChoice choice) {
    if (choice == MusicChoice::VolumeUp)
        return kVolumeUpRows;
    if (choice == MusicChoice::VolumeDown)
        return kVolumeDownRows;
    // The dereference needs no check, because the volume choices, the only ones without a loc,
    // have returned above. Channel 3 gives the rows 48 and 49.
    const int loc = *musicLoc(choice);
    return {loc + 9, loc + 10};
}

QString musicExtraView(MusicChoice choice) {
    const SlotRange rows = musicExtraRows(choice);
    // For channel 3 this gives the filter "ActionNr >=48 and ActionNr <= 49".
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(rows.first).arg(rows.last);
}

Result<QList<SlotValue>> musicTextSlots(MusicChoice choice, const QString& line1,
                                        const QString& line2) {
    const auto loc = musicLoc(choice);
    if (!loc)
        return makeError(QStringLiteral("%1 heeft geen teksten").arg(musicChoiceCaption(choice)));
    if (const Status s = checkDisplayLine(QStringLiteral("Lijn 1"), line1); !s)
        return s.error();
    if (const Status s = checkDisplayLine(QStringLiteral("Lijn 2"), line2); !s)
        return s.error();
    return displayLineSlots(*loc + 1, line1) + displayLineSlots(*loc + 5, line2);
}

QList<StoredText> musicTextRows(MusicChoice choice, const QString& line1, const QString& line2) {
    const auto loc = musicLoc(choice);
    if (!loc)
        return {};
    // The table keeps each padded line whole in one row, loc + 1 or loc + 2. musicRowSlots spreads
    // these rows back out from slots loc + 1 and loc + 5.
    return {{*loc + 1, paddedDisplayLine(line1)}, {*loc + 2, paddedDisplayLine(line2)}};
}

Status storeMusicTexts(data::Table& actions, const QString& memberId, MusicChoice choice,
                       const QString& line1, const QString& line2) {
    // The rows are stored one at a time, and the first failure is returned. A line stored before
    // that failure stays stored.
    for (const StoredText& text : musicTextRows(choice, line1, line2)) {
        if (const Status s = storeMemberRow(actions, memberId, text.actionNr,
                                            {{QStringLiteral("ActionID"), QStringLiteral("DATAW")},
                                             {QStringLiteral("DataName"), text.dataName}});
            !s)
            return s;
    }
    return {};
}

QString storedMusicLine(data::Table& actions, const QString& memberId, MusicChoice choice,
                        int line) {
    // line is 1 or 2, matching the rows that musicTextRows stores. A missing row gives an empty
    // text.
    const auto loc = musicLoc(choice);
    if (!loc)
        return {};
    const bool filtered = actions.isFiltered();
    // The filter is lifted so the member's row is found whatever the view shows, and the filter is
    // then set back to its earlier state.
    actions.setFiltered(false);
    QString text;
    if (actions.locate({QStringLiteral("MemberID"), QStringLiteral("ActionNr")},
                       {memberId, *loc + line}))
        text = actions.value(QStringLiteral("DataName")).toString();
    actions.setFiltered(filtered);
    return text;
}

Status storeAmplifierLink(data::Table& actions, const QString& memberId,
                          const QString& amplifierId) {
    // The amplifier's ID goes into ActionID. musicRowSlots sends (0, 0) for this slot when
    // ActionID is empty.
    return storeMemberRow(actions, memberId, kAmplifierSlot,
                          {{QStringLiteral("ActionID"), amplifierId}});
}

Result<SlotValue> musicSettingsSlot(const QString& scrollCount, const QString& backlightTimer) {
    // byteSettings checks both values before the slot is built, and returns them in the order
    // given.
    const auto values = byteSettings({{QStringLiteral("Aantal kanalen scrollen"), scrollCount},
                                      {QStringLiteral("Backlight timer"), backlightTimer}});
    if (!values)
        return values.error();
    return SlotValue{kMusicSettingsSlot, Telegram::raw(values->at(0), values->at(1))};
}

Result<QList<SlotValue>> scrollOrderSlots(const QList<QString>& positions) {
    QList<TypedSetting> settings;
    for (int n = 1; n <= kScrollPositions; ++n)
        settings << TypedSetting{QStringLiteral("Scrolpositie %1").arg(n), positions.value(n - 1)};
    const auto values = byteSettings(settings);
    if (!values)
        return values.error();
    QList<SlotValue> written;
    // The positions pair up two per slot: positions 1 and 2 go into kScrollOrderFirstSlot,
    // positions 3 and 4 into the next slot, and so on.
    for (int i = 0; i < kScrollPositions / 2; ++i)
        written << SlotValue{kScrollOrderFirstSlot + i,
                             Telegram::raw(values->at(2 * i), values->at(2 * i + 1))};
    return written;
}

int scrollPositionsEnabled(const QString& scrollCount) {
    // Only a single digit from 1 to 8 counts. "10", " 3" or an empty text give 0.
    if (scrollCount.size() != 1)
        return 0;
    const QChar c = scrollCount.at(0);
    return c >= QLatin1Char('1') && c <= QLatin1Char('8') ? c.digitValue() : 0;
}

Result<SlotValue> amplifierSlot(const QString& address, const QString& group) {
    // The address is checked first (0 to 255), then the group (0 to 15), and the first refusal is
    // returned.
    const auto a = typedWithin(QStringLiteral("Adres versterker"), address, 0, 255);
    if (!a)
        return a.error();
    const auto g = typedWithin(QStringLiteral("Groep versterker"), group, 0, 15);
    if (!g)
        return g.error();
    return SlotValue{kAmplifierSlot, Telegram::raw(*a, *g)};
}

QList<SlotValue> musicRowSlots(const ModuleMember& member, const ActionRow& row) {
    const int nr = row.actionNr;
    if (nr == kAmplifierSlot) {
        // An amplifier row without an ActionID clears the slot with (0, 0). Otherwise the slot
        // stores the row's derived Aad and Agr.
        if (row.actionId.isEmpty())
            return {{kAmplifierSlot, Telegram::raw(0, 0)}};
        return {{kAmplifierSlot, Telegram::raw(row.aad, row.agr)}};
    }
    // The choices are tried in enum order. Extra rows are programmed like any Standard row. A text
    // row is repacked from the whole line in DataName, so the row loc + 2 fills the slots from loc
    // + 5.
    for (int c = 0; c < kMusicChoices; ++c) {
        const auto choice = static_cast<MusicChoice>(c);
        if (musicExtraRows(choice).contains(nr))
            return slotsOfRow(PayloadKind::Standard, member, row);
        const auto loc = musicLoc(choice);
        if (!loc)
            continue;
        if (nr == *loc + 1)
            return displayLineSlots(*loc + 1, row.dataName);
        if (nr == *loc + 2)
            return displayLineSlots(*loc + 5, row.dataName);
    }
    // A row that belongs to no choice and is not the amplifier row stores nothing.
    return {};
}

QList<SlotValue> musicFieldSlots(const ModuleMember& member) {
    // ModInfo1 and ModInfo2 give the settings slot, and ModInfo3 onward, in pairs, give the
    // scroll-order slots. Each value is cut to its low byte, so a stored 300 is sent as 44.
    QList<SlotValue> written{
        {kMusicSettingsSlot, Telegram::raw(member.modInfo(1) & 0xFF, member.modInfo(2) & 0xFF)}};
    for (int i = 0; i < kScrollPositions / 2; ++i)
        written << SlotValue{
            kScrollOrderFirstSlot + i,
            Telegram::raw(member.modInfo(3 + 2 * i) & 0xFF, member.modInfo(4 + 2 * i) & 0xFF)};
    return written;
}

const QList<MusicTest>& musicTests() {
    // Built once, on first use. The codes are 2 and 3 for the backlight, 20 for Off, 21 to 28 for
    // K1 to K8, and 29 to 31 for the rest.
    static const QList<MusicTest> tests = [] {
        QList<MusicTest> t{{QStringLiteral("btnBackLOn"), QStringLiteral("BackL aan"), 2},
                           {QStringLiteral("btnBackLOff"), QStringLiteral("BackL uit"), 3},
                           {QStringLiteral("btnOff"), QStringLiteral("Uit"), 20}};
        for (int k = 1; k <= 8; ++k)
            t << MusicTest{QStringLiteral("btnK%1").arg(k), QStringLiteral("K%1").arg(k), 20 + k};
        t << MusicTest{QStringLiteral("btnVop"), QStringLiteral("Vop"), 29}
          << MusicTest{QStringLiteral("btnVaf"), QStringLiteral("Vaf"), 30}
          << MusicTest{QStringLiteral("btnScroll"), QStringLiteral("Scroll"), 31};
        return t;
    }();
    return tests;
}

// --- Gateways ----------------------------------------------------------------------------

QList<ZoneCommand> zoneCommands(WindowId gateway) {
    // Every gateway offers Off (0), inputs 1 to 8 and volume up and down (9 and 10). Only GWX adds
    // 11, 12, 14 and 15.
    QList<ZoneCommand> c{{QStringLiteral("btnOff"), QStringLiteral("Uit schakelen"), 0}};
    for (int n = 1; n <= 8; ++n)
        c << ZoneCommand{QStringLiteral("btnInput%1").arg(n), QStringLiteral("Input %1").arg(n), n};
    c << ZoneCommand{QStringLiteral("btnVolUp"), QStringLiteral("Volume op"), 9}
      << ZoneCommand{QStringLiteral("btnVolDown"), QStringLiteral("Volume neer"), 10};
    if (gateway == WindowId::GWX)
        c << ZoneCommand{QStringLiteral("btnMuteOn"), QStringLiteral("Mute aan"), 11}
          << ZoneCommand{QStringLiteral("btnMuteOff"), QStringLiteral("Mute uit"), 12}
          << ZoneCommand{QStringLiteral("btnScrollDown"), QStringLiteral("Scrol neer"), 14}
          << ZoneCommand{QStringLiteral("btnScrollUp"), QStringLiteral("Scrol op"), 15};
    return c;
}

bool zoneCommandEnabled(WindowId gateway, const QString& version, int code) {
    // A code must be in the gateway's list. On GWR, inputs 3 to 8 are also allowed only for a
    // version that starts with "GWK".
    bool offered = false;
    for (const ZoneCommand& c : zoneCommands(gateway))
        offered = offered || c.code == code;
    if (!offered)
        return false;
    if (gateway == WindowId::GWR && code >= 3 && code <= 8)
        return version.startsWith(QLatin1String("GWK"));
    return true;
}

Result<bus::Sequence> zoneCommand(WindowId gateway, const ModuleMember& member, int code) {
    // A code that is not enabled builds nothing. An enabled one goes out as a misc select to the
    // member's own address and group.
    if (!zoneCommandEnabled(gateway, member.version(), code))
        return makeError(QStringLiteral("%1 (%2) kent opdracht %3 niet")
                             .arg(member.member.name, member.version())
                             .arg(code));
    return bus::seq::miscSelect(code, member.address(), member.group());
}

int conversionChannels(WindowId gateway) {
    // GWM has 6 channels and any other gateway 8. This is the upper bound that conversionTable
    // checks each channel against.
    return gateway == WindowId::GWM ? 6 : 8;
}

QString conversionHint(WindowId gateway) {
    return QStringLiteral("Geef een waarde tussen 1 en %1 voor ieder kanaal")
        .arg(conversionChannels(gateway));
}

Result<ConversionTable> conversionTable(WindowId gateway, const QList<QString>& channels,
                                        const QString& slot) {
    ConversionTable table;
    // The four channels are checked in order, and the first bad one is refused. A missing entry is
    // an empty text and is refused too.
    for (int i = 0; i < 4; ++i) {
        const auto v = typedWithin(QStringLiteral("Kanaal %1").arg(i + 1), channels.value(i), 1,
                                   conversionChannels(gateway));
        if (!v)
            return v.error();
        table.channels[i] = *v;
    }
    // The table fills two slots, so with an action number from 2 to 126, slot + 1 is at most 127.
    const auto s = typedWithin(QStringLiteral("Actienummer"), slot, 2, 126);
    if (!s)
        return s.error();
    table.slot = *s;
    return table;
}

ConversionTable conversionTableOf(const ModuleMember& member) {
    ConversionTable table;
    // The stored ModInfo1 to ModInfo5 are taken as they are, with no check; gatewayProgramRefusal
    // checks them.
    for (int i = 0; i < 4; ++i)
        table.channels[i] = member.modInfo(i + 1);
    table.slot = member.modInfo(5);
    return table;
}

int conversionAddress(WindowId gateway, const ModuleMember& member) {
    if (gateway == WindowId::GWR) {
        // ModInfo6 comes from the members file as any whole number: the difference is taken
        // in 64 bits and held within int.
        const qint64 address = qint64(member.address()) - member.modInfo(6);
        // For example, address 10 with ModInfo6 12 gives -2, which conversionAddressRefusal then
        // reports.
        return int(std::clamp<qint64>(address, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    }
    // GWX and GWM use the member's own address.
    return member.address();
}

QString conversionAddressRefusal(WindowId gateway, const ModuleMember& member) {
    const int address = conversionAddress(gateway, member);
    // An empty text means the address can be used.
    if (address >= 0 && address <= 255)
        return {};
    const QString who = QStringLiteral("%1 (%2)").arg(member.member.name, member.member.memberId);
    return QStringLiteral("%1: de omzettingstabel ligt in de module op adres %2 - ModInfo6 %3 = "
                          "%4, geen adres van 0 tot 255; er is niets verzonden")
        .arg(who)
        .arg(member.address())
        .arg(member.modInfo(6))
        .arg(address);
}

Result<bus::Sequence> conversionProgram(WindowId gateway, const ModuleMember& member,
                                        const ConversionTable& table) {
    if (const QString refusal = conversionAddressRefusal(gateway, member); !refusal.isEmpty())
        return makeError(refusal);
    const int address = conversionAddress(gateway, member);
    // The two channel pairs go into table.slot and table.slot + 1, at the derived address and the
    // member's group.
    return bus::seq::programSlot(address, member.group(),
                                 Telegram::raw(table.channels[0], table.channels[1]), table.slot) +
           bus::seq::programSlot(address, member.group(),
                                 Telegram::raw(table.channels[2], table.channels[3]),
                                 table.slot + 1);
}

QString gatewayProgramRefusal(const ModuleMember& member) {
    const auto gateway = gatewayOfVersion(member.version());
    // GWX, and any version that belongs to no gateway, has no conversion table, so nothing refuses
    // it.
    if (!gateway || *gateway == WindowId::GWX)
        return {};
    // The stored fields as the window's edits show them, checked as "Prog Omzettingstabel
    // kanaalnummers" checks them.
    QList<QString> channels;
    // The stored numbers are turned back into text so they pass through the same checks as typed
    // entries.
    for (int n = 1; n <= 4; ++n)
        channels << QString::number(member.modInfo(n));
    if (const auto table = conversionTable(*gateway, channels, QString::number(member.modInfo(5)));
        !table)
        return QStringLiteral("%1 (%2): %3")
            .arg(member.member.name, member.member.memberId, table.errorText());
    return conversionAddressRefusal(*gateway, member);
}

QList<SlotValue> gatewayFieldSlots(const ModuleMember& member) {
    const auto gateway = gatewayOfVersion(member.version());
    // Nothing is built when the stored table would be refused, so a stored table that fails the
    // checks is never sent.
    if (!gateway || *gateway == WindowId::GWX || !gatewayProgramRefusal(member).isEmpty())
        return {};
    const ConversionTable t = conversionTableOf(member);
    return {{t.slot, Telegram::raw(t.channels[0], t.channels[1])},
            {t.slot + 1, Telegram::raw(t.channels[2], t.channels[3])}};
}

QList<SlotBatch> gatewaySlotBatches(const ModuleMember& member, const QList<SlotValue>&,
                                    const QList<SlotValue>& written) {
    const auto gateway = gatewayOfVersion(member.version());
    // Each written slot becomes its own batch, tagged with its slot number. The batch goes to the
    // address conversionAddress gives, which differs from the member's own only on GWR; a version
    // of no gateway uses the member's address.
    const int address = gateway ? conversionAddress(*gateway, member) : member.address();
    QList<SlotBatch> batches;
    for (const SlotValue& s : written)
        batches.append({bus::seq::programSlot(address, member.group(), s.stored, s.slot), s.slot});
    return batches;
}

QList<SlotValue> gatewayRowSlots(const ModuleMember&, const ActionRow&) {
    // A gateway's action rows store no slots.
    return {};
}

std::optional<WindowId> gatewayOfVersion(const QString& version) {
    // Only module types whose window is GWX, GWR or GWM count. An unknown version gives none.
    const ModuleType* type = moduleTypeOfVersion(version);
    if (!type || (type->window != WindowId::GWX && type->window != WindowId::GWR &&
                  type->window != WindowId::GWM))
        return std::nullopt;
    return type->window;
}

} // namespace zvr::modules

#include "data/derived_columns.h"

namespace zvr::data {

namespace {

// The number written after a token's prefix ("PAUZE1" + "30", "RELTIM" + "60").
std::optional<int> numberAfter(const QString& text, int start) {
    if (text.size() <= start)
        return std::nullopt;
    bool ok = false;
    const int value = QStringView(text).mid(start).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

ActionRowDerived deriveActionRow(const ActionTableRules& rules, const ActionRowValues& row,
                                 const MemberLookup& lookup, const TextTables& texts) {
    ActionRowDerived d;
    const QString& id = row.actionId;

    if (!id.isEmpty()) {
        if (const std::optional<MemberRef> member = lookup ? lookup(id) : std::nullopt) {
            d.aad = member->address;
            d.agr = member->group;
            d.aname = member->name;
        }
        if (rules.hasEdges)
            d.aflank = texts.flankName(row.flank);
    } else if (rules.hasPushPulse && row.flank == 5) {
        d.aname = QStringLiteral("Pulsteller");
        d.afct = QStringLiteral("---");
        d.aflank = QStringLiteral("---");
    }

    // A token without its number shows its own text, with address and group 0.
    if (!rules.pauseSecondsDigit.isNull() && id.startsWith(QLatin1String("PAUZE"))) {
        const std::optional<int> duration = numberAfter(id, 6);
        if (id.size() > 5 && id[5].isDigit() && duration) {
            d.aad = *duration;
            d.agr = id[5].digitValue();
            d.aname = QStringLiteral("Internal Pauze: %1 %2")
                          .arg(*duration)
                          .arg(id[5] == rules.pauseSecondsDigit ? QLatin1String("sec")
                                                                : QLatin1String("min"));
        } else {
            d.aad = 0;
            d.agr = 0;
            d.aname = id;
        }
    }
    if (rules.hasRelayTimer && id.startsWith(QLatin1String("RELTIM"))) {
        const std::optional<int> value = numberAfter(id, 6);
        d.aad = value.value_or(0);
        d.agr = 0;
        d.aname = value ? QStringLiteral("Timer Value: %1").arg(*value) : id;
    }
    if (rules.hasPushPulse && id.startsWith(QLatin1String("PushPulse"))) {
        d.agr = row.dataGr;
        d.aad = row.dataAd;
        d.aname = row.dataName;
    }
    if (id == QLatin1String("DATAW") || id == QLatin1String("MISCW")) {
        d.aad = row.dataAd;
        d.agr = row.dataGr;
        d.aname = row.dataName;
    }
    if (row.function != 0) {
        d.afct = (rules.starsForFunction17 && row.function == 17)
                     ? QStringLiteral("****")
                     : texts.functionName(row.function / 16);
        if (rules.hasActionNrOffset)
            d.aActionNr = row.actionNr - 42;
    }
    return d;
}

bool readOutSlotInUse(int lsb, int msb, int lsb1) {
    return lsb != 0 || msb != 0 || lsb1 >= 128;
}

ReadOutDerived deriveReadOut(int lsb, int lsb1, int msb, const TextTables& texts) {
    ReadOutDerived d;
    // Bit 7 of the edge byte is a register's on/off flag, the rest its edge code. A stored
    // telegram marks the row on as well (a target in group 0 with function Null, such as the
    // relay's ventilator, only by its address byte), but never changes the edge code.
    d.onOff = readOutSlotInUse(lsb, msb, lsb1);
    int edge = lsb1 >= 128 ? lsb1 - 128 : lsb1;
    switch (edge) {
    case 1:
        edge = 0;
        break;
    case 2:
        edge = 1;
        break;
    case 3:
        edge = 2;
        break;
    case 4:
        edge = 3;
        break;
    case 8:
        edge = 4;
        break;
    case 32:
        edge = 5;
        break;
    case 64:
        edge = 9;
        break;
    case 68:
        edge = 10;
        break;
    default:
        break;
    }
    d.flank = edge;
    d.function = msb & 0xF0;
    d.group = msb & 0x0F;
    d.afct = texts.functionName(d.function / 16);
    return d;
}

} // namespace zvr::data

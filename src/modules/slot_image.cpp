/*
 * Builds a module member's slot image, the slot-ordered list of values its fields and action rows
 * write, and turns images into bus sequences. slotImage first refuses a type without a row rule,
 * then the type's programRefusal, then fieldRefusal, and only then joins field slots with row
 * slots; programRows skips the fields and uses rowImage alone. Type rules come from the
 * ModuleType's optional callbacks, with payload-kind fallbacks when they are absent, and
 * slotBatches decides how written slots are grouped into telegrams.
 */
#include "modules/slot_image.h"

#include "bus/sequences.h"
#include "modules/relay_module.h"

#include <algorithm>

namespace zvr::modules {

namespace {

using bus::Telegram;

constexpr int kSoftwareTimerSlot = 68;

void sortBySlot(QList<SlotValue>& written) {
    // Stable, so entries for the same slot keep their list order: in slotImage a field's entry
    // stays before a row's entry for that slot.
    std::stable_sort(written.begin(), written.end(),
                     [](const SlotValue& a, const SlotValue& b) { return a.slot < b.slot; });
}

QList<SlotValue> withoutReserved(const ModuleMember& member, QList<SlotValue> written) {
    written.removeIf([&](const SlotValue& s) { return isReservedSlot(member, s.slot); });
    return written;
}

} // namespace

bool isReservedSlot(const ModuleMember& member, int slot) {
    // Slot 1 and everything below it are reserved, plus the one parameter location the member's
    // version gives.
    return slot <= 1 || slot == bus::seq::parameterLocation(member.version());
}

QList<SlotValue> relayRowSlots(const ModuleMember& member, const ActionRow& row) {
    // The timer row ignores its own payload and writes ModInfo1 with a zero second byte.
    if (row.actionNr == kRelayTimerSlot)
        return {{kRelayTimerSlot, Telegram::raw(member.modInfo1, 0)}};
    return withoutReserved(member, slotsOfRow(PayloadKind::Standard, member, row));
}

QList<SlotValue> pushButtonRowSlots(const ModuleMember& member, const ActionRow& row) {
    QList<SlotValue> written = slotsOfRow(PayloadKind::InputEdge, member, row);
    // The push-and-pulse row also writes the software timer slot 68 from ModInfo5; reserved slots
    // are then removed from the whole list.
    if (row.actionNr == kPushPulseSlot)
        written << SlotValue{kSoftwareTimerSlot, Telegram::raw(member.modInfo5, 0)};
    return withoutReserved(member, written);
}

QList<SlotValue> slotsOfRow(const ModuleType& type, const ModuleMember& member,
                            const ActionRow& row) {
    // Falls back to the payload kind only when the type has no row rule.
    return type.rowSlots ? type.rowSlots(member, row) : slotsOfRow(type.payload, member, row);
}

QString fieldRefusal(const ModuleType& type, const ModuleMember& member,
                     const QList<ActionRow>& rows) {
    const QString who = QStringLiteral("%1 (%2)").arg(member.member.name, member.member.memberId);
    // The first five fields are read by their own members too; both hold the same value when
    // the member comes from the members table.
    const int firstFive[] = {member.modInfo1, member.modInfo2, member.modInfo3, member.modInfo4,
                             member.modInfo5};
    for (const int n : type.byteFields) {
        const auto outside = [](int v) { return v < 0 || v > 255; };
        // A value outside 0..255 from modInfo(n) is reported as it is; one inside it is, for
        // fields 1 to 5, replaced by the member's own field, so 40 through modInfo(2) but 300 in
        // modInfo2 is refused with 300.
        int value = member.modInfo(n);
        if (!outside(value) && n >= 1 && n <= 5)
            value = firstFive[n - 1];
        if (outside(value))
            return QStringLiteral("%1: ModInfo%2 is %3, geen byte van 0 tot 255; er is niets "
                                  "verzonden")
                .arg(who)
                .arg(n)
                .arg(value);
    }
    if (type.rowRefusal) {
        // Rows are checked only after every byte field passes, and the first refused row is the
        // one named.
        for (const ActionRow& row : rows) {
            if (const QString refusal = type.rowRefusal(row); !refusal.isEmpty())
                return QStringLiteral("%1: %2; er is niets verzonden").arg(who, refusal);
        }
    }
    return {};
}

Result<QList<SlotValue>> slotImage(const ModuleType& type, const ModuleMember& member,
                                   const QList<ActionRow>& rows) {
    // Each check returns at once, so a type without a row rule is refused before its fields are
    // looked at.
    if (!type.rowSlots)
        return makeError(QStringLiteral("%1 (%2): the slot image of this module type is not "
                                        "built yet; nothing is programmed")
                             .arg(type.windowClass(), member.version()));
    if (const QString refusal = type.programRefusal ? type.programRefusal(member) : QString();
        !refusal.isEmpty())
        return makeError(refusal);
    if (const QString refusal = fieldRefusal(type, member, rows); !refusal.isEmpty())
        return makeError(refusal);
    // Field slots come first so the stable sort keeps them ahead of row slots on a shared slot.
    QList<SlotValue> image = type.fieldSlots ? type.fieldSlots(member) : QList<SlotValue>{};
    image += rowImage(type, member, rows);
    sortBySlot(image);
    return image;
}

QList<SlotValue> rowImage(const ModuleType& type, const ModuleMember& member,
                          const QList<ActionRow>& rows) {
    QList<SlotValue> image;
    if (!type.rowSlots)
        return image;
    // A row may give several slots or none; all are appended, then sorted.
    for (const ActionRow& row : rows)
        image += type.rowSlots(member, row);
    sortBySlot(image);
    return image;
}

QList<SlotValue> slotsWithin(const QList<SlotValue>& image, const SlotRange& range) {
    QList<SlotValue> within;
    for (const SlotValue& s : image) {
        if (range.contains(s.slot))
            within << s;
    }
    return within;
}

bus::Sequence programSlots(const ModuleMember& member, const QList<SlotValue>& written) {
    bus::Sequence out;
    for (const SlotValue& s : written)
        out += bus::seq::programSlot(member.address(), member.group(), s.stored, s.slot);
    return out;
}

QList<SlotBatch> slotBatches(const ModuleType& type, const ModuleMember& member,
                             const QList<SlotValue>& image, const QList<SlotValue>& written) {
    if (type.slotBatches)
        return type.slotBatches(member, image, written);
    // Without the type's own batching, each written slot is one batch whose lastSlot is that slot,
    // and image is not used.
    QList<SlotBatch> batches;
    for (const SlotValue& s : written)
        batches.append({programSlots(member, {s}), s.slot});
    return batches;
}

bus::Sequence programImage(const ModuleType& type, const ModuleMember& member,
                           const QList<SlotValue>& image, const QList<SlotValue>& written) {
    bus::Sequence out;
    for (const SlotBatch& b : slotBatches(type, member, image, written))
        out += b.telegrams;
    return out;
}

bus::Sequence programRows(const ModuleType& type, const ModuleMember& member,
                          const QList<ActionRow>& rows) {
    // The rows only: the slots of the member's fields have their own buttons.
    if (type.rowSlots) {
        const QList<SlotValue> image = rowImage(type, member, rows);
        // The image and the written slots are the same list here, so a type's batcher finds a
        // missing half only among the rows.
        return programImage(type, member, image, image);
    }
    return programRows(type.payload, member, rows);
}

} // namespace zvr::modules

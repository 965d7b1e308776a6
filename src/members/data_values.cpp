/*
 * Turns the data chooser's choices into a "DATAW" action row on the hand-over's current row. There
 * are three kinds of choice: a value button, a timer setting or a dimming percentage. valueBoxes
 * builds the button tables and shownBoxes picks the boxes a mode shows. The timer and percentage
 * helpers derive the DataGr and DataAd values. Each apply function first checks that a row is
 * selected, writes through writeWithPanelDefaults, and then moves the cursor on by a count that
 * depends on the mode and the dimmer kind.
 */
#include "members/data_values.h"

#include <algorithm>

namespace zvr::members {

namespace {

const QString kDataw = QStringLiteral("DATAW");

// Builds `count` buttons whose captions and names fill %1 with 1..count and whose DataAd runs on
// from firstAd; all share dataGr.
QList<ValueButton> numbered(const QString& caption, int count, int firstAd, const QString& name,
                            int dataGr = 0) {
    QList<ValueButton> out;
    // Example: numbered("Input %1", 8, 21, ...) gives "Input 1" with DataAd 21 up to "Input 8"
    // with DataAd 28.
    for (int n = 1; n <= count; ++n)
        out.append({caption.arg(n), dataGr, firstAd + n - 1, name.arg(n)});
    return out;
}

// The four fields of every data row written here; the timer and percentage code put other meanings
// into DataGr and DataAd.
FieldValues dataRow(int dataGr, int dataAd, const QString& name) {
    return {{QStringLiteral("ActionID"), kDataw},
            {QStringLiteral("DataGr"), dataGr},
            {QStringLiteral("DataAd"), dataAd},
            {QStringLiteral("DataName"), name}};
}

Error notWithinMember() {
    return makeError(QStringLiteral("De volgende actielijn hoort niet bij dit member: de waarde "
                                    "kan hier niet geschreven worden."));
}

} // namespace

// The order of appends fixes the box order that shownBoxes reports; only the HVQ box depends on
// the argument.
QList<ValueBox> valueBoxes(const QStringList& comfortTexts) {
    QList<ValueBox> boxes;
    // Multiroom: DataAd 0 is off, 1 to 8 the sources, 9 to 14 the volume and play controls, all in
    // DataGr 0.
    boxes.append({"gbGWM",
                  "Multiroom",
                  {"GWM", "GWR"},
                  QList<ValueButton>{{"Off", 0, 0, "Multiroom Off"}} +
                      numbered("Source %1", 8, 1, "Multiroom Source %1") +
                      QList<ValueButton>{{"Vol up", 0, 9, "Multiroom Volume up"},
                                         {"Vol down", 0, 10, "Multiroom Volume down"},
                                         {"Mute", 0, 11, "Multiroom Mute"},
                                         {"Pauze/Play", 0, 12, "Multiroom Pauze/Play"},
                                         {"Previous", 0, 13, "Multiroom Previous"},
                                         {"Next", 0, 14, "Multiroom Next"}}});
    boxes.append(
        {"gbGWX",
         "Audac multi zone",
         {"GWX"},
         QList<ValueButton>{{"Off", 0, 0, "Audac Off"}} +
             numbered("Input %1", 8, 1, "Audac  Input%1") +
             QList<ValueButton>{{"Volume op", 0, 9, "Audac  Volume op"},
                                {"Volume neer", 0, 10, "Audac  Volume af"},
                                {"Mute aan", 0, 11, "Audac  Mute aan"},
                                {"Mute uit", 0, 12, "Audac  Mute uit"},
                                {"Scroll inputs op", 0, 14, "Audac  Scrill inputs op"},
                                {"Scroll inputs neer", 0, 15, "Audac  Scrill inputs neer"}}});
    // The display music box uses DataAd 20 to 31: off at 20, the inputs at 21 to 28, then volume
    // and scroll.
    boxes.append({"gbAVQ",
                  "Display muziek",
                  {"AVQ"},
                  QList<ValueButton>{{"Off", 0, 20, "AVQ  Off"}} +
                      numbered("Input %1", 8, 21, "AVQ  Input%1") +
                      QList<ValueButton>{{"Volume op", 0, 29, "AVQ  Vol op"},
                                         {"Volume neer", 0, 30, "AVQ  Vol af"},
                                         {"Scroll", 0, 31, "AVQ  Scroll"}}});
    // The regimes take DataAd 11 to 14, and the scroll and save buttons take 7 to 10.
    boxes.append({"gbHVW",
                  "Display thermostaat",
                  {"HVW"},
                  numbered("Regime %1", 4, 11, "HVW Regime %1") +
                      QList<ValueButton>{{"Scroll op", 0, 9, "HVW Scroll op"},
                                         {"Scroll neer", 0, 10, "HVW Scroll af"},
                                         {"Save Regime 1", 0, 7, "HVW Save Regime 1"},
                                         {"Save Regime 2", 0, 8, "HVW Save Regime 2"}}});
    // "Volume af" sends 10, volume down as on the other audio boxes (9 is volume up).
    boxes.append({"gbGWK24",
                  "GWK 24",
                  {"GWK"},
                  {{"Off", 0, 0, "GWK24 Off"},
                   {"Source 1", 0, 1, "GWK24 Source 1"},
                   {"Source 2", 0, 2, "GWK24 Source 2"},
                   {"Volume op", 0, 9, "GWK24 Vol op"},
                   {"Volume af", 0, 10, "GWK24 Vol af"}}});
    // Every CQW button is in DataGr 5; the four loops use DataAd 1 to 4 and stopping uses 0.
    boxes.append({"gbCQW",
                  "CQW RGB Sturing",
                  {"CQW"},
                  numbered("Loop %1", 4, 1, "Loop %1", 5) +
                      QList<ValueButton>{{"Loop 1 2 3 4", 5, 5, "Loops 12345"},
                                         {"Loop Random", 5, 6, "Loops Random"},
                                         {"Loop Stoppen", 5, 0, "Loop Stoppen"}}});
    QList<ValueButton> comforts;
    // Comfort names come from comfortTexts by position, and a missing entry falls back to "Comfort
    // n". With two texts, buttons 3 and 4 read "Comfort 3" and "Comfort 4"; the DataAd values are
    // 11 to 14.
    for (int n = 1; n <= 4; ++n) {
        const QString name =
            n <= comfortTexts.size() ? comfortTexts.at(n - 1) : QStringLiteral("Comfort %1").arg(n);
        comforts.append({name, 0, 10 + n, QStringLiteral("HVQ Comfort %1 -  ").arg(n) + name});
    }
    boxes.append({"gbHVQ", "HVQ - Temp sensor", {"HVQ"}, comforts});
    boxes.append({"gbOldAV",
                  "Oude Muziek display",
                  {"av_"},
                  numbered("Channel %1", 4, 5, "Old Music Display Chan %1") +
                      QList<ValueButton>{{"Vol up", 0, 10, "Old Music Display Vol up"},
                                         {"Vol down", 0, 11, "Old Music Display Chan Vol Down"},
                                         {"Off", 0, 9, "Old Music Display Off"}}});
    // This amplifier's buttons mix DataGr 0, 4 and 5 with DataAd values up to 255, so they are
    // listed one by one rather than numbered.
    boxes.append({"gbOldSnv",
                  "Oude muziek versterker",
                  {"sn_"},
                  {{"Channel 1", 0, 63, "Old Music Module Chan 1"},
                   {"Channel 2", 4, 255, "Old Music Module Chan 2"},
                   {"Channel 3", 5, 63, "Old Music Module Chan 3"},
                   {"Channel 4", 4, 191, "Old Music Module Chan 4"},
                   {"Vol up", 4, 16, "Old Music Module Vol up"},
                   {"Vol down", 4, 17, "Old Music Module Vol Down"},
                   {"Off", 4, 12, "Old Music Module Off"}}});
    boxes.append({"gbOldHV",
                  "Oude thermostaat display",
                  {"hv_"},
                  {{"Regime 1", 0, 8, "Old Thermo Display Reg 1"},
                   {"Regime 2", 0, 9, "Old Thermo Display Reg 2"},
                   {"Regime 3", 0, 17, "Old Thermo Display Reg 3"},
                   {"Regime 4", 0, 18, "Old Thermo Display Reg 4"},
                   {"Regime 5", 0, 19, "Old Thermo Display Reg 5"}}});
    return boxes;
}

QStringList shownBoxes(int mode, const QString& moduleKind) {
    switch (mode) {
    case kDataModeValue: {
        QStringList shown;
        // Called without comfort texts because only objectName and kinds are read here; a module
        // kind can match several boxes, and each one is listed.
        for (const ValueBox& box : valueBoxes()) {
            if (box.kinds.contains(moduleKind))
                shown << box.objectName;
        }
        return shown;
    }
    case kDataModeTimer:
        // The timer box shows in mode 2 only for the "Timer" kind, while mode 5 shows it for any
        // kind.
        return moduleKind == QStringLiteral("Timer") ? QStringList{QStringLiteral("gbTimer")}
                                                     : QStringList{};
    case kDataModeFreeTimer:
        return {QStringLiteral("gbTimer")};
    case kDataModePercentage:
        return {QStringLiteral("gbPCT")};
    default:
        return {};
    }
}

Status applyValueButton(const ValueButton& button, ActionHandOver& handOver) {
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    // Offsets 0 and 1 must both lie in the member, because the cursor moves past the second row
    // afterwards.
    if (!handOver.rowsWithinMember(0, 1))
        return notWithinMember();
    if (Status s =
            handOver.writeWithPanelDefaults(dataRow(button.dataGr, button.dataAd, button.dataName));
        !s)
        return s;
    // Moves the cursor only after a successful write, so a failed write leaves the cursor on the
    // row it tried.
    handOver.step(2);
    return {};
}

// Seconds give {First, First, First, Second} and minutes {Second, First, First, Second}, so the
// options value is 8 or 9.
TimerChoices defaultTimerChoices(bool minutes) {
    return {minutes ? PairChoice::Second : PairChoice::First, PairChoice::First, PairChoice::First,
            PairChoice::Second};
}

// A pair counts as not First when it is None as well as Second. Example: unit Second and reload
// Second give 1 + 8 = 9; all four None give 15.
int timerOptions(const TimerChoices& c) {
    int value = 0;
    if (c.unit != PairChoice::First)
        value += 1;
    if (c.priority != PairChoice::First)
        value += 2;
    if (c.contact != PairChoice::First)
        value += 4;
    if (c.reload != PairChoice::First)
        value += 8;
    return value;
}

Result<int> parseTimerValue(const QString& text) {
    bool ok = false;
    // Surrounding spaces are ignored; an empty or non-numeric text fails the conversion.
    const int value = text.trimmed().toInt(&ok);
    // 0, negatives and values above 255 do not fit the data byte.
    if (!ok || value < 1 || value > 255)
        return makeError(
            QStringLiteral("De timerwaarde moet een geheel getal van 1 tot 255 zijn."));
    return value;
}

Status applyTimer(const TimerChoices& choices, const QString& valueText, int mode,
                  ActionHandOver& handOver) {
    // The value is checked before the row, so a bad number is reported even when no row is
    // selected.
    const auto value = parseTimerValue(valueText);
    if (!value)
        return value.error();
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    // DataName follows the unit pair: First means seconds; Second or None means minutes.
    const QString name = choices.unit == PairChoice::First ? QStringLiteral("Tijd in seconden")
                                                           : QStringLiteral("Tijd in minuten");
    // The row carries the options bits as DataGr and the typed value as DataAd.
    if (Status s = handOver.writeWithPanelDefaults(dataRow(timerOptions(choices), *value, name));
        !s)
        return s;
    // Unlike applyValueButton, no member range is checked before stepping here.
    handOver.step(mode == kDataModeFreeTimer ? 1 : 2);
    return {};
}

int oldDimValue(int position) {
    static constexpr std::array<int, 21> kLevels = {0,  3,  6,  9,  13, 16, 19, 22, 25, 28, 31,
                                                    35, 38, 41, 44, 47, 51, 54, 57, 60, 63};
    // Positions outside 0 to 20 are clamped first, so at() never throws. Example: position 10
    // gives 31, and position 25 gives 63.
    return kLevels.at(std::size_t(std::clamp(position, 0, 20)));
}

Status applyPercentage(int position, const PickedMember& dimmer, ActionHandOver& handOver) {
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    // p is the slider position after clamping, used by both dimmer kinds.
    const int p = std::clamp(position, 0, 20);
    // A GLO2P dimmer takes the percentage directly: DataAd = 5 * p, so position 10 writes 50 and
    // position 20 writes 100.
    if (dimmer.version.left(5) == QStringLiteral("GLO2P")) {
        if (Status s = handOver.writeWithPanelDefaults(dataRow(0, 5 * p, "DimProcent")); !s)
            return s;
        handOver.step(2);
        return {};
    }
    // An older dimmer channel is addressed 14 to 18; elsewhere the channel would be stale.
    if (dimmer.address < 14 || dimmer.address > 18)
        return makeError(QStringLiteral("%1 is geen dimkanaal: een oudere dimmer wordt met een "
                                        "percentage bediend op de adressen 14 tot 18.")
                             .arg(dimmer.name));
    // The older dimmer fills two rows, offsets 0 and 1, so both must belong to the member before
    // anything is written.
    if (!handOver.rowsWithinMember(0, 1))
        return notWithinMember();
    // DataGr is the channel's offset from address 14: address 16 gives DataGr 2. DataAd is the 0
    // to 63 level for the position.
    if (Status s = handOver.writeWithPanelDefaults(
            dataRow(dimmer.address - 14, oldDimValue(p), QStringLiteral("DimProcent")));
        !s)
        return s;
    handOver.step(1);
    // The second row addresses the dimmer's group with DataAd 28 as a "DATAW" row.
    FieldValues second = dataRow(dimmer.group, 28, {});
    second.removeLast(); // DataName stays
    second.append({QStringLiteral("Function"), 128});
    // The cursor stays on this second row, and the result of this last write is the function's
    // result.
    return handOver.writeWithPanelDefaults(second);
}

} // namespace zvr::members

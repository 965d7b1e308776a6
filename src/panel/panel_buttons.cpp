/*
 * Edits and encodes the registers of touchscreen panel switches held in a buttons table. Rows are
 * found by member id, screen, switch and register through one index. Every write goes through
 * storeRows, which checks all target rows first, lifts the view's filter, writes each row's fields
 * in list order and then restores the filter and the cursor. Row kinds are built as field lists in
 * which later entries overwrite earlier ones, so a clear followed by settings yields a cleared row
 * with those settings. switchPositions turns a switch's registers into panel memory positions
 * carrying two-byte telegrams.
 */
#include "panel/panel_buttons.h"

#include "modules/legacy_row_erase.h"

namespace zvr::panel {

namespace {

// Index over member id, screen, switch and register, used by buttonRow.
const QString kIndex = QStringLiteral("cdsGPNButIndexSwitchRegister");
const QString kDataW = QStringLiteral("DATAW");
// Function value written by prepareFeedbackButton.
constexpr int kToggle = 32;
// Key codes for the display keys: save, then four consecutive value codes starting at
// kFirstDisplayValueKey (60 to 63).
constexpr int kSaveKey = 17;
constexpr int kFirstDisplayValueKey = 60;

int intAt(const data::Table& t, data::RowId row, const QString& column) {
    return t.rowValue(row, column).toInt();
}

// ProgF4 is always written as 0.
FieldValues progFields(int f0, int f1 = 0, int f2 = 0, int f3 = 0) {
    return {{QStringLiteral("ProgF0"), f0},
            {QStringLiteral("ProgF1"), f1},
            {QStringLiteral("ProgF2"), f2},
            {QStringLiteral("ProgF3"), f3},
            {QStringLiteral("ProgF4"), 0}};
}

// The rows of several edits, each found before anything is changed.
struct RowEdit {
    // A row of 0 means no row, and storeRows refuses any list that contains it.
    data::RowId row = 0;
    FieldValues fields;
};

// Stores the edits in order, whatever the view's filter shows (it is restored, and the cursor
// returns to where it was). A pending edit is posted first, never dropped.
Status storeRows(data::Table& t, const QList<RowEdit>& edits) {
    // A closed table is refused before anything else.
    if (!t.isOpen())
        return makeError(QStringLiteral("%1 is niet open").arg(t.componentName()));
    // A pending edit is posted first. If that post fails, its error is returned and nothing from
    // the list is written.
    if (t.isEditing()) {
        if (const Status posted = t.post(); !posted)
            return posted;
    }
    // All rows are checked before any change, so one missing row refuses the whole list.
    for (const RowEdit& e : edits) {
        if (e.row == 0 || !t.containsRow(e.row))
            return makeError(QStringLiteral("De schakelaar heeft geen rijen: maak eerst de "
                                            "gegevens van het touchscreen aan."));
    }
    const data::Bookmark before = t.bookmark();
    // The filter is lifted so rows it hides can be reached, and it is set again afterwards
    // whatever the outcome.
    const bool filtered = t.isFiltered();
    if (filtered)
        t.setFiltered(false);
    Status result;
    // Each row is edited, its fields are set in list order, and the row is posted. On the first
    // failure that row's edit is cancelled and the loop stops; rows posted before it stay stored.
    for (const RowEdit& e : edits) {
        if (!t.gotoRow(e.row) || !t.edit()) {
            result =
                makeError(t.errorString().isEmpty() ? QStringLiteral("De lijn staat niet in beeld.")
                                                    : t.errorString());
            break;
        }
        for (const auto& [column, value] : e.fields) {
            if (!t.setValue(column, value)) {
                result = makeError(t.errorString());
                break;
            }
        }
        // result is still good here only when every field was set.
        if (result)
            result = t.post();
        if (!result) {
            t.cancel();
            break;
        }
    }
    if (filtered)
        t.setFiltered(true);
    // A zero bookmark means there was no position to return to.
    if (before != 0)
        t.gotoBookmark(before);
    return result;
}

// The clear comes first, so its values are overwritten by the key's: ProgF3 set to 1, the row on,
// and action DATAW with the code as address and group 0.
FieldValues keyFields(int code, const QString& name) {
    return lineClearFields() + progFields(0, 0, 0, 1) +
           FieldValues{{QStringLiteral("On_Off"), true},
                       {QStringLiteral("ActionID"), kDataW},
                       {QStringLiteral("DataAd"), code},
                       {QStringLiteral("DataGr"), 0},
                       {QStringLiteral("DataName"), name}};
}

// Always returns kSwitchRegisters entries in register order, with 0 for a register that has no
// row, so rows[0] is register 1.
QList<data::RowId> switchRows(const data::Table& t, const QString& memberId, int screen,
                              int switchNr) {
    QList<data::RowId> rows;
    for (int r = 1; r <= kSwitchRegisters; ++r)
        rows << buttonRow(t, memberId, screen, switchNr, r);
    return rows;
}

// The register number and the Blok fields are not included, so a paste keeps the target's own.
FieldValues clipFields(const RegisterClip& c) {
    return {{QStringLiteral("ActionID"), c.actionId}, {QStringLiteral("DataAd"), c.dataAd},
            {QStringLiteral("DataGr"), c.dataGr},     {QStringLiteral("DataName"), c.dataName},
            {QStringLiteral("Function"), c.function}, {QStringLiteral("Flank"), c.flank},
            {QStringLiteral("In_Out"), c.inOut},      {QStringLiteral("On_Off"), c.onOff},
            {QStringLiteral("ProgF0"), c.progF0},     {QStringLiteral("ProgF1"), c.progF1},
            {QStringLiteral("ProgF2"), c.progF2},     {QStringLiteral("ProgF3"), c.progF3}};
}

} // namespace

// --- Memory --------------------------------------------------------------------------------------

SwitchPlace switchPlace(int screen, int switchNr) {
    // Switches are laid out ten to a row. Example: screen 2, switch 25 gives j 2 and q 4, so page
    // 8 and first 48. Each screen takes six pages and each switch 12 positions.
    const int j = (switchNr - 1) / 10;
    const int q = (switchNr - 1) % 10;
    return {6 * (screen - 1) + j, 12 * q};
}

PanelPosition switchPosition(int screen, int switchNr, int offset) {
    const SwitchPlace p = switchPlace(screen, switchNr);
    // A switch's positions begin 128 past its first. Example: screen 2, switch 25, offset 3 gives
    // {0, 8, 179}.
    return {0, p.page, 128 + p.first + offset};
}

bus::Telegram registerTelegram(const ButtonRegister& r) {
    // A register that is off is sent as two zero bytes.
    if (!r.onOff)
        return bus::Telegram::raw(0, 0);
    // The first byte is the address and the second is the group plus the function, each cut to 8
    // bits. Example: agr 3 with function 32 gives 35.
    return bus::Telegram::raw(r.aad & 0xFF, (r.agr + r.function) & 0xFF);
}

bus::Telegram registerOptions(const ButtonRegister& r) {
    if (!r.onOff)
        return bus::Telegram::raw(0, 0);
    // Flank 0 to 2 becomes 1 to 3, and any other flank becomes 0. Each ProgF flag adds its bit
    // only when it is exactly 1. Example: flank 1 with ProgF0 and ProgF3 set gives 0x52, and
    // In_Out 2 makes the second byte 0x40.
    const int edge = r.flank >= 0 && r.flank <= 2 ? r.flank + 1 : 0;
    const int bits = (r.progF0 == 1 ? 0x40 : 0) + (r.progF1 == 1 ? 0x80 : 0) +
                     (r.progF2 == 1 ? 0x20 : 0) + (r.progF3 == 1 ? 0x10 : 0);
    return bus::Telegram::raw((edge + bits) & 0xFF, r.inOut == 2 ? 0x40 : 0);
}

QList<PositionValue> switchPositions(int screen, int switchNr,
                                     const QList<ButtonRegister>& registers) {
    QList<PositionValue> out;
    // The header bytes come from the register numbered 1, or the last such register if there are
    // several. Without one, they are those of a default ButtonRegister.
    ButtonRegister header;
    for (const ButtonRegister& r : registers) {
        if (r.reg == 1)
            header = r;
    }
    // Offsets 0 and 1 carry the four Blok bytes; register n then takes offsets 2n and 2n+1.
    out.append({switchPosition(screen, switchNr, 0),
                bus::Telegram::raw(header.blokW & 0xFF, header.blokX & 0xFF)});
    out.append({switchPosition(screen, switchNr, 1),
                bus::Telegram::raw(header.blokY & 0xFF, header.blokZ & 0xFF)});
    for (const ButtonRegister& r : registers) {
        // Registers outside 1 to kSwitchRegisters are skipped, not refused.
        if (r.reg < 1 || r.reg > kSwitchRegisters)
            continue;
        out.append({switchPosition(screen, switchNr, 2 * r.reg), registerTelegram(r)});
        out.append({switchPosition(screen, switchNr, 2 * r.reg + 1), registerOptions(r)});
    }
    return out;
}

// --- Rows ---------------------------------------------------------------------------------------

data::RowId buttonRow(const data::Table& buttons, const QString& memberId, int screen, int switchNr,
                      int reg) {
    // Returns 0 when the table is closed; otherwise it returns whatever the index lookup gives for
    // this key.
    if (!buttons.isOpen())
        return 0;
    return buttons.findKey(kIndex, {memberId, screen, switchNr, reg});
}

ButtonRegister buttonRegisterOf(const data::Table& t, data::RowId row) {
    ButtonRegister r;
    r.reg = intAt(t, row, QStringLiteral("Register"));
    r.onOff = t.rowValue(row, QStringLiteral("On_Off")).toBool();
    r.aad = intAt(t, row, QStringLiteral("Aad"));
    r.agr = intAt(t, row, QStringLiteral("Agr"));
    r.function = intAt(t, row, QStringLiteral("Function"));
    r.flank = intAt(t, row, QStringLiteral("Flank"));
    r.inOut = intAt(t, row, QStringLiteral("In_Out"));
    r.progF0 = intAt(t, row, QStringLiteral("ProgF0"));
    r.progF1 = intAt(t, row, QStringLiteral("ProgF1"));
    r.progF2 = intAt(t, row, QStringLiteral("ProgF2"));
    r.progF3 = intAt(t, row, QStringLiteral("ProgF3"));
    r.blokW = intAt(t, row, QStringLiteral("BlokW"));
    r.blokX = intAt(t, row, QStringLiteral("BlokX"));
    r.blokY = intAt(t, row, QStringLiteral("BlokY"));
    r.blokZ = intAt(t, row, QStringLiteral("BlokZ"));
    return r;
}

Result<QList<ButtonRegister>> switchRegisters(const data::Table& buttons, const QString& memberId,
                                              int screen, int switchNr) {
    // Checked against kButtonScreens and kScreenSwitches before any row is looked up.
    if (screen < 1 || screen > kButtonScreens || switchNr < 1 || switchNr > kScreenSwitches)
        return makeError(QStringLiteral("Scherm %1 schakelaar %2 bestaat niet (scherm 1 tot 16, "
                                        "schakelaar 1 tot 60).")
                             .arg(screen)
                             .arg(switchNr));
    QList<ButtonRegister> out;
    for (const data::RowId row : switchRows(buttons, memberId, screen, switchNr)) {
        // One missing register row refuses the whole switch.
        if (row == 0)
            return makeError(QStringLiteral("Scherm %1 schakelaar %2 heeft geen rijen: maak eerst "
                                            "de gegevens van het touchscreen aan.")
                                 .arg(screen)
                                 .arg(switchNr));
        out << buttonRegisterOf(buttons, row);
    }
    return out;
}

Result<QList<PositionValue>> switchesPositions(const data::Table& buttons, const QString& memberId,
                                               int screen, int first, int last) {
    QList<PositionValue> out;
    // Runs from first to last inclusive. The first switch that fails returns its error and drops
    // the positions gathered so far; first greater than last gives an empty list.
    for (int k = first; k <= last; ++k) {
        const Result<QList<ButtonRegister>> registers =
            switchRegisters(buttons, memberId, screen, k);
        if (!registers)
            return registers.error();
        out += switchPositions(screen, k, *registers);
    }
    return out;
}

// --- The mouse ----------------------------------------------------------------------------------

std::optional<int> switchAt(int x, int y) {
    // The panel area is 240 by 126 points, divided into cells 24 wide and 21 high, ten to a row.
    if (x < 0 || y < 0 || x > 239 || y > 125)
        return std::nullopt;
    // Points on the grid lines themselves, such as x 48 or y 42, belong to no switch.
    if ((x >= 24 && x % 24 == 0) || (y >= 21 && y % 21 == 0))
        return std::nullopt;
    // Example: x 30, y 45 gives column 2 and row 2, so switch 22; x 239, y 125 gives switch 60.
    const int column = x < 24 ? 1 : x / 24 + 1;
    const int row = y <= 20 ? 0 : y / 21;
    return 10 * row + column;
}

// --- Row kinds ----------------------------------------------------------------------------------

Status storeRow(data::Table& buttons, data::RowId row, const FieldValues& fields) {
    // Afterwards the row is made current, since storeRows itself returns to the earlier bookmark.
    if (const Status s = storeRows(buttons, {{row, fields}}); !s)
        return s;
    buttons.gotoRow(row);
    return {};
}

FieldValues lineClearFields() {
    // The line clear the legacy import and the row erase use too.
    return modules::panelButtonLineClearFields();
}

Status clearLine(data::Table& buttons, data::RowId row) {
    return storeRow(buttons, row, lineClearFields());
}

Status ZetDrukknop(data::Table& buttons, data::RowId row) {
    // Sets ProgF0 to 1 and the other flags to 0. In_Out becomes 1 unless the row already holds 2,
    // which is kept.
    FieldValues fields = progFields(1);
    if (buttons.rowValue(row, QStringLiteral("In_Out")).toInt() != 2)
        fields.append({QStringLiteral("In_Out"), 1});
    return storeRow(buttons, row, fields);
}

Status prepareDataInsert(data::Table& buttons, data::RowId row) {
    // The row is turned on as an input with flank 1 and only ProgF0 set.
    return storeRow(buttons, row,
                    FieldValues{{QStringLiteral("On_Off"), true},
                                {QStringLiteral("In_Out"), 1},
                                {QStringLiteral("Flank"), 1}} +
                        progFields(1));
}

members::OfferSet insertModeOfRegister(int reg) {
    // The last register gets SelectOneLine; every other register gets SelectBtqIn.
    return reg == kSwitchRegisters ? members::OfferSet::SelectOneLine
                                   : members::OfferSet::SelectBtqIn;
}

Status setQuickKey(data::Table& buttons, data::RowId row, int flank) {
    return storeRow(buttons, row,
                    FieldValues{{QStringLiteral("In_Out"), 1}, {QStringLiteral("Flank"), flank}} +
                        progFields(1));
}

Status makeModuleKey(data::Table& buttons, data::RowId row, int code) {
    return storeRow(buttons, row, keyFields(code, QStringLiteral("Modulknop")));
}

Status prepareFeedbackButton(data::Table& buttons, const QString& memberId, int screen,
                             int switchNr) {
    // Only register 1 is changed. A switch without that row gets the storeRows refusal.
    const data::RowId row = buttonRow(buttons, memberId, screen, switchNr, 1);
    return storeRow(buttons, row,
                    FieldValues{{QStringLiteral("Function"), kToggle},
                                {QStringLiteral("Flank"), 1},
                                {QStringLiteral("In_Out"), 2},
                                {QStringLiteral("On_Off"), true}} +
                        progFields(1));
}

// All registers are cleared in one storeRows call, so a missing row leaves the switch untouched.
Status clearSwitch(data::Table& buttons, const QString& memberId, int screen, int switchNr) {
    QList<RowEdit> edits;
    for (const data::RowId row : switchRows(buttons, memberId, screen, switchNr))
        edits.append({row, lineClearFields()});
    return storeRows(buttons, edits);
}

const QString kChooseGraphicScreen = QStringLiteral("Gelieve een grafisch scherm te kiezen");
const QString kChooseTextScreen = QStringLiteral("Gelieve een tekst scherm te kiezen");

Status placeNavigation(data::Table& buttons, const QString& memberId, int screen, int switchNr,
                       int graphicIndex, int textIndex) {
    // Graphic screens run from 0 to 15 and text screens from 0 to 7; each refusal asks for a
    // screen of that kind.
    if (graphicIndex < 0 || graphicIndex > 15)
        return makeError(kChooseGraphicScreen);
    if (textIndex < 0 || textIndex > 7)
        return makeError(kChooseTextScreen);
    const QList<data::RowId> rows = switchRows(buttons, memberId, screen, switchNr);
    QList<RowEdit> edits;
    for (const data::RowId row : rows)
        edits.append({row, lineClearFields()});
    // Every register is queued for clearing first. The two screen keys come later in the list, so
    // they are written over the clear on registers 1 and 2.
    const auto screenKey = [](int dataAd, int dataGr, const QString& name) {
        return FieldValues{{QStringLiteral("In_Out"), 0},
                           {QStringLiteral("Function"), 0},
                           {QStringLiteral("Flank"), 1},
                           {QStringLiteral("On_Off"), true},
                           {QStringLiteral("ActionID"), kDataW}} +
               progFields(0, 1) +
               FieldValues{{QStringLiteral("DataAd"), dataAd},
                           {QStringLiteral("DataGr"), dataGr},
                           {QStringLiteral("DataName"), name}};
    };
    edits.append(
        {rows[0], screenKey(graphicIndex, 1, QStringLiteral("Graf  %1").arg(graphicIndex + 1))});
    // Text screens follow the graphic ones from address 16 and use group 3. Example: text index 2
    // gives DataAd 18 and the name "Tekst  3".
    edits.append(
        {rows[1], screenKey(textIndex + 16, 3, QStringLiteral("Tekst  %1").arg(textIndex + 1))});
    return storeRows(buttons, edits);
}

const QStringList& panelKeyNames() {
    // The 64 names are built once: digits at 0 to 9, ":" at 10, "save" at 17, and twenty key names
    // from 44 to 63. Every other code has an empty name. Example: code 49 is "Klok", the key
    // standardClockKeys places on switch 56.
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < 64; ++i)
            n << QString();
        for (int i = 0; i <= 9; ++i)
            n[i] = QString::number(i);
        n[10] = QStringLiteral(":");
        n[17] = QStringLiteral("save");
        const char* from44[] = {"Pijl op",   "Pijl neer",  "Pijl links", "Pijl rechts", "Ok ",
                                "Klok",      "Set act",    "Reset act",  "Toggle act",  "Space",
                                "Scroll op", "Naar act 1", "Act uit",    "Act",         "ESC",
                                "Act aan",   "Disp laag",  "Disp hoog",  "Disp - ",     "Disp +"};
        for (int i = 0; i < 20; ++i)
            n[44 + i] = QString::fromLatin1(from44[i]);
        return n;
    }();
    return names;
}

// --- Standard layouts ---------------------------------------------------------------------------

QString clockKeysQuestion(int screen) {
    return QStringLiteral("Wil u standaardknoppen voor het klokscherm\rprogrammeren op het "
                          "huidige schermn. Dit is %1")
        .arg(screen);
}

// Clearing edits are queued before the keys, so a switch in both lists, such as 23, ends up with
// its key.
Status standardClockKeys(data::Table& buttons, const QString& memberId, int screen) {
    struct Key {
        int switchNr;
        int code;
        const char* word;
        int blokX; // with BlokW 6; 0: the header stays
    };
    // A nonzero blokX also puts BlokW 6 and that BlokX into register 1's header.
    static const Key keys[] = {
        {21, 1, nullptr, 0},      {22, 2, nullptr, 0},       {23, 3, nullptr, 0},
        {31, 4, nullptr, 0},      {32, 5, nullptr, 0},       {33, 6, nullptr, 0},
        {41, 7, nullptr, 0},      {42, 8, nullptr, 0},       {43, 9, nullptr, 0},
        {51, 10, nullptr, 0},     {52, 0, nullptr, 0},       {36, 57, "ACT", 4},
        {37, 54, "scroll op", 0}, {38, 55, "scroll af", 0},  {39, 58, "refresh", 0},
        {46, 50, "setactie", 2},  {47, 51, "resetactie", 2}, {48, 52, "toggleactie", 2},
        {49, 59, "actie aan", 0}, {56, 49, "klok", 6},       {59, 56, "actie uit", 0},
    };
    QList<int> cleared;
    for (int k = 1; k <= 20; ++k)
        cleared << k;
    for (int k = 23; k <= 30; ++k)
        cleared << k;
    cleared << 34 << 35 << 40 << 45 << 50;
    for (int k = 53; k <= 60; ++k)
        cleared << k;

    QList<RowEdit> edits;
    for (const int k : cleared) {
        for (const data::RowId row : switchRows(buttons, memberId, screen, k))
            edits.append({row, lineClearFields()});
    }
    for (const Key& key : keys) {
        const QList<data::RowId> rows = switchRows(buttons, memberId, screen, key.switchNr);
        // Example: code 57 with the word "ACT" gives the name "asci waarde 57 _ ACT".
        QString name = QStringLiteral("asci waarde %1").arg(key.code);
        if (key.word)
            name += QStringLiteral(" _ ") + QString::fromLatin1(key.word);
        FieldValues first = keyFields(key.code, name);
        if (key.blokX != 0)
            first +=
                FieldValues{{QStringLiteral("BlokW"), 6}, {QStringLiteral("BlokX"), key.blokX}};
        edits.append({rows[0], first});
        // Registers 2 to 4 of each key switch are cleared.
        for (int r = 1; r <= 3; ++r)
            edits.append({rows[r], lineClearFields()});
    }
    // Everything is written in one storeRows call, so a missing row anywhere leaves the screen
    // unchanged.
    return storeRows(buttons, edits);
}

// Gives the save switch and the first of four value switches for each corner. Example: LinksBoven
// puts save on switch 14 and the values on 21 to 24.
DisplayKeySwitches displayKeySwitches(DisplayLocation location) {
    switch (location) {
    case DisplayLocation::LinksBoven:
        return {14, 21};
    case DisplayLocation::RechtsBoven:
        return {20, 27};
    case DisplayLocation::LinksOnder:
        return {44, 51};
    case DisplayLocation::RechtsOnder:
        return {50, 57};
    }
    // Any value outside the four locations gives the default-constructed pair.
    return {};
}

std::optional<DisplayLocation> displayLocationOf(const QString& shortName) {
    // The comparison ignores case, so "lb" maps the same as "LB".
    const QString s = shortName.toUpper();
    if (s == QLatin1String("LB"))
        return DisplayLocation::LinksBoven;
    if (s == QLatin1String("RB"))
        return DisplayLocation::RechtsBoven;
    if (s == QLatin1String("LO"))
        return DisplayLocation::LinksOnder;
    if (s == QLatin1String("RO"))
        return DisplayLocation::RechtsOnder;
    return std::nullopt;
}

QString displayLocationCaption(DisplayLocation location) {
    switch (location) {
    case DisplayLocation::LinksBoven:
        return QStringLiteral("Links Boven");
    case DisplayLocation::RechtsBoven:
        return QStringLiteral("Rechts Boven");
    case DisplayLocation::LinksOnder:
        return QStringLiteral("Links Onder");
    case DisplayLocation::RechtsOnder:
        return QStringLiteral("Rechts Onder");
    }
    return {};
}

Status standardDisplayKeys(data::Table& buttons, const QString& memberId, int screen,
                           DisplayLocation location, int dispsch) {
    // dispsch 4 to 11 stands for display 1 to 8, and it is written into the Flank of every key.
    if (dispsch < 4 || dispsch > 11)
        return makeError(
            QStringLiteral("Display %1 bestaat niet (displays 1 tot 8).").arg(dispsch - 3));
    const auto displayKey = [dispsch](int code, const QString& name) {
        return lineClearFields() + progFields(0, 0, 0, 1) +
               FieldValues{{QStringLiteral("On_Off"), true},
                           {QStringLiteral("Function"), 0},
                           {QStringLiteral("Flank"), dispsch},
                           {QStringLiteral("ActionID"), kDataW},
                           {QStringLiteral("DataAd"), code},
                           // A display key is sent without a group, whatever the row held.
                           {QStringLiteral("DataGr"), 0},
                           {QStringLiteral("DataName"), name}};
    };
    const DisplayKeySwitches at = displayKeySwitches(location);
    QList<RowEdit> edits;
    // Register 1 of the save switch and of the four value switches is written. The value keys get
    // codes 60 to 63, named "Dispk:1" to "Dispk:4".
    edits.append({buttonRow(buttons, memberId, screen, at.save, 1),
                  displayKey(kSaveKey, QStringLiteral("Dispk: save"))});
    for (int i = 0; i < 4; ++i)
        edits.append(
            {buttonRow(buttons, memberId, screen, at.firstValue + i, 1),
             displayKey(kFirstDisplayValueKey + i, QStringLiteral("Dispk:%1").arg(i + 1))});
    return storeRows(buttons, edits);
}

// --- Copy and paste -----------------------------------------------------------------------------

RegisterClip copyRegister(const data::Table& t, data::RowId row) {
    // Reads the same twelve columns that pasteRegister writes back.
    RegisterClip c;
    c.actionId = t.rowValue(row, QStringLiteral("ActionID")).toString();
    c.dataAd = intAt(t, row, QStringLiteral("DataAd"));
    c.dataGr = intAt(t, row, QStringLiteral("DataGr"));
    c.dataName = t.rowValue(row, QStringLiteral("DataName")).toString();
    c.function = intAt(t, row, QStringLiteral("Function"));
    c.flank = intAt(t, row, QStringLiteral("Flank"));
    c.inOut = intAt(t, row, QStringLiteral("In_Out"));
    c.onOff = t.rowValue(row, QStringLiteral("On_Off")).toBool();
    c.progF0 = intAt(t, row, QStringLiteral("ProgF0"));
    c.progF1 = intAt(t, row, QStringLiteral("ProgF1"));
    c.progF2 = intAt(t, row, QStringLiteral("ProgF2"));
    c.progF3 = intAt(t, row, QStringLiteral("ProgF3"));
    return c;
}

Status pasteRegister(data::Table& buttons, data::RowId row, const RegisterClip& clip) {
    return storeRow(buttons, row, clipFields(clip));
}

QList<RegisterClip> copySwitch(const data::Table& buttons, const QString& memberId, int screen,
                               int switchNr) {
    QList<RegisterClip> clips;
    for (const data::RowId row : switchRows(buttons, memberId, screen, switchNr)) {
        // A single missing row gives an empty list, never a partial switch.
        if (row == 0)
            return {};
        clips << copyRegister(buttons, row);
    }
    return clips;
}

Status pasteSwitch(data::Table& buttons, const QString& memberId, int screen, int switchNr,
                   const QList<RegisterClip>& clips) {
    const QList<data::RowId> rows = switchRows(buttons, memberId, screen, switchNr);
    QList<RowEdit> edits;
    // Pairs entries up to the shorter of the two lists; registers beyond the clips are left as
    // they are.
    for (qsizetype i = 0; i < clips.size() && i < rows.size(); ++i)
        edits.append({rows[i], clipFields(clips[i])});
    return storeRows(buttons, edits);
}

} // namespace zvr::panel

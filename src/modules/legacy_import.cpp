/*
 * Converts the lines of the legacy conversion tables (logic lines, display lines, input and
 * panel-button lines) into field writes on the current action row through an ActionHandOver, and
 * for some logic lines onto the current member instead. Each insert function reports in a
 * LegacyLineResult whether the row changed, must be kept, or needs a target lookup.
 * insertLegacyLines drives these inserts line by line and moves the lines and the action rows on
 * according to those results. The rest of the file decides which module windows accept which kind
 * of line, reopens the conversion tables from the project folder, and builds the filter texts and
 * print file name used around the import.
 */
#include "modules/legacy_import.h"

#include "common/window_id.h"
#include "data/conversion_tables.h"
#include "data/filter.h"
#include "data/module_catalogue.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "modules/button_module.h"
#include "modules/legacy_row_erase.h"
#include "modules/module_types.h"
#include "modules/old_input_module.h"
#include "modules/read_out.h"
#include "project/project_store.h"

#include <QRegularExpression>

namespace zvr::modules {

namespace {

const QString kDataTarget = QStringLiteral("DATAW");
// Equals legacyFunction(15), (15 - 1) * 16, which is how a legacy function text of 15 is
// recognised as a data line.
constexpr int kDataFunction = 224;
constexpr int kOldLogicCycleStart = 65;
// A line whose address and group both read "255" has no target; see insertLogicLine.
constexpr int kNoTarget = 255;
// A display line's group minus this gives the member's group, e.g. 180 becomes 4.
constexpr int kSystemGroupOffset = 176; // the System function in the legacy group byte
constexpr int kDisplayAllAddress = 254; // "every display" in the legacy lines
constexpr int kDisplayAllStored = 32;

QString text(const data::Table& t, const char* column) {
    const QVariant v = t.value(QString::fromLatin1(column));
    // A null field gives an empty string; any other value is trimmed, so text comparisons such as
    // "0" or "255" are made against the trimmed form.
    return v.isNull() ? QString() : v.toString().trimmed();
}

int number(const data::Table& t, const char* column) {
    // A missing, null or non-numeric field reads as 0.
    return t.value(QString::fromLatin1(column)).toInt();
}

QString tableOf(WindowId window) {
    const data::ModuleTypeRow* row = data::catalogueRowOfWindow(window);
    // An empty table name makes targetIs false, so a window without a catalogue row never matches
    // the hand-over.
    return row ? row->actionTable : QString();
}

bool targetIs(const members::ActionHandOver& handOver, WindowId window) {
    const QString table = tableOf(window);
    return !table.isEmpty() && handOver.is(table);
}

// The tables whose row an empty logic line (0/0) clears.
bool clearsOnEmptyLine(const members::ActionHandOver& handOver) {
    for (WindowId w : {WindowId::KXW, WindowId::OldLogic, WindowId::Glo2P, WindowId::PXR,
                       WindowId::VDT, WindowId::PHQ}) {
        if (targetIs(handOver, w))
            return true;
    }
    return false;
}

// The window of the type the legacy version names; none when no type has it.
std::optional<WindowId> windowOfLegacyVersion(const QString& version) {
    const data::ModuleTypeRow* row = data::catalogueRowOfVersion(version);
    return row ? row->window : std::nullopt;
}

// Marking the row kept stops moveOnAfterLine from stepping the action row while the target is
// still to be chosen.
void openLookup(LegacyLineResult& result, const QString& address, const QString& group) {
    result.opensLookup = true;
    result.lookupMode = members::kLookupModeTargetOnly;
    result.lookupFilter = legacyTargetFilter(address, group);
    result.rowKept = true;
}

Status eraseTarget(members::ActionHandOver& handOver, LegacyLineResult& result) {
    // rowChanged is set only after the erase succeeds.
    if (Status s = eraseRowOf(*handOver.table()); !s)
        return s;
    result.rowChanged = true;
    return {};
}

Status write(members::ActionHandOver& handOver, const members::FieldValues& fields,
             LegacyLineResult& result) {
    // An empty field list writes nothing and leaves rowChanged false.
    if (fields.isEmpty())
        return {};
    if (Status s = handOver.write(fields); !s)
        return s;
    result.rowChanged = true;
    return {};
}

// Sets member fields of the members table's current member and posts them.
Status setMemberFields(data::Table* members, const QList<std::pair<QString, QVariant>>& fields) {
    if (!members || !members->hasCurrentRow())
        return makeError(QStringLiteral("Er is geen module geselecteerd."));
    for (const auto& [column, value] : fields) {
        // On any refused field the pending edit is cancelled, so the member gets either all of the
        // fields or none of them.
        if (!members->setValue(column, value)) {
            const QString reason = members->errorString();
            members->cancel();
            return makeError(reason);
        }
    }
    if (Status s = members->post(); !s) {
        members->cancel();
        return s;
    }
    return {};
}

QStringList membersAtText(const data::Table& view, const QString& address, const QString& group) {
    bool addressOk = false;
    bool groupOk = false;
    const int a = address.toInt(&addressOk);
    const int g = group.toInt(&groupOk);
    // Text that is not a number, such as an empty field, gives no members, and the caller then
    // takes the no-match path.
    if (!addressOk || !groupOk)
        return {};
    return membersAt(view, a, g);
}

Status needsRow(const members::ActionHandOver& handOver) {
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Lines

OutlogicLine outlogicLineAt(const data::Table& lines) {
    OutlogicLine l;
    l.moduleName = text(lines, "NAAMMODULE");
    l.version = text(lines, "VERSIE");
    l.actionNr = number(lines, "ACTIENR");
    l.address = text(lines, "ACTADRES");
    l.group = text(lines, "ACTGROEP");
    l.output = text(lines, "ACTUITGANG");
    l.function = text(lines, "FUNCTIE");
    l.onOff = number(lines, "AAN_AF");
    l.fctText = number(lines, "FCTTEXT");
    l.volgnum = number(lines, "VOLGNUM");
    return l;
}

InputLine inputLineAt(const data::Table& lines) {
    InputLine l;
    l.switchNr = number(lines, "SCHAKELAAR");
    l.reg = number(lines, "REGISTER");
    l.ioText = number(lines, "I_OTEXT");
    l.fctText = number(lines, "FCTTEXT");
    l.flkText = number(lines, "FLKTEXT");
    l.address = number(lines, "ADRES");
    l.group = number(lines, "GROEP");
    l.output = text(lines, "UITGANG");
    l.pins = number(lines, "PROGF1");
    l.shortPress = number(lines, "NTIJD");
    return l;
}

PanelButtonLine panelButtonLineAt(const data::Table& lines) {
    PanelButtonLine l;
    l.address = number(lines, "ADRES");
    l.group = number(lines, "GROEP");
    l.output = text(lines, "UITGANG");
    l.flank = text(lines, "FLANK");
    l.fctText = number(lines, "FCTTEXT");
    l.flkText = number(lines, "FLKTEXT");
    l.onOff = number(lines, "AAN_AF");
    l.ioText = number(lines, "I_OTEXT");
    // PROGF0 to PROGF9 fill progF by index.
    for (int n = 0; n <= 9; ++n)
        l.progF[n] = lines.value(QStringLiteral("PROGF%1").arg(n)).toInt();
    const char* blocks[] = {"BLOKW", "BLOKX", "BLOKY", "BLOKZ"};
    for (int i = 0; i < 4; ++i)
        l.blok[i] = number(lines, blocks[i]);
    return l;
}

// ---------------------------------------------------------------------------------------
// Conversions

int legacyFunction(int fctText) {
    // fctText 0 means no function; otherwise each step is 16, e.g. 1 gives 0, 3 gives 32 and 15
    // gives 224.
    return fctText == 0 ? 0 : (fctText - 1) * 16;
}

int legacyEdge(int flkText, int ioText) {
    // An I/O text of 2 takes precedence over any flank text and always gives edge 9.
    if (ioText == 2)
        return 9;
    switch (flkText) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 12:
        return 3;
    case 13:
        return 4;
    default:
        return 0;
    }
}

int legacyShortPress(int ntijd) {
    // Zero or a negative time falls back to 2.
    return ntijd <= 0 ? 2 : ntijd;
}

Result<LegacyLineResult> insertLogicLine(const OutlogicLine& line, LegacyTarget& target) {
    members::ActionHandOver& handOver = target.handOver;
    if (Status s = needsRow(handOver); !s)
        return s.error();
    LegacyLineResult result;
    const QString& a = line.address;
    const QString& g = line.group;
    const QString noTarget = QString::number(kNoTarget);
    // Both fields are compared as trimmed text with "255".
    const bool lineWithoutTarget = a == noTarget && g == noTarget;

    // 1. Module settings of a dimmer, motion or voltage sensor line: the member, no row.
    const std::optional<WindowId> legacyType = windowOfLegacyVersion(line.version);
    QList<std::pair<QString, QVariant>> settings;
    // Setting lines of these types change the member's ModInfo fields instead of the action row;
    // the row is kept so the next line lands on it.
    if (legacyType == WindowId::Glo2P && line.actionNr == 2)
        settings = {{QStringLiteral("ModInfo1"), a.toInt()},
                    {QStringLiteral("ModInfo2"), g.toInt()}};
    else if (legacyType == WindowId::Glo2P && line.actionNr == 3)
        settings = {{QStringLiteral("ModInfo3"), a.toInt()}};
    else if ((legacyType == WindowId::PXR || legacyType == WindowId::VDT) && line.actionNr == 2)
        settings = {{QStringLiteral("ModInfo1"), a.toInt()}};
    if (!settings.isEmpty()) {
        if (target.members) {
            if (Status s = setMemberFields(target.members, settings); !s)
                return s.error();
        } else {
            // Without a members table the settings are only reported, e.g. "ModInfo1 = 5, ModInfo3
            // = 7", yet memberChanged is still set.
            QStringList said;
            for (const auto& [field, value] : settings)
                said << field + QStringLiteral(" = ") + value.toString();
            result.message = said.join(QStringLiteral(", "));
        }
        result.memberChanged = true;
        result.rowKept = true;
    } else {
        // 2. and 3. The target.
        const QStringList found = membersAtText(target.memberView, a, g);
        result.membersFound = int(found.size());
        members::FieldValues fields;
        // Several members at the address open a lookup instead of guessing; the row still receives
        // On_Off and Function below.
        if (found.size() >= 2) {
            openLookup(result, a, g);
        } else if (found.isEmpty()) {
            // An unmatched internal or data output becomes a DATAW row; group "8" is named in
            // seconds, any other group in minutes.
            if (line.output.startsWith(QStringLiteral("Inter")) ||
                line.output.startsWith(QStringLiteral("Data"))) {
                fields = {{QStringLiteral("ActionID"), kDataTarget},
                          {QStringLiteral("Function"), kDataFunction},
                          {QStringLiteral("DataAd"), a.toInt()},
                          {QStringLiteral("DataGr"), g.toInt()},
                          {QStringLiteral("DataName"),
                           g == QStringLiteral("8") ? QStringLiteral("Interne wachttijd (Sec)")
                                                    : QStringLiteral("Interne wachttijd(min)")}};
            } else if (a == QStringLiteral("0") && g == QStringLiteral("0")) {
                if (clearsOnEmptyLine(handOver)) {
                    if (Status s = eraseTarget(handOver, result); !s)
                        return s.error();
                }
            } else if (!lineWithoutTarget) {
                openLookup(result, a, g);
            }
        } else {
            fields = {{QStringLiteral("ActionID"), found.first()}};
        }
        // 4. The state and the function.
        fields.append({QStringLiteral("On_Off"), line.onOff == 1});
        // Row 65 of the old logic table starts a cycle: "Enkel…" functions become 48 and function
        // text 1 becomes 16, and a lookup is always opened for the cycle's target.
        const bool cycleStart =
            targetIs(handOver, WindowId::OldLogic) &&
            handOver.value(QStringLiteral("ActionNr")).toInt() == kOldLogicCycleStart;
        if (cycleStart) {
            if (line.function.startsWith(QStringLiteral("Enkel")))
                fields.append({QStringLiteral("Function"), 48});
            else if (line.fctText == 1)
                fields.append({QStringLiteral("Function"), 16});
            if (!result.opensLookup)
                openLookup(result, a, g);
        } else if (line.fctText != 0) {
            fields.append({QStringLiteral("Function"), legacyFunction(line.fctText)});
        }
        if (Status s = write(handOver, fields, result); !s)
            return s.error();
    }
    // 5. A line without target empties the legacy temperature sensor's row.
    if (lineWithoutTarget && targetIs(handOver, WindowId::OldHVQ)) {
        if (Status s = eraseTarget(handOver, result); !s)
            return s.error();
    }
    return result;
}

Result<LegacyLineResult> insertDisplayLine(const OutlogicLine& line, LegacyTarget& target) {
    members::ActionHandOver& handOver = target.handOver;
    if (Status s = needsRow(handOver); !s)
        return s.error();
    LegacyLineResult result;
    const auto stored = [](const QString& value) {
        const int n = value.toInt();
        // Address or group 254, meaning every display, is stored as 32; other values are stored as
        // read.
        return n == kDisplayAllAddress ? kDisplayAllStored : n;
    };
    if (Status s = write(handOver,
                         {{QStringLiteral("DataAd"), stored(line.address)},
                          {QStringLiteral("DataGr"), stored(line.group)},
                          {QStringLiteral("ActionID"), kDataTarget}},
                         result);
        !s)
        return s.error();
    // The row number is read after the data fields are written. Only rows 10, 22, 34, 46 and 58 of
    // an OldDisplay, or row 2 of an OldDisplayM, also name a member.
    const int actionNr = handOver.value(QStringLiteral("ActionNr")).toInt();
    const bool namesMember = (target.oldType == QStringLiteral("OldDisplay") &&
                              QList<int>{10, 22, 34, 46, 58}.contains(actionNr)) ||
                             (target.oldType == QStringLiteral("OldDisplayM") && actionNr == 2);
    if (!namesMember)
        return result;
    if (line.address == QStringLiteral("0") && line.group == QStringLiteral("0")) {
        // A 0/0 line erases the row only in the OldDisplay table, after the data fields have
        // already been written.
        if (targetIs(handOver, WindowId::OldDisplay)) {
            if (Status s = eraseTarget(handOver, result); !s)
                return s.error();
        }
        return result;
    }
    const QString group = QString::number(line.group.toInt() - kSystemGroupOffset);
    const QStringList found = membersAtText(target.memberView, line.address, group);
    result.membersFound = int(found.size());
    // With no match or several matches, the row keeps ActionID DATAW and no lookup is opened.
    if (found.size() == 1) {
        if (Status s = write(handOver, {{QStringLiteral("ActionID"), found.first()}}, result); !s)
            return s.error();
    }
    return result;
}

Result<LegacyLineResult> insertButtonLine(const InputLine& line, LegacyTarget& target) {
    members::ActionHandOver& handOver = target.handOver;
    if (Status s = needsRow(handOver); !s)
        return s.error();
    LegacyLineResult result;
    // An I/O text of 0 means an unused input: the row is erased and nothing else is written.
    if (line.ioText == 0) {
        if (Status s = eraseTarget(handOver, result); !s)
            return s.error();
        return result;
    }
    const int function = legacyFunction(line.fctText);
    members::FieldValues fields = {{QStringLiteral("Function"), function},
                                   {QStringLiteral("Flank"), legacyEdge(line.flkText, line.ioText)},
                                   {QStringLiteral("On_Off"), true}};
    // A function text of 15 turns the button into a data line that carries its own address, group
    // and output name.
    if (function == kDataFunction) {
        fields.append({QStringLiteral("ActionID"), kDataTarget});
        fields.append({QStringLiteral("DataAd"), line.address});
        fields.append({QStringLiteral("DataGr"), line.group});
        fields.append({QStringLiteral("DataName"), line.output});
    } else {
        const QStringList found = membersAt(target.memberView, line.address, line.group);
        result.membersFound = int(found.size());
        if (found.size() == 1)
            fields.append({QStringLiteral("ActionID"), found.first()});
        else
            openLookup(result, QString::number(line.address), QString::number(line.group));
    }
    if (Status s = write(handOver, fields, result); !s)
        return s.error();
    return result;
}

Result<LegacyLineResult> insertConvertedLine(const LegacyLineFill& fill, LegacyTarget& target) {
    members::ActionHandOver& handOver = target.handOver;
    LegacyLineResult result;
    result.message = fill.message;
    // This check comes after the message is copied, but an error result does not carry that
    // message.
    if (!handOver.hasCurrentRow())
        return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
    switch (fill.outcome) {
    case LegacyLineFill::Outcome::Refused:
        // A refused fill writes nothing; refused makes insertLegacyLines stop on this line and
        // row.
        result.rowKept = true;
        result.refused = true;
        return result;
    case LegacyLineFill::Outcome::Erased:
        if (Status s = eraseTarget(handOver, result); !s)
            return s.error();
        return result;
    case LegacyLineFill::Outcome::NeedsLookup:
    case LegacyLineFill::Outcome::Filled:
        break;
    }
    members::FieldValues fields;
    for (const auto& [column, value] : fill.values)
        fields.append({column, value});
    if (Status s = write(handOver, fields, result); !s)
        return s.error();
    // The fill's values are written first; the lookup then uses the filter the fill supplies
    // rather than one built from address and group.
    if (fill.outcome == LegacyLineFill::Outcome::NeedsLookup) {
        result.opensLookup = true;
        result.lookupMode = members::kLookupModeTargetOnly;
        result.lookupFilter = fill.lookupFilter;
        result.rowKept = true;
    } else {
        // A filled line counts as one member found.
        result.membersFound = 1;
    }
    return result;
}

Result<LegacyLineResult> insertPanelButtonLine(const PanelButtonLine& line, LegacyTarget& target) {
    members::ActionHandOver& handOver = target.handOver;
    if (Status s = needsRow(handOver); !s)
        return s.error();
    LegacyLineResult result;
    // The line is first written as a data row, so the row keeps DATAW when no single member
    // matches below.
    members::FieldValues fields = {{QStringLiteral("Function"), kDataFunction},
                                   {QStringLiteral("ActionID"), kDataTarget},
                                   {QStringLiteral("DataAd"), line.address},
                                   {QStringLiteral("DataGr"), line.group},
                                   {QStringLiteral("DataName"), line.output}};
    if (Status s = write(handOver, fields, result); !s)
        return s.error();
    fields.clear();
    // A flank of ten dashes means no target, and the member search is skipped.
    if (line.flank != QStringLiteral("----------")) {
        const QStringList found = membersAt(target.memberView, line.address, line.group);
        result.membersFound = int(found.size());
        if (found.size() == 1)
            fields.append({QStringLiteral("ActionID"), found.first()});
    }
    fields.append({QStringLiteral("Function"), legacyFunction(line.fctText)});
    fields.append({QStringLiteral("Flank"), line.flkText});
    fields.append({QStringLiteral("On_Off"), line.onOff == 1});
    fields.append({QStringLiteral("In_Out"), line.ioText});
    // ProgF1 to ProgF9 are written before ProgF0, in this order.
    for (int n = 1; n <= 9; ++n)
        fields.append({QStringLiteral("ProgF%1").arg(n), line.progF[n]});
    fields.append({QStringLiteral("ProgF0"), line.progF[0]});
    const char* blocks[] = {"BlokW", "BlokX", "BlokY", "BlokZ"};
    for (int i = 0; i < 4; ++i)
        fields.append({QString::fromLatin1(blocks[i]), line.blok[i]});
    if (Status s = write(handOver, fields, result); !s)
        return s.error();
    // A line that is not on is written in full first and then cleared by clearPanelButtonLine.
    if (line.onOff != 1) {
        if (Status s = clearPanelButtonLine(*handOver.table()); !s)
            return s.error();
    }
    return result;
}

Status useLegacyPins(data::Table& members, const InputLine& line) {
    return setMemberFields(&members, {{QStringLiteral("Pins"), line.pins}});
}

Status useLegacyShortPress(data::Table& members, const InputLine& line) {
    return setMemberFields(&members,
                           {{QStringLiteral("ModInfo2"), legacyShortPress(line.shortPress)}});
}

// ---------------------------------------------------------------------------------------
// Where lines go

bool legacyImportFits(LegacyImportKind kind, WindowId window) {
    QList<WindowId> windows;
    switch (kind) {
    case LegacyImportKind::Logic:
        windows = {WindowId::KXW, WindowId::OldLogic, WindowId::Glo2P, WindowId::PXR,
                   WindowId::VDT, WindowId::PHQ,      WindowId::OldHVQ};
        break;
    case LegacyImportKind::Display:
        windows = {WindowId::OldDisplay, WindowId::OldDisplayM};
        break;
    case LegacyImportKind::Inputs:
        windows = {WindowId::BTQ, WindowId::InOld};
        break;
    case LegacyImportKind::PanelButtons:
        windows = {WindowId::GPNKnop};
        break;
    case LegacyImportKind::Clock:
        windows = {WindowId::OldKlok};
        break;
    case LegacyImportKind::Rc5:
        windows = {WindowId::OldRC5};
        break;
    }
    return windows.contains(window);
}

// Only the push-button and old input windows have register rules; every other window gets null.
const InputModuleRules* legacyInputRules(WindowId window) {
    if (window == WindowId::BTQ)
        return &kPushButtonRules;
    if (window == WindowId::InOld)
        return &kOldInputRules;
    return nullptr;
}

const InputModuleRules* legacyInputRules(const members::ActionHandOver& handOver) {
    // The first module type whose action table the hand-over shows decides the rules.
    for (const ModuleType& type : moduleTypes()) {
        if (type.hasActionTable() && handOver.is(type.actionTable))
            return legacyInputRules(type.window);
    }
    return nullptr;
}

Status gotoLegacyInputRow(members::ActionHandOver& handOver, const InputLine& line,
                          const InputModuleRules& rules) {
    const QString which =
        QStringLiteral("schakelaar %1, register %2: ").arg(line.switchNr).arg(line.reg);
    // Slot 0 means the module has no such register, which is a different error from a missing row.
    if (registerSlot(line.switchNr, line.reg, rules) == 0)
        return makeError(which + QStringLiteral("deze module heeft dat register niet"));
    data::Table* table = handOver.table();
    if (!table || !gotoLegacyInputRow(*table, line, rules))
        return makeError(which +
                         QStringLiteral("geen rij voor dat register in de getoonde lijnen"));
    return {};
}

bool gotoLegacyInputRow(data::Table& actions, const InputLine& line,
                        const InputModuleRules& rules) {
    const int slot = registerSlot(line.switchNr, line.reg, rules);
    if (slot == 0)
        return false;
    // The position is saved so that a failed locate leaves the action table on the row it was on.
    const int at = actions.position();
    // The row is matched on slot, switch and register together.
    if (actions.locate(QStringList{QStringLiteral("ActionNr"), QStringLiteral("Switch"),
                                   QStringLiteral("Register")},
                       QVariantList{slot, line.switchNr, line.reg}))
        return true;
    // A table that had no position (at below 0) is not moved back.
    if (at >= 0)
        actions.moveTo(at);
    return false;
}

QString legacyInputLineText(const InputLine& line) {
    return QStringLiteral("switch %1, register %2").arg(line.switchNr).arg(line.reg);
}

// ---------------------------------------------------------------------------------------
// Running over the lines

bool moveOnAfterLine(data::Table& lines, members::ActionHandOver& handOver,
                     const LegacyLineResult& result, bool nextLine) {
    // Without nextLine the run stops after the first line.
    if (!nextLine)
        return false;
    // The last line is never passed, so lineMoved is false there.
    const bool lineMoved = lines.position() + 1 < lines.recordCount();
    if (lineMoved)
        lines.next();
    bool rowMoved = true;
    // A kept row stays put. Otherwise the row steps only when another row follows, e.g. on row 4
    // of 5 it steps, on row 5 it does not.
    if (!result.rowKept) {
        data::Table* table = handOver.table();
        rowMoved = table && table->position() + 1 < table->recordCount();
        if (rowMoved)
            handOver.step(1);
    }
    // Both must move for the run to go on; on the last line the row may still have stepped.
    return lineMoved && rowMoved;
}

Result<LegacyRun> insertLegacyLines(data::Table& lines, members::ActionHandOver& handOver, int most,
                                    bool nextLine,
                                    const std::function<Result<LegacyLineResult>()>& insertCurrent,
                                    const std::function<void(const LegacyLineResult&)>& lookup,
                                    const InputModuleRules* registers) {
    LegacyRun run;
    // Used for register runs, where each line finds its own row, so only the lines table moves.
    const auto lineMovedOn = [&] {
        if (!nextLine || lines.position() + 1 >= lines.recordCount())
            return false;
        lines.next();
        return true;
    };
    // most counts inserted lines and untaken lines together, so most 1 handles exactly one line.
    while (run.inserted + run.untaken.size() < most && lines.hasCurrentRow() &&
           handOver.hasCurrentRow()) {
        if (registers) {
            if (const Status row = gotoLegacyInputRow(handOver, inputLineAt(lines), *registers);
                !row) {
                // A line whose register has no row is recorded with its error text and skipped,
                // and it does not stop the run.
                run.untaken << row.errorText();
                if (!lineMovedOn())
                    break;
                continue;
            }
        }
        const Result<LegacyLineResult> done = insertCurrent();
        // A failed insert ends the whole run with that error, and the counts gathered so far are
        // lost.
        if (!done)
            return done.error();
        ++run.inserted;
        run.last = *done;
        // The lookup callback runs before the run decides to stop, so the caller can open the
        // target lookup for this line.
        if (done->opensLookup && lookup)
            lookup(*done);
        // A refused line stops the run on its own line and row: the next line is not to
        // land on the row this one was meant for.
        if (done->refused)
            break;
        // A push-button line finds its own row; only the line moves on.
        const bool movedOn =
            registers ? lineMovedOn() : moveOnAfterLine(lines, handOver, *done, nextLine);
        // A line that opened a lookup ends the run, so its row is resolved before any later line
        // is written.
        if (done->opensLookup || !movedOn)
            break;
    }
    return run;
}

// ---------------------------------------------------------------------------------------
// Opening

Status reopenLegacyTables(const QString& projectDir, const QList<data::Table*>& tables) {
    // The tables are closed before the project check, so without a project they stay closed.
    for (data::Table* table : tables)
        table->close();
    if (projectDir.isEmpty())
        return makeError(QStringLiteral("Er is geen project geopend."));
    const QString folder =
        project::resolveFileIgnoringCase(projectDir, data::conversionFolderName());
    for (data::Table* table : tables) {
        const QString file = project::resolveFileIgnoringCase(
            folder, data::conversionFileName(table->componentName()));
        if (Status s = table->loadFromFile(file); !s)
            return s;
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Filters

QString legacyTargetFilter(const QString& address, const QString& group) {
    // Both values go through quoteFilterValue, so the text is used as a filter literal rather than
    // joined in raw.
    return QStringLiteral("Address = ") + data::quoteFilterValue(address) +
           QStringLiteral(" and Group = ") + data::quoteFilterValue(group);
}

QString legacyModuleAtFilter(int address, int group) {
    return QStringLiteral("Adres = ") + data::quoteFilterValue(QString::number(address)) +
           QStringLiteral(" and Groep = ") + data::quoteFilterValue(QString::number(group));
}

QString legacyLineFilter(const QString& oldType) {
    // Each old logic type filters its own volgnum band (6–12, 13–19, 20–64); any other type gets
    // no filter.
    if (oldType == QStringLiteral("OldAnd"))
        return QStringLiteral("(volgnum >= 6 and volgnum <=12)");
    if (oldType == QStringLiteral("OldOr"))
        return QStringLiteral("(volgnum >= 13 and volgnum <=19)");
    if (oldType == QStringLiteral("OldCyclus"))
        return QStringLiteral("(volgnum >= 20 and volgnum <=64)");
    return {};
}

const QList<LegacySearchEdit>& legacySearchEdits() {
    // Built once, on the first call.
    static const QList<LegacySearchEdit> edits = [] {
        QList<LegacySearchEdit> all = {
            {QStringLiteral("edZoekAnd"),
             QStringLiteral("Zoek And"),
             QStringLiteral("OldAnd"),
             QStringLiteral("And"),
             QStringLiteral("Rubriek2"),
             {}},
            {QStringLiteral("edZoekOr"),
             QStringLiteral("Zoek Or"),
             QStringLiteral("OldOr"),
             QStringLiteral("OR"),
             QStringLiteral("Rubriek3"),
             {}},
            {QStringLiteral("edZoekCyclus"),
             QStringLiteral("Zoek Cyclus"),
             QStringLiteral("OldCyclus"),
             QStringLiteral("CYCLUS"),
             QStringLiteral("Rubriek4"),
             {}},
        };
        // One further edit per catalogue search, named "ed" plus the caption with its spaces
        // removed, e.g. "A B" gives "edAB".
        for (const data::LegacyModuleSearch& s : data::legacyModuleSearches()) {
            QString name = s.caption;
            name.remove(QLatin1Char(' '));
            all.append({QStringLiteral("ed") + name, s.caption, {}, {}, {}, s.versionPattern});
        }
        return all;
    }();
    return edits;
}

QString legacySearchFilter(const LegacySearchEdit& edit, const QString& typed) {
    // The typed text is wrapped in % on both sides so it matches anywhere in the value.
    const QString t = data::quoteFilterValue(QLatin1Char('%') + typed + QLatin1Char('%'));
    // Flagged edits match their description column under the flag; the others match the module
    // name and require the exact version pattern.
    if (!edit.flag.isEmpty())
        return QStringLiteral("(%1=1) and (%2 Like %3)").arg(edit.flag, edit.description, t);
    return QStringLiteral("(NaamModule like ") + t + QStringLiteral(") and (Versie  = ") +
           data::quoteFilterValue(edit.versionPattern) + QLatin1Char(')');
}

QString legacyInputModuleFilter(const QString& memberName) {
    return QStringLiteral("NaamModule = ") + data::quoteFilterValue(memberName);
}

QString legacyInputModuleSearch(const QString& typed) {
    // Only members of the old input module's pattern are searched, by partial module name.
    return QStringLiteral("Versie = ") +
           data::quoteFilterValue(data::memberPattern(WindowId::InOld)) +
           QStringLiteral(" and NaamModule Like ") +
           data::quoteFilterValue(QLatin1Char('%') + typed + QLatin1Char('%'));
}

QString legacyPrintFileName(const QString& moduleName) {
    // Characters Windows forbids in file names, plus control characters, are replaced with "_",
    // e.g. "a/b:c" becomes "a_b_c".
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    QString name = moduleName.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    // A name that ends up empty, "." or ".." would not name a file of its own, so it becomes "_".
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("_");
    return QStringLiteral("Zelvaro_") + name + QStringLiteral(".PDF");
}

} // namespace zvr::modules

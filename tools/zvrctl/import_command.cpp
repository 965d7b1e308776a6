/*
 * Copies the lines of one legacy module from the project's conversion tables into a member's
 * action rows, and prints a legacy module's lines to a file. `runImport` first parses the kind and
 * options. It then opens the project, selects the member and checks that the kind fits the
 * member's window. Next it reopens the legacy tables and narrows them to the module's lines. It
 * then walks the lines and the member's rows in step, handing each line to the kind's `insert`
 * hook. The per-kind differences (table, module choice, conversion, what `--legacy-module` filters
 * on) all come from the `importKinds` list. Untaken lines block the save unless
 * `--leave-out-untaken` is given; the rows, and the members table when a member field changed, are
 * saved together in one call.
 */
#include "import_command.h"

#include "cli_args.h"

#include "common/app_dir.h"
#include "data/conversion_tables.h"
#include "data/filter.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "members/action_handover.h"
#include "modules/legacy_import.h"
#include "modules/member_module.h"
#include "modules/old_logic_module.h"
#include "modules/old_rc5_module.h"
#include "modules/relay_module.h"
#include "project/project_data.h"
#include "reports/old_logic_list.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <QList>

#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// Which legacy module a kind reads when none is named.
enum class ModuleChoice {
    AtMemberAddress, // the module at the member's address and group
    ByMemberName,    // the module named as the member
    AllLines,        // no module list: every line (or those of --legacy-module)
};

// One kind of legacy line: its table, how its module is chosen, and its conversion.
struct ImportKind {
    // Matched exactly against the command's first argument; `runImport` also compares it with
    // "display" to pick that kind's old data type.
    const char* name;
    LegacyImportKind kind;
    // Looked up by this name in the project's conversion tables; logic and display read the same
    // table with different conversions.
    const char* linesTable;
    // `AllLines` skips the modules table, so only the lines table is reopened and, with
    // `--legacy-module`, filtered on `moduleColumn`.
    ModuleChoice modules;
    // Only logic sets this, so `--part` on any other kind is a usage error.
    bool takesPart;
    // Only inputs sets this; the pins and short-press time are read from the first line before the
    // row loop starts.
    bool takesModuleSettings; // Pins and the short-press time from the first line
    // Called once per line, with `lines` on the current record and the target's hand-over on the
    // member row to fill; its result tells whether the row or member changed, whether it was
    // refused and whether it opens the lookup.
    Result<LegacyLineResult> (*insert)(const data::Table& lines, LegacyTarget& target);
    // The line's target as "a/g".
    QString (*targetOf)(const data::Table& lines);
    // The lines' column that names their legacy module (--legacy-module).
    const char* moduleColumn = "NaamModule";
};

// The old function names the infrared lines name their functions by (the program's text
// tables).
const QStringList& oldFunctionNames() {
    // Loaded once, on the first call (the first rc5 line converted), from the text tables in the
    // directory resolved from the application's arguments.
    static const QStringList names =
        data::TextTables::load(
            resolveAppDir(QCoreApplication::arguments(), QCoreApplication::applicationDirPath()))
            .oldFunctionNames();
    return names;
}

// Joins two fields of the current line with a slash, for example address 12 and group 3 give
// "12/3"; used only to print where a lookup line points.
QString fieldPair(const data::Table& lines, const char* address, const char* group) {
    return lines.value(QString::fromLatin1(address)).toString() + QLatin1Char('/') +
           lines.value(QString::fromLatin1(group)).toString();
}

// The kinds `zvrctl import` knows; a kind is one entry here.
const QList<ImportKind>& importKinds() {
    // Built once; its order is the order `kindNames` lists,
    // "logic|display|inputs|panel-buttons|clock|rc5". Clock is the one entry that overrides
    // `moduleColumn`, so `--legacy-module` filters its lines on that other column.
    static const QList<ImportKind> kinds = {
        {"logic", LegacyImportKind::Logic, "cdsOutlogicDbfXml", ModuleChoice::AtMemberAddress, true,
         false,
         [](const data::Table& lines, LegacyTarget& t) {
             return insertLogicLine(outlogicLineAt(lines), t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ACTADRES", "ACTGROEP"); }},
        {"display", LegacyImportKind::Display, "cdsOutlogicDbfXml", ModuleChoice::AtMemberAddress,
         false, false,
         [](const data::Table& lines, LegacyTarget& t) {
             return insertDisplayLine(outlogicLineAt(lines), t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ACTADRES", "ACTGROEP"); }},
        {"inputs", LegacyImportKind::Inputs, "cdsInputsDbfXml", ModuleChoice::ByMemberName, false,
         true,
         [](const data::Table& lines, LegacyTarget& t) {
             return insertButtonLine(inputLineAt(lines), t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ADRES", "GROEP"); }},
        {"panel-buttons", LegacyImportKind::PanelButtons, "cdsKnopTouchDbFXml",
         ModuleChoice::AllLines, false, false,
         [](const data::Table& lines, LegacyTarget& t) {
             return insertPanelButtonLine(panelButtonLineAt(lines), t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ADRES", "GROEP"); }},
        {"clock", LegacyImportKind::Clock, "cdsKlokDispDBFXml", ModuleChoice::AllLines, false,
         false,
         [](const data::Table& lines, LegacyTarget& t) {
             // Clock lines are converted with weekdays as numbers against the target's member
             // view, then inserted like the rc5 lines.
             return insertConvertedLine(convertLegacyClockLine(legacyClockLineOf(lines),
                                                               LegacyWeekday::Number, t.memberView),
                                        t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ACTIEADRES", "ACTIEGROEP"); },
         "DOMONAAM"},
        {"rc5", LegacyImportKind::Rc5, "cdsRc5DbfXml", ModuleChoice::AllLines, false, false,
         [](const data::Table& lines, LegacyTarget& t) {
             // The rc5 conversion needs the old function names, which triggers the one-time load
             // in `oldFunctionNames`.
             return insertConvertedLine(
                 convertLegacyRc5Line(legacyRc5LineOf(lines), oldFunctionNames(), t.memberView), t);
         },
         [](const data::Table& lines) { return fieldPair(lines, "ADRES", "GROEP"); }},
    };
    return kinds;
}

// Linear, case-sensitive search; a null result makes `runImport` report a usage error that lists
// the kinds.
const ImportKind* importKind(const QString& name) {
    for (const ImportKind& k : importKinds()) {
        if (name == QLatin1String(k.name))
            return &k;
    }
    return nullptr;
}

// Used in the usage text and in the error for a missing or unknown kind.
QString kindNames() {
    QStringList names;
    for (const ImportKind& k : importKinds())
        names << QString::fromLatin1(k.name);
    return names.join(QLatin1Char('|'));
}

// "and", "or", "cycle" as the logic windows' kinds.
std::optional<RelayPage> partOf(const QString& part) {
    // Case-sensitive; "cycle" maps to `RelayPage::Loop`, and any other word yields no value, which
    // `runImport` turns into a usage error.
    if (part == QLatin1String("and"))
        return RelayPage::And;
    if (part == QLatin1String("or"))
        return RelayPage::Or;
    if (part == QLatin1String("cycle"))
        return RelayPage::Loop;
    return std::nullopt;
}

// The first row of a logic function in the member's window; none for a type without them.
std::optional<int> firstRowOfPart(const ModuleType* type, RelayPage part) {
    // No type, or a type without logic rules, has no parts; `runImport` calls this with `And` to
    // tell whether the member's rows hold several functions.
    if (!type || !type->logicRules)
        return std::nullopt;
    const LogicModuleRules& rules = *type->logicRules;
    switch (part) {
    case RelayPage::And:
        return rules.andFirst;
    case RelayPage::Or:
        return rules.orFirst;
    case RelayPage::Loop:
        return rules.loopStart;
    // Any other page has no start row here.
    default:
        return std::nullopt;
    }
}

// The row's fields as `zvrctl table dump` would show the ones a line sets.
QString rowText(const data::Table& actions) {
    // Builds space-separated "Column=value" pairs, for example "ActionID=DATAW DataAd=4 DataGr=1
    // ...", for the row the table is on.
    QStringList parts;
    const bool data =
        actions.value(QStringLiteral("ActionID")).toString() == QStringLiteral("DATAW");
    for (const char* column :
         {"ActionID", "Function", "Flank", "On_Off", "DataAd", "DataGr", "DataName", "In_Out"}) {
        const QString name = QString::fromLatin1(column);
        // Columns the table lacks are skipped, and the `Data` columns are shown only when
        // `ActionID` is DATAW.
        if (actions.columnIndex(name) < 0 || (!data && name.startsWith(QLatin1String("Data"))))
            continue;
        const QVariant v = actions.value(name);
        // Null fields are left out, except `ActionID`, which is always printed, even as
        // "ActionID=".
        if (v.isNull() && name != QLatin1String("ActionID"))
            continue;
        parts << name + QLatin1Char('=') +
                     (v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0)
                                                    : v.toString());
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The kind list in the first line comes from `importKinds`, so a new kind appears here without
// editing the text.
void printImportUsage(QTextStream& out) {
    out << "  zvrctl import (" << kindNames()
        << ") --project DIR --member NAME|MEMBERID\n"
           "         [--legacy-module NAME] [--part and|or|cycle] [--from-slot N] [--dry-run]\n"
           "         [--leave-out-untaken]\n"
           "      copies the lines of a legacy module (the project's ZVRConversionFiles) into the\n"
           "      member's rows from slot N on (default: the first row of the part, else the\n"
           "      member's first row; a relay or legacy logic member needs --part or\n"
           "      --from-slot), one line a row, as the import windows do; inputs puts each line\n"
           "      on the register its switch and register name (no --from-slot). The kind must\n"
           "      fit the member's type. Lines whose target is several members or none are\n"
           "      listed for the lookup, never guessed; inputs also takes the pins and the\n"
           "      short-press time of the first line. Every line not taken (no row for it, or\n"
           "      refused) is listed and nothing is saved (exit 1), unless\n"
           "      --leave-out-untaken accepts leaving them out. Saves the member's rows (not\n"
           "      with --dry-run) and prints the rows changed\n";
}

// Returns `kUsageError` for bad arguments, `kFailed` for any failure or untaken line left
// unaccepted, and 0 on success or dry run.
int runImport(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl import");
    const ImportKind* kind = nullptr;
    QString projectDir;
    QString memberName;
    QString legacyModule;
    std::optional<RelayPage> part;
    std::optional<int> fromSlot;
    bool dryRun = false;
    bool leaveOutUntaken = false;
    try {
        // The kind must be the first argument; every option is read after it, so `--part` can be
        // checked against the kind.
        if (args.isEmpty() || !(kind = importKind(args.first())))
            throw UsageError(QStringLiteral("give the kind: %1").arg(kindNames()));
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--project"))
                projectDir = takeValue(args, i);
            else if (a == QLatin1String("--member"))
                memberName = takeValue(args, i);
            else if (a == QLatin1String("--legacy-module"))
                legacyModule = takeValue(args, i);
            else if (a == QLatin1String("--part")) {
                // The value is checked before the kind, so a bad word reports the allowed values
                // even for kinds that take no part.
                part = partOf(takeValue(args, i));
                if (!part)
                    throw UsageError(QStringLiteral("--part is and, or or cycle"));
                if (!kind->takesPart)
                    throw UsageError(QStringLiteral("--part belongs to 'import logic'"));
            } else if (a == QLatin1String("--from-slot"))
                fromSlot = parseNumber(takeValue(args, i), 0, 127, QStringLiteral("slot"));
            else if (a == QLatin1String("--dry-run"))
                dryRun = true;
            else if (a == QLatin1String("--leave-out-untaken"))
                leaveOutUntaken = true;
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
        if (projectDir.isEmpty() || memberName.isEmpty())
            throw UsageError(QStringLiteral("'import' needs --project DIR and --member M"));
        // Inputs lines find their own register row, so a start slot has no meaning for them.
        if (fromSlot && kind->kind == LegacyImportKind::Inputs)
            throw UsageError(QStringLiteral("'import inputs' puts each line on the register it "
                                            "names: no --from-slot"));
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        printImportUsage(err);
        return kUsageError;
    }
    // Every failure after parsing prints one line to `err` and returns `kFailed`; the usage text
    // is not repeated.
    const auto fail = [&](const QString& text) {
        err << who << ": " << text << Qt::endl;
        return kFailed;
    };

    HeadlessProject project;
    if (const Status s = project.open(projectDir); !s)
        return fail(s.errorText());
    const auto member = project.selectMember(memberName);
    if (!member)
        return fail(member.errorText());
    data::Table* actions = member->actions;
    if (!actions)
        return fail(QStringLiteral("the member has no action rows"));
    // A member without a type is treated as a main-form member when checking which kinds fit.
    const WindowId window = member->type ? member->type->window : WindowId::MainForm;
    if (!legacyImportFits(kind->kind, window))
        return fail(QStringLiteral("'import %1' does not fit %2, a %3 member")
                        .arg(QString::fromLatin1(kind->name), member->member.member.name,
                             windowClassName(window)));
    // A non-null `registers` also switches the loop to placing lines by register and adds the
    // line's text to untaken-line names.
    const InputModuleRules* registers =
        kind->kind == LegacyImportKind::Inputs ? legacyInputRules(window) : nullptr;
    if (kind->kind == LegacyImportKind::Inputs && !registers)
        return fail(QStringLiteral("the member has no registers"));
    // An optional holding row 0 still counts as present, so any type with logic rules needs
    // `--part` or `--from-slot`.
    if (!fromSlot && !part && firstRowOfPart(member->type, RelayPage::And))
        return fail(QStringLiteral("give --part and|or|cycle or --from-slot: the member's rows "
                                   "hold several functions"));

    // The legacy lines: the module's, in their order.
    data::ConversionTables& legacy = project.data().conversion();
    data::Table* modules = legacy.cdsOutputsDbfXml();
    data::Table* lines = legacy.table(QString::fromLatin1(kind->linesTable));
    const bool throughModules = kind->modules != ModuleChoice::AllLines;
    // Kinds that choose a module reopen both tables; `AllLines` kinds reopen only their lines
    // table.
    const QList<data::Table*> read =
        throughModules ? QList<data::Table*>{modules, lines} : QList<data::Table*>{lines};
    if (const Status s = reopenLegacyTables(projectDir, read); !s)
        return fail(s.errorText());
    const ModuleMember& m = member->member;
    if (throughModules) {
        // `--legacy-module` wins over the member; otherwise inputs match the module named as the
        // member, and the others match the module at the member's address and group.
        const QString filter = !legacyModule.isEmpty() ? legacyInputModuleFilter(legacyModule)
                               : kind->modules == ModuleChoice::ByMemberName
                                   ? legacyInputModuleFilter(m.member.name)
                                   : legacyModuleAtFilter(m.member.address, m.member.group);
        if (const Status s = modules->applyFilter(filter); !s)
            return fail(s.errorText());
        // A filter that matches no module stops the import before any line is read.
        if (modules->isEmpty())
            return fail(kLegacyModuleNotFound);
    } else if (!legacyModule.isEmpty()) {
        // Builds a filter such as "NaamModule = <quoted name>" on the lines themselves, since
        // these kinds have no module table to go through.
        if (const Status s =
                lines->applyFilter(QString::fromLatin1(kind->moduleColumn) + QStringLiteral(" = ") +
                                   data::quoteFilterValue(legacyModule));
            !s)
            return fail(s.errorText());
    }
    QString oldType;
    // With a part, the lines are narrowed to that part's old data type. Display picks its old type
    // from the member's window. Every other kind passes an empty old type.
    if (part) {
        oldType = oldDataTypeOf(*part);
        if (const Status s = lines->applyFilter(legacyLineFilter(oldType)); !s)
            return fail(s.errorText());
    } else if (QLatin1String(kind->name) == QLatin1String("display")) {
        oldType = member->type && member->type->window == WindowId::OldDisplayM
                      ? QStringLiteral("OldDisplayM")
                      : QStringLiteral("OldDisplay");
    }
    // This also puts the lines on their first record, where the loop starts.
    if (!lines->first())
        return fail(QStringLiteral("the legacy module has no lines to import"));

    // The member's rows from the first to fill; push-button lines find their own register.
    actions->setFiltered(false);
    // Without `--from-slot`, the part's first row is the start, for example `orFirst` for `--part
    // or`. A type without logic rules leaves it unset, and the first row is used.
    if (!fromSlot && part)
        fromSlot = firstRowOfPart(member->type, *part);
    const bool placed =
        fromSlot ? actions->locate(QStringLiteral("ActionNr"), *fromSlot) : actions->first();
    if (!placed)
        return fail(QStringLiteral("the member has no row %1").arg(fromSlot.value_or(0)));

    data::Table* members = project.data().project().cdsMembers();
    members::ActionHandOver handOver;
    handOver.setTable(actions);
    // On `--dry-run` the target gets no members table, so the hook is never handed the member
    // records.
    LegacyTarget target{handOver, *project.data().project().cdsLookup1(),
                        dryRun ? nullptr : members, oldType};

    bool memberChanged = false;
    // Only inputs: the first line's settings are printed even on a dry run but written to the
    // members table only without one.
    if (kind->takesModuleSettings) {
        const InputLine first = inputLineAt(*lines);
        out << "member: Pins = " << first.pins
            << ", ModInfo2 = " << legacyShortPress(first.shortPress) << Qt::endl;
        if (!dryRun) {
            if (const Status s = useLegacyPins(*members, first); !s)
                return fail(s.errorText());
            if (const Status s = useLegacyShortPress(*members, first); !s)
                return fail(s.errorText());
            memberChanged = true;
        }
    }

    QList<int> changed;
    int lookups = 0;
    // The lines no row took: "line N (...): why".
    QStringList untaken;
    const auto lineName = [&] {
        QString name = QStringLiteral("line %1").arg(lines->position() + 1);
        if (registers)
            name +=
                QStringLiteral(" (") + legacyInputLineText(inputLineAt(*lines)) + QLatin1Char(')');
        return name;
    };
    bool rowsLeft = true;
    // On each pass the lines are on the line to take and the actions on the row for it; the loop
    // ends when the last line has been handled or the rows run out.
    for (;;) {
        // A line whose register the member lacks is listed as untaken and skipped without calling
        // `insert`; the row position is left unchanged.
        if (registers && !gotoLegacyInputRow(*actions, inputLineAt(*lines), *registers)) {
            untaken << lineName() + QStringLiteral(": the member has no such register");
            if (lines->position() + 1 >= lines->recordCount())
                break;
            lines->next();
            continue;
        }
        // Read before `insert` so every message names the row the line went to.
        const int slot = actions->value(QStringLiteral("ActionNr")).toInt();
        const auto done = kind->insert(*lines, target);
        // A conversion error ends the whole import with nothing saved, unlike a refused line.
        if (!done)
            return fail(QStringLiteral("slot %1: %2").arg(slot).arg(done.errorText()));
        if (done->opensLookup) {
            ++lookups;
            out << "slot " << slot << ": " << done->membersFound << " members at "
                << kind->targetOf(*lines) << Qt::endl;
        }
        if (done->memberChanged) {
            // On a dry run the member change is reported but not marked for saving.
            memberChanged = memberChanged || !dryRun;
            out << "member: "
                << (done->message.isEmpty() ? QStringLiteral("settings changed") : done->message)
                << Qt::endl;
        }
        // A refused line is only listed; its other messages are printed unless the member-change
        // branch already printed them.
        if (done->refused)
            untaken << lineName() + QStringLiteral(", slot %1: ").arg(slot) + done->message;
        else if (!done->message.isEmpty() && !done->memberChanged)
            out << "slot " << slot << ": " << done->message << Qt::endl;
        // Each slot is listed once, in the order it first changed, even if later lines return to
        // it.
        if (done->rowChanged && !changed.contains(slot))
            changed << slot;
        // The end test comes before advancing, so the last line is never passed.
        if (lines->position() + 1 >= lines->recordCount())
            break;
        lines->next();
        // Paired one line a row (a refused line keeps its row as it was); a line that set the
        // member takes no row.
        if (!registers && !done->memberChanged) {
            // The lines were already advanced, so the line now current is the first with no row;
            // `rowsLeft` sends it and the rest to the untaken list.
            if (actions->position() + 1 >= actions->recordCount()) {
                rowsLeft = false;
                break;
            }
            actions->next();
        }
    }
    // The lines after the member's last row.
    if (!rowsLeft) {
        // Lists the current line and every one after it.
        for (;;) {
            untaken << lineName() + QStringLiteral(": no row left for it");
            if (lines->position() + 1 >= lines->recordCount())
                break;
            lines->next();
        }
    }
    for (const QString& line : std::as_const(untaken))
        err << who << ": not taken: " << line << Qt::endl;

    // Relocates each changed row to print it, so the output shows the row's final state rather
    // than its state after a single line.
    for (int slot : std::as_const(changed)) {
        if (actions->locate(QStringLiteral("ActionNr"), slot))
            out << "slot " << slot << ": " << rowText(*actions) << Qt::endl;
    }
    // Checked before the dry-run exit, so a dry run with untaken lines also returns `kFailed`.
    if (!untaken.isEmpty() && !leaveOutUntaken) {
        err << who << ": " << untaken.size()
            << " lines not taken; nothing saved (--leave-out-untaken saves the others)" << Qt::endl;
        return kFailed;
    }
    if (dryRun) {
        out << "dry run: nothing saved" << Qt::endl;
        return 0;
    }
    // The rows and the member's fields they changed, in one save.
    QList<data::Table*> tables = {actions};
    if (memberChanged)
        tables << members;
    if (const Status s = project.saveTogether(tables, QStringLiteral("import")); !s)
        return fail(s.errorText());
    // Counts distinct changed rows and lines left to the lookup.
    out << changed.size() << " rows changed, " << lookups << " left to the lookup" << Qt::endl;
    return 0;
}

void printOldLogicPrintUsage(QTextStream& out) {
    out << "  zvrctl print old-logic --project DIR --module NAME [--out FILE]\n"
           "                              writes the lines of the legacy module NAME (the\n"
           "                              project's ZVRConversionFiles) as PDF (default:\n"
           "                              Zelvaro_NAME.PDF in DIR)\n";
}

// Reads the legacy tables from the project directory into its own conversion tables, without
// opening the project. It filters the modules by the given name and writes that module's lines to
// `--out` or to a file in the directory. The output is titled with the directory's name and
// today's date.
int runPrintOldLogic(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl print old-logic");
    QString projectDir;
    QString moduleName;
    QString outFile;
    try {
        // Starts at 0: this command has no kind word before its options.
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--project"))
                projectDir = takeValue(args, i);
            else if (a == QLatin1String("--module"))
                moduleName = takeValue(args, i);
            else if (a == QLatin1String("--out"))
                outFile = takeValue(args, i);
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
        if (projectDir.isEmpty() || moduleName.isEmpty())
            throw UsageError(QStringLiteral("'print old-logic' needs --project DIR and --module "
                                            "NAME"));
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        printOldLogicPrintUsage(err);
        return kUsageError;
    }
    data::ConversionTables legacy;
    data::Table* modules = legacy.cdsOutputsDbfXml();
    data::Table* lines = legacy.cdsOutlogicDbfXml();
    if (const Status s = reopenLegacyTables(projectDir, {modules, lines}); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    if (const Status s = modules->applyFilter(legacyInputModuleFilter(moduleName)); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    // No module of that name stops the print before any file is written.
    if (modules->isEmpty()) {
        err << who << ": " << kLegacyModuleNotFound << Qt::endl;
        return kFailed;
    }
    // The default file name comes from `legacyPrintFileName` and sits in the project directory.
    const QString path =
        outFile.isEmpty() ? QDir(projectDir).filePath(legacyPrintFileName(moduleName)) : outFile;
    if (const Status s = reports::printOldLogicList(
            *lines, moduleName, QFileInfo(projectDir).fileName(), QDate::currentDate(), path);
        !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    // Prints the path and the lines table's record count.
    out << path << ": " << lines->recordCount() << " lines" << Qt::endl;
    return 0;
}

} // namespace zvrctl

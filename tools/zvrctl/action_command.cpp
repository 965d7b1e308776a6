#include "action_command.h"

#include "cli_args.h"
#include "data/column_names.h"
#include "members/action_fill.h"
#include "members/action_handover.h"
#include "members/default_rows.h"
#include "members/member_by_name.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/module_types.h"
#include "modules/old_input_module.h"
#include "modules/relay_module.h"
#include "panel/panel_buttons.h"
#include "platform/core_platform.h"
#include "project/member_dispatch.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "timer_options.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace zvrctl {

namespace {

// Exit code for failures found after the arguments were accepted, such as the folder, member,
// table or row, or a refused edit; argument mistakes return kUsageError instead.
constexpr int kActionError = 1;

// The action table of a member's module type: the table of the window its type opens.
QString actionTableFor(const QString& version) {
    // The first window type that matches the version and has default rows decides the table. A
    // matching type without default rows does not end the search, and an empty name comes back
    // when nothing fits.
    for (const zvr::project::MemberWindowType& type : zvr::project::memberWindowTypes()) {
        if (!type.matches(version))
            continue;
        if (const zvr::members::DefaultRows* rows =
                zvr::members::defaultRowsFor(zvr::windowClassName(type.window)))
            return rows->actionTable;
    }
    return {};
}

std::optional<zvr::members::PickedMember> findTarget(zvr::data::Table& view, const QString& which,
                                                     QTextStream& err) {
    // On success the lookup leaves the view on the found member, and pickedMember reads that
    // current row. On failure the error is written here, so callers only need to return.
    if (const auto found = zvr::members::locateMemberByIdOrName(view, which); !found) {
        err << "zvrctl action: " << found.errorText() << '\n';
        return std::nullopt;
    }
    return zvr::members::pickedMember(view);
}

// A row as the command reports it: the slot it is programmed into, the function and target,
// and of a clock timer's line 1 when it fires. Names and descriptions are joined as they are.
QString describe(const zvr::data::Table& table, int position, bool clockTable) {
    // A column the table lacks yields empty text. That reads as 0 through toInt, and On_Off then
    // differs from "true", so the row is shown as "[uit]".
    auto text = [&](const char* column) {
        const int c = table.columnIndex(QString::fromLatin1(column));
        return c < 0 ? QString() : table.valueAt(position, c).toString();
    };
    const int line = clockTable ? text("Register").toInt() : 0;
    const int slot = clockTable ? zvr::modules::timerLineSlot(text("ActionNr").toInt(), line)
                                : text("ActionNr").toInt();
    QString out = QStringLiteral("slot ") + QString::number(slot) + QStringLiteral(": ") +
                  text("Afct") + QLatin1Char(' ') + text("AName");
    // Only DATAW rows carry an address and group worth showing.
    if (text("ActionID") == QLatin1String("DATAW"))
        out += QStringLiteral(" (") + text("DataAd") + QLatin1Char('/') + text("DataGr") +
               QLatin1Char(')');
    if (text("On_Off") != QLatin1String("true"))
        out += QStringLiteral(" [uit]");
    if (line == 1) {
        out += QStringLiteral(" - ") + zvr::modules::dayOfWeekText(text("Dow").toInt()) +
               QStringLiteral(" @ ") + QString::number(text("Hrs").toInt()) + QLatin1Char(':') +
               QString::number(text("Min").toInt()) + QLatin1Char(' ') +
               QString::number(text("Day").toInt()) + QLatin1Char('/') +
               QString::number(text("Mon").toInt());
        if (text("Flank").toInt() == 1)
            out += QStringLiteral(" puls");
        if (const QString info = text("ActionInfo"); !info.isEmpty())
            out += QStringLiteral(" \"") + info + QLatin1Char('"');
    }
    return out;
}

// The loop rules of the member's module (a logic output module's); null for other types.
const zvr::modules::LogicModuleRules* loopRulesFor(const QString& version) {
    const zvr::modules::ModuleType* type = zvr::modules::moduleTypeOfVersion(version);
    return type ? type->logicRules : nullptr;
}

// "--pause 5s" or "--pause 3min": the unit and the count (1..255).
std::optional<std::pair<zvr::modules::PauseUnit, int>> parsePause(const QString& text) {
    // Compiled once. Up to three digits followed by "s" or "min" pass the pattern, so "999s"
    // matches here and is left to the range check below.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})(s|min)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int count = m.captured(1).toInt();
    if (count < zvr::modules::kPauseMin || count > zvr::modules::kPauseMax)
        return std::nullopt;
    // "5s" gives {Seconds, 5} and "3min" gives {Minutes, 3}.
    return std::pair{m.captured(2) == QLatin1String("s") ? zvr::modules::PauseUnit::Seconds
                                                         : zvr::modules::PauseUnit::Minutes,
                     count};
}

// The pause line of the loop at the table's current row (slot), by the module's loop rules.
zvr::Status writePause(const zvr::data::Table& members, zvr::data::Table& table, int slot,
                       const std::pair<zvr::modules::PauseUnit, int>& pause) {
    // The members table still stands on the member runAction located, so Version and Name are that
    // member's.
    const QString version = members.value(QStringLiteral("Version")).toString();
    const QString name = members.value(QStringLiteral("Name")).toString();
    const zvr::modules::LogicModuleRules* rules = loopRulesFor(version);
    if (!rules)
        return zvr::makeError(QStringLiteral("%1 (%2) has no loop with pauses").arg(name, version));
    // loopActions is a span of slots; a slot outside it is refused with its first and last in the
    // message.
    if (!rules->loopActions.contains(slot))
        return zvr::makeError(QStringLiteral("slot %1 is no loop line of %2 (%3..%4)")
                                  .arg(QString::number(slot), name,
                                       QString::number(rules->loopActions.first),
                                       QString::number(rules->loopActions.last)));
    // The pause is inserted at the table's current row, which runAction has located by the slot
    // before calling this.
    return zvr::modules::insertLoopPause(table, pause.first, pause.second, *rules);
}

} // namespace

void printActionUsage(QTextStream& out) {
    out << "  zvrctl action --project DIR --member M --slot N --function F [--target T]\n"
           "               [--follower T] [--value CAPTION] [--timer seconds|minutes --value N]\n"
           "               [--percent P] [--table NAME] [--edge NAME]\n"
           "  zvrctl action --project DIR --member M --timer T [--line 2] --function F ...\n"
           "                              the same on line 1 or 2 of a clock module's timer\n"
           "                              fills a slot of member M as the function chooser\n"
           "                              (F: btnSet, Toggle, DataTimer ...),\n"
           "                              the target lookup and the data chooser do, and saves\n"
           "                              the module's action table; M, T (target) and the\n"
           "                              follower are a MemberID, or a name only one member\n"
           "                              has; --edge sets the register's edge by a name\n"
           "                              of the module's edge list (\"Indrukken\", \"Uitgang\")\n"
           "  zvrctl action --project DIR --member M --slot N --pause 5s|3min\n"
           "                              makes loop line N of a relay or older logic module a\n"
           "                              pause of 1..255 seconds or minutes, as the window's\n"
           "                              \"Pauze (s)\" and \"Pauze (m)\" do, and saves the "
           "table\n"
           "  zvrctl action --project DIR --member M --screen S --switch K --register R\n"
           "               --function F [--target T] ...\n"
           "                              fills a register of a graphic panel's touch switch\n"
           "                              as its window's \"Data invoegen...\" does (--slot N\n"
           "                              --table cdsGPNBut: the register of ActionNr N)\n"
           "  zvrctl action --project DIR --member M --timer T [--at HH:MM] [--day TEXT]\n"
           "               [--date D/M] [--pulse|--no-pulse] [--info TEXT] [--on|--off]\n"
           "                              sets line 1 of a clock module's timer: the hour\n"
           "                              (0-23) and minute (0-59), the day of the week (a\n"
           "                              text of the window's list or its code 0-10), the\n"
           "                              day (0-31) and month (0-12), 0 for every day or\n"
           "                              month, the pulse and the description; with\n"
           "                              --function the fill comes first\n"
           "  zvrctl action ... --on|--off    switches the row on or off (On_Off) after any\n"
           "                              fill; without --function only that\n"
           "  zvrctl action ... --dry-run     prints the rows that would change and writes\n"
           "                              nothing; a row is reported by the slot it is\n"
           "                              programmed into (a timer's line 2: the slot after\n"
           "                              its first)\n";
}

int runAction(const QStringList& args, QTextStream& out, QTextStream& err) {
    QMap<QString, QString> options;
    QStringList flags;
    const QStringList known =
        QStringList{"--project", "--member", "--slot",     "--function", "--target", "--follower",
                    "--value",   "--timer",  "--percent",  "--table",    "--pause",  "--line",
                    "--screen",  "--switch", "--register", "--edge"} +
        timerValueOptions();
    const QStringList knownFlags = timerFlagOptions() + QStringList{"--on", "--off", "--dry-run"};
    // Flags take no value; every known option consumes the next argument. A repeated option keeps
    // its last value because QMap::insert replaces. An unknown word, or an option with nothing
    // after it, is a usage error.
    for (int i = 0; i < args.size(); ++i) {
        if (knownFlags.contains(args[i])) {
            flags << args[i];
            continue;
        }
        if (!known.contains(args[i]) || i + 1 >= args.size()) {
            err << "zvrctl action: unexpected '" << args[i] << "'\n";
            printActionUsage(err);
            return kUsageError;
        }
        options.insert(args[i], args[i + 1]);
        ++i;
    }
    const bool pause = options.contains("--pause");
    const bool dryRun = flags.contains("--dry-run");
    // The fields set as they are: line 1's time of a clock timer, and On_Off of any row.
    QHash<QString, QString> timerValues;
    // Only the timer options actually given are collected, so applying them later touches just
    // those fields.
    for (const QString& option : timerValueOptions()) {
        if (options.contains(option))
            timerValues.insert(option, options.value(option));
    }
    const bool timeFields = hasTimerOptions(timerValues, flags);
    const bool onOff = flags.contains("--on") || flags.contains("--off");
    if (flags.contains("--on") && flags.contains("--off")) {
        err << "zvrctl action: --on and --off exclude each other\n";
        return kUsageError;
    }
    // With only time fields or --on/--off, no fill takes place and --function is not required; the
    // row keeps its function.
    const bool fieldsOnly = (timeFields || onOff) && !options.contains("--function") && !pause;
    // A clock module's timer line: --timer T [--line 2] instead of --slot.
    bool clockTimer = false;
    // A numeric --timer marks a clock timer and sets --slot to that timer's first slot, replacing
    // any --slot given. "seconds" or "minutes" fail toInt, and --timer then means the fill's timer
    // unit instead.
    const int timerNr = options.value("--timer").toInt(&clockTimer);
    if (clockTimer)
        options.insert("--slot", QString::number(zvr::modules::timerFirstSlot(timerNr)));
    // A register of a graphic panel's touch switch: --screen S --switch K --register R, or
    // --slot with its ActionNr in the switch table.
    const bool panelButton =
        options.contains("--screen") || options.value("--table") == QLatin1String("cdsGPNBut");
    if (panelButton) {
        options.insert("--table", QStringLiteral("cdsGPNBut"));
        // The three numbers are range-checked and turned into the switch table's ActionNr, which
        // replaces any --slot.
        if (options.contains("--screen")) {
            try {
                const int screen =
                    parseNumber(options.value("--screen"), 1, zvr::panel::kButtonScreens,
                                QStringLiteral("screen"));
                const int sw = parseNumber(options.value("--switch"), 1,
                                           zvr::panel::kScreenSwitches, QStringLiteral("switch"));
                const int reg =
                    parseNumber(options.value("--register"), 1, zvr::panel::kSwitchRegisters,
                                QStringLiteral("register"));
                options.insert("--slot",
                               QString::number(zvr::members::panelButtonActionNr(screen, sw, reg)));
            } catch (const UsageError& e) {
                err << "zvrctl action: " << e.message << " (--screen S --switch K --register R)\n";
                return kUsageError;
            }
        }
    }
    // Checked after the slot derivations above, so --timer or --screen satisfy the --slot
    // requirement.
    for (const char* required : {"--project", "--member", "--slot", "--function"}) {
        // A pause line has its own function; a row whose fields alone are set keeps its own.
        if ((pause || fieldsOnly) && QLatin1String(required) == QLatin1String("--function"))
            continue;
        if (!options.contains(QString::fromLatin1(required))) {
            err << "zvrctl action: " << required << " is needed\n";
            printActionUsage(err);
            return kUsageError;
        }
    }
    zvr::members::ActionFill fill;
    int slot = 0;
    int line = 1;
    try {
        if (clockTimer) {
            // The timer number is only range-checked here; timerNr was already read above.
            parseNumber(options.value("--timer"), 1, zvr::modules::kClockTimers,
                        QStringLiteral("timer"));
            line = parseNumber(options.value("--line", "1"), 1, 2, QStringLiteral("line"));
        }
        if (timeFields && (!clockTimer || line != 1))
            throw UsageError(QStringLiteral(
                "--at, --day, --date, --info, --pulse and --no-pulse set line 1 of a clock "
                "module's timer (--timer T)"));
        // A panel slot may go up to the ActionNr of screen 16, switch 60, register 5; any other
        // table allows 0..127.
        slot = parseNumber(options.value("--slot"), 0,
                           panelButton ? zvr::members::panelButtonActionNr(16, 60, 5) : 127,
                           QStringLiteral("slot"));
        if (options.contains("--percent"))
            fill.percent =
                parseNumber(options.value("--percent"), 0, 100, QStringLiteral("percent"));
    } catch (const UsageError& e) {
        err << "zvrctl action: " << e.message << '\n';
        return kUsageError;
    }
    // A malformed or out-of-range pause is caught here, before any project file is read.
    const auto pauseLine = pause ? parsePause(options.value("--pause")) : std::nullopt;
    if (pause && !pauseLine) {
        err << "zvrctl action: --pause is 1..255 followed by s or min (5s, 3min)\n";
        return kUsageError;
    }
    zvr::modules::TimerSettings timerFields;
    if (timeFields) {
        // Checked before the project is opened; applied again over the stored line below.
        try {
            // Applied to default settings only to validate the text. The stored line's values are
            // read later, and the options are applied again over them.
            applyTimerOptions(timerValues, flags, timerFields);
        } catch (const UsageError& e) {
            err << "zvrctl action: " << e.message << '\n';
            return kUsageError;
        }
    }
    if (!pause && !fieldsOnly) {
        // The function name is resolved only when a fill will run; pause and fields-only runs
        // leave fill.button unset.
        const auto button = zvr::members::functionButtonByName(options.value("--function"));
        if (!button) {
            err << "zvrctl action: unknown function '" << options.value("--function") << "'\n";
            return kUsageError;
        }
        fill.button = *button;
    }
    // A clock timer's --timer is a number, so it is not treated as a unit here.
    const QString timer = clockTimer ? QString() : options.value("--timer");
    if (!timer.isEmpty() && timer != QLatin1String("seconds") &&
        timer != QLatin1String("minutes")) {
        err << "zvrctl action: --timer is seconds or minutes\n";
        return kUsageError;
    }
    // With a unit given, --value is the timer count; without one it is the caption the data
    // chooser would pick.
    fill.timerMinutes = timer == QLatin1String("minutes");
    (timer.isEmpty() ? fill.valueCaption : fill.timerValue) = options.value("--value");

    const QString dir = options.value("--project");
    if (!QFileInfo(dir).isDir()) {
        err << "zvrctl action: " << dir << " is not a folder\n";
        return kActionError;
    }
    // The tables read the function and edge names of a program folder; the built-in ones
    // serve here, and nothing is written there.
    QTemporaryDir appDir;
    zvr::CorePlatform platform;
    // Data and store are both rooted in the temporary folder, which is removed when appDir leaves
    // scope at any return below.
    zvr::project::ProjectData data(appDir.path() + QLatin1Char('/'));
    zvr::project::ProjectStore store(appDir.path() + QLatin1Char('/'), platform, &data, nullptr);
    // Opening writes nothing into the folder: a refused action leaves it as it was.
    store.setOpensWithoutWriting(true);
    data.connectStore(store);
    if (!store.InitOpenProject(dir)) {
        err << "zvrctl action: cannot open the project " << dir << '\n';
        return kActionError;
    }
    // Locating sets the members table's current row. Version and Name are read from it below, and
    // writePause reads the same row.
    zvr::data::Table& members = *data.project().cdsMembers();
    if (const auto found = zvr::members::locateMemberByIdOrName(members, options.value("--member"));
        !found) {
        err << "zvrctl action: " << found.errorText() << '\n';
        return kActionError;
    }
    // An explicit --table wins over the table derived from the member's module type.
    const QString tableName = options.value(
        "--table", actionTableFor(members.value(QStringLiteral("Version")).toString()));
    zvr::data::Table* table = data.project().table(tableName);
    if (!table) {
        err << "zvrctl action: no action table for " << members.value("Version").toString()
            << " (give --table)\n";
        return kActionError;
    }
    if (const zvr::Status opened = store.openTable(table); !opened) {
        err << "zvrctl action: " << opened.errorText() << '\n';
        return kActionError;
    }
    // Filtering is switched off before the row lookup and the before/after listing.
    table->setFiltered(false);
    // A clock timer is found by timer number and line, and other tables by ActionNr. For a clock
    // timer the error message names the timer's first slot.
    const bool found = clockTimer ? zvr::modules::locateTimerLine(*table, timerNr, line)
                                  : table->locate(QStringLiteral("ActionNr"), slot);
    if (!found) {
        err << "zvrctl action: " << members.value("Name").toString() << " has no slot " << slot
            << " in " << tableName << '\n';
        return kActionError;
    }
    // Kept because the fill may move the cursor; the time and On_Off edits return to this row.
    const zvr::data::RowId chosenRow = table->currentRowId();
    // Rows that are timers of two lines, each reported by the slot it goes into.
    const zvr::modules::ModuleType* tableType =
        zvr::modules::moduleTypeOfTable(table->componentName());
    // Decided by the table's own type, not by --timer, so a clock table edited through --slot
    // still reports rows by their line slots.
    const bool clockTable = tableType && tableType->twoLineTimers;
    // Snapshots are keyed by RowId. A row added by the edit appears only in the after listing, so
    // it is printed; a removed row is not printed.
    auto lines = [table, clockTable] {
        QMap<zvr::data::RowId, QString> out;
        for (int i = 0; i < table->recordCount(); ++i)
            out.insert(table->rowIdAt(i), describe(*table, i, clockTable));
        return out;
    };
    // Taken before any edit, so every later change shows up in the comparison.
    const QMap<zvr::data::RowId, QString> before = lines();
    // A pause replaces the fill; target, follower and function are ignored on this path.
    if (pauseLine) {
        if (const zvr::Status s = writePause(members, *table, slot, *pauseLine); !s) {
            err << "zvrctl action: " << s.errorText() << '\n';
            return kActionError;
        }
    } else if (!fieldsOnly) {
        // Target and follower are searched in the lookup view. Each search repositions that view,
        // and pickedMember copies the result into the fill before the next search.
        zvr::data::Table& view = *data.project().cdsLookup();
        if (options.contains("--target")) {
            fill.target = findTarget(view, options.value("--target"), err);
            if (!fill.target)
                return kActionError;
        }
        if (options.contains("--follower")) {
            fill.follower = findTarget(view, options.value("--follower"), err);
            if (!fill.follower)
                return kActionError;
        }
        // A timer line is switched on first, as the clock window's "Data invoegen..." does.
        if (clockTimer) {
            // Runs on the located timer row before fillAction writes into it.
            if (const zvr::Status on = zvr::modules::switchOnActionRow(*table); !on) {
                err << "zvrctl action: " << on.errorText() << '\n';
                return kActionError;
            }
        }
        // A panel register is made ready as the window's "Data invoegen..." does.
        if (panelButton) {
            // Runs on the located register row before the fill.
            if (const zvr::Status ready =
                    zvr::panel::prepareDataInsert(*table, table->currentRowId());
                !ready) {
                err << "zvrctl action: " << ready.errorText() << '\n';
                return kActionError;
            }
        }
        zvr::members::ActionHandOver handOver;
        handOver.setTable(table);
        // Nothing is sent from here: a roll-shutter link is written into the members, and
        // breaking an old pair is not asked but refused.
        const zvr::members::LookupTables tables{&members, nullptr,
                                                [](const QString&) { return false; }};
        // A refusal may come without text and is then reported as "refused".
        if (const zvr::Status filled =
                zvr::members::fillAction(fill, handOver, tables, store.comfortTexts());
            !filled) {
            err << "zvrctl action: "
                << (filled.errorText().isEmpty() ? QStringLiteral("refused") : filled.errorText())
                << '\n';
            return kActionError;
        }
    }
    // Edge names are looked up in this table's edge list. When the name is unknown, the valid
    // names are listed if the table has any.
    if (options.contains("--edge")) {
        const auto flank =
            zvr::modules::flankOfEdgeName(tableName, options.value("--edge"), data.texts());
        if (!flank) {
            const QStringList names = zvr::modules::edgeNamesOf(tableName, data.texts());
            err << "zvrctl action: " << tableName << " has no edge '" << options.value("--edge")
                << "'"
                << (names.isEmpty() ? QString()
                                    : QStringLiteral(" (one of %1)").arg(names.join(", ")))
                << '\n';
            return kActionError;
        }
        // Re-located by ActionNr because the fill or pause may have left the cursor elsewhere.
        if (!table->locate(zvr::data::column::ActionNr, slot)) {
            err << "zvrctl action: no slot " << slot << " in " << tableName << '\n';
            return kActionError;
        }
        if (const zvr::Status s =
                zvr::modules::editActionRow(*table, {{zvr::data::column::Flank, *flank}});
            !s) {
            err << "zvrctl action: " << s.errorText() << '\n';
            return kActionError;
        }
    }
    if (timeFields || onOff) {
        // The row the command was given, wherever a fill left the cursor.
        if (!table->gotoRow(chosenRow)) {
            err << "zvrctl action: the row of slot " << slot << " is gone\n";
            return kActionError;
        }
        zvr::Status set;
        if (timeFields) {
            // Starts from the stored line, so only the given options change. For example, --at
            // alone keeps the stored day, date, description and pulse.
            const auto stored = zvr::modules::currentActionRow(*table);
            zvr::modules::TimerSettings s{
                stored->dayOfWeek, stored->hours,
                stored->minutes,   stored->day,
                stored->month,     table->value(QStringLiteral("ActionInfo")).toString(),
                stored->flank == 1};
            try {
                applyTimerOptions(timerValues, flags, s);
            } catch (const UsageError& e) {
                err << "zvrctl action: " << e.message << '\n';
                return kUsageError;
            }
            set = zvr::modules::storeTimerSettings(*table, s);
        }
        // On_Off is written last, and only while the timer store did not fail.
        if (set && onOff)
            set = zvr::modules::editActionRow(
                *table, {{zvr::data::column::On_Off, flags.contains("--on")}});
        if (!set) {
            err << "zvrctl action: " << set.errorText() << '\n';
            return kActionError;
        }
    }
    // A dry run reports what would change and writes nothing.
    if (!dryRun) {
        // A dry run still edited the in-memory table, which is why the after listing below reports
        // the would-be changes.
        if (const zvr::Status saved = store.saveTable(table); !saved) {
            err << "zvrctl action: " << saved.errorText() << '\n';
            return kActionError;
        }
    }
    // The member's rows that changed, in slot order.
    const QMap<zvr::data::RowId, QString> after = lines();
    // Printed in the table's row order; unchanged rows stay silent, so a run that changes nothing
    // prints nothing.
    for (int i = 0; i < table->recordCount(); ++i) {
        const zvr::data::RowId row = table->rowIdAt(i);
        if (before.value(row) != after.value(row))
            out << after.value(row) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace zvrctl

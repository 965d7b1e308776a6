#include "action_command.h"

#include "cli_args.h"
#include "data/column_names.h"
#include "members/action_fill.h"
#include "members/action_handover.h"
#include "members/default_rows.h"
#include "members/member_by_name.h"
#include "modules/clock_module.h"
#include "modules/module_tables.h"
#include "modules/old_input_module.h"
#include "modules/old_logic_module.h"
#include "panel/panel_buttons.h"
#include "platform/core_platform.h"
#include "project/member_dispatch.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace zvrctl {

namespace {

constexpr int kActionError = 1;

// The action table of a member's module type: the table of the window its type opens.
QString actionTableFor(const QString& version) {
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
    if (const auto found = zvr::members::locateMemberByIdOrName(view, which); !found) {
        err << "zvrctl action: " << found.errorText() << '\n';
        return std::nullopt;
    }
    return zvr::members::pickedMember(view);
}

QString describe(const zvr::data::Table& table, int position) {
    auto text = [&](const char* column) {
        const int c = table.columnIndex(QString::fromLatin1(column));
        return c < 0 ? QString() : table.valueAt(position, c).toString();
    };
    QString line =
        QStringLiteral("slot %1: %2 %3").arg(text("ActionNr"), text("Afct"), text("AName"));
    if (text("ActionID") == QLatin1String("DATAW"))
        line += QStringLiteral(" (%1/%2)").arg(text("DataAd"), text("DataGr"));
    if (text("On_Off") != QLatin1String("true"))
        line += QStringLiteral(" [uit]");
    return line;
}

// The loop rules of the member's module: the relay's or the older logic module's.
const zvr::modules::LogicModuleRules* loopRulesFor(const QString& version) {
    const zvr::modules::ModuleType* type = zvr::modules::moduleTypeOfVersion(version);
    if (!type)
        return nullptr;
    if (type->window == zvr::WindowId::KXW)
        return &zvr::modules::kRelayLogic;
    if (type->window == zvr::WindowId::OldLogic)
        return &zvr::modules::kOldLogic;
    return nullptr;
}

// "--pause 5s" or "--pause 3min": the unit and the count (1..255).
std::optional<std::pair<zvr::modules::PauseUnit, int>> parsePause(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})(s|min)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int count = m.captured(1).toInt();
    if (count < zvr::modules::kPauseMin || count > zvr::modules::kPauseMax)
        return std::nullopt;
    return std::pair{m.captured(2) == QLatin1String("s") ? zvr::modules::PauseUnit::Seconds
                                                         : zvr::modules::PauseUnit::Minutes,
                     count};
}

// The pause line of the loop at the table's current row (slot), by the module's loop rules.
zvr::Status writePause(const zvr::data::Table& members, zvr::data::Table& table, int slot,
                       const std::pair<zvr::modules::PauseUnit, int>& pause) {
    const QString version = members.value(QStringLiteral("Version")).toString();
    const QString name = members.value(QStringLiteral("Name")).toString();
    const zvr::modules::LogicModuleRules* rules = loopRulesFor(version);
    if (!rules)
        return zvr::makeError(QStringLiteral("%1 (%2) has no loop with pauses").arg(name, version));
    if (!rules->loopActions.contains(slot))
        return zvr::makeError(QStringLiteral("slot %1 is no loop line of %2 (%3..%4)")
                                  .arg(slot)
                                  .arg(name)
                                  .arg(rules->loopActions.first)
                                  .arg(rules->loopActions.last));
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
           "                              --table cdsGPNBut: the register of ActionNr N)\n";
}

int runAction(const QStringList& args, QTextStream& out, QTextStream& err) {
    QMap<QString, QString> options;
    const QStringList known = {"--project", "--member",   "--slot",     "--function",
                               "--target",  "--follower", "--value",    "--timer",
                               "--percent", "--table",    "--pause",    "--line",
                               "--screen",  "--switch",   "--register", "--edge"};
    for (int i = 0; i < args.size(); ++i) {
        if (!known.contains(args[i]) || i + 1 >= args.size()) {
            err << "zvrctl action: unexpected '" << args[i] << "'\n";
            printActionUsage(err);
            return kUsageError;
        }
        options.insert(args[i], args[i + 1]);
        ++i;
    }
    const bool pause = options.contains("--pause");
    // A clock module's timer line: --timer T [--line 2] instead of --slot.
    bool clockTimer = false;
    const int timerNr = options.value("--timer").toInt(&clockTimer);
    if (clockTimer)
        options.insert("--slot", QString::number(zvr::modules::timerFirstSlot(timerNr)));
    // A register of a graphic panel's touch switch: --screen S --switch K --register R, or
    // --slot with its ActionNr in the switch table.
    const bool panelButton =
        options.contains("--screen") || options.value("--table") == QLatin1String("cdsGPNBut");
    if (panelButton) {
        options.insert("--table", QStringLiteral("cdsGPNBut"));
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
    for (const char* required : {"--project", "--member", "--slot", "--function"}) {
        if (pause && QLatin1String(required) == QLatin1String("--function"))
            continue; // a pause line has its own function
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
            parseNumber(options.value("--timer"), 1, zvr::modules::kClockTimers,
                        QStringLiteral("timer"));
            line = parseNumber(options.value("--line", "1"), 1, 2, QStringLiteral("line"));
        }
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
    const auto pauseLine = pause ? parsePause(options.value("--pause")) : std::nullopt;
    if (pause && !pauseLine) {
        err << "zvrctl action: --pause is 1..255 followed by s or min (5s, 3min)\n";
        return kUsageError;
    }
    if (!pause) {
        const auto button = zvr::members::functionButtonByName(options.value("--function"));
        if (!button) {
            err << "zvrctl action: unknown function '" << options.value("--function") << "'\n";
            return kUsageError;
        }
        fill.button = *button;
    }
    const QString timer = clockTimer ? QString() : options.value("--timer");
    if (!timer.isEmpty() && timer != QLatin1String("seconds") &&
        timer != QLatin1String("minutes")) {
        err << "zvrctl action: --timer is seconds or minutes\n";
        return kUsageError;
    }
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
    zvr::project::ProjectData data(appDir.path() + QLatin1Char('/'));
    zvr::project::ProjectStore store(appDir.path() + QLatin1Char('/'), platform, &data, nullptr);
    // Opening writes nothing into the folder: a refused action leaves it as it was.
    store.setOpensWithoutWriting(true);
    data.connectStore(store);
    if (!store.InitOpenProject(dir)) {
        err << "zvrctl action: cannot open the project " << dir << '\n';
        return kActionError;
    }
    zvr::data::Table& members = *data.project().cdsMembers();
    if (const auto found = zvr::members::locateMemberByIdOrName(members, options.value("--member"));
        !found) {
        err << "zvrctl action: " << found.errorText() << '\n';
        return kActionError;
    }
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
    table->setFiltered(false);
    const bool found = clockTimer ? zvr::modules::locateTimerLine(*table, timerNr, line)
                                  : table->locate(QStringLiteral("ActionNr"), slot);
    if (!found) {
        err << "zvrctl action: " << members.value("Name").toString() << " has no slot " << slot
            << " in " << tableName << '\n';
        return kActionError;
    }
    auto lines = [table] {
        QMap<zvr::data::RowId, QString> out;
        for (int i = 0; i < table->recordCount(); ++i)
            out.insert(table->rowIdAt(i), describe(*table, i));
        return out;
    };
    const QMap<zvr::data::RowId, QString> before = lines();
    if (pauseLine) {
        if (const zvr::Status s = writePause(members, *table, slot, *pauseLine); !s) {
            err << "zvrctl action: " << s.errorText() << '\n';
            return kActionError;
        }
    } else {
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
            if (const zvr::Status on = zvr::modules::switchOnActionRow(*table); !on) {
                err << "zvrctl action: " << on.errorText() << '\n';
                return kActionError;
            }
        }
        // A panel register is made ready as the window's "Data invoegen..." does.
        if (panelButton) {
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
        if (const zvr::Status filled =
                zvr::members::fillAction(fill, handOver, tables, store.comfortTexts());
            !filled) {
            err << "zvrctl action: "
                << (filled.errorText().isEmpty() ? QStringLiteral("refused") : filled.errorText())
                << '\n';
            return kActionError;
        }
    }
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
    if (const zvr::Status saved = store.saveTable(table); !saved) {
        err << "zvrctl action: " << saved.errorText() << '\n';
        return kActionError;
    }
    // The member's rows that changed, in slot order.
    const QMap<zvr::data::RowId, QString> after = lines();
    for (int i = 0; i < table->recordCount(); ++i) {
        const zvr::data::RowId row = table->rowIdAt(i);
        if (before.value(row) != after.value(row))
            out << after.value(row) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace zvrctl

/*
 * Drives the graphic panel from the command line. parsePanel reads the action word and then offers
 * each argument first to the shared member and target options, the text selections and the
 * text-line and display helpers, and only then to the panel's own options. After that it checks
 * what each action needs. runPanel opens the project, refuses members whose version does not start
 * with gp_1, and branches on the action. Create builds missing records, activate sends one screen
 * code, and keys, text and display go to helper commands. Start stores its settings rows, then
 * sends and saves, while program and verify collect every job's positions first and then send them
 * or compare them with a zvr-sim state file.
 */
#include "panel_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "panel_keys_command.h"
#include "panel_text_command.h"

#include "common/app_dir.h"
#include "data/table.h"
#include "members/table_files.h"
#include "modules/member_module.h"
#include "panel/panel_job.h"
#include "panel/panel_memory.h"
#include "panel/panel_records.h"
#include "panel/panel_settings.h"
#include "project/project_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <optional>

using namespace zvr;

namespace zvrctl {

namespace {

// The take and require calls used on PanelOptions in parsePanel, and its project, member and
// target fields, come from MemberOptions.
struct PanelOptions : MemberOptions {
    QString action;
    std::optional<int> graphic;  // start --graphic, activate --graphic
    std::optional<int> text;     // start --text, activate --text
    QList<panel::PanelJob> jobs; // in the order given
    // Holds the one file given with --bmp. parsePanel copies it into every Picture job, so several
    // --picture options share the same file.
    QString bmp;
    // Path of the zvr-sim state file; only verify requires it.
    QString state;
    PanelKeyOptions keys;       // panel keys
    PanelTextSelections texts;  // program / verify: --text S[:L], --display N
    PanelTextLine line;         // panel text
    PanelDisplayChange display; // panel display
};

// Appends the job with an empty picture file. parsePanel fills that in from --bmp after all
// arguments are read, so --bmp may come before or after --picture.
void chooseJob(PanelOptions& o, panel::PanelJob::Kind kind, int number) {
    o.jobs.append(panel::PanelJob{kind, number, {}});
}

PanelOptions parsePanel(const QStringList& args) {
    PanelOptions o;
    if (args.isEmpty())
        throw UsageError(
            QStringLiteral("'panel' needs create, start, program, activate or verify"));
    // The first argument is always taken as the action and options start at index 1. An unknown
    // action word is caught only later, in runPanel.
    o.action = args.first();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // The order of the claimers matters. texts.take is given the action, so for program and
        // verify it can claim --text and --display and add jobs in order, while for other actions
        // --text falls through to the screen number below. The text-line and display options are
        // offered only for their own actions.
        if (o.take(args, i) || o.texts.take(o.action, args, i, o.jobs) ||
            (o.action == QLatin1String("text") && o.line.take(args, i)) ||
            (o.action == QLatin1String("display") && o.display.take(args, i)))
            continue;
        const QString& a = args[i];
        // Screen numbers are 1..16 here; for activate, text screens are narrowed to 1..8 further
        // down.
        if (a == QLatin1String("--graphic"))
            o.graphic = parseNumber(takeValue(args, i), 1, 16, QStringLiteral("graphic"));
        else if (a == QLatin1String("--text"))
            o.text = parseNumber(takeValue(args, i), 1, 16, QStringLiteral("text"));
        else if (a == QLatin1String("--start"))
            chooseJob(o, panel::PanelJob::Kind::Start, 0);
        else if (a == QLatin1String("--sensor"))
            chooseJob(o, panel::PanelJob::Kind::Sensor,
                      parseNumber(takeValue(args, i), 1, 16, QStringLiteral("sensor")));
        else if (a == QLatin1String("--picture"))
            chooseJob(o, panel::PanelJob::Kind::Picture,
                      parseNumber(takeValue(args, i), 1, 16, QStringLiteral("picture")));
        else if (a == QLatin1String("--timer") || a == QLatin1String("--timers"))
            chooseJob(o, panel::PanelJob::Kind::Timer,
                      a == QLatin1String("--timers")
                          ? 0
                          : parseNumber(takeValue(args, i), 1, 83, QStringLiteral("timer")));
        else if (a == QLatin1String("--switch") || a == QLatin1String("--switches"))
            o.jobs.append(parseSwitches(takeValue(args, i), a == QLatin1String("--switches")));
        else if (o.keys.take(args, i))
            continue;
        else if (a == QLatin1String("--bmp"))
            o.bmp = takeValue(args, i);
        else if (a == QLatin1String("--state"))
            o.state = takeValue(args, i);
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // picture records whether any Picture job exists, so that a lone --bmp can be refused below.
    bool picture = false;
    for (panel::PanelJob& job : o.jobs) {
        if (job.kind == panel::PanelJob::Kind::Picture) {
            job.pictureFile = o.bmp;
            picture = true;
        }
    }
    const QString command = QStringLiteral("panel ") + o.action;
    // create, verify and keys only need --project and --member. Every other action goes through
    // require with its command name.
    if (o.action == QLatin1String("create") || o.action == QLatin1String("verify") ||
        o.action == QLatin1String("keys")) {
        if (o.project.isEmpty() || o.member.isEmpty())
            throw UsageError(
                QStringLiteral("'%1' needs --project DIR and --member M").arg(command));
    } else {
        o.require(command);
    }
    // program and verify without any job would send or compare nothing, so they are refused.
    const bool needsJob =
        o.action == QLatin1String("program") || o.action == QLatin1String("verify");
    if (needsJob && o.jobs.isEmpty())
        throw UsageError(
            QStringLiteral("'%1' needs --start, --sensor S, --picture S, --switch S:K, "
                           "--switches S:A-B, --text S[:L], --display N, --timer N or --timers")
                .arg(command));
    if (o.action == QLatin1String("keys"))
        o.keys.check();
    if (o.action == QLatin1String("text"))
        o.line.check();
    if (o.action == QLatin1String("display"))
        o.display.check();
    if (!o.bmp.isEmpty() && !picture)
        throw UsageError(QStringLiteral("--bmp goes with --picture S"));
    if (o.action == QLatin1String("verify") && o.state.isEmpty())
        throw UsageError(QStringLiteral("'panel verify' needs --state FILE"));
    if (o.action == QLatin1String("start") && (!o.graphic || !o.text))
        throw UsageError(QStringLiteral("'panel start' needs --graphic G and --text T"));
    // activate needs exactly one of --text and --graphic. Giving both or neither makes the two
    // has_value results equal, and that is refused.
    if (o.action == QLatin1String("activate") && o.graphic.has_value() == o.text.has_value())
        throw UsageError(QStringLiteral("'panel activate' needs --text T or --graphic G"));
    if (o.action == QLatin1String("activate") && o.text && *o.text > 8)
        throw UsageError(QStringLiteral("text screens 1 to 8 can be activated"));
    return o;
}

// Prints the message with the panel prefix and returns kFailed, so each branch can report and exit
// in a single return.
int fail(const QString& text, QTextStream& err) {
    err << "zvrctl panel: " << text << Qt::endl;
    return kFailed;
}

// The program directory, resolved from the process arguments and the executable's directory, is
// handed to PanelPlace.
QString programDir() {
    return resolveAppDir(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
}

// The panel's positions in the state file of zvr-sim: what its sequences wrote.
Result<std::map<int, bus::Telegram>> panelInState(const QString& path, int group, int address) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (doc.isNull())
        return makeError(QStringLiteral("%1: %2").arg(path, parsed.errorString()));
    // Modules are matched on group and address. The first match is returned and any later
    // duplicate is ignored.
    for (const QJsonValue module : doc.object().value(QStringLiteral("modules")).toArray()) {
        const QJsonObject m = module.toObject();
        if (m.value(QStringLiteral("group")).toInt() != group ||
            m.value(QStringLiteral("address")).toInt() != address)
            continue;
        std::map<int, bus::Telegram> written;
        for (const QJsonValue page : m.value(QStringLiteral("pages")).toArray()) {
            const QJsonObject p = page.toObject();
            const int bank = p.value(QStringLiteral("bank")).toInt();
            const int number = p.value(QStringLiteral("page")).toInt();
            // Each written entry is read as [position, byte0, byte1] and keyed by pageKey(bank,
            // page, position). A later entry for the same key overwrites an earlier one, and
            // missing numbers read as 0.
            for (const QJsonValue w : p.value(QStringLiteral("written")).toArray()) {
                const QJsonArray a = w.toArray();
                written[panel::pageKey(bank, number, a.at(0).toInt())] =
                    bus::Telegram::raw(a.at(1).toInt(), a.at(2).toInt());
            }
        }
        return written;
    }
    // A state file without this panel is an error rather than an empty map, so verify stops
    // instead of reporting every position as missing.
    return makeError(QStringLiteral("%1 has no module at %2/%3").arg(path).arg(group).arg(address));
}

// Looks up each expected position among what the panel wrote. A position the panel never wrote
// counts as wrong and shows "-- --" as its panel bytes.
int verify(const PanelOptions& o, const modules::ModuleMember& m,
           const QList<panel::PositionValue>& expected, QTextStream& out, QTextStream& err) {
    const auto written = panelInState(o.state, m.group(), m.address());
    if (!written)
        return fail(written.errorText(), err);
    int wrong = 0;
    for (const panel::PositionValue& v : expected) {
        const auto it = written->find(panel::pageKey(v.at.bank, v.at.page, v.at.position));
        const bool ok = it != written->end() && it->second == v.value;
        if (!ok)
            ++wrong;
        const QString panelBytes =
            it == written->end()
                ? QStringLiteral("-- --")
                : QStringLiteral("%1 %2").arg(it->second.byte0, 3).arg(it->second.byte1, 3);
        // Yields e.g. "bank 1 page   2 position  10:  12  34 |  12  34 Ok", with the panel's bytes
        // left of the bar and the project's bytes and the verdict right of it.
        out << QStringLiteral("bank %1 page %2 position %3: %4 | %5 %6 %7\n")
                   .arg(v.at.bank)
                   .arg(v.at.page, 3)
                   .arg(v.at.position, 3)
                   .arg(panelBytes)
                   .arg(v.value.byte0, 3)
                   .arg(v.value.byte1, 3)
                   .arg(ok ? QStringLiteral("Ok") : QStringLiteral("Niet Ok"));
    }
    // Exit code 0 only when no position is wrong. An empty expected list also prints "Ok: 0
    // positions" and returns 0.
    out << (wrong == 0
                ? QStringLiteral("Ok: %1 positions\n").arg(expected.size())
                : QStringLiteral("Niet Ok: %1 of %2 positions\n").arg(wrong).arg(expected.size()));
    out.flush();
    return wrong == 0 ? 0 : kFailed;
}

} // namespace

void printPanelUsage(QTextStream& out) {
    out << "  zvrctl panel create --project DIR --member M\n"
           "      the graphic panel's records in its five tables: the rows it lacks (a creation\n"
           "      that stopped halfway is completed), the tables that get rows written together\n"
           "  zvrctl panel start --graphic G --text T --project DIR --member M (link | --dry-run)\n"
           "      stores and programs the start screens (rows 2 and 3)\n"
           "  zvrctl panel program (--start | --sensor S | --picture S [--bmp FILE]) ...\n"
           "         --project DIR --member M (link | --dry-run)\n"
           "      programs the start rows, sensors' rows or screen pictures, in the order given;\n"
           "      --switch S:K programs switch K (1-60) of screen S (36 telegrams),\n"
           "      --switches S:1-30 or S:31-60 thirty switches of screen S,\n"
           "      --timer N (1-83) a clock timer with its text (33 telegrams), --timers all 83\n"
           "  zvrctl panel activate (--text T | --graphic G) --project DIR --member M (link | "
           "--dry-run)\n"
           "      shows a text screen (1-8) or graphic screen (1-16) on the panel\n"
           "  zvrctl panel keys (--clock S | --display N --location LB|RB|LO|RO --screen S)\n"
           "         --project DIR --member M\n"
           "      lays out the standard clock keys of screen S, or the keys of display N (1-8)\n"
           "      at a corner of screen S, in the switch rows only (nothing is sent)\n"
           "  zvrctl panel verify (--start | --sensor S | --picture S [--bmp FILE]) ...\n"
           "         --project DIR --member M --state FILE\n"
           "      per position the panel's bytes in zvr-sim's state file against the project's;\n"
           "      exit 0 only when all are Ok\n";
    printPanelTextUsage(out);
}

// A UsageError thrown while parsing or in any branch is caught once at the end and returns
// kUsageError. Other errors go through fail and return kFailed.
int runPanel(const QStringList& args, QTextStream& out, QTextStream& err) {
    try {
        const PanelOptions o = parsePanel(args);
        modules::HeadlessProject project;
        if (const Status s = project.open(o.project); !s)
            return fail(s.errorText(), err);
        const auto selected = project.selectMember(o.member);
        if (!selected)
            return fail(selected.errorText(), err);
        const modules::ModuleMember& m = selected->member;
        // Only members whose version starts with gp_1 count as graphic panels. Any other member
        // stops before any panel table is opened or changed.
        if (!m.version().startsWith(QLatin1String("gp_1")))
            return fail(
                QStringLiteral("%1 (%2) is no graphic panel").arg(m.member.name, m.version()), err);
        members::FolderTableFiles files(project.data(), o.project);
        const panel::PanelPlace place{project.data(), files, o.project, programDir()};
        const QString memberId = m.member.memberId;

        // Prints the number of rows and tables, and appends the table names only when there are
        // any.
        if (o.action == QLatin1String("create")) {
            const auto made = panel::CreateGPNModule(project.data(), files, memberId);
            if (!made)
                return fail(made.errorText(), err);
            out << made->rows << " rows in " << made->tables.size() << " tables"
                << (made->tables.isEmpty()
                        ? QString()
                        : QStringLiteral(": ") + made->tables.join(QLatin1Char(' ')))
                << Qt::endl;
            return 0;
        }
        if (o.action == QLatin1String("activate")) {
            // parsePanel has ensured exactly one of text and graphic, and their ranges, so the
            // screen-code lookups are dereferenced without a further check.
            const int code =
                o.text ? *panel::textScreenCode(*o.text) : *panel::graphicScreenCode(*o.graphic);
            return sendOrPrint(o.target, panel::activateScreen(m.group(), m.address(), code), out,
                               err);
        }
        if (o.action == QLatin1String("keys"))
            return placePanelKeys(o.keys, project.data(), files, memberId, out, err);
        if (o.action == QLatin1String("text"))
            return storeAndProgramTextLine(o.line, o.target, project.data(), files, m, out, err);
        if (o.action == QLatin1String("display"))
            return storeAndProgramDisplay(o.display, o.target, project.data(), files, m, out, err);
        QList<panel::PanelJob> jobs = o.jobs;
        if (o.action == QLatin1String("start")) {
            // The start rows are stored in the open settings table before the Start job's
            // positions are worked out below.
            data::Table* settings = project.data().projectTable(QStringLiteral("cdsGPNSettings"));
            if (const Status s = files.openTable(*settings); !s)
                return fail(s.errorText(), err);
            const Status stored = panel::storeSettingsRows(
                *settings, memberId, panel::startRows(*o.graphic - 1, *o.text - 1));
            if (!stored)
                return fail(stored.errorText(), err);
            // Saved once sent (not on a dry run, nor when sending failed).
            const auto positions =
                panel::jobPositions(place, memberId, m.group(), m.address(),
                                    panel::PanelJob{panel::PanelJob::Kind::Start, 0, {}});
            if (!positions)
                return fail(positions.errorText(), err);
            return sendThenSave(o.target, panel::writePositions(m.group(), m.address(), *positions),
                                *settings, files, out, err);
        } else if (o.action != QLatin1String("program") && o.action != QLatin1String("verify")) {
            throw UsageError(QStringLiteral("unknown action '%1'").arg(o.action));
        }
        // The text selections' refusal stops only program; verify goes ahead regardless.
        if (const QString refused = o.texts.refusal(jobs);
            !refused.isEmpty() && o.action == QLatin1String("program"))
            return fail(refused, err);
        // Every part is worked out before anything is sent or checked.
        QList<panel::PositionValue> positions;
        QStringList notes;
        // Positions are concatenated in job order, so telegrams follow the order in which the
        // options were given. The first job that fails ends the command.
        for (const panel::PanelJob& job : jobs) {
            const auto part =
                panel::jobPositions(place, memberId, m.group(), m.address(), job, &notes);
            if (!part)
                return fail(part.errorText(), err);
            positions += *part;
        }
        // Notes from all jobs are printed to err together, before anything is verified or sent.
        for (const QString& note : notes)
            err << "zvrctl panel: " << note << Qt::endl;
        if (o.action == QLatin1String("verify"))
            return verify(o, m, positions, out, err);
        return sendOrPrint(o.target, panel::writePositions(m.group(), m.address(), positions), out,
                           err);
    } catch (const UsageError& e) {
        err << "zvrctl panel: " << e.message << Qt::endl;
        return kUsageError;
    }
}

} // namespace zvrctl

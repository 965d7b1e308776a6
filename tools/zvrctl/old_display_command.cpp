/*
 * Implements the three old-display subcommands, which runOldDisplay dispatches to runRegime,
 * runDeviation or runTexts. Each of these parses its options with parse and required, then hands
 * store a lambda that turns those options into row writes once the project is open. store opens
 * the member's window table, creates default rows when the member has none, applies the writes and
 * saves the table. Nothing is sent to a module here. Usage errors return before the project is
 * opened, and failures after opening are reported on err with the subcommand's name.
 */
#include "old_display_command.h"

#include "cli_args.h"
#include "cli_member.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "members/member_by_name.h"
#include "modules/module_tables.h"
#include "modules/old_display_module.h"
#include "project/project_data.h"

#include <QHash>

#include <functional>

#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// The options of one subcommand: --project, --member and the subcommand's own, each with a
// value unless it is a flag.
struct Options {
    QString project;
    QString member;
    // Valued options keyed by their flag text, e.g. "--regime" -> "3". A repeated option keeps its
    // last value, because QHash::insert replaces the earlier one.
    QHash<QString, QString> values;
    // Flags in the order seen. Only their presence is tested later, so repeating one has no
    // further effect.
    QStringList flags;
};

// Walks args once, with takeValue taking each option's value. --project and --member are checked
// only after the whole list, so they may appear anywhere. Any argument that is neither shared,
// valued nor a flag is a usage error.
Options parse(const QStringList& args, const QStringList& valued, const QStringList& flags,
              const QString& command) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--project"))
            o.project = takeValue(args, i);
        else if (a == QLatin1String("--member"))
            o.member = takeValue(args, i);
        else if (valued.contains(a))
            o.values.insert(a, takeValue(args, i));
        else if (flags.contains(a))
            o.flags << a;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    if (o.project.isEmpty() || o.member.isEmpty())
        throw UsageError(
            QStringLiteral("'old-display %1' needs --project and --member").arg(command));
    return o;
}

// Checks only presence. An option given with an empty value passes here and is left to the later
// value checks.
QString required(const Options& o, const QString& option, const QString& command) {
    if (!o.values.contains(option))
        throw UsageError(QStringLiteral("'old-display %1' needs %2").arg(command, option));
    return o.values.value(option);
}

// The display opened, the rows stored as "Bewaren" stores them and the table saved. A member
// without rows gets its default rows first, as its window makes them.
int store(const Options& o, WindowId window, const QString& expected, const QString& who,
          const std::function<Result<QList<RowWrite>>(HeadlessProject&)>& writesOf,
          QTextStream& out, QTextStream& err) {
    HeadlessProject project;
    MemberOptions member;
    member.project = o.project;
    member.member = o.member;
    // openMember is given who and err. On failure this returns kFailed without printing a message
    // of its own.
    const auto opened = openMember(project, member, {window}, who, err, expected);
    if (!opened)
        return kFailed;
    // The writes are computed only after opening, because the lambdas look up members or read rows
    // through the open project. A rejected value there counts as a usage error (kUsageError), not
    // a failure.
    const auto writes = writesOf(project);
    if (!writes) {
        err << who << ": " << writes.errorText() << Qt::endl;
        return kUsageError;
    }
    data::Table& actions = *opened->actions;
    const QString memberId = opened->member.member.memberId;
    // Filtering is switched off before the row check and the writes, so both work on the
    // unfiltered table.
    actions.setFiltered(false);
    if (!memberHasRows(actions)) {
        if (const Status s = createMemberDefaultRows(*opened->type, actions, memberId); !s) {
            err << who << ": " << s.errorText() << Qt::endl;
            return kFailed;
        }
    }
    // If storing fails, the save below is never reached, so the table file on disk stays as it
    // was.
    if (const Status s = storeRowWrites(actions, memberId, *writes); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    if (const Status s = project.saveTable(actions); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    // Prints e.g. "stored rows 11 12 13 of <name>", listing each write's action number in write
    // order.
    out << "stored rows";
    for (const RowWrite& w : *writes)
        out << ' ' << w.actionNr;
    out << " of " << opened->member.member.name << Qt::endl;
    return 0;
}

// The MemberID of a member named on the command line (MemberID or a name only one member has).
Result<QString> memberIdOf(HeadlessProject& project, const QString& which) {
    // Names and MemberIDs are resolved through the project's cdsLookup1 table. A project without
    // that table yields an error instead of a lookup.
    data::Table* view = project.data().project().cdsLookup1();
    if (!view)
        return makeError(QStringLiteral("the project has no member view"));
    return members::locateMemberByIdOrName(*view, which);
}

// The regime number is range-checked (1..kOldDisplayRegimes) while parsing. --text and --setpoint
// only have to be present here, because typedRegime validates their values inside the lambda.
int runRegime(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl old-display regime");
    Options o;
    int regime = 0;
    try {
        o = parse(args,
                  {QStringLiteral("--regime"), QStringLiteral("--text"),
                   QStringLiteral("--setpoint"), QStringLiteral("--sensor")},
                  {QStringLiteral("--cool")}, QStringLiteral("regime"));
        regime = parseNumber(required(o, QStringLiteral("--regime"), QStringLiteral("regime")), 1,
                             kOldDisplayRegimes, QStringLiteral("regime"));
        required(o, QStringLiteral("--text"), QStringLiteral("regime"));
        required(o, QStringLiteral("--setpoint"), QStringLiteral("regime"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    // The lambda captures o and regime by reference and runs inside store, while both are still
    // alive.
    return store(
        o, WindowId::OldDisplay, QStringLiteral("thermostat display"), who,
        [&](HeadlessProject& project) -> Result<QList<RowWrite>> {
            QString sensorId;
            // --sensor is optional. Without it, sensorId stays empty and is passed to typedRegime
            // as such.
            if (o.values.contains(QStringLiteral("--sensor"))) {
                const auto found = memberIdOf(project, o.values.value(QStringLiteral("--sensor")));
                if (!found)
                    return found.error();
                sensorId = *found;
            }
            // --cool is a flag, so cooling is chosen by its presence alone.
            const auto values = typedRegime(o.values.value(QStringLiteral("--text")),
                                            o.values.value(QStringLiteral("--setpoint")),
                                            o.flags.contains(QStringLiteral("--cool")), sensorId);
            if (!values)
                return values.error();
            return regimeWrites(regime, *values);
        },
        out, err);
}

// Only the presence of --value is checked here. The text goes unparsed to deviationWrites, which
// turns it into rows or an error.
int runDeviation(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl old-display deviation");
    Options o;
    try {
        o = parse(args, {QStringLiteral("--value")}, {}, QStringLiteral("deviation"));
        required(o, QStringLiteral("--value"), QStringLiteral("deviation"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    return store(
        o, WindowId::OldDisplay, QStringLiteral("thermostat display"), who,
        [&](HeadlessProject&) {
            return deviationWrites(o.values.value(QStringLiteral("--value")));
        },
        out, err);
}

// The order is significant: runTexts reads textOptions()[i] for slot i, so --uit fills texts[0]
// and --vol-af fills texts[6]. The list is built once on first use.
const QStringList& textOptions() {
    static const QStringList options = {QStringLiteral("--uit"),   QStringLiteral("--k1"),
                                        QStringLiteral("--k2"),    QStringLiteral("--k3"),
                                        QStringLiteral("--k4"),    QStringLiteral("--vol-op"),
                                        QStringLiteral("--vol-af")};
    return options;
}

// Every option is optional, so with only --project and --member the page is rewritten as it
// already stands.
int runTexts(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl old-display texts");
    Options o;
    try {
        o = parse(args, textOptions() + QStringList{QStringLiteral("--amplifier")}, {},
                  QStringLiteral("texts"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    return store(
        o, WindowId::OldDisplayM, QStringLiteral("music display"), who,
        [&](HeadlessProject& project) -> Result<QList<RowWrite>> {
            // What is not given is kept as the rows hold it.
            data::Table& actions = *project.data().project().cdsOldDisplay();
            // Unfiltered, so musicDisplayOf reads every row of the table rather than a filtered
            // subset.
            actions.setFiltered(false);
            MusicDisplayPage page = musicDisplayOf(rowsInView(actions));
            if (o.values.contains(QStringLiteral("--amplifier"))) {
                const auto found =
                    memberIdOf(project, o.values.value(QStringLiteral("--amplifier")));
                if (!found)
                    return found.error();
                page.amplifierId = *found;
            }
            // A page read with fewer texts is padded with empty strings, so every slot below
            // kOldMusicTexts exists before it is assigned.
            while (page.texts.size() < kOldMusicTexts)
                page.texts << QString();
            // Only options actually given overwrite a slot. For example, --k2 X changes texts[2]
            // and leaves the other texts as read.
            for (int i = 0; i < kOldMusicTexts; ++i) {
                if (o.values.contains(textOptions()[i]))
                    page.texts[i] = o.values.value(textOptions()[i]);
            }
            // The merged page is checked as a whole, so a stored text that checkMusicDisplayPage
            // rejects blocks the command even when that text was not given.
            if (const Status s = checkMusicDisplayPage(page); !s)
                return s.error();
            return musicDisplayWrites(page);
        },
        out, err);
}

} // namespace

void printOldDisplayUsage(QTextStream& out) {
    out << "  zvrctl old-display regime --project DIR --member NAME|MEMBERID --regime K\n"
           "         --text T --setpoint V [--cool] [--sensor NAME|MEMBERID]\n"
           "      stores an older thermostat display's regime K (1..5): its description (at\n"
           "      most 8 characters), set value (5..35), heating or cooling and sensor link\n"
           "  zvrctl old-display deviation --project DIR --member NAME|MEMBERID --value D\n"
           "      stores its deviation (-3 to 3 in steps of 0.5, as \"-1.5\")\n"
           "  zvrctl old-display texts --project DIR --member NAME|MEMBERID\n"
           "         [--amplifier NAME|MEMBERID] [--uit T] [--k1 T] [--k2 T] [--k3 T] [--k4 T]\n"
           "         [--vol-op T] [--vol-af T]\n"
           "      stores an older music display's amplifier link and texts (at most 8\n"
           "      characters; what is not given stays)\n"
           "      each stores the rows as \"Bewaren\" does; `zvrctl program` sends them\n";
}

// runSubcommand chooses among the three handlers named here, with printOldDisplayUsage as the
// usage text.
int runOldDisplay(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runSubcommand(QStringLiteral("old-display"), args,
                         {{"regime", runRegime}, {"deviation", runDeviation}, {"texts", runTexts}},
                         printOldDisplayUsage, out, err);
}

} // namespace zvrctl

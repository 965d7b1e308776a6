/*
 * Implements the four clock subcommands that runClock hands out: set, read, timer and timers. Each
 * one parses its arguments with parseOptions, opens the project headlessly and picks a member of
 * the right window kind. set and timer build a bus sequence and pass it to sendOrPrint, whose
 * result becomes their exit code. read opens a link itself, registers a read-back wait on the
 * interpreter's router and collects the reply's fields in a FieldCatcher. timer writes the changed
 * settings into the member's actions table and saves it before programming, unless --dry-run is
 * given, and timers only reads the table.
 */
#include "clock_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"
#include "field_catcher.h"
#include "old_clock_command.h"
#include "timer_options.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "data/table.h"
#include "modules/clock_module.h"
#include "modules/member_module.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"
#include "platform/core_platform.h"

#include <QHash>

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// Extends MemberOptions so that its take and require handle the shared member and target options,
// while the two fields below keep whatever the subcommand itself accepts.
struct ClockOptions : MemberOptions {
    // A value option given twice keeps the last value, because QHash::insert replaces the earlier
    // entry.
    QHash<QString, QString> values; // the command's own options with a value
    // A repeated flag is listed twice; the callers only ever test it with contains.
    QStringList flags;              // and without
};

// Each argument is offered to the shared options first, then to withValue, then to flags. Anything
// else throws UsageError, so an unknown option stops the command before any project is opened.
ClockOptions parseOptions(const QString& command, const QStringList& args,
                          const QStringList& withValue, const QStringList& flags = {}) {
    ClockOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (o.take(args, i))
            continue;
        if (withValue.contains(a))
            o.values.insert(a, takeValue(args, i));
        else if (flags.contains(a))
            o.flags << a;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // Runs after the loop so it sees every option regardless of order; the command name lets its
    // message say, for example, "clock set".
    o.require(QStringLiteral("clock ") + command);
    return o;
}

// Accepts only an AGD member, the clock module. read, timer and timers use this; set widens the
// choice with clockSetWindows.
std::optional<HeadlessProject::Member> clockMember(HeadlessProject& project, const ClockOptions& o,
                                                   const QString& who, QTextStream& err) {
    return openMember(project, o, {WindowId::AGD}, who, err, QStringLiteral("clock module"));
}

// The members clock set serves: the clock module, and, as the older clock display, that and a
// graphic panel (whose member comes up as any of the panel's windows: they share its patterns).
QList<WindowId> clockSetWindows() {
    QList<WindowId> windows = {WindowId::AGD, WindowId::OldKlok};
    // The panel type's pattern list is compared as a whole. Every module type with an equal list
    // joins the windows, and that includes GPNKlok itself.
    const QStringList panel = moduleTypeFor(WindowId::GPNKlok)->versionPatterns;
    for (const ModuleType& type : moduleTypes()) {
        if (type.versionPatterns == panel)
            windows << type.window;
    }
    return windows;
}

// zvrctl clock set: one reading of the given time, or of the computer's clock, as the three
// slots in one sequence. The computer's clock is only read.
int runSet(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl clock set");
    ClockOptions o;
    // Left as an invalid QDateTime unless --time is given; that invalidity is what later selects
    // the computer's clock.
    QDateTime moment;
    try {
        o = parseOptions(QStringLiteral("set"), args,
                         {QStringLiteral("--time"), QStringLiteral("--weekday")});
        if (o.values.contains(QStringLiteral("--time"))) {
            // A string that does not match the format exactly gives an invalid QDateTime, which is
            // reported as a usage error.
            moment = QDateTime::fromString(o.values.value(QStringLiteral("--time")),
                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!moment.isValid())
                throw UsageError(QStringLiteral("--time is \"YYYY-MM-DD HH:MM:SS\""));
        }
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member =
        openMember(project, o, clockSetWindows(), who, err, QStringLiteral("clock module"));
    if (!member)
        return kFailed;
    if (!moment.isValid())
        moment = CorePlatform().now();
    // Any window other than AGD, meaning the older clock or a graphic panel, goes to setOldClock.
    // If --weekday was not given, QHash::value passes an empty string.
    if (member->type->window != WindowId::AGD)
        return setOldClock(o.target, member->member, moment,
                           o.values.value(QStringLiteral("--weekday")), who, out, err);
    // --weekday can only be judged once the member's kind is known, so it fails here with
    // kUsageError even though parsing succeeded.
    if (o.values.contains(QStringLiteral("--weekday"))) {
        err << who
            << ": --weekday is for an older clock display (the clock module takes the "
               "date's)"
            << Qt::endl;
        return kUsageError;
    }
    const ClockTime time = clockTimeOf(moment);
    const auto sequence = setClockSequence(member->member, time);
    // setClockSequence can refuse the time; its error text is reported and nothing is sent.
    if (!sequence) {
        err << who << ": " << sequence.errorText() << Qt::endl;
        return kFailed;
    }
    const int sent = sendOrPrint(o.target, *sequence, out, err);
    // The clock line is printed only after a real send that returned 0. A dry run's output is just
    // the printed sequence.
    if (sent == 0 && !o.target.dryRun)
        out << clockLine(time) << Qt::endl;
    return sent;
}

// zvrctl clock read: code 13, the six values as the clock line; exit 1 when they did not all
// come.
int runRead(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl clock read");
    ClockOptions o;
    try {
        o = parseOptions(QStringLiteral("read"), args, {});
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = clockMember(project, o, who, err);
    if (!member)
        return kFailed;
    // The type's "cbAskTime" read-back supplies the request code, the flag used for routing, and
    // the ordered field names checked below.
    const ReadBack* time = readBack(*member->type, QStringLiteral("cbAskTime"));
    const bus::Sequence request = readRequest(member->member, time->code);
    // A dry run prints the request and never opens a link.
    if (o.target.dryRun)
        return sendOrPrint(o.target, request, out, err);
    const std::unique_ptr<bus::Link> link = openLink(o.target.link, who, err);
    if (!link)
        return kFailed;
    bus::Sender sender;
    sender.addLink(link.get());
    bus::TelegramInterpreter interpreter;
    // Every received telegram goes to the interpreter, whose router passes read-back replies to
    // the registered waits.
    QObject::connect(link.get(), &bus::Link::telegramReceived, &interpreter,
                     [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
    FieldCatcher catcher; // the six fields, as the window's edits get them
    // The wait is keyed as "<window class>.<flag>" and owned by the catcher. A null result means
    // the router has no route for that key.
    bus::ReadBackWait* wait = interpreter.router().registerWait(
        member->type->windowClass() + QStringLiteral(".") + time->flag, &catcher);
    if (!wait) {
        err << who << ": " << time->flag << " is not routed" << Qt::endl;
        return kFailed;
    }
    // The wait is armed with the request before the request is sent, so it is already in place
    // when the echo and the reply come back.
    wait->armAfterEcho(request);
    sender.send(request);
    // Stops when the wait is no longer armed, when the catcher reports expiry or when the link
    // goes down; the wait lasts at most four read-back timeouts.
    waitFor([&] { return !wait->isArmed() || catcher.expired || !link->isUp(); },
            4 * bus::kReadBackTimeoutMs);
    // Unregistered before any return, so the router keeps no pointer to the stack-held catcher.
    interpreter.router().unregisterOwner(&catcher);
    // Completeness is judged by count: with 4 of 6 fields caught, the command exits kFailed and
    // prints "4 van 6".
    if (catcher.fields.size() < time->fields.size()) {
        err << who << ": de moduletijd kwam niet volledig (" << catcher.fields.size() << " van "
            << time->fields.size() << " waarden)" << Qt::endl;
        return kFailed;
    }
    // f(i) looks up the i-th field name of the read-back. The six values reach clockLine in the
    // read-back's order.
    const auto f = [&catcher, time](int i) { return catcher.fields.value(time->fields[i]); };
    out << clockLine({f(0), f(1), f(2), f(3), f(4), f(5)}) << Qt::endl;
    return 0;
}

// zvrctl clock timer: line 1's time stored as "Prog Actie" stores it, then the timer's five
// slots programmed. --dry-run prints them and stores nothing.
int runTimer(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl clock timer");
    ClockOptions o;
    int timer = 0;
    try {
        // Value options are --timer plus timerValueOptions(); flags are timerFlagOptions() plus
        // --on and --off.
        o = parseOptions(QStringLiteral("timer"), args,
                         QStringList{QStringLiteral("--timer")} + timerValueOptions(),
                         timerFlagOptions() +
                             QStringList{QStringLiteral("--on"), QStringLiteral("--off")});
        if (!o.values.contains(QStringLiteral("--timer")))
            throw UsageError(QStringLiteral("'clock timer' needs --timer"));
        // parseNumber throws unless --timer lies between 1 and kClockTimers.
        timer = parseNumber(o.values.value(QStringLiteral("--timer")), 1, kClockTimers,
                            QStringLiteral("--timer"));
        // Contradictory flag pairs are rejected before the project is opened.
        if (o.flags.contains(QStringLiteral("--pulse")) &&
            o.flags.contains(QStringLiteral("--no-pulse")))
            throw UsageError(QStringLiteral("--pulse and --no-pulse exclude each other"));
        if (o.flags.contains(QStringLiteral("--on")) && o.flags.contains(QStringLiteral("--off")))
            throw UsageError(QStringLiteral("--on and --off exclude each other"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = clockMember(project, o, who, err);
    if (!member)
        return kFailed;
    data::Table& actions = *member->actions;
    if (!locateTimerLine(actions, timer, 1)) {
        err << who << ": " << member->member.member.name << " has no rows for timer " << timer
            << Qt::endl;
        return kFailed;
    }
    const ActionRow stored = *currentActionRow(actions);
    // The settings start from the stored row, so any option not given keeps its stored value;
    // pulse is true only when flank is 1.
    TimerSettings s{stored.dayOfWeek, stored.hours,
                    stored.minutes,   stored.day,
                    stored.month,     actions.value(QStringLiteral("ActionInfo")).toString(),
                    stored.flank == 1};
    bool on = stored.onOff;
    try {
        // applyTimerOptions can still reject a value after the project is open; the command then
        // exits as a usage error with nothing stored.
        applyTimerOptions(o.values, o.flags, s);
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    if (o.flags.contains(QStringLiteral("--on")) || o.flags.contains(QStringLiteral("--off")))
        on = o.flags.contains(QStringLiteral("--on"));

    if (!o.target.dryRun) {
        // Each step runs only if the previous one succeeded, so the first failure's text is
        // reported and nothing is sent.
        Status done = storeTimerSettings(actions, s);
        if (done)
            done = editActionRow(actions, {{QStringLiteral("On_Off"), on}});
        if (done)
            done = project.saveTable(actions);
        if (!done) {
            err << who << ": " << done.errorText() << Qt::endl;
            return kFailed;
        }
    }
    auto lines = timerLines(rowsInView(actions), timer);
    if (!lines) {
        err << who << ": timer " << timer << " lacks a line" << Qt::endl;
        return kFailed;
    }
    // A dry run programs what would be stored.
    ActionRow& line1 = lines->first;
    // Only the timing, flank and on/off fields are copied. The info text reaches only the summary
    // line printed after sending.
    line1.dayOfWeek = s.dayOfWeek;
    line1.hours = s.hours;
    line1.minutes = s.minutes;
    line1.day = s.day;
    line1.month = s.month;
    // The reverse of the mapping used when reading: pulse gives flank 1, no pulse gives 0.
    line1.flank = s.pulse ? 1 : 0;
    line1.onOff = on;
    // The slot values depend on the member's version as well as on the two lines.
    const QList<SlotValue> written = timerSlots(member->member.version(), line1, lines->second);
    const int sent = sendOrPrint(o.target, programSlots(member->member, written), out, err);
    // As in set, the timer's list line is printed only after a real send that returned 0.
    if (sent == 0 && !o.target.dryRun)
        out << timerListLine(timer, {on, s.info, actions.value(QStringLiteral("AName")).toString(),
                                     dayOfWeekText(s.dayOfWeek), s.hours, s.minutes})
            << Qt::endl;
    return sent;
}

// zvrctl clock timers: the clock's 24 timers as the PC touch panel's timer selector lists
// them. It reads the project only.
int runTimers(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl clock timers");
    ClockOptions o;
    try {
        o = parseOptions(QStringLiteral("timers"), args, {});
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto member = clockMember(project, o, who, err);
    if (!member)
        return kFailed;
    // The entries come from the actions table alone; no link is opened and nothing is sent.
    for (const QString& line : timerSelectorEntries(*member->actions))
        out << line << '\n';
    // The lines end in '\n' rather than Qt::endl, so one flush writes them all.
    out.flush();
    return 0;
}

} // namespace

void printClockUsage(QTextStream& out) {
    out << "  zvrctl clock set --project DIR --member M [--time \"YYYY-MM-DD HH:MM:SS\"]\n"
           "                              sets the clock module's time (slots 3-5) from one\n"
           "                              reading of the given time or of the computer's clock;\n"
           "                              an older clock display or a graphic panel takes\n"
           "                              --weekday N (0..7):\n"
           "                              slots 2-5 from the time, then the request to take it\n"
           "  zvrctl clock read --project DIR --member M\n"
           "                              prints the module's time (exit 1 when incomplete)\n"
           "  zvrctl clock timer --project DIR --member M --timer T [--at HH:MM] [--day TEXT]\n"
           "               [--date D/M] [--pulse|--no-pulse] [--on|--off] [--info TEXT]\n"
           "                              stores timer T's line 1 and programs its five slots\n"
           "                              (each with --tcp/--serial or --dry-run)\n"
           "  zvrctl clock timers --project DIR --member M (--tcp/--serial or --dry-run)\n"
           "                              lists the 24 timers as the PC touch panel does\n";
}

// Maps each subcommand name to its handler and passes along the usage printer.
int runClock(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runSubcommand(
        QStringLiteral("clock"), args,
        {{"set", runSet}, {"read", runRead}, {"timer", runTimer}, {"timers", runTimers}},
        printClockUsage, out, err);
}

} // namespace zvrctl

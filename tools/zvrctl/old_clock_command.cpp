/*
 * Sets an older clock display's time: it checks the --weekday option, turns the moment and weekday
 * into the module's clock time, and writes that to the member. It then sends or prints those
 * telegrams followed by the take-over request.
 */
#include "old_clock_command.h"

#include "cli_args.h"

#include "modules/old_clock_module.h"

namespace zvrctl {

namespace {} // namespace

int setOldClock(const TargetOptions& target, const zvr::modules::ModuleMember& member,
                const QDateTime& moment, const QString& weekday, const QString& who,
                QTextStream& out, QTextStream& err) {
    int dag = 0;
    try {
        // The weekday has no default, so leaving out --weekday is a usage error rather than day 0.
        if (weekday.isEmpty())
            throw UsageError(QStringLiteral("an older clock display or a graphic panel needs "
                                            "--weekday N (0..7)"));
        dag = parseNumber(weekday, 0, 7, QStringLiteral("--weekday"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    const zvr::modules::OldClockTime time = zvr::modules::oldClockTimeOf(moment, dag);
    const auto written = zvr::modules::writeOldClockTime(member, time);
    if (!written) {
        err << who << ": " << written.errorText() << Qt::endl;
        return kFailed;
    }
    const int sent =
        sendOrPrint(target, *written + zvr::modules::oldClockTakeOver(member), out, err);
    // The PC time caption is printed only when sending succeeded, and never on a dry run.
    if (sent == 0 && !target.dryRun)
        out << zvr::modules::pcTimeCaption(moment) << Qt::endl;
    return sent;
}

} // namespace zvrctl

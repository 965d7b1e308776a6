/*
 * Turns the timer options of the command line into the fields of a clock module's timer line. The
 * two shared option lists are the single source for hasTimerOptions, which reports whether any of
 * them was given. applyTimerOptions then checks each given option against its pattern and range
 * and writes it into the settings, leaving fields of absent options as they were.
 */
#include "timer_options.h"

#include "cli_args.h"

#include <QRegularExpression>

namespace zvrctl {

namespace {

// The day-of-week code of a text ("Ma t/m vr", case-insensitive) or a number 0..10.
int dayCode(const QString& text) {
    // A text of the list yields its own index as the code, so the list order sets the codes.
    const QStringList& texts = zvr::modules::dayOfWeekTexts();
    for (int code = 0; code < texts.size(); ++code) {
        if (texts[code].compare(text, Qt::CaseInsensitive) == 0)
            return code;
    }
    // Anything not in the list must be a plain number from 0 to 10, and errors name it --day.
    return parseNumber(text, 0, 10, QStringLiteral("--day"));
}

} // namespace

const QStringList& timerValueOptions() {
    static const QStringList options = {QStringLiteral("--at"), QStringLiteral("--day"),
                                        QStringLiteral("--date"), QStringLiteral("--info")};
    return options;
}

const QStringList& timerFlagOptions() {
    static const QStringList options = {QStringLiteral("--pulse"), QStringLiteral("--no-pulse")};
    return options;
}

// Loops over the shared lists, so an option added to either list counts here without further
// change.
bool hasTimerOptions(const QHash<QString, QString>& values, const QStringList& flags) {
    for (const QString& option : timerValueOptions()) {
        if (values.contains(option))
            return true;
    }
    for (const QString& option : timerFlagOptions()) {
        if (flags.contains(option))
            return true;
    }
    return false;
}

void applyTimerOptions(const QHash<QString, QString>& values, const QStringList& flags,
                       zvr::modules::TimerSettings& s) {
    // This conflict is checked before any field is written. A later bad value throws after earlier
    // fields have already been replaced.
    if (flags.contains(QStringLiteral("--pulse")) && flags.contains(QStringLiteral("--no-pulse")))
        throw UsageError(QStringLiteral("--pulse and --no-pulse exclude each other"));
    // The presence test, not the read value, decides, so an empty --at still reaches the pattern
    // and is rejected. For example, "7:05" gives hours 7 and minutes 5, while "24:00" matches the
    // pattern but fails the hour range.
    if (const QString at = values.value(QStringLiteral("--at")); values.contains("--at")) {
        static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
        const QRegularExpressionMatch m = form.match(at);
        if (!m.hasMatch())
            throw UsageError(QStringLiteral("--at is HH:MM"));
        s.hours = parseNumber(m.captured(1), 0, 23, QStringLiteral("hour"));
        s.minutes = parseNumber(m.captured(2), 0, 59, QStringLiteral("minute"));
    }
    if (values.contains(QStringLiteral("--day")))
        s.dayOfWeek = dayCode(values.value(QStringLiteral("--day")));
    if (const QString date = values.value(QStringLiteral("--date")); values.contains("--date")) {
        // For example, "0/3" gives day 0 and month 3.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
        const QRegularExpressionMatch m = form.match(date);
        if (!m.hasMatch())
            throw UsageError(QStringLiteral("--date is D/M (0 for every day or month)"));
        s.day = parseNumber(m.captured(1), 0, 31, QStringLiteral("day"));
        s.month = parseNumber(m.captured(2), 0, 12, QStringLiteral("month"));
    }
    if (values.contains(QStringLiteral("--info")))
        s.info = values.value(QStringLiteral("--info"));
    // Pulse changes only when one of the two flags is given, and is otherwise kept as stored.
    if (flags.contains(QStringLiteral("--pulse")) || flags.contains(QStringLiteral("--no-pulse")))
        s.pulse = flags.contains(QStringLiteral("--pulse"));
}

} // namespace zvrctl

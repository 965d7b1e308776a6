/*
 * Implements zvrctl display text for two kinds of display, chosen by runText from the argument
 * list alone: a music display (AVQ) or a thermostat display (HVW). Both paths parse the shared
 * member and target options through MemberOptions and check the text before opening the project.
 * Unless --dry-run is given, each stores the text in the project before sending, so a text the
 * project cannot keep is never sent. Both end in sendOrPrint, whose result is the exit code.
 */
#include "display_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"

#include "data/table.h"
#include "modules/audio_module.h"
#include "modules/climate_module.h"
#include "modules/member_module.h"
#include "modules/slot_image.h"

#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// A music display's two lines for a channel or "Uit".
int runMusicText(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl display text");
    MemberOptions o;
    std::optional<MusicChoice> choice;
    std::optional<QString> line1;
    std::optional<QString> line2;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            // Shared options are taken first, so they never reach the matching below.
            if (o.take(args, i))
                continue;
            const QString& a = args[i];
            // The channel must be 1..8 before channelChoice maps it. Because choice is simply
            // reassigned, a later --channel or --off overrides an earlier one.
            if (a == QLatin1String("--channel"))
                choice =
                    channelChoice(parseNumber(takeValue(args, i), 1, 8, QStringLiteral("channel")));
            else if (a == QLatin1String("--off"))
                choice = MusicChoice::Off;
            else if (a == QLatin1String("--line1"))
                line1 = takeValue(args, i);
            else if (a == QLatin1String("--line2"))
                line2 = takeValue(args, i);
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
        o.require(QStringLiteral("display text"));
        if (!choice)
            throw UsageError(QStringLiteral("'display text' needs --channel N or --off"));
        // At least one line is required; the other one is filled in from the member's row further
        // on.
        if (!line1 && !line2)
            throw UsageError(QStringLiteral("'display text' needs --line1 or --line2"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    // The lines given are checked before the project is opened.
    if (const auto checked =
            musicTextSlots(*choice, line1.value_or(QString()), line2.value_or(QString()));
        !checked) {
        err << who << ": " << checked.errorText() << Qt::endl;
        // A line the user typed that fails the check counts as a usage error, and an absent line
        // is checked as an empty string.
        return kUsageError;
    }
    HeadlessProject project;
    const auto member =
        openMember(project, o, {WindowId::AVQ}, who, err, QStringLiteral("music display"));
    if (!member)
        return kFailed;
    // Both lines go out, as "Prog kanaal" sends them: a line not given is the one the member's
    // row keeps.
    const QString& memberId = member->member.member.memberId;
    const QString first = line1 ? *line1 : storedMusicLine(*member->actions, memberId, *choice, 1);
    const QString second = line2 ? *line2 : storedMusicLine(*member->actions, memberId, *choice, 2);
    // Checked again with the filled-in lines. A stored line can still fail here, which counts as
    // kFailed rather than a usage error.
    const auto written = musicTextSlots(*choice, first, second);
    if (!written) {
        err << who << ": " << written.errorText() << Qt::endl;
        return kFailed;
    }
    if (!o.target.dryRun) {
        // Kept in the rows first: what is sent is what the project holds.
        if (const Status s = storeMusicTexts(*member->actions, memberId, *choice, first, second);
            !s) {
            err << who << ": " << s.errorText() << Qt::endl;
            return kFailed;
        }
        // storeMusicTexts only changes the rows in memory; saveTable writes them, and a failure
        // stops the command before anything is sent.
        if (const Status s = project.saveTable(*member->actions); !s) {
            err << who << ": " << s.errorText() << Qt::endl;
            return kFailed;
        }
    }
    // On a dry run the storing is skipped, but the same slots are printed.
    return sendOrPrint(o.target, programSlots(member->member, *written), out, err);
}

// A thermostat display's text: checked (at most eight characters), programmed into the
// display's four slots of the choice as "Prog tekst" does, then stored in the choice's first
// row ("DATAW", the text with its blanks). --dry-run stores nothing.
int runThermostatText(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl display text");
    MemberOptions o;
    std::optional<int> choice;
    std::optional<QString> typed;
    try {
        // Lets only one choice through: a second --comfort, --man-temp or --save throws.
        const auto choose = [&choice](int text) {
            if (choice)
                throw UsageError(QStringLiteral("give one of --comfort N, --man-temp and --save"));
            choice = text;
        };
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (o.take(args, i))
                continue;
            if (a == QLatin1String("--comfort"))
                choose(parseNumber(takeValue(args, i), 1, 4, QStringLiteral("comfort")) - 1);
            else if (a == QLatin1String("--man-temp"))
                choose(4);
            else if (a == QLatin1String("--save"))
                choose(5);
            else if (a == QLatin1String("--text"))
                typed = takeValue(args, i);
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
        if (!choice)
            throw UsageError(QStringLiteral("'display text' needs --comfort N, --man-temp or "
                                            "--save"));
        if (!typed)
            throw UsageError(QStringLiteral("'display text' needs --text T"));
        // Checked after the option-specific errors, so a missing --choice or --text is reported
        // first.
        o.require(QStringLiteral("display text"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    // displayText pads the text with blanks and rejects anything over eight characters. A
    // rejection exits as kUsageError before the project is opened.
    const auto padded = displayText(*typed);
    if (!padded) {
        err << who << ": " << padded.errorText() << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {WindowId::HVW}, who, err);
    if (!member)
        return kFailed;
    // The choice's location decides both the slots programmed and the row stored, which is the row
    // at loc + 1.
    const int loc = displayTextLoc(*choice);
    if (!o.target.dryRun) {
        // Stored first: a text the project cannot keep is not sent either.
        const Status stored =
            project.storeRowFields(loc + 1, {{QStringLiteral("ActionID"), QStringLiteral("DATAW")},
                                             {QStringLiteral("DataName"), *padded}});
        if (!stored) {
            err << who << ": " << stored.errorText() << Qt::endl;
            return kFailed;
        }
    }
    // A dry run reaches this line without storing anything and prints the program.
    return sendOrPrint(o.target, displayTextProgram(member->member, loc, *padded), out, err);
}

// The display's kind by what the command names: a music display's channel, or a thermostat
// display's text.
int runText(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Finding --channel or --off anywhere in the arguments selects the music path. Anything else,
    // including an empty list, goes to the thermostat parser, which then reports what is missing.
    if (args.contains(QStringLiteral("--channel")) || args.contains(QStringLiteral("--off")))
        return runMusicText(args, out, err);
    return runThermostatText(args, out, err);
}

} // namespace

void printDisplayUsage(QTextStream& out) {
    out << "  zvrctl display text --project DIR --member NAME|MEMBERID (--channel N | --off)\n"
           "         [--line1 TEXT] [--line2 TEXT]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      programs a music display's two lines (at most 8 characters each, padded with\n"
           "      blanks) for channel N (1..8) or \"Uit\" and keeps them in its rows; a line not\n"
           "      given is sent and kept as the rows hold it\n"
           "  zvrctl display text --project DIR --member NAME|MEMBERID\n"
           "         (--comfort N | --man-temp | --save) --text T\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      programs a thermostat display's text (at most 8 characters, blanks added) for\n"
           "      comfort N (1..4), the manual temperature or the save message, and stores it\n";
}

int runDisplay(const QStringList& args, QTextStream& out, QTextStream& err) {
    // "text" is the only subcommand here.
    return runSubcommand(QStringLiteral("display"), args, {{"text", runText}}, printDisplayUsage,
                         out, err);
}

} // namespace zvrctl

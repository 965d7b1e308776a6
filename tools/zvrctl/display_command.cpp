#include "display_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "data/table.h"
#include "modules/audio_module.h"
#include "modules/member_module.h"
#include "modules/slot_image.h"

#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

int runText(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl display text");
    MemberOptions o;
    std::optional<MusicChoice> choice;
    std::optional<QString> line1;
    std::optional<QString> line2;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (o.take(args, i))
                continue;
            const QString& a = args[i];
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
        if (!line1 && !line2)
            throw UsageError(QStringLiteral("'display text' needs --line1 or --line2"));
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        return kUsageError;
    }
    // Both lines go out, as "Prog kanaal" sends them: a line not given is empty (blanks).
    const auto written =
        musicTextSlots(*choice, line1.value_or(QString()), line2.value_or(QString()));
    if (!written) {
        err << who << ": " << written.errorText() << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    if (const Status s = project.open(o.project); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return kFailed;
    }
    const auto member = project.selectMember(o.member);
    if (!member) {
        err << who << ": " << member.errorText() << Qt::endl;
        return kFailed;
    }
    if (member->type->window != WindowId::AVQ || !member->actions) {
        err << who << ": " << member->member.member.name << " (" << member->member.version()
            << ") is no music display" << Qt::endl;
        return kFailed;
    }
    if (!o.target.dryRun) {
        // Kept in the rows first: what is sent is what the project holds.
        if (const Status s =
                storeMusicTexts(*member->actions, member->member.member.memberId, *choice,
                                line1.value_or(QString()), line2.value_or(QString()));
            !s) {
            err << who << ": " << s.errorText() << Qt::endl;
            return kFailed;
        }
        if (const Status s = project.saveTable(*member->actions); !s) {
            err << who << ": " << s.errorText() << Qt::endl;
            return kFailed;
        }
    }
    return sendOrPrint(o.target, programSlots(member->member, *written), out, err);
}

} // namespace

void printDisplayUsage(QTextStream& out) {
    out << "  zvrctl display text --project DIR --member NAME|MEMBERID (--channel N | --off)\n"
           "         [--line1 TEXT] [--line2 TEXT]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      programs a music display's two lines (at most 8 characters each, padded with\n"
           "      blanks) for channel N (1..8) or \"Uit\" and keeps them in its rows\n";
}

int runDisplay(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty()) {
        err << "zvrctl display: text" << Qt::endl;
        printDisplayUsage(err);
        return kUsageError;
    }
    const QString sub = args.first();
    if (sub == QLatin1String("text"))
        return runText(args.mid(1), out, err);
    err << "zvrctl display: unknown command '" << sub << "'" << Qt::endl;
    printDisplayUsage(err);
    return kUsageError;
}

} // namespace zvrctl

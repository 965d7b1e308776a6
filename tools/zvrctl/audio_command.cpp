/*
 * Turns the audio subcommands' command lines into bus sequences for a gateway member of a project.
 * The words and options are parsed first, so a usage error exits with status 2 before the project
 * is opened. The member is then opened and checked to be a gateway by its version. The sequence is
 * built from its window and fields and is either sent over the link or printed with --dry-run.
 * zone maps its words to one numeric code, and table builds the conversion table from the member's
 * stored fields.
 */
#include "audio_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"

#include "modules/audio_module.h"
#include "modules/member_module.h"

#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// The zone command's words: "off", "input N", "volume up|down", "mute on|off",
// "scroll up|down".
int zoneCode(const QStringList& words) {
    // Missing words read as empty strings, so a command line with no word at all reaches the final
    // error as "a zone command is needed".
    const QString first = words.value(0);
    const QString second = words.value(1);
    // Checks the word count of the matched command, first word included: "input 3" needs 2, "off"
    // needs 1, and "off now" is refused.
    const auto needs = [&](qsizetype count) {
        if (words.size() != count)
            throw UsageError(QStringLiteral("'%1' takes %2 word(s)").arg(first).arg(count - 1));
    };
    if (first == QLatin1String("off")) {
        needs(1);
        return 0;
    }
    if (first == QLatin1String("input")) {
        needs(2);
        // The input number is the code itself: "input 3" gives 3, and anything outside 1 to 8 is a
        // usage error.
        return parseNumber(second, 1, 8, QStringLiteral("input"));
    }
    // Each two-word command maps its two second words to their codes: "volume down" matches the
    // first row, passes needs(2) and gives 10, while "volume loud" is refused with a message
    // naming up and down.
    const struct {
        const char* word;
        const char* one;
        int oneCode;
        const char* other;
        int otherCode;
    } pairs[] = {{"volume", "up", 9, "down", 10},
                 {"mute", "on", 11, "off", 12},
                 {"scroll", "down", 14, "up", 15}};
    for (const auto& p : pairs) {
        if (first != QLatin1String(p.word))
            continue;
        needs(2);
        if (second == QLatin1String(p.one))
            return p.oneCode;
        if (second == QLatin1String(p.other))
            return p.otherCode;
        throw UsageError(QStringLiteral("'%1' takes %2 or %3")
                             .arg(first, QLatin1String(p.one), QLatin1String(p.other)));
    }
    throw UsageError(first.isEmpty() ? QStringLiteral("a zone command is needed")
                                     : QStringLiteral("unknown zone command '%1'").arg(first));
}

// The gateway member of the project; the error said on err otherwise.
std::optional<std::pair<HeadlessProject::Member, WindowId>> gatewayMember(HeadlessProject& project,
                                                                          const MemberOptions& o,
                                                                          const QString& who,
                                                                          QTextStream& err) {
    const auto member = openMember(project, o, {}, who, err);
    if (!member)
        return std::nullopt;
    // openMember was given no types, so any member opens; whether it is a gateway, and which
    // window it uses, follows from its version alone.
    const auto gateway = gatewayOfVersion(member->member.version());
    if (!gateway) {
        err << who << ": " << member->member.member.name << " (" << member->member.version()
            << ") is no audio gateway" << Qt::endl;
        return std::nullopt;
    }
    return std::pair{*member, *gateway};
}

int runZone(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl audio zone");
    MemberOptions o;
    int code = 0;
    try {
        QStringList words;
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (o.take(args, i))
                continue;
            // Options and the positional words may come in any order, but an unknown --option is
            // refused rather than taken as a word.
            if (args[i].startsWith(QLatin1String("--")))
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
            words << args[i];
        }
        o.require(QStringLiteral("audio zone"));
        code = zoneCode(words);
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto found = gatewayMember(project, o, who, err);
    if (!found)
        return kFailed;
    // zoneCommand may refuse a code the gateway's window does not offer; that ends with status 1,
    // not as a usage error.
    const auto sequence = zoneCommand(found->second, found->first.member, code);
    if (!sequence) {
        err << who << ": " << sequence.errorText() << Qt::endl;
        return kFailed;
    }
    return sendOrPrint(o.target, *sequence, out, err);
}

int runTable(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl audio table");
    MemberOptions o;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (!o.take(args, i))
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
        }
        o.require(QStringLiteral("audio table"));
    } catch (const UsageError& e) {
        return usageFailed(err, who, e);
    }
    HeadlessProject project;
    const auto found = gatewayMember(project, o, who, err);
    if (!found)
        return kFailed;
    const auto& [member, gateway] = *found;
    // A GWX gateway has no conversion table, so it fails here before any field is read.
    if (gateway == WindowId::GWX) {
        err << who << ": " << member.member.member.name << " (" << member.member.version()
            << ") has no channel conversion table" << Qt::endl;
        return kFailed;
    }
    // The member's fields as the window's edits show them, checked as it checks them.
    QList<QString> channels;
    // ModInfo1 to ModInfo4 become the four channel texts and ModInfo5 becomes the slot, all as
    // decimal strings.
    for (int n = 1; n <= 4; ++n)
        channels << QString::number(member.member.modInfo(n));
    const auto table =
        conversionTable(gateway, channels, QString::number(member.member.modInfo(5)));
    if (!table) {
        err << who << ": " << table.errorText() << Qt::endl;
        return kFailed;
    }
    // The program is built from the member and the checked table; a failure here also ends with
    // status 1 and sends nothing.
    const auto program = conversionProgram(gateway, member.member, *table);
    if (!program) {
        err << who << ": " << program.errorText() << Qt::endl;
        return kFailed;
    }
    return sendOrPrint(o.target, *program, out, err);
}

} // namespace

void printAudioUsage(QTextStream& out) {
    out << "  zvrctl audio zone --project DIR --member NAME|MEMBERID\n"
           "         off | input N | volume up|down | mute on|off | scroll up|down\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      sends a zone command to an audio gateway member (a command its window does\n"
           "      not offer is refused)\n"
           "  zvrctl audio table --project DIR --member NAME|MEMBERID\n"
           "         (--tcp HOST:PORT | --serial DEVICE | --dry-run)\n"
           "      programs the channel conversion table of an ArtSound or Nuvo gateway member\n"
           "      from its fields (Kanaal 1-4, the slot)\n";
}

// Dispatches "zone" and "table"; anything else prints the audio usage and gives status 2.
int runAudio(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runSubcommand(QStringLiteral("audio"), args, {{"zone", runZone}, {"table", runTable}},
                         printAudioUsage, out, err);
}

} // namespace zvrctl

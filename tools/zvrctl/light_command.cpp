/*
 * Drives a dimmer and a light controller from the command line. Each command takes the member
 * options, keeps the remaining words, and loads the member from the project. It rejects a member
 * whose window differs from the command's (`Glo2P` for dimmer, `CQW` for colour). The remaining
 * words are turned into a bus sequence that `sendOrPrint` sends or prints. Colour read instead
 * opens its own link, sends the colour request and feeds every received telegram to a
 * `ColourReadBack` until it finishes, the link drops or the read-back timeout passes, then decodes
 * what was collected.
 */
#include "light_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "bus/readback.h"
#include "bus/sender.h"
#include "modules/light_module.h"
#include "modules/member_module.h"

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// The member's options; the rest is the command's own.
struct LightOptions : MemberOptions {
    // The words the member options did not take, in command-line order; the subcommand is first.
    QStringList rest;
};

// Offers each argument to the member options first; anything they do not take goes to `rest`, and
// `require` is checked only after all arguments are seen.
LightOptions parseLight(const QString& command, const QStringList& args) {
    LightOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!o.take(args, i))
            o.rest << args[i];
    }
    o.require(command);
    return o;
}

// The member from the project, of the window the command serves.
Result<ModuleMember> lightMember(HeadlessProject& project, const LightOptions& o, WindowId window) {
    // Any failure to open, select or match the window comes back as an error, which the commands
    // report through `fail`.
    if (const Status s = project.open(o.project); !s)
        return s.error();
    const auto member = project.selectMember(o.member);
    if (!member)
        return member.error();
    if (member->type->window != window)
        return makeError(QStringLiteral("%1 (%2) is no %3")
                             .arg(member->member.member.name, member->member.version(),
                                  windowClassName(window)));
    return member->member;
}

int fail(const QString& command, const QString& text, QTextStream& err) {
    err << "zvrctl " << command << ": " << text << Qt::endl;
    return kFailed;
}

// `dimmer mood N | record | level P`.
Result<bus::Sequence> dimmerSequence(const ModuleMember& m, const QStringList& rest) {
    // Each subcommand needs an exact word count, for example "mood 3" or "record"; anything else,
    // or a mood outside 1 to `kMoodCount`, throws a usage error that `runDimmer` catches.
    const QString what = rest.value(0);
    if (what == QLatin1String("mood") && rest.size() == 2)
        return moodTest(m.group(), parseNumber(rest[1], 1, kMoodCount, QStringLiteral("mood")));
    if (what == QLatin1String("record") && rest.size() == 1)
        return moodRecord(m.group());
    if (what == QLatin1String("level") && rest.size() == 2)
        return dimmerLevel(m, QStringLiteral("level"), rest[1]);
    throw UsageError(QStringLiteral("'dimmer' needs mood N, record or level P"));
}

// Maps the three named loops to their codes; any other word must be a number from 1 to
// `kLoopCount`, so "3" gives 3.
int loopCode(const QString& text) {
    if (text == QLatin1String("1234"))
        return kLoopSeries;
    if (text == QLatin1String("random"))
        return kLoopRandom;
    if (text == QLatin1String("stop"))
        return kLoopStop;
    return parseNumber(text, 1, kLoopCount, QStringLiteral("loop"));
}

// `colour send [--red R] [--green G] [--blue B] [--white W] [--fade]`: the channels given, in
// that order, direct; with --fade all four as the fade form sends them.
bus::Sequence colourSendSequence(const ModuleMember& m, const QStringList& rest) {
    QList<std::pair<Channel, int>> given;
    Colour colour;
    bool fade = false;
    const struct {
        const char* option;
        Channel channel;
        int Colour::*field;
    } options[] = {{"--red", Channel::Red, &Colour::red},
                   {"--green", Channel::Green, &Colour::green},
                   {"--blue", Channel::Blue, &Colour::blue},
                   {"--white", Channel::White, &Colour::white}};
    // Starts at 1 to skip the word "send".
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (rest[i] == QLatin1String("--fade")) {
            fade = true;
            continue;
        }
        bool known = false;
        for (const auto& o : options) {
            if (rest[i] != QLatin1String(o.option))
                continue;
            // Each channel value must be 0 to 255 and is kept both in `colour`, for the fade form,
            // and in `given`, for the direct form.
            const int value = parseNumber(takeValue(rest, i), 0, 255, channelName(o.channel));
            colour.*o.field = value;
            given.append({o.channel, value});
            known = true;
        }
        if (!known)
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(rest[i]));
    }
    // The fade form ignores `given` and sends all four fields of `colour`; channels not given keep
    // their `Colour` defaults.
    if (fade)
        return fadeColour(m, colour, m.member.params[4]);
    if (given.isEmpty())
        throw UsageError(QStringLiteral("'colour send' needs a channel or --fade"));
    // In the order red, green, blue, white, whatever the order on the command line.
    std::stable_sort(given.begin(), given.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return directColour(m, given);
}

int readColour(const LightOptions& o, const ModuleMember& m, QTextStream& out, QTextStream& err) {
    // A dry run prints the request telegrams as hex, one per line, and opens no link.
    if (o.target.dryRun) {
        for (const bus::Telegram& t : colourRequest(m))
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    ColourReadBack readBack;
    bool ended = false;
    // The receive handler is connected while the link is opened; `ended` is set once the read back
    // reports it has taken enough.
    const std::unique_ptr<bus::Link> link =
        openLink(o.target.link, QStringLiteral("zvrctl colour"), err, [&](bus::Link& l) {
            QObject::connect(&l, &bus::Link::telegramReceived, [&](bus::Telegram t) {
                if (readBack.take(t))
                    ended = true;
            });
        });
    if (!link)
        return kFailed;
    bus::Sender sender;
    sender.addLink(link.get());
    // The read back is started before the request goes out, so replies that arrive during sending
    // are taken.
    readBack.start();
    sender.send(colourRequest(m));
    // The wait ends on a finished read back, a dropped link or the read-back timeout, whichever
    // comes first.
    waitFor([&] { return ended || !link->isUp(); }, bus::kReadBackTimeoutMs);
    closeLink(*link);
    // Decodes whatever was collected; an incomplete set comes back as an error and exits with
    // `kFailed`.
    const Result<Colour> colour = processAskVal(readBack.asked());
    if (!colour)
        return fail(QStringLiteral("colour read"), colour.errorText(), err);
    out << colour->red << ' ' << colour->green << ' ' << colour->blue << ' ' << colour->white
        << Qt::endl;
    return 0;
}

} // namespace

void printLightUsage(QTextStream& out) {
    out << "  zvrctl dimmer (mood N | record | level P) --project DIR --member M\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      a dimmer's \"Test Sfeer N\", \"Record\" or \"Stuur\" (0-100)\n"
           "  zvrctl colour (send [--red R] [--green G] [--blue B] [--white W] [--fade] | read |\n"
           "         loop 1|2|3|4|1234|random|stop) --project DIR --member M (link | --dry-run)\n"
           "      a light controller's live colour, its colour read back (\"R G B W\"), its "
           "loops\n";
}

// Usage errors from parsing, from `parseNumber` or from the subcommand check return `kUsageError`;
// project and member failures return `kFailed`.
int runDimmer(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString command = QStringLiteral("dimmer");
    try {
        const LightOptions o = parseLight(command, args);
        HeadlessProject project;
        const auto m = lightMember(project, o, WindowId::Glo2P);
        if (!m)
            return fail(command, m.errorText(), err);
        const auto sequence = dimmerSequence(*m, o.rest);
        if (!sequence)
            return fail(command, sequence.errorText(), err);
        return sendOrPrint(o.target, *sequence, out, err);
    } catch (const UsageError& e) {
        err << "zvrctl dimmer: " << e.message << Qt::endl;
        return kUsageError;
    }
}

int runColour(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString command = QStringLiteral("colour");
    try {
        const LightOptions o = parseLight(command, args);
        const QString what = o.rest.value(0);
        if (what != QLatin1String("send") && what != QLatin1String("read") &&
            what != QLatin1String("loop"))
            throw UsageError(QStringLiteral("'colour' needs send, read or loop"));
        // Read takes no further word and loop exactly one; send is checked word by word in
        // `colourSendSequence`. These checks run before the project is opened.
        if ((what == QLatin1String("read") && o.rest.size() != 1) ||
            (what == QLatin1String("loop") && o.rest.size() != 2))
            throw UsageError(QStringLiteral("'colour %1': wrong arguments").arg(what));
        HeadlessProject project;
        const auto m = lightMember(project, o, WindowId::CQW);
        if (!m)
            return fail(command, m.errorText(), err);
        if (what == QLatin1String("read"))
            return readColour(o, *m, out, err);
        // Loop and send both end in `sendOrPrint`; read went its own way above because it must
        // listen for replies.
        const bus::Sequence sequence = what == QLatin1String("loop")
                                           ? loopCommand(*m, loopCode(o.rest[1]))
                                           : colourSendSequence(*m, o.rest);
        return sendOrPrint(o.target, sequence, out, err);
    } catch (const UsageError& e) {
        err << "zvrctl colour: " << e.message << Qt::endl;
        return kUsageError;
    }
}

} // namespace zvrctl

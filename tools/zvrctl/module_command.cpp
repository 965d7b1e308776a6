/*
 * Implements the program and readout commands, which reach the chosen members' modules over a bus
 * link. program works out each member's slot image, optionally narrowed to a slot range or to the
 * slots that differ from what the module is known to hold. It sends every member's telegrams as
 * one stream and follows the link's echo to learn how far the run got; a dropped run leaves a
 * resume file in the project folder. readout reads slots back through InstallationReadOut and
 * compares them with the project. Both commands record what they learned in the project's known
 * images, which --changed consults on a later run.
 */
#include "module_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "data/table.h"
#include "modules/action_program.h"
#include "modules/commissioning.h"
#include "modules/member_module.h"
#include "modules/module_state.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"
#include "project/known_images.h"
#include "reports/table_report.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// The bus's own rate: 9600 baud, twenty bits a telegram.
constexpr int kBusTelegramsPerSecond = 480;
// An interface that has handed back nothing this long after the last byte left takes no echo.
constexpr int kNoEchoMs = 3000;
// Where an interrupted `program` run keeps the slot it reached, in the project folder.
const QString kResumeFile = QStringLiteral("zvrctl-program.resume");

// Options shared by program and readout; parseOptions fills it and refuses any option that does
// not belong to the command.
struct ModuleOptions {
    QString project;
    MemberSelection selection;
    // When unset, the whole image is used.
    std::optional<SlotRange> slotRange;
    LinkOptions link;
    bool dryRun = false;
    bool resume = false;
    // Only the slots that differ from what each module is known to hold; current members are
    // left alone.
    bool changed = false;
    std::optional<ReportFormat> format;
    QString reportPdf; // readout --report: the comparison printed to this PDF as well
    // One member named and nothing else: the slot-by-slot output of a single module.
    bool single() const {
        // --format on its own, even with a single --member, switches readout to the summary
        // output.
        return !selection.all && !selection.group && selection.names.size() == 1 && !format;
    }
};

// Accepts one slot or an inclusive range, each between 0 and 127: "5" gives 5 to 5 and "3-10"
// gives 3 to 10, while "10-3" and "1-2-3" are usage errors.
SlotRange parseSlots(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() == 1) {
        const int slot = parseNumber(parts[0], 0, 127, QStringLiteral("slot"));
        return {slot, slot};
    }
    if (parts.size() != 2)
        throw UsageError(QStringLiteral("--slots needs A-B, not '%1'").arg(text));
    const int first = parseNumber(parts[0], 0, 127, QStringLiteral("first slot"));
    const int last = parseNumber(parts[1], 0, 127, QStringLiteral("last slot"));
    if (last < first)
        throw UsageError(
            QStringLiteral("--slots %1: the last slot comes before the first").arg(text));
    return {first, last};
}

// programming selects program's rules: --dry-run and --resume are accepted only then, and --format
// and --report only otherwise. Otherwise each falls through to the unknown-argument error.
ModuleOptions parseOptions(const QString& command, const QStringList& args, bool programming) {
    ModuleOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        // Link options are offered to LinkOptions first; when it takes one, that argument is
        // handled.
        if (o.link.take(args, i))
            continue;
        // --member can repeat, adding a name each time, while a later --project, --group or
        // --slots replaces the earlier value.
        if (a == QLatin1String("--project"))
            o.project = value();
        else if (a == QLatin1String("--member"))
            o.selection.names << value();
        else if (a == QLatin1String("--all"))
            o.selection.all = true;
        else if (a == QLatin1String("--group"))
            o.selection.group = parseNumber(value(), 0, 15, QStringLiteral("group"));
        else if (a == QLatin1String("--slots"))
            o.slotRange = parseSlots(value());
        else if (a == QLatin1String("--dry-run") && programming)
            o.dryRun = true;
        else if (a == QLatin1String("--resume") && programming)
            o.resume = true;
        else if (a == QLatin1String("--changed"))
            o.changed = true;
        else if (a == QLatin1String("--format") && !programming) {
            const QString name = value();
            o.format = reportFormat(name);
            if (!o.format)
                throw UsageError(
                    QStringLiteral("--format takes text, csv or json, not '%1'").arg(name));
        } else if (a == QLatin1String("--report") && !programming)
            o.reportPdf = value();
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    // A selection is required: one or more names, a group, or --all.
    if (o.project.isEmpty() || o.selection.isEmpty())
        throw UsageError(
            QStringLiteral("'%1' needs --project DIR and --member NAME, --group G or --all")
                .arg(command));
    // A link is required except for a dry run. readout never has a dry run, so it always needs a
    // link, and program's message adds the --dry-run alternative.
    if (!o.dryRun)
        o.link.require(programming ? QStringLiteral(" (or --dry-run)") : QString());
    return o;
}

// Progress lines redraw themselves with a carriage return, so they are shown only when stderr is a
// terminal.
bool onTerminal() {
    return isatty(fileno(stderr)) != 0;
}

// The point an interrupted run reached: the member and the last slot that went out whole.
struct ResumePoint {
    QString memberId;
    // -1 means no slot of the member went out whole, so the member starts again from its first
    // slot.
    int slot = -1;
};

// Reads member=ID and slot=N lines. Lines without '=' and other keys are ignored, a missing slot
// line leaves -1, and a file without a member counts as no resume point.
std::optional<ResumePoint> readResumePoint(const QString& project) {
    QFile file(QDir(project).filePath(kResumeFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ResumePoint point;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "member")
            point.memberId = value;
        else if (key == "slot")
            point.slot = value.toInt();
    }
    if (point.memberId.isEmpty())
        return std::nullopt;
    return point;
}

Status writeResumePoint(const QString& project, const ResumePoint& point) {
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous resume point in place.
    QSaveFile file(QDir(project).filePath(kResumeFile));
    if (!file.open(QIODevice::WriteOnly))
        return makeError(file.errorString());
    file.write("member=" + point.memberId.toUtf8() + "\nslot=" + QByteArray::number(point.slot) +
               '\n');
    if (!file.commit())
        return makeError(file.errorString());
    return {};
}

// One member's slots as they go out: a sequence per slot, as "Prog module" sends them.
struct MemberSlots {
    MemberImage image;
    // The slots that are actually sent: a subset of image.image once --changed, --slots or
    // --resume has narrowed it.
    QList<SlotValue> written;
};

// The words of a save that records what a run taught about the modules.
QString runWords(const QString& command, const ModuleOptions& o) {
    // Records which members a run covered, for example "program --group 3 --changed"; the link,
    // the slot range and a dry run do not appear.
    QStringList words{command};
    if (o.selection.all)
        words << QStringLiteral("--all");
    if (o.selection.group)
        words << QStringLiteral("--group") << QString::number(*o.selection.group);
    for (const QString& name : o.selection.names)
        words << QStringLiteral("--member") << name;
    if (o.changed)
        words << QStringLiteral("--changed");
    return words.join(QLatin1Char(' '));
}

// What each module is known to hold; a file that cannot be read knows nothing.
project::KnownImages knownImages(const QString& projectDir, const QString& command,
                                 QTextStream& err) {
    auto known = project::KnownImages::load(projectDir);
    if (known)
        return std::move(*known);
    err << "zvrctl " << command << ": " << known.errorText() << "; every module is taken as unknown"
        << Qt::endl;
    return {};
}

// Follows the link's echo of what was sent: the interface hands back every telegram it put
// on the bus, so the telegrams echoed in order are the ones that went out.
struct EchoCount {
    bus::Sequence expected;
    qsizetype echoed = 0;
    // Only the next expected telegram advances the count: with A, B, C expected, hearing A, X, B
    // gives 2, and anything heard after the end is ignored.
    void heard(bus::Telegram t) {
        if (echoed < expected.size() && expected[echoed] == t)
            ++echoed;
    }
};

// Prints the telegrams for the written slots in hex, one per line; it always returns 0.
int printSingleDryRun(const MemberSlots& m, QTextStream& out) {
    for (const bus::Telegram& t :
         programImage(*m.image.type, m.image.member, m.image.image, m.written))
        out << t.toHex() << '\n';
    out.flush();
    return 0;
}

} // namespace

void printModuleUsage(QTextStream& out) {
    out << "  zvrctl program --project DIR (--member NAME|MEMBERID ... | --group G | --all)\n"
           "         [--slots A-B] [--resume] [--changed]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      programs each member's slot image, in address order, as \"Prog module\" does;\n"
           "      a member whose type has no slot image is skipped; a dropped link keeps the\n"
           "      point reached in the project folder, --resume continues there; --changed\n"
           "      sends only the slots that differ from what the module is known to hold\n"
           "      (a module never programmed nor read back whole) and skips current members\n"
           "  zvrctl readout --project DIR (--member NAME|MEMBERID ... | --group G | --all)\n"
           "         [--slots A-B] [--changed] [--format text|csv|json] [--report FILE.pdf]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface])\n"
           "      reads the modules' slot ranges back and compares them with the project: for\n"
           "      one member per slot the module's telegram, the project's and Ok or Niet Ok,\n"
           "      otherwise a summary per member; --report also prints the comparison, every\n"
           "      member of it, to a PDF; exit status 0 only when every slot is Ok; --changed\n"
           "      reads only the slots that differ from what the module is known to hold\n";
}

// Programs the chosen members' slots. It builds the list of what to send, handles dry runs and
// --resume, sends everything in one write, and then works out from the echo which slots arrived
// whole.
int runProgram(const QStringList& args, QTextStream& out, QTextStream& err) {
    ModuleOptions o;
    try {
        o = parseOptions(QStringLiteral("program"), args, true);
    } catch (const UsageError& e) {
        err << "zvrctl program: " << e.message << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    if (const Status s = project.open(o.project); !s) {
        err << "zvrctl program: " << s.errorText() << Qt::endl;
        return kFailed;
    }
    const auto chosen = chooseMembers(project, o.selection);
    if (!chosen) {
        err << "zvrctl program: " << chosen.errorText() << Qt::endl;
        return kFailed;
    }
    // Known images are read only with --changed; without it the empty set is never consulted.
    const project::KnownImages known =
        o.changed ? knownImages(o.project, QStringLiteral("program"), err) : project::KnownImages{};
    QList<MemberSlots> members;
    QStringList skipped;
    // A dry run of whole images prints each member's telegrams as soon as its image is worked
    // out: of a large house only the member at hand is held.
    if (o.dryRun && !o.resume && !o.changed) {
        for (const ChosenMember& who : *chosen) {
            MemberSlots m{memberImage(project, who), {}};
            if (!m.image.skipped.isEmpty()) {
                // When the one member named has no slot image, the run fails instead of listing a
                // skip.
                if (o.single()) {
                    err << "zvrctl program: " << who.name << ": " << m.image.skipped << Qt::endl;
                    return kFailed;
                }
                skipped << QStringLiteral("%1: %2").arg(who.name, m.image.skipped);
                continue;
            }
            // --slots keeps only the image's slots that fall in the range.
            m.written = o.slotRange ? slotsWithin(m.image.image, *o.slotRange) : m.image.image;
            printSingleDryRun(m, out);
        }
        for (const QString& s : skipped)
            err << "skipped " << s << Qt::endl;
        return 0;
    }
    QStringList current;
    for (const ChosenMember& who : *chosen) {
        MemberSlots m{memberImage(project, who), {}};
        if (!m.image.skipped.isEmpty()) {
            skipped << QStringLiteral("%1: %2").arg(who.name, m.image.skipped);
            continue;
        }
        m.written = m.image.image;
        // With --changed only the slots that differ from the known image are written, and a
        // current module is listed and left out.
        if (o.changed) {
            const MemberState state = memberState(known, m.image.member, m.image.image);
            m.written = state.changed;
            if (state.state == ModuleState::Current) {
                current << who.name;
                continue;
            }
        }
        // The slot range narrows what is left after --changed, not the whole image.
        if (o.slotRange)
            m.written = slotsWithin(m.written, *o.slotRange);
        // With --changed, a member whose changed slots all fall outside --slots drops out; without
        // --changed, a member is kept even when the range leaves it no slots.
        if (o.changed && m.written.isEmpty())
            continue;
        members << m;
    }
    // With a single member named, a skip means nothing is sent at all.
    if (o.single() && !skipped.isEmpty()) {
        // The one member named cannot be programmed: nothing is sent.
        err << "zvrctl program: " << skipped.first() << Qt::endl;
        return kFailed;
    }

    // Where a dropped run stopped.
    if (o.resume) {
        // --resume needs the file a dropped run wrote; without that file it fails.
        const auto point = readResumePoint(o.project);
        if (!point) {
            err << "zvrctl program: nothing to resume: no " << kResumeFile << " in " << o.project
                << Qt::endl;
            return kFailed;
        }
        const auto at = std::find_if(members.begin(), members.end(), [&](const MemberSlots& m) {
            return m.image.who.memberId == point->memberId;
        });
        if (at == members.end() && o.changed) {
            // The member it stopped in is current again: the changed slots are what is left.
            QFile::remove(QDir(o.project).filePath(kResumeFile));
        } else if (at == members.end()) {
            err << "zvrctl program: the member " << point->memberId
                << " of the resume point is not among the members chosen" << Qt::endl;
            return kFailed;
        }
        if (at != members.end()) {
            // The members before the one the run stopped in were sent whole and are dropped. From
            // that member, every slot up to point->slot is dropped too, so a point at slot 12
            // resumes at 13 and a point at -1 keeps every slot.
            members.erase(members.begin(), at);
            QList<SlotValue>& rest = members.first().written;
            rest.erase(std::remove_if(rest.begin(), rest.end(),
                                      [&](const SlotValue& v) { return v.slot <= point->slot; }),
                       rest.end());
            out << "resuming at " << members.first().image.who.name << " after slot " << point->slot
                << Qt::endl;
        }
    }

    // This dry run comes after the --changed and --resume filtering, so it prints exactly what a
    // real run would send.
    if (o.dryRun) {
        for (const MemberSlots& m : members)
            printSingleDryRun(m, out);
        for (const QString& s : skipped)
            err << "skipped " << s << Qt::endl;
        for (const QString& name : current)
            err << "current " << name << Qt::endl;
        return 0;
    }
    if (members.isEmpty() && o.changed) {
        // Every module chosen already holds its image: nothing goes on the bus.
        for (const QString& s : skipped)
            out << "skipped " << s << '\n';
        for (const QString& name : current)
            out << "current " << name << '\n';
        out << "programmed 0 members: nothing changed" << Qt::endl;
        return 0;
    }

    // Every member's slots in one stream, so the bus never waits between members; each slot
    // is marked with the telegram count at its end.
    struct SlotMark {
        // Running telegram count at the end of this batch across all members; for example, batches
        // of 40 and 30 telegrams end at 40 and 70.
        qsizetype end = 0;
        qsizetype member = 0;
        // The last slot the batch carries.
        int slot = 0;
        QList<SlotValue> values; // the written slots the batch carries
    };
    EchoCount echo;
    QList<SlotMark> marks;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const MemberSlots& m = members[i];
        // The last slot of this member's previous batch; it starts at -1 for each member.
        int after = -1;
        for (const SlotBatch& b :
             slotBatches(*m.image.type, m.image.member, m.image.image, m.written)) {
            echo.expected += b.telegrams;
            QList<SlotValue> values;
            // Each written slot goes to the first batch whose last slot reaches it: with written
            // slots 2, 5 and 9 and batches ending at slots 4 and 9, the marks carry {2} and {5,
            // 9}.
            for (const SlotValue& v : m.written) {
                if (v.slot > after && v.slot <= b.lastSlot)
                    values << v;
            }
            after = std::max(after, b.lastSlot);
            marks.append({echo.expected.size(), i, b.lastSlot, values});
        }
    }
    // What went out teaches what the modules hold: a slot sent whole holds its bytes, a slot
    // cut off part-way is unknown, a slot not sent is as it was.
    const auto record = [&](qsizetype whole) -> Status {
        // Nothing was planned to go out, so the known images file is not touched.
        if (marks.isEmpty())
            return {};
        return project::updateKnownImages(
            o.project, runWords(QStringLiteral("program"), o), [&](project::KnownImages& k) {
                const QDateTime now = QDateTime::currentDateTimeUtc();
                for (qsizetype i = 0; i < marks.size(); ++i) {
                    const ModuleMember& member = members[marks[i].member].image.member;
                    // whole is the number of leading marks whose telegrams all went out. Those are
                    // learned as programmed. The mark at index whole, the batch that was cut, has
                    // its slots and its last slot forgotten. Later marks stay as they were.
                    if (i < whole) {
                        learnProgrammed(k, member, marks[i].values, now);
                    } else if (i == whole) {
                        QList<int> cut;
                        for (const SlotValue& v : marks[i].values)
                            cut << v.slot;
                        cut << marks[i].slot;
                        k.forgetSlots(member.member.memberId, cut);
                    }
                }
            });
    };
    const qsizetype total = echo.expected.size();

    const std::unique_ptr<bus::Link> link = openLink(o.link, QStringLiteral("zvrctl"), err);
    if (!link)
        return kFailed;
    QObject::connect(link.get(), &bus::Link::telegramReceived,
                     [&echo](bus::Telegram t) { echo.heard(t); });
    // Progress goes to stderr only on a terminal and only when there are members to name.
    const bool progress = onTerminal() && !members.isEmpty();
    // All telegrams go out in a single write so the bus does not wait between members; only the
    // echo tells how far the run got.
    link->write(echo.expected);
    QElapsedTimer sinceWritten;
    qsizetype reported = -1;
    waitFor(
        [&] {
            // The line is redrawn only when the echo count has moved.
            if (progress && echo.echoed != reported) {
                reported = echo.echoed;
                // The member shown is the one of the first mark not yet fully echoed, or the last
                // member once all marks are echoed.
                const auto at = std::find_if(marks.cbegin(), marks.cend(), [&](const SlotMark& k) {
                    return k.end > echo.echoed;
                });
                const qsizetype member = at == marks.cend() ? members.size() - 1 : at->member;
                // Seconds left at the bus rate; for example, 960 telegrams left at 480 a second
                // show 2 s.
                err << "\rmember " << (member + 1) << " of " << members.size() << " ("
                    << members[member].image.who.name << "): " << echo.echoed << " of " << total
                    << " telegrams sent, " << (total - echo.echoed) / kBusTelegramsPerSecond
                    << " s left   " << Qt::flush;
            }
            // Timing starts once the link has no bytes left to send.
            if (link->pendingBytes() == 0 && !sinceWritten.isValid())
                sinceWritten.start();
            // An interface that hands nothing back: what has left the link went out.
            const bool noEcho =
                echo.echoed == 0 && sinceWritten.isValid() && sinceWritten.elapsed() > kNoEchoMs;
            // The wait ends when every telegram was echoed, when the link went down, or when
            // nothing had been echoed three seconds after the link drained.
            return echo.echoed == total || !link->isUp() || noEcho;
        },
        static_cast<int>(total * 1000 / kBusTelegramsPerSecond) + 10000);
    if (progress)
        err << '\n';
    // With the link still up and nothing pending, every telegram is taken as sent; this covers an
    // interface that gives no echo.
    if (link->isUp() && echo.echoed < total && link->pendingBytes() == 0)
        echo.echoed = total;
    // Counts the leading marks whose end the echo reached; a batch echoed only in part does not
    // count.
    qsizetype whole = 0;
    while (whole < marks.size() && marks[whole].end <= echo.echoed)
        ++whole;
    if (whole < marks.size()) {
        const MemberSlots& during = members[marks[whole].member];
        err << "zvrctl program: the connection to " << o.link.name() << " closed during member "
            << during.image.who.name;
        // The resume point names the member that was cut off. Its slot is the last whole batch's
        // slot only when that batch belonged to the same member; otherwise it is -1 and the member
        // restarts from the beginning.
        ResumePoint point{during.image.who.memberId, -1};
        if (whole > 0) {
            const SlotMark& last = marks[whole - 1];
            err << "; the last slot that went out whole: " << last.slot << " of "
                << members[last.member].image.who.name;
            if (last.member == marks[whole].member)
                point.slot = last.slot;
        }
        err << "; 'zvrctl program --resume' with the same members continues there" << Qt::endl;
        if (const Status s = writeResumePoint(o.project, point); !s)
            err << "zvrctl program: the resume point was not kept: " << s.errorText() << Qt::endl;
        // A failed run still records what went out whole, so a later --changed run does not send
        // it again.
        if (const Status s = record(whole); !s)
            err << "zvrctl program: what the modules hold was not kept: " << s.errorText()
                << Qt::endl;
        return kFailed;
    }
    // A single member gets its own summary line; a selection gets the totals after recording.
    if (o.single())
        out << "programmed " << members.first().image.who.name << ": "
            << members.first().written.size() << " slots, " << total << " telegrams" << Qt::endl;
    closeLink(*link);
    // A completed run removes any resume point left by an earlier dropped run.
    QFile::remove(QDir(o.project).filePath(kResumeFile));
    if (const Status s = record(marks.size()); !s)
        err << "zvrctl program: what the modules hold was not kept: " << s.errorText() << Qt::endl;
    if (!o.single()) {
        for (const QString& s : skipped)
            out << "skipped " << s << '\n';
        for (const QString& name : current)
            out << "current " << name << '\n';
        out << "programmed " << members.size() << " members: " << marks.size() << " slots, "
            << total << " telegrams; " << skipped.size() << " skipped" << Qt::endl;
    }
    return 0;
}

// Reads back the chosen members' slots and compares them with the project. It prints per-slot
// lines for a single member and a report otherwise, optionally to a PDF as well, and returns 0
// only when every compared slot is Ok.
int runReadout(const QStringList& args, QTextStream& out, QTextStream& err) {
    ModuleOptions o;
    try {
        o = parseOptions(QStringLiteral("readout"), args, false);
    } catch (const UsageError& e) {
        err << "zvrctl readout: " << e.message << Qt::endl;
        return kUsageError;
    }
    HeadlessProject project;
    if (const Status s = project.open(o.project); !s) {
        err << "zvrctl readout: " << s.errorText() << Qt::endl;
        return kFailed;
    }
    const auto chosen = chooseMembers(project, o.selection);
    if (!chosen) {
        err << "zvrctl readout: " << chosen.errorText() << Qt::endl;
        return kFailed;
    }
    const std::unique_ptr<bus::Link> link = openLink(o.link, QStringLiteral("zvrctl"), err);
    if (!link)
        return kFailed;

    // The sender writes over the link and the interpreter decodes the replies with the project's
    // read-out table; InstallationReadOut drives both and waits through waitFor.
    bus::Sender sender;
    sender.addLink(link.get());
    bus::TelegramInterpreter interpreter;
    bus::InterpreterTables tables;
    tables.readOut = project.readOutTable();
    interpreter.setTables(tables);
    qsizetype received = 0;
    // Every telegram received is counted for the progress line and passed to the interpreter. The
    // interpreter is the connection's context object, so the connection ends when the interpreter
    // does.
    QObject::connect(link.get(), &bus::Link::telegramReceived, &interpreter,
                     [&interpreter, &received](bus::Telegram t) {
                         ++received;
                         interpreter.receiveTelegram(t);
                     });
    InstallationReadOut readOut(interpreter, sender, waitFor);
    // Lets each member's read-out stop when the link goes down.
    const auto linkUp = [&link] { return link->isUp(); };
    const bool progress = onTerminal() && !o.single();

    // With --changed: what the project believes changed, a current member not at all.
    const project::KnownImages known =
        o.changed ? knownImages(o.project, QStringLiteral("readout"), err) : project::KnownImages{};
    QList<MemberComparison> results;
    QStringList current;
    for (qsizetype i = 0; i < chosen->size(); ++i) {
        const ChosenMember& who = chosen->at(i);
        if (progress)
            err << "\rmember " << (i + 1) << " of " << chosen->size() << " (" << who.name
                << "): " << received << " telegrams received   " << Qt::flush;
        std::optional<QSet<int>> only;
        // With --changed, a current member is not read and an out-of-date one is read only at its
        // changed slots. Any other state, or a member without a slot image, is read in full.
        if (o.changed) {
            const MemberImage image = memberImage(project, who);
            if (image.skipped.isEmpty()) {
                const MemberState state = memberState(known, image.member, image.image);
                if (state.state == ModuleState::Current) {
                    current << who.name;
                    continue;
                }
                if (state.state == ModuleState::OutOfDate) {
                    only.emplace();
                    for (const SlotValue& v : state.changed)
                        only->insert(v.slot);
                }
            }
        }
        // The slot range and the changed slots both narrow what is read.
        results << readOut.readOut(project, who, linkUp, o.slotRange, only);
    }
    if (progress)
        err << '\n';
    // What the modules sent back teaches what they hold.
    if (const Status s =
            project::updateKnownImages(o.project, runWords(QStringLiteral("readout"), o),
                                       [&](project::KnownImages& k) {
                                           const QDateTime now = QDateTime::currentDateTimeUtc();
                                           for (const MemberComparison& m : results) {
                                               // Only compared members update the known images;
                                               // skipped ones leave them as they were.
                                               if (m.skipped.isEmpty())
                                                   learnReadOut(k, m.member, m.checks, now);
                                           }
                                       });
        !s)
        err << "zvrctl readout: what the modules hold was not kept: " << s.errorText() << Qt::endl;
    for (const QString& name : current)
        err << "current " << name << ": nothing changed, not read" << Qt::endl;
    // The one member named was current, so nothing was read and the run succeeds.
    if (o.single() && results.isEmpty())
        return 0;

    if (o.single()) {
        const MemberComparison& m = results.first();
        // A single member with nothing to compare fails the run; the message notes when a slot
        // range was given.
        if (!m.skipped.isEmpty()) {
            err << "zvrctl readout: " << m.skipped
                << (o.slotRange ? QStringLiteral(" in that range") : QString()) << Qt::endl;
            return kFailed;
        }
        // An unanswered range is reported as the module not answering while the link is up, and as
        // the closed connection otherwise.
        for (const QString& range : m.unansweredRanges)
            err << "zvrctl readout: " << range << ": "
                << (link->isUp() ? QStringLiteral("geen antwoord van de module")
                                 : QStringLiteral("the connection closed"))
                << Qt::endl;
        // One line per slot: the module's telegrams, the project's telegrams and the Ok text.
        for (const SlotCheck& check : m.checks)
            out << "slot " << check.slot << "  module " << telegramsText(check.module)
                << "  project " << telegramsText(check.project) << "  " << check.okText() << '\n';
        out.flush();
    } else {
        // Several members, or --format, give the comparison report, in text unless a format was
        // given.
        out << comparisonReport(results, o.format.value_or(ReportFormat::Text));
        out.flush();
    }
    // The PDF is written after the comparison was printed, so a failed PDF still leaves the
    // printed output but returns kFailed.
    if (!o.reportPdf.isEmpty()) {
        zvr::reports::TableReport report;
        report.title = QString::fromLatin1(kComparisonTitle);
        report.projectName = QFileInfo(o.project).fileName();
        report.date = QDate::currentDate();
        report.headers = comparisonColumns();
        report.widths = comparisonColumnWidths();
        for (const ComparisonLine& line : comparisonLines(results, true))
            report.rows << line.cells;
        if (const Status s = zvr::reports::writePdf(report, o.reportPdf); !s) {
            err << "zvrctl readout: " << s.errorText() << Qt::endl;
            return kFailed;
        }
    }
    // 0 needs every compared member to be all Ok and at least one member to be compared or found
    // current: all members current gives 0, and all members skipped gives kFailed.
    bool allOk = true;
    bool anyCompared = false;
    for (const MemberComparison& m : results) {
        if (m.skipped.isEmpty()) {
            anyCompared = true;
            allOk = allOk && m.allOk();
        }
    }
    return allOk && (anyCompared || !current.isEmpty()) ? 0 : kFailed;
}

} // namespace zvrctl

#include "module_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "bus/interpreter.h"
#include "bus/readback.h"
#include "bus/sender.h"
#include "data/table.h"
#include "modules/action_program.h"
#include "modules/member_module.h"
#include "modules/read_out.h"
#include "modules/slot_image.h"

#include <memory>
#include <optional>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

struct ModuleOptions {
    QString project;
    QString member;
    std::optional<SlotRange> slotRange;
    LinkOptions link;
    bool dryRun = false;
};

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

ModuleOptions parseOptions(const QString& command, const QStringList& args, bool dryRunAllowed) {
    ModuleOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return takeValue(args, i); };
        if (o.link.take(args, i))
            continue;
        if (a == QLatin1String("--project"))
            o.project = value();
        else if (a == QLatin1String("--member"))
            o.member = value();
        else if (a == QLatin1String("--slots"))
            o.slotRange = parseSlots(value());
        else if (a == QLatin1String("--dry-run") && dryRunAllowed)
            o.dryRun = true;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(a));
    }
    if (o.project.isEmpty() || o.member.isEmpty())
        throw UsageError(QStringLiteral("'%1' needs --project DIR and --member NAME").arg(command));
    if (!o.dryRun)
        o.link.require(dryRunAllowed ? QStringLiteral(" (or --dry-run)") : QString());
    return o;
}

QString telegrams(const QList<SlotValue>& values) {
    if (values.isEmpty())
        return QStringLiteral("-");
    QStringList texts;
    for (const SlotValue& v : values)
        texts << v.stored.toHex();
    return texts.join(QStringLiteral(" + "));
}

} // namespace

void printModuleUsage(QTextStream& out) {
    out << "  zvrctl program --project DIR --member NAME|MEMBERID [--slots A-B]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      programs the member's rows as \"Prog module\" does; --dry-run prints the "
           "telegrams\n"
           "  zvrctl readout --project DIR --member NAME|MEMBERID [--slots A-B]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface])\n"
           "      reads the module's slot ranges back: per slot the module's telegram, the\n"
           "      project's and Ok or Niet Ok; exit status 0 only when every slot is Ok\n";
}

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
    const auto member = project.selectMember(o.member);
    if (!member) {
        err << "zvrctl program: " << member.errorText() << Qt::endl;
        return kFailed;
    }
    if (!member->actions) {
        err << "zvrctl program: " << member->type->windowClass() << " keeps no action rows"
            << Qt::endl;
        return kFailed;
    }
    // The module's slot image: what "Prog module" and the window's buttons write, never the
    // parameter slot.
    const auto image = slotImage(*member->type, member->member, rowsInView(*member->actions));
    if (!image) {
        err << "zvrctl program: " << image.errorText() << Qt::endl;
        return kFailed;
    }
    const QList<SlotValue> chosen = o.slotRange ? slotsWithin(*image, *o.slotRange) : *image;
    const bus::Sequence sequence = programSlots(member->member, chosen);
    if (o.dryRun) {
        for (const bus::Telegram& t : sequence)
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    const int status = sendOverLink(o.link, sequence, err);
    if (status == 0)
        out << "programmed " << member->member.member.name << ": " << chosen.size() << " slots, "
            << sequence.size() << " telegrams" << Qt::endl;
    return status;
}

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
    const auto member = project.selectMember(o.member);
    if (!member) {
        err << "zvrctl readout: " << member.errorText() << Qt::endl;
        return kFailed;
    }
    const ModuleType& type = *member->type;
    QList<ReadOutRange> ranges;
    for (const ReadOutRange& r : type.readOuts) {
        if (!o.slotRange ||
            (r.slotRange.first <= o.slotRange->last && r.slotRange.last >= o.slotRange->first))
            ranges << r;
    }
    if (ranges.isEmpty() || !member->actions) {
        err << "zvrctl readout: " << type.windowClass() << " reads no slots back"
            << (o.slotRange ? QStringLiteral(" in that range") : QString()) << Qt::endl;
        return kFailed;
    }
    data::Table* readOut = project.readOutTable();
    const std::unique_ptr<bus::Link> link = openLink(o.link, QStringLiteral("zvrctl"), err);
    if (!link)
        return kFailed;

    bus::Sender sender;
    sender.addLink(link.get());
    bus::TelegramInterpreter interpreter;
    bus::InterpreterTables tables;
    tables.readOut = readOut;
    interpreter.setTables(tables);
    QObject::connect(link.get(), &bus::Link::telegramReceived, &interpreter,
                     [&interpreter](bus::Telegram t) { interpreter.receiveTelegram(t); });
    ReadOutSession session(type, interpreter, sender);

    const QList<ActionRow> rows = rowsInView(*member->actions);
    int failures = 0;
    for (const ReadOutRange& range : ranges) {
        bool completed = false;
        bool expired = false;
        const auto c1 = QObject::connect(&session, &ReadOutSession::completed,
                                         [&completed] { completed = true; });
        const auto c2 =
            QObject::connect(&session, &ReadOutSession::expired, [&expired] { expired = true; });
        const bool started = session.start(member->member, range, *readOut);
        // The session's wait ends by itself when the module stops answering.
        if (started)
            waitFor([&] { return completed || expired || !link->isUp(); },
                    range.readDataNr * 50 + 4 * bus::kReadBackTimeoutMs);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        if (!completed) {
            session.stop();
            err << "zvrctl readout: " << range.caption << " (slots " << range.slotRange.first << "-"
                << range.slotRange.last << "): "
                << (link->isUp() ? QStringLiteral("geen antwoord van de module")
                                 : QStringLiteral("the connection closed"))
                << Qt::endl;
            ++failures;
            continue;
        }
        const QList<SlotCheck> checks =
            compareReadOut(type, member->member, range, readOutValues(*readOut), rows);
        for (const SlotCheck& check : checks) {
            if (o.slotRange && !o.slotRange->contains(check.slot))
                continue;
            out << "slot " << check.slot << "  module " << telegrams(check.module) << "  project "
                << telegrams(check.project) << "  " << check.okText() << '\n';
            if (!check.ok)
                ++failures;
        }
        out.flush();
    }
    return failures == 0 ? 0 : kFailed;
}

} // namespace zvrctl

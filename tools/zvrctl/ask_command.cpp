/*
 * Implements the `ask` subcommand, which sends one read request to a member and prints the answer.
 * Member and link options are parsed along with --code, and the member is opened headlessly. The
 * code is looked up first among the type's read-backs, whose reply fields are printed directly,
 * and then among its monitor asks, whose reply is printed as bus monitor telegrams. A dry run only
 * prints the request telegrams, and no link is opened.
 */
#include "ask_command.h"

#include "cli_args.h"
#include "cli_link.h"
#include "cli_member.h"
#include "monitor_command.h"
#include "readback_ask.h"

#include "data/table.h"
#include "modules/member_module.h"
#include "modules/old_logic_module.h"

#include <algorithm>
#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace zvrctl {

namespace {

// "1 3", or "geen" when no input is marked.
QString markedInputs(int value) {
    // Each marker stands for an input numbered from 1, so markers true, false, true give "1 3".
    QStringList inputs;
    const QList<bool> lit = oldLogicInputMarkers(value);
    for (int i = 0; i < lit.size(); ++i) {
        if (lit[i])
            inputs << QString::number(i + 1);
    }
    return inputs.isEmpty() ? QStringLiteral("geen") : inputs.join(QLatin1Char(' '));
}

// A request whose reply only the bus monitor shows: the reply's telegrams as it shows them.
int askForTheMonitor(const MemberOptions& o, const ModuleMember& member, int code, QTextStream& out,
                     QTextStream& err) {
    const QString who = QStringLiteral("zvrctl ask");
    std::unique_ptr<data::Table> members;
    try {
        // The member list is loaded for the monitor's display of the reply. A failure here counts
        // as kFailed, not as a usage error.
        members = loadMonitorMembers(o.project);
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        return kFailed;
    }
    const std::unique_ptr<bus::Link> link = openLink(o.target.link, who, err);
    if (!link)
        return kFailed;
    const auto replies = askForMonitor(*link, member, code, members.get());
    // The link is closed before the reply is checked, so failed replies close it too.
    closeLink(*link);
    if (!replies) {
        err << who << ": " << member.member.name << " code " << code << ": " << replies.errorText()
            << Qt::endl;
        return kFailed;
    }
    for (const QString& line : *replies)
        out << line << '\n';
    out.flush();
    return 0;
}

} // namespace

void printAskUsage(QTextStream& out) {
    out << "  zvrctl ask --project DIR --member NAME|MEMBERID --code N\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      asks the member for the value its window reads with request code N and\n"
           "      prints it (an older logic module's And and Or inputs, codes 3 and 4, with\n"
           "      the inputs they mark); a request whose reply the window leaves to the bus\n"
           "      monitor (the older logic module's 1, 6-9, 19, 20, 23) prints the reply's\n"
           "      telegrams as the bus monitor shows them; exits 1 when no reply comes\n";
}

int runAsk(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString who = QStringLiteral("zvrctl ask");
    MemberOptions o;
    QString codeText;
    int code = 0;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            // Shared member and link options are consumed by o.take; only --code is handled here.
            if (o.take(args, i))
                continue;
            if (args[i] == QLatin1String("--code"))
                codeText = takeValue(args, i);
            else
                throw UsageError(QStringLiteral("unknown argument '%1'").arg(args[i]));
        }
        if (codeText.isEmpty())
            throw UsageError(QStringLiteral("'ask' needs --code"));
        code = parseNumber(codeText, 0, 255, QStringLiteral("code"));
        // Checked after the loop, so the options may come in any order.
        o.require(QStringLiteral("ask"));
    } catch (const UsageError& e) {
        err << who << ": " << e.message << Qt::endl;
        printAskUsage(err);
        return kUsageError;
    }
    HeadlessProject project;
    const auto member = openMember(project, o, {}, who, err);
    if (!member)
        return kFailed;
    const ModuleType& type = *member->type;
    const ReadBack* asked = nullptr;
    const MonitorAsk* forMonitor = nullptr;
    QList<int> offered;
    // A read-back with the code wins over a monitor ask with the same code. The first match of
    // each kind is taken, and all codes are gathered for the error message.
    for (const ReadBack& r : type.readBacks) {
        offered << r.code;
        if (r.code == code && !asked)
            asked = &r;
    }
    for (const MonitorAsk& a : type.monitorAsks) {
        offered << a.code;
        if (a.code == code && !asked && !forMonitor)
            forMonitor = &a;
    }
    // Sorted and deduplicated, so a code offered both ways is listed once.
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    QStringList codes;
    for (const int c : std::as_const(offered))
        codes << QString::number(c);
    if (!asked && !forMonitor) {
        err << who << ": " << member->member.member.name << " (" << type.windowClass()
            << ") reads nothing back with code " << code
            << (codes.isEmpty() ? QStringLiteral(" (it reads nothing back)")
                                : QStringLiteral(" (its codes: %1)").arg(codes.join(", ")))
            << Qt::endl;
        return kFailed;
    }
    // Dry run prints the request for either kind of code without opening a link.
    if (o.target.dryRun) {
        for (const bus::Telegram& t : readRequest(member->member, code))
            out << t.toHex() << '\n';
        out.flush();
        return 0;
    }
    if (forMonitor)
        return askForTheMonitor(o, member->member, code, out, err);
    const std::unique_ptr<bus::Link> link = openLink(o.target.link, who, err);
    if (!link)
        return kFailed;
    // Only the chosen read-back is asked for, and each of its fields is printed by name.
    const auto fields = askReadBacks(*link, type, member->member, {*asked});
    closeLink(*link);
    if (!fields) {
        err << who << ": " << fields.errorText() << Qt::endl;
        return kFailed;
    }
    for (const QString& field : asked->fields)
        out << field << ": " << fields->value(field) << '\n';
    // For the older logic window, the first field's value is also decoded into the inputs it
    // marks.
    if (type.window == WindowId::OldLogic && !asked->fields.isEmpty())
        out << "Ingangen actief: " << markedInputs(fields->value(asked->fields.first())) << '\n';
    out.flush();
    return 0;
}

} // namespace zvrctl

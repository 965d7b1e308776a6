#include "print_command.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "modules/member_module.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "reports/member_lists.h"
#include "reports/relay_logic.h"

#include <QDate>
#include <QFileInfo>

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kPrintError = 1;

// `zvrctl print kxw-and|kxw-or|kxw-loop`: the relay window's printed logic of one member, or
// of every relay member of the project.
int runRelayLogic(zvr::reports::RelayLogic logic, const QString& projectDir,
                  const QString& memberName, const QString& outFile, QTextStream& out,
                  QTextStream& err) {
    using namespace zvr;
    modules::HeadlessProject project;
    if (const Status s = project.open(projectDir); !s) {
        err << "zvrctl print: " << s.errorText() << '\n';
        return kPrintError;
    }
    QStringList memberIds;
    if (!memberName.isEmpty()) {
        memberIds << memberName;
    } else if (data::Table* members = project.data().project().cdsMembers()) {
        const int version = members->columnIndex(QStringLiteral("Version"));
        const int id = members->columnIndex(QStringLiteral("MemberID"));
        for (int i = 0; i < members->recordCount(); ++i) {
            if (members->valueAt(i, version).toString().startsWith(QLatin1String("KXW")))
                memberIds << members->valueAt(i, id).toString();
        }
    }
    QList<QStringList> rows;
    for (const QString& memberId : memberIds) {
        const auto member = project.selectMember(memberId);
        if (!member) {
            err << "zvrctl print: " << member.errorText() << '\n';
            return kPrintError;
        }
        if (member->type->window != WindowId::KXW || !member->actions) {
            err << "zvrctl print: " << member->member.member.name << " is no relay module\n";
            return kPrintError;
        }
        auto logicRows =
            reports::relayLogicRows(*member->actions, logic, member->member.member.name);
        if (!logicRows) {
            err << "zvrctl print: " << logicRows.errorText() << '\n';
            return kPrintError;
        }
        rows += *logicRows;
    }
    const QString path = outFile.isEmpty() ? reports::relayLogicPath(projectDir, logic) : outFile;
    if (const Status printed = reports::printRelayLogic(
            logic, rows, QFileInfo(projectDir).fileName(), QDate::currentDate(), path);
        !printed) {
        err << "zvrctl print: " << printed.errorText() << '\n';
        return kPrintError;
    }
    out << path << ": " << memberIds.size() << " members, " << rows.size() << " rows\n";
    out.flush();
    return 0;
}

} // namespace

void printPrintUsage(QTextStream& out) {
    out << "  zvrctl print (inputs|logic|complete) --project DIR [--out FILE]\n"
           "                              writes a member list as PDF (default: the list's\n"
           "                              file in DIR: MembersIN.PDF, MembersLogic.PDF,\n"
           "                              MembersOS.PDF)\n"
           "  zvrctl print (kxw-and|kxw-or|kxw-loop) --project DIR [--member NAME] [--out FILE]\n"
           "                              writes the And, Or or Loop function of a relay member\n"
           "                              (default: every relay member) as PDF (default:\n"
           "                              KXW_AND.PDF, KXW_OR.PDF, KXW_LOOP.PDF in DIR)\n";
}

int runPrint(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString projectDir;
    QString outFile;
    QString member;
    std::optional<zvr::reports::MemberList> list;
    std::optional<zvr::reports::RelayLogic> logic;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if ((arg == QLatin1String("--project") || arg == QLatin1String("--out") ||
             arg == QLatin1String("--member")) &&
            i + 1 < args.size()) {
            (arg == QLatin1String("--project") ? projectDir
             : arg == QLatin1String("--out")   ? outFile
                                               : member) = args[++i];
        } else if (!list && !logic && !arg.startsWith(QLatin1String("--"))) {
            list = zvr::reports::memberListByName(arg);
            logic = zvr::reports::relayLogicByName(arg);
            if (!list && !logic) {
                err << "zvrctl print: unknown list '" << arg << "'\n";
                printPrintUsage(err);
                return kUsageError;
            }
        } else {
            err << "zvrctl print: unexpected '" << arg << "'\n";
            printPrintUsage(err);
            return kUsageError;
        }
    }
    if ((!list && !logic) || projectDir.isEmpty()) {
        err << "zvrctl print: expected a list and --project DIR\n";
        printPrintUsage(err);
        return kUsageError;
    }
    if (!QFileInfo(projectDir).isDir()) {
        err << "zvrctl print: " << projectDir << " is not a folder\n";
        return kPrintError;
    }
    if (logic)
        return runRelayLogic(*logic, projectDir, member, outFile, out, err);
    if (!member.isEmpty()) {
        err << "zvrctl print: --member belongs to the relay logic lists\n";
        printPrintUsage(err);
        return kUsageError;
    }

    auto members = zvr::data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    const QString membersFile =
        zvr::project::resolveFileIgnoringCase(projectDir, QStringLiteral("Members.xml"));
    if (const zvr::Status loaded = members->loadFromFile(membersFile); !loaded) {
        err << "zvrctl print: " << loaded.errorText() << '\n';
        return kPrintError;
    }
    const QString path =
        outFile.isEmpty() ? zvr::reports::memberListPath(projectDir, *list) : outFile;
    const zvr::Status printed = zvr::reports::printMemberList(
        *members, *list, QFileInfo(projectDir).fileName(), QDate::currentDate(), path);
    if (!printed) {
        err << "zvrctl print: " << printed.errorText() << '\n';
        return kPrintError;
    }
    out << path << ": " << members->recordCount() << " members\n";
    out.flush();
    return 0;
}

} // namespace zvrctl

#include "print_command.h"

#include "data/project_tables.h"
#include "project/project_store.h"
#include "reports/member_lists.h"

#include <QDate>
#include <QFileInfo>

namespace zvrctl {

namespace {

constexpr int kUsageError = 2;
constexpr int kPrintError = 1;

} // namespace

void printPrintUsage(QTextStream& out) {
    out << "  zvrctl print (inputs|logic|complete) --project DIR [--out FILE]\n"
           "                              writes a member list as PDF (default: the list's\n"
           "                              file in DIR: MembersIN.PDF, MembersLogic.PDF,\n"
           "                              MembersOS.PDF)\n";
}

int runPrint(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString projectDir;
    QString outFile;
    std::optional<zvr::reports::MemberList> list;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if ((arg == QLatin1String("--project") || arg == QLatin1String("--out")) &&
            i + 1 < args.size()) {
            (arg == QLatin1String("--project") ? projectDir : outFile) = args[++i];
        } else if (!list && !arg.startsWith(QLatin1String("--"))) {
            list = zvr::reports::memberListByName(arg);
            if (!list) {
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
    if (!list || projectDir.isEmpty()) {
        err << "zvrctl print: expected a list and --project DIR\n";
        printPrintUsage(err);
        return kUsageError;
    }
    if (!QFileInfo(projectDir).isDir()) {
        err << "zvrctl print: " << projectDir << " is not a folder\n";
        return kPrintError;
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

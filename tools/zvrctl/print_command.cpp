/*
 * Runs the `print` subcommand: it reads the arguments, then writes one PDF, either a member list
 * loaded straight from Members.xml, a relay window's And, Or or Loop logic (kxw-*), or the
 * push-button list (btq). An "old-logic" first argument is handed on whole to runPrintOldLogic.
 * The relay and push-button paths open the project headless, gather rows per member through
 * moduleListRows, and pass them to a reports printer with the project folder's name and today's
 * date. Each path ends with one summary line on `out`, and returns 0, kPrintError, or kUsageError
 * for argument mistakes.
 */
#include "print_command.h"

#include "cli_args.h"

#include "import_command.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "modules/member_module.h"
#include "modules/relay_module.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "reports/button_list.h"
#include "reports/member_lists.h"
#include "reports/relay_logic.h"

#include <QDate>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace zvrctl {

namespace {

// Exit code for failures once the arguments are understood: a project that does not open, a bad
// member, a missing folder, or a PDF that could not be written.
constexpr int kPrintError = 1;

// The rows of one module list over the members it names: the member given, or every member
// of the window's type. `rowsOf` reads one member's rows from its action table.
using RowsOf = std::function<zvr::Result<QList<QStringList>>(zvr::data::Table& actions,
                                                             const QString& memberName)>;

// What moduleListRows gathers: `rows` holds every member's rows appended in member order, and
// `members` counts the members read, even a member that gave no rows.
struct ModuleListRows {
    QList<QStringList> rows;
    int members = 0;
};

// Returns nothing, after one line on `err`, as soon as any member fails, so a list is printed
// whole or not at all. With no members table, or no member of the window's type, it returns zero
// rows and zero members, which is not an error.
std::optional<ModuleListRows> moduleListRows(zvr::modules::HeadlessProject& project,
                                             zvr::WindowId window, const QString& memberName,
                                             const QString& typeText, const RowsOf& rowsOf,
                                             QTextStream& err) {
    using namespace zvr;
    // A given name goes to selectMember as it stands; otherwise the IDs come from the members
    // table in its row order.
    QStringList memberIds;
    if (!memberName.isEmpty()) {
        memberIds << memberName;
    } else if (data::Table* members = project.data().project().cdsMembers()) {
        const int version = members->columnIndex(QStringLiteral("Version"));
        const int id = members->columnIndex(QStringLiteral("MemberID"));
        for (int i = 0; i < members->recordCount(); ++i) {
            // A Version that names no known module type leaves that row out of the scan.
            const modules::ModuleType* type =
                modules::moduleTypeOfVersion(members->valueAt(i, version).toString());
            if (type && type->window == window)
                memberIds << members->valueAt(i, id).toString();
        }
    }
    ModuleListRows out;
    for (const QString& memberId : memberIds) {
        const auto member = project.selectMember(memberId);
        if (!member) {
            err << "zvrctl print: " << member.errorText() << '\n';
            return std::nullopt;
        }
        // For scanned members the type already matched, so this mostly catches a given name of
        // another module type, or a member without an action table.
        if (member->type->window != window || !member->actions) {
            err << "zvrctl print: " << member->member.member.name << " is no " << typeText << '\n';
            return std::nullopt;
        }
        // `rowsOf` gets the name selectMember found, not the text the user typed.
        auto rows = rowsOf(*member->actions, member->member.member.name);
        if (!rows) {
            err << "zvrctl print: " << rows.errorText() << '\n';
            return std::nullopt;
        }
        out.rows += *rows;
        ++out.members;
    }
    return out;
}

// `zvrctl print kxw-and|kxw-or|kxw-loop`: the relay window's printed logic of one member, or
// of every relay member of the project.
int runRelayLogic(zvr::reports::RelayLogic logic, const QString& projectDir,
                  const QString& memberName, const QString& outFile, QTextStream& out,
                  QTextStream& err) {
    using namespace zvr;
    // Each run opens its own headless project; nothing is shared between runs.
    modules::HeadlessProject project;
    if (const Status s = project.open(projectDir); !s) {
        err << "zvrctl print: " << s.errorText() << '\n';
        return kPrintError;
    }
    const auto list = moduleListRows(
        project, WindowId::KXW, memberName, QStringLiteral("relay module"),
        [logic](data::Table& actions, const QString& name) {
            // Maps the report's logic to the relay page whose view the rows are read through: And
            // to And, Or to Or, and any other value to Loop.
            const modules::RelayPage page =
                logic == reports::RelayLogic::And  ? modules::RelayPage::And
                : logic == reports::RelayLogic::Or ? modules::RelayPage::Or
                                                   : modules::RelayPage::Loop;
            return reports::relayLogicRows(actions, modules::relayPageView(page), name);
        },
        err);
    if (!list)
        return kPrintError;
    // Without --out the PDF goes to the logic's default file in the project folder, for example
    // KXW_AND.PDF.
    const QString path = outFile.isEmpty() ? reports::relayLogicPath(projectDir, logic) : outFile;
    // The title is the last component of the project path, so "/data/Plant" prints as "Plant".
    if (const Status printed = reports::printRelayLogic(
            logic, list->rows, QFileInfo(projectDir).fileName(), QDate::currentDate(), path);
        !printed) {
        err << "zvrctl print: " << printed.errorText() << '\n';
        return kPrintError;
    }
    // For example "…/KXW_OR.PDF: 3 members, 42 rows", where the row count is the total over all
    // members.
    out << path << ": " << list->members << " members, " << list->rows.size() << " rows\n";
    out.flush();
    return 0;
}

// `zvrctl print btq`: the push-button window's "Print module" of one member, or of every
// push-button member of the project.
int runButtonList(const QString& projectDir, const QString& memberName, const QString& outFile,
                  QTextStream& out, QTextStream& err) {
    using namespace zvr;
    modules::HeadlessProject project;
    if (const Status s = project.open(projectDir); !s) {
        err << "zvrctl print: " << s.errorText() << '\n';
        return kPrintError;
    }
    // reports::buttonListRows is passed straight in as the RowsOf callable, so its signature has
    // to stay convertible to RowsOf.
    const auto list =
        moduleListRows(project, WindowId::BTQ, memberName, QStringLiteral("push-button module"),
                       reports::buttonListRows, err);
    if (!list)
        return kPrintError;
    const QString path = outFile.isEmpty() ? reports::buttonListPath(projectDir) : outFile;
    if (const Status printed = reports::printButtonList(
            list->rows, QFileInfo(projectDir).fileName(), QDate::currentDate(), path);
        !printed) {
        err << "zvrctl print: " << printed.errorText() << '\n';
        return kPrintError;
    }
    out << path << ": " << list->members << " members, " << list->rows.size() << " rows\n";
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
           "                              KXW_AND.PDF, KXW_OR.PDF, KXW_LOOP.PDF in DIR)\n"
           "  zvrctl print btq --project DIR [--member NAME] [--out FILE]\n"
           "                              writes the switches and registers of a push-button\n"
           "                              member (default: every one) as PDF (default: BTQ.PDF\n"
           "                              in DIR)\n";
    // The old-logic usage follows, so one usage text covers every form of `print`.
    printOldLogicPrintUsage(out);
}

int runPrint(const QStringList& args, QTextStream& out, QTextStream& err) {
    // "old-logic" counts only as the first argument, and the rest of the arguments go to that
    // command untouched.
    if (!args.isEmpty() && args.first() == QLatin1String("old-logic"))
        return runPrintOldLogic(args.mid(1), out, err);
    QString projectDir;
    QString outFile;
    QString member;
    std::optional<zvr::reports::MemberList> list;
    std::optional<zvr::reports::RelayLogic> logic;
    bool buttons = false;
    // An option needs a following value. When --project, --out or --member comes last, none of the
    // branches accepts it, because the first needs a value and the others reject a leading "--",
    // so it is reported as unexpected. Repeating an option keeps the last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if ((arg == QLatin1String("--project") || arg == QLatin1String("--out") ||
             arg == QLatin1String("--member")) &&
            i + 1 < args.size()) {
            (arg == QLatin1String("--project") ? projectDir
             : arg == QLatin1String("--out")   ? outFile
                                               : member) = args[++i];
        } else if (!list && !logic && !buttons &&
                   arg.compare(QLatin1String("btq"), Qt::CaseInsensitive) == 0) {
            buttons = true;
        } else if (!list && !logic && !buttons && !arg.startsWith(QLatin1String("--"))) {
            // Both name lookups run. If a name were to match both, the relay branch below is
            // taken, because `logic` is tested first.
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
    // A list word and --project are both required, in any order relative to the options.
    if ((!list && !logic && !buttons) || projectDir.isEmpty()) {
        err << "zvrctl print: expected a list and --project DIR\n";
        printPrintUsage(err);
        return kUsageError;
    }
    // A path that is not a folder is a print error, not a usage error, so it does not show the
    // usage text.
    if (!QFileInfo(projectDir).isDir()) {
        err << "zvrctl print: " << projectDir << " is not a folder\n";
        return kPrintError;
    }
    if (logic)
        return runRelayLogic(*logic, projectDir, member, outFile, out, err);
    if (buttons)
        return runButtonList(projectDir, member, outFile, out, err);
    // The member lists always cover the whole members table, so --member is only allowed for kxw-*
    // and btq.
    if (!member.isEmpty()) {
        err << "zvrctl print: --member belongs to the module lists\n";
        printPrintUsage(err);
        return kUsageError;
    }

    // The member lists do not open the project; they load only the members table definition from
    // Members.xml, found whatever its case on disk.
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
    // The count is every record of the loaded table, whichever list was printed.
    out << path << ": " << members->recordCount() << " members\n";
    out.flush();
    return 0;
}

} // namespace zvrctl

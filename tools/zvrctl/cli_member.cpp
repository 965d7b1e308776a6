/*
 * Opens the project of --project and selects the member of --member, reporting each failure on err
 * after the command's name and returning no member. When a type list is given, a member whose
 * window is not in it is refused, naming its window class, or its version and the expected kind
 * when that is given.
 */
#include "cli_member.h"

using namespace zvr;

namespace zvrctl {

std::optional<modules::HeadlessProject::Member> openMember(modules::HeadlessProject& project,
                                                           const MemberOptions& o,
                                                           const QList<WindowId>& types,
                                                           const QString& who, QTextStream& err,
                                                           const QString& expected) {
    if (const Status s = project.open(o.project); !s) {
        err << who << ": " << s.errorText() << Qt::endl;
        return std::nullopt;
    }
    auto member = project.selectMember(o.member);
    if (!member) {
        err << who << ": " << member.errorText() << Qt::endl;
        return std::nullopt;
    }
    if (!types.isEmpty() && !types.contains(member->type->window)) {
        if (expected.isEmpty())
            err << who << ": " << member->member.member.name << " is a "
                << member->type->windowClass() << Qt::endl;
        else
            err << who << ": " << member->member.member.name << " ("
                << member->member.version() << ") is no " << expected << Qt::endl;
        return std::nullopt;
    }
    return *member;
}

} // namespace zvrctl

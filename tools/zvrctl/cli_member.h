#pragma once

#include "cli_link.h"

#include "common/window_id.h"
#include "modules/member_module.h"

#include <QList>
#include <QString>
#include <QTextStream>

#include <optional>

namespace zvrctl {

// The member a member command works on: the project of --project opened, the member of
// --member made current (MemberID first, then its name), and of one of `types` (empty: of any
// type); none, with the reason on err after `who` ("zvrctl climate show"), otherwise. A member
// of another type is refused as "is no `expected`" when given ("clock module").
std::optional<zvr::modules::HeadlessProject::Member>
openMember(zvr::modules::HeadlessProject& project, const MemberOptions& options,
           const QList<zvr::WindowId>& types, const QString& who, QTextStream& err,
           const QString& expected = {});

} // namespace zvrctl

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zvr::project {

// One row of the double-click table: a member whose Version begins with `code` (compared
// case-sensitively on `length` characters) opens `window` ("TKXW").
struct MemberWindowType {
    QString code;
    int length = 0;
    QString window;

    bool matches(const QString& version) const;
};

// The module type codes that open a configuration window, in the order they are tested.
// Every row that matches opens its window; types not listed (NYF, XPNL, YBX, VirtX, gp_,
// the legacy types without a window) open nothing.
const QList<MemberWindowType>& memberWindowTypes();

// The double-click dispatch of the members window: the table above, whose window slots
// the configuration windows fill as they join the program. A module window registers
// once, after it is created:
//
//     dispatch.registerWindow(QStringLiteral("TKXW"), [kxw](const QString& memberId) {
//         kxw->RememberID = memberId;   // selects the member when shown
//         kxw->show();
//     });
//
// Until its window registers, a type opens nothing.
class MemberWindowDispatch {
public:
    // Shows the window on the member whose MemberID it is given.
    using Opener = std::function<void(const QString& memberId)>;

    explicit MemberWindowDispatch(QList<MemberWindowType> types = memberWindowTypes());

    const QList<MemberWindowType>& types() const { return m_types; }

    // Fills the slot of a window of the table; false (nothing registered) for a window the
    // table does not name or an empty opener. A second registration replaces the first.
    bool registerWindow(const QString& window, Opener open);
    bool isRegistered(const QString& window) const { return m_openers.contains(window); }

    // The windows of the rows that match the version, in table order, each once,
    // registered or not.
    QStringList windowsFor(const QString& version) const;
    // Opens every registered window that matches, in table order, each once, with the
    // member's MemberID; returns the windows opened.
    QStringList open(const QString& version, const QString& memberId) const;

private:
    QList<MemberWindowType> m_types;
    QHash<QString, Opener> m_openers;
};

} // namespace zvr::project

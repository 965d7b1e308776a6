#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zvr {

// While the environment variable ZVR_NO_SYSTEM_ACTIONS is set (to anything, even empty),
// the core platform refuses everything that acts on the computer: shutting down,
// restarting, opening documents, addresses and mail, starting programs, the telnet
// terminal and closing the browser; a download is refused unless it comes from a loopback
// address. Tests and demos set it.
inline constexpr const char* kNoSystemActionsVariable = "ZVR_NO_SYSTEM_ACTIONS";

bool systemActionsRefused();
// Ok when acting is allowed; otherwise an error naming the action that was refused.
Status checkSystemActionAllowed(const QString& action);

// A program and its arguments, to be started without a shell.
struct ProgramCall {
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCall&) const = default;
};

// Looks an executable up on the PATH; empty when absent. Replaceable in tests.
using ExecutableFinder = std::function<QString(const QString& name)>;
QString findExecutableOnPath(const QString& name);

// The terminal that runs "telnet HOST PORT": x-terminal-emulator when present, else the
// first of gnome-terminal, konsole, xfce4-terminal and xterm. Fails when no terminal or no
// telnet client is installed, or when the host is empty or looks like an option.
Result<ProgramCall> telnetTerminalCommand(const QString& host, quint16 port,
                                          const ExecutableFinder& find);

enum class PowerAction { ShutDown, Restart };
// "systemctl poweroff|reboot --ignore-inhibitors" (other programs are closed without being
// asked, services still stop in order), or "shutdown -P|-r now" without systemd.
Result<ProgramCall> powerCommand(PowerAction action, const ExecutableFinder& find);

// The window ids of web browser windows in the output of "wmctrl -l -x" (one window a line:
// id, desktop, WM_CLASS as instance.class, host, title).
QStringList browserWindowIds(const QString& wmctrlListing);

} // namespace zvr

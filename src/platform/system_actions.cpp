/*
 * Decides whether acting on the computer is allowed. It builds, without running them, the command
 * lines for the telnet terminal and for powering off or restarting. It also picks browser windows
 * out of a wmctrl listing. The command builders take an ExecutableFinder for every program lookup,
 * so tests can pass their own instead of findExecutableOnPath.
 */
#include "platform/system_actions.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace zvr {

bool systemActionsRefused() {
    // Being set is enough, even with an empty value; the contents are never read.
    return qEnvironmentVariableIsSet(kNoSystemActionsVariable);
}

Status checkSystemActionAllowed(const QString& action) {
    if (systemActionsRefused()) {
        return makeError(QStringLiteral("%1 geweigerd: %2 is gezet")
                             .arg(action, QLatin1String(kNoSystemActionsVariable)));
    }
    return {};
}

QString findExecutableOnPath(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

Result<ProgramCall> telnetTerminalCommand(const QString& host, quint16 port,
                                          const ExecutableFinder& find) {
    // Allows names, IPv4 literals and bare or bracketed IPv6 literals; spaces and shell characters
    // fail. With the leading-dash check, "-oProxy" is refused because it would be read as an
    // option.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9_.:\\[\\]-]+$"));
    if (host.isEmpty() || host.startsWith(QLatin1Char('-')) || !hostPattern.match(host).hasMatch())
        return makeError(QStringLiteral("Ongeldig adres voor telnet: \"%1\"").arg(host));

    // telnet is looked up before any terminal, so a missing client fails even when a terminal
    // exists.
    const QString telnet = find(QStringLiteral("telnet"));
    if (telnet.isEmpty())
        return makeError(QStringLiteral("Het programma telnet is niet geïnstalleerd"));

    const QStringList command{telnet, host, QString::number(port)};
    // Terminals and the option after which they take the command to run.
    struct Terminal {
        const char* name;
        const char* runOption;
    };
    // The order is the preference: the first one found wins. With konsole and xterm installed, the
    // call is konsole's path, "-e", then the telnet command.
    static constexpr Terminal terminals[] = {
        {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"},
        {"xfce4-terminal", "-x"},      {"xterm", "-e"},
    };
    for (const Terminal& terminal : terminals) {
        const QString path = find(QLatin1String(terminal.name));
        if (!path.isEmpty())
            return ProgramCall{path, QStringList{QLatin1String(terminal.runOption)} + command};
    }
    return makeError(QStringLiteral("Er is geen terminalvenster gevonden om telnet te starten"));
}

Result<ProgramCall> powerCommand(PowerAction action, const ExecutableFinder& find) {
    const bool shutDown = action == PowerAction::ShutDown;
    const QString systemctl = find(QStringLiteral("systemctl"));
    // systemctl takes precedence; shutdown is tried only when systemctl is not found.
    if (!systemctl.isEmpty()) {
        return ProgramCall{systemctl,
                           {shutDown ? QStringLiteral("poweroff") : QStringLiteral("reboot"),
                            QStringLiteral("--ignore-inhibitors")}};
    }
    const QString shutdown = find(QStringLiteral("shutdown"));
    if (!shutdown.isEmpty()) {
        return ProgramCall{
            shutdown,
            {shutDown ? QStringLiteral("-P") : QStringLiteral("-r"), QStringLiteral("now")}};
    }
    return makeError(shutDown ? QStringLiteral("De computer kan niet afgesloten worden")
                              : QStringLiteral("De computer kan niet herstart worden"));
}

QStringList browserWindowIds(const QString& wmctrlListing) {
    // Names of common browsers as they appear in WM_CLASS ("Navigator.firefox-esr",
    // "chromium.Chromium", "org.gnome.Epiphany.Org.gnome.Epiphany"), lower case.
    static const QStringList browserNames{
        QStringLiteral("firefox"),
        QStringLiteral("firefox-esr"),
        QStringLiteral("navigator"),
        QStringLiteral("chromium"),
        QStringLiteral("chromium-browser"),
        QStringLiteral("google-chrome"),
        QStringLiteral("brave-browser"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("opera"),
        QStringLiteral("vivaldi-stable"),
        QStringLiteral("epiphany"),
        QStringLiteral("falkon"),
        QStringLiteral("konqueror"),
    };
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList ids;
    // Blank lines are skipped. Lines with fewer than three fields, or whose first field does not
    // start with 0x, are ignored.
    const QStringList lines = wmctrlListing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.trimmed().split(spaces);
        if (fields.size() < 3 || !fields[0].startsWith(QLatin1String("0x")))
            continue;
        // WM_CLASS is split at every dot and any part may match, so "Navigator.firefox-esr"
        // matches; title words never count, since only the third field is read.
        const QStringList classParts = fields[2].toLower().split(QLatin1Char('.'));
        const bool isBrowser =
            std::any_of(classParts.begin(), classParts.end(),
                        [](const QString& part) { return browserNames.contains(part); });
        if (isBrowser)
            ids << fields[0];
    }
    return ids;
}

} // namespace zvr

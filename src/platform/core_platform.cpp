/*
 * Implements the platform for a computer without windows. Every system action first passes
 * checkSystemActionAllowed under its Dutch action name and then runs an external program.
 * Documents, web addresses and mail links go through openWithHandler to xdg-open, found on PATH,
 * which in turn uses startDetached. Power actions and closing the browser run commands to their
 * end with runToEnd, each step bounded by a wait time. Messages and the pickers write one line to
 * stderr and answer without asking anyone.
 */
#include "platform/core_platform.h"

#include "common/log.h"
#include "platform/folder_copy.h"
#include "platform/system_info.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace zvr {

namespace {

// Each waiting step in runToEnd (start, finish, finish after kill) may use the full time. A
// hanging command can therefore hold up to three times this: 45 s for power commands and 15 s for
// wmctrl.
constexpr int kPowerCommandWaitMs = 15000;
constexpr int kWindowCommandWaitMs = 5000;

void writeToStderr(const QString& text) {
    // Text is converted to the local encoding and followed by a newline; the flush makes it appear
    // at once.
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Runs a short command to its end; the error holds what it printed.
Result<QString> runToEnd(const ProgramCall& call, int waitMs) {
    QProcess process;
    process.start(call.program, call.arguments);
    if (!process.waitForStarted(waitMs))
        return makeError(QStringLiteral("%1: %2").arg(call.program, process.errorString()));
    if (!process.waitForFinished(waitMs)) {
        // A command that passes the wait is killed and then reaped before its error is returned.
        process.kill();
        process.waitForFinished(waitMs);
        return makeError(QStringLiteral("%1 antwoordt niet").arg(call.program));
    }
    // A crash or a nonzero exit code is an error, with trimmed stderr appended after a colon. For
    // example, exit 1 with no stderr gives "prog mislukt (1)".
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return makeError(QStringLiteral("%1 mislukt (%2)%3")
                             .arg(call.program)
                             .arg(process.exitCode())
                             .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
    // On success the caller gets standard output as text, which closeBrowserWindow parses for
    // window ids.
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

CorePlatform::CorePlatform() = default;
CorePlatform::~CorePlatform() = default;

// Order: permission check, empty program check, then start. Only a started program is logged. The
// arguments go as a list, so no shell sees them.
Status CorePlatform::startDetached(const QString& action, const ProgramCall& call) {
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    if (call.program.isEmpty())
        return makeError(QStringLiteral("%1: geen programma opgegeven").arg(action));
    if (!QProcess::startDetached(call.program, call.arguments)) {
        return makeError(
            QStringLiteral("%1: %2 kan niet gestart worden").arg(action, call.program));
    }
    qCInfo(lcPlatform).noquote() << action << call.program << call.arguments.join(' ');
    return {};
}

Status CorePlatform::openWithHandler(const QString& action, const QString& target) {
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    // xdg-open is searched on PATH at each call; if it is missing, the error names it.
    const QString opener = findExecutableOnPath(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return makeError(QStringLiteral("%1: xdg-open is niet geïnstalleerd").arg(action));
    // The target goes as one argument, so spaces in a path or URL do not split it.
    return startDetached(action, ProgramCall{opener, {target}});
}

// The mode is ignored, and a relative path is made absolute before it is handed over.
Status CorePlatform::openDocument(const QString& path, ShowMode /*mode*/) {
    const QString action = QStringLiteral("Document openen");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return makeError(QStringLiteral("Het bestand %1 bestaat niet").arg(path));
    return openWithHandler(action, info.absoluteFilePath());
}

Status CorePlatform::openUrl(const QUrl& url) {
    const QString action = QStringLiteral("Webadres openen");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return makeError(QStringLiteral("Ongeldig webadres: %1").arg(url.toString()));
    return openWithHandler(action, url.toString(QUrl::FullyEncoded));
}

Status CorePlatform::openMail(const QString& mailtoLink) {
    const QString action = QStringLiteral("E-mail openen");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    const QUrl url(mailtoLink, QUrl::TolerantMode);
    // The link must start with "mailto:" in any case and parse in tolerant mode.
    if (!mailtoLink.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) || !url.isValid())
        return makeError(QStringLiteral("Ongeldige e-maillink: %1").arg(mailtoLink));
    return openWithHandler(action, url.toString(QUrl::FullyEncoded));
}

Status CorePlatform::startProgram(const QString& program, const QStringList& arguments,
                                  ShowMode /*mode*/) {
    // The permission check happens inside startDetached; the mode is ignored.
    return startDetached(QStringLiteral("Programma starten"), ProgramCall{program, arguments});
}

Status CorePlatform::openTelnet(const QString& host, quint16 port) {
    const QString action = QStringLiteral("Telnet starten");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    // The terminal search gets findExecutableOnPath to look programs up; its error is returned
    // unchanged.
    Result<ProgramCall> command = telnetTerminalCommand(host, port, findExecutableOnPath);
    if (!command)
        return command.error();
    return startDetached(action, *command);
}

Status CorePlatform::powerOff(PowerAction powerAction) {
    const QString action = powerAction == PowerAction::ShutDown
                               ? QStringLiteral("Computer afsluiten")
                               : QStringLiteral("Computer herstarten");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    Result<ProgramCall> command = powerCommand(powerAction, findExecutableOnPath);
    if (!command)
        return command.error();
    // Logged before running, so the attempt is recorded even when the command fails.
    qCInfo(lcPlatform).noquote() << action << command->program << command->arguments.join(' ');
    Result<QString> ran = runToEnd(*command, kPowerCommandWaitMs);
    if (!ran)
        return makeError(QStringLiteral("%1: %2").arg(action, ran.errorText()));
    return {};
}

Status CorePlatform::shutDown() {
    return powerOff(PowerAction::ShutDown);
}

Status CorePlatform::restart() {
    return powerOff(PowerAction::Restart);
}

void CorePlatform::beep() {
    // Sounds the bell only while system actions are allowed; it reports no failure.
    if (!systemActionsRefused())
        std::fputc('\a', stderr);
}

Status CorePlatform::closeBrowserWindow() {
    const QString action = QStringLiteral("Browser sluiten");
    if (Status allowed = checkSystemActionAllowed(action); !allowed)
        return allowed;
    const QString wmctrl = findExecutableOnPath(QStringLiteral("wmctrl"));
    if (wmctrl.isEmpty()) {
        return makeError(
            QStringLiteral("%1: wmctrl is niet geïnstalleerd, het browservenster kan niet "
                           "gesloten worden")
                .arg(action));
    }
    Result<QString> listing = runToEnd(
        ProgramCall{wmctrl, {QStringLiteral("-l"), QStringLiteral("-x")}}, kWindowCommandWaitMs);
    if (!listing)
        return makeError(QStringLiteral("%1: %2").arg(action, listing.errorText()));

    QStringList failures;
    const QStringList ids = browserWindowIds(*listing);
    // A failed close does not stop the others; all failures are joined, one per line. With no
    // browser window the result is success.
    for (const QString& id : ids) {
        Result<QString> closed =
            runToEnd(ProgramCall{wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), id}},
                     kWindowCommandWaitMs);
        if (!closed)
            failures << closed.errorText();
    }
    if (!failures.isEmpty())
        return makeError(QStringLiteral("%1: %2").arg(action, failures.join(QLatin1Char('\n'))));
    return {};
}

void CorePlatform::download(const QUrl& url, const QString& targetFile, QObject* context,
                            DownloadCallback done) {
    m_downloader.download(url, targetFile, context, std::move(done));
}

Status CorePlatform::copyFolderTree(const QString& sourceFolder, const QString& targetFolder) {
    return zvr::copyFolderTree(sourceFolder, targetFolder);
}

QStringList CorePlatform::serialPortNames() {
    return availableSerialPortNames();
}

QDateTime CorePlatform::now() {
    return QDateTime::currentDateTime();
}

bool CorePlatform::hasNetworkConnection() {
    return anyInterfaceConnected(networkInterfaceStates());
}

MessageAnswer CorePlatform::showMessage(MessageKind kind, const QString& text,
                                        MessageButtons buttons, const QString& caption) {
    // The answer comes from defaultAnswer(buttons) and is logged with the kind, title, text and
    // buttons; an empty caption falls back to the application name.
    const MessageAnswer answer = defaultAnswer(buttons);
    const QString title = caption.isEmpty() ? QCoreApplication::applicationName() : caption;
    writeToStderr(QStringLiteral("[%1] %2: %3 (%4: %5)")
                      .arg(toString(kind), title, normalisedLineBreaks(text), toString(buttons),
                           toString(answer)));
    return answer;
}

QString CorePlatform::chooseColour(const QString& title, const QString& start) {
    // The pickers log the request and return an empty string, meaning cancelled.
    writeToStderr(QStringLiteral("[Kleur kiezen] %1 (%2): geannuleerd").arg(title, start));
    return {};
}

QString CorePlatform::chooseFolder(const QString& title, const QString& startFolder) {
    writeToStderr(QStringLiteral("[Map kiezen] %1 (%2): geannuleerd").arg(title, startFolder));
    return {};
}

QString CorePlatform::chooseOpenFile(const QString& title, const QString& startFolder,
                                     const QString& /*filter*/) {
    writeToStderr(QStringLiteral("[Bestand openen] %1 (%2): geannuleerd").arg(title, startFolder));
    return {};
}

QString CorePlatform::chooseSaveFile(const QString& title, const QString& startPath,
                                     const QString& /*filter*/) {
    writeToStderr(QStringLiteral("[Bestand opslaan] %1 (%2): geannuleerd").arg(title, startPath));
    return {};
}

} // namespace zvr

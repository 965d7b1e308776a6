#pragma once

#include "platform/http_download.h"
#include "platform/platform.h"
#include "platform/system_actions.h"

namespace zvr {

// The platform of this computer, without windows (for command-line tools, and the base of
// the widget platform).
//
// - Documents, web and mail addresses open with "xdg-open"; it cannot be told to maximise
//   or hide the window, so ShowMode is not passed on.
// - Programs start detached, without a shell.
// - The telnet terminal is found by telnetTerminalCommand (x-terminal-emulator first).
// - Shutting down and restarting run powerCommand (systemctl) and wait for its answer, so
//   a missing right is reported with the system's own text.
// - The browser is closed with "wmctrl": every window whose WM_CLASS names a common browser
//   is asked to close, as its close button would; without wmctrl it reports failure.
// - All of the above refuse to act while ZVR_NO_SYSTEM_ACTIONS is set.
// - Messages and dialogs write to stderr and answer as nobody were there: the message
//   box gives defaultAnswer(), the dialogs are cancelled.
class CorePlatform : public Platform {
public:
    CorePlatform();
    ~CorePlatform() override;

    Status openDocument(const QString& path, ShowMode mode = ShowMode::Normal) override;
    Status openUrl(const QUrl& url) override;
    Status openMail(const QString& mailtoLink) override;
    Status startProgram(const QString& program, const QStringList& arguments,
                        ShowMode mode = ShowMode::Normal) override;
    Status openTelnet(const QString& host, quint16 port) override;
    Status shutDown() override;
    Status restart() override;
    Status closeBrowserWindow() override;
    // The bell character on stderr.
    void beep() override;

    void download(const QUrl& url, const QString& targetFile, QObject* context,
                  DownloadCallback done) override;
    Status copyFolderTree(const QString& sourceFolder, const QString& targetFolder) override;

    QStringList serialPortNames() override;
    QDateTime now() override;
    bool hasNetworkConnection() override;

    MessageAnswer showMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                              const QString& caption = {}) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    QString chooseOpenFile(const QString& title, const QString& startFolder,
                           const QString& filter = {}) override;
    QString chooseSaveFile(const QString& title, const QString& startPath,
                           const QString& filter = {}) override;
    QString chooseColour(const QString& title, const QString& start) override;

private:
    Status openWithHandler(const QString& action, const QString& target);
    Status startDetached(const QString& action, const ProgramCall& call);
    Status powerOff(PowerAction action);

    HttpDownloader m_downloader;
};

} // namespace zvr

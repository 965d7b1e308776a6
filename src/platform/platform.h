#pragma once

#include "common/result.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace zvr {

// How a message box looks: its icon and the tone of its title.
enum class MessageKind { Information, Warning, Error, Confirmation };

// The sets of buttons a message box offers. `Yes` is the single-button acknowledgement
// ("Het programma kan niet verdergaan." ...) that the program shows before it stops.
enum class MessageButtons { Ok, Yes, YesNo, YesNoCancel, OkCancel };

// The button the user pressed.
enum class MessageAnswer { Ok, Yes, No, Cancel };

// How a started document or program shows its window. On platforms whose handlers cannot
// be told (xdg-open), Maximised and Hidden are hints that may be ignored.
enum class ShowMode { Normal, Maximised, Hidden };

QString toString(MessageKind kind);
QString toString(MessageButtons buttons);
QString toString(MessageAnswer answer);
QString toString(ShowMode mode);

// The buttons of a set, in the order they are shown.
QList<MessageAnswer> answersOf(MessageButtons buttons);

// The answer when nobody can answer (command-line tools) or the box is closed without a
// button: the harmless one (No, Cancel), or the only one there is (Ok, Yes).
MessageAnswer defaultAnswer(MessageButtons buttons);

// Message texts carry line breaks as "\r", "\r\n" or "\n"; this makes them all "\n".
QString normalisedLineBreaks(QString text);

// Reports the end of a download: ok, or the reason it failed.
using DownloadCallback = std::function<void(const Status& result)>;

// Everything that acts on the computer goes through this interface: opening documents,
// web and mail addresses, starting programs, the telnet terminal, shutting down and
// restarting, closing the browser, downloads, folder copies, the serial port list, the
// clock, the network presence, message boxes and file dialogs.
//
// The program uses one instance (the widget implementation in the application, the core
// implementation in command-line tools); tests use the recording fake. Operations that
// return a Status report why they could not act; they never show a window themselves.
class Platform {
public:
    virtual ~Platform();

    // Opens a document (PDF, HTML page, setup program ...) with the system's handler.
    virtual Status openDocument(const QString& path, ShowMode mode = ShowMode::Normal) = 0;
    // Opens an http or https address in the system browser; other schemes are refused.
    virtual Status openUrl(const QUrl& url) = 0;
    // Opens a "mailto:" link with the system's mail handler. The caller composes and
    // encodes the link (subject and body with %0D%0A line breaks).
    virtual Status openMail(const QString& mailtoLink) = 0;
    // Starts a program with arguments, detached from this one.
    virtual Status startProgram(const QString& program, const QStringList& arguments,
                                ShowMode mode = ShowMode::Normal) = 0;
    // Opens a terminal window running the telnet client against host:port.
    virtual Status openTelnet(const QString& host, quint16 port) = 0;
    // Shuts the computer down / restarts it without asking other programs.
    virtual Status shutDown() = 0;
    virtual Status restart() = 0;
    // Closes the windows of the web browser; ok when none is open.
    virtual Status closeBrowserWindow() = 0;
    // Sounds the system's bell (a touch panel's press sound).
    virtual void beep() = 0;

    // Downloads url (http or https) into targetFile. The file is replaced only when the
    // whole body arrived with a success status; otherwise the previous file (or none) stays.
    // done is called once, later, from the event loop; it is not called when context is
    // given and destroyed before the download ends.
    virtual void download(const QUrl& url, const QString& targetFile, QObject* context,
                          DownloadCallback done) = 0;
    // Copies every entry of sourceFolder, with sub-folders, into targetFolder: missing
    // folders are created and existing files replaced.
    virtual Status copyFolderTree(const QString& sourceFolder, const QString& targetFolder) = 0;

    // The names of the serial ports present, sorted, as QSerialPort::setPortName takes them.
    virtual QStringList serialPortNames() = 0;
    // The computer's local time.
    virtual QDateTime now() = 0;
    // Whether some network interface is up, running, not loopback and has an address.
    // Sends nothing.
    virtual bool hasNetworkConnection() = 0;

    // Shows a message and returns the button pressed. An empty caption takes the
    // application's name. The text may hold line breaks.
    virtual MessageAnswer showMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                                      const QString& caption = {}) = 0;
    // File dialogs; an empty result means cancelled. filter is in Qt's form
    // ("Bitmaps (*.bmp)"), empty for all files.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    virtual QString chooseOpenFile(const QString& title, const QString& startFolder,
                                   const QString& filter = {}) = 0;
    // startPath is a folder or a proposed file name with its folder.
    virtual QString chooseSaveFile(const QString& title, const QString& startPath,
                                   const QString& filter = {}) = 0;
    // The colour dialog, starting at `start`; the colour chosen as "#rrggbb", empty when
    // cancelled.
    virtual QString chooseColour(const QString& title, const QString& start) = 0;
};

// The platform of the running program. The application installs its instance at start-up;
// a window asks platform() when it acts. Calling platform() before one is installed is a
// programming error and stops the program.
Platform& platform();
bool hasPlatform();

// Installs a platform for the lifetime of this object and restores the previous one after.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* m_previous;
};

} // namespace zvr

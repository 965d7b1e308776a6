#pragma once

#include "platform/platform.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <ostream>

namespace zvr::test {

enum class PlatformCallKind {
    OpenDocument,
    OpenUrl,
    OpenMail,
    StartProgram,
    OpenTelnet,
    ShutDown,
    Restart,
    CloseBrowserWindow,
    Beep,
    Download,
    CopyFolderTree,
    SerialPortNames,
    Now,
    HasNetworkConnection,
    ShowMessage,
    ChooseFolder,
    ChooseOpenFile,
    ChooseSaveFile,
    ChooseColour,
};

QString toString(PlatformCallKind kind);

// One call on the fake. The arguments, as text, by kind:
//   OpenDocument {path, mode}          OpenUrl {url}          OpenMail {link}
//   StartProgram {program, mode, arguments...}                OpenTelnet {host, port}
//   ShutDown, Restart, CloseBrowserWindow, Beep, SerialPortNames, Now, HasNetworkConnection {}
//   Download {url, targetFile}         CopyFolderTree {source, target}
//   ShowMessage {kind, buttons, caption, text}  (the text as given, line breaks unchanged)
//   ChooseFolder {title, startFolder}  ChooseOpenFile / ChooseSaveFile {title, start, filter}
//   ChooseColour {title, start}        (answered with the next dialog result)
// Modes, kinds and buttons are written as zvr::toString gives them ("Maximised", "Warning",
// "YesNo").
struct PlatformCall {
    PlatformCallKind kind;
    QStringList arguments;
    bool operator==(const PlatformCall&) const = default;
};
void PrintTo(const PlatformCall& call, std::ostream* out);

// A message box as it was shown, with the answer the fake gave.
struct ShownMessage {
    MessageKind kind;
    QString text;
    MessageButtons buttons;
    QString caption;
    MessageAnswer answer;
};

// The recording platform of the tests. It acts on nothing: it records every call in
// order and answers as the test scripted it.
//
// - Message boxes take the queued answers in order. With the queue empty they give the
//   default answer when it is one of the box's buttons, else defaultAnswer(buttons) (No,
//   Cancel, or the single Ok/Yes). A queued answer that is not a button of the box fails
//   the test: the window asked with other buttons than the test expected.
// - Dialogs take the queued paths in order; with the queue empty they are cancelled ("").
// - now() is 2024-01-01 12:00:00 local time unless set; it stands still until set or
//   advanced. The serial port list is empty and the network present unless set.
// - Acting operations (open, start, telnet, shut down, restart, close browser, copy)
//   return ok unless setResult scripted an error for their kind.
// - Downloads take the queued outcomes in order and report them from the event loop, as
//   the real one does; an ok outcome writes its body into the target file (whole, as the
//   real one does). With the queue empty a download fails.
// - copyFolderTree copies for real when copiesForReal is set (give it temporary folders),
//   else only records and returns the scripted result.
class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;

    // What was called.
    const QList<PlatformCall>& calls() const { return m_calls; }
    QList<PlatformCall> calls(PlatformCallKind kind) const;
    int count(PlatformCallKind kind) const { return int(calls(kind).size()); }
    const QList<ShownMessage>& messages() const { return m_messages; }
    void clearCalls();

    // Scripting.
    void queueAnswer(MessageAnswer answer) { m_answers.enqueue(answer); }
    void queueAnswers(std::initializer_list<MessageAnswer> answers);
    void setDefaultAnswer(std::optional<MessageAnswer> answer) { m_defaultAnswer = answer; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void queueDialogResult(const QString& path) { m_dialogResults.enqueue(path); }
    void setNow(const QDateTime& now) { m_now = now; }
    void advanceNow(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    void setSerialPorts(const QStringList& names) { m_serialPorts = names; }
    void setNetworkConnected(bool connected) { m_networkConnected = connected; }
    void setResult(PlatformCallKind kind, const Status& result);
    void queueDownload(const Status& outcome, const QByteArray& body = {});
    void setCopiesForReal(bool copiesForReal) { m_copiesForReal = copiesForReal; }

    // Platform
    Status openDocument(const QString& path, ShowMode mode = ShowMode::Normal) override;
    Status openUrl(const QUrl& url) override;
    Status openMail(const QString& mailtoLink) override;
    Status startProgram(const QString& program, const QStringList& arguments,
                        ShowMode mode = ShowMode::Normal) override;
    Status openTelnet(const QString& host, quint16 port) override;
    Status shutDown() override;
    Status restart() override;
    Status closeBrowserWindow() override;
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
    struct ScriptedDownload {
        Status outcome;
        QByteArray body;
    };

    Status record(PlatformCallKind kind, QStringList arguments);
    QString nextDialogResult();

    QList<PlatformCall> m_calls;
    QList<ShownMessage> m_messages;
    QQueue<MessageAnswer> m_answers;
    std::optional<MessageAnswer> m_defaultAnswer;
    QQueue<QString> m_dialogResults;
    QDateTime m_now;
    QStringList m_serialPorts;
    bool m_networkConnected = true;
    QHash<PlatformCallKind, Status> m_results;
    QQueue<ScriptedDownload> m_downloads;
    bool m_copiesForReal = false;
    QObject m_deliveries; // downloads are reported through its event queue
};

} // namespace zvr::test

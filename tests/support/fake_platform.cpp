/*
 * Implements the test double of Platform. Every override first turns its arguments into text and
 * passes them through record. That appends a PlatformCall to m_calls and looks up any Status that
 * setResult scripted for that kind. Queries then answer from fields the test set, dialogs from
 * m_dialogResults, and message boxes from m_answers or the default answer, with each shown box
 * also kept in m_messages. Downloads are the only deferred work: the outcome is fixed when
 * download() is called but is reported through a queued call on m_deliveries, so a test must let
 * the event loop run, for example with waitUntil, before the callback fires.
 */
#include "support/fake_platform.h"

#include "platform/folder_copy.h"

#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace zvr::test {

// Gives the enumerator's name for recorded calls and for PrintTo; a value outside the enumeration
// falls past the switch and yields an empty string.
QString toString(PlatformCallKind kind) {
    switch (kind) {
    case PlatformCallKind::OpenDocument:
        return QStringLiteral("OpenDocument");
    case PlatformCallKind::OpenUrl:
        return QStringLiteral("OpenUrl");
    case PlatformCallKind::OpenMail:
        return QStringLiteral("OpenMail");
    case PlatformCallKind::StartProgram:
        return QStringLiteral("StartProgram");
    case PlatformCallKind::OpenTelnet:
        return QStringLiteral("OpenTelnet");
    case PlatformCallKind::ShutDown:
        return QStringLiteral("ShutDown");
    case PlatformCallKind::Restart:
        return QStringLiteral("Restart");
    case PlatformCallKind::CloseBrowserWindow:
        return QStringLiteral("CloseBrowserWindow");
    case PlatformCallKind::Beep:
        return QStringLiteral("Beep");
    case PlatformCallKind::Download:
        return QStringLiteral("Download");
    case PlatformCallKind::CopyFolderTree:
        return QStringLiteral("CopyFolderTree");
    case PlatformCallKind::SerialPortNames:
        return QStringLiteral("SerialPortNames");
    case PlatformCallKind::Now:
        return QStringLiteral("Now");
    case PlatformCallKind::HasNetworkConnection:
        return QStringLiteral("HasNetworkConnection");
    case PlatformCallKind::ShowMessage:
        return QStringLiteral("ShowMessage");
    case PlatformCallKind::ChooseFolder:
        return QStringLiteral("ChooseFolder");
    case PlatformCallKind::ChooseOpenFile:
        return QStringLiteral("ChooseOpenFile");
    case PlatformCallKind::ChooseSaveFile:
        return QStringLiteral("ChooseSaveFile");
    case PlatformCallKind::ChooseColour:
        return QStringLiteral("ChooseColour");
    }
    return {};
}

// Lets Google Test print a PlatformCall in failure messages as Kind("a", "b"), so a mismatched
// expectation shows the kind by name and each argument in quotes.
void PrintTo(const PlatformCall& call, std::ostream* out) {
    QStringList quoted;
    for (const QString& argument : call.arguments)
        quoted << QLatin1Char('"') + argument + QLatin1Char('"');
    *out << toString(call.kind).toStdString() << "("
         << quoted.join(QStringLiteral(", ")).toStdString() << ")";
}

// Starts the clock at a fixed local time so tests that read now() get the same value on every run;
// it moves only through setNow or advanceNow.
FakePlatform::FakePlatform() : m_now(QDate(2024, 1, 1), QTime(12, 0)) {}

FakePlatform::~FakePlatform() = default;

// Copies the matching calls in their recorded order; count() builds this list only to take its
// size.
QList<PlatformCall> FakePlatform::calls(PlatformCallKind kind) const {
    QList<PlatformCall> found;
    for (const PlatformCall& call : m_calls) {
        if (call.kind == kind)
            found << call;
    }
    return found;
}

// Forgets what happened, both calls and shown messages, but keeps everything scripted: queued
// answers, dialog results, queued downloads and per-kind results all survive.
void FakePlatform::clearCalls() {
    m_calls.clear();
    m_messages.clear();
}

// Appends after any answers already queued, so answers from several calls are given out in the
// order they were queued.
void FakePlatform::queueAnswers(std::initializer_list<MessageAnswer> answers) {
    for (MessageAnswer answer : answers)
        m_answers.enqueue(answer);
}

// Replaces any result scripted earlier for the kind; it then applies to every later call of that
// kind until replaced again.
void FakePlatform::setResult(PlatformCallKind kind, const Status& result) {
    m_results.insert(kind, result);
}

// Each queued download is used by exactly one later download() call, first in, first out.
void FakePlatform::queueDownload(const Status& outcome, const QByteArray& body) {
    m_downloads.enqueue(ScriptedDownload{outcome, body});
}

// Every override goes through here, so each call is logged before its answer is chosen; a kind
// with no scripted result gets a default-constructed Status, and query methods discard the
// returned value.
Status FakePlatform::record(PlatformCallKind kind, QStringList arguments) {
    m_calls.append(PlatformCall{kind, std::move(arguments)});
    return m_results.value(kind, Status());
}

// An empty queue yields a null QString, which the header describes as a cancelled dialog.
QString FakePlatform::nextDialogResult() {
    return m_dialogResults.isEmpty() ? QString() : m_dialogResults.dequeue();
}

// The mode is stored by its zvr::toString name so expectations can compare plain strings.
Status FakePlatform::openDocument(const QString& path, ShowMode mode) {
    return record(PlatformCallKind::OpenDocument, {path, zvr::toString(mode)});
}

Status FakePlatform::openUrl(const QUrl& url) {
    return record(PlatformCallKind::OpenUrl, {url.toString()});
}

Status FakePlatform::openMail(const QString& mailtoLink) {
    return record(PlatformCallKind::OpenMail, {mailtoLink});
}

Status FakePlatform::startProgram(const QString& program, const QStringList& arguments,
                                  ShowMode mode) {
    // Program and mode come first and the program's own arguments after, so an expectation lists
    // {program, mode, arg1, arg2, ...}.
    return record(PlatformCallKind::StartProgram,
                  QStringList{program, zvr::toString(mode)} + arguments);
}

Status FakePlatform::openTelnet(const QString& host, quint16 port) {
    return record(PlatformCallKind::OpenTelnet, {host, QString::number(port)});
}

Status FakePlatform::shutDown() {
    return record(PlatformCallKind::ShutDown, {});
}

Status FakePlatform::restart() {
    return record(PlatformCallKind::Restart, {});
}

Status FakePlatform::closeBrowserWindow() {
    return record(PlatformCallKind::CloseBrowserWindow, {});
}

void FakePlatform::beep() {
    (void)record(PlatformCallKind::Beep, {});
}

void FakePlatform::download(const QUrl& url, const QString& targetFile, QObject* context,
                            DownloadCallback done) {
    (void)record(PlatformCallKind::Download, {url.toString(), targetFile});
    // The download is recorded even when nothing is queued; it then fails with an error Status, so
    // the test still gets a callback instead of waiting for one until it times out.
    ScriptedDownload scripted =
        m_downloads.isEmpty()
            ? ScriptedDownload{makeError(QStringLiteral("Geen download voorzien in de test")), {}}
            : m_downloads.dequeue();
    // QPointer becomes null when the context is destroyed; hasContext tells a destroyed context
    // apart from a call made with no context at all, which still gets its callback.
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // Queued on m_deliveries, so the callback runs on a later pass of the event loop and never
    // inside download() itself; if the fake is destroyed first, Qt drops the event posted to
    // m_deliveries along with it.
    QMetaObject::invokeMethod(
        &m_deliveries,
        [guard, hasContext, targetFile, scripted, done = std::move(done)] {
            if (hasContext && !guard)
                return;
            Status outcome = scripted.outcome;
            // Only an ok outcome touches the disk; a scripted error is reported without creating
            // the target file.
            if (outcome.ok()) {
                // QSaveFile writes to a temporary file and replaces the target only on commit, so
                // an open, short write or commit failure leaves any old target in place and turns
                // the outcome into an error naming the file and Qt's error text.
                QSaveFile file(targetFile);
                if (!file.open(QIODevice::WriteOnly) ||
                    file.write(scripted.body) != scripted.body.size() || !file.commit()) {
                    outcome = makeError(QStringLiteral("Kan %1 niet schrijven: %2")
                                            .arg(targetFile, file.errorString()));
                }
            }
            // An empty std::function is skipped, so a caller may pass no callback.
            if (done)
                done(outcome);
        },
        Qt::QueuedConnection);
}

Status FakePlatform::copyFolderTree(const QString& sourceFolder, const QString& targetFolder) {
    Status scripted = record(PlatformCallKind::CopyFolderTree, {sourceFolder, targetFolder});
    // When copying for real, the scripted result for CopyFolderTree is ignored and the real copy's
    // Status is returned; the call is recorded in both cases.
    if (m_copiesForReal)
        return zvr::copyFolderTree(sourceFolder, targetFolder);
    return scripted;
}

QStringList FakePlatform::serialPortNames() {
    (void)record(PlatformCallKind::SerialPortNames, {});
    return m_serialPorts;
}

QDateTime FakePlatform::now() {
    (void)record(PlatformCallKind::Now, {});
    return m_now;
}

bool FakePlatform::hasNetworkConnection() {
    (void)record(PlatformCallKind::HasNetworkConnection, {});
    return m_networkConnected;
}

MessageAnswer FakePlatform::showMessage(MessageKind kind, const QString& text,
                                        MessageButtons buttons, const QString& caption) {
    (void)record(PlatformCallKind::ShowMessage,
                 {zvr::toString(kind), zvr::toString(buttons), caption, text});
    // Example: a YesNo box with Ok queued. Ok is not offered, so the test is failed, the queued Ok
    // is used up anyway, and the box answers defaultAnswer(YesNo).
    const QList<MessageAnswer> offered = answersOf(buttons);
    MessageAnswer answer = defaultAnswer(buttons);
    if (!m_answers.isEmpty()) {
        const MessageAnswer queued = m_answers.dequeue();
        if (offered.contains(queued)) {
            answer = queued;
        } else {
            // ADD_FAILURE is non-fatal: the test goes on with the default answer, so later calls
            // are still recorded and reported.
            ADD_FAILURE() << "the test answered " << zvr::toString(queued).toStdString()
                          << " to a message with the buttons "
                          << zvr::toString(buttons).toStdString() << ": \"" << text.toStdString()
                          << "\"";
        }
    } else if (m_defaultAnswer && offered.contains(*m_defaultAnswer)) {
        // The set default answer is used only when this box offers it; otherwise
        // defaultAnswer(buttons) stands.
        answer = *m_defaultAnswer;
    }
    // Kept after the answer is decided, so messages() shows what the code under test actually
    // received.
    m_messages.append(ShownMessage{kind, text, buttons, caption, answer});
    return answer;
}

QString FakePlatform::chooseColour(const QString& title, const QString& start) {
    (void)record(PlatformCallKind::ChooseColour, {title, start});
    // All four choose methods share one queue, so queued results are taken in call order whichever
    // kind of dialog asks.
    return nextDialogResult();
}

QString FakePlatform::chooseFolder(const QString& title, const QString& startFolder) {
    (void)record(PlatformCallKind::ChooseFolder, {title, startFolder});
    return nextDialogResult();
}

QString FakePlatform::chooseOpenFile(const QString& title, const QString& startFolder,
                                     const QString& filter) {
    (void)record(PlatformCallKind::ChooseOpenFile, {title, startFolder, filter});
    return nextDialogResult();
}

QString FakePlatform::chooseSaveFile(const QString& title, const QString& startPath,
                                     const QString& filter) {
    (void)record(PlatformCallKind::ChooseSaveFile, {title, startPath, filter});
    return nextDialogResult();
}

} // namespace zvr::test

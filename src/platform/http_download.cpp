/*
 * Implements HttpDownloader. download checks the address, the refusal variable and the target
 * name, then opens a QSaveFile and starts a GET request; the reply owns that file. A shared
 * Transfer carries the callback, any write error and any redirect refusal between the reply's
 * handlers. readyRead streams bytes into the file. finished picks one failure in a fixed order,
 * then commits or discards the file and reports once. Failures found before a request starts are
 * reported through a queued call on the network manager, so the callback never runs inside
 * download and is dropped with the manager.
 */
#include "platform/http_download.h"

#include "common/log.h"
#include "platform/system_actions.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

namespace zvr {

namespace {

// One running download: the reply, the file being written and whom to tell.
struct Transfer {
    QPointer<QObject> context;
    // QPointer reads null both when no context was given and when the given one is gone;
    // hasContext tells these two cases apart.
    bool hasContext = false;
    DownloadCallback done;
    QString writeError;
    QString refusal; // a redirect that was not followed

    // Drops the result when a context was given and has since been destroyed; with no context,
    // done is called whenever it is set.
    void finish(const Status& result) {
        if (hasContext && !context)
            return;
        if (done)
            done(result);
    }
};

// Every message that names an address goes through this, so a user name and password in the URL
// never reach the log or the callback.
QString describe(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// While system actions are refused, files come only from this computer (tests and demos
// serve them on 127.0.0.1); a name is not looked up, only an address literal counts.
bool fromThisComputerOnly(const QUrl& url) {
    // QHostAddress parses only address literals; a name such as localhost gives a null address and
    // is refused.
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

} // namespace

// NoLessSafeRedirectPolicy lets the manager follow redirects itself except from https to http;
// download overrides it per request while system actions are refused.
HttpDownloader::HttpDownloader() : m_network(std::make_unique<QNetworkAccessManager>()) {
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpDownloader::~HttpDownloader() {
    // Running downloads end without calling back; their files are discarded unwritten.
    const auto replies = m_network->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        // Without this, abort would emit finished into a handler that calls back after the
        // downloader is gone.
        QObject::disconnect(reply, nullptr, reply, nullptr); // our handlers only
        reply->abort();
    }
}

void HttpDownloader::download(const QUrl& url, const QString& targetFile, QObject* context,
                              DownloadCallback done) {
    // Shared by the queued failure and all reply handlers; it lives as long as the last of them.
    auto transfer = std::make_shared<Transfer>();
    transfer->context = context;
    transfer->hasContext = context != nullptr;
    transfer->done = std::move(done);

    // Logs at once but reports through the event loop, keeping the promise that done never runs
    // inside download.
    auto failLater = [this, transfer](QString message) {
        qCWarning(lcPlatform).noquote() << message;
        QMetaObject::invokeMethod(
            m_network.get(), [transfer, message] { transfer->finish(makeError(message)); },
            Qt::QueuedConnection);
    };

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(QStringLiteral("Ongeldig downloadadres: %1").arg(describe(url)));
        return;
    }
    // Checked before any file is opened or connection made, so a refused download leaves the
    // target untouched.
    if (systemActionsRefused() && !fromThisComputerOnly(url)) {
        failLater(QStringLiteral("Download van %1 geweigerd: %2 is gezet")
                      .arg(describe(url), QLatin1String(kNoSystemActionsVariable)));
        return;
    }
    if (targetFile.isEmpty()) {
        failLater(QStringLiteral("Er is geen bestand opgegeven voor de download"));
        return;
    }

    // The QSaveFile writes to a temporary file beside targetFile; the target itself changes only
    // on commit.
    auto file = std::make_unique<QSaveFile>(targetFile);
    if (!file->open(QIODevice::WriteOnly)) {
        failLater(QStringLiteral("Kan %1 niet schrijven: %2").arg(targetFile, file->errorString()));
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    // Read once, so the redirect policy and the redirected handler below agree even if the
    // variable changes mid-download.
    const bool thisComputerOnly = systemActionsRefused();
    if (thisComputerOnly) {
        // A redirect is followed only to this computer as well (and never from https to http).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    QNetworkReply* reply = m_network->get(request);
    // Ownership passes from the unique_ptr to the reply; the finished handler deletes it
    // explicitly.
    QSaveFile* out = file.release();
    out->setParent(reply); // discarded unwritten when the reply goes without a commit

    if (thisComputerOnly) {
        QObject::connect(
            reply, &QNetworkReply::redirected, reply, [reply, transfer, url](const QUrl& to) {
                const bool lessSafe = url.scheme().toLower() == QLatin1String("https") &&
                                      to.scheme().toLower() != QLatin1String("https");
                if (fromThisComputerOnly(to) && !lessSafe) {
                    Q_EMIT reply->redirectAllowed();
                    return;
                }
                transfer->refusal =
                    QStringLiteral("Doorverwijzing van %1 naar %2 geweigerd: %3 is gezet")
                        .arg(describe(url), describe(to), QLatin1String(kNoSystemActionsVariable));
                // The abort makes finished run, and there the refusal is reported ahead of the
                // network error the abort causes.
                reply->abort();
            });
    }

    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, out, transfer] {
        // After a failed write the rest of the body is ignored; the abort already issued ends the
        // reply.
        if (!transfer->writeError.isEmpty())
            return;
        const QByteArray bytes = reply->readAll();
        // A short write (a full disk, for instance) is recorded once and the download aborted;
        // finished reports it.
        if (out->write(bytes) != bytes.size()) {
            transfer->writeError = out->errorString();
            reply->abort();
        }
    });

    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, out, transfer, url, targetFile] {
            // deleteLater rather than delete, because the reply is still read below.
            reply->deleteLater();
            // Bytes that arrived after the last readyRead are written here, unless a write already
            // failed.
            const QByteArray rest = reply->readAll();
            if (transfer->writeError.isEmpty() && out->write(rest) != rest.size())
                transfer->writeError = out->errorString();

            QString failure;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // One reason wins, in this order: refused redirect, write error, network error,
            // non-2xx status, failed commit. An aborted redirect also sets a network error but is
            // reported as the refusal; a missing status reads as 0 and fails the range check.
            if (!transfer->refusal.isEmpty()) {
                failure = transfer->refusal;
            } else if (!transfer->writeError.isEmpty()) {
                failure = QStringLiteral("Kan %1 niet schrijven: %2")
                              .arg(targetFile, transfer->writeError);
            } else if (reply->error() != QNetworkReply::NoError) {
                failure = QStringLiteral("Download van %1 mislukt: %2")
                              .arg(describe(url), reply->errorString());
            } else if (status < 200 || status > 299) {
                failure = QStringLiteral("Download van %1 mislukt: HTTP-status %2")
                              .arg(describe(url))
                              .arg(status);
            } else if (!out->commit()) {
                failure =
                    QStringLiteral("Kan %1 niet schrijven: %2").arg(targetFile, out->errorString());
            }

            // After a failure nothing was committed, and cancelWriting makes the delete below
            // discard the temporary file, keeping the old target.
            if (!failure.isEmpty())
                out->cancelWriting();
            delete out; // removes the unfinished file now, before anyone looks
            if (failure.isEmpty()) {
                transfer->finish(Status());
            } else {
                qCWarning(lcPlatform).noquote() << failure;
                transfer->finish(makeError(failure));
            }
        });
}

} // namespace zvr

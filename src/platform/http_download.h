#pragma once

#include "platform/platform.h"

#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QObject;

namespace zvr {

// Downloads files over HTTP(S), one request each, on the calling thread's event loop.
// The body is written through QSaveFile beside the target and renamed over it only when
// the whole body arrived with a 2xx status: a failed download (refused or broken
// connection, HTTP error, stalled transfer, full disk) keeps the previous file, or leaves
// none. Redirects are followed unless they go from https to http. While
// ZVR_NO_SYSTEM_ACTIONS is set, only a loopback address (127.0.0.1, ::1) is fetched from,
// also after a redirect; any other is refused before a connection is made.
class HttpDownloader {
public:
    HttpDownloader();
    ~HttpDownloader();
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    // A download fails when no data arrives for this long; 30 s unless set.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    // Starts the download and returns. done is called once from the event loop, never
    // from within this call, unless context (when given) or this downloader is destroyed
    // first.
    void download(const QUrl& url, const QString& targetFile, QObject* context,
                  DownloadCallback done);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_transferTimeoutMs = 30000;
};

} // namespace zvr

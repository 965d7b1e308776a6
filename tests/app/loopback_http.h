#pragma once

#include "platform/http_download.h"
#include "support/fake_platform.h"

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace zvr::test {

// A small HTTP server on 127.0.0.1 with an ephemeral port: GET of a known path gets its
// body, any other path 404. Each connection is closed after its answer.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }

    void setFile(const QByteArray& path, const QByteArray& body) { m_files.insert(path, body); }
    // The folder address of the server, as zvr.ini [Support] UpdateUrl holds it.
    QString folderUrl() const {
        return QStringLiteral("http://127.0.0.1:%1/zvr/").arg(m_server.serverPort());
    }
    const QList<QByteArray>& requestedPaths() const { return m_paths; }
    // Stops listening: the port then refuses, as a server that is not there.
    void stop() { m_server.close(); }

private:
    void answer(QTcpSocket* socket) {
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_paths << path;
        m_requests.remove(socket);
        if (m_files.contains(path)) {
            const QByteArray body = m_files.value(path);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
        } else {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_files;
    QHash<QTcpSocket*, QByteArray> m_requests;
    QList<QByteArray> m_paths;
};

// The recording platform whose downloads are real HTTP downloads (to the loopback server
// of the test).
class LoopbackDownloadPlatform : public FakePlatform {
public:
    void download(const QUrl& url, const QString& targetFile, QObject* context,
                  DownloadCallback done) override {
        downloads << url;
        m_downloader.download(url, targetFile, context, std::move(done));
    }
    QList<QUrl> downloads;

private:
    HttpDownloader m_downloader;
};

} // namespace zvr::test

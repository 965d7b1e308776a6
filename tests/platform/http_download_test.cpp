/*
 * Tests HttpDownloader against a local TCP server that answers with fixed raw HTTP bytes, so every
 * kind of response can be produced exactly. The tests cover a complete body replacing the target
 * file, and HTTP errors, truncated bodies and silent closes reporting an error while the previous
 * file stays or no file appears. They also cover refused connections, and dropped reports once the
 * caller's context or the downloader is gone. Non-http schemes and unwritable targets must be
 * refused before any contact, and redirects may be followed only to loopback. downloadNow drives
 * one download through the event loop and checks that it reports once and never from within the
 * call.
 */
#include "platform/http_download.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace zvr;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::waitUntil;
using zvr::test::writeFileBytes;

namespace {

// A tiny HTTP server on 127.0.0.1: every connection gets the same fixed bytes once its
// request has arrived, and is then closed.
class FixedHttpServer {
public:
    explicit FixedHttpServer(QByteArray response) : m_response(std::move(response)) {
        // Port 0 lets the system pick a free port, which url() reads back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // drains them all.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Using the socket as the connection context means these handlers go away together
                // with the socket when it is deleted after disconnecting.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes are gathered until the blank line that ends the headers, then the
                    // reply is sent. m_request keeps growing across connections, so request()
                    // shows everything that reached the server; the refusal test relies on this to
                    // see that nothing did.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// Content-Length matches the body, so the client can tell that the body arrived complete.
QByteArray okResponse(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Runs one download to its end and returns its outcome.
Status downloadNow(HttpDownloader& downloader, const QUrl& url, const QString& target) {
    std::optional<Status> outcome;
    int calls = 0;
    downloader.download(url, target, nullptr, [&](const Status& result) {
        outcome = result;
        ++calls;
    });
    // The callback must not run during download() itself.
    EXPECT_FALSE(outcome.has_value()) << "reported from within the call";
    // Waits up to 10000 ms.
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 10000)) << "no answer";
    // One more round of events gives a second report the chance to arrive, which the count would
    // then catch.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    // If no report came, an error is returned so the caller's check fails instead of reading an
    // empty optional.
    return outcome.value_or(makeError("no answer"));
}

QStringList filesIn(const QString& folder) {
    // Hidden files are listed too, so a hidden temporary file left behind would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(HttpDownload, WritesTheWholeBodyOverThePreviousFile) {
    QByteArray body;
    // i * 7 runs past 255 and is converted to char, giving a spread of byte values over 4096
    // bytes.
    for (int i = 0; i < 4096; ++i)
        body.append(char(i * 7));
    // The length 6 is given explicitly so the embedded zero byte and the three letters after it
    // are appended too.
    body.append("\r\n\0end", 6);
    FixedHttpServer server(okResponse(body));
    TempDir temp;
    writeFileBytes(temp.file("Updated.ini"), "[version]\r\nZVRXE=old\r\n");
    HttpDownloader downloader;

    const Status result =
        downloadNow(downloader, server.url("/zvr/Updater.ini"), temp.file("Updated.ini"));

    ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
    EXPECT_EQ(readFileBytes(temp.file("Updated.ini")), body);
    // Only the target file remains, with no temporary file beside it.
    EXPECT_EQ(filesIn(temp.path()), QStringList{"Updated.ini"});
    EXPECT_TRUE(server.request().startsWith("GET /zvr/Updater.ini HTTP/1.1\r\n"))
        << server.request().toStdString();
}

struct FailureCase {
    const char* name;
    QByteArray response;
};

// Lets gtest print a case by its name instead of its raw response bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

// Each parameter pairs one failing response with whether a previous file existed before the
// download.
class HttpDownloadFailure : public ::testing::TestWithParam<std::tuple<FailureCase, bool>> {};

TEST_P(HttpDownloadFailure, ReportsAnErrorAndKeepsThePreviousFileOrNone) {
    const auto& [failure, hadPrevious] = GetParam();
    FixedHttpServer server(failure.response);
    TempDir temp;
    const QByteArray previous = "the previous setup program";
    if (hadPrevious)
        writeFileBytes(temp.file("Setup.exe"), previous);
    HttpDownloader downloader;

    const Status result = downloadNow(downloader, server.url("/Setup.exe"), temp.file("Setup.exe"));

    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.errorText().isEmpty());
    if (hadPrevious) {
        EXPECT_EQ(filesIn(temp.path()), QStringList{"Setup.exe"});
        EXPECT_EQ(readFileBytes(temp.file("Setup.exe")), previous);
    } else {
        // Without a previous file, nothing at all may remain after a failure.
        EXPECT_EQ(filesIn(temp.path()), QStringList{}) << "a half file was left";
    }
}

// Four responses times two file states give eight cases. ClosedInTheBody promises 100 bytes but
// sends ten before closing, and ClosedWithoutAnswer closes after the request without sending a
// byte.
INSTANTIATE_TEST_SUITE_P(
    , HttpDownloadFailure,
    ::testing::Combine(
        ::testing::Values(
            FailureCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                    "Connection: close\r\n\r\nnot found"},
            FailureCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\n"
                                       "Content-Length: 0\r\nConnection: close\r\n\r\n"},
            FailureCase{"ClosedInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n"
                                           "Connection: close\r\n\r\nonly ten b"},
            FailureCase{"ClosedWithoutAnswer", ""}),
        ::testing::Bool()),
    [](const auto& info) {
        // Names the cases, for example NotFound_WithPreviousFile.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_WithPreviousFile" : "_WithoutFile");
    });

TEST(HttpDownload, RefusedConnectionIsReported) {
    QUrl url;
    {
        FixedHttpServer closed(okResponse("x")); // take a free port, then close it
        url = closed.url("/Updater.ini");
    }
    TempDir temp;
    HttpDownloader downloader;
    // The server has closed, so nothing listens on that port any more and the connection is
    // refused.
    EXPECT_FALSE(downloadNow(downloader, url, temp.file("Updated.ini")).ok());
    EXPECT_EQ(filesIn(temp.path()), QStringList{});
}

TEST(HttpDownload, NoReportAfterTheContextOrTheDownloaderIsGone) {
    FixedHttpServer server(okResponse("body"));
    TempDir temp;
    bool contextGoneReported = false;
    bool downloaderGoneReported = false;
    bool otherReported = false;
    {
        HttpDownloader downloader;
        // The first download is tied to a context that is destroyed while it is still running.
        auto context = std::make_unique<QObject>();
        downloader.download(server.url("/a"), temp.file("a"), context.get(),
                            [&](const Status&) { contextGoneReported = true; });
        downloader.download(server.url("/b"), temp.file("b"), nullptr,
                            [&](const Status&) { otherReported = true; });
        context.reset();
        // Waiting for /b's report runs the event loop while /a is in flight with its context gone.
        ASSERT_TRUE(waitUntil([&] { return otherReported; }));
        // This download is started just before the downloader is destroyed at the end of the
        // scope.
        downloader.download(server.url("/c"), temp.file("c"), nullptr,
                            [&](const Status&) { downloaderGoneReported = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(contextGoneReported);
    EXPECT_FALSE(downloaderGoneReported);
    // Destroying the downloader stopped the download before it wrote its target, not only its
    // report.
    EXPECT_FALSE(QFileInfo::exists(temp.file("c")));
}

TEST(HttpDownload, RefusesOtherSchemesAndUnwritableTargetsWithoutContact) {
    FixedHttpServer server(okResponse("x"));
    TempDir temp;
    writeFileBytes(temp.file("local.ini"), "local");
    HttpDownloader downloader;
    struct Case {
        const char* name;
        QUrl url;
        QString target;
    };
    // Two schemes that are not http, an empty target and a target in a folder that does not exist
    // must all fail without a request.
    const Case cases[] = {
        {"file url", QUrl::fromLocalFile(temp.file("local.ini")), temp.file("copy.ini")},
        {"ftp url", QUrl("ftp://127.0.0.1/Updater.ini"), temp.file("copy.ini")},
        {"no target", server.url("/Updater.ini"), QString()},
        {"missing folder", server.url("/Updater.ini"), temp.file("missing/Updated.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(downloadNow(downloader, c.url, c.target).ok());
    }
    // An empty request log shows that none of the four cases opened a connection.
    EXPECT_TRUE(server.request().isEmpty()) << "the server was contacted";
    // No copy.ini appeared; only the file written by the test is there.
    EXPECT_EQ(filesIn(temp.path()), QStringList{"local.ini"});
}

// The tests run with ZVR_NO_SYSTEM_ACTIONS set: a redirect is followed to this computer
// only. Requests to other addresses go to a proxy on 127.0.0.1 (loopback addresses do not),
// so a redirect that was followed would reach the proxy and nothing else.
TEST(HttpDownload, ARedirectIsFollowedToThisComputerOnly) {
    FixedHttpServer target(okResponse("ini"));
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    // The previous proxy is saved so it can be restored at the end of the test.
    const QNetworkProxy oldProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
    const struct {
        const char* name;
        QUrl to;
        bool ok;
    } cases[] = {{"to loopback", target.url("/Updater.ini"), true},
                 {"elsewhere", QUrl("http://192.0.2.1/Updater.ini"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server answering 302 with the case's URL in Location.
        FixedHttpServer redirecting("HTTP/1.1 302 Found\r\nLocation: " + c.to.toEncoded() +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        TempDir temp;
        HttpDownloader downloader;
        const Status done =
            downloadNow(downloader, redirecting.url("/Updater.ini"), temp.file("Updater.ini"));
        // Only the redirect to loopback may succeed and write the target file.
        EXPECT_EQ(done.ok(), c.ok) << done.errorText().toStdString();
        EXPECT_EQ(QFileInfo::exists(temp.file("Updater.ini")), c.ok);
        if (!c.ok) {
            // A refused redirect names the variable in its error.
            EXPECT_TRUE(done.errorText().contains(QLatin1String("ZVR_NO_SYSTEM_ACTIONS")))
                << done.errorText().toStdString();
        }
    }
    QCoreApplication::processEvents();
    // No pending connection on the proxy means the redirect elsewhere was not followed.
    EXPECT_FALSE(proxy.hasPendingConnections()) << "a redirect went out";
    QNetworkProxy::setApplicationProxy(oldProxy);
}

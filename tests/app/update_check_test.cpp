/*
 * Tests the update check against a loopback HTTP server. CheckForNewUpdate reads the update
 * address from zvr.ini, fetches Updater.ini from it, keeps that file as Updated.ini, compares its
 * ZVRXE version with this program's and requires a well-formed SHA256 value. Only then may
 * Download fetch the setup program into the program folder. The download is checked against the
 * sum and, when it matches, its version is recorded under Tips/Updated. Status, progress and the
 * download and install flags show each step.
 */
#include "app/app_settings.h"
#include "app/update_check.h"
#include "common/ini_file.h"
#include "loopback_http.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;
using zvr::test::LoopbackDownloadPlatform;
using zvr::test::LoopbackHttpServer;
using zvr::test::TempDir;

namespace {

// The explicit length of 21 (14 characters, the NUL, then 6 more) keeps the bytes after the NUL,
// so the download is checked as binary data.
const QByteArray kSetup = QByteArray("setup program \0 bytes", 21);

// The lower-case hex digest.
QByteArray sha256Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A null argument leaves its key out, while an empty one writes the key with nothing after it.
// versionFile("", sum) gives "ZVRXE=\r\n" and QByteArray() gives no ZVRXE line. Lines end with
// \r\n.
QByteArray versionFile(const QByteArray& version, const QByteArray& sha256) {
    QByteArray file = "[version]\r\n";
    if (!version.isNull())
        file += "ZVRXE=" + version + "\r\n";
    if (!sha256.isNull())
        file += "SHA256=" + sha256 + "\r\n";
    return file;
}

// A program folder whose zvr.ini names the loopback server as the update address.
struct UpdateFixture {
    TempDir appDir;
    LoopbackHttpServer server;
    LoopbackDownloadPlatform platform;
    // Declared after appDir, so the folder exists before the check is built from its paths.
    UpdateCheck check{platform, appDir.pathWithSeparator(), appDir.file("zvr.ini")};

    // Without an address, zvr.ini gets no UpdateUrl.
    explicit UpdateFixture(bool withAddress = true) {
        if (withAddress)
            setAddress(server.folderUrl());
    }
    void setAddress(const QString& url) {
        IniFile ini(appDir.file("zvr.ini"));
        ASSERT_TRUE(ini.writeString("Support", "UpdateUrl", url).ok());
    }
    void runCheck() {
        QSignalSpy finished(&check, &UpdateCheck::checkFinished);
        check.CheckForNewUpdate();
        // A count of 1 covers a signal sent during the call itself, as for a refused address;
        // otherwise the test waits up to 10 s.
        EXPECT_TRUE(finished.count() == 1 || finished.wait(10000));
    }
    void runDownload() {
        QSignalSpy finished(&check, &UpdateCheck::downloadFinished);
        check.Download();
        EXPECT_TRUE(finished.count() == 1 || finished.wait(10000));
    }
};

} // namespace

TEST(UpdateCheck, ComparesTheOfferedVersionWithThisOne) {
    struct Case {
        const char* name;
        QByteArray versionFile;
        QString status;
        int progress;
        bool canDownload;
    };
    const QByteArray sum = sha256Of(kSetup);
    const Case cases[] = {
        {"same", versionFile("1.0.0.20", sum), UpdateCheck::kUpToDate, 100, false},
        {"older", versionFile("1.0.0.19", sum), UpdateCheck::kReadyToDownload, 30, true},
        {"newer", versionFile("1.0.0.21", sum), UpdateCheck::kReadyToDownload, 30, true},
        {"empty", versionFile("", sum), UpdateCheck::kReadyToDownload, 30, true},
        {"no checksum", versionFile("1.0.0.21", QByteArray()), UpdateCheck::kNoChecksum, 0, false},
        {"bad checksum", versionFile("1.0.0.21", "12ab"), UpdateCheck::kNoChecksum, 0, false},
    };
    for (const Case& c : cases) {
        UpdateFixture f;
        f.server.setFile("/zvr/Updater.ini", c.versionFile);
        // Called directly rather than through runCheck, so the state before the answer can be
        // seen; the spy made afterwards still catches the later signal.
        f.check.CheckForNewUpdate();
        // The first steps show before the server answers.
        EXPECT_EQ(f.check.status(), UpdateCheck::kConnecting) << c.name;
        EXPECT_EQ(f.check.progress(), 20) << c.name;
        EXPECT_FALSE(f.check.canDownload()) << c.name;
        QSignalSpy finished(&f.check, &UpdateCheck::checkFinished);
        ASSERT_TRUE(finished.wait(10000)) << c.name;

        EXPECT_EQ(f.check.status(), c.status) << c.name;
        EXPECT_EQ(f.check.progress(), c.progress) << c.name;
        EXPECT_EQ(f.check.canDownload(), c.canDownload) << c.name;
        EXPECT_FALSE(f.check.canInstall()) << c.name;
        // The fetched version file is kept byte for byte as Updated.ini, whatever its content.
        EXPECT_EQ(test::readFileBytes(f.appDir.file("Updated.ini")), c.versionFile) << c.name;
        // The check makes exactly one request.
        EXPECT_EQ(f.server.requestedPaths(), QList<QByteArray>{"/zvr/Updater.ini"}) << c.name;
    }
}

TEST(UpdateCheck, NoServerOrNoAddressCannotConnect) {
    UpdateFixture noServer;
    // With the server stopped, the check gives kNoConnection at 0 and writes no Updated.ini.
    noServer.server.stop();
    noServer.runCheck();
    EXPECT_EQ(noServer.check.status(), UpdateCheck::kNoConnection);
    EXPECT_EQ(noServer.check.progress(), 0);
    EXPECT_FALSE(noServer.check.canDownload());
    EXPECT_FALSE(QFileInfo::exists(noServer.appDir.file("Updated.ini")));

    // The address is empty by default, or names what may not be reached: nothing is asked.
    qputenv("ZVR_LOOPBACK_ONLY", "1");
    for (const QString& address : {QString(), QStringLiteral("ftp://127.0.0.1/zvr/"),
                                   QStringLiteral("http://update.zelvaron.invalid/zvr/")}) {
        UpdateFixture f(false);
        if (!address.isEmpty())
            f.setAddress(address);
        f.runCheck();
        EXPECT_EQ(f.check.status(), UpdateCheck::kNoConnection) << address.toStdString();
        EXPECT_EQ(f.check.progress(), 0);
        EXPECT_TRUE(f.platform.downloads.isEmpty()) << address.toStdString();
    }
}

TEST(UpdateCheck, DownloadWithTheRightChecksumCanBeInstalled) {
    UpdateFixture f;
    // The sum is given in upper case and still accepted, so the comparison ignores case.
    f.server.setFile("/zvr/Updater.ini", versionFile("1.0.0.21", sha256Of(kSetup).toUpper()));
    f.server.setFile("/zvr/ZelvaronSetup.exe", kSetup);
    f.runCheck();
    ASSERT_TRUE(f.check.canDownload());

    f.check.Download();
    // Download sets kDownloading at once and disables a second download.
    EXPECT_EQ(f.check.status(), UpdateCheck::kDownloading);
    EXPECT_FALSE(f.check.canDownload()) << "no second download while one runs";
    QSignalSpy finished(&f.check, &UpdateCheck::downloadFinished);
    ASSERT_TRUE(finished.wait(10000));

    EXPECT_EQ(f.check.status(), UpdateCheck::kReadyToInstall);
    // A verified download stops at 90 with install allowed, and the setup program is saved in the
    // program folder.
    EXPECT_EQ(f.check.progress(), 90);
    EXPECT_TRUE(f.check.canInstall());
    EXPECT_EQ(test::readFileBytes(f.check.setupPath()), kSetup);
    EXPECT_EQ(f.check.setupPath(), f.appDir.file("ZelvaronSetup.exe"));
    // The offered version is recorded as Tips/Updated only after the sum matched.
    EXPECT_EQ(IniFile(f.appDir.file("zvr.ini")).readString("Tips", "Updated"), "1.0.0.21");
    EXPECT_TRUE(f.check.verifySetup().ok());

    // A new check disables both again.
    f.check.CheckForNewUpdate();
    EXPECT_FALSE(f.check.canDownload());
    EXPECT_FALSE(f.check.canInstall());
}

TEST(UpdateCheck, ADownloadWhoseChecksumDiffersIsRefusedAndRemoved) {
    UpdateFixture f;
    // The offered sum is of other bytes, so the download is refused as kDamaged, its file is
    // removed and no Tips/Updated is written.
    f.server.setFile("/zvr/Updater.ini", versionFile("1.0.0.21", sha256Of("another program")));
    f.server.setFile("/zvr/ZelvaronSetup.exe", kSetup);
    f.runCheck();
    f.runDownload();
    EXPECT_EQ(f.check.status(), UpdateCheck::kDamaged);
    EXPECT_FALSE(f.check.canInstall());
    EXPECT_FALSE(QFileInfo::exists(f.check.setupPath()));
    EXPECT_FALSE(IniFile(f.appDir.file("zvr.ini")).hasKey("Tips", "Updated"));

    // The setup program vanished from the server: the download fails and says so.
    UpdateFixture gone;
    gone.server.setFile("/zvr/Updater.ini", versionFile("1.0.0.21", sha256Of(kSetup)));
    gone.runCheck();
    gone.runDownload();
    EXPECT_EQ(gone.check.status(), UpdateCheck::kDownloadFailed);
    EXPECT_FALSE(gone.check.canInstall());
    EXPECT_TRUE(gone.check.canDownload()) << "may be tried again";
}

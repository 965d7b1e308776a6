#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

namespace zvr {
class Platform;
}

namespace zvr::app {

// The update server: zvr.ini [Support] UpdateUrl, the folder on an http(s) server that
// holds the version file and the setup program. Empty by default: nothing is contacted
// until an installer fills it in.
QString readUpdateUrl(const QString& zvrIniPath);
// The address of a file in that folder; invalid when the address is empty or not http(s),
// or names another machine while ZVR_LOOPBACK_ONLY is set.
QUrl updateFileUrl(const QString& updateUrl, const QString& fileName);

// The version file: section `version`, key `ZVRXE` the offered version, key `SHA256` the
// SHA-256 of the setup program (64 hexadecimal digits).
struct OfferedUpdate {
    QString version;   // empty when absent
    QByteArray sha256; // lower-case hex; empty when absent or not 64 hex digits
};
OfferedUpdate readVersionFile(const QString& path);

// The SHA-256 of a file as lower-case hex; an error when it cannot be read.
Result<QByteArray> fileSha256(const QString& path);

// zvr.ini [Path] AutoUpdate, as the updater's check box writes it.
Status writeAutoUpdate(const QString& zvrIniPath, bool autoUpdate);

// The updater's steps without a window: looking for an update, downloading the setup
// program, and checking it before it is started. It keeps the status text, the progress
// (0 to 100) and which buttons may be used; changed() follows every change.
//
// The downloads go through the platform and end later, from the event loop; while one
// runs, nothing else can be started (busy()).
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static inline const QString kServerVersionFile = QStringLiteral("Updater.ini");
    static inline const QString kLocalVersionFile = QStringLiteral("Updated.ini");
    static inline const QString kSetupFile = QStringLiteral("ZelvaronSetup.exe");

    static inline const QString kIdle = QStringLiteral("Status");
    static inline const QString kConnecting = QStringLiteral("Verbinden met Zelvaron.....");
    static inline const QString kNoConnection =
        QStringLiteral("Er kan geen verbinding met de server gemaakt worden");
    static inline const QString kSearching = QStringLiteral("Zoeken naar  updates ...");
    static inline const QString kUpToDate = QStringLiteral("Geen nieuwere update beschikbaar.");
    static inline const QString kReadyToDownload = QStringLiteral("Klaar om te downloaden.");
    static inline const QString kNoChecksum =
        QStringLiteral("De update kan niet gecontroleerd worden (geen SHA256 in het "
                       "versiebestand) en wordt niet aangeboden.");
    static inline const QString kDownloading = QStringLiteral("Downloaden gestart...");
    static inline const QString kDownloadFailed = QStringLiteral("Downloaden mislukt.");
    static inline const QString kDamaged =
        QStringLiteral("De download is beschadigd en werd verwijderd.");
    static inline const QString kReadyToInstall = QStringLiteral("Klaar om te installeren.");

    // workDir: where the version file and the setup program are kept (the program folder of
    // a portable run, the user's data folder of an installed one, whose program folder is
    // read-only); zvrIniPath: the settings with the update address.
    UpdateCheck(Platform& platform, QString workDir, QString zvrIniPath, QObject* parent = nullptr);

    const QString& status() const { return m_status; }
    int progress() const { return m_progress; }
    bool canDownload() const { return m_canDownload && !m_busy; }
    bool canInstall() const { return m_canInstall && !m_busy; }
    bool busy() const { return m_busy; }
    // `old` and `new`: this program's version and the one the server offers.
    QString oldVersion() const;
    const QString& newVersion() const { return m_offered.version; }
    QString setupPath() const;

    // The state of a window just shown: status "Status", progress 0, only the check.
    void reset();
    // `CheckForNewUpdate`: fetches the version file as Updated.ini and compares.
    void CheckForNewUpdate();
    // "Download": fetches the setup program and checks its SHA-256; a file that differs is
    // removed.
    void Download();
    // Before "Installeer" starts it: the setup program is there and still matches the
    // checksum of the version file; a file that does not match is removed.
    Status verifySetup();

Q_SIGNALS:
    void changed();
    void checkFinished();
    void downloadFinished();

private:
    void setStatus(const QString& status, int progress);
    void checkDone(const Status& result);
    void downloadDone(const Status& result);

    Platform& m_platform;
    QString m_workDir;
    QString m_zvrIniPath;
    QString m_status = kIdle;
    int m_progress = 0;
    bool m_canDownload = false;
    bool m_canInstall = false;
    bool m_busy = false;
    OfferedUpdate m_offered;
};

} // namespace zvr::app

/*
 * Implements the update check. Helper functions read the update address from zvr.ini, build file
 * addresses in that server folder, parse the offered version file and hash the downloaded setup
 * program. UpdateCheck runs the steps in order: CheckForNewUpdate fetches the version file,
 * checkDone decides whether a download is offered, Download fetches the setup program, and
 * downloadDone uses verifySetup to accept it only when its SHA-256 matches. While a platform
 * download is pending, m_busy blocks new steps. Status and progress change only through setStatus,
 * so each change emits changed().
 */
#include "app/update_check.h"

#include "app/app_settings.h"
#include "bus/tcp_link.h"
#include "common/app_dir.h"
#include "common/ini_file.h"
#include "common/log.h"
#include "platform/platform.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zvr::app {

QString readUpdateUrl(const QString& zvrIniPath) {
    return IniFile(zvrIniPath).readString(QStringLiteral("Support"), QStringLiteral("UpdateUrl"));
}

QUrl updateFileUrl(const QString& updateUrl, const QString& fileName) {
    QString base = updateUrl.trimmed();
    if (base.isEmpty())
        return {};
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // StrictMode rejects malformed input. A result with no host or a scheme other than http(s),
    // such as a file: path, returns an empty QUrl, which callers treat as "no update address".
    const QUrl folder(base, QUrl::StrictMode);
    const QString scheme = folder.scheme().toLower();
    if (!folder.isValid() || folder.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Tests and CI reach nothing but this machine.
    if (!bus::isAllowedHost(folder.host()))
        return {};
    return folder.resolved(QUrl(fileName));
}

OfferedUpdate readVersionFile(const QString& path) {
    const IniFile ini(path);
    OfferedUpdate offered;
    offered.version = ini.readString(QStringLiteral("version"), QStringLiteral("ZVRXE")).trimmed();
    const QString sum =
        ini.readString(QStringLiteral("version"), QStringLiteral("SHA256")).trimmed().toLower();
    // The sum has already been trimmed and lower-cased, so upper-case hex is accepted too.
    // Anything that is not exactly 64 hex digits leaves sha256 empty, which checkDone reports as
    // having no checksum.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (hex.match(sum).hasMatch())
        offered.sha256 = sum.toLatin1();
    return offered;
}

Result<QByteArray> fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole device and returns false when reading fails. In that case the file's
    // own error text is passed on.
    if (!hash.addData(&file))
        return makeError(file.errorString());
    // toHex yields lower-case digits, the same form readVersionFile stores, so verifySetup can
    // compare the two with plain equality.
    return hash.result().toHex();
}

Status writeAutoUpdate(const QString& zvrIniPath, bool autoUpdate) {
    IniFile ini(zvrIniPath);
    return ini.writeBool(QStringLiteral("Path"), QStringLiteral("AutoUpdate"), autoUpdate);
}

UpdateCheck::UpdateCheck(Platform& platform, QString workDir, QString zvrIniPath, QObject* parent)
    : QObject(parent), m_platform(platform), m_workDir(std::move(workDir)),
      m_zvrIniPath(std::move(zvrIniPath)) {}

QString UpdateCheck::oldVersion() const {
    return kProgramVersion;
}

QString UpdateCheck::setupPath() const {
    return joinPath(m_workDir, kSetupFile);
}

void UpdateCheck::setStatus(const QString& status, int progress) {
    m_status = status;
    m_progress = progress;
    Q_EMIT changed();
}

void UpdateCheck::reset() {
    if (m_busy)
        return;
    m_canDownload = false;
    m_canInstall = false;
    setStatus(kIdle, 0);
}

void UpdateCheck::CheckForNewUpdate() {
    if (m_busy)
        return;
    m_canDownload = false;
    m_canInstall = false;
    m_offered = {};
    // Drops the progress to 0 under the old text before the "connecting" status, so listeners
    // first see the bar cleared.
    setStatus(m_status, 0);
    setStatus(kConnecting, 20);
    const QUrl url = updateFileUrl(readUpdateUrl(m_zvrIniPath), kServerVersionFile);
    // A missing or rejected address goes through checkDone as an error. The window then ends in
    // kNoConnection and checkFinished is emitted, just as for a failed download, and m_busy is
    // never set.
    if (!url.isValid()) {
        qCInfo(lcApp) << "no update address in zvr.ini [Support] UpdateUrl";
        checkDone(makeError(QStringLiteral("no update address")));
        return;
    }
    // m_busy is set only just before the asynchronous download; checkDone clears it when the
    // platform reports back.
    m_busy = true;
    m_platform.download(url, joinPath(m_workDir, kLocalVersionFile), this,
                        [this](const Status& result) { checkDone(result); });
}

void UpdateCheck::checkDone(const Status& result) {
    m_busy = false;
    if (!result) {
        qCInfo(lcApp).noquote() << "version file not fetched:" << result.errorText();
        setStatus(kNoConnection, 0);
        Q_EMIT checkFinished();
        return;
    }
    setStatus(kSearching, m_progress);
    m_offered = readVersionFile(joinPath(m_workDir, kLocalVersionFile));
    // Versions are compared as plain strings. Any difference, including an older offered version,
    // counts as an update.
    if (m_offered.version == oldVersion()) {
        setStatus(kUpToDate, 100);
    } else if (m_offered.sha256.isEmpty()) {
        // Without a checksum the download could not be told from a damaged or altered one.
        setStatus(kNoChecksum, 0);
    } else {
        m_canDownload = true;
        setStatus(kReadyToDownload, 30);
    }
    Q_EMIT checkFinished();
}

void UpdateCheck::Download() {
    if (!canDownload())
        return;
    const QUrl url = updateFileUrl(readUpdateUrl(m_zvrIniPath), kSetupFile);
    // Install stays disabled from here on, because the file at the setup path is about to be
    // replaced.
    m_canInstall = false;
    setStatus(kDownloading, m_progress);
    if (!url.isValid()) {
        downloadDone(makeError(QStringLiteral("no update address")));
        return;
    }
    // setStatus already ran before busy was set, so changed() is emitted again for listeners to
    // disable the buttons.
    m_busy = true;
    Q_EMIT changed();
    m_platform.download(url, setupPath(), this,
                        [this](const Status& result) { downloadDone(result); });
}

void UpdateCheck::downloadDone(const Status& result) {
    m_busy = false;
    if (!result) {
        qCInfo(lcApp).noquote() << "setup program not fetched:" << result.errorText();
        setStatus(kDownloadFailed, m_progress);
        Q_EMIT downloadFinished();
        return;
    }
    // The file on disk is checked against the sum from the version file. On a mismatch,
    // verifySetup has already removed it.
    if (const Status verified = verifySetup(); !verified) {
        setStatus(kDamaged, 0);
        Q_EMIT downloadFinished();
        return;
    }
    m_canInstall = true;
    setStatus(m_status, 75);
    IniFile ini(m_zvrIniPath);
    // The offered version is recorded under [Tips] Updated. A failed write is only logged, and the
    // install is still offered.
    if (const Status s =
            ini.writeString(QStringLiteral("Tips"), QStringLiteral("Updated"), m_offered.version);
        !s)
        qCWarning(lcApp).noquote() << "zvr.ini not written:" << s.errorText();
    setStatus(kReadyToInstall, 90);
    Q_EMIT downloadFinished();
}

Status UpdateCheck::verifySetup() {
    const QString path = setupPath();
    if (!QFileInfo(path).isFile())
        return makeError(QStringLiteral("%1 ontbreekt").arg(path));
    const Result<QByteArray> sum = fileSha256(path);
    if (!sum)
        return makeError(sum.errorText());
    // An empty expected sum also fails. CheckForNewUpdate clears m_offered, so after a new check
    // has started, an earlier download can no longer be installed.
    if (m_offered.sha256.isEmpty() || *sum != m_offered.sha256) {
        qCWarning(lcApp) << "setup program" << path << "has SHA-256" << *sum << "instead of"
                         << m_offered.sha256 << "; removed";
        m_canInstall = false;
        // If removal fails, that is only logged; the error is still returned, so the file is never
        // treated as verified.
        if (!QFile::remove(path))
            qCWarning(lcApp) << "cannot remove" << path;
        // canInstall changed without going through setStatus, so listeners are told explicitly.
        Q_EMIT changed();
        return makeError(QStringLiteral("%1 is beschadigd").arg(path));
    }
    return {};
}

} // namespace zvr::app

/*
 * Reads and writes the program's ini settings and builds fixed paths and texts. readAppSettings
 * fills AppSettings from the Path section; the read-me functions keep Tips/Trics and Tips/VerNr;
 * readSupportAddresses reads the Support section, falling back to built-in defaults. The remaining
 * functions join the program or manual folder with fixed file names. Each function opens its own
 * IniFile on the path it is given, so the functions share no state beyond that file.
 */
#include "app/app_settings.h"

#include "common/app_dir.h"
#include "common/ini_file.h"
#include "data/text_tables.h"

#include <QUrl>

namespace zvr::app {

namespace {
const QString kPath = QStringLiteral("Path");
const QString kTips = QStringLiteral("Tips");
const QString kTrics = QStringLiteral("Trics");
const QString kVerNr = QStringLiteral("VerNr");
const QString kSupport = QStringLiteral("Support");
} // namespace

AppSettings readAppSettings(const QString& zvrIniPath, const QString& defaultProjDir) {
    const IniFile ini(zvrIniPath);
    AppSettings s;
    s.ProjDir = ini.readString(kPath, QStringLiteral("ProjDir"), defaultProjDir);
    // Also falls back to the default when the key is present but holds an empty value.
    if (s.ProjDir.isEmpty())
        s.ProjDir = defaultProjDir;
    s.AppTouch = ini.readBool(kPath, QStringLiteral("AppTouch"), false);
    s.Logging = ini.readBool(kPath, QStringLiteral("Logging"), false);
    s.AppTouchCode = ini.readBool(kPath, QStringLiteral("AppTouchCode"), false);
    s.UseLocalNav = ini.readBool(kPath, QStringLiteral("UseLocalNav"), false);
    s.UseLocalNavPath = ini.readString(kPath, QStringLiteral("UseLocalNavPath"));
    // The only setting in this group that defaults to true.
    s.AutoUpdate = ini.readBool(kPath, QStringLiteral("AutoUpdate"), true);
    return s;
}

bool readMeNeeded(const QString& zvrIniPath) {
    const IniFile ini(zvrIniPath);
    // The read-me is needed unless Trics is "1" and VerNr equals the running version. If Trics is
    // "1" but the stored version is an older one, it is needed again.
    return ini.readString(kTips, kTrics) != QLatin1String("1") ||
           ini.readString(kTips, kVerNr) != kProgramVersion;
}

bool readMeSuppressed(const QString& zvrIniPath) {
    // A missing Trics reads as "0", so it is not suppressed.
    return IniFile(zvrIniPath).readString(kTips, kTrics, QStringLiteral("0")) == QLatin1String("1");
}

Status writeReadMeSeen(const QString& zvrIniPath, bool dontShowAgain) {
    IniFile ini(zvrIniPath);
    // VerNr is written first; if that write fails, Trics is left untouched and the failure is
    // returned.
    if (Status s = ini.writeString(kTips, kVerNr, kProgramVersion); !s)
        return s;
    return ini.writeString(kTips, kTrics,
                           dontShowAgain ? QStringLiteral("1") : QStringLiteral("0"));
}

SupportAddresses readSupportAddresses(const QString& zvrIniPath) {
    const IniFile ini(zvrIniPath);
    return {ini.readString(kSupport, QStringLiteral("Mail"), kDefaultSupportMail),
            ini.readString(kSupport, QStringLiteral("Web"), kDefaultSupportWeb)};
}

QString contactMailLink(const QString& address) {
    // Percent-encodes text and keeps only the characters in `keep`. The address keeps its '@',
    // while the subject and body are encoded fully, so spaces become %20.
    const auto encoded = [](const QString& text, const QByteArray& keep = {}) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
    };
    return QStringLiteral("mailto:") + encoded(address, "@") + QStringLiteral("?subject=") +
           encoded(QStringLiteral("Zelvaron Configuration software")) + QStringLiteral("&body=") +
           encoded(QStringLiteral("Opmerkingen betreffende Zelvaron Configuration software"));
}

ModuleVersions readModuleVersions(const QString& appDir) {
    const data::VersionsFile versions(appDir);
    ModuleVersions out;
    // One entry per module type code, in the order moduleTypeCodes gives them, each paired with
    // the name read from the versions file.
    for (const QString& code : data::moduleTypeCodes())
        out.append({code, versions.memberVersionName(code)});
    return out;
}

QStringList memberReportDefinitions(const QString& appDir) {
    // Three report definitions below the program folder, always in this order.
    return {joinPath(appDir, QStringLiteral("Reports/PrintMembersIN.rav")),
            joinPath(appDir, QStringLiteral("Reports/PrintMembersLogic.rav")),
            joinPath(appDir, QStringLiteral("Reports/PrintMembers.rav"))};
}

QString helpDocumentPath(const QString& manualDir) {
    return joinPath(manualDir, QStringLiteral("ZelvaronHandleiding.pdf"));
}

QString moduleVersionsDocumentPath(const QString& appDir) {
    return joinPath(appDir, QStringLiteral("ProductOverzicht.pdf"));
}

QString softwareHistoryDocumentPath(const QString& appDir) {
    return joinPath(appDir, QStringLiteral("SoftwareUpdates.pdf"));
}

const QStringList& readMeLines() {
    static const QStringList lines = {
        QStringLiteral("Welkom,"),
        QString(),
        QStringLiteral("Vanaf versie 1.0.0.8 wordt het IP adres voor de communicatie niet meer "
                       "opgeslagen in het centrale ini-bestand."),
        QStringLiteral("De eerste keer dat je met deze versie opstart moet je dus het IP adres "
                       "opnieuw ingeven."),
        QStringLiteral("Vanaf dan zal dit project steeds met zijn eigen IP werken."),
        QStringLiteral("Bij volgende updates blijft deze info dus bewaard."),
        QString(),
        QStringLiteral("Als je netwerkgegevens niet correct zijn, of de netwerkmodule is niet "
                       "meer bereikbaar, blijft de software"),
        QStringLiteral("toch proberen om de verbinding te herstellen. "),
        QStringLiteral("Dit kan een tijdje duren, je zou de indruk kunnen hebben dat de software "
                       "vast loopt."),
        QStringLiteral("Dit is niet zo, heb geduld. Als de verbinding niet kan hersteld worden, "
                       "zal de software een bericht weergeven."),
        QString(),
        QStringLiteral("Bij een upgrade kan het gebeuren dat de datasets moeten aangepast worden."),
        QStringLiteral("Het is mogelijk dat de software (meermaals) moet heropgestart worden."),
        QString(),
        QStringLiteral("De vernieuwde handleiding is nog niet helemaal klaar, maar wel al "
                       "beschikbaar."),
        QStringLiteral("Deze wordt continu bijgewerkt. De recentste versie vind je steeds op de "
                       "site."),
        QString(),
        QStringLiteral("Succes,"),
        QString(),
        QStringLiteral("Het Zelvaron Team"),
    };
    // Built once, on the first call, and returned by reference to that single list.
    return lines;
}

} // namespace zvr::app

#pragma once

#include "common/result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zvr::app {

// The program's version and date as the about box, the read-me window and the caption
// show them.
inline const QString kProgramVersion = QStringLiteral("1.0.0.20");
inline const QString kProgramDate = QStringLiteral("27/12/2012");
inline const QString kProductName = QStringLiteral("Zelvaron Configuration");

// The program's own settings of zvr.ini, section Path (the connection's keys of section
// Com belong to bus::ConnectionSettings).
struct AppSettings {
    QString ProjDir;
    bool AppTouch = false;
    bool AppTouchCode = false;
    bool Logging = false;
    bool UseLocalNav = false;
    QString UseLocalNavPath;
    bool AutoUpdate = true;
};

// Reads section Path of zvr.ini; ProjDir defaults to defaultProjDir (the example project).
AppSettings readAppSettings(const QString& zvrIniPath, const QString& defaultProjDir);

// Whether the read-me window is shown at start: unless Tips/Trics is "1" and Tips/VerNr is
// this version.
bool readMeNeeded(const QString& zvrIniPath);
// What the read-me window writes when it closes: VerNr := this version, Trics "1"/"0".
Status writeReadMeSeen(const QString& zvrIniPath, bool dontShowAgain);
// Tips/Trics as the read-me window reads it (default "0").
bool readMeSuppressed(const QString& zvrIniPath);

// The maker's support addresses: zvr.ini section Support, keys Mail and Web.
struct SupportAddresses {
    QString mail;
    QString web;
};
inline const QString kDefaultSupportMail = QStringLiteral("support@zelvaron.example");
inline const QString kDefaultSupportWeb = QStringLiteral("https://www.zelvaron.example");
SupportAddresses readSupportAddresses(const QString& zvrIniPath);
// "mailto:" link of "&Contacteer ons": subject "Zelvaron Configuration software", body
// "Opmerkingen betreffende Zelvaron Configuration software", percent-encoded.
QString contactMailLink(const QString& address);

// The current version of each module type, from Versions.ini section MemberVersions, in
// reading order; a missing key reads as the type code itself.
using ModuleVersions = QList<QPair<QString, QString>>;
ModuleVersions readModuleVersions(const QString& appDir);

// The three member report definitions: inputs, logic functions, complete.
QStringList memberReportDefinitions(const QString& appDir);

// The documents of the Help menu.
QString helpDocumentPath(const QString& manualDir);         // ZelvaronHandleiding.pdf
QString moduleVersionsDocumentPath(const QString& appDir);  // ProductOverzicht.pdf
QString softwareHistoryDocumentPath(const QString& appDir); // SoftwareUpdates.pdf
inline const QString kHelpMissingMessage = QStringLiteral("Het helpbestand is niet beschikbaar.");
inline const QString kDocumentMissingMessage =
    QStringLiteral("Gevraagde bestand is niet gevonden.");

// The notice of the read-me window: twenty-one lines.
const QStringList& readMeLines();

} // namespace zvr::app

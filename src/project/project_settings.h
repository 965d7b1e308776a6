#pragma once

#include "common/result.h"
#include "pctouch/touch_layout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::project {

// ProjSett.ini, the settings that travel with a project: every key with its default. The
// connection keys of section Com are read by the bus connection (bus/connection.h) and
// written by the settings window.
struct ProjectSettings {
    // [Comforts] Comfort1..4: the thermostats' comfort-level names.
    QStringList comforts = {QStringLiteral("Nacht"), QStringLiteral("Dag"),
                            QStringLiteral("Afwezig"), QStringLiteral("Standby")};

    // [Backup] Origin, Target.
    QString backupOrigin;
    QString backupTarget;

    // [Client] and [Inst]: the dossier data of the customer and of the installer.
    struct Client {
        QString naam, straat, nr, pc, gemeente, land, tel, fax, gsm, email;
    } client;
    struct Installer {
        QString inaam, istraat, inr, ipc, igemeente, itel, ifax, iemail;
    } installer;

    // [PCTouch]: the PC touch panel's layout and behaviour, read and written by the panel's
    // own code.
    using PCTouch = pctouch::TouchLayout;
    PCTouch pctouch;

    // Reads the file; absent keys take their defaults. The backup defaults depend on the
    // program and project folders: Origin the project folder, Target AppDir + "backup/" +
    // the project folder.
    static ProjectSettings read(const QString& projSettPath, const QString& appDir,
                                const QString& projDir);

    // Each writer writes its own section's keys, at once; other keys stay as they are.
    Status writeComforts(const QString& projSettPath) const;
    Status writeBackup(const QString& projSettPath) const;
    Status writeDossier(const QString& projSettPath) const;
    Status writePCTouch(const QString& projSettPath) const;
};

// One of the eighteen dossier fields (sections Client and Inst), in the dossier window's
// order: the customer's ten, then the installer's eight.
struct DossierField {
    QString section; // "Client" or "Inst"
    QString key;     // "naam" ... "email", "inaam" ... "iemail"
    QString label;   // "Naam: ", "Straat: " ...
};
const QList<DossierField>& dossierFields();
// The dossier fields' values, in that order (empty when absent).
QStringList readDossier(const QString& projSettPath);
// `SaveData`: writes every dossier field; values in the order of dossierFields().
Status writeDossier(const QString& projSettPath, const QStringList& values);

} // namespace zvr::project

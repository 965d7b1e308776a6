/*
 * Reads and writes a project's settings file: four comfort names, the backup origin and target,
 * the client and installer details, and the PC touch settings, which their own type reads and
 * writes. Each client and installer key is bound to its field by a pointer to member, so reading,
 * writing and the dossier list all walk one table in one order. dossierFields flattens those
 * tables into client keys then installer keys with window labels, and readDossier and writeDossier
 * map a flat list of values to that same order, so both sides depend on it.
 */
#include "project/project_settings.h"

#include "common/app_dir.h"
#include "common/ini_file.h"

#include <utility>
#include <vector>

namespace zvr::project {

namespace {

const QString kComforts = QStringLiteral("Comforts");
const QString kBackup = QStringLiteral("Backup");
const QString kClient = QStringLiteral("Client");
const QString kInst = QStringLiteral("Inst");

// The text keys of a section, each bound to its field.
template <class T> using TextKeys = std::vector<std::pair<const char*, QString T::*>>;

// Built once on first use; the order here sets the order of the dossier fields and their values.
const TextKeys<ProjectSettings::Client>& clientKeys() {
    using C = ProjectSettings::Client;
    static const TextKeys<C> keys = {
        {"naam", &C::naam},         {"straat", &C::straat}, {"nr", &C::nr},   {"pc", &C::pc},
        {"gemeente", &C::gemeente}, {"land", &C::land},     {"tel", &C::tel}, {"fax", &C::fax},
        {"gsm", &C::gsm},           {"email", &C::email}};
    return keys;
}

const TextKeys<ProjectSettings::Installer>& installerKeys() {
    using I = ProjectSettings::Installer;
    static const TextKeys<I> keys = {
        {"inaam", &I::inaam}, {"istraat", &I::istraat},     {"inr", &I::inr},
        {"ipc", &I::ipc},     {"igemeente", &I::igemeente}, {"itel", &I::itel},
        {"ifax", &I::ifax},   {"iemail", &I::iemail}};
    return keys;
}

// Stops at the first failing write; entries written before it stay written.
Status writeAll(IniFile& ini, const std::vector<std::pair<QString, QString>>& entries,
                const QString& section) {
    for (const auto& [key, value] : entries) {
        if (const Status s = ini.writeString(section, key, value); !s)
            return s;
    }
    return {};
}

} // namespace

ProjectSettings ProjectSettings::read(const QString& projSettPath, const QString& appDir,
                                      const QString& projDir) {
    const IniFile ini(projSettPath);
    ProjectSettings s;
    // Each missing comfort key keeps the value the field already holds.
    for (int i = 0; i < 4; ++i)
        s.comforts[i] =
            ini.readString(kComforts, QStringLiteral("Comfort%1").arg(i + 1), s.comforts[i]);
    // The backup origin defaults to the project folder.
    s.backupOrigin = ini.readString(kBackup, QStringLiteral("Origin"), projDir);
    // The default target is the program folder's backup path followed directly by the project
    // folder text.
    s.backupTarget = ini.readString(kBackup, QStringLiteral("Target"),
                                    joinPath(appDir, QStringLiteral("backup/")) + projDir);
    for (const auto& [key, field] : clientKeys())
        s.client.*field = ini.readString(kClient, QString::fromLatin1(key));
    for (const auto& [key, field] : installerKeys())
        s.installer.*field = ini.readString(kInst, QString::fromLatin1(key));
    s.pctouch = PCTouch::read(projSettPath, appDir);
    return s;
}

Status ProjectSettings::writeComforts(const QString& projSettPath) const {
    IniFile ini(projSettPath);
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < 4; ++i)
        entries.emplace_back(QStringLiteral("Comfort%1").arg(i + 1), comforts.value(i));
    return writeAll(ini, entries, kComforts);
}

Status ProjectSettings::writeBackup(const QString& projSettPath) const {
    IniFile ini(projSettPath);
    return writeAll(
        ini, {{QStringLiteral("Origin"), backupOrigin}, {QStringLiteral("Target"), backupTarget}},
        kBackup);
}

// Client details are written before installer details; a failing client write leaves the installer
// section untouched.
Status ProjectSettings::writeDossier(const QString& projSettPath) const {
    IniFile ini(projSettPath);
    std::vector<std::pair<QString, QString>> clientEntries;
    for (const auto& [key, field] : clientKeys())
        clientEntries.emplace_back(QString::fromLatin1(key), client.*field);
    if (const Status s = writeAll(ini, clientEntries, kClient); !s)
        return s;
    std::vector<std::pair<QString, QString>> installerEntries;
    for (const auto& [key, field] : installerKeys())
        installerEntries.emplace_back(QString::fromLatin1(key), installer.*field);
    return writeAll(ini, installerEntries, kInst);
}

Status ProjectSettings::writePCTouch(const QString& projSettPath) const {
    return pctouch.write(projSettPath);
}

const QList<DossierField>& dossierFields() {
    // Built once; each label is paired with its key by position, so each label list must match its
    // key table in length and order (10 client keys, 8 installer keys).
    static const QList<DossierField> fields = [] {
        // The labels of the window, key by key.
        const QStringList clientLabels = {
            QStringLiteral("Naam: "),     QStringLiteral("Straat: "),   QStringLiteral("Nr: "),
            QStringLiteral("Postcode: "), QStringLiteral("Gemeente: "), QStringLiteral("Land: "),
            QStringLiteral("Tel: "),      QStringLiteral("Fax: "),      QStringLiteral("Mobiel: "),
            QStringLiteral("E-mail: ")};
        const QStringList installerLabels = {
            QStringLiteral("Naam: "),     QStringLiteral("Straat: "),   QStringLiteral("Nr: "),
            QStringLiteral("Postcode: "), QStringLiteral("Gemeente: "), QStringLiteral("Tel: "),
            QStringLiteral("Fax: "),      QStringLiteral("E-mail: ")};
        QList<DossierField> out;
        int i = 0;
        for (const auto& [key, field] : clientKeys())
            out.append({kClient, QString::fromLatin1(key), clientLabels.at(i++)});
        i = 0;
        for (const auto& [key, field] : installerKeys())
            out.append({kInst, QString::fromLatin1(key), installerLabels.at(i++)});
        return out;
    }();
    return fields;
}

// One value per dossier field, client fields first, in the order dossierFields gives.
QStringList readDossier(const QString& projSettPath) {
    const IniFile ini(projSettPath);
    QStringList values;
    for (const DossierField& f : dossierFields())
        values << ini.readString(f.section, f.key);
    return values;
}

Status writeDossier(const QString& projSettPath, const QStringList& values) {
    IniFile ini(projSettPath);
    const QList<DossierField>& fields = dossierFields();
    for (int i = 0; i < fields.size(); ++i) {
        // A missing value is written as an empty text and extra values are ignored; the first
        // failing write stops the rest.
        if (const Status s = ini.writeString(fields[i].section, fields[i].key, values.value(i)); !s)
            return s;
    }
    return {};
}

} // namespace zvr::project

#include "project/project_store.h"

#include "project/failure_report.h"
#include "project/project_history.h"
#include "project/project_settings.h"
#include "project/recent_projects.h"
#include "project/save_set.h"

#include "bus/connection.h"
#include "common/app_dir.h"
#include "common/ini_file.h"
#include "common/log.h"
#include "data/datapacket/datapacket.h"
#include "data/module_catalogue.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvr::project {

namespace {

TableFile created(const char* file, const char* component, bool opened = false) {
    return {QString::fromLatin1(file), QString::fromLatin1(component), true, opened};
}

// The design's error kinds, shown in the first line of a binding failure.
const QString kTableErrorKind = QStringLiteral("EDataSetError");

const QStringList kPCTouchButFailures = {
    QStringLiteral("cdsPCTouchBut: Field 'StartIt' not found"),
    QStringLiteral("cdsPCTouchBut: Field 'ActionID' not found"),
    QStringLiteral("cdsPCTouchBut: Field 'Caption' not found"),
    QStringLiteral("cdsPCTouchBut: Field 'Active' not found"),
    QStringLiteral("cdsPCTouchBut: Field 'Indexer' not found"),
};
const QStringList kPhoneFailures = {
    QStringLiteral("cdsIPhoneAct: Field 'Aad' not found"),
    QStringLiteral("cdsIPhoneBut: Field 'BtnName' not found"),
    QStringLiteral("cdsIPhoneBut: Field 'Group' not found"),
};
const QString kPCTouchNavFailure = QStringLiteral("cdsPCTouchNav: Field 'Indexer' not found");

const QString kUnsavedTitle = QStringLiteral("Niet alle gegevens konden opgeslagen worden:");
const QString kEditRefused =
    QStringLiteral("%1: de wijziging die nog bewerkt werd, is geweigerd en niet opgeslagen: %2");
const QString kProjectStaysOpen =
    QStringLiteral("Het project blijft open tot deze gegevens opgeslagen zijn. Kijk na of de "
                   "bestanden beschreven kunnen worden en sla het project opnieuw op.");

// Keeps an outdated file as a dated backup beside it instead of deleting it:
// "PCTouchBut.xml.20261212-1305.bak".
void moveAside(const QString& path, const QDateTime& now) {
    if (!QFileInfo::exists(path))
        return;
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString target = QStringLiteral("%1.%2.bak").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
    if (!QFile::rename(path, target))
        qCWarning(lcProject) << "cannot move" << path << "aside to" << target;
    else
        qCInfo(lcProject) << "outdated table file kept as" << target;
}

} // namespace

const QList<TableFile>& projectTableFiles() {
    static const QList<TableFile> files = [] {
        // The graphic panel's tables come after the old clock's, the PC touch panel's, the
        // phone app's and the read-out after every module table.
        const QList<TableFile> panel = {
            created("GPNKlok.xml", "cdsGPNKlok"), created("GPNDisp.xml", "cdsGPNDisp"),
            created("GPNSettings.xml", "cdsGPNSettings"), created("GPNText.xml", "cdsGPNText"),
            created("GPNBut.xml", "cdsGPNBut")};
        QList<TableFile> all;
        for (const data::ModuleTypeRow* row :
             data::catalogueRowsBy(&data::ModuleTypeRow::fileRank)) {
            all.append({row->file, row->actionTable, true, false});
            if (row->actionTable == QLatin1String("cdsOldKlok"))
                all += panel;
        }
        all += {
            created("PCTouchNav.xml", "cdsPCTouchNav", true),
            created("PCTouchReact.xml", "cdsPCTouchReact", true),
            created("PCTouchBut.xml", "cdsPCTouchBut", true),
            created("PCTouchAct.xml", "cdsPCTouchAct", true),
            created("iPhoneNav.xml", "cdsIPhoneNav", true),
            created("iPhoneBut.xml", "cdsIPhoneBut", true),
            created("iPhoneAct.xml", "cdsIPhoneAct", true),
            created("iPhoneReact.xml", "cdsIPhoneReact", true),
            created("iPhoneSettings.xml", "cdsSettings", true),
            created("ReadOut.xml", "cdsReadOut"),
        };
        return all;
    }();
    return files;
}

const QList<TableFile>& conversionTableFiles() {
    static const QList<TableFile> files = {
        {QStringLiteral("ZVRConversionFiles/Outputs.Dbf.xml"), QStringLiteral("cdsOutputsDbfXml"),
         false, false},
        {QStringLiteral("ZVRConversionFiles/Outlogic.Dbf.xml"), QStringLiteral("cdsOutlogicDbfXml"),
         false, false},
        {QStringLiteral("ZVRConversionFiles/Inputs.Dbf.xml"), QStringLiteral("cdsInputsDbfXml"),
         false, false},
        {QStringLiteral("ZVRConversionFiles/KlokDisp.Dbf.xml"), QStringLiteral("cdsKlokDispDBFXml"),
         false, false},
        {QStringLiteral("ZVRConversionFiles/Klok.Dbf.xml"), QStringLiteral("cdsKlokDbfXml"), false,
         false},
        {QStringLiteral("ZVRConversionFiles/DispTouch.Dbf.xml"),
         QStringLiteral("cdsDispTouchDbfXml"), false, false},
        {QStringLiteral("ZVRConversionFiles/Rc5.Dbf.xml"), QStringLiteral("cdsRc5DbfXml"), false,
         false},
        {QStringLiteral("ZVRConversionFiles/knop_touch.Dbf.xml"),
         QStringLiteral("cdsKnopTouchDbFXml"), false, false},
    };
    return files;
}

QString busMonitorFileName(const QDate& day) {
    return QStringLiteral("BusMon%1%2%3.xml").arg(day.year()).arg(day.month()).arg(day.day());
}

QString resolveFileIgnoringCase(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = folder;
    for (const QString& part : parts) {
        const QString exact = joinPath(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        current = joinPath(current, found.isEmpty() ? part : found);
    }
    return current;
}

ProjectStore::ProjectStore(QString appDir, Platform& platform, ProjectTableSet* tables,
                           bus::BusConnection* bus, QObject* parent)
    : QObject(parent), m_appDir(std::move(appDir)), m_settingsDir(m_appDir), m_dataDir(m_appDir),
      m_platform(platform), m_tables(tables), m_bus(bus) {}

void ProjectStore::setUserFolders(const QString& settingsDir, const QString& dataDir) {
    m_settingsDir = settingsDir;
    m_dataDir = dataDir;
}

ProjectStore::~ProjectStore() = default;

QString ProjectStore::ProjName() const {
    return QFileInfo(m_projDir).fileName();
}

QString ProjectStore::zvrIniPath() const {
    return joinPath(m_settingsDir, QStringLiteral("zvr.ini"));
}

QString ProjectStore::projSettPath() const {
    return joinPath(m_projDir, QStringLiteral("ProjSett.ini"));
}

Status ProjectStore::saveComfortTexts(const QStringList& names) {
    if (m_projDir.isEmpty())
        return makeError(QStringLiteral("Er is geen project open: de comfortnamen zijn niet "
                                        "bewaard."));
    ProjectSettings settings;
    for (int i = 0; i < settings.comforts.size(); ++i)
        settings.comforts[i] = names.value(i);
    if (const Status s = settings.writeComforts(projSettPath()); !s)
        return s;
    m_comfortTexts = settings.comforts;
    return {};
}

QString ProjectStore::exampleProjectDir() const {
    return cleanProjectFolder(joinPath(m_dataDir, QStringLiteral("Files/VoorbeeldProject")));
}

QString ProjectStore::newProjectStartDir() const {
    const QString dir = QDir::homePath() + QStringLiteral("/ZVRXE/Files");
    QDir().mkpath(dir);
    return dir;
}

QStringList ProjectStore::recentProjects() const {
    return readRecentProjects(zvrIniPath());
}

void ProjectStore::SetLastProj(const QString& dir) {
    Q_EMIT recentProjectsChanged(rememberProject(zvrIniPath(), dir));
}

bool ProjectStore::InitOpenProject(const QString& dir) {
    const QString folder = cleanProjectFolder(dir);
    if (!m_unsaved.isEmpty() && folder != m_projDir) {
        // Their rows would be bound to the other project's files or lost.
        qCWarning(lcProject) << "not opening" << folder << ": tables of" << m_projDir
                             << "are not saved";
        return false;
    }
    if (m_bus)
        m_bus->ResetConnection();
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcProject) << "project folder missing:" << folder;
        return false;
    }
    m_projDir = folder;
    // A save that did not end (a crash, a power cut) is finished or undone before anything
    // of the project is read.
    recoverInterruptedSave(m_projDir);
    Q_EMIT projectOpened(m_projDir);
    SetLastProj(m_projDir);
    // A binding failure is handled where it happens; the project is open all the same.
    NameDatasets();
    if (m_bus) {
        m_bus->setSettingsFiles(projSettPath(), zvrIniPath());
        m_bus->SetConnection();
    }
    return true;
}

bool ProjectStore::NameDatasets() {
    if (!hasProject()) {
        qCWarning(lcProject) << "no project open: no table is bound";
        return false;
    }
    ProjectSettings settings = ProjectSettings::read(projSettPath(), m_appDir, m_projDir);
    m_comfortTexts = settings.comforts;
    // The origin is the open project: a project folder copied from another one still names
    // the other folder in its settings, and a restore would overwrite that project.
    m_buOrigin = m_projDir;
    if (cleanProjectFolder(settings.backupOrigin) != m_projDir)
        qCInfo(lcProject) << "backup origin" << settings.backupOrigin << "is not the project; using"
                          << m_projDir;
    settings.backupOrigin = m_buOrigin;
    // Every project backs up into its own folder below the program's "backup" folder (the
    // user's data folder's in an installed run); the shared folder itself would mix the
    // files of all projects, and a restore from it would copy the other projects' backups
    // into this one.
    const QString ownBackup = resolveFileIgnoringCase(cleanProjectFolder(m_dataDir),
                                                      QStringLiteral("backup/") + ProjName());
    if (!QFileInfo(ownBackup).isDir() && !QDir().mkpath(ownBackup))
        qCWarning(lcProject) << "cannot create the backup folder" << ownBackup;
    m_buTarget = ownBackup;
    settings.backupTarget = m_buTarget;
    if (!m_opensWithoutWriting) {
        if (const Status s = settings.writeBackup(projSettPath()); !s)
            qCWarning(lcProject) << s.errorText();
    }

    if (!m_tables)
        return true;

    // Step 3: one protected block; the first error ends it.
    QSet<const data::Table*> reached; // the tables the block bound (or failed on)
    const auto protectedBlock = [&]() -> Status {
        const QString membersFile =
            resolveFileIgnoringCase(m_projDir, QStringLiteral("Members.xml"));
        if (data::Table* members = m_tables->projectTable(QStringLiteral("cdsMembers"))) {
            reached.insert(members);
            if (const Status s = bind(members, membersFile, true, true); !s)
                return s;
        }
        for (data::Table* view : m_tables->memberViews()) {
            reached.insert(view);
            view->setFiltered(false);
            if (const Status s = bind(view, membersFile, false, true); !s)
                return s;
        }
        for (const char* log : {"cdsBusMonitor", "cdsLookBusm"})
            reached.insert(m_tables->projectTable(QString::fromLatin1(log)));
        SetTheBusMonitor();
        for (const TableFile& f : projectTableFiles()) {
            data::Table* table = m_tables->projectTable(f.component);
            if (!table)
                continue;
            reached.insert(table);
            const QString path = resolveFileIgnoringCase(tableFolder(f.component), f.file);
            if (const Status s = bind(table, path, f.created, f.opened); !s)
                return s;
        }
        return {};
    };
    const Status bound = protectedBlock();
    if (!bound) {
        // The tables after the failing one are bound to no file rather than left on the
        // files of the project bound before: none is read from or written into another
        // project's folder. A table whose rows are not saved keeps them (and its file,
        // which is in this project: another project is not opened while one is unsaved).
        for (data::Table* table : boundTogether()) {
            if (reached.contains(table) || m_unsaved.contains(table))
                continue;
            table->close();
            m_files.remove(table);
        }
    }

    // The search views read the files of their action tables; they are opened by the member
    // search when it needs them.
    for (const data::ProjectTableInfo& info : data::projectTableInfos()) {
        if (info.kind != data::TableKind::SearchView)
            continue;
        if (data::Table* view = m_tables->projectTable(info.componentName)) {
            view->close();
            m_files.insert(view, resolveFileIgnoringCase(m_projDir, info.fileName));
        }
    }

    // Step 4: the legacy conversion files, errors ignored.
    for (const TableFile& f : conversionTableFiles()) {
        if (data::Table* table = m_tables->projectTable(f.component)) {
            table->close();
            m_files.insert(table, resolveFileIgnoringCase(m_projDir, f.file));
        }
    }

    if (!bound) {
        handleBindingFailure(bound.error());
        return false;
    }
    return true;
}

Status ProjectStore::setBackupFolders(const QString& origin, const QString& target) {
    m_buOrigin = origin;
    m_buTarget = target;
    ProjectSettings settings;
    settings.backupOrigin = origin;
    settings.backupTarget = target;
    return settings.writeBackup(projSettPath());
}

QString touchNavigationFolder(const QString& zvrIniPath, const QString& projectDir) {
    const IniFile zvrIni(zvrIniPath);
    const QString localPath =
        zvrIni.readString(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath"));
    if (zvrIni.readBool(QStringLiteral("Path"), QStringLiteral("UseLocalNav"), false) &&
        !localPath.isEmpty())
        return cleanProjectFolder(localPath);
    return projectDir;
}

QString ProjectStore::tableFolder(const QString& component) const {
    if (component != QLatin1String("cdsPCTouchNav") &&
        component != QLatin1String("cdsPCTouchReact"))
        return m_projDir;
    return touchNavigationFolder(zvrIniPath(), m_projDir);
}

Status ProjectStore::bindNavigationFiles() {
    if (!m_tables || m_projDir.isEmpty())
        return {};
    for (const QString& component :
         {QStringLiteral("cdsPCTouchNav"), QStringLiteral("cdsPCTouchReact")}) {
        data::Table* table = m_tables->projectTable(component);
        if (!table)
            continue;
        const QString name = component == QLatin1String("cdsPCTouchNav")
                                 ? QStringLiteral("PCTouchNav.xml")
                                 : QStringLiteral("PCTouchReact.xml");
        if (const Status s =
                bind(table, resolveFileIgnoringCase(tableFolder(component), name), true, true);
            !s)
            return s;
    }
    return {};
}

QList<data::Table*> ProjectStore::boundTogether() const {
    QList<data::Table*> tables;
    if (!m_tables)
        return tables;
    const auto add = [&](const QString& component) {
        if (data::Table* table = m_tables->projectTable(component))
            tables << table;
    };
    add(QStringLiteral("cdsMembers"));
    tables += m_tables->memberViews();
    add(QStringLiteral("cdsBusMonitor"));
    add(QStringLiteral("cdsLookBusm"));
    for (const TableFile& f : projectTableFiles())
        add(f.component);
    return tables;
}

Status ProjectStore::bind(data::Table* table, const QString& path, bool create, bool open) {
    if (m_unsaved.contains(table)) {
        // Its rows are not in its file: it is neither closed nor read again until a save
        // succeeds.
        if (boundFile(table) != path)
            qCWarning(lcProject) << table->componentName() << "stays on" << boundFile(table)
                                 << "until its rows are saved";
        return {};
    }
    // A table that is open on this very file is read again in place: the windows that share
    // it keep an open table (a save followed by binding again, the navigation files bound
    // again to the same folder).
    const bool readAgain = table->isOpen() && boundFile(table) == path;
    if (!readAgain)
        table->close();
    m_files.insert(table, path);
    m_fileless.remove(table);
    if (create && !QFileInfo::exists(path)) {
        if (m_opensWithoutWriting) {
            m_fileless.insert(table);
            return open ? table->open() : Status{};
        }
        datapacket::Packet empty;
        empty.fields = table->toPacket().fields;
        if (const Status s = datapacket::writeFile(path, empty); !s)
            return s;
    }
    if (!open && !readAgain)
        return {};
    const Status loaded = table->loadFromFile(path);
    if (!loaded && readAgain) {
        // Its rows no longer match what its file holds: closed, as a table that is not read.
        table->close();
        if (!open) {
            qCWarning(lcProject) << table->componentName() << "is closed:" << loaded.errorText();
            return {};
        }
    }
    return loaded;
}

void ProjectStore::SetTheBusMonitor() {
    if (!m_tables)
        return;
    if (!hasProject()) {
        qCInfo(lcProject) << "no project open: the bus traffic is not logged";
        return;
    }
    const IniFile zvrIni(zvrIniPath());
    if (!zvrIni.readBool(QStringLiteral("Path"), QStringLiteral("Logging"), false))
        return;
    data::Table* log = m_tables->projectTable(QStringLiteral("cdsBusMonitor"));
    if (!log)
        return;
    const QString path = joinPath(m_projDir, busMonitorFileName(m_platform.now().date()));
    // Binding again closes the table: its waiting rows are written first, and when they
    // cannot be the log stays on its file with them (bind leaves an unsaved table alone).
    if (log->isOpen() && !boundFile(log).isEmpty()) {
        if (const Status s = saveTable(log); !s)
            warnUnsaved({s.errorText()});
    }
    if (const Status s = bind(log, path, true, true); !s)
        qCWarning(lcProject) << "bus log:" << s.errorText();
    // The monitor's second cursor reads the same file when the monitor asks for it.
    if (data::Table* look = m_tables->projectTable(QStringLiteral("cdsLookBusm"))) {
        look->close();
        m_files.insert(look, path);
    }
}

QList<ProjectStore::FileCheck> ProjectStore::checkProject(const QString& dir, bool createMissing) {
    QList<FileCheck> lines;
    if (!m_tables)
        return lines;
    const QString folder = cleanProjectFolder(dir);
    QList<TableFile> files = {
        {QStringLiteral("Members.xml"), QStringLiteral("cdsMembers"), true, true}};
    files += projectTableFiles();
    for (const TableFile& f : files) {
        data::Table* table = m_tables->projectTable(f.component);
        if (!table)
            continue;
        const QString path = resolveFileIgnoringCase(folder, f.file);
        FileCheck line{QDir(folder).relativeFilePath(path), QStringLiteral("ok"), true};
        if (!QFileInfo::exists(path)) {
            if (!createMissing) {
                lines << FileCheck{line.file,
                                   QStringLiteral("missing (made empty when the "
                                                  "project is opened)"),
                                   true};
                continue;
            }
            datapacket::Packet empty;
            table->close();
            empty.fields = table->toPacket().fields;
            if (const Status s = datapacket::writeFile(path, empty); !s) {
                lines << FileCheck{line.file, s.errorText(), false};
                continue;
            }
            line.status = QStringLiteral("created");
        }
        table->close();
        if (const Status s = table->loadFromFile(path); !s)
            line = FileCheck{line.file, s.errorText(), false};
        table->close();
        lines << line;
    }
    return lines;
}

QString ProjectStore::boundFile(const data::Table* table) const {
    return m_files.value(table);
}

Status ProjectStore::openTable(data::Table* table) {
    if (table->isOpen())
        return {};
    const QString path = boundFile(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file bound").arg(table->componentName()));
    if (m_fileless.contains(table) && !QFileInfo::exists(path))
        return table->open();
    return table->loadFromFile(path);
}

namespace {

// The file lies in the folder (or below it).
bool isInsideFolder(const QString& folder, const QString& file) {
    const QString relative = QDir(folder).relativeFilePath(file);
    return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
}

} // namespace

Status ProjectStore::saveTable(data::Table* table) {
    const QString path = boundFile(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file bound").arg(table->componentName()));
    // A closed table holds no rows: writing it would empty its file (one that could not be
    // read when the project was opened, for one).
    if (!table->isOpen())
        return makeError(
            QStringLiteral("%1 is not open: %2 is not written").arg(table->componentName(), path));
    // A view shows some columns of another table's file: refused, and its rows are not
    // counted as unsaved (they are in the file it was read from).
    if (table->isViewOfFile())
        return table->saveToFile(path);
    // A table of the project folder is saved as a set of its own: its earlier version is kept
    // and a stop halfway leaves the file as it was (the bus log keeps its own file; the PC
    // touch files may be kept in a folder of their own).
    if (!table->fileKeeper() && hasProject() && isInsideFolder(m_projDir, path)) {
        SaveSet set;
        if (const Status added = set.add(*table, path); !added) {
            noteWritten(table, added);
            return added;
        }
        return save(set, QStringLiteral("%1 saved").arg(QFileInfo(path).fileName()));
    }
    const Status written = table->saveToFile(path);
    noteWritten(table, written);
    return written;
}

void ProjectStore::noteWritten(const data::Table* table, const Status& written) {
    if (written)
        m_unsaved.remove(table);
    else
        m_unsaved.insert(table);
}

Status ProjectStore::addToSet(SaveSet& set, data::Table* table) {
    const QString path = boundFile(table);
    if (path.isEmpty())
        return makeError(QStringLiteral("%1: no file bound").arg(table->componentName()));
    if (table->fileKeeper())
        return saveTable(table);
    return set.add(*table, path);
}

int ProjectStore::keptVersions() const {
    return keptVersionsSetting(zvrIniPath());
}

Status ProjectStore::save(const SaveSet& set, const QString& action) {
    if (!hasProject())
        return makeError(QStringLiteral("no project open: %1 is not saved").arg(action));
    const Status written = saveTogether(m_projDir, set, action, {keptVersions(), m_platform.now()});
    for (const data::Table* table : set.tables())
        noteWritten(table, written);
    return written;
}

bool ProjectStore::SaveProject() {
    const QStringList failures = writeOpenTables();
    if (!failures.isEmpty())
        warnUnsaved(failures);
    return failures.isEmpty();
}

bool ProjectStore::saveBeforeLeaving() {
    const QStringList failures = writeOpenTables();
    if (failures.isEmpty())
        return true;
    warnUnsaved(failures, kProjectStaysOpen);
    return false;
}

QStringList ProjectStore::writeOpenTables() {
    QStringList failures;
    // A table closed since its write failed holds no rows that could still be saved.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();)
        it = (*it)->isOpen() ? std::next(it) : m_unsaved.erase(it);
    if (!m_tables || !hasProject())
        return failures;
    // The module types' action tables in their save order, the PC touch panel's and the phone
    // app's after the current generation's, the graphic panel's last.
    static const QStringList order = [] {
        QStringList all = {QStringLiteral("cdsBusMonitor"), QStringLiteral("cdsMembers")};
        const QStringList touch = {
            QStringLiteral("cdsPCTouchNav"), QStringLiteral("cdsPCTouchBut"),
            QStringLiteral("cdsPCTouchAct"), QStringLiteral("cdsPCTouchReact"),
            QStringLiteral("cdsIPhoneNav"),  QStringLiteral("cdsIPhoneBut"),
            QStringLiteral("cdsIPhoneAct"),  QStringLiteral("cdsIPhoneReact")};
        for (const QString& table : data::catalogueTablesBy(&data::ModuleTypeRow::saveRank)) {
            all << table;
            if (table == QLatin1String("cdsAYR"))
                all += touch;
        }
        all += {QStringLiteral("cdsGPNKlok"), QStringLiteral("cdsGPNDisp"),
                QStringLiteral("cdsGPNText"), QStringLiteral("cdsGPNBut"),
                QStringLiteral("cdsGPNSettings")};
        return all;
    }();
    // Every table is written in one set: the project on disk is this save's or the last one's.
    SaveSet set;
    QList<data::Table*> inSet;
    QList<data::Table*> refusedEdits;
    for (const QString& name : order) {
        data::Table* table = m_tables->projectTable(name);
        if (!table || !table->isOpen())
            continue;
        if (boundFile(table).isEmpty()) {
            qCWarning(lcProject) << name << "is bound to no file: not saved";
            continue;
        }
        // An edit in progress is posted first. When the table refuses it, the edit stays as
        // the installer left it (it is not cancelled behind their back): the rows already
        // posted are written, and the table stays open with the edit until a save succeeds.
        Status refused;
        if (table->isEditing())
            refused = table->post();
        const Status added = addToSet(set, table);
        if (!added) {
            // A table that could not be written keeps its rows in memory, so nothing the
            // user made is thrown away; the user is told below.
            failures << added.errorText();
            qCWarning(lcProject) << added.errorText();
            m_unsaved.insert(table);
        }
        if (!refused) {
            const QString line = kEditRefused.arg(name, refused.errorText());
            failures << line;
            qCWarning(lcProject).noquote() << line;
            refusedEdits << table;
        }
        if (added && refused)
            inSet << table;
    }
    if (const Status s = save(set, QStringLiteral("project save")); !s) {
        failures << s.errorText();
        qCWarning(lcProject) << s.errorText();
        // No file of the set was replaced: their rows are in memory only.
        for (data::Table* table : inSet)
            m_unsaved.insert(table);
    }
    // The rows were written, but not the edit the table refused.
    for (data::Table* table : refusedEdits)
        m_unsaved.insert(table);
    // Every table stays open with its rows: the windows and the PC touch panel share them for
    // the project's lifetime. The read-out buffer only holds the last read-out: it is emptied.
    if (data::Table* readOut = m_tables->projectTable(QStringLiteral("cdsReadOut"));
        readOut && readOut->isOpen())
        readOut->clear();
    return failures;
}

void ProjectStore::warnUnsaved(const QStringList& failures, const QString& consequence) {
    QString text = kUnsavedTitle + QLatin1Char('\n') + failures.join(QLatin1Char('\n'));
    if (!consequence.isEmpty())
        text += QLatin1Char('\n') + consequence;
    m_platform.showMessage(MessageKind::Error, text, MessageButtons::Ok);
}

// MemberID to On_Off of every member in an open members view.
static QHash<QString, QVariant> switchStates(const data::Table& view) {
    QHash<QString, QVariant> states;
    const int id = view.columnIndex(QStringLiteral("MemberID"));
    const int onOff = view.columnIndex(QStringLiteral("On_Off"));
    if (!view.isOpen() || id < 0 || onOff < 0)
        return states;
    for (int i = 0; i < view.recordCount(); ++i)
        states.insert(view.valueAt(i, id).toString(), view.valueAt(i, onOff));
    return states;
}

// Puts back the switch states a reload replaced, except the one of `except`.
static void restoreSwitchStates(data::Table& view, const QHash<QString, QVariant>& states,
                                const QString& except) {
    const int id = view.columnIndex(QStringLiteral("MemberID"));
    const int onOff = view.columnIndex(QStringLiteral("On_Off"));
    if (states.isEmpty() || id < 0 || onOff < 0)
        return;
    const data::Bookmark before = view.bookmark();
    for (int i = 0; i < view.recordCount(); ++i) {
        const QString member = view.valueAt(i, id).toString();
        const auto kept = states.constFind(member);
        if (member == except || kept == states.constEnd() || *kept == view.valueAt(i, onOff))
            continue;
        if (!view.gotoRow(view.rowIdAt(i)) || !view.edit() || !view.setValue(onOff, *kept)) {
            view.cancel();
            continue;
        }
        if (const Status s = view.post(); !s) {
            qCWarning(lcProject) << "switch state of" << member << "not kept:" << s.errorText();
            view.cancel();
        }
    }
    if (before)
        view.gotoBookmark(before);
}

bool ProjectStore::SaveTheMembers() {
    if (!m_tables)
        return false;
    data::Table* members = m_tables->projectTable(QStringLiteral("cdsMembers"));
    if (!members)
        return false;
    const QString path = boundFile(members);
    if (path.isEmpty()) {
        qCWarning(lcProject) << "the members are bound to no file: not saved";
        return false;
    }
    if (!members->isOpen()) {
        // Nothing to write; the file is read instead. When it cannot be read (the project's
        // open failed on it) it is left as it is: an empty table is never written over it.
        if (const Status s = members->loadFromFile(path); !s) {
            qCWarning(lcProject) << "the members are not open and their file cannot be read:"
                                 << s.errorText();
            return false;
        }
    } else {
        // A save of its own: the members file as it was is kept as an earlier version.
        const QString name = members->hasCurrentRow()
                                 ? members->value(QStringLiteral("Name")).toString()
                                 : QString();
        SaveSet set;
        Status s = set.add(*members, path);
        if (s)
            s = save(set, QStringLiteral("member change %1").arg(name).trimmed());
        else
            noteWritten(members, s);
        if (!s) {
            warnUnsaved({s.errorText()});
            return false;
        }
    }
    // The member just posted takes its switch state from the file; every other member
    // keeps the one the views hold (the touch panel's view follows the bus).
    const QString posted =
        members->isOpen() ? members->value(QStringLiteral("MemberID")).toString() : QString();
    for (data::Table* view : m_tables->memberViews()) {
        const QHash<QString, QVariant> live = switchStates(*view);
        view->close();
        view->setFiltered(false);
        m_files.insert(view, path);
        if (const Status s = view->loadFromFile(path); !s)
            qCWarning(lcProject) << s.errorText();
        else
            restoreSwitchStates(*view, live, posted);
    }
    return true;
}

void ProjectStore::handleBindingFailure(const Error& error) {
    const QString kindLine = QStringLiteral("Exception class name = ") + kTableErrorKind;
    const QString messageLine = QStringLiteral("Exception message = ") + error.message;
    m_platform.showMessage(MessageKind::Error, kindLine, MessageButtons::Ok);
    m_errorList << kindLine;
    m_platform.showMessage(MessageKind::Error, messageLine, MessageButtons::Ok);
    m_errorList << messageLine;
    Q_EMIT errorLinesAdded({kindLine, messageLine});

    const QDateTime now = m_platform.now();
    // An opening that writes nothing (a command's, a read of the saved project) only says it:
    // the outdated files stay where they are for the program to move aside.
    const auto moveAside = [this](const QString& path, const QDateTime& when) {
        if (!m_opensWithoutWriting)
            zvr::project::moveAside(path, when);
    };
    bool known = false;
    if (kPCTouchButFailures.contains(error.message)) {
        moveAside(resolveFileIgnoringCase(m_projDir, QStringLiteral("PCTouchBut.xml")), now);
        known = true;
    }
    if (kPhoneFailures.contains(error.message)) {
        moveAside(resolveFileIgnoringCase(m_projDir, QStringLiteral("iPhoneAct.xml")), now);
        moveAside(resolveFileIgnoringCase(m_projDir, QStringLiteral("iPhoneBut.xml")), now);
        known = true;
    }
    if (error.message == kPCTouchNavFailure) {
        data::Table* nav =
            m_tables ? m_tables->projectTable(QStringLiteral("cdsPCTouchNav")) : nullptr;
        const QString navFile = nav ? boundFile(nav) : QString();
        moveAside(navFile.isEmpty()
                      ? resolveFileIgnoringCase(m_projDir, QStringLiteral("PCTouchNav.xml"))
                      : navFile,
                  now);
        known = true;
    }
    if (known) {
        m_platform.showMessage(MessageKind::Warning,
                               QStringLiteral("Het programma kan niet verdergaan.\n"
                                              "DataSets zijn niet compleet, en moeten bijgewerkt "
                                              "worden.\n"
                                              "We sluiten het programma nu af. Je mag onmiddellijk "
                                              "opnieuw starten."),
                               MessageButtons::Yes);
        Q_EMIT programEndRequested();
        return;
    }
    reportUnrecognisedFailure();
}

QString ProjectStore::supportMail() const {
    return IniFile(zvrIniPath())
        .readString(QStringLiteral("Support"), QStringLiteral("Mail"),
                    QStringLiteral("support@zelvaron.example"));
}

void ProjectStore::reportUnrecognisedFailure() {
    m_platform.showMessage(MessageKind::Information,
                           QStringLiteral("We proberen gegevens zo veel mogelijk te verzamelen.\r"
                                          "Vul in volgend scherm de gegevens zo compmleet mogelijk "
                                          "in."),
                           MessageButtons::Ok);
    Q_EMIT dossierRequested();

    const QString address = supportMail();
    const QString link =
        failureMailLink(address, m_errorList, m_projDir,
                        ProjectSettings::read(projSettPath(), m_appDir, m_projDir));
    m_errorList.clear();
    if (const Status opened = m_platform.openMail(link); !opened) {
        qCWarning(lcProject) << "mail link:" << opened.errorText();
        m_platform.showMessage(MessageKind::Warning,
                               QStringLiteral("We kunnen geen e-mail genereren. Stuur uw "
                                              "projectgegevensmet de foutboodschap naar ") +
                                   address,
                               MessageButtons::Ok);
    }
}

} // namespace zvr::project

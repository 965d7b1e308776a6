/*
 * Repairs one project table file that no longer reads. It finds the table that holds the file and
 * tries the file's copy in each earlier version, in the order listVersions returns them. The first
 * copy that loads into the table is used. Failing that, the rows of the damaged bytes that read
 * completely are loaded into the table, and the table's own packet is written out. The damaged
 * file is first copied beside itself, then the repaired bytes go through saveTogether as a save of
 * their own. On each path that reaches the save, the table is closed again.
 */
#include "project/table_repair.h"

#include "project/project_history.h"
#include "project/project_store.h"
#include "project/save_set.h"

#include "data/datapacket/datapacket.h"
#include "data/datapacket/salvage.h"
#include "data/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvr::project {

namespace {

// Members.xml is matched before the listed table files, and matching ignores case. An unknown name
// gives an empty component.
QString componentOf(const QString& file) {
    if (file.compare(QStringLiteral("Members.xml"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("cdsMembers");
    for (const TableFile& f : projectTableFiles()) {
        if (f.file.compare(file, Qt::CaseInsensitive) == 0)
            return f.component;
    }
    return {};
}

// Whether the bytes read into the table (every column it needs is there); the table is closed
// again.
bool readsInto(data::Table& table, const QByteArray& bytes, const QString& file) {
    // The table is closed before the load so each candidate starts from a freshly opened table. If
    // the bytes do not parse as a packet, the short-circuit skips opening it. The table is closed
    // again whatever the outcome.
    const auto packet = datapacket::readBytes(bytes, file);
    table.close();
    const bool fits = packet && table.open() && table.loadPacket(*packet);
    table.close();
    return fits;
}

// The stamp has minute resolution. Two repairs of one file within the same minute give
// name.<stamp>.damaged and then name.<stamp>-2.damaged. The counter climbs until the name is free.
QString keptName(const QString& path, const QDateTime& now) {
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString name = QStringLiteral("%1.%2.damaged").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1.%2-%3.damaged").arg(path, stamp).arg(n);
    return name;
}

} // namespace

Result<TableRepair> repairTableFile(ProjectTableSet& tables, const QString& folder,
                                    const QString& file, const QDateTime& now, int keptVersions) {
    const QString projectDir = QDir(folder).absolutePath();
    data::Table* table = tables.projectTable(componentOf(file));
    if (!table)
        return makeError(QStringLiteral("%1 is not a table file of the project").arg(file));
    // The real file name on disk is found ignoring case, so the copy and the save use the name as
    // it stands.
    const QString path = resolveFileIgnoringCase(projectDir, file);
    QFile damaged(path);
    if (!damaged.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot read %1").arg(path));
    const QByteArray bytes = damaged.readAll();
    damaged.close();

    TableRepair repair;
    std::optional<QByteArray> repaired;
    const QList<ProjectVersion> versions = listVersions(projectDir);
    for (qsizetype i = 0; i < versions.size() && !repaired; ++i) {
        // Versions hold files by their path relative to the project. A failed lookup and a version
        // without the file are both skipped.
        const auto kept = versionFileBytes(versions[i], QDir(projectDir).relativeFilePath(path));
        if (!kept || !kept->has_value() || !readsInto(*table, **kept, file))
            continue;
        repaired = **kept;
        // The number is the version's 1-based position in the list.
        repair.report << QStringLiteral("put back from version %1 (%2, %3): what was saved "
                                        "after it is lost")
                             .arg(i + 1)
                             .arg(versions[i].time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  versions[i].action);
    }
    if (!repaired) {
        table->close();
        // Only the column definitions are taken from the closed table. They tell the salvage which
        // fields to expect.
        const QList<datapacket::FieldDef> fields = table->toPacket().fields;
        const datapacket::Salvaged salvaged = datapacket::salvageBytes(bytes, fields);
        const bool loaded = table->open() && table->loadPacket(salvaged.packet);
        // If the salvaged rows do not load, the table is reopened so the bytes below still come
        // from the table's own layout.
        if (!loaded) {
            table->close();
            (void)table->open();
            repair.report << QStringLiteral("the rows that read do not fit the table");
        }
        // The written bytes come from the table, not from the salvaged packet, so the file gets
        // the table's layout.
        repaired = datapacket::toBytes(table->toPacket());
        repair.report << QStringLiteral("kept %1 row(s) that read completely")
                             .arg(table->toPacket().rows.size());
        table->close();
        if (!salvaged.fieldsFromFile)
            repair.report << QStringLiteral("the file's header did not read: rows after the "
                                            "damage may be lost unnamed");
        for (const QString& lost : salvaged.lost)
            repair.report << QStringLiteral("lost %1").arg(lost);
        if (!salvaged.complete)
            repair.report << QStringLiteral("the file is cut off: the rows after its end are lost");
    }

    // The copy is made before anything is written. If it fails, the repair stops with the project
    // unchanged.
    const QString copy = keptName(path, now);
    if (!QFile::copy(path, copy))
        return makeError(
            QStringLiteral("Cannot keep the damaged file as %1; nothing was repaired").arg(copy));
    repair.damagedCopy = QDir(projectDir).relativeFilePath(copy);
    repair.report << QStringLiteral("the damaged file is kept as %1").arg(repair.damagedCopy);
    SaveSet set;
    set.addBytes(path, *repaired);
    // The action words carry the file name, so the history shows which file the repair replaced.
    if (const Status s =
            saveTogether(projectDir, set, QStringLiteral("project check --repair %1").arg(file),
                         {keptVersions, now});
        !s)
        return s.error();
    return repair;
}

} // namespace zvr::project

/*
 * Reads a project's members file into virtual modules for the simulator. The file is found by a
 * case-insensitive name match and read as a data packet, and its required columns are looked up by
 * name once. Each row then becomes a VirtualModule. A row is left out when its group or address is
 * missing or out of range, or when an earlier row holds the same address. These cases become
 * warnings, not errors.
 */
#include "project_members.h"

#include "data/datapacket/datapacket.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace zvr::sim {

namespace {

QString membersFileIn(const QString& projectDir) {
    const QDir dir(projectDir);
    // Only plain files are listed, and the first case-insensitive match wins. An empty result
    // means none was found.
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("Members.xml"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

} // namespace

zvr::Result<ProjectMembers> readProjectMembers(const QString& projectDir) {
    if (!QFileInfo(projectDir).isDir())
        return makeError(QStringLiteral("project folder %1 does not exist").arg(projectDir));
    const QString path = membersFileIn(projectDir);
    if (path.isEmpty())
        return makeError(QStringLiteral("no Members.xml in %1").arg(projectDir));
    auto packet = datapacket::readFile(path);
    if (!packet)
        return packet.error();

    struct Column {
        const char* name;
        int index;
    };
    // Each column keeps its name beside its index so the missing-column error can name it. A
    // negative index marks an absent field, as the check below relies on.
    Column group{"Group", packet->fieldIndex(QStringLiteral("Group"))};
    Column address{"Address", packet->fieldIndex(QStringLiteral("Address"))};
    Column version{"Version", packet->fieldIndex(QStringLiteral("Version"))};
    Column name{"Name", packet->fieldIndex(QStringLiteral("Name"))};
    for (const Column& c : {group, address, version, name}) {
        if (c.index < 0)
            return makeError(QStringLiteral("%1: Field '%2' not found")
                                 .arg(QFileInfo(path).fileName(), QLatin1String(c.name)));
    }

    // Without a Pins column every module keeps the pins value a VirtualModule starts with.
    const int pins = packet->fieldIndex(QStringLiteral("Pins")); // optional

    ProjectMembers out;
    std::set<int> taken;
    const QList<QList<QVariant>>& rows = packet->rows;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<QVariant>& row = rows[r];
        bool groupOk = false;
        bool addressOk = false;
        VirtualModule m;
        // The ok flags catch cells that are not numbers, and also rows shorter than the column
        // index, because QList::value returns an empty QVariant there.
        m.at.group = row.value(group.index).toInt(&groupOk);
        m.at.address = row.value(address.index).toInt(&addressOk);
        m.version = row.value(version.index).toString();
        m.name = row.value(name.index).toString();
        if (pins >= 0)
            m.pins = row.value(pins).toInt();
        if (!groupOk || !addressOk || m.at.group < 0 || m.at.group > 15 || m.at.address < 0 ||
            m.at.address > 255) {
            // Rows are reported 1-based: the first data row is row 1.
            out.warnings << QStringLiteral("member '%1' (row %2) left out: group 0..15 and "
                                           "address 0..255 needed")
                                .arg(m.name)
                                .arg(r + 1);
            continue;
        }
        // Addresses are collected as keys in a set. A failed insert means an earlier row already
        // holds this address, so members are kept in row order and the first one wins.
        if (!taken.insert(m.at.key()).second) {
            out.warnings << QStringLiteral("member '%1' left out: group %2 address %3 is "
                                           "already taken by an earlier member")
                                .arg(m.name)
                                .arg(m.at.group)
                                .arg(m.at.address);
            continue;
        }
        out.modules.append(m);
    }
    return out;
}

} // namespace zvr::sim

// The table's rows to and from the data-packet files.

#include "common/log.h"
#include "data/datapacket/datapacket.h"
#include "data/table.h"

#include <QMutex>
#include <QSet>

namespace zvr::data {

namespace {

// Maps a column type to the field type written into packet files.
datapacket::FieldType fieldType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return datapacket::FieldType::String;
    case ColumnType::Integer:
        return datapacket::FieldType::Integer;
    case ColumnType::SmallInt:
        return datapacket::FieldType::SmallInt;
    case ColumnType::Boolean:
        return datapacket::FieldType::Boolean;
    case ColumnType::Memo:
        return datapacket::FieldType::Memo;
    case ColumnType::Float:
        return datapacket::FieldType::Float;
    }
    // A value outside the listed enumerators is written as a string field.
    return datapacket::FieldType::String;
}

// Says once per file and table which columns a file of an earlier revision lacked: they
// are read as empty and written with the next save.
void logAddedColumns(const QString& path, const QString& table, const QStringList& columns) {
    // Function-local statics are shared by every table, and the mutex guards the set against loads
    // on several threads.
    static QMutex mutex;
    static QSet<QString> told;
    {
        const QMutexLocker lock(&mutex);
        // Keyed by table and path together, so each table in each file is reported once per run.
        const QString key = table + QLatin1Char('|') + path;
        if (told.contains(key))
            return;
        told.insert(key);
    }
    qCInfo(lcData).noquote() << path << "lacks the columns" << columns.join(QStringLiteral(", "))
                             << "of" << table
                             << "(read as empty; they are written with the next save)";
}

} // namespace

Status Table::loadPacket(const datapacket::Packet& packet) {
    return loadPacketRows(packet, nullptr);
}

// Takes the packet by value so that its rows can be moved into the table.
Status Table::loadPacketRows(datapacket::Packet packet, QStringList* addedColumns) {
    QList<int> fileFields; // per stored column, its field in the file (-1: none)
    for (int column : std::as_const(m_storedColumns)) {
        const QString& name = m_columns.at(column).name;
        const int field = packet.fieldIndex(name);
        // A stored column that the file lacks is refused when m_refuseMissingColumns is set, and
        // is otherwise read as empty and recorded.
        if (field < 0) {
            if (m_refuseMissingColumns)
                return makeError(datapacket::missingFieldMessage(m_componentName, name));
            if (addedColumns)
                addedColumns->append(name);
        }
        // Appended even when missing, so fileFields stays index-aligned with m_storedColumns and a
        // gap is marked -1.
        fileFields.append(field);
    }
    return loadMapped(std::move(packet.rows), fileFields);
}

datapacket::Packet Table::toPacket() const {
    datapacket::Packet packet;
    // Only stored columns are written, so derived columns never reach the file.
    for (int column : m_storedColumns) {
        const Column& def = m_columns.at(column);
        packet.fields.append(
            datapacket::FieldDef{def.name, fieldType(def.type), def.fileWidth(), def.isRequired});
    }
    packet.rows = storedRows();
    return packet;
}

Status Table::loadFromFile(const QString& path) {
    // With a file keeper, the table is reopened and the keeper reads the file; if that fails the
    // table is closed again.
    if (m_fileKeeper) {
        close();
        if (const Status opened = open(); !opened)
            return opened;
        const Status taken = m_fileKeeper->takeFile(path);
        if (!taken)
            close();
        return taken;
    }
    auto packet = datapacket::readFile(path);
    if (!packet)
        return packet.error();
    QStringList added;
    const Status loaded = loadPacketRows(std::move(packet).value(), &added);
    // Missing columns are reported only when the load succeeded.
    if (loaded && !added.isEmpty())
        logAddedColumns(path, m_componentName, added);
    return loaded;
}

Status Table::saveToFile(const QString& path) const {
    // A table that is a view of a file refuses to write it.
    if (m_viewOfFile)
        return makeError(
            QStringLiteral("%1 is a view of %2: it is never written").arg(m_componentName, path));
    if (m_fileKeeper)
        return m_fileKeeper->writeFile(path);
    return datapacket::writeFile(path, toPacket());
}

} // namespace zvr::data

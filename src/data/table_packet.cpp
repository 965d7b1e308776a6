// The table's rows to and from the data-packet files.

#include "data/datapacket/datapacket.h"
#include "data/table.h"

namespace zvr::data {

namespace {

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
    return datapacket::FieldType::String;
}

} // namespace

Status Table::loadPacket(const datapacket::Packet& packet) {
    return loadPacketRows(packet);
}

Status Table::loadPacketRows(datapacket::Packet packet) {
    QList<int> fileFields; // per stored column, its field in the file
    for (int column : std::as_const(m_storedColumns)) {
        const int field = packet.fieldIndex(m_columns.at(column).name);
        if (field < 0)
            return makeError(
                datapacket::missingFieldMessage(m_componentName, m_columns.at(column).name));
        fileFields.append(field);
    }
    return loadMapped(std::move(packet.rows), fileFields);
}

datapacket::Packet Table::toPacket() const {
    datapacket::Packet packet;
    for (int column : m_storedColumns) {
        const Column& def = m_columns.at(column);
        packet.fields.append(
            datapacket::FieldDef{def.name, fieldType(def.type), def.fileWidth(), def.isRequired});
    }
    packet.rows = storedRows();
    return packet;
}

Status Table::loadFromFile(const QString& path) {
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
    return loadPacketRows(std::move(packet).value());
}

Status Table::saveToFile(const QString& path) const {
    if (m_fileKeeper)
        return m_fileKeeper->writeFile(path);
    return datapacket::writeFile(path, toPacket());
}

} // namespace zvr::data

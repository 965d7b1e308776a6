#pragma once

// Write-then-read checks of table definitions, shared by the tests of the PC touch, phone
// and legacy conversion tables.

#include "data/datapacket/datapacket.h"
#include "data/table.h"
#include "support/test_support.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zvr::test {

// "Name:string:20 Group:i2 On_Off:boolean Nr:i4:required": the FIELD list of a file.
inline QString describeFields(const QList<datapacket::FieldDef>& fields) {
    QStringList words;
    for (const datapacket::FieldDef& f : fields) {
        QString word = f.name + u':' + datapacket::fieldTypeName(f.type);
        if (f.width > 0)
            word += u':' + QString::number(f.width);
        if (f.required)
            word += QStringLiteral(":required");
        words << word;
    }
    return words.join(u' ');
}

// A row with a value in every stored column (none in a calculated column the file keeps
// empty), different per seed: texts full of the
// characters the file escapes (cut to the column's width), negative and large numbers,
// doubles that have no short decimal form.
inline QList<QVariant> sampleRow(const data::Table& table, int seed) {
    QList<QVariant> row;
    int n = 0;
    for (int column : table.storedColumns()) {
        const data::Column& def = table.column(column);
        ++n;
        if (def.isDerived) {
            row << QVariant(); // calculated: kept empty in the file
            continue;
        }
        switch (def.type) {
        case data::ColumnType::Text:
        case data::ColumnType::Memo: {
            const QString text = QStringLiteral("<&>'\"\\\t\r\n é€ %1 %2").arg(seed).arg(def.name);
            row << (def.type == data::ColumnType::Text ? text.left(def.width) : text);
            break;
        }
        case data::ColumnType::Integer:
            row << (seed % 2 ? -1 : 1) * (100000 * seed + n);
            break;
        case data::ColumnType::SmallInt:
            row << (seed % 2 ? -1 : 1) * (1000 * seed + n);
            break;
        case data::ColumnType::Boolean:
            row << ((seed + n) % 2 == 0);
            break;
        case data::ColumnType::Float:
            row << (seed % 2 ? -1.0 : 1.0) * (n + seed / 3.0) * (seed == 2 ? 1e-300 : 1.0);
            break;
        }
    }
    return row;
}

// Fills `table` with three rows (two full ones and one without any value), writes it,
// checks the file's FIELD list against `expectedFields` and reads the file into a fresh
// definition, which must hold the same rows.
inline void expectRoundTrip(data::Table& table, const QString& expectedFields,
                            const std::function<std::unique_ptr<data::Table>()>& freshDefinition) {
    SCOPED_TRACE(table.componentName().toStdString());
    ASSERT_TRUE(table.definitionErrors().isEmpty())
        << table.definitionErrors().join(u' ').toStdString();
    const QList<QList<QVariant>> rows = {sampleRow(table, 1), sampleRow(table, 2),
                                         QList<QVariant>(table.storedColumns().size())};
    ASSERT_TRUE(table.loadRows(rows).ok());

    TempDir dir;
    const QString path = dir.file(table.componentName() + QStringLiteral(".xml"));
    // A view never writes the file it shows: the file is written from its packet, as the
    // table that owns the file would write those columns, and a save leaves it untouched.
    const Status saved = table.isViewOfFile() ? datapacket::writeFile(path, table.toPacket())
                                              : table.saveToFile(path);
    ASSERT_TRUE(saved.ok()) << saved.errorText().toStdString();
    if (table.isViewOfFile()) {
        const QByteArray before = readFileBytes(path);
        ASSERT_TRUE(table.loadRows({}).ok());
        EXPECT_FALSE(table.saveToFile(path).ok());
        EXPECT_EQ(readFileBytes(path), before);
        ASSERT_TRUE(table.loadRows(rows).ok());
    }

    const auto packet = datapacket::readFile(path);
    ASSERT_TRUE(packet.ok()) << packet.errorText().toStdString();
    EXPECT_EQ(describeFields(packet->fields).toStdString(), expectedFields.toStdString());

    std::unique_ptr<data::Table> fresh = freshDefinition();
    ASSERT_TRUE(fresh);
    const Status loaded = fresh->loadFromFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.errorText().toStdString();
    EXPECT_EQ(fresh->totalRowCount(), 3);
    EXPECT_TRUE(fresh->storedRows() == rows);
    EXPECT_TRUE(table.storedRows() == rows);
}

// Writes the table's file without `column` and expects reading it into the table to fail
// with exactly `message`.
inline void expectMissingColumnError(data::Table& table, const QString& column,
                                     const QString& message) {
    SCOPED_TRACE((table.componentName() + u' ' + column).toStdString());
    datapacket::Packet packet = table.toPacket();
    const int field = packet.fieldIndex(column);
    ASSERT_GE(field, 0) << "the table does not store the column";
    packet.fields.removeAt(field);
    for (QList<QVariant>& row : packet.rows)
        row.removeAt(field);
    TempDir dir;
    const QString path = dir.file(QStringLiteral("lacking.xml"));
    ASSERT_TRUE(datapacket::writeFile(path, packet).ok());
    const Status loaded = table.loadFromFile(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.errorText().toStdString(), message.toStdString());
}

} // namespace zvr::test

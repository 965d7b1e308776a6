/*
 * Provides test helpers for the members code. MembersProject opens an empty project folder through
 * ProjectStore with ProjectData connected to it, and the free functions read one column, one row
 * or one value out of a datapacket file read back from that folder.
 */
#pragma once

#include "data/datapacket/datapacket.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zvr::test {

// The program's data modules on a fresh project folder, bound through the project store.
struct MembersProject {
    // Members are built in declaration order, and this order is relied on: data is constructed
    // before store takes its address, and projects exists before dir is taken from it.
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    // The project folder path; the constructor creates the folder before opening it as a project.
    QString dir = projects.file(QStringLiteral("Huis"));

    MembersProject() {
        // Connects data to the store before the project is opened, so the open goes through the
        // connected data modules.
        data.connectStore(store);
        QDir().mkpath(dir);
        EXPECT_TRUE(store.InitOpenProject(dir));
    }

    data::Table& members() { return *data.project().cdsMembers(); }

    void addMember(const QString& memberId, int group, int address, const QString& version,
                   const QString& name = QStringLiteral("Lamp")) {
        // Appends one row to the members table with the given ID, name, group, address and
        // version.
        appendMembers(members(), {{memberId, name, group, address, version}});
    }

    QString file(const QString& name) const { return dir + QLatin1Char('/') + name; }

    // Reads a project file back from disk; a read error is recorded as a non-fatal failure with
    // its text, and an empty Packet is returned so the caller's own checks can still run.
    datapacket::Packet readBack(const QString& name) const {
        auto packet = datapacket::readFile(file(name));
        EXPECT_TRUE(packet.ok()) << packet.errorText().toStdString();
        return packet.ok() ? *packet : datapacket::Packet{};
    }
};

// One column of a file's rows, in file order.
inline QList<QVariant> fileColumn(const datapacket::Packet& packet, const char* name) {
    // Rows whose length does not reach the field index yield an invalid QVariant through
    // QList::value instead of failing.
    QList<QVariant> values;
    const int field = packet.fieldIndex(QLatin1String(name));
    for (const auto& row : packet.rows)
        values << row.value(field);
    return values;
}

// The row of a file whose column holds the value; empty when none.
inline QList<QVariant> fileRow(const datapacket::Packet& packet, const char* column,
                               const QVariant& value) {
    // Returns the first matching row only; later rows with the same value are ignored.
    const int field = packet.fieldIndex(QLatin1String(column));
    for (const auto& row : packet.rows) {
        if (row.value(field) == value)
            return row;
    }
    return {};
}

inline QVariant fileValue(const datapacket::Packet& packet, const QList<QVariant>& row,
                          const char* column) {
    // Looks the column up by name in the packet's fields, giving an invalid QVariant when the
    // index lies outside the row.
    return row.value(packet.fieldIndex(QLatin1String(column)));
}

} // namespace zvr::test

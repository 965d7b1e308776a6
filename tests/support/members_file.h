#pragma once

// A project's members as the tests give them: appended to the members table's own definition,
// and written to a project folder's Members.xml the way the program saves it.

#include "data/column_names.h"
#include "data/project_tables.h"
#include "data/table.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace zvr::test {

// One member; the columns it does not give stay empty. `more` sets any other column by name
// ({"Pins", 4}, {"MemberType", 2}, {"ModInfo2", 5}).
struct MemberRecord {
    QString id;
    QString name = {};
    int group = 0;
    int address = 0;
    QString version = {};
    QList<std::pair<QString, QVariant>> more = {};
};

// ModInfo1, ModInfo2 … in that order, for `more`.
inline QList<std::pair<QString, QVariant>> modInfos(const QList<int>& values) {
    QList<std::pair<QString, QVariant>> columns;
    for (int n = 1; n <= values.size(); ++n)
        columns.append({QStringLiteral("ModInfo%1").arg(n), values[n - 1]});
    return columns;
}

// Appends the members to the table (the members table, open) and posts each.
inline void appendMembers(data::Table& table, const QList<MemberRecord>& members) {
    namespace column = data::column;
    for (const MemberRecord& m : members) {
        ASSERT_TRUE(table.append());
        table.setValue(column::MemberID, m.id);
        if (!m.name.isNull())
            table.setValue(column::Name, m.name);
        table.setValue(column::Group, m.group);
        table.setValue(column::Address, m.address);
        if (!m.version.isNull())
            table.setValue(column::Version, m.version);
        for (const auto& [name, value] : m.more)
            table.setValue(name, value);
        const Status posted = table.post();
        ASSERT_TRUE(posted.ok()) << posted.errorText().toStdString();
    }
}

// The members table, open, holding these members.
inline std::unique_ptr<data::Table> membersTable(const QList<MemberRecord>& members) {
    auto table = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    EXPECT_TRUE(table->open().ok());
    appendMembers(*table, members);
    return table;
}

// Writes folder/Members.xml holding these members.
inline void writeMembersFile(const QString& folder, const QList<MemberRecord>& members) {
    const auto table = membersTable(members);
    const Status saved = table->saveToFile(folder + QStringLiteral("/Members.xml"));
    ASSERT_TRUE(saved.ok()) << saved.errorText().toStdString();
}

} // namespace zvr::test

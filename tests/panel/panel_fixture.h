#pragma once

#include "data/project_tables.h"
#include "data/table.h"
#include "members/table_files.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/members_file.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zvr::test {

// A project "Huis" with the panel "Touchscreen hal" (8/1) and the relay "Gang" (8/3), open in a
// store; the panel has no records until a test makes them.
struct PanelProject {
    static inline const QString kPanel = QStringLiteral("8001ToGP");
    static inline const QString kRelay = QStringLiteral("8003GaKX");
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    QString dir;

    using Member = MemberRecord;

    explicit PanelProject(QList<Member> extra = {}) {
        data.connectStore(store);
        dir = projects.file(QStringLiteral("Huis"));
        EXPECT_TRUE(QDir().mkpath(dir));
        QList<Member> all = {
            {kPanel, QStringLiteral("Touchscreen hal"), 8, 1, QStringLiteral("gp_1.52")},
            {kRelay, QStringLiteral("Gang"), 8, 3, QStringLiteral("KXW_3")}};
        all += extra;
        writeMembersFile(dir, all);
        EXPECT_TRUE(store.InitOpenProject(dir));
    }
    data::Table& table(const char* name) { return *data.projectTable(QString::fromLatin1(name)); }
    // The rows of the member in a table, whatever the views show.
    int rowsOf(const char* name, const QString& memberId) {
        data::Table& t = table(name);
        const int owner = t.storedColumns().indexOf(t.columnIndex(QStringLiteral("MemberID")));
        int n = 0;
        for (const QList<QVariant>& row : t.storedRows())
            n += row.value(owner).toString() == memberId ? 1 : 0;
        return n;
    }
};

} // namespace zvr::test

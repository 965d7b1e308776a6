#include "common/app_dir.h"

#include <gtest/gtest.h>

using namespace zvr;

TEST(AppDir, ArgumentBeatsEnvironmentBeatsExecutableFolder) {
    qputenv("ZVR_APPDIR", "/tmp/from-env");
    EXPECT_EQ(resolveAppDir(
                  {QStringLiteral("zvr"), QStringLiteral("--appdir"), QStringLiteral("/tmp/x/")},
                  QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/x/"));
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr"), QStringLiteral("--appdir=/tmp/y")},
                            QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/y/"));
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr")}, QStringLiteral("/opt/zvr")),
              QStringLiteral("/tmp/from-env/"));
    qunsetenv("ZVR_APPDIR");
    EXPECT_EQ(resolveAppDir({QStringLiteral("zvr")}, QStringLiteral("/opt/zvr")),
              QStringLiteral("/opt/zvr/"));
}

TEST(AppDir, DesignBackslashesAreSeparators) {
    EXPECT_EQ(joinPath(QStringLiteral("/opt/zvr/"), QStringLiteral("\\Reports\\PrintMembers.rav")),
              QStringLiteral("/opt/zvr/Reports/PrintMembers.rav"));
    EXPECT_EQ(joinPath(QStringLiteral("/p"), QStringLiteral("Files\\VoorbeeldProject")),
              QStringLiteral("/p/Files/VoorbeeldProject"));
}

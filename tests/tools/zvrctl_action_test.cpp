#include "data/project_tables.h"
#include "support/members_file.h"
#include "zvrctl_runner.h"

#include <QDir>

#include <gtest/gtest.h>

using zvr::test::zvrctl;

namespace {

// A project with a relay module (slots 40 to 43 in KXW.xml), a lamp and a dimmer; the two
// dimmer groups each have a "Stop Dim", and one relay is named after the lamp's MemberID.
QString makeProject(const zvr::test::TempDir& dir) {
    const QString project = dir.file(QStringLiteral("Villa"));
    EXPECT_TRUE(QDir().mkpath(project));
    zvr::test::writeMembersFile(project, {{"1010Re", "Relais keuken", 1, 10, "KXW_3"},
                                          {"1011La", "Lamp hal", 1, 11, "KXW_3"},
                                          {"3005Di", "Dimmer salon", 3, 5, "GLO2P_1"},
                                          {"3020St", "Stop Dim", 3, 20, "GLO2P_1"},
                                          {"4020St", "Stop Dim", 4, 20, "GLO2P_1"},
                                          {"1012Re", "1011La", 1, 12, "KXW_3"}});
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    EXPECT_TRUE(kxw->open().ok());
    for (int slot = 40; slot <= 43; ++slot) {
        EXPECT_TRUE(kxw->append());
        kxw->setValue(QStringLiteral("KXWModuleID"), 110 + slot);
        kxw->setValue(QStringLiteral("MemberID"), QStringLiteral("1010Re"));
        kxw->setValue(QStringLiteral("ActionNr"), slot);
        kxw->setValue(QStringLiteral("Function"), 0);
        kxw->setValue(QStringLiteral("On_Off"), false);
        EXPECT_TRUE(kxw->post().ok());
    }
    EXPECT_TRUE(kxw->saveToFile(project + QStringLiteral("/KXW.xml")).ok());
    return project;
}

QVariant savedSlot(const QString& project, int slot, const QString& column) {
    auto kxw = zvr::data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
    if (!kxw->loadFromFile(project + QStringLiteral("/KXW.xml")).ok() ||
        !kxw->locate(QStringLiteral("ActionNr"), slot))
        return {};
    return kxw->value(column);
}

} // namespace

TEST(ZvrctlAction, FillsASlotAsTheChoosersAndTheLookupDoAndSavesTheTable) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    const auto run = zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot",
                             "41", "--function", "btnDim", "--target", "Dimmer salon"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(savedSlot(project, 41, "Function").toInt(), 128);
    EXPECT_EQ(savedSlot(project, 41, "ActionID").toString(), QStringLiteral("3005Di"));
    EXPECT_EQ(savedSlot(project, 42, "ActionID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(savedSlot(project, 42, "DataAd").toInt(), 220);
    EXPECT_EQ(savedSlot(project, 42, "DataGr").toInt(), 3);
    EXPECT_TRUE(run.out.contains("slot 41")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("slot 42")) << run.out.toStdString();

    const auto timer = zvrctl({"action", "--project", project, "--member", "Relais keuken",
                               "--slot", "42", "--function", "DataTimer", "--target", "Lamp hal",
                               "--timer", "minutes", "--value", "30"});
    ASSERT_EQ(timer.exitCode, 0) << timer.err.toStdString();
    EXPECT_EQ(savedSlot(project, 42, "DataGr").toInt(), 9);
    EXPECT_EQ(savedSlot(project, 42, "DataAd").toInt(), 30);
    EXPECT_EQ(savedSlot(project, 43, "ActionID").toString(), QStringLiteral("1011La"));
}

TEST(ZvrctlAction, ARefusalLeavesTheFileAsItWas) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    const QByteArray before = zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml"));
    // Slot 43 is the member's last: a two-row action does not fit.
    const auto run = zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot",
                             "43", "--function", "Switch", "--target", "Lamp hal"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);

    const auto badTimer =
        zvrctl({"action", "--project", project, "--member", "Relais keuken", "--slot", "41",
                "--function", "Data", "--timer", "seconds", "--value", "300"});
    EXPECT_EQ(badTimer.exitCode, 1);
    EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);
}

TEST(ZvrctlAction, AMemberOrTargetIsTheMemberIDFirstAndARepeatedNameIsRefused) {
    const struct {
        const char* member;
        const char* target;
        int exitCode;
        const char* actionId; // slot 40 afterwards; empty: unchanged
        const char* error;    // part of the refusal
    } cases[] = {
        {"1010Re", "4020St", 0, "4020St", ""},
        {"Relais keuken", "1011La", 0, "1011La", ""}, // the MemberID, not the relay of that name
        {"Relais keuken", "stop dim", 1, "", "2 members are named 'stop dim'"},
        {"Stop Dim", "Lamp hal", 1, "", "3020St, 4020St"},
        {"Relais keuken", "Nobody", 1, "", "no member 'Nobody'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " -> " + c.target);
        zvr::test::TempDir dir;
        const QString project = makeProject(dir);
        const QByteArray before = zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml"));
        const auto run = zvrctl({"action", "--project", project, "--member",
                                 QString::fromUtf8(c.member), "--slot", "40", "--function",
                                 "btnSet", "--target", QString::fromUtf8(c.target)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(savedSlot(project, 40, "ActionID").toString(), QString::fromUtf8(c.actionId));
        } else {
            EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
            EXPECT_EQ(zvr::test::readFileBytes(project + QStringLiteral("/KXW.xml")), before);
        }
    }
}

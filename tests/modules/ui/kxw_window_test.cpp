// The relay window's wiring with one representative row per operation; the rules are tested
// at the core level.
#include "bus/sender.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "modules/ui/kxw_window.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

class RecordingLink : public bus::Link {
public:
    bool isUp() const override { return true; }
    void write(const bus::Sequence& telegrams) override { written += telegrams; }
    qint64 pendingBytes() const override { return 0; }
    bus::Sequence written;
};

const QString kKeuken = QStringLiteral("1001Ke"); // group 1, address 1; And on, Loop off

struct KxwFixture {
    test::TempDir appDir;
    test::TempDir projects;
    test::FakePlatform platform;
    project::ProjectData data{appDir.pathWithSeparator()};
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, nullptr};
    bus::Sender sender;
    RecordingLink link;
    ModuleWindowContext context{platform, store, data, sender};
    std::unique_ptr<TKXW> window;

    KxwFixture() {
        data.connectStore(store);
        sender.addLink(&link);
        const QString dir = projects.file(QStringLiteral("Huis"));
        EXPECT_TRUE(QDir().mkpath(dir));
        auto m = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        EXPECT_TRUE(m->open().ok());
        EXPECT_TRUE(m->append());
        m->setValue(QStringLiteral("MemberID"), kKeuken);
        m->setValue(QStringLiteral("Name"), QStringLiteral("Keuken"));
        m->setValue(QStringLiteral("Group"), 1);
        m->setValue(QStringLiteral("Address"), 1);
        m->setValue(QStringLiteral("Version"), QStringLiteral("KXW_3"));
        m->setValue(QStringLiteral("Param9"), true);
        EXPECT_TRUE(m->post().ok());
        EXPECT_TRUE(m->saveToFile(dir + QStringLiteral("/Members.xml")).ok());
        auto k = data::createProjectTableDefinition(QStringLiteral("cdsKXW"));
        EXPECT_TRUE(k->open().ok());
        for (int slot = 2; slot <= 127; ++slot) {
            EXPECT_TRUE(k->append());
            k->setValue(QStringLiteral("MemberID"), kKeuken);
            k->setValue(QStringLiteral("ActionNr"), slot);
            k->setValue(QStringLiteral("On_Off"), slot == 44);
            k->setValue(QStringLiteral("ActionID"), slot == 44 ? kKeuken : QString());
            k->setValue(QStringLiteral("Function"), slot == 44 ? 48 : 0);
            EXPECT_TRUE(k->post().ok());
        }
        EXPECT_TRUE(k->saveToFile(dir + QStringLiteral("/KXW.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
        window = std::make_unique<TKXW>(context);
        window->setRememberID(kKeuken);
        window->show();
        platform.clearCalls();
    }
    data::Table& actions() { return *data.project().cdsKXW(); }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
};

} // namespace

TEST(KxwWindow, NoPageOnFirstShowAndTheAndPageProgramsItsFourteenSlots) {
    KxwFixture f;
    EXPECT_EQ(f.window->page(), RelayPage::None);
    EXPECT_FALSE(f.actions().isFiltered());

    f.window->selectPage(RelayPage::And);
    EXPECT_EQ(f.actions().recordCount(), 14);
    EXPECT_FALSE(f.child<QLabel>(QStringLiteral("lblParamWarning"))->isVisible());
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();
    EXPECT_TRUE(f.platform.messages().isEmpty())
        << (f.platform.messages().isEmpty() ? "" : f.platform.messages()[0].text.toStdString());
    ASSERT_EQ(f.link.written.size(), 14 * 3);
    EXPECT_EQ(f.link.written[2].byte0, 14);
    EXPECT_EQ(f.link.written.last().byte0, 33);
}

TEST(KxwWindow, TheLoopPageRefusesProgrammingWithoutItsParameterAndInsertsPausesAndLines) {
    KxwFixture f;
    f.child<QTabBar>(QStringLiteral("tsSelect"))->setCurrentIndex(3);
    EXPECT_EQ(f.window->page(), RelayPage::Loop);
    EXPECT_EQ(f.actions().recordCount(), 81);
    EXPECT_TRUE(f.child<QLabel>(QStringLiteral("lblParamWarning"))->isVisible());
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    f.child<QPushButton>(QStringLiteral("btnProgFunction"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.platform.messages().size(), 1);

    // "Lijn invoegen" at 43 moves the line of 44 to 45; the last line is off: no question.
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    f.child<QPushButton>(QStringLiteral("btnInsertLine"))->click();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 45));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), kKeuken);

    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    f.child<QPushButton>(QStringLiteral("btnPauseSec"))->click();
    ASSERT_TRUE(f.actions().locate(QStringLiteral("ActionNr"), 43));
    EXPECT_EQ(f.actions().value(QStringLiteral("ActionID")).toString(), QStringLiteral("PAUZE11"));
}

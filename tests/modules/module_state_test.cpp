// What a module is known to hold against the member's slot image: current, out of date by
// exactly the differing slots, or unknown; and what programs and read-outs teach.
#include "modules/module_state.h"
#include "project/known_images.h"
#include "project/project_history.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;
using project::KnownImages;

namespace {

using bus::Telegram;

ModuleMember relayAt(int group, int address, const QString& version = QStringLiteral("KXW_3")) {
    ModuleMember m;
    m.member.memberId = QStringLiteral("1005Hal");
    m.member.name = QStringLiteral("Hal");
    m.member.group = group;
    m.member.address = address;
    m.member.version = version;
    return m;
}

// A register and its edge byte (slots 3 and 4), and a plain slot 43.
const QList<SlotValue> kImage = {
    {3, Telegram::raw(1, 0x31)}, {4, Telegram::raw(0x81, 0)}, {43, Telegram::raw(1, 0x11)}};

QList<int> slotsOf(const QList<SlotValue>& values) {
    QList<int> out;
    for (const SlotValue& v : values)
        out << v.slot;
    return out;
}

const QDateTime kWhen = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

} // namespace

TEST(ModuleState, TheImageAgainstWhatTheModuleIsKnownToHold) {
    const struct {
        const char* name;
        std::function<void(KnownImages&)> known;
        ModuleMember member;
        ModuleState state;
        QList<int> changed;
        const char* text;
    } cases[] = {
        {"never programmed nor read",
         [](KnownImages&) {},
         relayAt(1, 5),
         ModuleState::Unknown,
         {3, 4, 43},
         "unknown"},
        {"programmed whole",
         [](KnownImages& k) { learnProgrammed(k, relayAt(1, 5), kImage, kWhen); },
         relayAt(1, 5),
         ModuleState::Current,
         {},
         "current"},
        {"one slot's bytes differ",
         [](KnownImages& k) {
             QList<SlotValue> old = kImage;
             old[2].stored = Telegram::raw(2, 0x11);
             learnProgrammed(k, relayAt(1, 5), old, kWhen);
         },
         relayAt(1, 5),
         ModuleState::OutOfDate,
         {43},
         "out of date (1 slot)"},
        {"only an edge byte differs",
         [](KnownImages& k) {
             QList<SlotValue> old = kImage;
             old[1].stored = Telegram::raw(0x82, 0);
             learnProgrammed(k, relayAt(1, 5), old, kWhen);
         },
         relayAt(1, 5),
         ModuleState::OutOfDate,
         {4},
         "out of date (1 slot)"},
        {"a slot made unknown",
         [](KnownImages& k) {
             learnProgrammed(k, relayAt(1, 5), kImage, kWhen);
             k.forgetSlots(QStringLiteral("1005Hal"), {3, 4});
         },
         relayAt(1, 5),
         ModuleState::OutOfDate,
         {3, 4},
         "out of date (2 slots)"},
        {"a slot never sent (a program of some slots)",
         [](KnownImages& k) { learnProgrammed(k, relayAt(1, 5), kImage.mid(0, 2), kWhen); },
         relayAt(1, 5),
         ModuleState::OutOfDate,
         {43},
         "out of date (1 slot)"},
        {"re-addressed since",
         [](KnownImages& k) { learnProgrammed(k, relayAt(1, 5), kImage, kWhen); },
         relayAt(1, 9),
         ModuleState::Unknown,
         {3, 4, 43},
         "unknown"},
        {"another group since",
         [](KnownImages& k) { learnProgrammed(k, relayAt(1, 5), kImage, kWhen); },
         relayAt(2, 5),
         ModuleState::Unknown,
         {3, 4, 43},
         "unknown"},
        {"another version since",
         [](KnownImages& k) { learnProgrammed(k, relayAt(1, 5), kImage, kWhen); },
         relayAt(1, 5, QStringLiteral("KXW_4")),
         ModuleState::Unknown,
         {3, 4, 43},
         "unknown"},
        {"forgotten whole (Initialiseer, emptying)",
         [](KnownImages& k) {
             learnProgrammed(k, relayAt(1, 5), kImage, kWhen);
             k.forget(QStringLiteral("1005Hal"));
         },
         relayAt(1, 5),
         ModuleState::Unknown,
         {3, 4, 43},
         "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KnownImages known;
        c.known(known);
        // What the file holds is what the next command reads.
        const auto reread = KnownImages::fromBytes(known.toBytes());
        ASSERT_TRUE(reread.ok()) << reread.errorText().toStdString();
        EXPECT_TRUE(*reread == known);
        const MemberState state = memberState(*reread, c.member, kImage);
        EXPECT_EQ(state.state, c.state);
        EXPECT_EQ(slotsOf(state.changed), c.changed);
        EXPECT_EQ(state.text(), QString::fromLatin1(c.text));
    }
}

// A read-out: an Ok slot holds what the module sent; a slot that differs is unknown, also
// when it was known before; slots not read stay as they were.
TEST(ModuleState, AReadOutTeachesOkSlotsAndMakesADifferingSlotUnknown) {
    KnownImages known;
    learnProgrammed(known, relayAt(1, 5), kImage, kWhen);
    const QList<SlotCheck> checks = {
        {3, {kImage[0], kImage[1]}, {kImage[0], kImage[1]}, true},
        {43, {{43, Telegram::raw(9, 0x31)}}, {kImage[2]}, false},
    };
    learnReadOut(known, relayAt(1, 5), checks, kWhen.addSecs(60));
    const project::KnownImage* image = known.find(QStringLiteral("1005Hal"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->held.keys(), (QList<int>{3, 4}));
    EXPECT_EQ(image->learnt, kWhen.addSecs(60));
    const MemberState state = memberState(known, relayAt(1, 5), kImage);
    EXPECT_EQ(state.state, ModuleState::OutOfDate);
    EXPECT_EQ(slotsOf(state.changed), QList<int>{43});

    // A never-programmed module read Ok in part is known in that part only.
    KnownImages fresh;
    learnReadOut(fresh, relayAt(1, 5), checks.mid(0, 1), kWhen);
    EXPECT_EQ(slotsOf(memberState(fresh, relayAt(1, 5), kImage).changed), QList<int>{43});
}

// The file lives in the project folder; a damaged one is refused on reading, and whoever
// records starts afresh rather than trusting it. Putting an earlier version back leaves it.
TEST(ModuleState, TheFileIsSavedWithAVersionAndARevertLeavesIt) {
    test::TempDir dir;
    const QString path = dir.file(project::kKnownImagesFile);
    KnownImages first;
    learnProgrammed(first, relayAt(1, 5), kImage, kWhen);
    ASSERT_TRUE(project::saveKnownImages(dir.path(), first, QStringLiteral("program Hal")).ok());
    ASSERT_TRUE(
        project::updateKnownImages(dir.path(), QStringLiteral("Initialiseer Hal"),
                                   [](KnownImages& k) { k.forget(QStringLiteral("1005Hal")); })
            .ok());
    EXPECT_FALSE(QFile::exists(path)) << "nothing known: no file";
    const auto versions = project::listVersions(dir.path());
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions.first().action, QStringLiteral("Initialiseer Hal"));
    // Version 1 holds the file as the program left it; putting it back leaves the modules'
    // knowledge as it stands now.
    const auto back = project::revertToVersion(dir.path(), 1, 20);
    ASSERT_TRUE(back.ok()) << back.errorText().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    const auto differences = project::diffVersions(dir.path(), 1, 0);
    ASSERT_TRUE(differences.ok());
    EXPECT_TRUE(differences->isEmpty());

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"members\": [{\"memberId\": \"1005Hal\", \"slots\": \"3=zz\"}]}");
    damaged.close();
    EXPECT_FALSE(KnownImages::load(dir.path()).ok());
    ASSERT_TRUE(
        project::updateKnownImages(dir.path(), QStringLiteral("program Hal"), [](KnownImages& k) {
            learnProgrammed(k, relayAt(1, 5), kImage.mid(2), kWhen);
        }).ok());
    const auto now = KnownImages::load(dir.path());
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(memberState(*now, relayAt(1, 5), kImage).changed.size(), 2);
}

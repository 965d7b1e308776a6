// The audio windows' wiring with representative members; the rules are tested at the core
// level (audio_module_test.cpp).
#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_modes.h"
#include "module_window_bench.h"
#include "modules/module_tables.h"
#include "modules/ui/audio_windows.h"
#include "support/members_file.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kDisplay = QStringLiteral("6020MuAV"); // 6/20
const QString kMain = QStringLiteral("6010MuGW");    // 6/10, GWK24_2
// ModInfo6 is subtracted from the zone's address to reach the main module, as the refusal text "31
// - ModInfo6 40 = -9" shows. For example, 11 - 1 and 13 - 3 both give the main module at 6/10.
const QString kZone2 = QStringLiteral("6011MuGW");   // 6/11, GWK, ModInfo5 5, ModInfo6 1
const QString kZone4 = QStringLiteral("6013MuGW");   // 6/13, GWK, ModInfo5 9, ModInfo6 3
const QString kArtZone = QStringLiteral("6031ArGW"); // 6/31, GWR
const QString kNuvo = QStringLiteral("6040NuGW");    // 6/40, GWM_1
const QString kAudac = QStringLiteral("6050AuGW");   // 6/50, GWX_1

// Writes seven group-6 audio members and the display's default rows into the project folder before
// InitOpenProject opens it. Each member also gets a virtual module, so the windows' telegrams land
// in simulated memory.
struct AudioFixture : test::ModuleWindowBench {
    std::unique_ptr<TModuleWindow> window;

    AudioFixture() {
        const QString dir = projectFolder();
        QList<test::MemberRecord> members;
        // Records the member with its ModInfo list and adds a virtual module at the same 6/address
        // with the same version.
        const auto add = [&](const QString& id, const char* name, int address, const char* version,
                             QList<int> modInfos) {
            members.append({id, name, 6, address, version, test::modInfos(modInfos)});
            addModule(6, address, QString::fromLatin1(version));
        };
        add(kDisplay, "Muziek keuken", 20, "AVQ_1", {8, 10, 1, 2, 3, 4, 5, 6, 7, 8});
        add(kMain, "Muziek", 10, "GWK24_2", {1, 2, 3, 4, 3, 0});
        add(kZone2, "Muziek Zone 2", 11, "GWK", {1, 2, 3, 4, 5, 1});
        add(kZone4, "Muziek Zone 4", 13, "GWK", {1, 2, 3, 4, 9, 3});
        add(kArtZone, "Art Zone 2", 31, "GWR", {1, 2, 3, 4, 5, 1});
        add(kNuvo, "Nuvo", 40, "GWM_1", {1, 2, 3, 4, 3, 0});
        add(kAudac, "Audac", 50, "GWX_1", {1, 2, 3, 4, 3, 0});
        test::writeMembersFile(dir, members);
        // Only the display gets action rows: they are made in a fresh cdsAVQ table and saved as
        // AVQ.xml before the project opens. The 125 rows counted later come from this file.
        auto t = data::createProjectTableDefinition(QStringLiteral("cdsAVQ"));
        EXPECT_TRUE(t->open().ok());
        EXPECT_TRUE(createMemberDefaultRows(*moduleTypeFor(WindowId::AVQ), *t, kDisplay).ok());
        EXPECT_TRUE(t->saveToFile(dir + QStringLiteral("/AVQ.xml")).ok());
        EXPECT_TRUE(store.InitOpenProject(dir));
    }
    // The fixture takes ownership of the window through reset, shows it, then selects the member.
    void open(TModuleWindow* made, const QString& memberId) {
        window.reset(made);
        window->show();
        choose(memberId);
    }
    // Locates the member in cdsMembers and simulates the grid click on column 2. It then clears
    // platform calls and link writes, so later assertions see only what happens after the
    // selection.
    void choose(const QString& memberId) {
        ASSERT_TRUE(data.project().cdsMembers()->locate(QStringLiteral("MemberID"), memberId));
        window->dbgChoiseCellClick(2);
        platform.clearCalls();
        link.written.clear();
    }
    data::Table& rows() { return *data.project().cdsAVQ(); }
    QString dataNameOf(int slot) {
        const bool filtered = rows().isFiltered();
        rows().setFiltered(false);
        const QString text = rows().locate(QStringLiteral("ActionNr"), slot)
                                 ? rows().value(QStringLiteral("DataName")).toString()
                                 : QStringLiteral("<none>");
        rows().setFiltered(filtered);
        return text;
    }
    template <class T> T* child(const QString& name) {
        return test::requireChild<T>(window.get(), name);
    }
    // The result of find is dereferenced unchecked, so this is only for addresses the fixture
    // added.
    const sim::ZoneState& zone(int address) { return modules.find({6, address})->zone; }
};

} // namespace

TEST(AudioWindows, TheMusicDisplayProgramsAChannelsLinesAndKeepsThemInItsRows) {
    AudioFixture f;
    f.open(new TAVQ(f.context), kDisplay);
    auto* avq = static_cast<TAVQ*>(f.window.get());
    EXPECT_EQ(avq->windowTitle(), QStringLiteral("AVQ"));
    EXPECT_EQ(f.window->parameterBox(1)->text(), QStringLiteral("Backlight continu"));
    // The new member's rows: slots 3 to 127, the default texts.
    f.rows().setFiltered(false);
    // Slots 3 to 127 inclusive give 127 - 3 + 1 = 125 rows.
    EXPECT_EQ(f.rows().recordCount(), 125);
    EXPECT_EQ(f.dataNameOf(113), QStringLiteral("Zelvaron"));

    // Active: "Kanaal1" with its lines; "Kanaal2" shows its own and its extra rows 36, 37.
    EXPECT_TRUE(f.child<QRadioButton>(QStringLiteral("rbKanaal1"))->isChecked());
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edLine1"))->text(), QStringLiteral("KANAAL 1"));
    f.child<QRadioButton>(QStringLiteral("rbKanaal2"))->click();
    // With loc at 27, the channel's lines go to the eight slots 28 to 35 written below.
    EXPECT_EQ(avq->loc(), 27);
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edLine2"))->text(), QStringLiteral("KANAAL 2"));
    // The filtered view now shows only Kanaal2's extra rows, 36 and 37.
    EXPECT_EQ(f.rows().recordCount(), 2);

    f.child<QLineEdit>(QStringLiteral("edLine1"))->setText(QStringLiteral("Radio"));
    // Each line is stored padded to eight characters: "Radio" becomes "Radio   " and the cleared
    // line becomes eight spaces.
    f.child<QLineEdit>(QStringLiteral("edLine2"))->clear();
    f.child<QPushButton>(QStringLiteral("btnProgChannel"))->click();
    EXPECT_EQ(f.slotsWritten(), (QList<int>{28, 29, 30, 31, 32, 33, 34, 35}));
    // The first 17 characters of the hex text are the first telegram's six bytes with their
    // separating spaces (6 × 3 - 1).
    EXPECT_EQ(f.link.hex().left(17), QByteArray("14 f6 52 61 1c 00"));
    // The virtual module's memory for slot 30 is checked, the third of the eight slots programmed.
    EXPECT_EQ(f.modules.find({6, 20})->memory[30], bus::Telegram::raw(111, 32));
    EXPECT_EQ(f.dataNameOf(28), QStringLiteral("Radio   "));
    EXPECT_EQ(f.dataNameOf(29), QStringLiteral("        "));
    EXPECT_EQ(f.rows().recordCount(), 2); // the view on again

    // The second "Prog kanaal" with the cursor on the pair's second row: both rows go out.
    f.link.written.clear();
    // The extra-addresses button makes the action group visible; the cursor is then moved to the
    // pair's last row.
    f.child<QPushButton>(QStringLiteral("btnExtraAddresses"))->click();
    EXPECT_TRUE(f.window->actionGroup()->isVisible());
    f.rows().last();
    f.child<QPushButton>(QStringLiteral("btnProgExtra"))->click();
    EXPECT_EQ(f.slotsWritten(), (QList<int>{36, 37}));

    // "Vol op" hides the texts and shows rows 124 and 125.
    f.child<QRadioButton>(QStringLiteral("rbVolOp"))->click();
    EXPECT_FALSE(f.child<QGroupBox>(QStringLiteral("gbTexts"))->isVisible());
    EXPECT_EQ(f.rows().recordCount(), 2);
    f.rows().first();
    EXPECT_EQ(f.rows().value(QStringLiteral("ActionNr")).toInt(), 124);
}

TEST(AudioWindows, TheMusicDisplayLinksItsAmplifierAndProgramsItsSettings) {
    AudioFixture f;
    f.open(new TAVQ(f.context), kDisplay);
    auto* avq = static_cast<TAVQ*>(f.window.get());
    members::PickedMember picked;
    picked.memberId = kMain;
    picked.name = QStringLiteral("Muziek");
    picked.group = 6;
    picked.address = 10;
    // The picked member is handed over as if the lookup had returned it in amplifier mode, without
    // opening any window.
    ASSERT_TRUE(f.handOver.deliverTarget(members::kLookupModeAmplifier, picked));
    f.child<QPushButton>(QStringLiteral("btnAmpProg"))->click();
    // Linking the amplifier sends exactly one telegram.
    EXPECT_EQ(f.link.hex(), QByteArray("14 f6 0a 06 02 00"));
    // Row 2 is not among the default rows: it is added, no other row is written.
    f.child<QRadioButton>(QStringLiteral("rbKanaal3"))->click();
    // After switching channel, the window still shows the linked amplifier by member id and name,
    // and Kanaal3's text sits on slot 40.
    EXPECT_EQ(avq->verstMemberId(), kMain);
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("VerstName"))->text(), QStringLiteral("Muziek"));
    EXPECT_EQ(f.dataNameOf(40), QStringLiteral("KANAAL 3"));

    // "Wis actie" unlinks and sends nothing.
    f.link.written.clear();
    // Erasing the link only clears the fields, setting the address to "0". Reselecting Kanaal1
    // shows that the member id is gone as well.
    f.child<QPushButton>(QStringLiteral("btnAmpErase"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("VerstAd"))->text(), QStringLiteral("0"));
    f.child<QRadioButton>(QStringLiteral("rbKanaal1"))->click();
    EXPECT_TRUE(avq->verstMemberId().isEmpty());

    // Algorithm 6, the backlight box, the settings and the scroll order.
    f.child<QLineEdit>(QStringLiteral("edScrollCount"))->setText(QStringLiteral("3"));
    // A scroll count of 3 enables the first three channel fields and disables the fourth.
    EXPECT_TRUE(f.child<QLineEdit>(QStringLiteral("edChan3"))->isEnabled());
    EXPECT_FALSE(f.child<QLineEdit>(QStringLiteral("edChan4"))->isEnabled());
    f.link.written.clear();
    f.child<QPushButton>(QStringLiteral("btnProgSettings"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("14 f6 03 0a 03 00"));
    // Clicking the "Backlight continu" box disables the backlight value field.
    f.window->parameterBox(1)->click();
    EXPECT_FALSE(f.child<QLineEdit>(QStringLiteral("edBacklight"))->isEnabled());
    f.link.written.clear();
    // One unreadable scroll position stops the whole scroll program. Nothing is sent and a single
    // message names position 6.
    f.child<QLineEdit>(QStringLiteral("edChan6"))->setText(QStringLiteral("x"));
    f.child<QPushButton>(QStringLiteral("btnProgScroll"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(QLatin1String("Scrolpositie 6")));

    // "Test de module acties": K3 is code 23.
    f.child<QPushButton>(QStringLiteral("btnTestDisplay"))->click();
    f.child<QPushButton>(QStringLiteral("btnK3"))->click();
    // The display test sends a single four-byte telegram for the K3 button.
    EXPECT_EQ(f.link.hex(), QByteArray("17 e0 14 d6"));
}

TEST(AudioWindows, TheArtSoundWindowSendsZoneCommandsAndProgramsTheTableToTheMainModule) {
    AudioFixture f;
    f.open(new TGWR(f.context), kZone2);
    auto* gwr = static_cast<TGWR*>(f.window.get());
    EXPECT_EQ(gwr->windowTitle(),
              QStringLiteral("Configuratiescherm voor ArtSound communicatiemodule"));
    EXPECT_EQ(gwr->RememberID(), kZone2);
    EXPECT_FALSE(gwr->nameSearchEdit()->isVisible());
    // Of the seven members only four carry GWR or GWK versions: the main module, both GWK zones
    // and the ArtSound zone.
    EXPECT_EQ(f.window->members()->recordCount(), 4); // GWR* and GWK* only
    EXPECT_TRUE(gwr->zoneButton(5)->isEnabled());
    f.child<QPushButton>(QStringLiteral("btnInput3"))->click();
    f.child<QPushButton>(QStringLiteral("btnVolUp"))->click();
    // Each button click sends one four-byte telegram, and the virtual module at 6/11 takes the
    // input and the volume step.
    EXPECT_EQ(f.link.hex(), QByteArray("03 40 0b d6 09 40 0b d6"));
    EXPECT_EQ(f.zone(11).input, 3);
    EXPECT_EQ(f.zone(11).volume, 1);

    f.choose(kArtZone);
    EXPECT_FALSE(gwr->zoneButton(5)->isEnabled());
    EXPECT_TRUE(gwr->zoneButton(2)->isEnabled());

    f.choose(kZone4);
    // Worked example for kZone4: address 13 minus ModInfo6 3 gives the main module at 6/10, and
    // ModInfo5 9 gives the first slot. ModInfo1 to ModInfo4 then go out in pairs to slots 9 and
    // 10.
    f.child<QPushButton>(QStringLiteral("btnProgConversion"))->click();
    EXPECT_EQ(f.slotsWritten(), (QList<int>{9, 10}));
    EXPECT_EQ(f.modules.find({6, 10})->memory[9], bus::Telegram::raw(1, 2));
    EXPECT_EQ(f.modules.find({6, 10})->memory[10], bus::Telegram::raw(3, 4));
}

TEST(AudioWindows, TheArtSoundWindowRefusesATableWhoseMainModuleIsNoBusAddress) {
    AudioFixture f;
    f.open(new TGWR(f.context), kArtZone);
    // Art Zone 2 at 31 with a zone offset of 40: the main module would be at -9.
    data::Table* members = f.window->members();
    // The offset is posted so that the window reads 31 - 40 = -9 for the main module, which no bus
    // address can be.
    ASSERT_TRUE(members->setValue(QStringLiteral("ModInfo6"), 40));
    ASSERT_TRUE(members->post().ok());
    f.child<QLineEdit>(QStringLiteral("edActionNr"))->setText(QStringLiteral("11"));
    // The action number 11 typed here must not reach ModInfo5, which still reads 5 after the
    // refusal.
    f.child<QPushButton>(QStringLiteral("btnProgConversion"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    const QString warning = f.platform.messages().last().text;
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Art Zone 2 (6031ArGW)")))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("31 - ModInfo6 40 = -9"))) << warning.toStdString();
    // Nothing is stored either.
    EXPECT_EQ(members->value(QStringLiteral("ModInfo5")).toInt(), 5);
}

TEST(AudioWindows, TheNuvoWindowRefusesAChannelOutsideItsRange) {
    AudioFixture f;
    f.open(new TGWM(f.context), kNuvo);
    EXPECT_EQ(f.window->moduleTestButton(ModuleTest::Reset)->text(), QStringLiteral("Reset"));
    // The channel field's tooltip states the accepted range of 1 to 6, so 7 is one past it.
    f.child<QLineEdit>(QStringLiteral("edKanaal3"))->setText(QStringLiteral("7"));
    EXPECT_EQ(f.child<QLineEdit>(QStringLiteral("edKanaal3"))->toolTip(),
              QStringLiteral("Geef een waarde tussen 1 en 6 voor ieder kanaal"));
    // Refused: nothing is sent and one message names channel 3. With 6 the same button sends two
    // telegrams.
    f.child<QPushButton>(QStringLiteral("btnProgConversion"))->click();
    EXPECT_TRUE(f.link.written.isEmpty());
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_TRUE(f.platform.messages().last().text.startsWith(QLatin1String("Kanaal 3")));
    f.child<QLineEdit>(QStringLiteral("edKanaal3"))->setText(QStringLiteral("6"));
    f.child<QPushButton>(QStringLiteral("btnProgConversion"))->click();
    EXPECT_EQ(f.link.hex(), QByteArray("28 f6 01 02 03 00 28 f6 06 04 04 00"));
}

TEST(AudioWindows, TheAudacWindowOffersMuteAndScrollAndKeepsNoMemberOfItsGridClick) {
    AudioFixture f;
    auto* gwx = new TGWX(f.context);
    f.open(gwx, kAudac);
    // The Audac window keeps no remembered member after the grid click, unlike the ArtSound
    // window.
    EXPECT_TRUE(gwx->RememberID().isEmpty());
    f.child<QPushButton>(QStringLiteral("btnMuteOn"))->click();
    // Mute sends one telegram, and the zone of the virtual module at 6/50 turns its mute on.
    EXPECT_EQ(f.link.hex(), QByteArray("0b 40 32 d6"));
    EXPECT_TRUE(f.zone(50).mute);
    EXPECT_EQ(gwx->windowTitle(), QStringLiteral("Audac Multi-Zone Matrix"));
    EXPECT_TRUE(gwx->nameSearchEdit()->isVisible());
    EXPECT_EQ(gwx->moduleTestButton(ModuleTest::Reset)->toolTip(),
              QStringLiteral("Schakel alle zones uit"));
    // The ASSERT guards the dereference below. Zone button 15 exists as "Scrol op", while
    // zoneButton(13) returns nullptr.
    ASSERT_NE(gwx->zoneButton(15), nullptr);
    EXPECT_EQ(gwx->zoneButton(15)->text(), QStringLiteral("Scrol op"));
    EXPECT_EQ(gwx->zoneButton(13), nullptr);
}

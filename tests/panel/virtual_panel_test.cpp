// The virtual panel of zvr-sim: its paged memory, its second bank, its screen, and what the
// state file shows of it.
#include "module_types.h"
#include "panel/panel_memory.h"
#include "panel/panel_picture.h"
#include "state_file.h"
#include "virtual_module.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zvr;

namespace {

struct PanelBus {
    sim::VirtualModules modules;
    PanelBus() {
        sim::VirtualModule panel;
        panel.at = {8, 1};
        panel.version = QStringLiteral("gp_1.52");
        modules.add(panel);
        sim::VirtualModule relay;
        relay.at = {6, 5};
        relay.version = QStringLiteral("KXW_3");
        modules.add(relay);
    }
    void send(const bus::Sequence& telegrams) {
        for (const bus::Telegram t : telegrams)
            modules.hear(1, t);
    }
    const sim::VirtualModule& panel() { return *modules.find({8, 1}); }
};

} // namespace

TEST(VirtualPanel, ATransferLandsInItsPagesAndNoWordOrPlaceActsAsACommand) {
    PanelBus bus;
    // Word 0 equals the panel's own Program telegram; word 901 of screen 3 goes to
    // (5, 54), which read as a command is "Set 6 5".
    panel::PanelPicture picture;
    for (int x : {7, 8, 9, 10, 11, 12}) // (0x01, 0xF8)
        picture.setBlack(x, 0);
    ASSERT_EQ(picture.word(0), bus::Telegram::raw(0x01, 0xF8));
    const auto transfer = panel::pictureTransfer(8, 1, 3, picture);
    ASSERT_TRUE(transfer.ok());
    EXPECT_EQ(transfer->at(3 * 901 + 2), bus::Telegram::raw(5, 54));
    bus.send(*transfer);

    EXPECT_FALSE(bus.modules.find({6, 5})->output);
    const auto& pages = bus.panel().pages;
    EXPECT_EQ(pages.size(), panel::kPictureWords);
    for (int w = 0; w < panel::kPictureWords; ++w) {
        const panel::PanelPosition at = *panel::pictureWordPosition(3, w);
        const auto it = pages.find(panel::pageKey(at.bank, at.page, at.position));
        ASSERT_NE(it, pages.end()) << w;
        ASSERT_EQ(it->second, picture.word(w)) << w;
    }
    // The slots are untouched: a picture lies outside page 0.
    EXPECT_EQ(bus.panel().memory[1], bus::Telegram{});
}

TEST(VirtualPanel, TheNextAddressIsItsSecondBankAndTheSlotsArePageZero) {
    PanelBus bus;
    panel::PanelPicture picture;
    picture.setBlack(0, 0);
    bus.send(*panel::pictureTransfer(8, 1, 9, picture));
    EXPECT_EQ(bus.modules.find({8, 2}), nullptr); // no module made at A + 1
    EXPECT_EQ(bus.panel().pages.at(panel::pageKey(1, 0, 0)), bus::Telegram::raw(0x80, 0));
    EXPECT_EQ(bus.panel().pages.size(), panel::kPictureWords);

    // The ordinary program sequence fills slot 2, which is position 2 of page 0.
    bus.send({bus::Telegram::raw(1, 0xF8), bus::Telegram::raw(2, 144), bus::Telegram::raw(2, 0)});
    EXPECT_EQ(bus.panel().memory[2], bus::Telegram::raw(2, 144));
    EXPECT_EQ(bus.panel().pages.at(panel::pageKey(0, 0, 2)), bus::Telegram::raw(2, 144));
    // A relay takes no page: the third telegram is no slot for it, nothing is stored.
    bus.send({bus::Telegram::raw(5, 0xF6), bus::Telegram::raw(9, 9), bus::Telegram::raw(3, 20)});
    EXPECT_EQ(bus.modules.find({6, 5})->memory[3], bus::Telegram{});
}

TEST(VirtualPanel, TheStateFileShowsItsScreenAndTheWrittenPositions) {
    PanelBus bus;
    bus.send(panel::activateScreen(8, 1, *panel::graphicScreenCode(1)));
    EXPECT_EQ(bus.panel().screen, QStringLiteral("Graf 1"));
    bus.send(panel::writePositions(8, 1,
                                   {{{0, 0, 3}, bus::Telegram::raw(3, 2)},
                                    {{0, 0, 2}, bus::Telegram::raw(0, 0)},
                                    {{1, 14, 127}, bus::Telegram::raw(7, 9)}}));
    const QJsonDocument doc = QJsonDocument::fromJson(sim::stateJson(bus.modules));
    ASSERT_FALSE(doc.isNull());
    QJsonObject panel;
    for (const QJsonValue m : doc.object().value(QStringLiteral("modules")).toArray()) {
        if (m.toObject().value(QStringLiteral("group")).toInt() == 8)
            panel = m.toObject();
    }
    EXPECT_EQ(panel.value(QStringLiteral("screen")).toString(), QStringLiteral("Graf 1"));
    EXPECT_EQ(QJsonDocument(panel.value(QStringLiteral("pages")).toArray())
                  .toJson(QJsonDocument::Compact),
              QByteArray("[{\"bank\":0,\"page\":0,\"written\":[[2,0,0],[3,3,2]]},"
                         "{\"bank\":1,\"page\":14,\"written\":[[127,7,9]]}]"));
    EXPECT_EQ(panel.value(QStringLiteral("slots")).toArray().at(3).toArray(), (QJsonArray{3, 2}));
}

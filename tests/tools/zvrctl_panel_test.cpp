// zvrctl panel on the demo house's touch panel against the virtual bus.
#include "demo_on_bus.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include "project_members.h"
#include "state_file.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::test;

namespace {

// The demo house's modules on a virtual bus on loopback; "Touchscreen hal" is at 8/1.
struct PanelOnBus : DemoHouseOnBus {
    // Looks up the module at 8/1 on every call, so the waits below see the panel as it is now.
    const sim::VirtualModule& panel() { return *bus.modules().find({8, 1}); }
    // Builds `panel <args> --project … --member "Touchscreen hal"` and adds --tcp only when link
    // is true; dry runs and verify pass false because they need no bus.
    QStringList panelArgs(QStringList args, bool link = true) const {
        args.prepend(QStringLiteral("panel"));
        args << QStringLiteral("--project") << project << QStringLiteral("--member")
             << QStringLiteral("Touchscreen hal");
        if (link)
            args << QStringLiteral("--tcp") << tcp;
        return args;
    }
    // Writes the bus's current state to the state file first, then runs panel verify against that
    // file without a link, so it checks what the virtual panel holds at that moment.
    CliRun verify(QStringList selection) {
        EXPECT_TRUE(sim::writeStateFile(state, bus.modules()).ok());
        selection.prepend(QStringLiteral("verify"));
        return zvrctl(panelArgs(selection << QStringLiteral("--state") << state, false));
    }
};

} // namespace

TEST(ZvrctlPanel, CreateStartPictureAndVerifyAgainstTheVirtualPanel) {
    PanelOnBus house;
    const QString picture = house.project + QStringLiteral("/Touchscreen hal.bmp");
    const CliRun created = zvrctl(house.panelArgs({QStringLiteral("create")}, false));
    ASSERT_EQ(created.exitCode, 0) << created.err.constData();
    // The first create adds the records; the second finds them present and reports 0 rows in 0
    // tables.
    EXPECT_TRUE(created.out.startsWith("5125 rows in 5 tables")) << created.out.constData();
    EXPECT_TRUE(zvrctl(house.panelArgs({QStringLiteral("create")}, false))
                    .out.startsWith("0 rows in 0 tables"));

    const CliRun start = zvrctl(house.panelArgs({"start", "--graphic", "2", "--text", "1"}));
    ASSERT_EQ(start.exitCode, 0) << start.err.constData();
    EXPECT_TRUE(waitUntil([&] { return house.panel().memory[3] == bus::Telegram::raw(3, 2); }));
    EXPECT_EQ(house.panel().memory[2], bus::Telegram::raw(1, 144));
    const CliRun startOk = house.verify({QStringLiteral("--start")});
    EXPECT_EQ(startOk.exitCode, 0) << startOk.out.constData();
    // --start on its own covers 2 positions.
    EXPECT_EQ(lines(startOk.out).last(), QStringLiteral("Ok: 2 positions"));

    const CliRun sent = zvrctl(house.panelArgs({"program", "--picture", "1", "--bmp", picture}));
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    // The wait is for 1922 page entries, the 1920 of one picture plus 2 more, before verify takes
    // its snapshot.
    EXPECT_TRUE(waitUntil([&] { return house.panel().pages.size() >= 2 + 1920; }));
    const CliRun pictureOk = house.verify({"--picture", "1", "--bmp", picture});
    EXPECT_EQ(pictureOk.exitCode, 0) << pictureOk.err.constData();
    // 1921 lines: one per picture position, 1920, plus the summary line.
    EXPECT_EQ(lines(pictureOk.out).size(), 1921);
    // Several parts at once, as after a session in the window.
    const CliRun both = house.verify({"--start", "--picture", "1", "--bmp", picture});
    EXPECT_EQ(both.exitCode, 0) << both.err.constData();
    // The 2 start positions and the 1920 picture positions are checked together: 2 + 1920 = 1922.
    EXPECT_EQ(lines(both.out).last(), QStringLiteral("Ok: 1922 positions"));
    // The same picture checked as screen 2: not on the panel.
    const CliRun elsewhere = house.verify({"--picture", "2", "--bmp", picture});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_TRUE(lines(elsewhere.out).first().endsWith(QLatin1String("Niet Ok")));
    // Screen 2 holds nothing of this picture, so all 1920 positions mismatch and the first line
    // already reports it.
    EXPECT_EQ(lines(elsewhere.out).last(), QStringLiteral("Niet Ok: 1920 of 1920 positions"));

    // Screen 1 has no picture of its own, and zvrctl's folder no default: nothing is sent.
    const CliRun none = zvrctl(house.panelArgs({"program", "--picture", "1", "--dry-run"}, false));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("niets verzonden")) << none.err.constData();

    const CliRun shown = zvrctl(house.panelArgs({"activate", "--graphic", "1"}));
    ASSERT_EQ(shown.exitCode, 0) << shown.err.constData();
    // activate --graphic 1 sets the virtual panel's shown screen to "Graf 1"; the wait covers the
    // time the telegram takes to arrive.
    EXPECT_TRUE(waitUntil([&] { return house.panel().screen == QLatin1String("Graf 1"); }));
}

TEST(ZvrctlPanel, APictureOfAnotherSizeIsSaidAndSentAsThePanelShowsIt) {
    TempDir dir;
    const QString project = copyDemoHouse(dir);
    // One column wider than the panel's 240 x 128 screen, to trigger the size warning.
    QImage image(241, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString wide = dir.file(QStringLiteral("Breed.bmp"));
    ASSERT_TRUE(image.save(wide));
    const CliRun sent = zvrctl({"panel", "program", "--picture", "3", "--bmp", wide, "--dry-run",
                                "--project", project, "--member", "Touchscreen hal"});
    // A size mismatch is only a warning on stderr: the exit code stays 0 and the positions inside
    // the screen are still produced.
    ASSERT_EQ(sent.exitCode, 0) << sent.err.constData();
    EXPECT_TRUE(sent.err.contains("Scherm 3: De tekening is 241 x 128 punten, het scherm 240 x "
                                  "128: wat buiten het scherm valt, wordt niet verzonden."))
        << sent.err.constData();
    // The dry run for screen 3 prints 3 × 1920 = 5760 telegram lines.
    EXPECT_EQ(lines(sent.out).size(), 3 * 1920);
}

// zvrctl old-display on a copy of the demo house: the rows stored as "Bewaren" stores them, then
// sent by zvrctl program; and the older temperature sensor's slot image.
#include "zvrctl_runner.h"

#include <gtest/gtest.h>

using namespace zvr::test;

namespace {

struct House {
    TempDir dir;
    QString project = copyDemoHouse(dir);

    // Puts --project and the folder right after the first argument, so args must begin with the
    // command, as in "program".
    CliRun run(QStringList args) const {
        args.insert(1, QStringLiteral("--project"));
        args.insert(2, project);
        return zvrctl(args);
    }
    // Builds the command old-display, then sub, then --project and the folder, then the given
    // arguments.
    CliRun oldDisplay(const QString& sub, QStringList args) const {
        args.prepend(sub);
        args.insert(1, QStringLiteral("--project"));
        args.insert(2, project);
        args.prepend(QStringLiteral("old-display"));
        return zvrctl(args);
    }
    // What zvrctl program would send for the member's slots, one telegram a line.
    QStringList program(const QString& member, const QString& range = {}) const {
        // --dry-run prints the telegrams instead of sending them; --slots is added only when a
        // range is given. A failed run is reported, but its lines are still returned.
        QStringList args = {QStringLiteral("program"), QStringLiteral("--member"), member,
                            QStringLiteral("--dry-run")};
        if (!range.isEmpty())
            args << QStringLiteral("--slots") << range;
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return lines(r.out);
    }
};

// The stored telegrams of a dry run (the second of each three).
QStringList stored(const QStringList& telegrams) {
    QStringList out;
    // Takes indices 1, 4, 7 and so on; for 30 telegrams that gives 10 entries, one per slot.
    for (qsizetype i = 1; i < telegrams.size(); i += 3)
        out << telegrams[i];
    return out;
}

} // namespace

TEST(ZvrctlOldDisplay, ARegimeIsStoredThenProgrammed) {
    House house;
    // The display is added as a new member, so later commands can find it by this name.
    const CliRun made =
        zvrctl({QStringLiteral("member"), QStringLiteral("add"), QStringLiteral("--project"),
                house.project, QStringLiteral("--name"), QStringLiteral("Thermostaat bureau"),
                QStringLiteral("--version"), QStringLiteral("hv_1.208"), QStringLiteral("--group"),
                QStringLiteral("1"), QStringLiteral("--address"), QStringLiteral("208")});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const QString display = QStringLiteral("Thermostaat bureau");

    // A set value that is no number stores nothing.
    const CliRun refused =
        house.oldDisplay(QStringLiteral("regime"),
                         {QStringLiteral("--member"), display, QStringLiteral("--regime"),
                          QStringLiteral("1"), QStringLiteral("--text"), QStringLiteral("Dag"),
                          QStringLiteral("--setpoint"), QStringLiteral("twintig")});
    EXPECT_EQ(refused.exitCode, 2);
    // The message names the rejected field, Streefwaarde.
    EXPECT_TRUE(refused.err.contains("Streefwaarde")) << refused.err.constData();

    const CliRun regime =
        house.oldDisplay(QStringLiteral("regime"),
                         {QStringLiteral("--member"), display, QStringLiteral("--regime"),
                          QStringLiteral("1"), QStringLiteral("--text"), QStringLiteral("Dag"),
                          QStringLiteral("--setpoint"), QStringLiteral("21"),
                          QStringLiteral("--sensor"), QStringLiteral("Oude thermometer kelder")});
    ASSERT_EQ(regime.exitCode, 0) << regime.err.constData();
    // Slots 5 to 14 are ten slots of three telegrams each, which makes 30 lines.
    const QStringList telegrams = house.program(display, QStringLiteral("5-14"));
    ASSERT_EQ(telegrams.size(), 30);
    // The first sequence is checked whole; stored() then checks the middle telegram of all ten.
    EXPECT_EQ(telegrams.mid(0, 3), (QStringList{"d0 f1", "44 61", "05 00"}));
    EXPECT_EQ(stored(telegrams), (QStringList{"44 61", "67 20", "20 20", "20 20", "2a 00", "03 b7",
                                              "2e 20", "df 43", "41 55", "49 3a"}));

    const CliRun deviation = house.oldDisplay(
        QStringLiteral("deviation"),
        {QStringLiteral("--member"), display, QStringLiteral("--value"), QStringLiteral("-1.5")});
    ASSERT_EQ(deviation.exitCode, 0) << deviation.err.constData();
    // The range 2-4 gives only one sequence of three telegrams here.
    EXPECT_EQ(house.program(display, QStringLiteral("2-4")),
              (QStringList{"d0 f1", "03 02", "03 00"}));
}

TEST(ZvrctlOldDisplay, TheMusicDisplaysTextsAreStoredAndRowsTwoToThirtyEightProgrammed) {
    House house;
    const CliRun made =
        zvrctl({QStringLiteral("member"), QStringLiteral("add"), QStringLiteral("--project"),
                house.project, QStringLiteral("--name"), QStringLiteral("Muziek keuken"),
                QStringLiteral("--version"), QStringLiteral("av_1"), QStringLiteral("--group"),
                QStringLiteral("2"), QStringLiteral("--address"), QStringLiteral("40")});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const CliRun texts =
        house.oldDisplay(QStringLiteral("texts"),
                         {QStringLiteral("--member"), QStringLiteral("Muziek keuken"),
                          QStringLiteral("--amplifier"), QStringLiteral("Oude thermometer kelder"),
                          QStringLiteral("--k1"), QStringLiteral("Radio")});
    ASSERT_EQ(texts.exitCode, 0) << texts.err.constData();
    const QStringList telegrams = house.program(QStringLiteral("Muziek keuken"));
    // With no --slots the whole program is printed: rows 2 to 38 are 37 sequences of three.
    ASSERT_EQ(telegrams.size(), 37 * 3);
    EXPECT_EQ(telegrams.mid(0, 3), (QStringList{"28 f2", "03 b7", "02 00"}));
    // Index 8*3 is the start of the ninth sequence.
    EXPECT_EQ(telegrams.mid(8 * 3, 3), (QStringList{"28 f2", "52 61", "0a 00"}));

    const CliRun tooLong = house.oldDisplay(
        QStringLiteral("texts"), {QStringLiteral("--member"), QStringLiteral("Muziek keuken"),
                                  QStringLiteral("--vol-op"), QStringLiteral("Volume op")});
    EXPECT_EQ(tooLong.exitCode, 2);
    // "Volume op" is refused with exit 2, and the error names the field Vol op.
    EXPECT_TRUE(tooLong.err.contains("Vol op")) << tooLong.err.constData();
}

TEST(ZvrctlProgram, TheOldTemperatureSensorsSettingsAndOffRows) {
    House house;
    // This member is already in the demo house, so no member add is needed.
    const QStringList telegrams = house.program(QStringLiteral("Oude thermometer kelder"));
    // Slot 2 the settings (ModInfo1 200, ModInfo2 1), slot 4 a Set of the floor heating (1/8),
    // the other heating and cooling rows off.
    ASSERT_EQ(telegrams.size(), 25 * 3);
    EXPECT_EQ(telegrams.mid(0, 3), (QStringList{"03 f7", "c8 01", "02 00"}));
    EXPECT_EQ(telegrams.mid(3, 3), (QStringList{"03 f7", "08 31", "04 00"}));
    EXPECT_EQ(telegrams.mid(6, 3), (QStringList{"03 f7", "ff ff", "05 00"}));
}

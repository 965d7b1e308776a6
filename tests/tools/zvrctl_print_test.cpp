/*
 * Drives "zvrctl print" on a small project and reads back the text of the PDFs it writes.
 * makeProject writes a Members.xml with three different members. Each test then checks which
 * member names appear in the extracted text, both at the default output path and with --out. Other
 * tests cover exit code 2 for usage errors and 1 for run-time failures. The last test covers the
 * push-button list, built from a BTQ.xml saved beside the members.
 */
#include "data/project_tables.h"
#include "reports/pdf_text.h"
#include "support/members_file.h"
#include "zvrctl_runner.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using zvr::test::zvrctl;

namespace {

// A project folder whose Members.xml holds an input, a relay and a motion member.
QString makeProject(const zvr::test::TempDir& dir) {
    const QString project = dir.file(QStringLiteral("Villa"));
    EXPECT_TRUE(QDir().mkpath(project));
    // Each list below must hold the members named in its case's `in` and none of those in `out`.
    zvr::test::writeMembersFile(project, {{"Knop voordeur", "Knop voordeur", 1, 1, "BTQ_23"},
                                          {"Relais 's nachts", "Relais 's nachts", 2, 2, "KXW_3"},
                                          {"Beweging tuin", "Beweging tuin", 3, 3, "PXR_2"}});
    return project;
}

} // namespace

TEST(ZvrctlPrint, WritesEachListAsTheMenuDoes) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    // Each case gives the list argument, the PDF name it writes by default in the project folder,
    // the names its text must contain and the names it must not.
    const struct {
        const char* list;
        const char* file;
        QStringList in;
        QStringList out;
    } cases[] = {
        {"inputs", "MembersIN.PDF", {"Knop voordeur"}, {"Relais 's nachts", "Beweging tuin"}},
        {"logic", "MembersLogic.PDF", {"Relais 's nachts"}, {"Knop voordeur", "Beweging tuin"}},
        {"complete", "MembersOS.PDF", {"Knop voordeur", "Relais 's nachts", "Beweging tuin"}, {}},
    };
    // SCOPED_TRACE tags any failure inside the loop with the list's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const auto run = zvrctl({"print", c.list, "--project", project});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString path = project + QLatin1Char('/') + QLatin1String(c.file);
        // The command prints the path it wrote on stdout; the check compares it as UTF-8 bytes.
        EXPECT_TRUE(run.out.contains(path.toUtf8())) << run.out.toStdString();
        const auto pdf = zvr::test::readPdfText(zvr::test::readFileBytes(path));
        ASSERT_TRUE(pdf.isPdf);
        // The project's name, which is its folder name, must show in every list.
        EXPECT_TRUE(pdf.all().contains(QStringLiteral("Villa")));
        for (const QString& name : c.in)
            EXPECT_TRUE(pdf.all().contains(name)) << name.toStdString();
        // Names that must be absent show that each list filters the members rather than printing
        // all of them.
        for (const QString& name : c.out)
            EXPECT_FALSE(pdf.all().contains(name)) << name.toStdString();
    }

    // With --out the PDF goes to the given path instead of the default name in the project.
    const QString elsewhere = dir.file(QStringLiteral("overdracht.pdf"));
    const auto run = zvrctl({"print", "complete", "--project", project, "--out", elsewhere});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(zvr::test::readPdfText(zvr::test::readFileBytes(elsewhere))
                    .all()
                    .contains(QStringLiteral("Beweging tuin")));
}

TEST(ZvrctlPrint, WrongListOrMissingProjectFails) {
    zvr::test::TempDir dir;
    // An unknown list name and a missing --project are usage errors with code 2.
    EXPECT_EQ(zvrctl({"print", "outputs", "--project", dir.path()}).exitCode, 2);
    EXPECT_EQ(zvrctl({"print", "inputs"}).exitCode, 2);
    // A project folder that does not exist is a run-time failure with code 1.
    const auto missing = zvrctl({"print", "inputs", "--project", dir.file(QStringLiteral("geen"))});
    EXPECT_EQ(missing.exitCode, 1);
    // A folder without Members.xml.
    const auto empty = zvrctl({"print", "complete", "--project", dir.path()});
    EXPECT_EQ(empty.exitCode, 1);
    // The failing run must leave no PDF in the folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("MembersOS.PDF"))));
}

TEST(ZvrctlPrint, ThePushButtonListHoldsTheMembersRegistersWithTargetFunctionAndEdge) {
    zvr::test::TempDir dir;
    const QString project = makeProject(dir);
    // Switch 1: register 1 sets the relay on a long press, register 2 is not in use.
    auto btq = zvr::data::createProjectTableDefinition(QStringLiteral("cdsBtq"));
    // open() starts the table empty in memory; nothing reaches disk until saveToFile below.
    ASSERT_TRUE(btq->open().ok());
    // Two rows for switch 1 of the input member: the used register points at the relay, and the
    // unused one has an empty target and zero function and edge.
    const struct {
        int slot, reg;
        bool on;
    } rows[] = {{3, 1, true}, {5, 2, false}};
    for (const auto& r : rows) {
        ASSERT_TRUE(btq->append());
        btq->setValue(QStringLiteral("MemberID"), QStringLiteral("Knop voordeur"));
        btq->setValue(QStringLiteral("Switch"), 1);
        btq->setValue(QStringLiteral("Register"), r.reg);
        btq->setValue(QStringLiteral("ActionNr"), r.slot);
        btq->setValue(QStringLiteral("On_Off"), r.on);
        btq->setValue(QStringLiteral("ActionID"),
                      r.on ? QStringLiteral("Relais 's nachts") : QString());
        btq->setValue(QStringLiteral("Function"), r.on ? 48 : 0);
        btq->setValue(QStringLiteral("Flank"), r.on ? 4 : 0);
        ASSERT_TRUE(btq->post().ok());
    }
    // The btq list is read from this file, and its PDF goes to BTQ.PDF in the project folder.
    ASSERT_TRUE(btq->saveToFile(project + QStringLiteral("/BTQ.xml")).ok());

    const auto run = zvrctl({"print", "btq", "--project", project});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString path = project + QStringLiteral("/BTQ.PDF");
    EXPECT_TRUE(run.out.contains(path.toUtf8())) << run.out.toStdString();
    const auto pdf = zvr::test::readPdfText(zvr::test::readFileBytes(path));
    ASSERT_TRUE(pdf.isPdf);
    const QString text = pdf.all();
    // The list's title, the project, the switch member, its target, and the words for the used
    // row's function and edge must all show.
    for (const char* expected :
         {"Drukknoppen", "Villa", "Knop voordeur", "Relais 's nachts", "Set", "Lang drukken"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The motion member has no BTQ row, so it must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Beweging tuin")));
}

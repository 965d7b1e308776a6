/*
 * Checks the read-me notice and the about box. Their child widgets are looked up by object name
 * and compared with fixed texts. The read-me's tick box and the program version are written to the
 * ini file when the window is destroyed, and the next read-me reads that state back when it is
 * made, so the order of making and destroying matters in these tests.
 */
#include "app/about_box.h"
#include "app/app_settings.h"
#include "app/read_me.h"
#include "common/ini_file.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;
using namespace zvr::app;
using zvr::test::requireChild;
using zvr::test::TempDir;

TEST(ReadMe, ShowsTheNoticeAndWritesItsStateWhenDestroyed) {
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("zvr.ini"));
    // Held in a unique_ptr so the test can destroy the window at a chosen moment with reset(),
    // which is when the ini file is written.
    auto readMe = std::make_unique<TReadMe>(ini);
    EXPECT_EQ(readMe->windowTitle(), QStringLiteral("Readme"));
    EXPECT_EQ(requireChild<QLabel>(readMe.get(), QStringLiteral("lblTitle"))->text(),
              QStringLiteral("Tips & Trics"));
    const QStringList lines =
        requireChild<QPlainTextEdit>(readMe.get(), QStringLiteral("memReadMe"))
            ->toPlainText()
            .split(QLatin1Char('\n'));
    // The notice has 21 lines. The blank ones are numbered from one in the loop below, hence the
    // empty - 1.
    ASSERT_EQ(lines.size(), 21);
    for (int empty : {2, 7, 12, 15, 18, 20})
        EXPECT_TRUE(lines[empty - 1].isEmpty()) << empty;
    EXPECT_EQ(lines[0], QStringLiteral("Welkom,"));
    EXPECT_EQ(lines[8], QStringLiteral("toch proberen om de verbinding te herstellen. "));
    EXPECT_EQ(lines[20], QStringLiteral("Het Zelvaron Team"));

    auto* box = requireChild<QCheckBox>(readMe.get(), QStringLiteral("cbTrics"));
    EXPECT_EQ(box->text(), QStringLiteral("Deze informatie de volgende keer niet meer weergeven."));
    EXPECT_FALSE(box->isChecked());
    // The history button only emits softwareHistoryRequested; whoever listens opens the list.
    QSignalSpy history(readMe.get(), &TReadMe::softwareHistoryRequested);
    requireChild<QToolButton>(readMe.get(), QStringLiteral("imgSoftwareHistory"))->click();
    EXPECT_EQ(history.size(), 1);
    box->setChecked(true);
    // Leaving through the close button does not ask the program to end.
    requireChild<QPushButton>(readMe.get(), QStringLiteral("btnCloseReadMe"))->click();
    EXPECT_FALSE(readMe->exitRequested());
    // Destroying the window writes Trics=1 for the ticked box and VerNr as this version, 1.0.0.20.
    readMe.reset();
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Tips"), QStringLiteral("Trics")),
              QStringLiteral("1"));
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Tips"), QStringLiteral("VerNr")),
              QStringLiteral("1.0.0.20"));

    // Made again, it ticks the box; unticked and left through the exit button.
    readMe = std::make_unique<TReadMe>(ini);
    // A window made on the same ini file starts with the box ticked because Trics is 1.
    box = requireChild<QCheckBox>(readMe.get(), QStringLiteral("cbTrics"));
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    auto* exit = requireChild<QPushButton>(readMe.get(), QStringLiteral("btnExitProgram"));
    EXPECT_EQ(exit->text(), QStringLiteral("Nu het programma afsluiten"));
    // The exit button, unlike the close button, sets exitRequested.
    exit->click();
    EXPECT_TRUE(readMe->exitRequested());
    readMe.reset();
    // The unticked box is written back as Trics=0.
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Tips"), QStringLiteral("Trics")),
              QStringLiteral("0"));
}

TEST(ReadMe, NoticeHintsAndButtonTexts) {
    TempDir dir;
    TReadMe readMe(dir.file(QStringLiteral("zvr.ini")));
    // The memo holds exactly readMeLines() joined by newlines, so the text comes from that one
    // list.
    EXPECT_EQ(requireChild<QPlainTextEdit>(&readMe, QStringLiteral("memReadMe"))->toPlainText(),
              readMeLines().join(QLatin1Char('\n')));
    EXPECT_EQ(requireChild<QCheckBox>(&readMe, QStringLiteral("cbTrics"))->toolTip(),
              QStringLiteral("Vink deze checkbox aan als je deze informatie de volgende keer niet "
                             "meer wil ontvangen."));
    EXPECT_EQ(requireChild<QToolButton>(&readMe, QStringLiteral("imgSoftwareHistory"))->toolTip(),
              QStringLiteral("Overzicht van de vernieuwingen in de software"));
    EXPECT_EQ(requireChild<QLabel>(&readMe, QStringLiteral("lblHistory1"))->text(),
              QStringLiteral("Aanpassingen en vernieuwingen in de software kan je steeds "
                             "terugvinden in het hoofdscherm onder de knop:"));
    EXPECT_EQ(requireChild<QLabel>(&readMe, QStringLiteral("lblHistory2"))->text(),
              QStringLiteral("Je kan de lijst nu openen door op deze knop te klikken."));
    EXPECT_EQ(requireChild<QPushButton>(&readMe, QStringLiteral("btnCloseReadMe"))->text(),
              QStringLiteral("Dit scherm afsluiten"));
}

TEST(AboutBox, ProductVersionAndDate) {
    TAboutBox about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(requireChild<QLabel>(&about, QStringLiteral("lblProductName"))->text(),
              QStringLiteral("Zelvaron Configuration"));
    EXPECT_EQ(requireChild<QLabel>(&about, QStringLiteral("lblVersion"))->text(),
              QStringLiteral("1.0.0.20"));
    EXPECT_EQ(requireChild<QLabel>(&about, QStringLiteral("lblDate"))->text(),
              QStringLiteral("27/12/2012"));
    auto* ok = requireChild<QPushButton>(&about, QStringLiteral("btnOK"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Shown first so that clicking OK can be seen to hide it with the Accepted result.
    about.show();
    ok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

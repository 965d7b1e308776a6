#include "support/fake_platform.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

using namespace zvr;
using zvr::test::FakePlatform;
using zvr::test::PlatformCall;
using zvr::test::PlatformCallKind;
using zvr::test::readFileBytes;
using zvr::test::TempDir;
using zvr::test::waitUntil;
using zvr::test::writeFileBytes;

TEST(FakePlatform, RecordsEveryCallInOrderWithItsArguments) {
    FakePlatform fake;
    // While installed, platform() returns the fake itself. The first call goes through that
    // accessor and the rest call the fake directly, and both land in the same record.
    ScopedPlatform installed(fake);

    EXPECT_TRUE(platform().openDocument("/m/ZelvaronHandleiding.pdf", ShowMode::Maximised).ok());
    EXPECT_TRUE(fake.openUrl(QUrl("https://example.org/")).ok());
    EXPECT_TRUE(
        fake.openMail(
                "mailto:support@example.org?Subject=DataSet Exception 1.0.0.20&body=%0D%0A Naam:")
            .ok());
    EXPECT_TRUE(fake.startProgram("notepad", {"/p/logboek.doc"}, ShowMode::Maximised).ok());
    EXPECT_TRUE(fake.openTelnet("bus.invalid", 9999).ok());
    EXPECT_TRUE(fake.closeBrowserWindow().ok());
    EXPECT_TRUE(fake.shutDown().ok());
    EXPECT_TRUE(fake.restart().ok());
    // The answer is not checked here; only the recorded arguments matter for this test.
    fake.showMessage(MessageKind::Warning, "Program ??", MessageButtons::YesNo);
    // No dialog result was queued, so the folder dialog behaves as cancelled and returns an empty
    // string.
    EXPECT_EQ(fake.chooseFolder("Selecteer een project", "/p"), QString());

    using K = PlatformCallKind;
    // Arguments are stored in a fixed order per kind, not in the order of the call. StartProgram
    // puts the show mode before the program's own arguments. ShowMessage stores the kind, the
    // buttons, an empty third entry and then the text. The port 9999 is stored as the text "9999".
    const QList<PlatformCall> expected{
        {K::OpenDocument, {"/m/ZelvaronHandleiding.pdf", "Maximised"}},
        {K::OpenUrl, {"https://example.org/"}},
        {K::OpenMail,
         {"mailto:support@example.org?Subject=DataSet Exception 1.0.0.20&body=%0D%0A Naam:"}},
        {K::StartProgram, {"notepad", "Maximised", "/p/logboek.doc"}},
        {K::OpenTelnet, {"bus.invalid", "9999"}},
        {K::CloseBrowserWindow, {}},
        {K::ShutDown, {}},
        {K::Restart, {}},
        {K::ShowMessage, {"Warning", "YesNo", "", "Program ??"}},
        {K::ChooseFolder, {"Selecteer een project", "/p"}},
    };
    // Comparing the whole list checks order as well as count, so one extra or missing call fails
    // the test.
    EXPECT_EQ(fake.calls(), expected);
    EXPECT_EQ(fake.count(K::ShutDown), 1);
    EXPECT_EQ(&platform(), &fake);
}

TEST(FakePlatform, ScopedPlatformRestoresThePreviousOne) {
    // A platform may already be installed by the test main, so the test checks only that the
    // starting state comes back.
    const bool hadOne = hasPlatform();
    {
        FakePlatform outer;
        ScopedPlatform useOuter(outer);
        {
            FakePlatform inner;
            ScopedPlatform useInner(inner);
            EXPECT_EQ(&platform(), &inner);
        }
        // Leaving the inner scope restores the outer fake rather than clearing the install.
        EXPECT_EQ(&platform(), &outer);
    }
    EXPECT_EQ(hasPlatform(), hadOne);
}

TEST(FakePlatform, AnswersMessagesFromTheQueueThenByDefault) {
    FakePlatform fake;
    // Queued answers are used first in, first out, one per showMessage call.
    fake.queueAnswers({MessageAnswer::Yes, MessageAnswer::Cancel});
    EXPECT_EQ(
        fake.showMessage(MessageKind::Warning, "Bent u zeker om te wissen?", MessageButtons::YesNo),
        MessageAnswer::Yes);
    EXPECT_EQ(fake.showMessage(MessageKind::Confirmation, "q", MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    // Queue empty: the harmless answer, or the scripted default where the box offers it.
    EXPECT_EQ(fake.showMessage(MessageKind::Warning, "q", MessageButtons::YesNo),
              MessageAnswer::No);
    // The default is used only when the box has that button. Yes answers the YesNo box below, but
    // the Ok-only box after it still gets Ok.
    fake.setDefaultAnswer(MessageAnswer::Yes);
    EXPECT_EQ(fake.showMessage(MessageKind::Warning, "q", MessageButtons::YesNo),
              MessageAnswer::Yes);
    EXPECT_EQ(fake.showMessage(MessageKind::Error, "Foutcode 003", MessageButtons::Ok),
              MessageAnswer::Ok);

    // Every message is logged, including those answered by default, so five calls give five
    // entries.
    ASSERT_EQ(fake.messages().size(), 5);
    EXPECT_EQ(fake.messages()[0].text, QString("Bent u zeker om te wissen?"));
    EXPECT_EQ(fake.messages()[4].answer, MessageAnswer::Ok);
    // Zero pending means both queued answers were consumed by the first two messages.
    EXPECT_EQ(fake.pendingAnswers(), 0);
}

TEST(FakePlatform, AnAnswerThatIsNotAButtonOfTheBoxFailsTheTest) {
    FakePlatform fake;
    fake.queueAnswer(MessageAnswer::Yes);
    MessageAnswer answer = MessageAnswer::Yes;
    // EXPECT_NONFATAL_FAILURE passes only if the statement reports exactly one non-fatal gtest
    // failure containing this text. This shows that the fake records the mismatch instead of
    // aborting the test.
    EXPECT_NONFATAL_FAILURE(
        answer = fake.showMessage(MessageKind::Information, "Check Pins", MessageButtons::Ok),
        "answered Yes to a message with the buttons Ok");
    // After reporting the mismatch, the fake still returns a button the box has, here its only
    // one, Ok.
    EXPECT_EQ(answer, MessageAnswer::Ok);
}

TEST(FakePlatform, ScriptsDialogsClockPortsAndNetwork) {
    FakePlatform fake;
    // The single queued result is consumed by the first dialog call, so the save dialog after it
    // finds the queue empty.
    fake.queueDialogResult("/p/Pics/Scherm1.bmp");
    EXPECT_EQ(fake.chooseOpenFile("Kies", "/p/Pics", "*.bmp"), QString("/p/Pics/Scherm1.bmp"));
    EXPECT_EQ(fake.chooseSaveFile("Geef een naam op voor het nieuwe project", "NewProject"),
              QString())
        << "an empty queue cancels";

    // The fake clock starts at a fixed moment rather than the real time, so clock-dependent code
    // gives the same results on every run.
    EXPECT_EQ(fake.now(), QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    fake.setNow(QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59)));
    // advanceNow takes milliseconds: adding 1000 to 23:59:59 gives exactly midnight, rolling the
    // day and the month over.
    fake.advanceNow(1000);
    EXPECT_EQ(fake.now(), QDateTime(QDate(2025, 7, 1), QTime(0, 0)));

    // A new fake has no serial ports but does report a network connection.
    EXPECT_TRUE(fake.serialPortNames().isEmpty());
    fake.setSerialPorts({"ttyS0", "ttyUSB0"});
    EXPECT_EQ(fake.serialPortNames(), (QStringList{"ttyS0", "ttyUSB0"}));
    EXPECT_TRUE(fake.hasNetworkConnection());
    fake.setNetworkConnected(false);
    EXPECT_FALSE(fake.hasNetworkConnection());

    // setResult scripts the outcome of one call kind only; openUrl on the next line still
    // succeeds.
    fake.setResult(PlatformCallKind::OpenMail, makeError("geen mailprogramma"));
    EXPECT_EQ(fake.openMail("mailto:x@example.org").errorText(), QString("geen mailprogramma"));
    EXPECT_TRUE(fake.openUrl(QUrl("http://example.org")).ok());
}

TEST(FakePlatform, DownloadsReportTheScriptedOutcomesLater) {
    FakePlatform fake;
    TempDir temp;
    writeFileBytes(temp.file("Updated.ini"), "old");
    // Download outcomes are consumed in queue order. The first one succeeds and carries a body to
    // write; the second is an error with no body.
    fake.queueDownload(Status(), "[version]\r\nZVRXE=1.0.0.21\r\n");
    fake.queueDownload(makeError("Er kan geen verbinding met de server gemaakt worden"));

    QList<Status> outcomes;
    const auto collect = [&](const Status& result) { outcomes.append(result); };
    fake.download(QUrl("http://update.example/Updater.ini"), temp.file("Updated.ini"), nullptr,
                  collect);
    fake.download(QUrl("http://update.example/Setup.exe"), temp.file("Setup.exe"), nullptr,
                  collect);
    // The queue is already empty by this third download, so it gets the failure reserved for
    // unscripted downloads.
    fake.download(QUrl("http://update.example/other"), temp.file("other"), nullptr, collect);
    {
        // The context is destroyed before the event loop runs. Although its outcome was queued,
        // its report must be dropped, which is why exactly three outcomes are expected.
        QObject gone;
        fake.queueDownload(Status(), "x");
        fake.download(QUrl("http://update.example/late"), temp.file("late"), &gone, collect);
    }
    // Outcomes are delivered later through the event loop, never from inside download().
    EXPECT_TRUE(outcomes.isEmpty()) << "reported from within the call";

    // waitUntil has to let queued events run, since that is the only way the reports arrive. The
    // extra processEvents gives a stray fourth report the chance to show up.
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() >= 3; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(outcomes.size(), 3) << "the download of a destroyed context was reported";
    EXPECT_TRUE(outcomes[0].ok());
    // The scripted body replaced the three bytes that were in the file before.
    EXPECT_EQ(readFileBytes(temp.file("Updated.ini")),
              QByteArray("[version]\r\nZVRXE=1.0.0.21\r\n"));
    EXPECT_FALSE(outcomes[1].ok());
    // The failed download left nothing at its target.
    EXPECT_FALSE(QFileInfo::exists(temp.file("Setup.exe")));
    EXPECT_FALSE(outcomes[2].ok()) << "an unscripted download fails";
    // A Download call is recorded with the URL as text followed by the target path.
    EXPECT_EQ(fake.calls(PlatformCallKind::Download).first().arguments,
              (QStringList{"http://update.example/Updater.ini", temp.file("Updated.ini")}));
}

TEST(FakePlatform, CopiesForRealOnlyWhenTold) {
    FakePlatform fake;
    TempDir temp;
    writeFileBytes(temp.file("project/Pics/a.bmp"), "a");

    // Before setCopiesForReal, the copy is only recorded and reported as done.
    EXPECT_TRUE(fake.copyFolderTree(temp.file("project"), temp.file("backup")).ok());
    EXPECT_FALSE(QFileInfo::exists(temp.file("backup")));

    fake.setCopiesForReal(true);
    EXPECT_TRUE(fake.copyFolderTree(temp.file("project"), temp.file("backup")).ok());
    EXPECT_EQ(readFileBytes(temp.file("backup/Pics/a.bmp")), QByteArray("a"));
    // Both copies are counted, whether or not they touched the disk.
    EXPECT_EQ(fake.count(PlatformCallKind::CopyFolderTree), 2);
}

/*
 * Drives the backup, dossier, updater and versions windows through their widgets as a user would,
 * then checks the files, settings and platform calls that result. Each test builds a
 * MembersFixture, or the BackupFixture built on it, with an opened project. It finds widgets by
 * objectName with requireChild, clicks buttons or triggers menu actions, and queues answers,
 * dialog results and downloads on the recording platform in the order the window under test
 * consumes them. Windows that the main menu shows modally are checked only through the names
 * collected in modals; the test then builds its own instance to drive. Updater tests wait on
 * UpdateCheck signals because the check and the download finish later, not inside the click.
 */
#include "app/backup_window.h"
#include "app/dossier_window.h"
#include "app/updater_window.h"
#include "app/versions_window.h"
#include "loopback_http.h"
#include "members_fixture.h"
#include "support/members_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;
using zvr::test::MembersFixture;
using zvr::test::PlatformCallKind;
using zvr::test::requireChild;

namespace {

// Collects the item texts of a named QListWidget in row order. A list with no rows gives an empty
// QStringList, which the backup test uses to show that nothing has been copied yet.
QStringList listed(QWidget* window, const QString& name) {
    QStringList items;
    auto* list = requireChild<QListWidget>(window, name);
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Finds any QAbstractButton by objectName, so push buttons and check boxes alike can be used.
// click() emits clicked before it returns, so the window's reaction can be checked on the next
// line.
void click(QWidget* window, const QString& name) {
    requireChild<QAbstractButton>(window, name)->click();
}

// Returns the current text of a named QLineEdit, for checking what a window filled in or kept.
QString editText(QWidget* window, const QString& name) {
    return requireChild<QLineEdit>(window, name)->text();
}

// A project "Huis" with two members, the program's windows, folder copies for real.
struct BackupFixture : MembersFixture {
    // Taken from the window registry after the project is open. It is null when the registry has
    // no BackUp window, which the first test asserts against.
    TBackUp* backup = nullptr;

    BackupFixture() {
        // Makes folder copies really happen on disk, so backup and restore leave files that the
        // tests can list and read back.
        platform.setCopiesForReal(true);
        open({{1, 10, QStringLiteral("Keuken"), QStringLiteral("KXW_3")},
              {1, 11, QStringLiteral("Garage"), QStringLiteral("KXW_3")}});
        // A file inside a subfolder, so the tests can check that a backup copies nested folders
        // even though the target list shows only files.
        test::writeFileBytes(projectDir + QStringLiteral("/Pics/lamp.bmp"), "bmp");
        backup = windows.get<TBackUp>(WindowId::BackUp);
    }

    // Renames one member through the members table: locate, edit, set the field, post. A failed
    // ASSERT here returns from this helper only, but it still marks the test as failed.
    void rename(const QString& from, const QString& to) {
        ASSERT_TRUE(members().locate(QStringLiteral("Name"), from));
        ASSERT_TRUE(members().edit());
        members().setValue(QStringLiteral("Name"), to);
        ASSERT_TRUE(members().post().ok());
    }
};

} // namespace

TEST(BackupWindow, BackUpChangeAMemberRestoreAndFindItAsBeforeWithADatedCopy) {
    BackupFixture f;
    ASSERT_TRUE(f.backup);
    f.child<QAction>(QStringLiteral("mBackupWindow"))->trigger();
    ASSERT_TRUE(f.backup->isVisible());
    EXPECT_EQ(editText(f.backup, QStringLiteral("edOrigin")), f.projectDir);
    // The standard target is the program folder's backup subfolder named after the project,
    // "Huis", in cleaned form.
    const QString target = QDir::cleanPath(f.appDir.file(QStringLiteral("backup/Huis")));
    EXPECT_EQ(editText(f.backup, QStringLiteral("edTarget")), target);
    EXPECT_TRUE(listed(f.backup, QStringLiteral("lstOrigin")).contains("Members.xml"));
    EXPECT_TRUE(listed(f.backup, QStringLiteral("lstTarget")).isEmpty());

    // Backing up refreshes the target list, which shows Members.xml and KXW.xml but no Pics
    // folder.
    click(f.backup, QStringLiteral("btnBackup"));
    const QStringList backedUp = listed(f.backup, QStringLiteral("lstTarget"));
    EXPECT_TRUE(backedUp.contains("Members.xml"));
    EXPECT_TRUE(backedUp.contains("KXW.xml"));
    EXPECT_FALSE(backedUp.contains("Pics")) << "folders are not listed";
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Pics/lamp.bmp")).isFile());

    f.rename(QStringLiteral("Keuken"), QStringLiteral("Badkamer"));
    // Reading the saved Address back under the new name shows the rename reached the file on disk.
    // The value 10 is the address that "Keuken" was opened with.
    ASSERT_EQ(f.savedValue(QStringLiteral("Badkamer"), QStringLiteral("Address")).toInt(), 10);

    // The restore asks first; Yes lets the copy from the backup go ahead.
    f.platform.queueAnswer(MessageAnswer::Yes);
    click(f.backup, QStringLiteral("btnRestore"));
    EXPECT_TRUE(f.gridNames().contains(QStringLiteral("Keuken")));
    EXPECT_FALSE(f.gridNames().contains(QStringLiteral("Badkamer")));

    // Before restoring, the current project folder is kept as a sibling named after its canonical
    // path plus a dated ".bak" suffix. Loading that copy's Members.xml finds "Badkamer", the state
    // from before the restore.
    const QString dated = QFileInfo(f.projectDir).canonicalFilePath() + ".20240101-1200.bak";
    auto kept = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    ASSERT_TRUE(kept->loadFromFile(dated + QStringLiteral("/Members.xml")).ok());
    EXPECT_TRUE(kept->locate(QStringLiteral("Name"), QStringLiteral("Badkamer")));
    // Exactly two messages: the Yes/No restore question, then a notice whose text ends with the
    // path of the dated copy.
    ASSERT_EQ(f.platform.messages().size(), 2);
    EXPECT_EQ(f.platform.messages()[0].text, TBackUp::kRestoreQuestion);
    EXPECT_EQ(f.platform.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(f.platform.messages()[1].text.endsWith(dated));
}

TEST(BackupWindow, RestoreAnsweredNoCopiesNothingButReadsTheFilesAgain) {
    BackupFixture f;
    f.backup->show();
    // Another program changed the members file meanwhile.
    test::writeMembersFile(f.projectDir, {{"5005Ze", "Zolder", 5, 5, "KXW_3"}});
    // Clears the recorded calls, so the count below covers only what the restore does.
    f.platform.clearCalls();

    f.platform.queueAnswer(MessageAnswer::No);
    click(f.backup, QStringLiteral("btnRestore"));
    EXPECT_EQ(f.platform.count(PlatformCallKind::CopyFolderTree), 0);
    // Even after No, the tables are read from disk again: the grid shows only the member that the
    // other program wrote.
    EXPECT_EQ(f.gridNames(), QStringList{QStringLiteral("Zolder")});
}

TEST(BackupWindow, FoldersStandardLocationOkAndTheHiddenMenuItem) {
    BackupFixture f;
    // F11 before the window was ever shown: the project's folders, files as they stand.
    f.child<QAction>(QStringLiteral("mBackupRun"))->trigger();
    ASSERT_EQ(f.platform.count(PlatformCallKind::CopyFolderTree), 1);
    EXPECT_EQ(f.platform.calls(PlatformCallKind::CopyFolderTree)[0].arguments,
              (QStringList{f.projectDir, f.project.BUTarget()}));
    EXPECT_FALSE(f.backup->isVisible());

    f.backup->show();
    const QString chosen = f.projects.file(QStringLiteral("Stick"));
    // The queued result is what the folder chooser returns.
    f.platform.queueDialogResult(chosen);
    click(f.backup, QStringLiteral("btnChooseTarget"));
    // The chooser gets its title and the current target as the folder to start in.
    EXPECT_EQ(f.platform.calls(PlatformCallKind::ChooseFolder).last().arguments,
              (QStringList{TBackUp::kChooserTitle, f.project.BUTarget()}));
    EXPECT_EQ(editText(f.backup, QStringLiteral("edTarget")), chosen);

    // Going back to the standard target recomputes it from the program folder and the project
    // name.
    click(f.backup, QStringLiteral("btnStandardTarget"));
    EXPECT_EQ(editText(f.backup, QStringLiteral("edTarget")),
              QDir::cleanPath(f.appDir.file(QStringLiteral("backup/Huis"))));

    requireChild<QLineEdit>(f.backup, QStringLiteral("edTarget"))->setText(chosen);
    click(f.backup, QStringLiteral("btnOK"));
    EXPECT_FALSE(f.backup->isVisible());
    // OK stores the typed target in the project and writes both Target and Origin to the Backup
    // section of ProjSett.ini.
    EXPECT_EQ(f.project.BUTarget(), chosen);
    const IniFile sett(f.projectDir + QStringLiteral("/ProjSett.ini"));
    EXPECT_EQ(sett.readString(QStringLiteral("Backup"), QStringLiteral("Target")), chosen);
    EXPECT_EQ(sett.readString(QStringLiteral("Backup"), QStringLiteral("Origin")), f.projectDir);
}

TEST(DossierWindow, FieldsAreReadWhenShownAndWrittenOnClose) {
    MembersFixture f;
    f.open({});
    // Written before the window exists, to show that the fields are read when the window is shown.
    IniFile sett(f.projectDir + QStringLiteral("/ProjSett.ini"));
    ASSERT_TRUE(sett.writeString(QStringLiteral("Client"), QStringLiteral("naam"),
                                 QStringLiteral("Jan Peeters"))
                    .ok());
    // "Project &Gegevens" makes a window of its own, shown modally.
    f.child<QAction>(QStringLiteral("mProjectData"))->trigger();
    EXPECT_EQ(f.modals, QStringList{QStringLiteral("TDosGeg")});

    // A separate instance, since the menu's modal copy was only recorded and answered.
    TDosGeg dossier(f.context);
    EXPECT_EQ(dossier.windowTitle(), QStringLiteral("Dossier Gegevens"));
    dossier.show();
    EXPECT_EQ(editText(&dossier, QStringLiteral("edNaam")), QStringLiteral("Jan Peeters"));
    EXPECT_EQ(requireChild<QLabel>(&dossier, QStringLiteral("lblGsm"))->text(),
              QStringLiteral("Mobiel: "));
    requireChild<QLineEdit>(&dossier, QStringLiteral("edIemail"))
        ->setText(QStringLiteral("info@installateur.example"));
    dossier.close(); // the close box
    EXPECT_FALSE(dossier.isVisible());
    // sett still holds what it read before the window closed; reload picks up the window's write.
    sett.reload();
    EXPECT_EQ(sett.readString(QStringLiteral("Inst"), QStringLiteral("iemail")),
              QStringLiteral("info@installateur.example"));

    dossier.show();
    // "Opties" / "Uw gegevens hier?" and the keyboards.
    QWidget* panel = requireChild<QWidget>(&dossier, QStringLiteral("pnlYourDetails"));
    // The details panel starts hidden, and the menu action shows it.
    EXPECT_FALSE(panel->isVisible());
    requireChild<QAction>(&dossier, QStringLiteral("mYourDetails"))->trigger();
    EXPECT_TRUE(panel->isVisible());
    click(&dossier, QStringLiteral("btnCloseYourDetails"));
    EXPECT_FALSE(panel->isVisible());
    click(&dossier, QStringLiteral("btnKeyboards"));
    EXPECT_TRUE(requireChild<QWidget>(&dossier, QStringLiteral("kbFull"))->isVisible());
    EXPECT_TRUE(requireChild<QWidget>(&dossier, QStringLiteral("kbNumeric"))->isVisible());

    // Opening the log book creates logboek.doc in the project folder when it is missing (checked
    // below), and opens it maximised.
    click(&dossier, QStringLiteral("btnOpenLog"));
    const QString logBook = f.projectDir + QStringLiteral("/logboek.doc");
    EXPECT_EQ(f.platform.calls(PlatformCallKind::OpenDocument).last().arguments,
              (QStringList{logBook, QStringLiteral("Maximised")}));
    EXPECT_TRUE(QFileInfo(logBook).isFile());
}

TEST(DossierWindow, DataThatCannotBeWrittenKeepTheWindowOpenWithWhatWasTyped) {
    MembersFixture f;
    f.open({});
    TDosGeg dossier(f.context);
    dossier.show();
    requireChild<QLineEdit>(&dossier, QStringLiteral("edTel"))->setText(QStringLiteral("012"));
    const QString settPath = f.projectDir + QStringLiteral("/ProjSett.ini");
    // Moves the settings file aside and puts a folder at its path, so writing the settings fails.
    ASSERT_TRUE(QFile::rename(settPath, settPath + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkpath(settPath)); // a folder where the file should be

    click(&dossier, QStringLiteral("btnSaveClose"));
    // A failed save keeps the window open with the typed text and shows one warning.
    EXPECT_TRUE(dossier.isVisible());
    EXPECT_EQ(editText(&dossier, QStringLiteral("edTel")), QStringLiteral("012"));
    ASSERT_EQ(f.platform.messages().size(), 1);
    EXPECT_EQ(f.platform.messages()[0].text, TDosGeg::kNotSavedMessage);
    EXPECT_EQ(f.platform.messages()[0].kind, MessageKind::Warning);

    // Retried once the file can be written: saved and closed.
    ASSERT_TRUE(QDir(settPath).removeRecursively());
    click(&dossier, QStringLiteral("btnSaveClose"));
    EXPECT_FALSE(dossier.isVisible());
    // The phone field is saved under the Client section as tel.
    EXPECT_EQ(IniFile(settPath).readString(QStringLiteral("Client"), QStringLiteral("tel")),
              QStringLiteral("012"));
}

namespace {

// The server's answers to a check and a download: version 1.0.0.21, whose setup program is
// `setup`.
void queueUpdate(test::FakePlatform& platform, const QByteArray& setup) {
    platform.queueDownload(
        {}, "[version]\r\nZVRXE=1.0.0.21\r\nSHA256=" +
                QCryptographicHash::hash(setup, QCryptographicHash::Sha256).toHex() + "\r\n");
    platform.queueDownload({}, setup);
}

} // namespace

TEST(UpdaterWindow, CheckDownloadAndInstallEndTheProgram) {
    MembersFixture f;
    f.open({});
    // Sets the update address in the program folder's zvr.ini; the queued downloads then supply
    // the answers.
    f.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Support"), QStringLiteral("UpdateUrl"),
               QStringLiteral("http://127.0.0.1:1/zvr/"));
    const QByteArray setup("setup");
    queueUpdate(f.platform, setup);
    auto* updater = f.windows.get<TUpdater>(WindowId::Updater);
    ASSERT_TRUE(updater);
    // Looks buttons up again on each call, so the returned state is current.
    const auto enabled = [&](const char* name) {
        return requireChild<QPushButton>(updater, QString::fromLatin1(name))->isEnabled();
    };
    const auto status = [&] {
        return requireChild<QLabel>(updater, QStringLiteral("lblStatus"))->text();
    };

    f.child<QAction>(QStringLiteral("mUpdates"))->trigger();
    ASSERT_TRUE(updater->isVisible());
    EXPECT_EQ(updater->windowTitle(), QStringLiteral("Zelvaron Updater"));
    EXPECT_EQ(status(), QStringLiteral("Status"));
    // lblOld shows the running version; lblNew shows the version the check found.
    EXPECT_EQ(requireChild<QLabel>(updater, QStringLiteral("lblOld"))->text(),
              QStringLiteral("1.0.0.20"));
    EXPECT_TRUE(requireChild<QCheckBox>(updater, QStringLiteral("cbAutoUpdate"))->isChecked());
    EXPECT_FALSE(enabled("btnDownload"));
    EXPECT_FALSE(enabled("btnInstall"));

    QSignalSpy checked(&updater->updateCheck(), &UpdateCheck::checkFinished);
    click(updater, QStringLiteral("btnCheck"));
    // Waits up to 5000 ms for the check to finish, since it ends after the click returns.
    ASSERT_TRUE(checked.wait(5000));
    EXPECT_EQ(status(), UpdateCheck::kReadyToDownload);
    EXPECT_EQ(requireChild<QLabel>(updater, QStringLiteral("lblNew"))->text(),
              QStringLiteral("1.0.0.21"));
    // After a successful check, the progress bar stands at 30 and Download becomes enabled.
    EXPECT_EQ(requireChild<QProgressBar>(updater, QStringLiteral("pbProgress"))->value(), 30);
    EXPECT_TRUE(enabled("btnDownload"));

    QSignalSpy downloaded(&updater->updateCheck(), &UpdateCheck::downloadFinished);
    click(updater, QStringLiteral("btnDownload"));
    ASSERT_TRUE(downloaded.wait(5000));
    EXPECT_EQ(status(), UpdateCheck::kReadyToInstall);
    EXPECT_TRUE(enabled("btnInstall"));

    // No: nothing happens. Yes: the setup program opens and the program ends.
    f.main->show();
    // Counts the main window's closed signal, so the test can show that answering Yes ends the
    // program and No does not.
    QSignalSpy closed(f.main, &TMainForm::closed);
    f.platform.queueAnswer(MessageAnswer::No);
    click(updater, QStringLiteral("btnInstall"));
    // With No, no document is opened and the program stays open.
    EXPECT_EQ(f.platform.count(PlatformCallKind::OpenDocument), 0);
    EXPECT_EQ(closed.size(), 0);
    f.platform.queueAnswer(MessageAnswer::Yes);
    click(updater, QStringLiteral("btnInstall"));
    EXPECT_EQ(f.platform.messages().last().text, TUpdater::kInstallQuestion);
    ASSERT_EQ(f.platform.count(PlatformCallKind::OpenDocument), 1);
    // With Yes, ZelvaronSetup.exe in the program folder is opened in normal size, and then the
    // main window closes once.
    EXPECT_EQ(f.platform.calls(PlatformCallKind::OpenDocument)[0].arguments,
              (QStringList{f.appDir.file(QStringLiteral("ZelvaronSetup.exe")),
                           QStringLiteral("Normal")}));
    EXPECT_EQ(closed.size(), 1);
}

// An installed program's folder is read-only: the update address is read from the user's
// zvr.ini, and the version file and the setup program go into the user's data folder.
TEST(UpdaterWindow, AnInstalledRunKeepsTheDownloadsInTheUsersDataFolder) {
    MembersFixture f;
    test::TempDir user;
    const QString settings = user.file(QStringLiteral("config/zvr/"));
    const QString data = user.file(QStringLiteral("data/zvr/"));
    ASSERT_TRUE(QDir().mkpath(settings) && QDir().mkpath(data));
    // The user folders are set before the project opens, so the run counts as installed from the
    // start.
    f.project.setUserFolders(settings, data);
    f.open({});
    ASSERT_TRUE(IniFile(settings + QStringLiteral("zvr.ini"))
                    .writeString(QStringLiteral("Support"), QStringLiteral("UpdateUrl"),
                                 QStringLiteral("http://127.0.0.1:1/zvr/"))
                    .ok());
    const QByteArray setup("setup");
    queueUpdate(f.platform, setup);
    auto* updater = f.windows.get<TUpdater>(WindowId::Updater);
    ASSERT_TRUE(updater);
    f.child<QAction>(QStringLiteral("mUpdates"))->trigger();
    QSignalSpy checked(&updater->updateCheck(), &UpdateCheck::checkFinished);
    click(updater, QStringLiteral("btnCheck"));
    ASSERT_TRUE(checked.wait(5000));
    QSignalSpy downloaded(&updater->updateCheck(), &UpdateCheck::downloadFinished);
    click(updater, QStringLiteral("btnDownload"));
    ASSERT_TRUE(downloaded.wait(5000));

    EXPECT_EQ(requireChild<QLabel>(updater, QStringLiteral("lblStatus"))->text(),
              UpdateCheck::kReadyToInstall);
    EXPECT_EQ(test::readFileBytes(updater->updateCheck().setupPath()), setup);
    EXPECT_TRUE(updater->updateCheck().setupPath().startsWith(data));
    // Every download's destination, its second argument, lies in the user's data folder.
    for (const auto& call : f.platform.calls(PlatformCallKind::Download))
        EXPECT_TRUE(call.arguments[1].startsWith(data)) << call.arguments[1].toStdString();
    // Nothing is written into the program folder.
    EXPECT_FALSE(QFileInfo::exists(f.appDir.file(QStringLiteral("ZelvaronSetup.exe"))));
}

TEST(UpdaterWindow, OkKeepsTheChoiceAndTheLinkStartsOneAutomaticCheckWhenAnAddressIsSet) {
    MembersFixture f;
    f.open({});
    auto* updater = f.windows.get<TUpdater>(WindowId::Updater);
    updater->show();
    requireChild<QCheckBox>(updater, QStringLiteral("cbAutoUpdate"))->setChecked(false);
    click(updater, QStringLiteral("btnOK"));
    EXPECT_FALSE(updater->isVisible());
    // OK stores the unchecked box both in the main window's settings and as "0" under
    // Path/AutoUpdate in zvr.ini.
    EXPECT_FALSE(f.main->settings().AutoUpdate);
    EXPECT_EQ(IniFile(f.appDir.file(QStringLiteral("zvr.ini")))
                  .readString(QStringLiteral("Path"), QStringLiteral("AutoUpdate")),
              QStringLiteral("0"));

    // AutoUpdate off: the link coming up asks nothing.
    Q_EMIT f.bus.tcpConnected();
    EXPECT_FALSE(updater->isVisible());

    // AutoUpdate on without an address: nothing either; once the address is set, the
    // first link of the run shows the updater and looks.
    MembersFixture g;
    g.open({});
    auto* second = g.windows.get<TUpdater>(WindowId::Updater);
    ASSERT_TRUE(g.main->settings().AutoUpdate);
    Q_EMIT g.bus.tcpConnected();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(g.platform.count(PlatformCallKind::Download), 0);

    MembersFixture h;
    // The address is written before open, so it is in place when the link comes up.
    h.writeIni(QStringLiteral("zvr.ini"), QStringLiteral("Support"), QStringLiteral("UpdateUrl"),
               QStringLiteral("http://127.0.0.1:1/zvr/"));
    h.open({});
    auto* third = h.windows.get<TUpdater>(WindowId::Updater);
    Q_EMIT h.bus.tcpConnected();
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(requireChild<QLabel>(third, QStringLiteral("lblStatus"))->text(),
              UpdateCheck::kConnecting);
    QSignalSpy checked(&third->updateCheck(), &UpdateCheck::checkFinished);
    ASSERT_TRUE(checked.wait(5000));
    Q_EMIT h.bus.tcpConnected(); // once per run
    // One download, the version check only: the automatic check does not fetch the setup program,
    // and the second link event starts nothing.
    EXPECT_EQ(h.platform.count(PlatformCallKind::Download), 1);
}

TEST(VersionsWindow, ListsTheVersionsShowsWhatDiffersAndPutsOneBack) {
    BackupFixture f;
    // Keeps the file's bytes from before the rename, to compare with what a revert puts back.
    const QByteArray before = test::readFileBytes(f.projectDir + QStringLiteral("/Members.xml"));
    f.rename(QStringLiteral("Keuken"), QStringLiteral("Berging"));
    // Saving the renamed project gives a version to compare and go back to.
    ASSERT_TRUE(f.project.SaveProject());
    const QByteArray renamed = test::readFileBytes(f.projectDir + QStringLiteral("/Members.xml"));
    ASSERT_NE(renamed, before);

    // "Vorige versies..." makes a window of its own, shown modally.
    f.child<QAction>(QStringLiteral("mProjectVersions"))->trigger();
    EXPECT_EQ(f.modals, QStringList{QStringLiteral("TProjectVersions")});

    TProjectVersions versions(f.project, f.platform);
    versions.show();
    auto* grid = requireChild<QTableWidget>(&versions, QStringLiteral("grdVersions"));
    auto* revert = requireChild<QPushButton>(&versions, QStringLiteral("btnRevert"));
    ASSERT_GE(grid->rowCount(), 1);
    // The first row's first column holds version number 1, and Revert stays disabled until a row
    // is chosen.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_FALSE(revert->isEnabled()) << "no version chosen";
    // Choosing a row fills the differences box with the old and the new name lines.
    grid->selectRow(0);
    const QString shown =
        requireChild<QPlainTextEdit>(&versions, QStringLiteral("memDifferences"))->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Name=Keuken"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Name=Berging"))) << shown.toStdString();

    // Not put back when the question is answered No.
    f.platform.queueAnswer(MessageAnswer::No);
    revert->click();
    // After No, the file still holds the renamed bytes.
    EXPECT_EQ(test::readFileBytes(f.projectDir + QStringLiteral("/Members.xml")), renamed);

    f.platform.queueAnswer(MessageAnswer::Yes);
    revert->click();
    // After Yes, the file is back byte for byte, and the members table is read again from it.
    EXPECT_EQ(test::readFileBytes(f.projectDir + QStringLiteral("/Members.xml")), before);
    EXPECT_TRUE(f.members().locate(QStringLiteral("Name"), QStringLiteral("Keuken")))
        << "the tables read the files again";
    // The grid is read again after the revert, and its first row's third column holds the revert
    // command that was run.
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("project revert --to 1"));
}

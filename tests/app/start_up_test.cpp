/*
 * Drives the main window through its start and its end, using fixtures that build a program
 * folder, a fake platform and a window. Start-up is in two steps: creating the window, then the
 * first FormActivate, which shows the read-me, opens the project named in zvr.ini (or the example
 * project), binds the speed buttons and leaves the bus down. Message boxes and file dialogs go
 * through the fake platform, which records them and gives queued answers. Modal dialogs are
 * recorded in f.modals and answered by f.onModal. Closing the window saves the project tables and
 * ends only when every save and post succeeds.
 */
#include "app_fixture.h"
#include "members_fixture.h"

#include "app/arrange_speed_buttons.h"
#include "app/config_form.h"
#include "app/read_me.h"
#include "data/datapacket/datapacket.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;
using zvr::test::AppFixture;
using zvr::test::MembersFixture;
using zvr::test::PlatformCallKind;

namespace {

// The log line expected exactly once when the window is created.
const QString kReportsMissing = QStringLiteral("Rapportlijsten Members zijn niet teruggevonden.");

// The captions of btnSpeed1 to btnSpeed5 in button order.
QStringList speedButtonCaptions(AppFixture& f) {
    QStringList captions;
    for (int i = 1; i <= 5; ++i)
        captions << f.child<QPushButton>(QStringLiteral("btnSpeed%1").arg(i))->text();
    return captions;
}

// The program's log lines while it lives, as "category text".
QStringList g_logged;
void collectMessages(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Stored as "category message", so a line from the zvr.app category starts with "zvr.app ".
    g_logged << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
}
class LogCapture {
public:
    // Earlier lines are dropped and the previous handler is kept so it can be put back.
    LogCapture() {
        g_logged.clear();
        m_previous = qInstallMessageHandler(collectMessages);
    }
    // Copying is deleted so the previous handler is put back exactly once.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The lines holding text.
    static QStringList linesWith(const QString& text) { return g_logged.filter(text); }

private:
    QtMessageHandler m_previous = nullptr;
};

// The texts of the message boxes the fake platform showed, in the order shown.
QStringList messageTexts(const test::FakePlatform& platform) {
    QStringList texts;
    for (const test::ShownMessage& m : platform.messages())
        texts << m.text;
    return texts;
}

} // namespace

TEST(StartUp, FirstRunOpensTheExampleProjectShowsTheReadMeAndConnectsNowhere) {
    AppFixture f;
    f.makeExampleProject();
    QSignalSpy states(&f.bus, &bus::BusConnection::stateChanged);
    QSignalSpy opened(&f.project, &project::ProjectStore::projectOpened);
    const LogCapture log;
    // Only creates the window; nothing of the first activation has run yet.
    f.create();
    // Creating the window: the report definitions are not there. The log says so once;
    // no box holds up the start.
    ASSERT_EQ(LogCapture::linesWith(kReportsMissing).size(), 1);
    EXPECT_TRUE(
        LogCapture::linesWith(kReportsMissing).first().startsWith(QStringLiteral("zvr.app ")));
    EXPECT_EQ(messageTexts(f.platform), QStringList());
    // FirstStart stays true until the first activation, and the connecting panel is up until then.
    EXPECT_TRUE(f.main->FirstStart());
    EXPECT_TRUE(f.child<QFrame>(QStringLiteral("pnlConnecting"))->isVisibleTo(f.main));

    // The first activation shows the read-me as the only modal dialog and then opens the example
    // project.
    f.main->FormActivate();
    EXPECT_FALSE(f.main->FirstStart());
    EXPECT_EQ(f.modals, QStringList{QStringLiteral("TReadMe")});
    EXPECT_EQ(f.project.ProjDir(), f.exampleProject());
    EXPECT_EQ(f.main->ProjDir(), f.exampleProject());
    EXPECT_EQ(f.main->windowTitle(),
              QStringLiteral("Zelvaron Configuratiesoftware Versie 1.0.0.20 - ") +
                  f.exampleProject());
    // The opened project is stored as Path/ProjDir in zvr.ini and shown as the first
    // recent-project menu entry.
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Path"), QStringLiteral("ProjDir")),
              f.exampleProject());
    EXPECT_EQ(f.child<QAction>(QStringLiteral("mProject1"))->text(), f.exampleProject());
    // The default captions, when zvr.ini names no speed buttons.
    EXPECT_EQ(speedButtonCaptions(f),
              (QStringList{"PCTouchscreen", "iPhone App", "KXW", "BTQ", "AGD"}));
    // No transport: nothing was tried, the notice is gone.
    for (const QList<QVariant>& state : states)
        EXPECT_NE(state.at(0).value<bus::BusConnection::State>(),
                  bus::BusConnection::State::Connecting);
    // Among the emitted states none was Connecting: with no transport nothing is tried, the bus
    // stays Down and the panel is hidden.
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
    EXPECT_FALSE(f.child<QFrame>(QStringLiteral("pnlConnecting"))->isVisibleTo(f.main));
    // The folders of the project.
    EXPECT_TRUE(QFileInfo(f.exampleProject() + QStringLiteral("/Pics")).isDir());
    // The folder getters end with a slash; the manual and the no-image picture come from the
    // program folder, the pictures from the project.
    EXPECT_EQ(f.main->ManualDir(), f.appDir.pathWithSeparator() + QStringLiteral("Manual/"));
    EXPECT_EQ(f.main->ProjPics(), f.exampleProject() + QStringLiteral("/Pics/"));
    EXPECT_EQ(f.main->NoPic(),
              f.appDir.pathWithSeparator() + QStringLiteral("Pics/Members/NoImage.bmp"));
    // The read-me window wrote its state when it was destroyed.
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Tips"), QStringLiteral("VerNr")),
              QStringLiteral("1.0.0.20"));
    // The read-me was left unticked, so Trics is written as 0 along with the current version.
    EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Tips"), QStringLiteral("Trics")),
              QStringLiteral("0"));
    EXPECT_EQ(messageTexts(f.platform), QStringList());
    // Still one line: activation did not log the missing reports again.
    EXPECT_EQ(LogCapture::linesWith(kReportsMissing).size(), 1);
    EXPECT_EQ(opened.size(), 1);

    // A second activation does nothing.
    const int calls = int(f.platform.calls().size());
    f.main->FormActivate();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(f.modals.size(), 1);
    EXPECT_EQ(int(f.platform.calls().size()), calls);
}

// Suppressed for this version: not shown. Suppressed for an older version: shown. Not suppressed:
// shown.
TEST(StartUp, ReadMeShownUnlessSuppressedForThisVersion) {
    struct Case {
        const char* trics;
        const char* verNr;
        bool shown;
    };
    for (const Case& c :
         {Case{"1", "1.0.0.20", false}, Case{"1", "1.0.0.19", true}, Case{"0", "1.0.0.20", true}}) {
        AppFixture f;
        f.makeExampleProject();
        f.writeZvrIni(QStringLiteral("Tips"), QStringLiteral("Trics"),
                      QString::fromLatin1(c.trics));
        f.writeZvrIni(QStringLiteral("Tips"), QStringLiteral("VerNr"),
                      QString::fromLatin1(c.verNr));
        // The box ticked in the window is what is written back.
        f.onModal = [](QDialog& dialog) {
            test::requireChild<QCheckBox>(&dialog, QStringLiteral("cbTrics"))->setChecked(true);
            return int(QDialog::Accepted);
        };
        f.start();
        EXPECT_EQ(f.modals.contains(QStringLiteral("TReadMe")), c.shown) << c.verNr << c.trics;
        EXPECT_EQ(f.project.ProjDir(), f.exampleProject());
        EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Tips"), QStringLiteral("Trics")),
                  QStringLiteral("1"));
        // When the read-me is not shown, VerNr keeps what was written; when it is shown, it is
        // updated to 1.0.0.20.
        EXPECT_EQ(f.zvrIni().readString(QStringLiteral("Tips"), QStringLiteral("VerNr")),
                  QString::fromLatin1(c.shown ? "1.0.0.20" : c.verNr));
    }
}

// The exit button in the read-me closes the main window during the first activation, so no project
// is opened and ProjDir stays empty.
TEST(StartUp, ReadMeExitEndsTheProgramBeforeTheProjectOpens) {
    AppFixture f;
    f.makeExampleProject();
    f.onModal = [](QDialog& dialog) {
        test::requireChild<QPushButton>(&dialog, QStringLiteral("btnExitProgram"))->click();
        // The dialog's own result is returned, as set by the click.
        return dialog.result();
    };
    f.create();
    // The spy is made after create(), since f.main exists only from then on.
    QSignalSpy closed(f.main, &TMainForm::closed);
    f.main->show();
    f.main->FormActivate();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(f.project.ProjDir().isEmpty());
}

// zvr.ini names a project folder, Weg, that does not exist.
TEST(StartUp, MissingProjectIsReportedAndANewOneAskedFor) {
    AppFixture f;
    f.writeZvrIni(QStringLiteral("Path"), QStringLiteral("ProjDir"),
                  f.appDir.file(QStringLiteral("Weg")));
    f.start();
    // Without a project the read-me is not shown.
    EXPECT_TRUE(f.modals.isEmpty()); // no read-me without a project
    // The missing report definitions went into the log; the missing project is the one box.
    ASSERT_EQ(f.platform.messages().size(), 1);
    // The text breaks its lines with \r.
    EXPECT_EQ(f.platform.messages()[0].text,
              QStringLiteral("Het project dat de laatste keer gebruikt werd,is niet meer terug "
                             "te vinden.\rSelecteer het op een nieuwe locatie of maak een nieuw "
                             "project aan."));
    // A save-file dialog asks for the new project's name. The missing folder is not made again.
    const auto dialogs = f.platform.calls(PlatformCallKind::ChooseSaveFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].arguments.at(0),
              QStringLiteral("Geef een naam op voor het nieuwe project"));
    EXPECT_FALSE(QFileInfo::exists(f.appDir.file(QStringLiteral("Weg"))));
    // The speed buttons work all the same.
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("btnSpeed1"))->text(),
              QStringLiteral("PCTouchscreen"));
}

// Button1=6 and Button5=9 are stored; the others keep their defaults. The choices become {6, 1, 2,
// 3, 9}, so choice 6 is captioned RVDK and choice 9 Oude thermo.
TEST(StartUp, StoredSpeedButtonsAreBound) {
    AppFixture f;
    f.makeExampleProject();
    f.writeZvrIni(QStringLiteral("Speedb"), QStringLiteral("Button1"), QStringLiteral("6"));
    f.writeZvrIni(QStringLiteral("Speedb"), QStringLiteral("Button5"), QStringLiteral("9"));
    f.start();
    EXPECT_EQ(speedButtonCaptions(f),
              (QStringList{"RVDK", "iPhone App", "KXW", "BTQ", "Oude thermo"}));
    // The arrange window shows the same choices and captions as the main window's buttons.
    auto* arrange = f.window<TArrangeSpeedButtons>(WindowId::ArrangeSpeedButtons);
    EXPECT_EQ(arrange->choices(), (SpeedButtonChoices{6, 1, 2, 3, 9}));
    EXPECT_EQ(test::requireChild<QPushButton>(arrange, QStringLiteral("btnPreview5"))->text(),
              QStringLiteral("Oude thermo"));
}

// AppTouch=1 makes the first activation show the PC touch window and gives the settings window a
// 12-point font; without it the font is 9 points.
TEST(StartUp, AppTouchShowsThePcTouchPanelAndEnlargesTheSettingsWindow) {
    AppFixture f;
    f.makeExampleProject();
    f.writeZvrIni(QStringLiteral("Path"), QStringLiteral("AppTouch"), QStringLiteral("1"));
    f.create();
    // A widget is registered for the PCTouchscreen window before activation, so the test can see
    // whether activation shows it.
    QWidget* touch = f.registerStandIn(WindowId::PCTouchscreen);
    f.main->FormActivate();
    EXPECT_TRUE(f.main->settings().AppTouch);
    EXPECT_TRUE(touch->isVisible());
    auto* config = f.window<TConfig>(WindowId::Config);
    config->show();
    EXPECT_EQ(config->font().pointSize(), 12);
    config->close();

    // A second program with AppTouch unset, as the contrast.
    AppFixture plain;
    plain.makeExampleProject();
    plain.create();
    QWidget* notShown = plain.registerStandIn(WindowId::PCTouchscreen);
    plain.main->FormActivate();
    EXPECT_FALSE(notShown->isVisible());
    auto* plainConfig = plain.window<TConfig>(WindowId::Config);
    plainConfig->show();
    EXPECT_EQ(plainConfig->font().pointSize(), 9);
    plainConfig->close();
}

TEST(StartUp, ClosingTheMainWindowSavesAndEnds) {
    // With the program's tables and a project open: a row that is only in memory (a table
    // not written per row) is written by closing the main window.
    MembersFixture f;
    f.open({{1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3"), 12}});
    // cdsPCTouchNav is kept in memory and is not written per row, so only the save on close puts a
    // posted row in its file.
    data::Table* screens = f.data.projectTable(QStringLiteral("cdsPCTouchNav"));
    ASSERT_TRUE(screens && screens->isOpen());
    // The file this table is saved to.
    const QString file = f.project.boundFile(screens);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(screens->append());
    screens->setValue(QStringLiteral("Name"), QStringLiteral("Keuken"));
    screens->setValue(QStringLiteral("Indexer"), 7);
    ASSERT_TRUE(screens->post().ok());
    // Loads the file afresh into a separate table definition; if it cannot be loaded, the list is
    // empty.
    const auto savedNames = [&] {
        QStringList names;
        auto read = project::createTableDefinition(QStringLiteral("cdsPCTouchNav"));
        if (read && read->loadFromFile(file).ok())
            for (int i = 0; i < read->recordCount(); ++i)
                names << read->valueAt(i, read->columnIndex(QStringLiteral("Name"))).toString();
        return names;
    };
    ASSERT_FALSE(savedNames().contains(QStringLiteral("Keuken"))) << "not written before";

    QSignalSpy closed(f.main, &TMainForm::closed);
    f.main->show();
    f.main->close();
    EXPECT_EQ(closed.size(), 1);
    // Closing also takes the bus down, and a save that succeeds shows no box.
    EXPECT_EQ(f.bus.state(), bus::BusConnection::State::Down);
    EXPECT_TRUE(savedNames().contains(QStringLiteral("Keuken")));
    EXPECT_TRUE(f.platform.messages().isEmpty());
}

TEST(StartUp, ClosingTheMainWindowWithAFileThatCannotBeWrittenAsksAndKeepsTheRows) {
    MembersFixture f;
    f.open({{1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3"), 12}});
    data::Table* screens = f.data.projectTable(QStringLiteral("cdsPCTouchNav"));
    ASSERT_TRUE(screens && screens->isOpen());
    const QString file = f.project.boundFile(screens);
    ASSERT_TRUE(screens->append());
    screens->setValue(QStringLiteral("Name"), QStringLiteral("Keuken"));
    screens->setValue(QStringLiteral("Indexer"), 7);
    ASSERT_TRUE(screens->post().ok());
    // A folder has taken the file's place: no user, root included, can write it.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkdir(file));

    QSignalSpy closed(f.main, &TMainForm::closed);
    f.main->show();
    // The first box, naming the file, gets Ok. The second gets No, which keeps the program
    // running.
    f.platform.queueAnswers({MessageAnswer::Ok, MessageAnswer::No});
    f.main->close();
    // The close is cancelled: no closed signal, the window stays up and the table keeps its rows.
    EXPECT_EQ(closed.size(), 0);
    EXPECT_TRUE(f.main->isVisible());
    const QStringList shown = messageTexts(f.platform);
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(file)) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Niet alle gegevens konden opgeslagen worden.")))
        << shown[1].toStdString();
    EXPECT_TRUE(screens->isOpen());
    EXPECT_TRUE(screens->locate(QStringLiteral("Name"), QStringLiteral("Keuken")));

    // Writable again: closing writes the row and ends.
    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".aside"), file));
    f.main->close();
    EXPECT_EQ(closed.size(), 1);
    auto read = project::createTableDefinition(QStringLiteral("cdsPCTouchNav"));
    ASSERT_TRUE(read->loadFromFile(file).ok());
    EXPECT_TRUE(read->locate(QStringLiteral("Name"), QStringLiteral("Keuken")));
    EXPECT_EQ(messageTexts(f.platform).size(), 2);
}

TEST(StartUp, ClosingTheMainWindowReportsARefusedEditAndKeepsIt) {
    MembersFixture f;
    f.open({{1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3"), 12}});
    data::Table& members = f.members();
    ASSERT_TRUE(members.first());
    // The edit is not posted. Close tries to post it, and 300 is outside the Address range 0..255,
    // so the post is refused.
    members.setValue(QStringLiteral("Name"), QStringLiteral("Relais boven"));
    members.setValue(QStringLiteral("Address"), 300);
    f.main->show();
    f.platform.queueAnswers({MessageAnswer::Ok, MessageAnswer::No});
    f.main->close();
    EXPECT_TRUE(f.main->isVisible());
    const QStringList shown = messageTexts(f.platform);
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Address not in 0..255")))
        << shown[0].toStdString();
    // The refused edit stays open with its new name, and the saved file still has Address 10.
    EXPECT_TRUE(members.isEditing());
    EXPECT_EQ(members.value(QStringLiteral("Name")).toString(), QStringLiteral("Relais boven"));
    EXPECT_EQ(f.savedValue(QStringLiteral("Relais keuken"), QStringLiteral("Address")).toInt(), 10);
}

TEST(StartUp, EndingAfterAFailedOpenWritesNothing) {
    // The project's touch buttons are of an older layout: the open fails, the installer is
    // told and the program ends without writing the tables it had bound before the failure.
    MembersFixture f;
    f.open({{1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3"), 12}});
    // Cleaned so it can be compared with ProjDir as it stands.
    const QString other = QDir::cleanPath(f.projects.file(QStringLiteral("Oud")));
    ASSERT_TRUE(QDir().mkpath(other));
    auto buttons = project::createTableDefinition(QStringLiteral("cdsPCTouchBut"));
    datapacket::Packet outdated = buttons->toPacket();
    // Dropping the Caption field gives the older layout that makes the open fail.
    outdated.fields.removeAt(outdated.fieldIndex(QStringLiteral("Caption")));
    ASSERT_TRUE(datapacket::writeFile(other + QStringLiteral("/PCTouchBut.xml"), outdated).ok());
    // A members file laid out as another writer lays it out: a save would change its bytes.
    QByteArray members = test::readFileBytes(f.projectDir + QStringLiteral("/Members.xml"));
    // A newline before each row makes the bytes differ from what a save would write, so comparing
    // them at the end shows whether anything was written.
    members.replace("<ROW ", "\n  <ROW ");
    test::writeFileBytes(other + QStringLiteral("/Members.xml"), members);

    f.main->show();
    QSignalSpy closed(f.main, &TMainForm::closed);
    // Every box is answered Yes.
    f.platform.setDefaultAnswer(MessageAnswer::Yes);
    f.project.StartLastProject(other);
    ASSERT_EQ(f.project.ProjDir(), other);
    // The members table was opened before the failure; even so, its file is left as it was.
    ASSERT_TRUE(f.data.projectTable(QStringLiteral("cdsMembers"))->isOpen());
    EXPECT_EQ(closed.size(), 1) << "the program did not end";
    EXPECT_TRUE(messageTexts(f.platform)
                    .last()
                    .startsWith(QStringLiteral("Het programma kan niet verdergaan.")));
    EXPECT_EQ(test::readFileBytes(other + QStringLiteral("/Members.xml")), members);
}

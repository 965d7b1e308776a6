// The installer's manual as the build makes it: a chapter with a picture for every window the
// program registers, every chapter in the built file, and Help opening that file where a
// portable and an installed program look for it.
#include "app/app_settings.h"
#include "common/app_dir.h"
#include "common/window_id.h"
#include "members_fixture.h"
#include "modules/ui/module_window.h"
#include "reports/manual_book.h"
#include "reports/pdf_text.h"
#include "support/child_process.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

using namespace zvr;

namespace {

const QString kChapters = QStringLiteral(ZVR_SOURCE_DIR "/docs/manual");
const QString kBuiltManual = QStringLiteral(ZVR_MANUAL_PATH);
const QList<test::FixtureMember> kMembers = {
    {1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_3")}};

QList<reports::ManualChapter> chapters() {
    const auto read = reports::readManualChapters(kChapters);
    EXPECT_TRUE(read) << read.errorText().toStdString();
    return read ? *read : QList<reports::ManualChapter>{};
}

// The window classes the program registers: what `zvr --list-windows` prints.
QStringList registeredClasses() {
    test::TempDir appDir;
    test::ChildProcess zvr(QStringLiteral(ZVR_PATH), {QStringLiteral("--appdir"), appDir.path(),
                                                      QStringLiteral("--list-windows")});
    const test::CliRun run = zvr.result(120000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A new window brings its chapter: every registered class has its picture in a chapter.
TEST(Manual, EveryRegisteredWindowHasItsPictureInAChapter) {
    const QStringList classes = registeredClasses();
    ASSERT_GT(classes.size(), 40);
    QSet<QString> shown;
    for (const reports::ManualChapter& chapter : chapters())
        for (const QString& picture : chapter.pictures)
            shown.insert(picture);
    for (const QString& name : classes)
        EXPECT_TRUE(shown.contains(name + QStringLiteral(".png")))
            << name.toStdString() << " has no chapter showing " << name.toStdString() << ".png";
}

// Chapter 10 is the phone app, as the phone designer's help tells its user.
TEST(Manual, ChapterTenIsThePhoneApp) {
    const auto all = chapters();
    ASSERT_GE(all.size(), 10);
    EXPECT_TRUE(all[9].title.contains(QStringLiteral("telefoon"), Qt::CaseInsensitive))
        << all[9].title.toStdString();
    EXPECT_TRUE(all[9].pictures.contains(QStringLiteral("TIPhoneApp.png")));
}

// The built file: every chapter's title as text, and a picture of every registered window.
TEST(Manual, TheBuiltFileHoldsEveryChapterAndAPictureOfEveryWindow) {
    const QByteArray bytes = test::readFileBytes(kBuiltManual);
    const auto pdf = test::readPdfText(bytes);
    ASSERT_TRUE(pdf.isPdf) << kBuiltManual.toStdString();
    // The writer sets "fi" and "fl" as one ligature glyph; a reader searches decomposed text.
    const QString text = pdf.all().normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(QStringLiteral("Inhoud")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 2 van %1").arg(pdf.pageCount())));
    QSet<QString> pictures;
    for (const reports::ManualChapter& chapter : chapters()) {
        const QString heading = QStringLiteral("%1 %2").arg(chapter.number).arg(chapter.title);
        EXPECT_GE(text.count(heading), 2)
            << heading.toStdString() << ": in the contents and as title";
        for (const QString& picture : chapter.pictures)
            pictures.insert(picture);
    }
    EXPECT_EQ(test::pdfImageCount(bytes), pictures.size());
    EXPECT_GE(test::pdfImageCount(bytes), registeredClasses().size());
}

// A portable program (the build's own folder) and an installed one (share/zvr beside bin) both
// find the manual in their manual folder.
TEST(Manual, APortableAndAnInstalledProgramFindIt) {
    const QString portable = resolveAppDir({}, QFileInfo(QStringLiteral(ZVR_PATH)).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(app::helpDocumentPath(portable + QStringLiteral("Manual/"))))
        << portable.toStdString();

    test::TempDir root;
    const QString bin = root.file(QStringLiteral("usr/bin"));
    const QString share = root.file(QStringLiteral("usr/share/zvr/"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("Manual")));
    test::writeFileBytes(share + QStringLiteral("Versions.ini"), "[Versions]\n");
    ASSERT_TRUE(
        QFile::copy(kBuiltManual, share + QStringLiteral("Manual/ZelvaronHandleiding.pdf")));
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
    const ProgramFolders folders = resolveProgramFolders(
        {}, bin, root.file(QStringLiteral("config")), root.file(QStringLiteral("data")));
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(folders.installed);
    EXPECT_EQ(folders.appDir, share);
    EXPECT_TRUE(
        QFileInfo::exists(app::helpDocumentPath(folders.appDir + QStringLiteral("Manual/"))));
}

// Help (F1) and the help picture in the main window and in every module window that has them
// open the built manual through the computer's document viewer, maximised, instead of "Het
// helpbestand is niet beschikbaar.".
TEST(Manual, HelpOpensTheBuiltManual) {
    test::MembersFixture f;
    f.open(kMembers);
    const QString manual = f.appDir.file(QStringLiteral("Manual/ZelvaronHandleiding.pdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).absolutePath()));
    ASSERT_TRUE(QFile::copy(kBuiltManual, manual));

    // The menu items and the help pictures ("Open de handleiding.").
    QList<QAction*> helps{f.child<QAction>(QStringLiteral("mHelp"))};
    QList<QAbstractButton*> pictures;
    for (const WindowId id : allWindowIds()) {
        auto* window = qobject_cast<modules::TModuleWindow*>(f.windows.window(id));
        // A window whose Help does nothing opens nothing (its type says so).
        if (!window || !window->type().helpOpensManual)
            continue;
        if (auto* help = window->findChild<QAction*>(QStringLiteral("Help2")))
            helps << help;
        if (auto* picture = window->findChild<QAbstractButton*>(QStringLiteral("imgHelp")))
            pictures << picture;
    }
    ASSERT_GT(helps.size(), 10);
    ASSERT_GT(pictures.size(), 10);
    f.platform.clearCalls();
    for (QAction* help : helps)
        help->trigger();
    for (QAbstractButton* picture : pictures)
        picture->click();
    const auto opened = f.platform.calls(test::PlatformCallKind::OpenDocument);
    ASSERT_EQ(opened.size(), helps.size() + pictures.size());
    for (const auto& call : opened)
        EXPECT_EQ(call.arguments, (QStringList{manual, QStringLiteral("Maximised")}));
    for (const auto& message : f.platform.messages())
        EXPECT_NE(message.text, app::kHelpMissingMessage);
}

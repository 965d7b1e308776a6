// `zvr --show`: the command line's request, the window it opens on which member, and the
// program's exit code for a class it does not have.
#include "app/show_request.h"
#include "members_fixture.h"
#include "modules/ui/module_window.h"
#include "support/child_process.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;

namespace {

// Four members: three of type KXW_3, two of them both named "Garage", and one of type BTQ_23. The
// test further down expects the MemberIDs 1001Ke, 1003Ga and 4001Dr for the first, third and
// fourth entries.
const QList<test::FixtureMember> kMembers = {
    {1, 1, QStringLiteral("Keuken"), QStringLiteral("KXW_3")},
    {1, 2, QStringLiteral("Garage"), QStringLiteral("KXW_3")},
    {1, 3, QStringLiteral("Garage"), QStringLiteral("KXW_3")},
    {4, 1, QStringLiteral("Drukknop hal"), QStringLiteral("BTQ_23")},
};

} // namespace

TEST(ShowRequest, ArgumentsBecomeARequestOrAreRefused) {
    // Each case is an argument list plus either the window and member it must give or the start of
    // the error it must give. The class is matched without regard to case ("tcqw" gives CQW).
    // "--show --member x" shows that a following option is not taken as the value. --member and
    // --screenshot are refused without --show.
    const struct {
        QStringList args;
        std::optional<WindowId> window;
        QString member;
        QString error; // empty: accepted
    } cases[] = {
        {{"zvr"}, std::nullopt, {}, {}},
        {{"zvr", "--show", "TKXW"}, WindowId::KXW, {}, {}},
        {{"zvr", "--show", "tcqw", "--member", "Keuken"}, WindowId::CQW, "Keuken", {}},
        {{"zvr", "--show", "TNope"}, std::nullopt, {}, "no window of class TNope"},
        {{"zvr", "--show"}, std::nullopt, {}, "--show needs a value"},
        {{"zvr", "--show", "--member", "x"}, std::nullopt, {}, "--show needs a value"},
        {{"zvr", "--member", "Keuken"}, std::nullopt, {}, "--member needs --show CLASS"},
        {{"zvr", "--screenshot", "a.png"}, std::nullopt, {}, "--screenshot needs --show CLASS"},
    };
    for (const auto& c : cases) {
        const auto request = parseShowRequest(c.args);
        // The joined arguments label every failure, so a failing case can be found in the table.
        const std::string name = c.args.join(QLatin1Char(' ')).toStdString();
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(request) << name;
            // Only the start of the text is compared, so the error may carry more after it.
            EXPECT_TRUE(request.errorText().startsWith(c.error))
                << name << ": " << request.errorText().toStdString();
            continue;
        }
        // The error text is printed in case an accepted list is unexpectedly refused.
        ASSERT_TRUE(request) << name << ": " << request.errorText().toStdString();
        // With no --show the parse still succeeds, but with no window; that case is the plain
        // start.
        EXPECT_EQ(request->window, c.window) << name;
        EXPECT_EQ(request->member, c.member) << name;
    }
}

// The window opens on the named member (by name or MemberID), on the first of its type without
// one; a repeated name, a member of another type or one nobody carries is refused.
TEST(ShowRequest, AModuleWindowOpensOnTheMemberAsked) {
    test::MembersFixture f;
    f.open(kMembers);
    // The helper casts every window it is given to TModuleWindow, so it is only used on the module
    // windows below.
    const auto boundTo = [&](QWidget* w) {
        return qobject_cast<modules::TModuleWindow*>(w)->boundMemberId();
    };
    // The lower-case "keuken" finds the member named "Keuken", so names match without regard to
    // case.
    const auto keuken = showRequestedWindow(f.context, WindowId::KXW, QStringLiteral("keuken"));
    ASSERT_TRUE(keuken) << keuken.errorText().toStdString();
    EXPECT_TRUE((*keuken)->isVisible());
    EXPECT_EQ(boundTo(*keuken), QStringLiteral("1001Ke"));
    // A MemberID is accepted where a name is, here the third fixture member.
    const auto byId = showRequestedWindow(f.context, WindowId::KXW, QStringLiteral("1003Ga"));
    ASSERT_TRUE(byId);
    EXPECT_EQ(boundTo(*byId), QStringLiteral("1003Ga"));
    // With no member given, the window binds to the first member of its type, here the only BTQ
    // member.
    const auto first = showRequestedWindow(f.context, WindowId::BTQ, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(boundTo(*first), QStringLiteral("4001Dr"));

    // "Garage" is carried by two members, "Drukknop hal" belongs to a BTQ member rather than a KXW
    // one, and "Zolder" is carried by nobody; each is refused.
    for (const char* refused : {"Garage", "Drukknop hal", "Zolder"}) {
        const auto r = showRequestedWindow(f.context, WindowId::KXW, QString::fromUtf8(refused));
        EXPECT_FALSE(r) << refused;
    }
    // Config is not a module window, so asking it for a member is refused.
    EXPECT_FALSE(showRequestedWindow(f.context, WindowId::Config, QStringLiteral("Keuken")));
}

// Runs the built program as a child process, with an empty program folder so that no stored
// settings take part.
TEST(ShowRequest, TheProgramEndsWithTwoForAClassItHasNot) {
    test::TempDir appDir;
    test::ChildProcess zvr(QStringLiteral(ZVR_PATH),
                           {QStringLiteral("--appdir"), appDir.path(), QStringLiteral("--show"),
                            QStringLiteral("TNope")});
    const test::CliRun run = zvr.result();
    // Exit code 2 tells a refused request apart from a normal end with 0, and the reason goes to
    // standard error.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("no window of class TNope")) << run.err.toStdString();
}

// On a laptop's screen (1366x768) the main window opens within the screen: the program itself,
// on an offscreen screen of that size, says so of its own window.
TEST(ShowRequest, TheMainWindowFitsALaptopScreen) {
    test::TempDir appDir;
    test::TempDir work;
    // A screen description for Qt's offscreen platform, passed to the child through
    // QT_QPA_PLATFORM.
    const QString config = work.file(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One screen of 1366x768 at 96 dpi with device pixel ratio 1, so logical and physical pixels
    // agree.
    file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // The current value is kept so it can be put back once the child has been made.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    test::ChildProcess zvr(QStringLiteral(ZVR_PATH),
                           {QStringLiteral("--appdir"), appDir.path(), QStringLiteral("--show"),
                            QStringLiteral("TMainForm"), QStringLiteral("--screenshot"),
                            work.file(QStringLiteral("main.png"))});
    // Restored straight after making the child, so later tests in this process run on their own
    // platform setting.
    qputenv("QT_QPA_PLATFORM", platform);
    // The wait of 120000 ms leaves room for a slow start plus the screenshot.
    const test::CliRun run = zvr.result(120000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The program reports on one line of standard output: the class, "on 1366x768", and ": fits"
    // at the end when the window lies within the screen.
    const QString line = QString::fromUtf8(run.out).trimmed();
    EXPECT_TRUE(line.startsWith(QStringLiteral("TMainForm ")) &&
                line.contains(QStringLiteral(" on 1366x768 ")) &&
                line.endsWith(QStringLiteral(": fits")))
        << line.toStdString();
}

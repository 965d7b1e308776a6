/*
 * Tests the application's settings layer: the program and project ini files, the read-me notice,
 * speed buttons, start-menu entries, window class names, the configuration dialog's saving rules,
 * and the guard that logs exceptions escaping event handlers. Each file test works in a fresh
 * TempDir and writes its ini content byte for byte with writeFileBytes. That way missing files,
 * key case and odd values can be checked against the readers' defaults.
 */
#include "app/app_settings.h"
#include "app/config_settings.h"
#include "app/event_guard.h"
#include "app/speed_buttons.h"
#include "app/start_menu_entries.h"
#include "app/window_id.h"
#include "bus/connection.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace zvr;
using namespace zvr::app;
using zvr::test::TempDir;
using zvr::test::writeFileBytes;

// With no file at all, every option takes its default; the project folder comes from the second
// argument.
TEST(AppSettings, MissingFileReadsAsDefaults) {
    TempDir dir;
    const AppSettings s =
        readAppSettings(dir.file(QStringLiteral("zvr.ini")), QStringLiteral("/x"));
    EXPECT_EQ(s.ProjDir, QStringLiteral("/x"));
    EXPECT_FALSE(s.AppTouch);
    EXPECT_FALSE(s.AppTouchCode);
    EXPECT_FALSE(s.Logging);
    EXPECT_FALSE(s.UseLocalNav);
    EXPECT_TRUE(s.AutoUpdate);
    const SupportAddresses support = readSupportAddresses(dir.file(QStringLiteral("zvr.ini")));
    EXPECT_EQ(support.mail, QStringLiteral("support@zelvaron.example"));
    EXPECT_EQ(support.web, QStringLiteral("https://www.zelvaron.example"));
}

// APPTOUCH=2 reads as true because any nonzero number counts. Logging=x is no number and keeps its
// default. Section and key names match in any case.
TEST(AppSettings, KeysMatchWithoutRegardToCaseAndBooleansAreNonZero) {
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("zvr.ini"));
    writeFileBytes(ini, "[path]\nprojdir=/p\nAPPTOUCH=2\nAutoUpdate=0\nLogging=x\n"
                        "[support]\nmail=a@b.example\n");
    const AppSettings s = readAppSettings(ini, QStringLiteral("/x"));
    EXPECT_EQ(s.ProjDir, QStringLiteral("/p"));
    EXPECT_TRUE(s.AppTouch);
    EXPECT_FALSE(s.AutoUpdate);
    EXPECT_FALSE(s.Logging); // does not parse: the default
    EXPECT_EQ(readSupportAddresses(ini).mail, QStringLiteral("a@b.example"));
}

// The notice is skipped only when Trics is 1 and VerNr equals 1.0.0.20. An older VerNr, Trics=0, a
// missing Trics or an empty file all ask for it again.
TEST(AppSettings, ReadMeIsSuppressedOnlyByTricsOneOfThisVersion) {
    struct Case {
        const char* file;
        bool needed;
    };
    const Case cases[] = {
        {"", true},
        {"[Tips]\nTrics=1\nVerNr=1.0.0.20\n", false},
        {"[tips]\ntrics=1\nvernr=1.0.0.20\n", false},
        {"[Tips]\nTrics=1\nVernr=1.0.0.19\n", true},
        {"[Tips]\nTrics=0\nVerNr=1.0.0.20\n", true},
        {"[Tips]\nVerNr=1.0.0.20\n", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString ini = dir.file(QStringLiteral("zvr.ini"));
        writeFileBytes(ini, c.file);
        EXPECT_EQ(readMeNeeded(ini), c.needed) << c.file;
    }

    TempDir dir;
    const QString ini = dir.file(QStringLiteral("zvr.ini"));
    // Marking the notice seen writes Trics=1 with the current version. Writing false keeps VerNr
    // and only sets Trics to 0.
    ASSERT_TRUE(writeReadMeSeen(ini, true).ok());
    EXPECT_FALSE(readMeNeeded(ini));
    EXPECT_TRUE(readMeSuppressed(ini));
    ASSERT_TRUE(writeReadMeSeen(ini, false).ok());
    EXPECT_TRUE(readMeNeeded(ini));
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Tips"), QStringLiteral("VerNr")),
              QStringLiteral("1.0.0.20"));
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Tips"), QStringLiteral("Trics")),
              QStringLiteral("0"));
}

// Compared line by line so a failure names the line; the trailing blank after "herstellen." is
// part of the expected text.
TEST(AppSettings, ReadMeNoticeIsTheFixedTwentyOneLines) {
    const QStringList expected = {
        "Welkom,",
        "",
        "Vanaf versie 1.0.0.8 wordt het IP adres voor de communicatie niet meer opgeslagen in "
        "het centrale ini-bestand.",
        "De eerste keer dat je met deze versie opstart moet je dus het IP adres opnieuw ingeven.",
        "Vanaf dan zal dit project steeds met zijn eigen IP werken.",
        "Bij volgende updates blijft deze info dus bewaard.",
        "",
        "Als je netwerkgegevens niet correct zijn, of de netwerkmodule is niet meer bereikbaar, "
        "blijft de software",
        "toch proberen om de verbinding te herstellen. ",
        "Dit kan een tijdje duren, je zou de indruk kunnen hebben dat de software vast loopt.",
        "Dit is niet zo, heb geduld. Als de verbinding niet kan hersteld worden, zal de software "
        "een bericht weergeven.",
        "",
        "Bij een upgrade kan het gebeuren dat de datasets moeten aangepast worden.",
        "Het is mogelijk dat de software (meermaals) moet heropgestart worden.",
        "",
        "De vernieuwde handleiding is nog niet helemaal klaar, maar wel al beschikbaar.",
        "Deze wordt continu bijgewerkt. De recentste versie vind je steeds op de site.",
        "",
        "Succes,",
        "",
        "Het Zelvaron Team",
    };
    const QStringList& lines = readMeLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(AppSettings, ContactMailLinkIsEncoded) {
    // Spaces are percent-encoded as %20 in both the subject and the body.
    EXPECT_EQ(contactMailLink(QStringLiteral("support@zelvaron.example")),
              QStringLiteral("mailto:support@zelvaron.example?subject=Zelvaron%20Configuration%20"
                             "software&body=Opmerkingen%20betreffende%20Zelvaron%20Configuration"
                             "%20software"));
}

// 35 entries in a fixed order. A key present in Versions.ini gives its value, KXW_3 and gp_12
// here; every other key reads as its own code, as GLO2P does.
TEST(AppSettings, ModuleVersionsInReadingOrderMissingKeysReadAsTheCode) {
    TempDir dir;
    writeFileBytes(dir.file(QStringLiteral("Versions.ini")),
                   "[MemberVersions]\nKXW=KXW_3\ngp_=gp_12\n");
    // The folder is passed with a trailing separator.
    const ModuleVersions versions = readModuleVersions(dir.pathWithSeparator());
    ASSERT_EQ(versions.size(), 35);
    EXPECT_EQ(versions.first(), (QPair{QStringLiteral("KXW"), QStringLiteral("KXW_3")}));
    EXPECT_EQ(versions[1], (QPair{QStringLiteral("GLO2P"), QStringLiteral("GLO2P")}));
    EXPECT_EQ(versions.last(), (QPair{QStringLiteral("gp_"), QStringLiteral("gp_12")}));
}

// The defaults are 0 to 4 for the five buttons. 9 and 6 are kept because they index the ten
// choices, while 10, -1 and x fall outside and give that button's default: 1, 2 and 3.
TEST(SpeedButtons, ChoicesReadWithDefaultsForValuesOutsideTheList) {
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("zvr.ini"));
    EXPECT_EQ(readSpeedButtonChoices(ini), (SpeedButtonChoices{0, 1, 2, 3, 4}));
    writeFileBytes(ini, "[speedb]\nbutton1=9\nButton2=10\nButton3=-1\nButton4=x\nButton5=6\n");
    EXPECT_EQ(readSpeedButtonChoices(ini), (SpeedButtonChoices{9, 1, 2, 3, 6}));
    ASSERT_TRUE(writeSpeedButtonChoices(ini, {5, 6, 7, 8, 9}).ok());
    EXPECT_EQ(readSpeedButtonChoices(ini), (SpeedButtonChoices{5, 6, 7, 8, 9}));

    QStringList texts;
    for (const SpeedChoice& c : speedChoices())
        texts << c.text;
    EXPECT_EQ(texts, (QStringList{"PCTouchscreen", "iPhone App", "KXW", "BTQ", "AGD", "HVQ", "RVDK",
                                  "Oude logica", "Oude drukkn", "Oude thermo"}));
    // Index 6 is RVDK, the one choice checked here to have no window.
    EXPECT_FALSE(speedChoices()[6].window.has_value());
}

// Three boxes of 3, 14 and 12 entries. Entry 1.2 has no text after its number and no window. The
// set insert fails on any objectName seen before, so names must be unique across all boxes.
TEST(StartMenuEntries, BoxesAndNamesAreComplete) {
    const QList<StartMenuBox>& boxes = startMenuBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("1. Softwarefuncties ..."));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("2. Zelvaron Modules ..."));
    EXPECT_EQ(boxes[2].caption, QStringLiteral("3. Oude Modules ..."));
    EXPECT_EQ(boxes[0].entries.size(), 3);
    EXPECT_EQ(boxes[1].entries.size(), 14);
    EXPECT_EQ(boxes[2].entries.size(), 12);
    EXPECT_EQ(boxes[0].entries[1].caption, QStringLiteral("1.2 "));
    EXPECT_FALSE(boxes[0].entries[1].window.has_value());
    EXPECT_EQ(boxes[1].entries[9].caption, QStringLiteral("2.10 Code Klavier - NYF"));
    EXPECT_EQ(boxes[1].entries[9].window, WindowId::NYF);
    EXPECT_EQ(boxes[2].entries[11].window, WindowId::OldLogic);
    std::set<QString> names;
    for (const StartMenuBox& box : boxes) {
        for (const StartMenuEntry& e : box.entries)
            EXPECT_TRUE(names.insert(e.objectName).second) << e.objectName.toStdString();
    }
}

TEST(WindowIds, ClassNamesInCreationOrder) {
    const auto ids = allWindowIds();
    // The design's 57 windows in their creation order, then the program's own.
    ASSERT_EQ(ids.size(), 58u);
    EXPECT_EQ(windowClassName(ids.front()), QStringLiteral("TMainForm"));
    EXPECT_EQ(windowClassName(WindowId::Config), QStringLiteral("TConfig"));
    EXPECT_EQ(windowClassName(WindowId::iPhoneIndexer), QStringLiteral("TiPhoneIndexer"));
    // ids[56] is the 57th window, the last one of the design.
    EXPECT_EQ(windowClassName(ids[56]), QStringLiteral("TPCTouchRGB"));
    EXPECT_EQ(windowClassName(ids.back()), QStringLiteral("TCompareInstallation"));
}

namespace {

// A base configuration with the local endpoint chosen and every option set, which the tests then
// alter.
ConfigValues localEndpoint() {
    ConfigValues v;
    v.LanHost = QStringLiteral("lan.invalid");
    v.LanPort = QStringLiteral("10001");
    v.WanHost = QStringLiteral("wan.example");
    v.WanPort = QStringLiteral("10002");
    v.UseLocalIP = true;
    v.LocalIP = QStringLiteral("127.0.0.1");
    v.LocalPort = QStringLiteral("4001");
    v.AppTouch = true;
    v.Logging = true;
    v.UseLocalNav = true;
    v.UseLocalNavPath = QStringLiteral("/nav");
    v.AutoUpdate = false;
    return v;
}

} // namespace

// ProjSett.ini gets only the [Com] connection keys, and zvr.ini the [Path] options plus the local
// endpoint keys, each in a fixed order. saveConfigValues returns an empty text on success. The
// ConnectionSettings and AppSettings passed in are updated to match: the local endpoint becomes
// tcpHost and tcpPort, and the UseComPort set beforehand is cleared because serial is not chosen.
TEST(ConfigSettings, SavingWritesEveryKeyInOrderAndCopiesTheFields) {
    TempDir dir;
    const QString proj = dir.file(QStringLiteral("ProjSett.ini"));
    const QString zvr = dir.file(QStringLiteral("zvr.ini"));
    bus::ConnectionSettings c;
    c.UseComPort = true;
    AppSettings app;
    const ConfigValues v = localEndpoint();
    EXPECT_TRUE(saveConfigValues(v, proj, zvr, c, app).isEmpty());

    EXPECT_EQ(test::readFileBytes(proj).toStdString(),
              std::string("[Com]\nLanHost=lan.invalid\nLanPort=10001\nWanHost=wan.example\n"
                          "WanPort=10002\nLanCon=0\nWanCon=0\n"));
    EXPECT_EQ(test::readFileBytes(zvr).toStdString(),
              std::string("[Path]\nAppTouch=1\nAppTouchCode=0\nAutoUpdate=0\nLogging=1\n"
                          "UseLocalNav=1\nUseLocalNavPath=/nav\n\n"
                          "[Com]\nLocalIP=127.0.0.1\nLocalPort=4001\nUseLocalIP=1\n"
                          "UseComport=0\n"));
    EXPECT_TRUE(c.UseLocalIP);
    EXPECT_FALSE(c.UseComPort);
    EXPECT_EQ(c.tcpHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.tcpPort, 4001);
    EXPECT_EQ(c.WanPort, 10002);
    EXPECT_TRUE(app.AppTouch);
    EXPECT_TRUE(app.Logging);
    EXPECT_FALSE(app.AutoUpdate);
    EXPECT_EQ(app.UseLocalNavPath, QStringLiteral("/nav"));
}

// With both LAN and WAN ticked, only LanCon is kept. An unticked local IP leaves no LocalIP in
// zvr.ini, and an unticked UseLocalNav leaves no UseLocalNavPath while the path in AppSettings
// stays. Comport is written only when serial is chosen.
TEST(ConfigSettings, TransportRules) {
    struct Case {
        bool lan, wan, local, serial;
        bool LanCon, WanCon, UseLocalIP, UseComPort;
    };
    const Case cases[] = {
        {true, true, false, false, true, false, false, false}, // LAN wins over WAN
        {false, true, false, false, false, true, false, false},
        {false, false, false, true, false, false, false, true},
        {false, false, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        TempDir dir;
        bus::ConnectionSettings c;
        c.UseLocalIP = true; // unticked now: switched off
        AppSettings app;
        app.UseLocalNavPath = QStringLiteral("/kept");
        ConfigValues v = localEndpoint();
        v.UseLocalNav = false;
        v.LanCon = k.lan;
        v.WanCon = k.wan;
        v.UseLocalIP = k.local;
        v.UseComPort = k.serial;
        v.ComportPort = QStringLiteral("/dev/ttyUSB0");
        saveConfigValues(v, dir.file(QStringLiteral("ProjSett.ini")),
                         dir.file(QStringLiteral("zvr.ini")), c, app);
        EXPECT_EQ(c.LanCon, k.LanCon);
        EXPECT_EQ(c.WanCon, k.WanCon);
        EXPECT_EQ(c.UseLocalIP, k.UseLocalIP);
        EXPECT_EQ(c.UseComPort, k.UseComPort);
        const IniFile proj(dir.file(QStringLiteral("ProjSett.ini")));
        EXPECT_EQ(proj.readBool(QStringLiteral("Com"), QStringLiteral("LanCon"), false), k.LanCon);
        EXPECT_EQ(proj.readBool(QStringLiteral("Com"), QStringLiteral("WanCon"), false), k.WanCon);
        const IniFile zvr(dir.file(QStringLiteral("zvr.ini")));
        EXPECT_EQ(zvr.readBool(QStringLiteral("Com"), QStringLiteral("UseComport"), true),
                  k.serial);
        EXPECT_EQ(zvr.hasKey(QStringLiteral("Com"), QStringLiteral("Comport")), k.serial);
        EXPECT_FALSE(zvr.hasKey(QStringLiteral("Com"), QStringLiteral("LocalIP")));
        EXPECT_FALSE(zvr.hasKey(QStringLiteral("Path"), QStringLiteral("UseLocalNavPath")));
        EXPECT_EQ(app.UseLocalNavPath, QStringLiteral("/kept"));
    }
}

// An empty project path writes no ProjSett.ini, yet the connection settings in memory still take
// LanCon.
TEST(ConfigSettings, WithoutAProjectOnlyTheProgramFileIsWritten) {
    TempDir dir;
    bus::ConnectionSettings c;
    AppSettings app;
    ConfigValues v = localEndpoint();
    v.LanCon = true;
    v.UseLocalIP = false;
    EXPECT_TRUE(
        saveConfigValues(v, QString(), dir.file(QStringLiteral("zvr.ini")), c, app).isEmpty());
    EXPECT_TRUE(c.LanCon);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zvr.ini")});
}

// A bad local port is rejected only while UseLocalIP is on; the WAN port is checked either way.
// Empty text, 0, 65536, -1 and 10o01 are all refused.
TEST(ConfigSettings, PortsMustBeWholeNumbers) {
    ConfigValues v = localEndpoint();
    EXPECT_TRUE(portProblem(v).isEmpty());
    for (const char* bad : {"", "0", "65536", "10o01", "-1"}) {
        ConfigValues w = v;
        w.LocalPort = QString::fromLatin1(bad);
        EXPECT_FALSE(portProblem(w).isEmpty()) << bad;
        w.UseLocalIP = false; // an unused local port is not checked
        EXPECT_TRUE(portProblem(w).isEmpty()) << bad;
        w.WanPort = QString::fromLatin1(bad);
        EXPECT_FALSE(portProblem(w).isEmpty()) << bad;
    }
}

// The local IP takes precedence over WAN, and WAN over the LAN host, which is used when nothing
// else is chosen.
TEST(ConfigSettings, TelnetGoesToTheChosenInterface) {
    ConfigValues v;
    v.LanHost = QStringLiteral("lan.invalid");
    EXPECT_EQ(telnetHost(v), QStringLiteral("lan.invalid"));
    v.WanCon = true;
    v.WanHost = QStringLiteral("wan.example");
    EXPECT_EQ(telnetHost(v), QStringLiteral("wan.example"));
    v.UseLocalIP = true;
    v.LocalIP = QStringLiteral("local.invalid");
    EXPECT_EQ(telnetHost(v), QStringLiteral("local.invalid"));
    // Without a chosen interface: the design's default bus address (never connected to).
    EXPECT_EQ(telnetHost(ConfigValues{}), bus::kDefaultBusHost);
}

namespace {
// Collects each message as its category, a blank and its text while collectMessages is installed.
QStringList g_logged;
void collectMessages(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_logged << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
}
} // namespace

// The first handler throws a std::exception: it is logged under zvr.app with its text and the
// receiver's object name. The second throws an int with no receiver and is logged as an unknown
// error. The third returns true and logs nothing, so exactly two messages arrive. A handler that
// throws counts as not handled.
TEST(EventGuard, AnErrorThatEscapesAHandlerIsLoggedWithItsText) {
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    QObject receiver;
    receiver.setObjectName(QStringLiteral("btnThrows"));
    QEvent event(QEvent::User);
    int after = 0;
    const bool handled = deliverGuarded(
        [&]() -> bool {
            ++after;
            throw std::runtime_error("tabel niet gevonden");
        },
        &receiver, &event);
    EXPECT_FALSE(deliverGuarded([]() -> bool { throw 42; }, nullptr, nullptr));
    EXPECT_TRUE(deliverGuarded([] { return true; }, &receiver, &event));
    // The earlier handler is restored before the checks, since a failing ASSERT returns from the
    // test at once.
    qInstallMessageHandler(previous);

    EXPECT_FALSE(handled);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(g_logged.size(), 2);
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("zvr.app ")));
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("tabel niet gevonden")));
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("btnThrows")));
    EXPECT_TRUE(g_logged[1].contains(QStringLiteral("unknown error")));
}

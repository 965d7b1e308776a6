#include "bus/receive_fixture.h"

#include "data/datapacket/datapacket.h"
#include "data/text_tables.h"
#include "project/project_store.h"

#include <QSignalSpy>

using namespace zvr;
using bus::Function;
using zvr::test::readFileBytes;
using zvr::test::ReceiveFixture;
using zvr::test::writeFileBytes;

namespace {

// The log rows as "Nr|Date|Time|Aad|Agr|AName|AFct".
QStringList rowsOf(const QList<QList<QVariant>>& rows) {
    QStringList out;
    for (const QList<QVariant>& row : rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The rows of the log file once the waiting rows are written.
QStringList writtenRows(ReceiveFixture& f) {
    EXPECT_TRUE(f.dailyLog.flush().ok());
    return rowsOf(f.loggedRows());
}

} // namespace

TEST(TranslateData, NamesTheTelegramInTheMonitorLineAndTheLog) {
    struct Case {
        const char* what;
        Function f;
        int group;
        int byte0;
        const char* line;
        const char* idMon;
        const char* logRow; // Date|Time|Aad|Agr|AName|AFct
    };
    const Case cases[] = {
        {"member", Function::Set, 3, 25, "Set 3 25 - Keuken (14:5:9)", "3025Ke",
         "1-12-2012|14:5:9|25|3|Keuken|Set"},
        {"no member at that address", Function::Set, 3, 26, "Set 3 26 -   (14:5:9)", " ",
         "1-12-2012|14:5:9|26|3| |Set"},
        {"same address, other group", Function::Reset, 2, 25, "Reset 2 25 -   (14:5:9)", " ",
         "1-12-2012|14:5:9|25|2| |Reset"},
        {"data-carrying function from a member's address", Function::Value, 3, 25,
         "Value 3 25 -   (14:5:9)", " ", "1-12-2012|14:5:9|25|3| |Value"},
        {"Data", Function::Data, 3, 25, "Data 3 25 -   (14:5:9)", " ",
         "1-12-2012|14:5:9|25|3| |Data"},
        {"System names its sender", Function::System, 15, 255, "System 15 255 - Garage (14:5:9)",
         "15255Ga", "1-12-2012|14:5:9|255|15|Garage|System"},
        {"Null, group 0", Function::Null, 0, 1, "Null 0 1 - Hal (14:5:9)", "0001Hal",
         "1-12-2012|14:5:9|1|0|Hal|Null"},
    };
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    int nr = 0;
    for (const Case& c : cases) {
        f.receive(c.f, c.group, c.byte0);
        ++nr;
        EXPECT_EQ(f.lines.lines().constLast(), QString::fromUtf8(c.line)) << c.what;
        // The function's name is the monitor line's first word.
        const QString function = QString::fromUtf8(c.line).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(f.interpreter.functionMon(), function) << c.what;
        EXPECT_EQ(f.interpreter.lastInterpretation().functionName, function) << c.what;
        EXPECT_EQ(f.interpreter.IDMon(), QString::fromUtf8(c.idMon)) << c.what;
        EXPECT_EQ(f.interpreter.Msb(), c.group) << "Msb is reduced to the group";
        EXPECT_EQ(writtenRows(f).constLast(),
                  QString::number(nr) + QLatin1Char('|') + QString::fromUtf8(c.logRow))
            << c.what;
    }
    EXPECT_EQ(f.interpreter.ReadData(), nr);
}

// A graphic panel's touch as the simulator's touch control sends it: two misc-selects, the
// event and screen code (0x40 + screen - 1 for a touch), then the switch, each followed by
// the select of the panel. A Misc telegram carries data in byte 0, so its line names no
// member, even where one has that address (Hal at 0/1); the select names the panel.
// The sender is the member at the address now: a member renamed, moved, added or removed
// between two telegrams, the members loaded anew or closed, is named as it stands.
TEST(TranslateData, TheSenderIsTheMemberAsItStandsWhenTheTelegramComes) {
    ReceiveFixture f;
    data::Table& members = *f.members;
    const auto changeHal = [&](const char* column, const QVariant& value) {
        ASSERT_TRUE(members.gotoRow(members.findKey("cdsLookup1IndexMemberID", {"0001Hal"})));
        ASSERT_TRUE(members.setValue(QString::fromLatin1(column), value));
        ASSERT_TRUE(members.post().ok());
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int group;
        int byte0;
        const char* named;
    };
    const Step steps[] = {
        {"as loaded", [] {}, 0, 1, "Hal"},
        {"renamed", [&] { changeHal("Name", QStringLiteral("Inkomhal")); }, 0, 1, "Inkomhal"},
        {"moved away: the old address names nobody", [&] { changeHal("Address", 2); }, 0, 1, " "},
        {"moved: the new address names it", [] {}, 0, 2, "Inkomhal"},
        {"added where nobody was",
         [&] {
             ASSERT_TRUE(members.append());
             ASSERT_TRUE(members.setValue(QStringLiteral("MemberID"), QStringLiteral("0001Wc")));
             ASSERT_TRUE(members.setValue(QStringLiteral("Group"), 0));
             ASSERT_TRUE(members.setValue(QStringLiteral("Address"), 1));
             ASSERT_TRUE(members.setValue(QStringLiteral("Name"), QStringLiteral("Wc")));
             ASSERT_TRUE(members.post().ok());
         },
         0, 1, "Wc"},
        {"loaded anew",
         [&] {
             ASSERT_TRUE(members.loadRows({{"0001Be", 0, 1, "Berging", "KXW_3", true}}).ok());
         },
         0, 1, "Berging"},
        {"closed", [&] { members.close(); }, 0, 1, " "},
    };
    for (const Step& step : steps) {
        step.change();
        f.receive(Function::Set, step.group, step.byte0);
        EXPECT_EQ(f.interpreter.lastInterpretation().senderName, QString::fromUtf8(step.named))
            << step.what;
    }
}

TEST(TranslateData, APanelTouchReadsAsMiscDataAndTheSelectOfThePanel) {
    ReceiveFixture f;
    const bus::Sequence touch = {bus::Telegram::raw(0x40, 0x40), bus::Telegram::raw(25, 0xD3),
                                 bus::Telegram::raw(1, 0x40),    bus::Telegram::raw(25, 0xD3),
                                 bus::Telegram::raw(0x41, 0x40), bus::Telegram::raw(25, 0xD3)};
    for (const bus::Telegram& t : touch)
        f.interpreter.receiveTelegram(t);
    EXPECT_EQ(f.lines.lines(),
              (QStringList{"Misc 0 64 -   (14:5:9)", "Select 3 25 - Keuken (14:5:9)",
                           "Misc 0 1 -   (14:5:9)", "Select 3 25 - Keuken (14:5:9)",
                           "Misc 0 65 -   (14:5:9)", "Select 3 25 - Keuken (14:5:9)"}));
}

TEST(TranslateData, FunctionNamesComeFromTheTextTable) {
    test::TempDir appDir;
    test::writeFileBytes(appDir.file("Functions.ini"), "[FunctionText]\n3=Aan\n");
    const data::TextTables texts = data::TextTables::load(appDir.pathWithSeparator());
    ReceiveFixture f;
    f.interpreter.setTables({&texts, f.members.get(), nullptr, nullptr, nullptr});
    f.receive(Function::Set, 3, 25);
    f.receive(Function::Reset, 3, 25);
    EXPECT_EQ(f.lines.lines(),
              (QStringList{"Aan 3 25 - Keuken (14:5:9)", "Reset 3 25 - Keuken (14:5:9)"}));
}

TEST(TranslateData, ListIsClearedPast200LinesOnlyWithLoggingOff) {
    for (const bool logging : {false, true}) {
        ReceiveFixture f;
        f.interpreter.setLogging(logging);
        for (int i = 0; i < 200; ++i)
            f.receive(Function::Status, 1, i);
        EXPECT_EQ(f.lines.count(), 200);
        f.receive(Function::Status, 1, 200);
        EXPECT_EQ(f.lines.count(), logging ? 201 : 0) << "logging " << logging;
        EXPECT_EQ(f.dailyLog.rowCount(), logging ? 201 : 0);
        EXPECT_EQ(writtenRows(f).size(), logging ? 201 : 0);
    }
}

TEST(TranslateData, NothingIsLoggedWhileTheLogTableIsClosed) {
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    f.receive(Function::Set, 3, 25);
    ASSERT_TRUE(f.dailyLog.close().ok());
    f.receive(Function::Set, 3, 25);
    EXPECT_EQ(f.lines.count(), 2);
    EXPECT_FALSE(f.dailyLog.isOpen());
    EXPECT_EQ(f.loggedRows().size(), 1);
}

TEST(TranslateData, SetAndResetKeepTheTouchStateWhileTheButtonTableIsOpen) {
    ReceiveFixture f;
    // Closed button table: On_Off stays, the panel is still told.
    f.receive(Function::Set, 3, 25);
    EXPECT_TRUE(f.memberOn("3025Ke"));
    ASSERT_TRUE(f.buttons.open().ok());
    ASSERT_TRUE(f.members->locate("MemberID", "15255Ga"));
    // Set clears the flag, Reset sets it; other functions leave it.
    f.receive(Function::Set, 3, 25);
    EXPECT_FALSE(f.memberOn("3025Ke"));
    f.receive(Function::Toggle, 3, 25);
    EXPECT_FALSE(f.memberOn("3025Ke"));
    f.receive(Function::Reset, 3, 25);
    EXPECT_TRUE(f.memberOn("3025Ke"));
    f.receive(Function::Reset, 0, 1);
    EXPECT_TRUE(f.memberOn("0001Hal"));
    // A non-member changes nothing; the view's cursor stays where it was.
    f.receive(Function::Set, 9, 9);
    EXPECT_EQ(f.members->value("MemberID").toString(), QStringLiteral("15255Ga"));
    EXPECT_EQ(f.panel.told,
              (QStringList{"Set 3025Ke", "Set 3025Ke", "Reset 3025Ke", "Reset 0001Hal", "Set  "}));
    EXPECT_EQ(f.panel.comingIn, 5);
}

// A module being programmed with a Set or Reset in a slot: the bus carries it as the program
// sequence's payload, which is data, and the PC does not react to it. The monitor shows it.
TEST(TranslateData, APayloadOfAProgramSequenceIsNoCommandForTheTouchPanel) {
    ReceiveFixture f;
    f.receive(Function::Program, 1, 7); // the module 1/7 is programmed
    f.receive(Function::Set, 3, 25);    // its slot holds "Set 3/25"
    f.receive(Function::Null, 0, 42);   // into slot 42
    f.receive(Function::Program, 1, 7);
    f.receive(Function::Program, 3, 25); // a payload that looks like Program is data too
    f.receive(Function::Null, 0, 43);
    f.receive(Function::Reset, 3, 25); // and then a real command
    EXPECT_EQ(f.panel.told, (QStringList{"Reset 3025Ke"}));
    EXPECT_EQ(f.lines.count(), 7);
}

TEST(TranslateData, TelegramsHandedOverDuringInterpretationWaitTheirTurn) {
    ReceiveFixture f;
    test::WindowStandIn window;
    bus::ReadBackWait* wait = f.interpreter.router().registerWait("TKXW.cbAskAnd", &window);
    bus::ReadBackWait* andIn = f.interpreter.router().registerWait("TKXW.cbAskAndIn", &window);
    // The window's operation lets events run, and another telegram arrives meanwhile.
    window.operations["AskAnd"] = [&] {
        wait->arm();
        f.receive(Function::System, 15, 77);
        EXPECT_EQ(f.lines.count(), 1) << "not interpreted inside the first";
    };
    andIn->arm();
    f.receive(Function::System, 15, 5);
    EXPECT_EQ(f.lines.lines(),
              (QStringList{"System 15 5 -   (14:5:9)", "System 15 77 -   (14:5:9)"}));
    EXPECT_EQ(window.events, (QStringList{"edAskAndIn=5", "call AskAnd", "edAskAnd=77"}));
    EXPECT_EQ(f.interpreter.ReadData(), 2);
}

TEST(DailyLog, DateTellsTwoDaysSharingOneFileApartAndTheFileIsWritten) {
    // 1 December and 21 January give the same file name; the rows carry their date.
    EXPECT_EQ(project::busMonitorFileName(QDate(2012, 12, 1)), QStringLiteral("BusMon2012121.xml"));
    EXPECT_EQ(project::busMonitorFileName(QDate(2012, 1, 21)), QStringLiteral("BusMon2012121.xml"));
    EXPECT_EQ(project::busMonitorFileName(QDate(2012, 3, 5)), QStringLiteral("BusMon201235.xml"));

    ReceiveFixture f;
    f.interpreter.setLogging(true);
    f.dailyLog.setFlushIntervalMs(0);
    QSignalSpy written(&f.dailyLog, &bus::DailyLog::written);
    f.now = QDateTime(QDate(2012, 1, 21), QTime(9, 5, 7));
    f.receive(Function::Set, 3, 25);
    f.now = QDateTime(QDate(2012, 12, 1), QTime(23, 59, 59));
    f.receive(Function::Reset, 15, 255);
    f.receive(Function::Value, 4, 200);
    EXPECT_TRUE(f.loggedRows().isEmpty()) << "written when events run, not per row";
    ASSERT_TRUE(written.wait(5000));
    EXPECT_EQ(written.count(), 1);

    EXPECT_EQ(rowsOf(f.loggedRows()), (QStringList{"1|21-1-2012|9:5:7|25|3|Keuken|Set",
                                                   "2|1-12-2012|23:59:59|255|15|Garage|Reset",
                                                   "3|1-12-2012|23:59:59|200|4| |Value"}));
    // Nothing new: no write.
    EXPECT_TRUE(f.dailyLog.flush().ok());
    EXPECT_EQ(written.count(), 1);
}

TEST(DailyLog, RowsGoBeforeTheClosingTagsAndTheFileIsWhatAWholeWriteMakes) {
    // A day's file with two rows already: numbering goes on from them.
    ReceiveFixture f;
    const QList<datapacket::FieldDef> fields = f.log->toPacket().fields;
    QList<QList<QVariant>> rows = {{1, "1-12-2012", "8:0:0", 1, 0, "Hal", "Set"},
                                   {2, "1-12-2012", "8:0:1", 1, 0, "Hal", "Reset"}};
    ASSERT_TRUE(datapacket::writeFile(f.logFile, {fields, rows}).ok());
    f.log->close();
    ASSERT_TRUE(f.log->loadFromFile(f.logFile).ok());
    EXPECT_EQ(f.log->totalRowCount(), 0) << "the log holds no rows in memory";
    EXPECT_EQ(f.dailyLog.rowCount(), 2);

    f.interpreter.setLogging(true);
    // Texts that need escaping, and a name longer than its column, cut as a table cuts it.
    const QString name = QStringLiteral("Keuken & \"Hal\" <") + QString(44, QLatin1Char('x'));
    ASSERT_TRUE(f.members->locate("MemberID", "3025Ke"));
    ASSERT_TRUE(f.members->setValue("Name", name) && f.members->post().ok());
    f.receive(Function::Set, 3, 25);
    ASSERT_TRUE(f.dailyLog.flush().ok());
    rows.append({3, "1-12-2012", "14:5:9", 25, 3, name.left(50), "Set"});
    EXPECT_EQ(readFileBytes(f.logFile), datapacket::toBytes({fields, rows}));

    f.receive(Function::Reset, 15, 255);
    f.receive(Function::Value, 4, 200);
    ASSERT_TRUE(f.dailyLog.flush().ok());
    rows.append({4, "1-12-2012", "14:5:9", 255, 15, "Garage", "Reset"});
    rows.append({5, "1-12-2012", "14:5:9", 200, 4, " ", "Value"});
    EXPECT_EQ(readFileBytes(f.logFile), datapacket::toBytes({fields, rows}));
}

TEST(DailyLog, RowsWaitingAreWrittenBeforeTheTableIsBoundAgainOrClosed) {
    // The project store binds the table again (settings saved, project saved or switched):
    // it closes the table, then loads it from the day's file.
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    f.receive(Function::Set, 3, 25);
    f.receive(Function::Reset, 3, 25);
    ASSERT_TRUE(f.dailyLog.hasUnwrittenRows());
    f.log->close();
    EXPECT_EQ(f.loggedRows().size(), 2) << "written as the table closed";
    ASSERT_TRUE(f.log->loadFromFile(f.logFile).ok());
    f.receive(Function::Set, 0, 1);
    // The store's save writes the table: the rows are added, the file is not replaced.
    ASSERT_TRUE(f.log->saveToFile(f.logFile).ok());
    EXPECT_EQ(rowsOf(f.loggedRows()), (QStringList{"1|1-12-2012|14:5:9|25|3|Keuken|Set",
                                                   "2|1-12-2012|14:5:9|25|3|Keuken|Reset",
                                                   "3|1-12-2012|14:5:9|1|0|Hal|Set"}));
    // Bound to another file while rows wait: they go to the file they were logged for.
    f.receive(Function::Set, 0, 1);
    const QString other = f.dir.file(QStringLiteral("BusMon2012122.xml"));
    ASSERT_TRUE(datapacket::writeFile(other, {f.log->toPacket().fields, {}}).ok());
    f.log->close();
    ASSERT_TRUE(f.log->loadFromFile(other).ok());
    EXPECT_EQ(f.loggedRows().size(), 4);
    EXPECT_EQ(f.dailyLog.rowCount(), 0);
    EXPECT_EQ(f.dailyLog.file(), other);
}

TEST(DailyLog, AFileLeftWithoutItsClosingTagsIsMendedAfterItsLastWholeRow) {
    ReceiveFixture f;
    const QList<datapacket::FieldDef> fields = f.log->toPacket().fields;
    const QList<QList<QVariant>> rows = {{1, "1-12-2012", "8:0:0", 1, 0, "Hal", "Set"},
                                         {2, "1-12-2012", "8:0:1", 1, 0, "Hal", "Reset"}};
    const QByteArray whole = datapacket::toBytes({fields, rows});
    const QByteArray oneRow = datapacket::toBytes({fields, {rows[0]}});
    const QByteArray closing = datapacket::closingBytes();
    // Cut in the second row, cut in the closing tags after it, and a whole file that only
    // lacks the last line end (read, not cut: nothing is lost).
    const QByteArray cuts[] = {whole.left(oneRow.size() - closing.size() + 12),
                               whole.left(whole.size() - 6), whole.left(whole.size() - 1)};
    for (const QByteArray& cut : cuts) {
        writeFileBytes(f.logFile, cut);
        f.log->close();
        ASSERT_TRUE(f.log->loadFromFile(f.logFile).ok());
        const bool secondRowWhole = cut.size() > oneRow.size();
        EXPECT_EQ(readFileBytes(f.logFile), secondRowWhole ? whole : oneRow);
        EXPECT_EQ(f.dailyLog.rowCount(), secondRowWhole ? 2 : 1);
    }
}

TEST(DailyLog, AFileOfAnotherLayoutIsRewrittenOnceWithItsRowsKept) {
    // Fields in another order, Windows line ends: what another program may have written.
    ReceiveFixture f;
    writeFileBytes(f.logFile, "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
                              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\r\n"
                              "<FIELD attrname=\"AFct\" fieldtype=\"string\" WIDTH=\"20\"/>"
                              "<FIELD attrname=\"Nr\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"Date\" fieldtype=\"string\" WIDTH=\"20\"/>"
                              "<FIELD attrname=\"Time\" fieldtype=\"string\" WIDTH=\"20\"/>"
                              "<FIELD attrname=\"Aad\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"Agr\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"AName\" fieldtype=\"string\" WIDTH=\"50\"/>"
                              "</FIELDS><PARAMS/></METADATA><ROWDATA>\r\n"
                              "<ROW AFct=\"Set\" Nr=\"1\" Time=\"8:0:0\" Aad=\"1\" Agr=\"0\" "
                              "AName=\"Hal\"/>\r\n</ROWDATA></DATAPACKET>\r\n");
    f.log->close();
    ASSERT_TRUE(f.log->loadFromFile(f.logFile).ok());
    f.interpreter.setLogging(true);
    f.receive(Function::Set, 3, 25);
    EXPECT_EQ(writtenRows(f),
              (QStringList{"1||8:0:0|1|0|Hal|Set", "2|1-12-2012|14:5:9|25|3|Keuken|Set"}));
}

TEST(DailyLog, AFailedWriteIsTriedAgainAndCloseClosesEvenWhenItFails) {
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    f.blockLogFile();
    QSignalSpy failed(&f.dailyLog, &bus::DailyLog::writeFailed);
    f.receive(Function::Set, 3, 25);
    EXPECT_FALSE(f.dailyLog.flush().ok());
    EXPECT_TRUE(f.dailyLog.hasUnwrittenRows());
    f.unblockLogFile();
    EXPECT_TRUE(f.dailyLog.flush().ok());
    EXPECT_FALSE(f.dailyLog.hasUnwrittenRows());
    EXPECT_EQ(f.loggedRows().size(), 1);

    // Closing when the file cannot be written: closed, and the lost row is reported.
    f.blockLogFile();
    f.receive(Function::Set, 3, 25);
    EXPECT_FALSE(f.dailyLog.close().ok());
    EXPECT_FALSE(f.log->isOpen());
    ASSERT_EQ(failed.count(), 3);
    EXPECT_TRUE(failed.first().first().toString().startsWith(QStringLiteral("Cannot write")));
    EXPECT_TRUE(
        failed.last().first().toString().startsWith(QStringLiteral("Rows of the bus log lost: 1;")))
        << failed.last().first().toString().toStdString();
    f.unblockLogFile();
    EXPECT_EQ(f.loggedRows().size(), 1) << "the file is as it was";
}

TEST(DailyLog, TheInstallerHearsOfAFailureOnceNamingTheFileAndTheRowsWaitForTheNextWrite) {
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    QSignalSpy told(&f.dailyLog, &bus::DailyLog::installerWarning);
    QSignalSpy failed(&f.dailyLog, &bus::DailyLog::writeFailed);
    // The log's own retries come at once instead of after three seconds.
    f.dailyLog.setFlushIntervalMs(0);
    f.blockLogFile();
    f.receive(Function::Set, 3, 25);
    EXPECT_FALSE(f.dailyLog.flush().ok());
    ASSERT_EQ(told.count(), 1);
    const QString text = told.first().first().toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Het logboek van de busmonitor kan niet geschreven "
                                               "worden in \"") +
                                f.logFile + QLatin1Char('"')))
        << text.toStdString();
    EXPECT_TRUE(f.dailyLog.isFailing());

    // The retries of the same failure, by the log's own timer too, stay silent.
    const qsizetype failures = failed.count();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_GT(failed.count(), failures);
    f.receive(Function::Reset, 3, 25);
    EXPECT_FALSE(f.dailyLog.flush().ok());
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(f.dailyLog.rowCount(), 2);

    // Writable again: both rows reach the file, in order.
    f.unblockLogFile();
    ASSERT_TRUE(f.dailyLog.flush().ok());
    EXPECT_FALSE(f.dailyLog.isFailing());
    const auto rows = f.loggedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("Set"));
    EXPECT_EQ(rows[1][6].toString(), QStringLiteral("Reset"));

    // A failure after a write that succeeded is a new one: the installer hears of it.
    f.blockLogFile();
    f.receive(Function::Set, 3, 25);
    EXPECT_FALSE(f.dailyLog.flush().ok());
    EXPECT_EQ(told.count(), 2);
    f.unblockLogFile();
}

TEST(DailyLog, PausingWithRowsThatCannotBeWrittenKeepsThemAndTheLogOpen) {
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    QSignalSpy told(&f.dailyLog, &bus::DailyLog::installerWarning);
    f.blockLogFile();
    f.receive(Function::Set, 3, 25);
    f.receive(Function::Reset, 3, 25);
    EXPECT_FALSE(f.dailyLog.pause().ok());
    EXPECT_TRUE(f.log->isOpen());
    EXPECT_EQ(f.dailyLog.rowCount(), 2);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().toString(),
              bus::logKeptOpenText(f.logFile, 2, f.dailyLog.flush().errorText()));
    EXPECT_TRUE(told.first().first().toString().contains(f.logFile));
    EXPECT_EQ(told.count(), 1) << "a retry after the pause tells nothing new";

    f.unblockLogFile();
    ASSERT_TRUE(f.dailyLog.pause().ok());
    EXPECT_FALSE(f.log->isOpen());
    EXPECT_EQ(f.loggedRows().size(), 2);
}

TEST(DailyLog, RowsLostWhenTheTableClosesAreToldWithTheirNumberAndFile) {
    ReceiveFixture f;
    f.interpreter.setLogging(true);
    QSignalSpy told(&f.dailyLog, &bus::DailyLog::installerWarning);
    f.blockLogFile();
    f.receive(Function::Set, 3, 25);
    f.receive(Function::Set, 3, 25);
    f.receive(Function::Set, 3, 25);
    f.log->close();
    ASSERT_EQ(told.count(), 1);
    const QString text = told.first().first().toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("3 lijnen van het logboek van de busmonitor konden "
                                               "niet geschreven worden in \"") +
                                f.logFile + QStringLiteral("\" en zijn verloren.")))
        << text.toStdString();
    f.unblockLogFile();
}

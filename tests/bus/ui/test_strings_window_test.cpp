/*
 * Checks the window that builds up to eight test telegrams by hand and sends the ticked ones.
 * SenderFixture gives it a connection with no link up, a MonitorLines list already holding one
 * line, a fake platform that collects messages, a zvr.ini path in a temporary folder, and the
 * sixteen default function names. A QSignalSpy on the sender's sequenceSent records what would go
 * out. The tests cover the defaults, sending and saving, rejecting a bad field, and the function
 * chooser with its up and down buttons.
 */
#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "bus/ui/test_strings_window.h"
#include "common/function_names.h"
#include "common/ini_file.h"
#include "support/fake_platform.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::requireChild;

namespace {

// Sixteen entries, one default name per code 0 to 15; this is the chooser count the first test
// expects.
QStringList functionNames() {
    QStringList names;
    for (int i = 0; i < 16; ++i)
        names << defaultFunctionName(i);
    return names;
}

// The window on a fresh zvr.ini; whatever it sends is what the sender hands to the links
// (no link is up).
struct SenderFixture {
    test::TempDir dir;
    test::FakePlatform platform;
    bus::BusConnection bus;
    bus::MonitorLines lines;
    bus::TTestStrings window{bus, &lines, platform, dir.file("zvr.ini"), functionNames()};
    QSignalSpy sent{&bus.sender(), &bus::Sender::sequenceSent};

    SenderFixture() {
        // A line already in the list shows whether sending clears it.
        lines.addLine("Set 1 1 -   (1:1:1)");
        window.show();
    }
    template <class T> T* child(const QString& name) { return requireChild<T>(&window, name); }
    QLineEdit* edit(const char* prefix, int n) {
        return child<QLineEdit>(QString::fromLatin1(prefix) + QString::number(n));
    }
    QCheckBox* tick(int n) { return child<QCheckBox>("chk" + QString::number(n)); }
    void send() { child<QPushButton>("btnSend")->click(); }
    // Flattens every recorded emission's Sequence into hex telegrams joined by '|', so two
    // telegrams in one sequence read as "0f e0|0a d3".
    QString sentHex() const {
        QStringList out;
        for (const QList<QVariant>& args : sent)
            for (const bus::Telegram& t : args.first().value<bus::Sequence>())
                out << t.toHex();
        return out.join('|');
    }
};

} // namespace

TEST(TTestStrings, FirstShowGivesTheDefaultsInNamedControls) {
    SenderFixture f;
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Send TestStrings"));
    EXPECT_EQ(f.child<QGroupBox>("grpTestString")->title(), QStringLiteral("Create a TestString"));
    auto* send = f.child<QPushButton>("btnSend");
    EXPECT_EQ(send->text(), QStringLiteral("Send selected lines"));
    EXPECT_EQ(send->toolTip(), QStringLiteral("Zend geselecteerde lijnen"));
    for (int n = 1; n <= 8; ++n) {
        auto* chooser = f.child<QComboBox>("l" + QString::number(n));
        EXPECT_EQ(chooser->count(), 16);
        EXPECT_EQ(chooser->toolTip(), QStringLiteral("Selecteer de gewenste functie"));
        // Odd lines start as Data with function 14 and even lines as Select with function 13;
        // group and address start at 0.
        EXPECT_EQ(chooser->currentText(),
                  n % 2 ? QStringLiteral("Data") : QStringLiteral("Select"));
        EXPECT_EQ(f.edit("fct", n)->text(), n % 2 ? QStringLiteral("14") : QStringLiteral("13"));
        EXPECT_EQ(f.edit("gr", n)->text(), QStringLiteral("0"));
        EXPECT_EQ(f.edit("ad", n)->text(), QStringLiteral("0"));
        EXPECT_FALSE(f.tick(n)->isChecked());
    }
    EXPECT_EQ(f.child<QToolButton>("gr1Up")->toolTip(), QStringLiteral("Verhoog/verlaag de groep"));
    EXPECT_EQ(f.child<QToolButton>("ad1Down")->toolTip(),
              QStringLiteral("Verhoog/verlaag het adres"));
    EXPECT_FALSE(f.child<QAction>("mHelp")->isEnabled());
}

TEST(TTestStrings, SendsTheTickedLinesInOrderThenSaves) {
    SenderFixture f;
    // Line 1: the data byte 15 (version); line 2: select address 10 in group 3.
    f.edit("ad", 1)->setText("15");
    f.tick(1)->setChecked(true);
    f.edit("ad", 2)->setText("10");
    for (int i = 0; i < 3; ++i)
        f.child<QToolButton>("gr2Up")->click();
    f.tick(2)->setChecked(true);
    f.send();
    EXPECT_EQ(f.sentHex(), QStringLiteral("0f e0|0a d3"));
    EXPECT_EQ(f.sent.count(), 1) << "one sequence, sent as a unit";
    // Sending clears the monitor list and writes the window's fields to the TestSt section.
    EXPECT_EQ(f.lines.count(), 0) << "the monitor list is cleared first";
    const IniFile ini(f.dir.file("zvr.ini"));
    EXPECT_EQ(ini.readString("TestSt", "gr2"), QStringLiteral("3"));
    EXPECT_TRUE(ini.readBool("TestSt", "ck1", false));
    EXPECT_EQ(ini.readString("TestSt", "l2"), QStringLiteral("Select"));

    // Shown again: the saved lines come back.
    f.window.hide();
    f.edit("ad", 1)->setText("99");
    f.window.show();
    EXPECT_EQ(f.edit("ad", 1)->text(), QStringLiteral("15"));
}

TEST(TTestStrings, ABadFieldIsNamedAndNothingIsSent) {
    SenderFixture f;
    f.tick(1)->setChecked(true);
    f.tick(3)->setChecked(true);
    f.edit("gr", 3)->setText("3a");
    f.send();
    EXPECT_EQ(f.sent.count(), 0);
    ASSERT_EQ(f.platform.messages().size(), 1u);
    EXPECT_EQ(
        f.platform.messages().first().text,
        QStringLiteral("Lijn 3: \"3a\" in gr3 is geen geheel getal.\nEr is niets verzonden."));
    EXPECT_EQ(f.lines.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.dir.file("zvr.ini")));
}

TEST(TTestStrings, ChoosingAFunctionWritesItsCodeAndTheButtonsKeepTheRanges) {
    SenderFixture f;
    auto* chooser = f.child<QComboBox>("l4");
    // Activating index 3 writes code 3 into the function field.
    chooser->setCurrentIndex(3);
    emit chooser->activated(3);
    EXPECT_EQ(f.edit("fct", 4)->text(), QStringLiteral("3"));
    // The group stops at 15 and the address at 0; from 0, an Up click gives 1.
    f.edit("gr", 4)->setText("15");
    f.child<QToolButton>("gr4Up")->click();
    EXPECT_EQ(f.edit("gr", 4)->text(), QStringLiteral("15"));
    f.edit("ad", 4)->setText("0");
    f.child<QToolButton>("ad4Down")->click();
    EXPECT_EQ(f.edit("ad", 4)->text(), QStringLiteral("0"));
    f.child<QToolButton>("ad4Up")->click();
    EXPECT_EQ(f.edit("ad", 4)->text(), QStringLiteral("1"));

    // No line ticked: nothing sent, the list is still cleared and the keys saved on close.
    f.send();
    EXPECT_EQ(f.sent.count(), 0);
    EXPECT_EQ(f.lines.count(), 0);
    f.child<QAction>("mClose")->trigger();
    EXPECT_EQ(IniFile(f.dir.file("zvr.ini")).readString("TestSt", "l4"), QStringLiteral("Set"));
}

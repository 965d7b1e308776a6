/*
 * Exercises the TCreateMember dialog on a fresh project. The fixture first writes a Versions.ini
 * into the program folder and only then builds the dialog over the fixture's platform, data and
 * store. Each test picks an entry in cbNewMember, checks the fields the dialog fills in, types the
 * remaining fields and presses a create button. Results are read from the members table, from the
 * member's action file and from the fake platform's message list. The second test covers the
 * paired entry, which shows a second member group.
 */
#include "common/ini_file.h"
#include "members/ui/create_member.h"
#include "creation_fixture.h"
#include "support/widget_support.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zvr;
using zvr::test::requireChild;

namespace {

// Adds a dialog to the MembersProject fixture; the base's project is already open when the
// constructor body runs.
struct Window : test::MembersProject {
    members::TCreateMember* dialog = nullptr;

    Window() {
        IniFile versions(appDir.file(QStringLiteral("Versions.ini")));
        // Each line is one section, key and value to write into Versions.ini: the two Current
        // keys, two KXW versions with empty values, and two member-type names.
        const struct {
            const char *section, *key, *value;
        } lines[] = {{"Current", "KXW", "KXW_3"},
                     {"Current", "Rolluik", "KXW_3"},
                     {"KXW", "KXW_2", ""},
                     {"KXW", "KXW_3", ""},
                     {"MemberTypeDutch", "1", "Relais"},
                     {"MemberTypeDutch", "20", "Rolluik"}};
        for (const auto& l : lines) {
            // Each write's status is checked on its own, so a write that fails shows up as a
            // failure at the entry that caused it.
            EXPECT_TRUE(versions
                            .writeString(QString::fromLatin1(l.section), QString::fromLatin1(l.key),
                                         QString::fromLatin1(l.value))
                            .ok());
        }
        // Built after Versions.ini is written; the first test expects two entries in cbNewMember
        // as soon as the dialog exists, with no other step in between.
        dialog = new members::TCreateMember(appDir.pathWithSeparator(), platform, data, store);
    }
    // The dialog is deleted in the destructor body, which runs before the base's platform, data
    // and store are destroyed.
    ~Window() { delete dialog; }

    template <class T> T* child(const char* name) {
        return requireChild<T>(dialog, QString::fromLatin1(name));
    }
    // setCurrentText alone does not emit Qt's activated signals, so textActivated is emitted by
    // hand to make the dialog react as it would to a user's pick.
    void choose(const char* entry) {
        auto* list = child<QComboBox>("cbNewMember");
        list->setCurrentText(QString::fromLatin1(entry));
        emit list->textActivated(QString::fromLatin1(entry));
    }
    QString text(const char* name) { return child<QLineEdit>(name)->text(); }
    void type(const char* name, const char* value) {
        child<QLineEdit>(name)->setText(QString::fromUtf8(value));
    }
};

} // namespace

TEST(CreateMemberWindow, ARelayIsCreatedFromTheFieldsAndARepeatIsRefused) {
    Window w;
    // Two entries, matching the two keys written under Current.
    EXPECT_EQ(w.child<QComboBox>("cbNewMember")->count(), 2);
    w.dialog->show();
    // Showing the dialog is expected to switch the members table to its version index.
    EXPECT_EQ(w.members().activeIndex(), QStringLiteral("cdsMembersIndexVersion"));

    w.choose("KXW");
    auto* versions = w.child<QComboBox>("cbMemberVersion");
    EXPECT_EQ(versions->count(), 2);
    // The version list holds both KXW versions and preselects the one that Current names for KXW.
    EXPECT_EQ(versions->currentText(), QStringLiteral("KXW_3"));
    EXPECT_EQ(w.text("edMembertype"), QStringLiteral("1"));
    EXPECT_EQ(w.text("edPicture"), QStringLiteral("KXW.BMP"));
    EXPECT_EQ(w.child<QLabel>("lblCreateText")->text(),
              QStringLiteral("Een Relais zal aangemaakt worden."));
    EXPECT_FALSE(w.child<QGroupBox>("gbSecondMember")->isVisibleTo(w.dialog));

    // Fixes the fake clock before the first create; the second create is made one second later
    // through advanceNow.
    w.platform.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 41, 7, 250)));
    w.type("edMemberName", "Keuken");
    w.type("edMemberGroup", "1");
    w.type("edMemberAddress", "17");
    w.child<QPushButton>("btnCreate")->click();
    EXPECT_TRUE(w.platform.messages().isEmpty());
    EXPECT_EQ(w.members().totalRowCount(), 1);
    // Creating one member also writes its 126 preset rows into KXW.xml, the count DefaultRows
    // lists for TKXW.
    EXPECT_EQ(w.readBack(QStringLiteral("KXW.xml")).rows.size(), 126);
    // btnCreate leaves the dialog open and reports the created name in lblCreated.
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_EQ(w.child<QLabel>("lblCreated")->text(), QStringLiteral("Aangemaakt: Keuken"));

    w.platform.advanceNow(1000);
    // The fields still hold group 1 and address 17, so the repeat is refused with one warning and
    // the member count stays at 1.
    w.child<QPushButton>("btnCreate")->click();
    ASSERT_EQ(w.platform.messages().size(), 1);
    EXPECT_EQ(w.platform.messages().first().kind, MessageKind::Warning);
    EXPECT_EQ(w.platform.messages().first().text, members::creation_messages::kPlaceTaken);
    EXPECT_EQ(w.members().totalRowCount(), 1);

    // "Zoek vrij adres?" proposes the first free address of the group.
    w.child<QPushButton>("btnFindFreeAddress")->click();
    // With a member on address 17 in group 1, the first free address proposed is 1, and a message
    // naming group 1 and address 1 is added last.
    EXPECT_EQ(w.text("edMemberAddress"), QStringLiteral("1"));
    EXPECT_EQ(w.platform.messages().last().text, members::freeAddressMessage(1, 1));

    // Puts a filter on the members table so the test can show that closing the dialog clears it.
    ASSERT_TRUE(w.members().applyFilter(QStringLiteral("Group = 3")).ok());
    // reject is expected to clear the filter and put back the group/address index.
    w.dialog->reject();
    EXPECT_FALSE(w.members().isFiltered());
    EXPECT_EQ(w.members().activeIndex(), QStringLiteral("cdsMembersIndexGroupAddress"));
}

TEST(CreateMemberWindow, ARollShutterEntryShowsTheSecondMemberAndNamesThePair) {
    Window w;
    w.choose("Rolluik");
    EXPECT_TRUE(w.child<QGroupBox>("gbSecondMember")->isVisibleTo(w.dialog));
    // The dialog widens to kPairWidth to make room for the second member's group.
    EXPECT_EQ(w.dialog->width(), members::TCreateMember::kPairWidth);
    EXPECT_EQ(w.child<QComboBox>("cbMemberVersion")->count(), 2); // the relay versions
    // The version list for the second member preselects the version that Current names for
    // Rolluik.
    EXPECT_EQ(w.child<QComboBox>("cbRolMemberVersion")->currentText(), QStringLiteral("KXW_3"));
    w.type("edMemberName", "Keuken");
    w.child<QPushButton>("btnMakeTexts")->click();
    // btnMakeTexts adds a suffix to the typed name for each member of the pair, "Op" for the first
    // and "Neer" for the second.
    EXPECT_EQ(w.text("edMemberName"), QStringLiteral("Keuken Op"));
    EXPECT_EQ(w.text("edRolMemberName"), QStringLiteral("Keuken Neer"));
    w.type("edMemberAddress", "4");
    w.type("edRolMemberAddress", "5");
    // From addresses 4 and 5, one press moves both by 2, to 6 and 7, so the pair stays on
    // consecutive addresses.
    w.child<QPushButton>("btnAddressPlus")->click();
    EXPECT_EQ(w.text("edMemberAddress"), QStringLiteral("6"));
    EXPECT_EQ(w.text("edRolMemberAddress"), QStringLiteral("7"));

    w.child<QPushButton>("btnCreateAndClose")->click();
    EXPECT_TRUE(w.platform.messages().isEmpty());
    EXPECT_EQ(w.members().totalRowCount(), 2);
    EXPECT_EQ(w.dialog->result(), QDialog::Accepted);
    // Both members get their own 126 relay rows in the same KXW.xml, 252 rows in all.
    EXPECT_EQ(w.readBack(QStringLiteral("KXW.xml")).rows.size(), 2 * 126);
}

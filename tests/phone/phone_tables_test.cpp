/*
 * Tests the phone's tables on a fixture with three members in the lookup table and one screen
 * holding one button. The tests cover each table's column definitions and their round trip through
 * a file, and the error for a file that lacks a column. They check the four action rows a new
 * button gets, and how lsb and msb are recomputed from the member or the data fields on every
 * post. They also cover the calculated button and reaction columns, the read-only lookup table,
 * and how takePhoneButtonMember and savePhoneButton fill a button from its action and its form.
 */
#include "pctouch/table_round_trip.h"
#include "pctouch/touch_rows.h"
#include "phone/phone_button.h"
#include "phone/phone_tables.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::data;
using namespace zvr::phone;
using pctouch::kAad;
using pctouch::kActionCapt;
using pctouch::kActive;

namespace {

// An invalid QVariant, used to check that a stored cell stays empty.
const QVariant none;

// The phone tables with one screen and two members in the view: Keuken (3/25, on) and
// Garage (1/201, off).
class PhoneTablesTest : public ::testing::Test {
protected:
    // Hal sits at address 0, so the tests can show that address 0 still counts as a target. Garage
    // is off, which gives a button shown as inactive.
    void SetUp() override {
        ASSERT_TRUE(t.cdsLookup1()
                        ->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true},
                                    {"1201Ga", 1, 201, "Garage", "BTQ_1", false},
                                    {"2000Ha", 2, 0, "Hal", "KXW_2", false}})
                        .ok());
        for (Table* table : {t.cdsIPhoneNav(), t.cdsIPhoneBut(), t.cdsIPhoneAct(),
                             t.cdsIPhoneReact(), t.cdsSettings()})
            ASSERT_TRUE(table->open().ok());
        ASSERT_TRUE(t.appendNavigation("Keuken", QTime(7, 6, 5, 4)).ok());
        ASSERT_TRUE(t.appendButton(QTime(7, 6, 5, 4)).ok());
    }

    PhoneTables t;
};

// Each string lists the columns as name, type and size, in file order. Comparing against
// phoneTableNames().size() makes sure no table goes untested.
TEST_F(PhoneTablesTest, EveryTableWritesItsColumnsAndReadsBackTheSameRows) {
    const QList<std::pair<QString, QString>> cases = {
        {"cdsIPhoneNav", "Name:string:20 Screen:string:20 Caption:string:40 Button:boolean "
                         "Indexer:i4"},
        {"cdsIPhoneBut",
         "Name:string:20 Screen:string:20 Caption:string:50 ActionCapt:string:50 "
         "ButCap:string:50 Active:boolean ActionID:string:20 Indexer:i4 StartIt:string:100 "
         "BtnName:string:50 Group:i4 Address:i4 Dim:i4"},
        {"cdsIPhoneAct",
         "Name:string:20 Button:string:20 Screen:string:20 Register:i4 ActionID:string:20 "
         "Function:i4 Flank:i4 On_Off:boolean DataAd:i4 DataGr:i4 DataName:string:20 lsb:i4 "
         "msb:i4 Aad:i4"},
        {"cdsIPhoneReact",
         "IPhoneModuleID:string:20 ActionID:string:20 Function:i4 Flank:i4 On_Off:boolean "
         "DataAd:i4 DataGr:i4 DataName:string:20 PCFunct:string:20 StartIt1:string:100 "
         "StartIt2:string:100 StartIt3:string:100 StartIt4:string:100"},
        {"cdsSettings", "ProjectName:string:200 Comfort1:string:20 Comfort2:string:20 "
                        "Comfort3:string:20 Comfort4:string:20"},
        {"cdsLookup1", "MemberID:string:20 Group:i2 Address:i4 Name:string:100 "
                       "Version:string:20 On_Off:boolean"},
    };
    ASSERT_EQ(phoneTableNames().size(), cases.size());
    for (const auto& [name, fields] : cases) {
        // A fresh set of tables, so the round trip compares only the rows it writes itself.
        PhoneTables fresh; // rows of their own, free of the fixture's
        Table* table = fresh.table(name);
        ASSERT_TRUE(table) << name.toStdString();
        test::expectRoundTrip(*table, fields,
                              [name = name] { return createPhoneTableDefinition(name); });
    }
    // A table name from the other panel has no phone definition.
    EXPECT_EQ(createPhoneTableDefinition("cdsPCTouchNav"), nullptr);
}

// The messages on which the project store deletes the phone's button and action files.
TEST_F(PhoneTablesTest, FilesLackingAColumnNameTableAndColumn) {
    test::expectMissingColumnError(*t.cdsIPhoneAct(), "Aad", "cdsIPhoneAct: Field 'Aad' not found");
    test::expectMissingColumnError(*t.cdsIPhoneBut(), "BtnName",
                                   "cdsIPhoneBut: Field 'BtnName' not found");
    test::expectMissingColumnError(*t.cdsIPhoneBut(), "Group",
                                   "cdsIPhoneBut: Field 'Group' not found");
}

// The button and action tables follow the selected navigation row. They go empty when a new screen
// is appended and refill when the cursor returns to the first screen.
TEST_F(PhoneTablesTest, NewButtonHasFourActionRowsOfItsScreen) {
    Table& nav = *t.cdsIPhoneNav();
    Table& but = *t.cdsIPhoneBut();
    Table& act = *t.cdsIPhoneAct();
    EXPECT_EQ(nav.value("Name"), "Nav1564");
    EXPECT_EQ(nav.value("Screen"), "Nav1564");
    EXPECT_EQ(nav.value("Indexer"), 1);
    EXPECT_EQ(nav.value("Caption"), "Keuken");
    EXPECT_EQ(but.value("Name"), "bt1564");
    EXPECT_EQ(but.value("Screen"), "Nav1564");
    EXPECT_EQ(but.value("Indexer"), 1);
    ASSERT_EQ(act.recordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(act.moveTo(i));
        EXPECT_EQ(act.value("Register"), i + 1);
        EXPECT_EQ(act.value("Name"), "Nav1564bt1564");
        EXPECT_EQ(act.value("Button"), "bt1564");
        EXPECT_EQ(act.value("Screen"), "Nav1564");
        EXPECT_EQ(act.value("On_Off"), false);
    }

    // A second screen shows neither the button nor its actions.
    ASSERT_TRUE(t.appendNavigation("Garage", QTime(7, 6, 6, 0)).ok());
    EXPECT_EQ(but.recordCount(), 0);
    EXPECT_EQ(act.recordCount(), 0);
    ASSERT_TRUE(nav.first());
    EXPECT_EQ(but.recordCount(), 1);
    EXPECT_EQ(act.recordCount(), 4);
}

// lsb is the member's address and msb is the function plus the group: 48 + 3 = 51. Aad is shown as
// 25 but is stored as an empty cell.
TEST_F(PhoneTablesTest, StoredActionRowCarriesTheBytesThePhoneSends) {
    Table& act = *t.cdsIPhoneAct();
    ASSERT_TRUE(act.first());
    // A member at address 25, group 3, function Set.
    ASSERT_TRUE(act.setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(act.setValue("Function", 48));
    ASSERT_TRUE(act.post().ok());
    EXPECT_EQ(act.value("Aad"), 25); // the design's name; the file's column stays empty
    EXPECT_EQ(act.value(kAad), 25);
    EXPECT_EQ(act.value("lsb"), 25);
    EXPECT_EQ(act.value("msb"), 51);
    EXPECT_EQ(act.storedRows().constFirst().at(act.storedColumns().indexOf(act.columnIndex("Aad"))),
              none);

    // A data telegram: its own address and group.
    ASSERT_TRUE(act.setValue("ActionID", "DATAW"));
    ASSERT_TRUE(act.setValue("DataAd", 12));
    ASSERT_TRUE(act.setValue("DataGr", 2));
    ASSERT_TRUE(act.setValue("Function", 224));
    ASSERT_TRUE(act.post().ok());
    EXPECT_EQ(act.value("lsb"), 12);
    EXPECT_EQ(act.value("msb"), 226);
    EXPECT_EQ(act.value("AFct"), "Data");

    // No target (no member or an unknown one): the bytes stay as they were.
    for (const char* actionId : {"", "9999Weg"}) {
        ASSERT_TRUE(act.setValue("ActionID", actionId));
        ASSERT_TRUE(act.setValue("Function", 16));
        ASSERT_TRUE(act.post().ok());
        EXPECT_EQ(act.value("lsb"), 12) << actionId;
        EXPECT_EQ(act.value("msb"), 226) << actionId;
    }

    // A member at address 0 is a target like any other: Reset to 2/0.
    ASSERT_TRUE(act.setValue("ActionID", "2000Ha"));
    ASSERT_TRUE(act.setValue("Function", 32));
    ASSERT_TRUE(act.post().ok());
    EXPECT_EQ(act.value("lsb"), 0);
    EXPECT_EQ(act.value("msb"), 34);
}

// The cases run in order on one row. The last case, an unknown member, only passes because it
// keeps the 7 and 68 left by the MISCW case (7, and 64 + 4). Function 0 on Hal still gives msb 0 +
// 2 = 2.
TEST_F(PhoneTablesTest, BytesAreRecomputedOnEveryStore) {
    Table& act = *t.cdsIPhoneAct();
    ASSERT_TRUE(act.first());
    struct Case {
        const char* actionId;
        int function, dataAd, dataGr, lsb, msb;
    };
    // Data and Misc rows aim at the address and group they carry; a target that is no member
    // leaves the bytes as they were.
    const Case cases[] = {{"3025Ke", 48, 0, 0, 25, 51}, {"3025Ke", 16, 0, 0, 25, 19},
                          {"2000Ha", 48, 0, 0, 0, 50},  {"1201Ga", 48, 0, 0, 201, 49},
                          {"2000Ha", 0, 0, 0, 0, 2},    {"DATAW", 224, 15, 0, 15, 224},
                          {"MISCW", 64, 7, 4, 7, 68},   {"9999Weg", 16, 1, 1, 7, 68}};
    for (const Case& c : cases) {
        ASSERT_TRUE(act.setValue("ActionID", c.actionId));
        ASSERT_TRUE(act.setValue("Function", c.function));
        ASSERT_TRUE(act.setValue("DataAd", c.dataAd));
        ASSERT_TRUE(act.setValue("DataGr", c.dataGr));
        ASSERT_TRUE(act.post().ok());
        EXPECT_EQ(act.value("lsb"), c.lsb) << c.actionId << ' ' << c.function;
        EXPECT_EQ(act.value("msb"), c.msb) << c.actionId << ' ' << c.function;
    }
}

// "NoAction" gives an empty caption but counts as active. An empty or unknown ActionID gives both
// empty and inactive. The named columns must read the same as kActionCapt and kActive.
TEST_F(PhoneTablesTest, ButtonShowsItsMembersNameAndState) {
    Table& but = *t.cdsIPhoneBut();
    const std::tuple<const char*, const char*, bool> cases[] = {{"3025Ke", "Keuken", true},
                                                                {"1201Ga", "Garage", false},
                                                                {"NoAction", "", true},
                                                                {"", "", false},
                                                                {"9999Weg", "", false}};
    for (const auto& [actionId, caption, active] : cases) {
        ASSERT_TRUE(but.setValue("ActionID", actionId));
        ASSERT_TRUE(but.post().ok());
        EXPECT_EQ(but.value("ActionCapt"), caption) << actionId;
        EXPECT_EQ(but.value("Active"), active) << actionId;
        EXPECT_EQ(but.value(kActionCapt), but.value("ActionCapt"));
        EXPECT_EQ(but.value(kActive), but.value("Active"));
    }
}

// A reaction row looks up its member like an action row does: address, group and name come from
// Garage, and AFct gives the function's name.
TEST_F(PhoneTablesTest, ReactionRowShowsItsTarget) {
    Table& react = *t.cdsIPhoneReact();
    ASSERT_TRUE(react.append());
    ASSERT_TRUE(react.setValue("ActionID", "1201Ga"));
    ASSERT_TRUE(react.setValue("Function", 16));
    ASSERT_TRUE(react.post().ok());
    EXPECT_EQ(react.value("Aad"), 201);
    EXPECT_EQ(react.value("Agr"), 1);
    EXPECT_EQ(react.value("AName"), "Garage");
    EXPECT_EQ(react.value("AFct"), "Reset");

    // The phone's view of the members is only read.
    EXPECT_FALSE(t.cdsLookup1()->append());
    EXPECT_FALSE(t.cdsLookup1()->setValue("Name", "Keuken 2"));
}

// takePhoneButtonMember reads the action row of the given register and copies its member into the
// button. An empty caption is replaced by the member's name, and Group, Address and Dim are set as
// well. shownSymbol stays kLampSymbol even though Dim is 0.
TEST_F(PhoneTablesTest, ChosenMemberBringsGroupAddressAndSymbol) {
    Table& act = *t.cdsIPhoneAct();
    Table& but = *t.cdsIPhoneBut();
    ASSERT_TRUE(act.locate("Register", 1));
    ASSERT_TRUE(act.setValue("ActionID", "3025Ke"));
    ASSERT_TRUE(act.setValue("Function", 48));
    ASSERT_TRUE(act.post().ok());
    const auto taken = takePhoneButtonMember(touchTables(t), 1, "");
    ASSERT_TRUE(taken.ok() && taken->has_value());
    EXPECT_EQ((*taken)->member.actionId, "3025Ke");
    EXPECT_EQ((*taken)->caption, "Keuken");
    EXPECT_EQ(but.value("ButCap"), "Keuken");
    EXPECT_EQ(but.value("Group"), 3);
    EXPECT_EQ(but.value("Address"), 25);
    EXPECT_EQ(but.value("Dim"), 0);
    EXPECT_EQ((*taken)->shownSymbol, kLampSymbol); // the drop-down shows "Lamp" all the same

    // The symbol follows the function and the address (a data telegram's own address).
    struct Case {
        int function, address, dim;
    };
    // The cases repeat three from symbolFor. With DATAW, Address comes from DataAd, and the given
    // caption "Spots" is kept.
    for (const Case c : {Case{128, 100, 1}, Case{48, 100, 0}, Case{48, 230, 1}}) {
        ASSERT_TRUE(act.locate("Register", 2));
        ASSERT_TRUE(act.setValue("ActionID", "DATAW"));
        ASSERT_TRUE(act.setValue("DataAd", c.address));
        ASSERT_TRUE(act.setValue("Function", c.function));
        ASSERT_TRUE(act.post().ok());
        const auto row = takePhoneButtonMember(touchTables(t), 2, "Spots");
        ASSERT_TRUE(row.ok() && row->has_value());
        EXPECT_EQ((*row)->caption, "Spots"); // a given caption stays
        EXPECT_EQ(but.value("Dim"), c.dim) << c.function << '/' << c.address;
        EXPECT_EQ(but.value("Address"), c.address);
    }

    // Saving with the drop-down on "Stopcontact": Dim 2; the label is the automatic caption.
    const auto saved = savePhoneButton(but, {"", "3025Ke", "Keuken", 2});
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(*saved, pctouch::ButtonSave::Saved);
    EXPECT_EQ(but.value("Dim"), 2);
    EXPECT_EQ(but.value("BtnName"), "Keuken");
    EXPECT_EQ(but.value("ButCap"), "");
    ASSERT_TRUE(savePhoneButton(but, {"Spots", "", "Keuken", 1}).ok());
    EXPECT_EQ(but.value("ActionID"), "NoAction");
    EXPECT_EQ(but.value("BtnName"), "Spots");
    // Neither caption nor member: nothing stored.
    const auto refused = savePhoneButton(but, {"", "", "Keuken", 3});
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(*refused, pctouch::ButtonSave::NoIdentity);
    EXPECT_EQ(but.value("Dim"), 1);
}

} // namespace

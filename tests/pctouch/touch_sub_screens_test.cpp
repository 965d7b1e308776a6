// The member column of the panel's climate, clock and colour screens.
#include "data/project_tables.h"
#include "data/table.h"
#include "pctouch/touch_sub_screens.h"
#include "support/members_file.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::pctouch;

TEST(TouchSubScreens, TheColumnFillsTwoColumnsAndNoThird) {
    struct Case {
        SubScreen screen;
        int index; // 0-based
        QPoint at;
    };
    // 768 high: the 13th button starts the second column, on the colour screen the 12th.
    const QList<QPoint> climate = memberButtonPositions(30, 768, SubScreen::Climate);
    const QList<QPoint> colour = memberButtonPositions(30, 768, SubScreen::Colour);
    for (const Case& c :
         {Case{SubScreen::Climate, 0, {5, 5}}, Case{SubScreen::Climate, 11, {5, 665}},
          Case{SubScreen::Climate, 12, {115, 5}}, Case{SubScreen::Climate, 13, {115, 65}},
          Case{SubScreen::Colour, 0, {5, 56}}, Case{SubScreen::Colour, 10, {5, 656}},
          Case{SubScreen::Colour, 11, {115, 56}}}) {
        const QList<QPoint>& list = c.screen == SubScreen::Colour ? colour : climate;
        ASSERT_GT(list.size(), c.index);
        EXPECT_EQ(list[c.index], c.at) << c.index;
    }
    // Two columns of twelve (eleven on the colour screen); the rest gets no button.
    EXPECT_EQ(climate.size(), 24);
    EXPECT_EQ(colour.size(), 22);
    EXPECT_EQ(memberColumnWidth(SubScreen::Clock), 110);
    EXPECT_EQ(memberColumnWidth(SubScreen::Colour), 220);
}

TEST(TouchSubScreens, TheFilterHidesMarkedMembersOnlyWithAccessCodesAndNeverClocks) {
    EXPECT_EQ(memberColumnFilter(SubScreen::Climate, false), QStringLiteral("Version = 'HVQ*'"));
    EXPECT_EQ(memberColumnFilter(SubScreen::Climate, true),
              QStringLiteral("Version = 'HVQ*' and Modinfo11 <> 1"));
    EXPECT_EQ(memberColumnFilter(SubScreen::Colour, true),
              QStringLiteral("Version = 'CQW*' and Modinfo11 <> 1"));
    EXPECT_EQ(memberColumnFilter(SubScreen::Clock, true), QStringLiteral("Version = 'AGD*'"));
}

TEST(TouchSubScreens, MembersOfOneNameAreToldApartByTheirMemberId) {
    const auto m = test::membersTable({{"0504Th", "Thermostaat", 5, 4, "HVQ_2", {{"ModInfo11", 0}}},
                                       {"0506Th", "Thermostaat", 5, 6, "HVQ_2", {{"ModInfo11", 0}}},
                                       {"0508Ve", "Verborgen", 5, 8, "HVQ_2", {{"ModInfo11", 1}}},
                                       {"0510Re", "Relais", 5, 10, "KXW_3", {{"ModInfo11", 0}}}});
    const QList<MemberButton> all = memberColumn(*m, SubScreen::Climate, false, 768);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(memberColumn(*m, SubScreen::Climate, true, 768).size(), 2);
    // The second "Thermostaat" is its own member.
    ASSERT_TRUE(chooseMember(*m, SubScreen::Climate, QStringLiteral("0506Th")));
    EXPECT_EQ(m->value(QStringLiteral("Address")).toInt(), 6);
    // A member hidden from the column is still found; another type's never.
    EXPECT_TRUE(chooseMember(*m, SubScreen::Climate, QStringLiteral("0508Ve")));
    EXPECT_FALSE(chooseMember(*m, SubScreen::Climate, QStringLiteral("0510Re")));
}

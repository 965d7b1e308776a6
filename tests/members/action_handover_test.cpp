/*
 * Checks that ActionHandOver points at its table only while that table is open and alive, and
 * signals each change.
 */
#include "data/table.h"
#include "members/action_handover.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zvr;

TEST(ActionHandOver, PointsAtTheSharedTableAndForgetsItWhenItCloses) {
    data::Table table(QStringLiteral("cdsKXW"));
    members::ActionHandOver handOver;
    int changes = 0;
    QObject::connect(&handOver, &members::ActionHandOver::tableChanged,
                     [&](data::Table*) { ++changes; });

    handOver.setTable(&table);
    EXPECT_EQ(handOver.table(), &table);
    table.close();
    EXPECT_FALSE(handOver.isSet());
    // One change when the table is set, one when closing it clears the hand-over.
    EXPECT_EQ(changes, 2);
}

TEST(ActionHandOver, ForgetsATableThatGoesAway) {
    members::ActionHandOver handOver;
    auto table = std::make_unique<data::Table>(QStringLiteral("cdsBTQ"));
    handOver.setTable(table.get());
    // Destroying the table must clear the hand-over's pointer.
    table.reset();
    EXPECT_EQ(handOver.table(), nullptr);
}

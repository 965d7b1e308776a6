#pragma once

#include "data/table.h"
#include "pctouch/pctouch_tables.h"

#include <gtest/gtest.h>

namespace zvr::test {

// Opens the panel's tables empty, with two members in its view: Keuken (3/25, on) and
// Garage (1/201, off).
inline void openWithTwoMembers(pctouch::PCTouchTables& t) {
    ASSERT_TRUE(t.cdsLookup1()
                    ->loadRows({{"3025Ke", 3, 25, "Keuken", "KXW_3", true},
                                {"1201Ga", 1, 201, "Garage", "BTQ_1", false}})
                    .ok());
    for (data::Table* table :
         {t.cdsPCTouchNav(), t.cdsPCTouchBut(), t.cdsPCTouchAct(), t.cdsPCTouchReact()})
        ASSERT_TRUE(table->open().ok());
}

} // namespace zvr::test

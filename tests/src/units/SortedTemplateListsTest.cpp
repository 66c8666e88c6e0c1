/*
 * Loads a small level description and checks that a faction's unit templates come back ordered by
 * price, with duplicates kept, and as a copy the caller may change. A template's id is its
 * position in the "types" list, so tank is 0, bonus 1, free 2, gun 3 and jeep 4. The level tables
 * are shared by the whole process and are therefore reset before and after each test.
 */
#include "src/units/SortedTemplateLists.h"

#include "gannet/base/GNPoolManager.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "support/LevelDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kestrelmoor::SortedTemplateLists;

// Prices 300, -50, 0, 300, 120; faction 1 lists them out of order with a duplicate, faction 2 none,
// faction 3 the two of equal price.
constexpr const char* kFactions = R"({
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"], "stacking": [[false]],
    "types": [{"key": "tank", "price": 300}, {"key": "bonus", "price": -50}, {"key": "free", "price": 0},
              {"key": "gun", "price": 300}, {"key": "jeep", "price": 120}]
  },
  "factions": [{"id": 1, "name": "US", "templateIds": ["tank", "jeep", "free", "bonus", "jeep"]},
               {"id": 2, "name": "JP"}, {"id": 3, "name": "Neutral", "templateIds": ["gun", "tank"]}]
})";

class SortedTemplateListsTest : public testing::Test {
protected:
    void SetUp() override {
        // Gives autoreleased objects a pool to go to while the description is loaded. TearDown
        // resets the tables first and purges the pool manager after them.
        gannet::GNPoolManager::sharedPoolManager()->push();
        kestrelmoor::LevelData::resetAllTablesForTesting();
        std::string error;
        ASSERT_TRUE(kmtest::loadLevelDescription(kFactions, &error)) << error;
    }
    void TearDown() override {
        kestrelmoor::LevelData::resetAllTablesForTesting();
        gannet::GNPoolManager::purgePoolManager();
    }
};

TEST_F(SortedTemplateListsTest, AFactionsTemplatesComeCheapestFirstWithDuplicatesKept) {
    // In prices this is -50, 0, 120, 120, 300: a negative price sorts before a free unit, and the
    // jeep listed twice appears twice.
    EXPECT_EQ(SortedTemplateLists::getSortedTemplateIds(1), (std::vector<int32_t>{1, 2, 4, 4, 0}));
    EXPECT_EQ(SortedTemplateLists::getSortedTemplateCount(1), 5);
    std::vector<int32_t> equal = SortedTemplateLists::getSortedTemplateIds(3);
    // Tank and gun both cost 300 and their order is left open, so the ids are sorted before
    // comparing.
    std::sort(equal.begin(), equal.end());
    EXPECT_EQ(equal, (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(SortedTemplateLists::comparePrice(1, 2));
    // Equal prices compare as false, as a strict ordering for sorting requires.
    EXPECT_FALSE(SortedTemplateLists::comparePrice(0, 3));
}

TEST_F(SortedTemplateListsTest, UnknownFactionsAndEmptyListsGiveNothing) {
    // Factions -1 and 9 are not described at all, while 2 exists without a template list.
    for (const int32_t faction : {-1, 2, 9}) {
        SCOPED_TRACE(faction);
        EXPECT_TRUE(SortedTemplateLists::getSortedTemplateIds(faction).empty());
        EXPECT_EQ(SortedTemplateLists::getSortedTemplateCount(faction), 0);
    }
}

TEST_F(SortedTemplateListsTest, EachCallGivesAnIndependentCopy) {
    std::vector<int32_t> first = SortedTemplateLists::getSortedTemplateIds(1);
    first.clear();
    EXPECT_EQ(SortedTemplateLists::getSortedTemplateIds(1).size(), 5u);
    // The faction's own list keeps its written order, so the sorting must not be done in place.
    EXPECT_EQ(kestrelmoor::FactionData::getById(1)->templateIds, (std::vector<int>{0, 4, 2, 1, 4}));
}

} // namespace

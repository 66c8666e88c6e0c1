/*
 * Checks that the shared instance starts empty, keeps the army record it is given and loses it in
 * a purge. Both tests work on one global instance, so the fixture's destructor purges it to keep a
 * record from reaching the next test.
 */
#include "src/menus/SharedData.h"

#include <gtest/gtest.h>

using moorshare::SharedData;

namespace {

class SharedDataTest : public testing::Test {
protected:
    ~SharedDataTest() override { SharedData::purgeSharedInstance(); }
};

TEST_F(SharedDataTest, ANewInstanceIsEmptyUntilFilled) {
    SharedData* shared = SharedData::sharedInstance();
    EXPECT_TRUE(shared->getPlayMoreData().plateFrame.empty());
    EXPECT_TRUE(shared->getPlayMoreData().rows.empty());
    EXPECT_TRUE(shared->getArmyData().firstArmyNameKey.empty());
    EXPECT_EQ(shared->getArmyData().firstLabelFontSize, 0);
    EXPECT_EQ(shared->getArmyData().secondLabelFontSize, 0);
    EXPECT_TRUE(shared->getButtonData().rightFrame.empty());
    EXPECT_FALSE(shared->getButtonData().leftMirrored);
}

TEST_F(SharedDataTest, SettingARecordCopiesEveryFieldAndAPurgeStartsAfresh) {
    moorshare::ArmyData army;
    army.firstArmyNameKey = "T_MULTIPLAYER_ARMYNAME_US";
    army.firstLabelFontSize = 12;
    army.secondLabelFontSize = 14;
    SharedData::sharedInstance()->setArmyData(army);
    // Changed after the set: reading 12 below proves that the instance holds a copy and not a link
    // to this local.
    army.firstLabelFontSize = 99;
    SharedData* shared = SharedData::sharedInstance();
    EXPECT_EQ(shared->getArmyData().firstArmyNameKey, "T_MULTIPLAYER_ARMYNAME_US");
    EXPECT_EQ(shared->getArmyData().firstLabelFontSize, 12);
    EXPECT_EQ(shared->getArmyData().secondLabelFontSize, 14);

    shared->setArmyData(shared->getArmyData());
    EXPECT_EQ(shared->getArmyData().secondLabelFontSize, 14);

    // The local pointer still names the purged instance, so the next line fetches a new one.
    SharedData::purgeSharedInstance();
    EXPECT_EQ(SharedData::sharedInstance()->getArmyData().secondLabelFontSize, 0);
}

} // namespace

// The campaign pager: which campaigns each mode lists, paging by flick, slow release and side taps with
// their sounds, the visible plates and dots, and the campaign it reopens on.
#include "src/menus/AbstractLevelSelectorNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "service/input/InputManager.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/LevelSelectorMP.h"
#include "src/menus/LevelSelectorSP.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/LevelSelectionLevels.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// A pager over the given campaigns that records its page sounds.
class RecordingPager : public AbstractLevelSelectorNode {
public:
    // Builds one plate per id in the given order, so page k shows campaignIds[k]. Each id must
    // exist in the loaded levels, because the lookup result is dereferenced. An empty list gives a
    // pager without plates.
    static RecordingPager* create(AbstractLevelSelectionScene* scene, const std::vector<int>& campaignIds) {
        return gannet::gnCreateAutoreleased<RecordingPager>([&](RecordingPager* pager) {
            std::vector<CampaignBox*> plates;
            for (int id : campaignIds) {
                CampaignBox* plate = CampaignBox::create(*CampaignData::getById(id), scene, -1);
                // Centred anchors make a plate's position its middle, which offCentre() relies on.
                plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
                plates.push_back(plate);
            }
            if (!pager->init(scene, plates, 258.0f)) {
                return false;
            }
            // Paging and settling advance in the update, so without this the pager would not move
            // in runFor().
            pager->scheduleUpdate();
            return true;
        });
    }
    std::vector<std::string> sounds;

protected:
    // Replaces playing with noting the name, so tests can check which sound came, how often and in
    // what order.
    void playPageSound(const char* name) override { sounds.emplace_back(name); }
};

// Fixture that puts one selector at a time into a running scene and drives it with simulated
// fingers on the director's touch dispatcher, so the pager sees the touches as it would in the
// game.
class LevelSelectorTest : public kmtest::LevelSelectionFixture {
protected:
    void TearDown() override {
        // The fingers point to the touch dispatcher, so they go before the base fixture is torn
        // down.
        fingers.reset();
        LevelSelectionFixture::TearDown();
    }

    // The selector at the window's left edge in a running scene.
    template <typename Selector> Selector* running(Selector* selector) {
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
        }
        scene = gannet::GNScene::create();
        // With anchor and position at zero, the selector's coordinates equal those of the window,
        // so touch points and plate positions can be compared directly.
        selector->setAnchorPoint(gannet::GNPointZero);
        selector->setPosition(gannet::GNPointZero);
        scene->addChild(selector);
        scene->onEnter();
        fingers = std::make_unique<kmtest::TouchFingers>(
            static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
        return selector;
    }
    static std::vector<int> campaignsOf(AbstractLevelSelectorNode* selector) {
        std::vector<int> ids;
        // Counts on getPlate() returning null just past the last plate, which ends the loop.
        for (int k = 0; selector->getPlate(k); ++k) {
            ids.push_back(selector->getPlate(k)->getCampaignId());
        }
        return ids;
    }
    // Distance of the current plate's centre from the window's centre.
    static float offCentre(AbstractLevelSelectorNode* selector) {
        // 240 is half of the 480 wide window. A positive result means the plate is right of the
        // centre.
        return selector->getPlatePosition(selector->getCurrentPage()).x - 240.0f;
    }
    // The touch point in view coordinates (y down) of a GL point.
    void tap(float x, float y) {
        fingers->down({{1, x, 320.0f - y}});
        fingers->up({1});
    }

    std::unique_ptr<kmtest::TouchFingers> fingers;
};

TEST_F(LevelSelectorTest, EachModeListsItsCampaignsAndSkipsBrokenOnes) {
    // Set for all the cases, so that the promotion's absence from most lists comes from the flag
    // and not from missing data.
    moorshare::PlayMoreData promotion;
    promotion.plateFrame = "LSmenuPlate";
    promotion.headlineFrame = "LSCampainUS";
    moorshare::SharedData::sharedInstance()->setPlayMoreData(promotion);
    // Single player filters by faction, where -1 leaves the tutorial campaign 1. The promotion
    // adds a last plate with id 0. Both multiplayer modes list the same two campaigns.
    struct Case {
        int mode;
        int faction;
        bool promotion;
        std::vector<int> campaigns;
    } cases[] = {
        {0, -1, false, {1}},
        {0, 1, false, {2, 3}},
        {0, 1, true, {2, 3, 0}},
        {0, 2, false, {4}},
        {1, 0, false, {6, 10}},
        {2, 0, false, {6, 10}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the skip messages of an earlier selector from
        // satisfying this one.
        kmtest::LogCapture log;
        AbstractLevelSelectorNode* selector =
            c.mode == 0 ? static_cast<AbstractLevelSelectorNode*>(LevelSelectorSP::create(sceneOf(0), -1, c.faction, c.promotion, 258.0f))
                        : LevelSelectorMP::create(sceneOf(c.mode), 258.0f);
        ASSERT_NE(selector, nullptr);
        running(selector);
        EXPECT_EQ(campaignsOf(selector), c.campaigns) << "mode " << c.mode << " faction " << c.faction;
        if (c.mode == 0) {
            const std::string text = log.take();
            EXPECT_NE(text.find("Campaign 8 skipped"), std::string::npos);
            EXPECT_NE(text.find("Campaign 9 skipped"), std::string::npos);
        }
    }
    // Removes the promotion again, so that later tests do not find it.
    moorshare::SharedData::purgeSharedInstance();
}

TEST_F(LevelSelectorTest, ASelectorForTheWrongModeIsNullAfterAnAssertion) {
    kmtest::LogCapture log;
    EXPECT_EQ(LevelSelectorSP::create(sceneOf(1), -1, -1, false, 258.0f), nullptr);
    EXPECT_EQ(LevelSelectorMP::create(sceneOf(0), 258.0f), nullptr);
    const std::string text = log.take();
    EXPECT_NE(text.find("Assert failed: Invalid GameMode!"), std::string::npos);
    // The second search starts one character behind the first match, so it succeeds only if both
    // refused selectors wrote the message.
    EXPECT_NE(text.find("Invalid GameMode!", text.find("Invalid GameMode!") + 1), std::string::npos);
}

TEST_F(LevelSelectorTest, AFlickPagesInAThirdOfASecondWithTheFirstSwipeSound) {
    RecordingPager* pager = running(RecordingPager::create(sceneOf(0), {1, 2, 3, 4}));
    EXPECT_EQ(pager->getCurrentPage(), 0);
    EXPECT_TRUE(pager->getPlate(0)->isActive());
    EXPECT_NEAR(offCentre(pager), 0.0f, 0.01f);

    fingers->down({{1, 300.0f, 160.0f}});
    // 40 points to the left with no time before the lift counts as a flick. The 0.35 seconds that
    // follow are just over the third of a second the paging takes.
    fingers->move({{1, 260.0f, 160.0f}});
    fingers->up({1});
    runFor(0.35f);
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_NEAR(offCentre(pager), 0.0f, 0.5f);
    EXPECT_EQ(pager->sounds, std::vector<std::string>{"sfx_menu_swipe_1"});
    int active = 0;
    for (int k = 0; k < 4; ++k) {
        active += pager->getPlate(k)->isActive() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(pager->getPlate(1)->isActive());
    // Only the current plate and its neighbours are visible; the dot follows.
    const bool visible[] = {true, true, true, false};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pager->getPlate(k)->isVisible(), visible[k]) << k;
    }
    // The lit dot is a child of the dot for the current page, so its parent tells which page it
    // marks.
    EXPECT_EQ(pager->getIndicatorOn()->getParent(), pager->getIndicator()->getChildren()->objectAtIndex(1));
}

TEST_F(LevelSelectorTest, SideTapsPageInHalfASecondWithTheSecondSwipeSound) {
    RecordingPager* pager = running(RecordingPager::create(sceneOf(0), {1, 2, 3}));
    // The left strip on the first page has nowhere to go, so it must neither wrap around nor make
    // a sound.
    tap(20.0f, 160.0f);
    runFor(0.6f);
    EXPECT_EQ(pager->getCurrentPage(), 0);
    EXPECT_TRUE(pager->sounds.empty());

    tap(460.0f, 160.0f);
    // The page number changes before the movement ends: at 0.45 seconds it is already 1 while the
    // plate is still off centre. At 0.55 seconds the half second is over.
    runFor(0.45f);
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_GT(std::fabs(offCentre(pager)), 0.5f);
    runFor(0.1f);
    EXPECT_NEAR(offCentre(pager), 0.0f, 0.5f);
    tap(20.0f, 160.0f);
    runFor(0.6f);
    EXPECT_EQ(pager->getCurrentPage(), 0);
    EXPECT_EQ(pager->sounds, (std::vector<std::string>{"sfx_menu_swipe_2", "sfx_menu_swipe_2"}));
}

TEST_F(LevelSelectorTest, ASwipeEndingInASideStripDoesNotPageThatWay) {
    RecordingPager* pager = running(RecordingPager::create(sceneOf(0), {1, 2, 3}));
    // Starts on the middle page so that both directions are possible. The jump is silent, as the
    // single sound at the end shows.
    pager->scrollToPage(1, 0.0f);
    runFor(0.05f);
    ASSERT_EQ(pager->getCurrentPage(), 1);
    // The finger moves right (towards the previous page) and lifts in the next page's strip.
    fingers->down({{1, 340.0f, 160.0f}});
    fingers->move({{1, 420.0f, 160.0f}});
    fingers->up({1});
    runFor(0.6f);
    EXPECT_EQ(pager->getCurrentPage(), 0);
    // One swipe sound and page 0 prove that the lift was not also taken as a side tap, which would
    // have paged forward with the second sound.
    EXPECT_EQ(pager->sounds, std::vector<std::string>{"sfx_menu_swipe_1"});
}

TEST_F(LevelSelectorTest, ASlowReleaseSettlesAtThreeHundredPointsASecond) {
    RecordingPager* pager = running(RecordingPager::create(sceneOf(0), {1, 2, 3}));
    fingers->down({{1, 300.0f, 160.0f}});
    fingers->move({{1, 265.0f, 160.0f}});
    // The finger rests before it lifts, so the release has no speed and the 35 point drag is too
    // short to change the page.
    runFor(0.1f);
    fingers->up({1});
    runFor(1.0f / 60.0f);
    const float distance = std::fabs(offCentre(pager));
    ASSERT_GT(distance, 10.0f);
    // Timed from the measured distance. At 30 points the way back takes 0.1 seconds: after 0.05
    // the plate is still moving, and after 0.15 it stands.
    runFor(distance / 300.0f - 0.05f);
    EXPECT_GT(std::fabs(offCentre(pager)), 0.1f);
    runFor(0.1f);
    EXPECT_NEAR(offCentre(pager), 0.0f, 0.01f);
    EXPECT_EQ(pager->getCurrentPage(), 0);
    EXPECT_TRUE(pager->sounds.empty());
}

TEST_F(LevelSelectorTest, OnePlateHasNoDotsAndNeverPagesOrSounds) {
    // The flick and the side tap that page in the tests above are repeated here, and with one
    // plate both must leave it in the centre.
    RecordingPager* pager = running(RecordingPager::create(sceneOf(0), {2}));
    EXPECT_EQ(pager->getIndicator(), nullptr);
    fingers->down({{1, 300.0f, 160.0f}});
    fingers->move({{1, 250.0f, 160.0f}});
    fingers->up({1});
    tap(460.0f, 160.0f);
    runFor(1.0f);
    EXPECT_EQ(pager->getCurrentPage(), 0);
    EXPECT_NEAR(offCentre(pager), 0.0f, 0.01f);
    EXPECT_TRUE(pager->sounds.empty());

    // A pager without plates must survive a tap as well: its current plate is null while its page
    // stays 0.
    RecordingPager* empty = running(RecordingPager::create(sceneOf(0), {}));
    EXPECT_EQ(empty->getCurrentPlate(), nullptr);
    EXPECT_EQ(empty->getIndicator(), nullptr);
    tap(460.0f, 160.0f);
    runFor(0.1f);
    EXPECT_EQ(empty->getCurrentPage(), 0);
}

TEST_F(LevelSelectorTest, SinglePlayerAndPassAndPlayReopenOnTheLastCampaignOnlineOnTheFirst) {
    LevelSelectorSP* single = running(LevelSelectorSP::create(sceneOf(0), -1, 1, false, 258.0f));
    // Paging stores the campaign reached, here 3, and the next selector finds its start page from
    // that id.
    single->showNextPage();
    runFor(0.6f);
    EXPECT_EQ(PlayerProfile::sharedInstance()->getLastCampaign(), 3);
    single = running(LevelSelectorSP::create(sceneOf(0), -1, 1, false, 258.0f));
    EXPECT_EQ(single->getCurrentPage(), 1);
    EXPECT_TRUE(single->getPlate(1)->isActive());
    EXPECT_FALSE(single->getPlate(0)->isActive());

    for (int mode : {1, 2}) {
        LevelSelectorMP* multi = running(LevelSelectorMP::create(sceneOf(mode), 258.0f));
        multi->showNextPage();
        runFor(0.6f);
        multi = running(LevelSelectorMP::create(sceneOf(mode), 258.0f));
        runFor(0.05f);
        // The stored campaign is already 10 when the online selectors are built, so their opening
        // on page 0 shows that they do not go by it.
        EXPECT_EQ(multi->getCurrentPage(), mode == 1 ? 1 : 0) << mode;
    }
    EXPECT_EQ(PlayerProfile::sharedInstance()->getLastMultiplayerCampaign(), 10);
}

} // namespace

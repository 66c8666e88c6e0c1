// The online match's end scene after its intro, for the winner and the loser, and the share picture, drawn
// with the kit's frames; the end scene's places after the intro are checked with it. Text is hidden before drawing: fonts differ between machines.

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "src/players/Player.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/menus/MultiplayerShareScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ResourceManager.h"
#include "src/scenes/GameScene.h"
#include "src/sprite/GNPhysicSprite.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class MultiplayerScenePicturesTest : public kmtest::BattleFixture {
protected:
    // After the battle: the battle's own frames are gone then.
    void useKitFrames() {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceManager::purgeSharedInstance();
        for (const char* sheet : {"gfx/hudGlobal", "gfx/hudMenu", "gfx/missions"}) {
            ASSERT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
        }
    }

    // An online battle on this device's second side; both sides have fought a little.
    Player* startOnlineBattle() {
        loadBattleLevels({kmtest::BattleLevel()});
        GameSetup setup;
        setup.gameMode = GameSetup::kOnlineMatch;
        setup.faction = 2;
        EXPECT_NE(newBattle(1, setup, startOnlineMatch()), nullptr);
        Player* local = battle->getLocalPlayer();
        useKitFrames();
        return local;
    }

    static void hideText(gannet::GNNode* node) {
        if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
            node->setVisible(false);
        }
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
            hideText(child);
        }
    }

    static ::testing::AssertionResult looksAsStored(const char* picture, gannet::GNNode* node) {
        hideText(node);
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(node), 480, 320, 2);
    }
};

TEST_F(MultiplayerScenePicturesTest, TheEndSceneAfterItsIntro) {
    struct Case {
        const char* picture;
        bool won;
    };
    Player* local = startOnlineBattle();
    ASSERT_NE(local, nullptr);
    for (const Case c : {Case{"multiplayer_end_won", true}, Case{"multiplayer_end_lost", false}}) {
        SCOPED_TRACE(c.picture);
        PlayerProfile::sharedInstance()->setGold(100);
        MultiplayerEndScene* end = MultiplayerEndScene::create(onlineMatch.get(), c.won, local, 1,
                                                               *battle->getGameSetup(), false, 12.5f);
        ASSERT_NE(end, nullptr);
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        if (director->getRunningScene()) {
            director->replaceScene(end);
        } else {
            director->runWithScene(end);
        }
        runFrames(1);
        runFor(5.0f);
        EXPECT_TRUE(end->isIntroDone());
        // After the intro the counter has taken in the pot, the bar hangs 5 points below the top edge and
        // the buttons wait at the screen's sides, enabled; the dummy service offers no rematch.
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        EXPECT_EQ(end->getGoldCounter()->getNumber(), PlayerProfile::sharedInstance()->getGold());
        gannet::GNNode* bar = end->getCurrencyBar();
        EXPECT_EQ(bar->isVisible(), c.won);
        EXPECT_FLOAT_EQ(bar->getPositionY() + bar->getContentSize().height, window.height - 5.0f);
        EXPECT_TRUE(end->getMenuButton()->isEnabled());
        EXPECT_TRUE(end->getContinueButton()->isEnabled());
        EXPECT_FLOAT_EQ(end->getMenuButton()->getPositionX(), end->getMenuButton()->getContentSize().width);
        EXPECT_FLOAT_EQ(end->getContinueButton()->getPositionX(),
                        window.width - end->getContinueButton()->getContentSize().width);
        EXPECT_EQ(end->getRestartButton(), nullptr);
        EXPECT_EQ(end->getRematchButton(), nullptr);
        EXPECT_TRUE(looksAsStored(c.picture, end));
    }
}

// On the winner's screen the pot bursts into sparks and its gold flies to the counter, which takes it in
// when the gold arrives; leaving slides the buttons out and closes the panels before the menu comes.
TEST_F(MultiplayerScenePicturesTest, ThePotBurstsItsGoldFliesToTheCounterAndLeavingClosesThePanelsFirst) {
    Player* local = startOnlineBattle();
    ASSERT_NE(local, nullptr);
    PlayerProfile::sharedInstance()->setGold(100);
    MultiplayerEndScene* end =
        MultiplayerEndScene::create(onlineMatch.get(), true, local, 1, *battle->getGameSetup(), false, 12.5f);
    ASSERT_NE(end, nullptr);
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    if (director->getRunningScene()) {
        director->replaceScene(end);
    } else {
        director->runWithScene(end);
    }
    for (int frame = 0; frame < 600 && !end->isIntroDone(); ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(end->isIntroDone());
    runFor(1.25f);
    int sparks = 0;
    for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(end->getGoldPotSprite()->getChildren())) {
        sparks += dynamic_cast<GNPhysicSprite*>(child) ? 1 : 0;
    }
    EXPECT_EQ(sparks, 50);
    EXPECT_EQ(end->getGoldCounter()->getNumber(), 100) << "the gold is still on its way";
    runFor(1.0f);
    EXPECT_EQ(end->getGoldCounter()->getNumber(), 113);
    runFor(3.0f);
    ASSERT_TRUE(end->getMenuButton()->isEnabled());
    end->keyBackClicked();
    EXPECT_FALSE(end->getMenuButton()->isEnabled());
    runFrames(2);
    EXPECT_EQ(director->getRunningScene(), end) << "the panels close first";
    EXPECT_LT(end->getMenuButton()->getPositionX(), end->getMenuButton()->getContentSize().width);
    runFor(3.0f);
    runFrames(2);
    EXPECT_NE(director->getRunningScene(), end);
}

TEST_F(MultiplayerScenePicturesTest, TheSharePicture) {
    Player* local = startOnlineBattle();
    ASSERT_NE(local, nullptr);
    MultiplayerShareScene* share =
        MultiplayerShareScene::create(onlineMatch->getMatchId(), local, local->getOpponent(), 13);
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(looksAsStored("multiplayer_share", share));
}

} // namespace

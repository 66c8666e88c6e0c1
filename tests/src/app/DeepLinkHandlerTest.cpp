/*
 * Checks that only one deep link handler exists at a time and that a sign-in opens a waiting match
 * from an ordinary scene but not from the splash. The tests call the handler's login callback
 * directly, step one frame and look at which scene the director runs. What waits is a match id in
 * the recorder's shared state, so its value carries over from one sign-in to the next within a
 * test.
 */
#include "src/app/DeepLinkHandler.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/menus/SplashScene.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

using kestrelmoor::DeepLinkHandler;

namespace {

class DeepLinkHandlerTest : public kmtest::BattleFixture {
protected:
    void TearDown() override {
        kmtest::MultiplayerRecorder::state().pendingMatch.clear();
        BattleFixture::TearDown();
    }

    // The scene runs from the next frame.
    void run(gannet::GNScene* scene) {
        // The director takes its first scene by another call than later ones; the step then makes
        // the change take effect.
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        stepper->step();
    }
    // Needs a handler created beforehand: after a purge the peek gives null.
    static void signIn() { DeepLinkHandler::peekSharedInstance()->onLoginSuccess("", nullptr); }

    // Match "m1" with the data of a running online battle on level 1, as the service holds it.
    gannet::GNRetained<mvutil::TurnbasedMatch> waitingMatch() {
        // The data comes from a real save: the battle writes the match file, its bytes are read
        // back, and the file is deleted so that only the posted match carries them.
        loadBattleLevels({kmtest::BattleLevel()});
        kestrelmoor::GameSetup setup = setupOf(kestrelmoor::GameSetup::kOnlineMatch, 2);
        setup.matchMode = 1;
        EXPECT_NE(newBattle(1, setup, startOnlineMatch()), nullptr);
        battle->saveGame();
        battle.reset();
        const std::vector<unsigned char> data = writableBytes(kestrelmoor::getMatchFileName("m1"));
        kestrelmoor::deleteMatchFile("m1");
        return gannet::GNRetained<mvutil::TurnbasedMatch>(
            kmtest::MultiplayerRecorder::postMatch("m1", {"p-me", "p-you"}, 0, 1, data));
    }
};

TEST_F(DeepLinkHandlerTest, OneHandlerAtATime) {
    // Clears a handler left from earlier, which would make the first create fail.
    DeepLinkHandler::purge();
    EXPECT_TRUE(DeepLinkHandler::create());
    DeepLinkHandler* first = DeepLinkHandler::peekSharedInstance();
    EXPECT_FALSE(DeepLinkHandler::create());
    EXPECT_EQ(DeepLinkHandler::peekSharedInstance(), first);
    DeepLinkHandler::purge();
    EXPECT_EQ(DeepLinkHandler::peekSharedInstance(), nullptr);
    // Purging with no handler must leave create working.
    DeepLinkHandler::purge();
    EXPECT_TRUE(DeepLinkHandler::create());
}

TEST_F(DeepLinkHandlerTest, ASignInOpensTheWaitingMatchOutsideTheSplash) {
    ASSERT_TRUE(DeepLinkHandler::create());
    gannet::GNRetained<mvutil::TurnbasedMatch> match = waitingMatch();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();

    run(gannet::GNScene::create());
    signIn();
    stepper->step();
    EXPECT_EQ(dynamic_cast<kestrelmoor::LoadingSceneGame*>(director->getRunningScene()), nullptr)
        << "nothing waits";

    kmtest::MultiplayerRecorder::state().pendingMatch = match->getMatchId();
    run(kestrelmoor::SplashScene::create());
    gannet::GNScene* splash = director->getRunningScene();
    signIn();
    stepper->step();
    EXPECT_EQ(director->getRunningScene(), splash) << "the splash opens the match itself";

    // The id set before the splash is still pending here, so only the running scene differs.
    run(gannet::GNScene::create());
    signIn();
    stepper->step();
    EXPECT_NE(dynamic_cast<kestrelmoor::LoadingSceneGame*>(director->getRunningScene()), nullptr);
}

} // namespace

/*
 * Shows the pause overlay over a running battle and checks that the battle and its scheduled
 * updates stop, and that resuming sets them going again and takes the overlay off the notification
 * layer.
 */
#include "src/hud/PauseOverlay.h"

#include "gannet/base/GNScheduler.h"
#include "src/hud/NotificationManager.h"
#include "src/map/HexMap.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class PauseOverlayTest : public kmtest::BattleFixture {};

TEST_F(PauseOverlayTest, TheOverlayHoldsTheRunningBattleUntilItIsResumed) {
    loadBattleLevels({kmtest::BattleLevel()});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    kmtest::MessageLog log({98, 105, 106});
    PauseOverlay* overlay = PauseOverlay::create();
    overlay->show();
    EXPECT_TRUE(battle->isPaused());
    EXPECT_TRUE(scheduler->isTargetPaused(battle.get()));
    EXPECT_EQ(NotificationManager::sharedInstance()->getPauseOverlay(), overlay);
    // Showing an overlay that is already up must have no further effect: one resume still ends the
    // pause, and the log holds each message just once.
    overlay->show();
    overlay->resume();
    EXPECT_FALSE(battle->isPaused());
    EXPECT_FALSE(scheduler->isTargetPaused(battle->getHexMap()));
    EXPECT_EQ(NotificationManager::sharedInstance()->getPauseOverlay(), nullptr);
    EXPECT_EQ(log.entries, (std::vector<std::array<int32_t, 3>>{{105, 0, 0}, {106, 0, 0}, {98, 0, 0}}));
}

} // namespace

// The online army choice: the order of the armies, the random pick drawn once, the arrows at the ends,
// dragging the frame and its snap, and a disabled selector.
#include "src/menus/FactionSelector.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "service/input/InputManager.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/menus/LevelPopup.h"
#include "src/profile/PlayerProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/LevelSelectionLevels.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace kestrelmoor;

namespace {

// Drives a FactionSelector with simulated fingers and direct calls, then checks the chosen
// faction, the frame's position and the state of the toggles. selector() has to run first in a
// test, because it builds the popup, the scene and the fingers that down() and move() use. With
// the selector at the window's origin the frame has three stops, at x 65, 125 and 185, and it
// starts on the random toggle at 125.
class FactionSelectorTest : public kmtest::LevelSelectionFixture {
protected:
    void TearDown() override {
        // The fingers hold a plain pointer to the director's touch dispatcher, so they go before
        // the base fixture is torn down.
        fingers.reset();
        LevelSelectionFixture::TearDown();
    }

    // The selector of level 601's online popup, enabled, at the window's origin in a running scene.
    FactionSelector* selector() {
        // The selector gets only a plain pointer to the popup, so the member keeps the popup alive
        // after this helper returns.
        popup = LevelPopup::create(601, 2, nullptr, nullptr);
        EXPECT_NE(popup.get(), nullptr);
        FactionSelector* made = FactionSelector::create(popup.get());
        scene = gannet::GNScene::create();
        made->setAnchorPoint(gannet::GNPointZero);
        made->setPosition(gannet::GNPointZero);
        scene->addChild(made);
        scene->onEnter();
        fingers = std::make_unique<kmtest::TouchFingers>(
            static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
        return made;
    }
    // A GL point as the view sees it.
    void down(float x, float y) { fingers->down({{1, x, 320.0f - y}}); }
    void move(float x, float y) { fingers->move({{1, x, 320.0f - y}}); }

    gannet::GNRetained<LevelPopup> popup;
    std::unique_ptr<kmtest::TouchFingers> fingers;
};

TEST_F(FactionSelectorTest, ArmiesComeInAscendingIdsAndRandomIsDrawnOnce) {
    // Each pass builds a new selector under another seed, so the checks must hold whichever army
    // is drawn.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::srand(seed);
        FactionSelector* choice = selector();
        // Level 601: Neutral, JP, Neutral, US; the first Neutral goes, the second stays third.
        EXPECT_EQ(choice->getFirstToggle()->getTag(), 1);
        EXPECT_EQ(choice->getSecondToggle()->getTag(), 2);
        const int drawn = choice->getRandomToggle()->getTag();
        EXPECT_TRUE(drawn == 1 || drawn == 2);
        EXPECT_EQ(choice->getChosenFaction(), drawn);
        EXPECT_TRUE(choice->getRandomToggle()->isToggled());
        choice->selectFirstFaction(true, 0.0f);
        // Going back to random must bring back the army drawn at the start, not draw again.
        choice->selectRandom(true, 0.0f);
        EXPECT_EQ(choice->getChosenFaction(), drawn);
        choice->selectSecondFaction(true, 0.0f);
        EXPECT_EQ(choice->getChosenFaction(), 2);
        EXPECT_FALSE(choice->getSecondToggle()->isEnabled());
        EXPECT_TRUE(choice->getFirstToggle()->isEnabled());
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(FactionSelectorTest, TheArrowAtAnEndIsHiddenAndATapOnItRefused) {
    FactionSelector* choice = selector();
    gannet::GNSprite* frame = choice->getSelectorFrame();
    EXPECT_EQ(choice->getLeftArrow()->getOpacity(), 255);
    // The left arrow's centre, left of the frame on the random toggle at x 125.
    const float leftArrowX = 125.0f - 25.0f - 3.0f - 6.0f;
    down(leftArrowX, 40.0f);
    fingers->up({1});
    EXPECT_EQ(choice->getChosenFaction(), 1);
    // Faction 1 alone would also fit a random pick that drew 1; the frame at 65 proves that the
    // first toggle was chosen.
    EXPECT_FLOAT_EQ(frame->getPositionX(), 250.0f * 0.26f);
    EXPECT_EQ(choice->getLeftArrow()->getOpacity(), 0);
    EXPECT_EQ(choice->getRightArrow()->getOpacity(), 255);
    // The hidden arrow would sit 34 points left of the frame, at 65 - 34 = 31, just as it sat at
    // 125 - 34 = 91 for the first tap.
    down(250.0f * 0.26f - 34.0f, 40.0f);
    fingers->up({1});
    EXPECT_EQ(choice->getChosenFaction(), 1);
    EXPECT_TRUE(choice->getFirstToggle()->isToggled());
}

TEST_F(FactionSelectorTest, ADragStopsAtTheEndsAndSnapsInATenthOfASecond) {
    FactionSelector* choice = selector();
    gannet::GNSprite* frame = choice->getSelectorFrame();
    down(125.0f, 40.0f);
    EXPECT_TRUE(choice->isDragging());
    move(400.0f, 40.0f);
    // The finger is far past the last stop, yet the frame is held at 185, and the choice follows
    // the frame before the release.
    EXPECT_FLOAT_EQ(frame->getPositionX(), 250.0f * 0.74f);
    EXPECT_EQ(choice->getChosenFaction(), 2);
    move(140.0f, 40.0f);
    EXPECT_NEAR(frame->getPositionX(), 140.0f, 0.5f);
    fingers->up({1});
    EXPECT_FALSE(choice->isDragging());
    EXPECT_TRUE(choice->getRandomToggle()->isToggled());
    // At 140 the nearest stop is random, 15 points away against 45 for the second army. After 0.05
    // s the frame is still on its way, after 0.12 s in all it has arrived.
    runFor(0.05f);
    EXPECT_GT(frame->getPositionX(), 125.5f);
    runFor(0.07f);
    EXPECT_NEAR(frame->getPositionX(), 125.0f, 0.01f);
}

TEST_F(FactionSelectorTest, ADisabledSelectorTakesNoTouches) {
    FactionSelector* choice = selector();
    choice->setEnabled(false);
    EXPECT_FALSE(choice->getFirstToggle()->isEnabled());
    down(125.0f, 40.0f);
    EXPECT_FALSE(choice->isDragging());
    fingers->up({1});
    choice->setEnabled(true);
    EXPECT_TRUE(choice->getFirstToggle()->isEnabled());
    // Random is the current choice, and the toggle of the current choice stays disabled when the
    // selector is enabled again.
    EXPECT_FALSE(choice->getRandomToggle()->isEnabled());
    down(125.0f, 40.0f);
    EXPECT_TRUE(choice->isDragging());
    fingers->up({1});
}

} // namespace

/*
 * Checks the controller hint through its state: which frame each button carries, where it sits,
 * and how opacity and scale change with time. The fixture registers frames of fixed sizes before
 * any hint is created, so the expected positions follow from those sizes. Each test creates a
 * hint, calls showButton with a number from 5 to 8 and a delay, and reads the magnifier's children
 * in the order they were added. Time moves only through runFor, and a hint needs the entered scene
 * as its parent for its actions to run.
 */
#include "src/script/TutorialController.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class TutorialControllerTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        kmtest::addSizedFrame("ControllerTutorial", 120.0f, 80.0f);
        kmtest::addSizedFrame("ControllerMagnify", 60.0f, 50.0f);
        kmtest::addSizedFrame("ControllerButton", 10.0f, 10.0f);
        kmtest::addSizedFrame("ControllerButtonHighlight", 12.0f, 12.0f);
        // A running parent, so that actions run.
        scene = gannet::GNScene::create();
        scene->onEnter();
    }

    static bool shows(gannet::GNSprite* sprite, const char* frame) {
        return sprite->isFrameDisplayed(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
    }
    // Gives the magnifier's children in the order added, or an empty list when there is no child
    // array. The pointers are not retained, so they serve only until showButton builds the next
    // diamond.
    static std::vector<gannet::GNSprite*> buttonsOf(TutorialController* hint) {
        std::vector<gannet::GNSprite*> sprites;
        gannet::GNArray* children = hint->getMagnifier()->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            sprites.push_back(static_cast<gannet::GNSprite*>(children->objectAtIndex(i)));
        }
        return sprites;
    }
};

// The places lie 0.22 of the magnifier's size from its middle at (30, 25): left is 30 - 0.22 * 60
// = 16.8, top is 25 + 0.22 * 50 = 36.
TEST_F(TutorialControllerTest, TheButtonIsHighlightedAtItsPlaceOfTheDiamond) {
    // Places in the order added (top, bottom, left, right) on the 60 x 50 magnifier.
    const float places[4][2] = {{30.0f, 36.0f}, {30.0f, 14.0f}, {16.8f, 25.0f}, {43.2f, 25.0f}};
    for (int button = 5; button <= 8; ++button) {
        SCOPED_TRACE(button);
        TutorialController* hint = TutorialController::create();
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(shows(hint, "ControllerTutorial"));
        EXPECT_FLOAT_EQ(hint->getMagnifier()->getPositionX(), 82.0f);
        EXPECT_FLOAT_EQ(hint->getMagnifier()->getPositionY(), 55.0f);
        EXPECT_FLOAT_EQ(hint->getMagnifier()->getAnchorPoint().x, 0.6f);
        hint->showButton(button, 0.0f);
        const std::vector<gannet::GNSprite*> sprites = buttonsOf(hint);
        ASSERT_EQ(sprites.size(), 4u);
        for (int place = 0; place < 4; ++place) {
            const bool highlighted = place == button - 5;
            EXPECT_TRUE(shows(sprites[place], highlighted ? "ControllerButtonHighlight" : "ControllerButton")) << place;
            // The sprite handed out for the pulse must be the very one that carries the highlight,
            // not merely one that looks like it.
            EXPECT_EQ(sprites[place] == hint->getButtonSprite(), highlighted) << place;
            EXPECT_NEAR(sprites[place]->getPositionX(), places[place][0], 1e-4f) << place;
            EXPECT_NEAR(sprites[place]->getPositionY(), places[place][1], 1e-4f) << place;
        }
        // Off the stage: its actions go only with a clean-up.
        hint->cleanup();
    }
}

TEST_F(TutorialControllerTest, AppearsAfterItsDelayAndAgainFromTransparentWhenShownAgain) {
    gannet::GNRetained<TutorialController> hint(TutorialController::create());
    scene->addChild(hint.get());
    hint->showButton(5, 0.5f);
    // Transparency and zero scale are set by the call itself, before any time passes, so the hint
    // cannot flash up during its delay.
    EXPECT_EQ(hint->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hint->getMagnifier()->getScale(), 0.0f);
    runFor(0.45f);
    EXPECT_EQ(hint->getOpacity(), 0) << "still waiting";
    // In all 0.95 s have passed, 0.45 s of them after the delay, which is enough for the hint to
    // appear in full.
    runFor(0.5f);
    EXPECT_EQ(hint->getOpacity(), 255);
    EXPECT_EQ(hint->getMagnifier()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(hint->getMagnifier()->getScaleX(), 1.0f);
    runFor(0.25f);
    EXPECT_GT(hint->getButtonSprite()->getScaleX(), 1.0f) << "the highlight pulses";

    // Kept only to compare addresses; the next showButton takes this sprite off the magnifier.
    gannet::GNSprite* first = hint->getButtonSprite();
    hint->showButton(8, 0.2f);
    EXPECT_EQ(hint->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hint->getMagnifier()->getScale(), 0.0f);
    EXPECT_EQ(buttonsOf(hint.get()).size(), 4u) << "the old diamond is gone";
    EXPECT_NE(hint->getButtonSprite(), first);
    EXPECT_EQ(buttonsOf(hint.get())[3], hint->getButtonSprite());
    runFor(0.6f);
    EXPECT_EQ(hint->getOpacity(), 255);
}

TEST_F(TutorialControllerTest, HideFadesOutAndLeavesTheParentOnlyWhenItHasOne) {
    for (const bool onMap : {true, false}) {
        SCOPED_TRACE(onMap);
        gannet::GNRetained<TutorialController> hint(TutorialController::create());
        if (onMap) {
            scene->addChild(hint.get());
        }
        hint->showButton(6, 0.0f);
        runFor(0.5f);
        hint->hide();
        runFor(0.3f);
        // Without a parent the fade does not run, so the opacities are checked only for the hint
        // on the scene.
        if (onMap) {
            EXPECT_EQ(hint->getOpacity(), 0);
            EXPECT_EQ(hint->getMagnifier()->getOpacity(), 0);
            EXPECT_EQ(hint->getButtonSprite()->getOpacity(), 0);
        }
        EXPECT_EQ(hint->getParent(), nullptr);
        // Neither hint has a parent by now, so this also covers removal without one. The clean-up
        // then drops actions still held by the hint that never ran.
        hint->removeFromParent();
        hint->cleanup();
    }
}

} // namespace

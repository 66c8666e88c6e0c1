/*
 * Checks a horizontal bar of icon buttons: registration by id, layout, the two arrows, and the
 * scroll layer that is present after a successful layout. The fixture first puts two plain frames
 * into the shared frame cache and then enters a scene, so a bar can find its images and run its
 * per-frame updates. The scrolling tests start from barOfFour(), whose bar is already laid out,
 * change the position or speed of the layer, and let time pass with runFor() before they read the
 * result.
 */
#include "src/hud/IconSelectionBar.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/hud/IconScrollLayer.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/menus/MenuButtonSprite.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

class IconSelectionBarTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        std::vector<unsigned char> pixels(64 * 64 * 4, 255);
        auto* texture = new gannet::GNTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, 64, 64,
                                          gannet::GNSize(64, 64)));
        // Both frames start at the corner of the same white texture, so they differ in size only.
        // The expected scroll positions further down rest on the 40-point icon.
        const struct {
            const char* name;
            float size;
        } frames[] = {{"WingArrow", 24}, {"Icon40", 40}};
        for (const auto& frame : frames) {
            const gannet::GNRect rect(0, 0, frame.size, frame.size);
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
                frame.name);
        }
        // Gives up the reference taken by new. This has to come after the loop, because both
        // frames are still being built from the texture there.
        texture->release();
        scene = gannet::GNScene::create();
        scene->onEnter();
    }

    // A bar 100 wide holding four visible 40-point buttons with a margin of 6, laid out on the stage.
    IconSelectionBar* barOfFour() {
        IconSelectionBar* bar =
            IconSelectionBar::create(gannet::GNSize(100, 40), false, 6, gannet::GNPointZero, gannet::GNSizeZero);
        for (int32_t id = 0; id < 4; ++id) {
            bar->addButton(id, MenuButtonSprite::create("Icon40", nullptr, nullptr, nullptr));
        }
        scene->addChild(bar);
        // The tests use the scroll layer right after this helper, so the layout must have
        // succeeded. EXPECT is needed here: a failing ASSERT returns without a value, which does
        // not compile in a function that returns a pointer.
        EXPECT_TRUE(bar->layout(false, 0.0f));
        return bar;
    }
};

TEST_F(IconSelectionBarTest, AnIdRegisteredTwiceKeepsItsFirstButton) {
    IconSelectionBar* bar =
        IconSelectionBar::create(gannet::GNSize(100, 40), false, 6, gannet::GNPointZero, gannet::GNSizeZero);
    MenuButtonSprite* first = MenuButtonSprite::create("Icon40", nullptr, nullptr, nullptr);
    MenuButtonSprite* second = MenuButtonSprite::create("Icon40", nullptr, nullptr, nullptr);
    EXPECT_TRUE(bar->addButton(3, first));
    EXPECT_FALSE(bar->addButton(3, second));
    EXPECT_EQ(bar->getButton(3), first);
    // No layout has run yet, so the accepted button must still leave the bar marked dirty.
    EXPECT_TRUE(bar->isDirty());
}

TEST_F(IconSelectionBarTest, ButtonsAddedInAnyOrderAreFoundByIdAndLaidOutByIdFromTheLeft) {
    IconSelectionBar* bar =
        IconSelectionBar::create(gannet::GNSize(400, 40), false, 6, gannet::GNPointZero, gannet::GNSizeZero);
    // Unsorted on purpose: a bar that kept the order of arrival would fail the position check
    // below.
    const int32_t added[] = {7, 2, 9, 5};
    for (int32_t id : added) {
        EXPECT_TRUE(bar->addButton(id, MenuButtonSprite::create("Icon40", nullptr, nullptr, nullptr))) << id;
    }
    // These ids cover the places where a lookup can miss: below the smallest id (0), in the gaps
    // (3 and 8) and above the largest (10).
    for (int32_t missing : {0, 3, 8, 10}) {
        EXPECT_EQ(bar->getButton(missing), nullptr) << missing;
    }
    scene->addChild(bar);
    ASSERT_TRUE(bar->layout(false, 0.0f));
    const int32_t leftToRight[] = {2, 5, 7, 9};
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_NE(bar->getButton(leftToRight[i]), nullptr) << leftToRight[i];
        EXPECT_GT(bar->getButton(leftToRight[i])->getPositionX(), bar->getButton(leftToRight[i - 1])->getPositionX())
            << leftToRight[i];
    }
}

TEST_F(IconSelectionBarTest, OnlyInvisibleButtonsMakeNoLayerAndNoBlocker) {
    IconSelectionBar* bar = barOfFour();
    // Layer and blocker must exist first, or the null checks after the second layout would prove
    // nothing.
    ASSERT_NE(bar->getScrollLayer(), nullptr);
    ASSERT_NE(bar->getChildByTag(IconSelectionBar::kBlockerTag), nullptr);
    for (int32_t id = 0; id < 4; ++id) {
        bar->getButton(id)->setVisible(false);
    }
    EXPECT_FALSE(bar->layout(false, 0.0f));
    EXPECT_EQ(bar->getScrollLayer(), nullptr);
    EXPECT_EQ(bar->getChildByTag(IconSelectionBar::kBlockerTag), nullptr);
    EXPECT_FALSE(bar->getLeftArrow()->isVisible());
    EXPECT_FALSE(bar->getRightArrow()->isVisible());
}

TEST_F(IconSelectionBarTest, FourButtonsInAViewOfAHundredShowTwoAndTheArrows) {
    IconSelectionBar* bar = barOfFour();
    IconScrollLayer* layer = bar->getScrollLayer();
    // A button with its margin takes 40 + 6 = 46 points, so two need 92 of the 100 and a third
    // does not fit.
    EXPECT_EQ(layer->getFittingCount(), 2);
    EXPECT_TRUE(layer->hasMoreThanFit());
    runFor(1.0f / 60.0f);
    const float window = gannet::GNDirector::sharedDirector()->getWinSize().width;
    // The view is centred in the window, so its right edge lies at (window + 100) / 2. The arrow
    // stands 0.6 * 48 = 28.8 points outside that edge, and the left arrow mirrors it.
    EXPECT_FLOAT_EQ(bar->getRightArrow()->getPositionX(), (window + 100.0f) / 2.0f + 0.6f * 48.0f);
    EXPECT_FLOAT_EQ(bar->getLeftArrow()->getPositionX(), (window - 100.0f) / 2.0f - 0.6f * 48.0f);
    EXPECT_TRUE(bar->getRightArrow()->isVisible()) << "more to the right";
    EXPECT_FALSE(bar->getLeftArrow()->isVisible()) << "at the start";
}

TEST_F(IconSelectionBarTest, AFlingMovesHalfItsSpeedAndStepsOneItemWhenFast) {
    // Positions are the content's x, from 0 at the start to 100 - 4 * 46 = -84 at the end. Speed
    // -10 from 0 gives -5 after the frame, then a step of 46 to -51; speed 10 from -60 gives -55,
    // then -9. Speed -3 moves -1.5 and takes no step. From -80 the move to -85 is cut to -84, and
    // a positive speed at 0 changes nothing.
    const struct {
        float speed;
        float start;
        float afterFrame;
        float afterStep;
    } cases[] = {{-10, 0, -5, -51}, {-3, 0, -1.5f, -1.5f}, {10, -60, -55, -9}, {10, 0, 0, 0}, {-10, -80, -84, -84}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.speed);
        IconScrollLayer* layer = barOfFour()->getScrollLayer();
        gannet::GNNode* content = layer->getContentNode();
        content->setPositionX(test.start);
        layer->setScrollSpeed(test.speed);
        runFor(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(content->getPositionX(), test.afterFrame);
        // One frame uses up the speed, so movement after this point can only come from the step.
        EXPECT_EQ(layer->getScrollSpeed(), 0.0f);
        runFor(0.35f);
        EXPECT_NEAR(content->getPositionX(), test.afterStep, 0.001f);
    }
}

TEST_F(IconSelectionBarTest, ClearingLetsGoOfEveryButtonAsAsked) {
    IconSelectionBar* bar =
        IconSelectionBar::create(gannet::GNSize(100, 40), false, 6, gannet::GNPointZero, gannet::GNSizeZero);
    MenuButtonToggleSprite* toggle = MenuButtonToggleSprite::create("Icon40", "Icon40", nullptr, nullptr);
    toggle->setToggled(true);
    bar->addButton(1, toggle);
    // All three flags are set together, so the checks show their combined effect and not which
    // flag causes which reset.
    bar->clear(true, true, true);
    EXPECT_FALSE(toggle->isToggled());
    EXPECT_FALSE(toggle->isVisible());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(bar->getButton(1), nullptr);
    EXPECT_TRUE(bar->addButton(1, toggle)) << "the id is free again";
}

} // namespace

/*
 * Works menu buttons and the components attached to them by hand: presses, releases and touches go
 * straight to the button, and tick() moves the scheduler on for whatever waits on time. The button
 * passes the event to its look component, and the tests compare the frame shown with the cached
 * frames. Where a test plays a full press without a touch, it keeps the order onPressed(),
 * activate(), onReleased(true); onReleased(false) stands for a finger lifted outside. The last two
 * tests turn to missing frames and to the glyphs for a controller.
 */
#include "src/hud/BlockButtonComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNTouch.h"
#include "service/input/InputDevice.h"
#include "service/input/InputManager.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/menus/MenuButtonSprite.h"
#include "support/InputPads.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

// The placeholder frames stand for a button's normal, pressed and select looks.
constexpr const char* kNormal = "Grass1";
constexpr const char* kPressed = "Water1";
constexpr const char* kSelect = "Occupied";

class ButtonComponentsTest : public kmtest::MapFixture {
protected:
    void TearDown() override {
        MapFixture::TearDown();
    }
    // Moves only the scheduler, by a chosen step, so the waits do not depend on how fast the test
    // runs.
    static void tick(float seconds) { gannet::GNDirector::sharedDirector()->getScheduler()->update(seconds); }
    static gannet::GNSpriteFrame* frame(const char* name) {
        return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }
    // Needs a component with a sprite; one whose normal frame is missing has none.
    static bool shows(SpriteFrameComponent* component, const char* name) {
        return component->getSprite()->isFrameDisplayed(frame(name));
    }
    // A touch at the view point, which a button at the window's top left corner covers.
    static gannet::GNTouch* touchAt(float x, float y) {
        auto* touch = new gannet::GNTouch();
        // The touch goes to the autorelease pool, so the callers must not release it.
        touch->autorelease();
        touch->setTouchInfo(0, x, y);
        return touch;
    }
    // The callback keeps the fired pointer, so the counter must live as long as the button can
    // still fire. The look component is handed out through the first parameter and stays the
    // button's own.
    static MenuButton* buttonAtTheCorner(SpriteFrameComponent** look, int* fired) {
        MenuButtonSprite* button = MenuButtonSprite::create(kNormal, kPressed, kSelect, [fired](MenuButton*) { ++*fired; });
        // The anchor is the button's top left corner and is placed on the window's, so the button
        // reaches right and down from there and covers a touch at (2, 2).
        button->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
        button->setPosition(kmtest::TouchFingers::gl(0.0f, 0.0f));
        *look = button->getSpriteFrameComponent();
        return button;
    }
};

TEST_F(ButtonComponentsTest, AFiredButtonKeepsItsPressedLookAQuarterSecondUnlessPressedAgain) {
    SpriteFrameComponent* look = nullptr;
    int fired = 0;
    MenuButton* button = buttonAtTheCorner(&look, &fired);
    button->onPressed();
    EXPECT_TRUE(shows(look, kPressed));
    button->onReleased(false);
    EXPECT_TRUE(shows(look, kNormal)) << "released outside: normal at once";
    EXPECT_FALSE(look->isRevertPending());

    button->onPressed();
    button->activate();
    // After activate() a release on the button does not revert the look at once but leaves the
    // revert to a timer, unlike the release outside above.
    button->onReleased(true);
    EXPECT_EQ(fired, 1);
    tick(0.2f);
    EXPECT_TRUE(shows(look, kPressed));
    button->onPressed();
    EXPECT_FALSE(look->isRevertPending()) << "the second press cancels the revert";
    // Longer than the quarter second by itself: a revert still pending from the first press would
    // show the normal frame here.
    tick(0.3f);
    EXPECT_TRUE(shows(look, kPressed));
    button->activate();
    button->onReleased(true);
    // The scheduler's first update after the schedule only starts the count.
    tick(0.0f);
    // With the 0.01 that follows, this reaches the 0.25 seconds, so the two checks hold the revert
    // to within a hundredth of a second.
    tick(0.24f);
    EXPECT_TRUE(shows(look, kPressed));
    tick(0.01f);
    EXPECT_TRUE(shows(look, kNormal));
    button->setControllerSelected(true);
    EXPECT_TRUE(shows(look, kSelect));
}

TEST_F(ButtonComponentsTest, AToggleFlipsOnlyWhenReleasedOnTheButton) {
    MenuButtonToggleSprite* button = MenuButtonToggleSprite::create(kNormal, kPressed, kSelect, nullptr);
    ASSERT_NE(button, nullptr);
    SpriteFrameToggleComponent* toggle = button->getToggleComponent();
    button->onPressed();
    EXPECT_TRUE(shows(toggle, kPressed)) << "the other state while pressed";
    button->onReleased(false);
    EXPECT_TRUE(shows(toggle, kNormal));
    EXPECT_FALSE(toggle->isToggled());
    button->onPressed();
    button->activate();
    button->onReleased(true);
    EXPECT_TRUE(toggle->isToggled());
    // Twice the time after which a plain button reverts; a toggle has no such revert.
    tick(0.5f);
    EXPECT_TRUE(shows(toggle, kPressed)) << "the new state stays";
    button->onPressed();
    // The toggle is on now, so the other state shown while it is pressed is the normal one.
    EXPECT_TRUE(shows(toggle, kNormal));
    button->onReleased(false);
    // The release outside does not flip the toggle, so it is this call that switches it off.
    button->setToggled(false);
    EXPECT_TRUE(shows(toggle, kNormal));
    EXPECT_FALSE(button->isToggled());
}

TEST_F(ButtonComponentsTest, ABlockedTagTakesTheTouchButNeitherPressesNorFires) {
    SpriteFrameComponent* look = nullptr;
    int fired = 0;
    MenuButton* button = buttonAtTheCorner(&look, &fired);
    // The HUD blocks by tag, so the button must carry the 7 that blockButton() names.
    button->setTag(7);
    GlobalHud* hud = GlobalHud::create(nullptr, nullptr, 0);
    button->setBlockButtonComponent(BlockButtonComponent::create(button, hud));
    hud->blockButton(7);
    gannet::GNTouch* inside = touchAt(2.0f, 2.0f);
    // The touch is claimed although the button is blocked, which keeps it from being passed on to
    // whatever lies beneath.
    EXPECT_TRUE(button->gnTouchBegan(inside, nullptr)) << "taken";
    EXPECT_TRUE(shows(look, kNormal));
    button->gnTouchEnded(inside, nullptr);
    EXPECT_EQ(fired, 0);
    hud->unblockButton(7);
    EXPECT_TRUE(button->gnTouchBegan(inside, nullptr));
    EXPECT_TRUE(shows(look, kPressed));
    button->gnTouchEnded(inside, nullptr);
    EXPECT_EQ(fired, 1) << "works again at once";
    // A touch away from the button is not claimed, so the true results above do come from the
    // touch's place.
    EXPECT_FALSE(button->gnTouchBegan(touchAt(400.0f, 300.0f), nullptr));

    // Without a HUD there are no blocked tags to ask about, so nothing is blocked until
    // setAlwaysBlock() is set.
    BlockButtonComponent* withoutHud = BlockButtonComponent::create(button, nullptr);
    EXPECT_FALSE(withoutHud->isBlocked(inside));
    withoutHud->setAlwaysBlock(true);
    EXPECT_TRUE(withoutHud->isBlocked(inside));
}

TEST_F(ButtonComponentsTest, TheSpriteKeepsAGivenSizeAndAMissingNormalFrameLeavesNoSprite) {
    gannet::GNNode* node = gannet::GNNode::create();
    // One side is 0 on purpose: a single side that is set is enough for the node to keep its size.
    node->setContentSize(gannet::GNSize(0.0f, 40.0f));
    SpriteFrameComponent* sized = SpriteFrameComponent::create(node, 0, kNormal, nullptr, nullptr);
    EXPECT_EQ(node->getContentSize().height, 40.0f);
    EXPECT_EQ(node->getContentSize().width, 0.0f);
    EXPECT_EQ(sized->getSprite()->getParent(), node);

    // The pressed frame exists, yet without the normal one no sprite is made. The getters then
    // answer with full opacity and white, and the calls below must cope with the null sprite.
    SpriteFrameComponent* missing = SpriteFrameComponent::create(node, 0, "NoSuchFrame", kPressed, nullptr);
    EXPECT_EQ(missing->getSprite(), nullptr);
    EXPECT_EQ(missing->getOpacity(), 255);
    EXPECT_EQ(missing->getColor().r, 255);
    missing->setOpacity(10);
    missing->onSelected();
    EXPECT_FALSE(missing->isVisible());
}

TEST_F(ButtonComponentsTest, ControllerGlyphsStayHiddenBecauseNoControllerIsEverReported) {
    // Purged first, so that init() starts from a new manager and not from one an earlier test
    // left.
    ControllerManager::purge();
    ControllerManager::init();
    kmtest::connectPad();
    EXPECT_FALSE(ControllerManager::sharedInstance()->isControllerConnected());
    const struct {
        char letter;
        int code;
    } letters[] = {{'A', 6}, {'a', 6}, {'X', 7}, {'b', 8}, {'Y', 5}, {'l', 9}, {'R', 10}, {'q', 0}};
    // The codes do not depend on upper or lower case, as A and a both give 6, and a letter without
    // a button, such as q, gives 0.
    MenuButton* button = MenuButtonSprite::create(kNormal, nullptr, nullptr, nullptr);
    for (const auto& l : letters) {
        ControllerButtonComponent* glyph = ControllerButtonComponent::create(button, l.letter, true);
        EXPECT_EQ(glyph->getButtonCode(), l.code) << l.letter;
        EXPECT_FALSE(glyph->isConnected());
        glyph->onSelected();
        // A component may have no glyph at all; where there is one, it must stay hidden even after
        // onSelected().
        if (glyph->getGlyph()) {
            EXPECT_FALSE(glyph->getGlyph()->isVisible()) << l.letter;
        }
    }
}

} // namespace

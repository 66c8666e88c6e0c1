/*
 * Checks the order in which a MenuButton calls its components and callbacks, and how its sprite,
 * toggle and label variants react to the same hooks. Most tests call the touch and press methods
 * directly on a button from loggedButton, whose component and callbacks write into one shared log,
 * so that comparing the log checks both what ran and in which order. Tests of animations first put
 * the button on an entered scene and then advance the scheduler. The last test sends a touch
 * through the real dispatcher to check priorities.
 */
#include "src/menus/MenuButton.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SoundComponent.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/ScaleComponent.h"
#include "src/util/PauseCounters.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Three different frame names stand for the normal, pressed and select looks; which pictures they
// show does not matter to the tests.
constexpr const char* kNormal = "Grass1";
constexpr const char* kPressed = "Water1";
constexpr const char* kSelect = "Occupied";

// Writes each hook it hears into a shared log.
class LoggingComponent : public ButtonComponent {
public:
    // The log is borrowed, not owned, and must outlive the component; here it is a member of the
    // fixture.
    LoggingComponent(int priority, std::string name, std::vector<std::string>* log)
        : ButtonComponent(priority), mName(std::move(name)), mLog(log) {}
    void onSelected() override { mLog->push_back(mName + " pressed"); }
    void onControllerSelected() override { mLog->push_back(mName + " focus"); }
    // The sign records the flag: "released+" after an activation, "released-" when the press ended
    // without one.
    void onUnselected(bool activated) override { mLog->push_back(mName + (activated ? " released+" : " released-")); }
    void onActivated() override { mLog->push_back(mName + " activated"); }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

class MenuButtonTest : public kmtest::MapFixture {
protected:
    void TearDown() override {
        // The input block is global state. A test that leaves it held would make the next test's
        // buttons refuse touches, so it is cleared here even after a failure.
        resetInputBlock();
        MapFixture::TearDown();
    }
    // Advances the scheduler by a single step of the given length, where runFor takes a stretch of
    // time.
    static void tick(float seconds) { gannet::GNDirector::sharedDirector()->getScheduler()->update(seconds); }
    static gannet::GNTouch* touchAt(float x, float y) {
        auto* touch = new gannet::GNTouch();
        touch->autorelease();
        // The coordinates are the view's, with y running down from the top, so (10, 10) falls
        // inside the button that loggedButton puts in the top left corner.
        touch->setTouchInfo(0, x, y);
        return touch;
    }
    // A 40 x 40 button at the view's top left corner, logging its callbacks.
    MenuButton* loggedButton() {
        auto* button = new MenuButton();
        button->autorelease();
        button->init();
        button->setContentSize(gannet::GNSize(40.0f, 40.0f));
        // The position is the button's lower left corner, given as the view point (0, 40) and
        // converted. The button then covers 0 to 40 in both directions, and a touch at x = 45
        // misses it.
        button->setPosition(kmtest::TouchFingers::gl(0.0f, 40.0f));
        // The callbacks keep a pointer to the fixture, so buttons made here must not be activated
        // after the test has ended.
        auto note = [this](const char* what) { return [this, what](MenuButton*) { log.push_back(what); }; };
        button->setActivateCallback(note("activate"));
        button->setPressCallbacks(note("pressed cb"), note("released cb"));
        button->setTouchCallbacks(note("began cb"), note("ended cb"));
        auto* component = new LoggingComponent(0, "c", &log);
        button->addComponent(component);
        // Gives up the reference from new; the button holds its own, which keeps the component
        // alive.
        component->release();
        return button;
    }
    // Actions run only on nodes of a running scene.
    void enter(gannet::GNNode* node) {
        // The scene is created and entered on the first call, so several buttons in one test share
        // it.
        if (!scene) {
            scene = gannet::GNScene::create();
            scene->onEnter();
        }
        scene->addChild(node);
    }

    std::vector<std::string> log;
};

TEST_F(MenuButtonTest, ATouchThatLeavesReleasesOnceAndItsReturnAndEndDoNothing) {
    MenuButton* button = loggedButton();
    gannet::GNTouch* touch = touchAt(10.0f, 10.0f);
    EXPECT_TRUE(button->gnTouchBegan(touch, nullptr));
    // A press runs the component's hook first, then the press callback, then the touch callback.
    // The release below keeps the same order.
    EXPECT_EQ(log, (std::vector<std::string>{"c pressed", "pressed cb", "began cb"}));
    log.clear();
    // x = 100 lies far outside the 40-point button, so the move counts as leaving it.
    touch->setTouchInfo(0, 100.0f, 10.0f);
    button->gnTouchMoved(touch, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c released-", "released cb", "ended cb"}));
    log.clear();
    touch->setTouchInfo(0, 10.0f, 10.0f);
    // Sliding back inside does not press the button again, and the end of the touch then has
    // nothing left to release or activate.
    button->gnTouchMoved(touch, nullptr);
    button->gnTouchEnded(touch, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->isControllerSelected());

    button->gnTouchBegan(touch, nullptr);
    log.clear();
    button->gnTouchEnded(touch, nullptr);
    // Activation comes before the release, so the component hears "released+" and knows that the
    // press led to an action.
    EXPECT_EQ(log, (std::vector<std::string>{"c activated", "activate", "c released+", "released cb", "ended cb"}));
}

// Claiming and pressing are separate results. A disabled button takes the touch without reacting,
// so nothing beneath it gets the touch; a button held back by the input lock, or an invisible one,
// lets it pass on.
TEST_F(MenuButtonTest, WhoClaimsATouch) {
    struct Case {
        const char* name;
        bool enabled;
        bool locked;
        bool touchableWhileLocked;
        bool visible;
        bool claimed;
        bool pressed;
    };
    const Case cases[] = {
        {"plain", true, false, false, true, true, true},
        {"disabled swallows silently", false, false, false, true, true, false},
        {"lock held", true, true, false, true, false, false},
        {"lock held, touchable while locked", true, true, true, true, true, true},
        {"invisible", true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The locked rows leave the block held and a pressed row leaves entries in the log, so
        // both are cleared before the next row.
        resetInputBlock();
        log.clear();
        MenuButton* button = loggedButton();
        button->setEnabled(c.enabled);
        button->setTouchableWhileLocked(c.touchableWhileLocked);
        button->setVisible(c.visible);
        if (c.locked) {
            blockInput();
        }
        EXPECT_EQ(button->gnTouchBegan(touchAt(10.0f, 10.0f), nullptr), c.claimed) << c.name;
        EXPECT_EQ(button->isControllerSelected(), c.pressed) << c.name;
        // The log must be empty exactly when the button was not pressed, which also catches a hook
        // that runs without the pressed state.
        EXPECT_EQ(log.empty(), !c.pressed) << c.name;
    }
}

TEST_F(MenuButtonTest, TouchMarginsWidenTheHitRectangle) {
    MenuButton* button = loggedButton();
    EXPECT_FALSE(button->isTouchInside(touchAt(45.0f, 10.0f)));
    // The margins are horizontal, then vertical. With 6 and 0 the rectangle reaches x = 46, which
    // takes in 45, but still ends at y = 40, which leaves out 44.
    button->setTouchMargin(6, 0);
    EXPECT_TRUE(button->isTouchInside(touchAt(45.0f, 10.0f)));
    EXPECT_FALSE(button->isTouchInside(touchAt(10.0f, 44.0f))) << "no vertical margin";
    // A single value sets both margins, so the lower edge moves to 46 as well.
    button->setTouchMargin(6);
    EXPECT_TRUE(button->isTouchInside(touchAt(10.0f, 44.0f)));
}

TEST_F(MenuButtonTest, AVetoBegunMidTouchLeavesTheButtonPressed) {
    MenuButton* button = loggedButton();
    BlockButtonComponent* veto = BlockButtonComponent::create(button, nullptr);
    button->setBlockButtonComponent(veto);
    gannet::GNTouch* touch = touchAt(10.0f, 10.0f);
    EXPECT_TRUE(button->gnTouchBegan(touch, nullptr));
    // The veto starts after the press went through, so it meets a button that is already down.
    veto->setAlwaysBlock(true);
    log.clear();
    button->gnTouchEnded(touch, nullptr);
    EXPECT_TRUE(log.empty());
    // The vetoed end ran neither the activation nor the release, so the pressed state stays as it
    // was.
    EXPECT_TRUE(button->isControllerSelected());
    EXPECT_TRUE(button->gnTouchBegan(touch, nullptr)) << "a vetoed touch is still claimed";
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuButtonTest, PriorityZeroActsBeforeTheCallbackAndOneAfter) {
    MenuButton* button = loggedButton();
    auto* late = new LoggingComponent(1, "late", &log);
    button->addComponent(late);
    late->release();
    button->activate();
    // Components of priority 0 run before the activate callback, those of priority 1 after it.
    // activate alone does not release, so no release entry follows.
    EXPECT_EQ(log, (std::vector<std::string>{"c activated", "activate", "late activated"}));
}

TEST_F(MenuButtonTest, ComponentsAreFoundAndRemovedByTag) {
    MenuButton* button = loggedButton();
    auto* tagged = new LoggingComponent(0, "t", &log);
    button->addComponentWithTag(tagged, 7);
    tagged->release();
    // Comparing pointers is enough to identify the component, and it is still valid after the
    // release above because the button holds a reference.
    EXPECT_EQ(button->getComponentByTag(7), tagged);
    EXPECT_EQ(button->getComponentByTag(8), nullptr);
    // Counted and not assumed, because a button already has components before this test adds one.
    const size_t count = button->getComponents().size();
    // Removing a tag that no component has leaves the list unchanged.
    button->removeComponentByTag(8);
    EXPECT_EQ(button->getComponents().size(), count);
    button->removeComponentByTag(7);
    EXPECT_EQ(button->getComponents().size(), count - 1);
    button->removeAllButtonComponents();
    EXPECT_TRUE(button->getComponents().empty());
}

TEST_F(MenuButtonTest, ANewButtonClicksUntilItsSoundComponentsAreRemoved) {
    MenuButton* button = loggedButton();
    // The click component is there before loggedButton adds its own, so it is first in the list.
    // The list holds the base type, hence the cast.
    auto* click = dynamic_cast<SoundComponent*>(button->getComponents().front().get());
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->getSoundToPlay(), "sfx_button_small_2");
    button->removeSoundComponents();
    for (const auto& component : button->getComponents()) {
        EXPECT_EQ(dynamic_cast<SoundComponent*>(component.get()), nullptr);
    }
}

TEST_F(MenuButtonTest, ControllerFocusRunsTheSelectHookOnceUntilUnselected) {
    MenuButton* button = loggedButton();
    button->setControllerSelected(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c focus", "pressed cb"}));
    log.clear();
    // Activation and release clear the selected state, but the button remembers that it has the
    // controller's focus. The next selection therefore sets the state again without running the
    // hook or the callback.
    button->activate();
    button->onReleased(true);
    EXPECT_FALSE(button->isControllerSelected());
    log.clear();
    button->setControllerSelected(true);
    EXPECT_TRUE(log.empty()) << "focus kept: no second select hook";
    EXPECT_TRUE(button->isControllerSelected());
    button->setControllerSelected(false);
    // Taking the selection away runs the release with no activation and drops the remembered
    // focus, so a later selection would count as new.
    EXPECT_EQ(log, (std::vector<std::string>{"c released-", "released cb"}));
    EXPECT_FALSE(button->hasControllerFocus());
}

TEST_F(MenuButtonTest, TheControllerButtonIsTheGlyphShownAlwaysOrWhilePressed) {
    MenuButton* button = loggedButton();
    EXPECT_EQ(button->getControllerButton(), 0);
    button->addComponent(ControllerButtonComponent::create(button, 'x'));
    EXPECT_EQ(button->getControllerButton(), 0) << "not attached, not pressed";
    button->onPressed();
    // The glyph for 'x' is reported while the button is pressed; 0 stands for no glyph.
    EXPECT_EQ(button->getControllerButton(), 7);
    button->onReleased(false);
    // The third argument attaches the glyph for good. After the release 'x' no longer counts, so
    // the permanent 'a' supplies the answer.
    button->addComponent(ControllerButtonComponent::create(button, 'a', true));
    EXPECT_EQ(button->getControllerButton(), 6);
}

TEST_F(MenuButtonTest, ASecondPressWithinTheAnimationGrowsFromTheFirstBase) {
    MenuButtonSprite* button = MenuButtonSprite::create(kNormal, nullptr, nullptr, nullptr);
    enter(button);
    // Set before the first press, which makes 0.5 the base that the button grows from and returns
    // to.
    button->setScale(0.5f);
    button->onPressed();
    runFor(0.05f);
    button->onReleased(false);
    runFor(0.05f);
    // This press comes while the button is still shrinking. Growing from the scale of that moment
    // would end above 0.6, which is 1.2 times the base of 0.5.
    button->onPressed();
    runFor(0.2f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.6f);
    button->onReleased(false);
    runFor(0.2f);
    // The release returns to the original base, so repeated quick presses do not make the button
    // creep in size.
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
}

TEST_F(MenuButtonTest, OnlyAButtonWithOneFrameScales) {
    MenuButtonSprite* single = MenuButtonSprite::create(kNormal, nullptr, nullptr, nullptr);
    // This button has a frame for its pressed look and changes to it; the single-frame button has
    // none and shows the press by growing to 1.2.
    MenuButtonSprite* pressedLook = MenuButtonSprite::create(kNormal, kPressed, nullptr, nullptr);
    for (MenuButtonSprite* button : {single, pressedLook}) {
        enter(button);
        button->onPressed();
        // One step of 0.2 s finishes the animation. The second pass advances the first button too,
        // but that one is already at its end.
        tick(0.2f);
    }
    EXPECT_FLOAT_EQ(single->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(pressedLook->getScaleX(), 1.0f);
}

TEST_F(MenuButtonTest, OpacityReachesTheSpriteAndAChildIconButNotThroughTheCascade) {
    MenuButtonSprite* button = MenuButtonSprite::create(kNormal, kPressed, kSelect, nullptr);
    gannet::GNSprite* icon = gannet::GNSprite::createWithSpriteFrameName(kSelect);
    button->addChild(icon);
    button->setOpacity(0);
    EXPECT_EQ(icon->getOpacity(), 0);
    EXPECT_EQ(button->getSpriteFrameComponent()->getOpacity(), 0);
    EXPECT_EQ(button->getDisplayedOpacity(), 0);
    // With the cascade off, the button must hand its opacity to its sprite and children itself,
    // which the checks above confirm.
    EXPECT_FALSE(button->isCascadeOpacityEnabled());
    button->setColor(gannet::gnColor3B{10, 20, 30});
    // Different values for the three channels would reveal a mix-up between them.
    EXPECT_EQ(button->getSpriteFrameComponent()->getColor().g, 20);
    EXPECT_EQ(button->getColor().b, 30);
}

TEST_F(MenuButtonTest, TurningOnAGroupMemberTurnsTheOtherOffFirst) {
    ToggleGroup group;
    auto note = [this](const char* what) { return [this, what](MenuButton*) { log.push_back(what); }; };
    MenuButtonToggleSprite* a = MenuButtonToggleSprite::create(kNormal, kPressed, nullptr, note("a"));
    MenuButtonToggleSprite* b = MenuButtonToggleSprite::create(kNormal, kPressed, nullptr, note("b"));
    a->setGroup(&group);
    b->setGroup(&group);
    // Joining the same group twice must not add a second entry.
    a->setGroup(&group);
    EXPECT_EQ(group.size(), 2u) << "joined once";
    a->activate();
    b->activate();
    // The first "a" is its own activation. Activating b then turns a off, which runs a's callback
    // again, before b's own callback runs.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_FALSE(a->isToggled());
    EXPECT_TRUE(b->isToggled());
    log.clear();
    // setToggled changes the state without any callback, and it can also turn off the one member
    // that is on, leaving the group with none.
    b->setToggled(true);
    EXPECT_TRUE(b->isToggled());
    b->setToggled(false);
    EXPECT_FALSE(b->isToggled());
    EXPECT_TRUE(log.empty()) << "no callback from setToggled";
}

TEST_F(MenuButtonTest, ThreePieceLayoutFollowsTheEdgesAndTheLabel) {
    kmtest::addSizedFrame("EdgeNormal", 10.0f, 30.0f);
    kmtest::addSizedFrame("EdgeSelect", 14.0f, 30.0f);
    kmtest::addSizedFrame("Body", 20.0f, 30.0f);
    kmtest::addSizedFrame("Icon", 16.0f, 16.0f);
    const MenuButtonSpriteWithLabel::Look normal{"EdgeNormal", "Body"};
    const MenuButtonSpriteWithLabel::Look select{"EdgeSelect", "Body"};
    auto* label = gannet::GNNode::create();
    label->setContentSize(gannet::GNSize(50.0f, 10.0f));
    MenuButtonSpriteWithLabel* fitted = MenuButtonSpriteWithLabel::create(normal, select, normal, label, nullptr);
    ASSERT_NE(fitted, nullptr);
    // The widest edge of the three looks counts: 14 from the select look, not 10 from the normal
    // one. With the 50-point label the width is 78, the label's centre lies at 39, and the
    // 20-point body is stretched 2.5 times.
    EXPECT_FLOAT_EQ(fitted->getContentSize().width, 2 * 14.0f + 50.0f);
    EXPECT_FLOAT_EQ(fitted->getContentSize().height, 30.0f);
    EXPECT_FLOAT_EQ(label->getPosition().y, 0.53f * 30.0f);
    EXPECT_FLOAT_EQ(label->getPosition().x, 39.0f);
    EXPECT_FLOAT_EQ(fitted->getBody()->getScaleX(), 50.0f / 20.0f);

    MenuButtonSpriteWithLabel* wide =
        MenuButtonSpriteWithLabel::create(normal, select, normal, gannet::GNNode::create(), nullptr, 128.0f, 40.0f);
    // With a width of 128 the two 14-point edges leave 100 for the body, a stretch of 5. The
    // height of 40 replaces the frame's 30.
    EXPECT_FLOAT_EQ(wide->getBody()->getScaleX(), 100.0f / 20.0f);
    EXPECT_FLOAT_EQ(wide->getContentSize().height, 40.0f);

    MenuButtonSpriteWithLabelAndIcon* iconic =
        MenuButtonSpriteWithLabelAndIcon::create(normal, select, normal, label, "Icon", true, nullptr);
    ASSERT_NE(iconic, nullptr);
    // The icon adds its own 16 points and a third edge width: 16 + 42 + 50 = 108. The icon's
    // centre then lies at 108 - 11 = 97, and the label is centred in what remains beside the icon,
    // at 46.
    const float w = 16.0f + 3 * 14.0f + 50.0f;
    EXPECT_FLOAT_EQ(iconic->getContentSize().width, w);
    EXPECT_FLOAT_EQ(iconic->getIcon()->getPosition().y, 0.55f * 30.0f);
    EXPECT_FLOAT_EQ(iconic->getIcon()->getPosition().x, w - (7.0f + 4.0f));
    EXPECT_FLOAT_EQ(label->getPosition().x, (w - 16.0f) / 2);
}

TEST_F(MenuButtonTest, ThreePieceFramesFollowTheHooksAndAnIconWithoutPressedFrameStays) {
    kmtest::addSizedFrame("EdgeNormal", 10.0f, 30.0f);
    kmtest::addSizedFrame("EdgePressed", 10.0f, 30.0f);
    kmtest::addSizedFrame("Body", 20.0f, 30.0f);
    kmtest::addSizedFrame("BodyPressed", 20.0f, 30.0f);
    kmtest::addSizedFrame("Icon", 16.0f, 16.0f);
    const MenuButtonSpriteWithLabel::Look normal{"EdgeNormal", "Body"};
    const MenuButtonSpriteWithLabel::Look pressed{"EdgePressed", "BodyPressed"};
    // The second and third looks are the same, so a press and controller focus must show the same
    // frames. There is no label, and the icon comes without a pressed frame of its own.
    MenuButtonSpriteWithLabelAndIcon* button =
        MenuButtonSpriteWithLabelAndIcon::create(normal, pressed, pressed, nullptr, "Icon", false, nullptr);
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    auto shows = [cache](gannet::GNSprite* sprite, const char* name) {
        return sprite->isFrameDisplayed(cache->spriteFrameByName(name));
    };
    button->onPressed();
    EXPECT_TRUE(shows(button->getBody(), "BodyPressed"));
    EXPECT_TRUE(shows(button->getRightEdge(), "EdgePressed"));
    // Without a pressed frame the icon keeps its normal one while the edges and the body change.
    EXPECT_TRUE(shows(button->getIcon(), "Icon"));
    button->onReleased(false);
    EXPECT_TRUE(shows(button->getLeftEdge(), "EdgeNormal"));
    button->setControllerSelected(true);
    EXPECT_TRUE(shows(button->getBody(), "BodyPressed"));
    // Activating returns the body to its normal frame, although the controller selected the button
    // just before.
    button->activate();
    EXPECT_TRUE(shows(button->getBody(), "Body"));
    button->setOpacity(40);
    EXPECT_EQ(button->getBody()->getOpacity(), 40);
    EXPECT_EQ(button->getOpacity(), 40);
}

TEST_F(MenuButtonTest, TheTouchHandlerUsesThePriorityOnEntry) {
    // Built here and not through enter, so that both buttons are in the scene before it is
    // entered.
    scene = gannet::GNScene::create();
    MenuButton* first = loggedButton();
    MenuButton* second = loggedButton();
    // Must come before the scene is entered, because the touch handler takes over the priority at
    // that point.
    second->setTouchPriority(-5);
    scene->addChild(first);
    scene->addChild(second);
    scene->onEnter();
    kmtest::TouchFingers fingers(
        static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
    // Both buttons cover the same rectangle, so position cannot decide between them. The one with
    // -5 is asked first and claims the touch, although it was added second.
    fingers.down({{0, 10.0f, 10.0f}});
    EXPECT_TRUE(second->isControllerSelected());
    EXPECT_FALSE(first->isControllerSelected()) << "swallowed by the lower priority value";
    // Lifts the finger, so that the touch does not stay open in the dispatcher.
    fingers.up({0});
}

} // namespace

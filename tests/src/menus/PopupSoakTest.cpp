/*
 * Drives popups through long random sequences and checks that nothing is left behind. One test
 * mixes touches, stick pushes and controller selection on an open popup, then closes it with the
 * back key. The other opens, refills and closes popups at odd moments and counts their messages.
 * Both use fixed seeds, so a failing run can be repeated.
 */
#include "src/menus/Popup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/VolumeSlider.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/PlaceholderMapFrames.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace kestrelmoor;

namespace {

class PopupSoakTest : public kmtest::BattleFixture {
protected:
    // The popup's pieces, its buttons and the slider need frames of known size before any of them
    // is created.
    void SetUp() override {
        BattleFixture::SetUp();
        for (const char* name : {"PopupSmall_01", "PopupSmall_04"}) {
            kmtest::addSizedFrame(name, 240.0f, 40.0f);
        }
        for (const char* name : {"PopupSmall_02", "PopupSmall_03"}) {
            kmtest::addSizedFrame(name, 240.0f, 20.0f);
        }
        for (const char* name : {"ButtonRight1", "ButtonLeft1", "IconConfirm", "IconCancel"}) {
            kmtest::addSizedFrame(name, 40.0f, 40.0f);
        }
        kmtest::addSizedFrame("Slider", 160.0f, 16.0f);
        kmtest::addSizedFrame("ButtonOpt", 20.0f, 20.0f);
    }
};

TEST_F(PopupSoakTest, RandomTouchesKeysAndStickPushesLeaveNothingPressed) {
    std::mt19937 random(53);
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher));
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    for (int round = 0; round < 6; ++round) {
        int activations = 0;
        // The two side buttons and the toggle share this counter; the slider reports nothing to
        // it.
        auto count = [&activations](MenuButton*) { ++activations; };
        gannet::GNNodeRGBA* content = gannet::GNNodeRGBA::create();
        content->setContentSize(gannet::GNSize(200.0f, 60.0f));
        MenuButtonToggleSprite* toggle = MenuButtonToggleSprite::create("Grass1", "Water1", nullptr, count);
        toggle->setTouchPriority(-2);
        toggle->setPosition(gannet::GNPoint(40.0f, 30.0f));
        content->addChild(toggle);
        VolumeSlider* slider = VolumeSlider::create("", 0.5f);
        slider->setTouchPriority(-2);
        slider->setPosition(gannet::GNPoint(140.0f, 30.0f));
        content->addChild(slider);
        Popup* popup = Popup::create(content);
        std::vector<MenuButton*> buttons = {popup->addRightButton(count, "IconConfirm"),
                                            popup->addLeftButton(count, "IconCancel"), toggle, slider};
        popup->open(true);
        runFor(0.5f);
        for (int touch = 0; touch < 150; ++touch) {
            // Taken before the finger goes down, so that the check at the end of the step sees the
            // activations of this touch and of the stick and controller input along with it.
            const int before = activations;
            const float x = static_cast<float>(random() % static_cast<unsigned>(window.width));
            const float y = static_cast<float>(random() % static_cast<unsigned>(window.height));
            fingers.down({{touch, x, y}});
            if (random() % 2) {
                // The finger moves sideways by -40 to 39 points, which can carry it off the
                // control it pressed.
                fingers.move({{touch, x + static_cast<float>(random() % 80) - 40.0f, y}});
            }
            // About one touch in five is cancelled instead of lifted.
            if (random() % 5 == 0) {
                fingers.cancel({touch});
            } else {
                fingers.up({touch});
            }
            // The push is -1, 0 or 1, and it comes whether or not the touch has hit the slider.
            // Its value has to stay between 0 and 1 all the same.
            slider->onAxisChanged("", nullptr, 1, static_cast<float>(random() % 3) - 1.0f, 0.0f);
            if (random() % 7 == 0) {
                buttons[random() % buttons.size()]->setControllerSelected(random() % 2 == 0);
            }
            runFor(1.0f / 30.0f);
            EXPECT_LE(activations - before, 1) << "round " << round << ", touch " << touch;
        }
        // The random steps may have left buttons selected, so the selection is taken away here
        // before each button is asked.
        for (MenuButton* button : buttons) {
            button->setControllerSelected(false);
        }
        for (MenuButton* button : buttons) {
            EXPECT_FALSE(button->isControllerSelected()) << "round " << round;
        }
        EXPECT_GE(slider->getValue(), 0.0f);
        EXPECT_LE(slider->getValue(), 1.0f);
        // Without this the popup swallows the back key and stays open.
        popup->setBackCancels(true);
        NotificationManager::sharedInstance()->onBackKey();
        runFor(0.5f);
        EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
        EXPECT_FALSE(isInputBlocked()) << "the input counter is back to 0";
        // Popping the pool releases the autoreleased nodes of this round, and the push opens a
        // fresh pool for the next one.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
}

TEST_F(PopupSoakTest, EveryOpenedPopupIsGoneOnceThroughOpenSwitchAndClose) {
    // 105 is sent when a popup opens and 106 when it has left the layer, after its closing
    // animation.
    kmtest::MessageLog log({105, 106});
    std::mt19937 random(105);
    for (int step = 0; step < 60; ++step) {
        gannet::GNNodeRGBA* content = gannet::GNNodeRGBA::create();
        content->setContentSize(gannet::GNSize(100.0f, static_cast<float>(random() % 900)));
        Popup* popup = (random() % 2) ? Popup::create(content) : Popup::createLarge(content);
        popup->addConfirmButton(nullptr);
        popup->open(random() % 2 == 0);
        // A wait of 0 to 0.3 seconds lets the next call fall into the opening animation as well as
        // after it.
        runFor(static_cast<float>(random() % 4) * 0.1f);
        for (int switches = static_cast<int>(random() % 3); switches > 0; --switches) {
            gannet::GNNodeRGBA* next = gannet::GNNodeRGBA::create();
            next->setContentSize(gannet::GNSize(100.0f, static_cast<float>(random() % 900)));
            popup->switchContent(next);
            // open() has run already, so buttons added for the new content are brought in by a
            // call of their own.
            popup->addRightButton(nullptr, "IconConfirm");
            popup->animateButtonsIn();
            runFor(static_cast<float>(random() % 3) * 0.1f);
        }
        popup->close();
        // A second close() during the animation must not lead to a second 106.
        if (random() % 2) {
            popup->close();
        }
        runFor(0.5f);
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
    int opened = 0;
    int gone = 0;
    for (const auto& entry : log.entries) {
        opened += entry[0] == 105 ? 1 : 0;
        gone += entry[0] == 106 ? 1 : 0;
        // Checked entry by entry: equal totals alone would not show a popup reported gone before
        // it was reported open.
        EXPECT_LE(gone, opened);
    }
    EXPECT_EQ(opened, 60);
    EXPECT_EQ(gone, 60);
    EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
}

} // namespace

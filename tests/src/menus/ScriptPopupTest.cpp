/*
 * Builds a two-button text popup with ScriptPopup::create and checks what it holds and what a
 * press does. The first test never opens the popup: it reads the label, the buttons and the stored
 * callback names straight after creation. The second opens it with both names empty, presses one
 * button per pass and follows it until the notification manager has no top popup left.
 */
#include "src/menus/ScriptPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/hud/NotificationManager.h"
#include "support/BattleFixture.h"
#include "support/PopupFrames.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

class ScriptPopupTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addSmallPopupFrames();
    }
};

TEST_F(ScriptPopupTest, TheTextWrapsCentredWithinItsWidthAndBothButtonsAreThere) {
    const std::string oneLine = "Hold.";
    const std::string manyLines = "Hold the bridge at Harrow until the convoy has crossed, then fall back to the "
                                  "town and wait for the ships.";
    // Keeps the label of the one-line pass, which ends at the continue, so the long text's height
    // has something to be measured against.
    gannet::GNLabelTTF* short_ = nullptr;
    for (const std::string& text : {oneLine, manyLines}) {
        ScriptPopup* popup = ScriptPopup::create(text, nullptr, nullptr, "onYes", "onNo");
        ASSERT_NE(popup, nullptr);
        auto* label = dynamic_cast<gannet::GNLabelTTF*>(popup->getContent());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::string(label->getString()), text);
        EXPECT_EQ(label->getHorizontalAlignment(), gannet::kGNTextAlignmentCenter);
        EXPECT_FLOAT_EQ(label->getDimensions().width, 220.0f);
        EXPECT_EQ(popup->getScrollLayer(), nullptr);
        EXPECT_FLOAT_EQ(label->getDimensions().height, 0.0f) << "no height limit";
        EXPECT_EQ(popup->getRightButtons().size(), 1u);
        EXPECT_EQ(popup->getLeftButtons().size(), 1u);
        EXPECT_EQ(popup->getConfirmCallbackName(), "onYes");
        EXPECT_EQ(popup->getCancelCallbackName(), "onNo");
        if (!short_) {
            short_ = label;
            continue;
        }
        EXPECT_LE(label->getContentSize().width, 220.0f);
        EXPECT_GT(label->getContentSize().height, 2.0f * short_->getContentSize().height) << "wrapped";
    }
}

TEST_F(ScriptPopupTest, WithoutNamesEitherButtonJustCloses) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        int pressed = 0;
        // The handlers add different amounts, so the sum tells which ran and how often: 1 is
        // confirm once, 10 is cancel once, 11 would be both and 2 a double confirm.
        ScriptPopup* popup = ScriptPopup::create("Hold.", [&pressed] { pressed += 1; }, [&pressed] { pressed += 10; },
                                                 "", "");
        ASSERT_NE(popup, nullptr);
        popup->open();
        runFor(0.5f);
        if (confirm) {
            popup->confirm(nullptr);
        } else {
            popup->cancel(nullptr);
        }
        EXPECT_EQ(pressed, confirm ? 1 : 10) << "the pressed button's handler only";
        // Closing starts within the press itself, before another frame runs; the manager is asked
        // only after the frames that follow.
        EXPECT_TRUE(popup->isClosing());
        runFor(0.5f);
        EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
    }
}

} // namespace

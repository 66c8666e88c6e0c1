/*
 * Checks the layout and behaviour of the main menu's buttons: where the caption sits and when it
 * shrinks, how a press and a fade change it, and how the store button opens its link. The fixture
 * registers frames of known sizes, so the expected positions, scales and heights can be worked out
 * from them. It also swaps the platform's URL opener for one that records addresses, and the link
 * test reads that record back after activating a button.
 */
#include "src/menus/MainMenuButton.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/platform/UrlOpener.h"
#include "src/menus/PlayMoreButton.h"
#include "support/MapFixture.h"

#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class MainMenuButtonTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (const char* name : {"ButtonNewPlay", "ButtonNewPlayPressed", "ButtonNewPlaySelect"}) {
            kmtest::addSizedFrame(name, 200.0f, 60.0f);
        }
        kmtest::addSizedFrame("IconCampaign", 40.0f, 40.0f);
        kmtest::addSizedFrame("Logo", 80.0f, 30.0f);
        kmtest::addSizedFrame("Plate", 100.0f, 50.0f);
        mvinternal::UrlOpenerSeam::replace(&opener);
    }
    void TearDown() override {
        // The seam holds a pointer to a member of this fixture, so it is reset before that member
        // is destroyed.
        mvinternal::UrlOpenerSeam::replace(nullptr);
        MapFixture::TearDown();
    }
    struct RecordingOpener : mvinternal::UrlOpener {
        bool open(const std::string& url) override {
            opened.push_back(url);
            return true;
        }
        std::vector<std::string> opened;
    } opener;
};

TEST_F(MainMenuButtonTest, TheCaptionSitsRightOfTheIconAndShrinksOnlyWhenTooWide) {
    struct Case {
        std::string caption;
        const char* icon;
        bool shrinks;
    };
    const Case cases[] = {{"Play", "", false},
                          {"Play", "IconCampaign", false},
                          {std::string(60, 'W'), "", true}};
    for (const Case& c : cases) {
        MainMenuButton* button = MainMenuButton::create(c.caption, c.icon, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getIconSprite() == nullptr, std::string(c.icon).empty());
        gannet::GNLabelTTF* text = button->getTextLabel();
        gannet::GNLabelTTF* shadow = button->getShadowLabel();
        // (200 + 45) / 2 = 122.5 is the middle between 45 and the right edge of the 200 wide
        // frame. It is the same with and without an icon.
        EXPECT_FLOAT_EQ(shadow->getPositionX(), (200.0f + 45.0f) / 2);
        EXPECT_FLOAT_EQ(text->getPositionY(), shadow->getPositionY() + 1.0f);
        EXPECT_FLOAT_EQ(text->getScale(), shadow->getScale());
        if (c.shrinks) {
            // The caption of 60 letters is scaled to exactly 0.64 * 200 = 128, while the short
            // ones keep scale 1.
            EXPECT_FLOAT_EQ(shadow->getContentSize().width * shadow->getScale(), 0.64f * 200.0f);
        } else {
            EXPECT_FLOAT_EQ(shadow->getScale(), 1.0f);
        }
    }
}

TEST_F(MainMenuButtonTest, APressPushesTheCaptionDownAndAFadeNeverDarkensTheShadow) {
    MainMenuButton* button = MainMenuButton::create("Play", "IconCampaign", nullptr);
    const float raised = button->getTextLabel()->getPositionY();
    button->onPressed();
    // The caption normally sits one unit above its shadow, so the press moves it down to the
    // shadow's height while the shadow is hidden.
    EXPECT_FLOAT_EQ(button->getTextLabel()->getPositionY(), raised - 1.0f);
    EXPECT_FALSE(button->getShadowLabel()->isVisible());
    button->onReleased(false);
    EXPECT_FLOAT_EQ(button->getTextLabel()->getPositionY(), raised);
    EXPECT_TRUE(button->getShadowLabel()->isVisible());
    // The steps of 15 reach 90 and then 105. As 105 is above 102, the shadow stays at 90 while the
    // caption and the icon go on to 255.
    for (int opacity = 0; opacity <= 255; opacity += 15) {
        button->setOpacity(static_cast<uint8_t>(opacity));
    }
    EXPECT_EQ(button->getShadowLabel()->getOpacity(), 90) << "the last value up to 102";
    EXPECT_EQ(button->getTextLabel()->getOpacity(), 255);
    EXPECT_EQ(button->getIconSprite()->getOpacity(), 255);
}

TEST_F(MainMenuButtonTest, APlayMoreButtonIgnoresFocusButStillActivates) {
    int fired = 0;
    PlayMoreButton* button = PlayMoreButton::create({"Logo", "Plate", "https://store.invalid/app"});
    ASSERT_NE(button, nullptr);
    // The height is the logo's 30 plus the plate's 50.
    EXPECT_FLOAT_EQ(button->getContentSize().height, 80.0f);
    button->setActivateCallback([&fired](MenuButton*) { ++fired; });
    button->setControllerSelected(true);
    EXPECT_FALSE(button->hasControllerFocus());
    button->activate();
    // A release right after the activation must not count again: one callback and one opened
    // address for both calls.
    button->onReleased(true);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://store.invalid/app"});
    PlayMoreButton* plain = PlayMoreButton::create({"Logo", "Plate", "file:///etc/passwd"});
    plain->activate();
    EXPECT_EQ(opener.opened.size(), 1u) << "only web addresses are opened";
    // Puts the logo in the middle of a pulse, so stopping has a scale to bring back to 1.
    button->getLogoSprite()->setScale(1.05f);
    button->stopPulse();
    EXPECT_FLOAT_EQ(button->getLogoSprite()->getScale(), 1.0f);
    // A frame name that is not registered gives null instead of a button without a logo.
    EXPECT_EQ(PlayMoreButton::create({"Missing", "Plate", ""}), nullptr);
}

} // namespace

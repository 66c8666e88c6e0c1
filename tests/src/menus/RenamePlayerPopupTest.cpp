/*
 * Drives the rename popup, and the settings popup that opens it, by calling their methods
 * directly, and reads the outcome from the shared player profile. Text set in the popup's field
 * reaches the profile through applyName(), and the profile's save count tells whether it was
 * saved. Open popups are stacked in the notification manager, so the last test lets time run after
 * a cancel or close before it asks which popup is on top.
 */
#include "src/menus/RenamePlayerPopup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/SettingsPopup.h"
#include "src/profile/PlayerProfile.h"
#include "support/BattleFixture.h"

#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

class RenamePlayerPopupTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        for (const char* name : {"ButtonLongSmallEdgeLeft", "ButtonLongSmallBody", "ButtonLongSmallEdgeLeftSelect",
                                 "ButtonLongSmallBodySelect", "ButtonLongSmallEdgeLeftPressed",
                                 "ButtonLongSmallBodyPressed"}) {
            // Plain frames of 16 x 30 under the names of the button parts let the popups build
            // their buttons without a sprite sheet.
            kmtest::addSizedFrame(name, 16.0f, 30.0f);
        }
        profile()->setPlayerName("Ann");
    }
    static PlayerProfile* profile() { return PlayerProfile::sharedInstance(); }
};

TEST_F(RenamePlayerPopupTest, TheNameIsTrimmedAndABlankAnswerKeepsTheOldOne) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Only the ends are trimmed, so the tab inside the last name stays. Three blanks trim to
    // nothing and count as no answer, just like the empty text.
    const Case cases[] = {{"  Bob  ", "Bob"}, {"   ", "Ann"}, {"", "Ann"}, {"Cy\tDee", "Cy\tDee"}};
    for (const Case& c : cases) {
        // Needed in each round: the first one leaves "Bob" behind, and the blank answers would
        // then keep that name instead of "Ann".
        profile()->setPlayerName("Ann");
        RenamePlayerPopup* popup = RenamePlayerPopup::create(nullptr);
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(popup->getTextField()->getPlaceHolder(), "Ann");
        popup->getTextField()->setString(c.typed);
        // Read after the name was set and the popup made, so the one save can only come from
        // applyName(). It is expected for blank answers as well.
        const int saves = profile()->getSaveCount();
        popup->applyName();
        EXPECT_EQ(profile()->getPlayerName(), c.stored) << "'" << c.typed << "'";
        EXPECT_EQ(profile()->getSaveCount(), saves + 1);
    }
}

TEST_F(RenamePlayerPopupTest, TheTwentyFirstCharacterIsRefused) {
    RenamePlayerPopup* popup = RenamePlayerPopup::create(nullptr);
    gannet::GNTextFieldTTF* field = popup->getTextField();
    field->setString("");
    // Two-byte characters: the limit counts code points, not bytes.
    const std::string twenty = [] {
        std::string text;
        for (int i = 0; i < 20; ++i) {
            text += "\xC3\xA9";
        }
        return text;
    }();
    // The length is given in bytes, here 20 * 2 = 40. All twenty characters fit in one insertion;
    // the "x" after them is the twenty-first and leaves the text as it was.
    field->insertText(twenty.c_str(), static_cast<int>(twenty.size()));
    EXPECT_EQ(std::string(field->getString()), twenty);
    field->insertText("x", 1);
    EXPECT_EQ(std::string(field->getString()), twenty);
}

TEST_F(RenamePlayerPopupTest, CancellingKeepsTheNameAndTheFirstStartSavesBeforeTheRenamePopupOpens) {
    SettingsPopup* settings = SettingsPopup::create();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->getSettingsNode()->getVoicesCheckbox(), nullptr);
    EXPECT_FLOAT_EQ(settings->getRenameButton()->getAnchorPoint().x, 0.0f) << "beside the voices checkbox: from the left";
    EXPECT_FLOAT_EQ(settings->getSettingsNode()->getVoicesCheckbox()->getPositionY(), -28.0f) << "on the button's row";
    settings->open(true);
    runFor(0.5f);
    // Set after the settings are open, so that it is openRenamePopup() that meets the flag, saves
    // and clears it.
    profile()->setFirstStart(true);
    const int saves = profile()->getSaveCount();
    settings->openRenamePopup();
    EXPECT_EQ(profile()->getSaveCount(), saves + 1);
    EXPECT_FALSE(profile()->isFirstStart());
    RenamePlayerPopup* rename = settings->getRenamePopup();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), rename) << "stacked above the settings";
    // Typed but never applied: after cancel() the name must still be "Ann".
    rename->getTextField()->setString("Zed");
    runFor(0.5f);
    rename->cancel(rename->getLeftButtons().front().get());
    runFor(0.5f);
    EXPECT_EQ(profile()->getPlayerName(), "Ann");
    EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), settings);
    // The flag is cleared by now, so the count stays where the first opening left it, which also
    // shows that cancelling saved nothing.
    settings->openRenamePopup();
    EXPECT_EQ(profile()->getSaveCount(), saves + 1) << "saved only at the first start";
    runFor(0.5f);
    // The upper popup is closed first, then the settings below it; after both the stack is empty.
    settings->getRenamePopup()->close();
    settings->close();
    runFor(0.5f);
    EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
}

} // namespace

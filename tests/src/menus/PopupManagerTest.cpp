/*
 * Checks how the manager fills the placeholders of a briefing with parameters collected
 * beforehand, and with the profile's rank and name. The text is built either directly or on the
 * way to a script popup. Building a text uses the parameters up, so they have to be added again
 * for each one.
 */
#include "src/menus/PopupManager.h"

#include "service/l10n/Language.h"
#include "src/profile/PlayerProfile.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class PopupManagerTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        mvutil::Language::addEntry("T_TEST_BRIEFING", "{PLAYERRANK} {PLAYERNAME}: take {TOWN} by {DAY}.");
        PlayerProfile::sharedInstance()->setPlayerName("Ann");
    }
    void TearDown() override {
        PopupManager::purgeSharedInstance();
        MapFixture::TearDown();
    }
    static PopupManager* manager() { return PopupManager::sharedInstance(); }
};

TEST_F(PopupManagerTest, ParametersFillTheTextOnceAndTheFirstValueWins) {
    manager()->clearTextParameters();
    manager()->addTextParameter("TOWN", "Harrow");
    manager()->addTextParameter("TOWN", "Elsewhere");
    manager()->addTextParameter("UNUSED", "x");
    const std::string corporal = mvutil::Language::getString("T_RANK_0");
    // The second TOWN does not replace the first, and {DAY}, which has no value, stays in the text
    // as written.
    EXPECT_EQ(manager()->buildText("T_TEST_BRIEFING"), corporal + " Ann: take Harrow by {DAY}.");
    EXPECT_TRUE(manager()->getTextParameters().empty()) << "consumed by the popup";
    // TOWN is gone with the first text, while rank and name are still filled in from the profile.
    EXPECT_EQ(manager()->buildText("T_TEST_BRIEFING"), corporal + " Ann: take {TOWN} by {DAY}.");
    EXPECT_EQ(manager()->buildText("T_NO_SUCH_KEY"), "T_NO_SUCH_KEY");
}

TEST_F(PopupManagerTest, AScriptsPlayerNameWinsAndTheHighestRankIsNamed) {
    PlayerProfile::sharedInstance()->raiseXp(1000000);
    manager()->addTextParameter("PLAYERNAME", "The Admiral");
    ScriptPopup* popup = manager()->showScriptPopup("T_TEST_BRIEFING", nullptr, nullptr, "", "");
    ASSERT_NE(popup, nullptr);
    // The name given as a parameter takes the place of the profile's "Ann".
    EXPECT_EQ(popup->getText(), mvutil::Language::getString("T_RANK_6") + " The Admiral: take {TOWN} by {DAY}.");
    EXPECT_EQ(popup->getRightButtons().size(), 1u);
    EXPECT_EQ(popup->getLeftButtons().size(), 1u) << "the cancel button is there without an action too";
}

} // namespace

// The gift popups: the like reward's popup (the page opened on every press, the gold once, the popup closed
// with or without an owner) and the device maker's gift (which devices qualify, the model list, the grant
// paid once, the popup's button).
#include "src/menus/FacebookLikeNode.h"
#include "src/menus/SpecialRewardsNode.h"
#include "src/services/SpecialRewards.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/Popup.h"
#include "src/profile/PlayerProfile.h"
#include "support/ShopKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace kestrelmoor;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The model list and the checked reward are static state shared by all tests, so they are cleared
// on both sides of each one. Otherwise a model added by one test would still qualify devices in
// the next.
class SocialRewardsTest : public kmtest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        SpecialRewards::clear();
    }
    void TearDown() override {
        SpecialRewards::clear();
        ShopFixture::TearDown();
    }
    // The content inside an opened popup.
    static Popup* openedAround(gannet::GNNode* content) {
        Popup* popup = Popup::createLarge(content);
        EXPECT_NE(popup, nullptr);
        if (popup) {
            popup->open();
        }
        return popup;
    }
};

TEST_F(SocialRewardsTest, TheLikeButtonOpensThePageEachTimeAndPaysOnceClosingItsPopup) {
    // The first press pays 1000 and sends the gold and end messages. A profile that liked before
    // gets nothing and sends nothing. In the tutorial the 1000 are paid silently, and that case
    // also runs without a callback.
    const struct {
        bool likedBefore;
        int tutorial;
        bool withCallback;
        int32_t gold;
        std::vector<std::string> messages;
    } cases[] = {
        {false, 0, true, 1000, {"89", "104 0"}},
        {true, 0, true, 0, {}},
        {false, 1, false, 1000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.likedBefore ? "liked before" : c.tutorial ? "tutorial" : "first");
        // The like is stored in the profile, so without a reset the first case would turn the
        // later ones into "liked before".
        resetShopState();
        opener.opened.clear();
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        if (c.likedBefore) {
            profile->setFacebookLiked();
        }
        getGameContext()->setInt("game.tutorial", c.tutorial);
        const int32_t before = profile->getGold();
        // Created anew in each round, after the profile is prepared, so its log holds only what
        // the press sends.
        kmtest::PurchaseEndMessages messages;
        int called = 0;
        FacebookLikeNode* node = FacebookLikeNode::create(c.withCallback ? FacebookLikeNode::Callback([&] { ++called; })
                                                                         : FacebookLikeNode::Callback());
        ASSERT_NE(node, nullptr);
        Popup* popup = openedAround(node);
        // One press opens the page, pays if payment is due, runs the callback if there is one and
        // closes the popup. Neither a missing payment nor a missing callback may keep the popup
        // open.
        node->onLikePressed();
        EXPECT_TRUE(popup->isClosing());
        EXPECT_EQ(called, c.withCallback ? 1 : 0);
        EXPECT_EQ(opener.opened.size(), 1u);
        // Dropping the instance makes the checks read the saved profile, so gold or a like flag
        // held only in memory would fail them.
        PlayerProfile::purgeSharedInstance();
        EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), before + c.gold) << "saved";
        EXPECT_TRUE(PlayerProfile::sharedInstance()->isFacebookLiked());
        std::vector<std::string> ids;
        for (const std::string& entry : messages.log) {
            // Gold entries carry an amount after "89 ", so they are cut down to the bare id and
            // the table need not know the total. Other entries, such as "104 0", are compared
            // whole.
            ids.push_back(entry.rfind("89 ", 0) == 0 ? "89" : entry);
        }
        EXPECT_EQ(ids, c.messages);
        NotificationManager::purgeSharedInstance();
    }
}

TEST_F(SocialRewardsTest, ALikeNodeOutsideAPopupStaysAndItsOwnerHearsOnceWhenItGoes) {
    int called = 0;
    gannet::GNRetained<gannet::GNScene> stage(gannet::GNScene::create());
    stage->onEnter();
    FacebookLikeNode* node = FacebookLikeNode::create([&] { ++called; });
    stage->addChild(node);
    node->onLikePressed();
    // With no popup around it there is nothing to close, so the node must stay with its parent and
    // not remove itself.
    EXPECT_EQ(node->getParent(), stage.get());
    EXPECT_EQ(called, 1);
    // Leaving the stage would also notify the owner, but the press has done so already, and the
    // count stays at 1.
    stage->onExit();
    EXPECT_EQ(called, 1);
    // A popup that closed another way still lets its owner go on.
    FacebookLikeNode* unpressed = FacebookLikeNode::create([&] { ++called; });
    stage->onEnter();
    stage->addChild(unpressed);
    // This node goes without having been pressed, so its removal makes the call. The pressed node
    // entered the stage again as well, and a total of 2 shows that it stayed silent.
    stage->removeChild(unpressed, true);
    EXPECT_EQ(called, 2);
    stage->onExit();
}

TEST_F(SocialRewardsTest, TheMakersNameOrAListedModelQualifiesADevice) {
    // The maker's name may stand anywhere in the vendor string, with a capital or a small first
    // letter, but not all in capitals. When the vendor doesn't match, the device must equal a
    // listed model, case included: "C6903" qualifies and "c6903" does not.
    const struct {
        const char* vendor;
        const char* device;
        bool qualifies;
    } cases[] = {
        {"Sony", "x", true},          {"sony mobile", "x", true},    {"Sonyx Corp", "x", true},
        {"ASony", "x", true},         {"SONY", "x", false},          {"Son", "x", false},
        {"Sony Ericsson", "x", true}, {"Other", "C6903", true},      {"Other", "c6903", false},
        {"Other", "S0-03C", true},    {"Other", "SO-03C", false},    {"Other", "SGP311_(16)", true},
        {"Linux", "x86_64", false},   {"Apple", "iPhone7,2", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpecialRewards::isSpecialDevice(c.vendor, c.device), c.qualifies) << c.vendor << " / " << c.device;
    }
    EXPECT_EQ(SpecialRewards::getModelList().size(), 120u);
}

TEST_F(SocialRewardsTest, AddingAModelFillsTheListFirstAndAnEmptyNameAddsNothing) {
    // The list is still unfilled after the clear in SetUp. Adding a model first loads the 120
    // built-in names and then appends, so "X" comes last and makes 121.
    SpecialRewards::addModel("X");
    EXPECT_EQ(SpecialRewards::getModelList().size(), 121u);
    EXPECT_EQ(SpecialRewards::getModelList().front(), "IS11S");
    EXPECT_EQ(SpecialRewards::getModelList().back(), "X");
    SpecialRewards::addModel("");
    EXPECT_EQ(SpecialRewards::getModelList().size(), 121u);
    // Filling the list again starts over and does not append: "X" is gone and the count is back at
    // 120. The empty name added next leaves it there.
    SpecialRewards::initModelList();
    SpecialRewards::addModel("");
    EXPECT_EQ(SpecialRewards::getModelList().size(), 120u);
    EXPECT_TRUE(SpecialRewards::isSpecialDevice("Other", "X") == false);
}

TEST_F(SocialRewardsTest, OnThisMachineNothingQualifiesAndTheGrantPaysOnce) {
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_FALSE(SpecialRewards::isSpecialDevice(names.sysname, names.machine));
    // A check that fails leaves the amount at 0 and the text key empty, so a popup would have
    // nothing to offer.
    EXPECT_FALSE(SpecialRewards::checkSpecialReward());
    EXPECT_EQ(SpecialRewards::getRewardAmount(), 0);
    EXPECT_EQ(SpecialRewards::getRewardTextKey(), "");

    // Granted as if a check had passed: the amount once, saved with the flag.
    SpecialRewards::addModel(names.machine);
    // The machine's own name is now a listed model, so the same check passes and sets the amount
    // and the text key that the grant relies on.
    ASSERT_TRUE(SpecialRewards::checkSpecialReward());
    EXPECT_EQ(SpecialRewards::getRewardAmount(), 5000);
    EXPECT_EQ(SpecialRewards::getRewardTextKey(), "T_VUZIVA_REWARDS_POPUP_TEXT");
    const int32_t before = PlayerProfile::sharedInstance()->getGold();
    EXPECT_TRUE(SpecialRewards::grantReward());
    // The second grant returns false and pays nothing. The profile read back below therefore has
    // exactly 5000 more, together with the collected flag.
    EXPECT_FALSE(SpecialRewards::grantReward());
    PlayerProfile::purgeSharedInstance();
    EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), before + 5000);
    EXPECT_TRUE(PlayerProfile::sharedInstance()->isSpecialRewardCollected());
}

TEST_F(SocialRewardsTest, TheGiftsButtonShowsTheAmountRunsTheCallbackAndClosesThePopup) {
    SpecialRewards::addModel(mvutil::Framework::getDeviceName());
    // The check has to pass before the node is created, because the button's label shows the
    // amount, which is 0 until then.
    ASSERT_TRUE(SpecialRewards::checkSpecialReward());
    // The kit's wording, unless the table has it already.
    mvutil::Language::addEntry("T_VUZIVA_REWARDS_POPUP_BUTTON", "GOLD Gold");
    int called = 0;
    SpecialRewardsNode* node = SpecialRewardsNode::create([&] { ++called; });
    ASSERT_NE(node, nullptr);
    auto* label = dynamic_cast<gannet::GNLabelTTF*>(node->getButton()->getLabel());
    ASSERT_NE(label, nullptr);
    // The kit's wording contains no digits, so the 5000 must have been put into the label from the
    // reward amount.
    EXPECT_NE(std::string(label->getString()).find("5000"), std::string::npos);
    Popup* popup = openedAround(node);
    node->onButtonPressed();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(popup->isClosing());

    // Without a callback the button only closes.
    SpecialRewardsNode* bare = SpecialRewardsNode::create(nullptr);
    Popup* second = openedAround(bare);
    bare->onButtonPressed();
    EXPECT_TRUE(second->isClosing());
}

} // namespace

// The quest panels drawn from the resource kit in the headless context and compared with stored pictures:
// the new-quests notice and a completed quest with its gold, each once it has slid in from the bottom
// edge. Text is hidden before drawing: fonts differ between machines, the panel's own drawing does not.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/l10n/Language.h"
#include "service/platform/SocialGamingManagerPlatform.h"
#include "service/social/SocialGamingManager.h"
#include "service/social/SocialGamingQuest.h"
#include "src/hud/NotificationManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/menus/QuestPopup.h"
#include "src/util/ResourceManager.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/FreshProfile.h"
#include "support/QuestEventNames.h"
#include "support/QuestPanels.h"
#include "support/ReferenceImage.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;
using mvutil::SocialGamingQuest;

namespace {

// Each test starts with the kit's sprite sheet loaded, a bare scene running and a new quest
// handler, and ends with handler and notification manager purged, so that no panel of one test
// gets into the pictures of the next.
class QuestPicturesTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The shared caches are dropped around the change of root path: a frame cached earlier
        // under the same name would otherwise be drawn instead of the kit's.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceManager::purgeSharedInstance();
        // A fatal failure here skips the test body, but TearDown still runs, then with stage not
        // yet set.
        ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/hudGlobal", 0));
        mvutil::Language::addEntry("T_QUEST_NEW_SINGLE", "A new quest is waiting!");
        mvutil::Language::addEntry("T_QUEST_COMPLETE", "Quest complete: QUESTNAME");
        mvutil::Language::addEntry("T_VUZIVA_REWARDS_POPUP_BUTTON", "GOLD Gold");
        kmtest::ScopedQuestEventNames::clear();
        stage = gannet::GNScene::create();
        gannet::GNDirector::sharedDirector()->runWithScene(stage.get());
        runFrames(1);
        // Called for its side effect: the handler has to exist before a test notifies the
        // delegates, or nobody would turn the quests into panels.
        QuestHandler::sharedInstance();
    }
    void TearDown() override {
        QuestHandler::purgeSharedInstance();
        NotificationManager::purgeSharedInstance();
        stage.reset();
        kmtest::purgeProfile();
        BattleFixture::TearDown();
    }

    // Walks the whole tree, below labels too. Labels created later are not covered, so
    // looksAsStored calls this right before each drawing.
    static void hideText(gannet::GNNode* node) {
        if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
            node->setVisible(false);
        }
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
            hideText(child);
        }
    }
    // Looks the panels up anew on each call and gives null when none is shown. After a dismissal
    // the next call may return another panel, so callers do not keep the pointer while time runs.
    static QuestPopup* panel() {
        const std::vector<QuestPopup*> panels = kmtest::shownQuestPanels();
        return panels.empty() ? nullptr : panels.front();
    }
    // Draws the notification layer alone, so the contents of the stage have no part in the
    // picture.
    static ::testing::AssertionResult looksAsStored(const char* picture) {
        gannet::GNNode* layer = NotificationManager::sharedInstance();
        hideText(layer);
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(layer), 480, 320, 2);
    }

    gannet::GNRetained<gannet::GNScene> stage;
};

TEST_F(QuestPicturesTest, TheNewQuestNoticeAndACompletedQuestSlideUpFromTheBottomEdge) {
    kmtest::SocialGamingRecorder::start();
    SocialGamingQuest* offered = kmtest::SocialGamingRecorder::postQuest("a", "Tank hunter", "Destroy 5 tanks.", 2);
    ASSERT_NE(offered, nullptr);
    mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
        "", [offered](mvutil::SocialGamingDelegate* d) { d->onQuestsLoaded("", {offered}); });
    // Long enough for the slide to end; a picture taken during it would depend on the exact
    // moment.
    runFor(2.2f);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getKind(), QuestPopup::kNewQuestsNotice);
    EXPECT_TRUE(looksAsStored("quest_notice"));
    // Dismissing the notice brings up the quest's own info panel, as the next test shows. Both
    // have to go before the completed quest can have the layer.
    panel()->dismiss();
    runFor(0.6f);
    panel()->dismiss();
    runFor(1.5f);

    // Version 1 pays and 1000 lies below the cap of 1500 that QuestRewardTest checks, so this gold
    // is not clamped.
    SocialGamingQuest* done =
        kmtest::SocialGamingRecorder::postQuest("b", "Tank hunter", "", 3, "version:1\ngoldReward:1000");
    ASSERT_NE(done, nullptr);
    // The claim alone brings up the panel; no onQuestCompleted is sent before it.
    mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
        "", [done](mvutil::SocialGamingDelegate* d) { d->onQuestClaimed("", done); });
    runFor(2.2f);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getKind(), QuestPopup::kQuestComplete);
    EXPECT_TRUE(looksAsStored("quest_complete"));
}

TEST_F(QuestPicturesTest, TheQuestPanelShowsTheIconTheServiceDeliveredThroughTheBridge) {
    using Recorder = kmtest::SocialGamingRecorder;
    // A service of its own: only this quest is kept.
    QuestHandler::purgeSharedInstance();
    // The handler from SetUp worked with the old manager, so it is purged before it and made again
    // only when the recorder has started with the new one.
    mvutil::SocialGamingManager::purgeSharedInstance();
    Recorder::start();
    QuestHandler::sharedInstance();
    ASSERT_NE(Recorder::signIn("ann", "Ann"), nullptr);
    ASSERT_NE(Recorder::postQuest("iconic", "Tank hunter", "Destroy 5 tanks.", 2, "", "icon-url"), nullptr);
    // The event names only the module, no quests: the list has to come from the service, so the
    // quest is posted beforehand.
    mvinternal::SocialGamingManagerPlatform::fireOnQuestsLoaded(Recorder::kModuleId);
    Recorder::deliver();
    runFor(2.2f);
    ASSERT_NE(panel(), nullptr);
    panel()->dismiss();
    runFor(1.0f);
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(panel()->getKind(), QuestPopup::kQuestInfo);
    // Exactly one request, made without the test asking for it. Its id and number are handed back
    // in fireOnImageLoaded below, so that the answer fits the request.
    EXPECT_EQ(Recorder::requestsNamed("requestImage"), std::vector<std::string>{"iconic 1 icon-url"});
    // 16 x 16: a red square with a yellow middle.
    std::vector<unsigned char> pixels;
    // Four bytes a pixel, red, green, blue and alpha, row by row: 16 * 16 * 4 = 1024 bytes. The
    // middle is 4 to 11 both ways, so (3, 8) is red and (4, 8) yellow.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool middle = x >= 4 && x < 12 && y >= 4 && y < 12;
            pixels.insert(pixels.end(), {255, static_cast<unsigned char>(middle ? 255 : 0), 0, 255});
        }
    }
    mvinternal::SocialGamingManagerPlatform::fireOnImageLoaded(
        Recorder::kModuleId, "iconic", 1, 16, 16, std::make_shared<const std::vector<unsigned char>>(pixels));
    Recorder::deliver();
    // No frame runs after deliver(), so the open panel must have taken the icon by the time that
    // call returns.
    EXPECT_TRUE(looksAsStored("quest_notice_icon"));
    Recorder::signOut();
    mvutil::SocialGamingManager::purgeSharedInstance();
}

} // namespace

// The data folder's game service behind the game's social gaming module, as the program runs it: a won
// battle's end scene submits the experience, and the leaderboard the menu asks for lists it on the kit's
// plates (text hidden: fonts differ between machines).
#include "src/hud/GameServiceOverlay.h"

#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/core/Framework.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/platform/LocalGameService.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/SocialGamingBackendGameService.h"
#include "service/social/SocialGamingManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/EndScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/hud/MissionManager.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/ResourceManager.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/EndSceneKit.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kestrelmoor::GameServiceOverlay;
using mvinternal::LocalGameService;

// The service the registered class serves; none lets the module fall back to its dummy, as other tests expect.
std::weak_ptr<LocalGameService>& servedService() {
    static std::weak_ptr<LocalGameService> service;
    return service;
}

class GameServiceOverlayTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        static const bool registered = [] {
            mvinternal::PlatformClasses::registerClass(
                mvinternal::SocialGamingBackendGameService::kClassName,
                [](const std::string& moduleId,
                   const mvinternal::PlatformBackendData& data) -> std::shared_ptr<mvinternal::PlatformBackend> {
                    std::shared_ptr<LocalGameService> service = servedService().lock();
                    if (!service) {
                        return nullptr;
                    }
                    return std::make_shared<mvinternal::SocialGamingBackendGameService>(moduleId, data, service);
                });
            return true;
        }();
        (void)registered;
        service = std::make_shared<LocalGameService>(
            gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "/game-service", "Ada");
        service->setViewPresenter(&GameServiceOverlay::present);
        servedService() = service;
        // The module list comes from the framework's start, which an earlier test may not have made.
        mvutil::Framework::startOnce();
        mvutil::SocialGamingManager::purgeSharedInstance();
        mvutil::SocialGamingManager::sharedInstance()->initModules();
        settle();
    }
    void TearDown() override {
        end.reset();
        mvutil::SocialGamingManager::purgeSharedInstance();
        settle();
        servedService().reset();
        service.reset();
        BattleFixture::TearDown();
    }
    void addSceneFrames() override { kmtest::addEndSceneFrames(); }

    // The platform's queue and the answers it posted, until both are quiet.
    static void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            mvinternal::PlatformMainQueue::drain();
            mvutil::Framework::runMainThreadTasks();
        }
    }

    static GameServiceOverlay* shownOverlay() {
        return dynamic_cast<GameServiceOverlay*>(
            kestrelmoor::NotificationManager::sharedInstance()->getChildByTag(GameServiceOverlay::kTag));
    }

    // The texts of the labels under the node, each hidden.
    static void takeTexts(gannet::GNNode* node, std::vector<std::string>& texts) {
        if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(node)) {
            texts.push_back(label->getString());
            label->setVisible(false);
        }
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
            takeTexts(child, texts);
        }
    }

    std::shared_ptr<LocalGameService> service;
    gannet::GNRetained<kestrelmoor::EndScene> end;
};

TEST_F(GameServiceOverlayTest, AfterAWonBattleTheLeaderboardListsThePlayersExperience) {
    ASSERT_TRUE(service->isAuthenticated());
    ASSERT_NE(mvutil::SocialGamingManager::sharedInstance()->getLocalPlayer(""), nullptr) << "signed in at start";

    std::vector<kmtest::BattleLevel> levels(1);
    levels[0].id = 1;
    levels[0].units = kmtest::kFacingTanks;
    loadDescription(kmtest::battleLevelsDescription(levels));
    ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    kestrelmoor::MissionSaveRecord record;
    record.missions.emplace_back();
    record.missions.back().id = 1;
    record.missions.back().primary = true;
    record.missions.back().status = 3;
    record.missions.back().xp = 100;
    record.missions.back().text = "Objective 1";
    kestrelmoor::MissionManager::sharedInstance()->applySaveData(record);
    battle->setXpTotal(20);
    end = kestrelmoor::EndScene::create(battle, false);
    ASSERT_NE(end.get(), nullptr);
    ASSERT_FALSE(end->isLost());
    const int32_t xp = kestrelmoor::PlayerProfile::sharedInstance()->getXp();
    ASSERT_GT(xp, 0);
    settle();
    ASSERT_EQ(service->storedScores().size(), 1u);
    EXPECT_EQ(service->storedScores()[0].value, xp);
    end.reset();
    nextBattle();

    // The kit in the low resolution set, as the menus load it.
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
    kestrelmoor::ResourceManager::purgeSharedInstance();
    for (const char* sheet : {"gfx/hudGlobal", "gfx/hudMenu"}) {
        ASSERT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
    }
    mvutil::SocialGamingManager::sharedInstance()->showLeaderboard(kestrelmoor::LEADERBOARD_XP, 1, 4, "");
    settle();
    GameServiceOverlay* overlay = shownOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getRowCount(), 1u);
    std::vector<std::string> texts;
    takeTexts(overlay, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "Ada", service->playerId(), std::to_string(xp)}));
    EXPECT_TRUE(kmtest::matchesReference("game_service_leaderboard",
                                         kmtest::drawnOnBlack(kestrelmoor::NotificationManager::sharedInstance()),
                                         480, 320, 2));

    // A tap closes it and the service hears of it.
    overlay->performTap();
    EXPECT_EQ(shownOverlay(), nullptr);
}

} // namespace

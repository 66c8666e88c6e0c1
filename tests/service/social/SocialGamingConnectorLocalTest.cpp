// A connector written beside the manager: its achievement table from the module's items, and its answers
// in the native-message protocol.
#include "service/social/SocialGamingConnectorLocal.h"

#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/framework/AbstractManager.h"
#include "service/social/SocialGamingManager.h"
#include "support/RecordingSocialGamingDelegate.h"
#include "support/SilentLocalSocialGamingConnector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvinternal::SocialGamingConnectorLocal;
using mvutil::SocialGamingManager;

namespace {

// Loads a local connector with achievement items, checks how its table is built and queried, then
// sends one unlock message through it. The items are set between addModule and initModules, and
// the table holds them once initModules has run. Lookups go both ways, from game identifier to
// store identifier and back, with the steps beside them. The message is posted on the connector
// itself but reaches the delegate only when the main-thread tasks run.
TEST(SocialGamingConnectorLocalTest,
     TheAchievementTableStopsAtTheFirstMissingIndexAndAnswersGoThroughTheHandler) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    mvutil::Framework::startOnce();
    SocialGamingManager::purgeSharedInstance();
    SocialGamingManager::addModuleType("local", [](const std::string& moduleId, const std::string& type) {
        return new kmtest::SilentLocalSocialGamingConnector(moduleId, type);
    });
    SocialGamingManager* manager = SocialGamingManager::sharedInstance();
    manager->addModule("SocialGamingPlugin", "local", mvinternal::kPlatformEvery);
    // Indexes 0, 1 and 3 are filled. The table ends at the gap at 2, so it holds two entries and
    // index 3 is left out, although its items were set like the others.
    const std::pair<const char*, const char*> items[] = {
        {"local.achievement.0.gameId", "first"},  {"local.achievement.0.storeId", "store.first"},
        {"local.achievement.0.steps", "x"},       {"local.achievement.1.gameId", "second"},
        {"local.achievement.3.gameId", "fourth"}, {"local.achievement.3.storeId", "store.fourth"},
    };
    for (const auto& item : items) {
        manager->setItemData("SocialGamingPlugin", item.first, item.second, mvinternal::kPlatformEvery);
    }
    manager->initModules();
    auto* local = dynamic_cast<SocialGamingConnectorLocal*>(manager->getModule("", false));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->getAchievementTable().size(), 2u) << "index 2 is missing";
    EXPECT_EQ(local->getAchievementStoreId("first"), "store.first");
    EXPECT_EQ(local->getAchievementStoreId("second"), "") << "no store identifier";
    // An identifier outside the table comes back unchanged, in both directions, while an entry
    // without a store identifier gives an empty text. The two cases can therefore be told apart.
    EXPECT_EQ(local->getAchievementStoreId("fourth"), "fourth") << "not in the table";
    EXPECT_EQ(local->getAchievementSteps("first"), 0) << "not a number";
    EXPECT_EQ(local->getAchievementSteps("second"), 1) << "no steps key";
    EXPECT_EQ(local->getAchievementSteps("nothing"), 1);
    EXPECT_EQ(local->getAchievementGameId("store.first"), "first");
    EXPECT_EQ(local->getAchievementGameId("store.unknown"), "store.unknown");

    kmtest::RecordingSocialGamingDelegate delegate;
    manager->addDelegate(&delegate, "");
    local->postNativeMessage(12, {"first"}, 0, nullptr);
    EXPECT_TRUE(delegate.calls.empty()) << "never inside the call";
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(delegate.take(), std::vector<std::string>{"onAchievementUnlocked SocialGamingPlugin first"});
    // The delegate is a local object registered by address, so it has to leave the manager before
    // this scope ends.
    manager->removeDelegate(&delegate, "");
    SocialGamingManager::purgeSharedInstance();
    gannet::GNPoolManager::purgePoolManager();
}

} // namespace

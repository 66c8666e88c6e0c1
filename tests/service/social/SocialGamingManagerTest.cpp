#include "service/social/SocialGamingManager.h"

#include "gannet/base/GNPoolManager.h"

#include <gtest/gtest.h>

using mvutil::SocialGamingManager;
using mvutil::SocialGamingPlayer;

TEST(SocialGamingManagerTest, LocalPlayerIsHeldFromSignInToSignOut) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    SocialGamingManager* manager = SocialGamingManager::sharedInstance();
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);

    auto* player = new SocialGamingPlayer("p1", "Admiral");
    manager->setLocalPlayer(player);
    EXPECT_EQ(manager->getLocalPlayer("any module"), player);
    EXPECT_EQ(player->retainCount(), 2u);
    EXPECT_EQ(manager->getLocalPlayer()->getName(), "Admiral");

    manager->setLocalPlayer(nullptr);
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
    EXPECT_EQ(player->retainCount(), 1u);
    player->release();
    SocialGamingManager::purgeSharedInstance();
    gannet::GNPoolManager::purgePoolManager();
}

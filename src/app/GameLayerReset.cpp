/*
 * Drops the game layer's shared objects, tables and flags in one fixed sequence, so that a later
 * start in the same process does not find the old ones.
 */
#include "src/app/GameLayerReset.h"

#include "gannet/support/GNUserDefault.h"
#include "service/input/InputManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/app/DeepLinkHandler.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/map/TouchTimer.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/map/FogOfWarTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/players/Order.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/services/PurchaseDelegate.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "src/util/ResourceManager.h"

namespace kestrelmoor {

void resetGameLayer() {
    // Queued messages can hold game objects, so they go first, while the tables those objects use
    // still exist.
    GameEventDispatcher::sharedInstance()->dropQueuedEvents();
    ControllerManager::purge();
    LibraryDelegate::purgeSharedInstance();
    AdBannerManager::purgeSharedInstance();
    PurchaseDelegate::purgeSharedInstance();
    ResourceManager::purgeSharedInstance();
    // Comes before the multiplayer service is purged below, so that the handler can still take
    // itself off the service's delegates.
    DeepLinkHandler::purge();
    LevelData::unloadAll();
    CampaignData::purgeTable();
    resetGameContext();
    PlayerProfile::purgeSharedInstance();
    SoundSystem::purgeSharedInstance();
    QuestHandler::purgeSharedInstance();
    mvutil::InputManager::purgeSharedInstance();

    mvutil::MultiplayerManager::purgeSharedInstance();
    NotificationManager::purgeSharedInstance();
    TouchTimer::purgeSharedInstance();
    UnitFactory::purgeSharedInstance();
    // These are plain flags, counters and registries rather than shared instances; left alone,
    // they would carry the last battle's values into the next start.
    PauseOverlay::setSuppressed(false);
    resetInputBlock();
    Unit::resetRegistry();
    Order::resetOrders();
    fogChanged = false;
    gannet::GNUserDefault::purgeSharedUserDefault();
}

} // namespace kestrelmoor

/*
 * Runs one battle from its creation to its teardown. A new battle is built step by step in
 * initNewBattle; a saved one or an online match is read by loadFromStream and built by BattleSave.
 * After startBattle has registered the scene, events drive it: turns, damage, destroyed units,
 * replays, pauses and leaving. State is shared with other code through the game context
 * ("game.state", "active.player", "player.list") and through singletons, which outlive the scene,
 * so the destructor clears what belongs to this battle.
 */
#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUserDefault.h"
#include "service/input/InputManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/util/ResourceManager.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/CounterAttackHandler.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
#include "src/map/TouchTimer.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/AiPlayer.h"
#include "src/scenes/GameEndHandler.h"
#include "src/players/HumanPlayer.h"
#include "src/players/NeutralHandler.h"
#include "src/players/Order.h"
#include "src/scenes/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/BattleSave.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/units/GameQueries.h"
#include "src/script/MPDestroyAllHandler.h"
#include "src/hud/MissionManager.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"
#include "src/units/AchievementReports.h"
#include "src/util/AnalyticsEvents.h"
#include "src/services/AdBannerManager.h"
#include "src/services/BattleReports.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/DataInputStream.h"
#include "src/util/IBattleHud.h"
#include "src/util/PauseCounters.h"
#include "src/util/Ranks.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

using gannet::GNArray;
using gannet::GNRetained;

namespace kestrelmoor {

namespace {

// The leave event is handled after everyone else.
constexpr int32_t kLeaveBattlePriority = 100;

// The action of the sound system that a battle scene stops when it leaves the screen.
constexpr int kSoundActionTag = 10;
// Set once on the map node when createMapAndHandlers adds it to the scene.
constexpr float kMapScale = 0.75f;
// Passed to the players when they are created; initNewBattle then replaces it for some of them.
constexpr int32_t kStartGold = 1000;
// Saves of this size or more written in an older format are written again in the current one.
constexpr int32_t kLargeMatchFileSize = 0x20000;

// The HUD of the current battle, with a reference of its own besides the scene's child list:
// createHud retains it and the destructor releases it.
GlobalHud* globalHud = nullptr;

// Wraps to 0 as soon as the next slot would be 1: from slot 0, 0 + 1 = 1 gives 0 again, so a
// battle in slot 0 keeps writing to slot 0.
int32_t nextSaveSlot(int32_t slot) {
    return slot + 1 >= 1 ? 0 : slot + 1;
}

// Null for a missing array, an index past its end or an object that is no player. Loops up to
// count() use the result untested, which holds as long as mPlayers contains players only.
Player* playerAt(GNArray* players, uint32_t index) {
    return players && index < players->count() ? dynamic_cast<Player*>(players->objectAtIndex(index)) : nullptr;
}

} // namespace

// These singletons hold the state of one battle. The recorder and the button handler may have been
// purged by onLeaveBattle already when the destructor comes here.
void GameScene::purgeBattleSingletons() {
    ScriptManager::purge();
    MissionManager::purge();
    TriggerManager::purge();
    ActionRecorder::purgeSharedInstance();
    InteractionButtonHandler::purge();
}

GameScene::GameScene() = default;

// The scene leaves the dispatcher first, so that no event reaches it while its parts go. The HUD,
// the players and the handlers follow, then the context's pointers to them, and the map comes
// after all of these.
GameScene::~GameScene() {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    dispatcher->removeReceiver(this);
    purgeBattleSingletons();
    if (mTurnHandler) {
        mTurnHandler->detach();
    }
    mMatch.reset();
    // A battle that never ran never cleaned its HUD up: the HUD's pending actions would keep it.
    if (gannet::GNArray* children = getChildren()) {
        for (gannet::GNObject* child : *children) {
            if (auto* hud = dynamic_cast<GlobalHud*>(child)) {
                hud->cleanup();
            }
        }
    }
    // Gives back the reference taken in createHud and clears the current HUD, so that nobody finds
    // this one through IBattleHud afterwards.
    if (globalHud) {
        globalHud->release();
        globalHud = nullptr;
        IBattleHud::setCurrent(nullptr);
    }
    mPlayers.reset();
    if (mDestroyAllHandler) {
        mDestroyAllHandler->stopEnding();
    }
    mDestroyAllHandler.reset();
    mGameEndHandler.reset();
    mTurnHandler.reset();
    mNeutralHandler.reset();
    mCounterAttackHandler.reset();
    mReports.reset();
    // The game context outlives the battle, so pointers to players and units that are about to go
    // must not stay in it.
    Context* context = getGameContext();
    context->setObject("active.selection", nullptr);
    context->setObject("active.player", nullptr);
    context->setObject("player.list", nullptr);
    context->setInt("aoe.combat", -1);
    context->setObject("aoe.initial.attacker", nullptr);
    context->setObject("aoe.counter.unit", nullptr);
    resetGameContext();
    if (mHexMap) {
        HexMap* map = mHexMap.get();
        map->removeAllChildrenWithCleanup(true);
        dispatcher->removeReceiver(map);
        // A battle that never ran was never cleaned up: the scheduler would keep its map.
        map->unscheduleAllSelectors();
        map->stopAllActions();
        // The scene's child list keeps the map until it is removed.
        mHexMap.reset();
        removeChild(map, false);
    }
    resetInputBlock();
    GlobalHud::resetRegistries();
    gannet::GNAnimationCache::purgeSharedAnimationCache();
    ResourceManager::sharedInstance()->releaseAll();
    unscheduleUpdate();
}

GameScene* GameScene::create(int32_t levelId, const GameSetup& setup, mvutil::TurnbasedMatch* match, bool showAi) {
    return gannet::gnCreateAutoreleased<GameScene>(
        [&](GameScene* scene) { return scene->initNewBattle(levelId, setup, match, showAi); });
}

GameScene* GameScene::createFromSave(int32_t levelId, int32_t slot, bool showAi) {
    return gannet::gnCreateAutoreleased<GameScene>(
        [&](GameScene* scene) { return scene->initFromSave(levelId, slot, showAi); });
}

GameScene* GameScene::createWithMatch(mvutil::TurnbasedMatch* match) {
    return gannet::gnCreateAutoreleased<GameScene>([&](GameScene* scene) { return scene->initWithMatch(match); });
}

GlobalHud* GameScene::getGlobalHud() {
    return globalHud;
}

// Each init function calls this before it sets values of its own, since the reset would wipe them.
void GameScene::resetBattleContext() {
    resetGameContext();
    Context* context = getGameContext();
    context->setObject("active.selection", nullptr);
    context->setObject("active.player", nullptr);
    context->setFloat("animation.speed", 0.0f);
    context->setInt("damage.modifier", 100);
    context->setInt("aoe.combat", -1);
    context->setObject("aoe.initial.attacker", nullptr);
    context->setObject("aoe.counter.unit", nullptr);
}

// Builds in a fixed order: context, players, map and handlers, HUD, gold, units, event
// registration, the start event and last the script. A step that fails ends the creation with
// false.
bool GameScene::initNewBattle(int32_t levelId, const GameSetup& setup, mvutil::TurnbasedMatch* match,
                              bool showAi) {
    if (!GNScene::init()) {
        return false;
    }
    // This check and the ones for an online match come before the context is reset, so a refused
    // setup leaves the context as it was.
    if (setup.faction == -1) {
        gannet::gnReportAssert("Invalid Fraction!");
        return false;
    }
    if (setup.gameMode == GameSetup::kOnlineMatch) {
        if (!match) {
            gannet::gnReportAssert("tbmpMatch == NULL!?");
            return false;
        }
        // An online battle can only be started by the participant whose turn it is, and that must
        // be the player of this device's profile. createPlayers relies on it when it gives the
        // current participant to our side.
        const mvutil::MultiplayerParticipant* current = match->getCurrentParticipant();
        if (!current || current->getPlayerId() != PlayerProfile::sharedInstance()->getLocalPlayerId()) {
            gannet::gnReportAssert("Profile Player and Active Participant don't match!");
            return false;
        }
    }
    resetBattleContext();
    Context* context = getGameContext();
    context->setInt("game.mode", setup.gameMode);
    trackMapPlayed(levelId, setup.gameMode);
    mLevelId = levelId;
    mGameSetup = setup;
    mMatch = match;
    if (setup.gameMode == GameSetup::kOnlineMatch) {
        context->setString("game.tbmp.match.id", match->getMatchId());
    }
    const LevelData* level = LevelData::getLevelById(levelId);
    mTutorial = level && level->isTutorial();
    context->setInt("ai.vs", setup.gameMode == GameSetup::kSinglePlayer ? 1 : 0);
    context->setInt("ai.show", showAi ? 1 : 0);
    context->setInt("game.tutorial", mTutorial ? 1 : 0);
    // Stays 0 while the battle is built and becomes 1 after startBattle. GameEndHandler ignores a
    // battle-over event unless it finds 1, so nothing can end a half-built battle.
    context->setInt("game.state", 0);

    if (!createPlayers(showAi)) {
        return false;
    }
    context->setObject("player.list", mPlayers);
    createMapAndHandlers();
    // createMapAndHandlers returns nothing, so an empty mHexMap is the sign that it failed. It has
    // to be tested first because createHud uses the map's context.
    if (!mHexMap || !createHud()) {
        return false;
    }

    Player* localPlayer = nullptr;
    // Stays null in local multiplayer, where no side is the local one.
    if (getGameMode() != GameSetup::kLocalMultiplayer) {
        localPlayer = getLocalPlayer();
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    for (uint32_t i = 0; i < mPlayers->count(); ++i) {
        Player* player = playerAt(mPlayers, i);
        // In local multiplayer all sides get the setup's start gold. Otherwise only the local
        // player is changed; the others keep the amount they were created with.
        if (getGameMode() == GameSetup::kLocalMultiplayer) {
            player->setGold(mGameSetup.startGold);
        } else if (player == localPlayer) {
            // A single-player tutorial starts with the fixed 1000 and leaves the profile's gold
            // and experience out of the battle.
            if (getGameMode() == GameSetup::kSinglePlayer && mTutorial) {
                player->setGold(kStartGold);
            } else {
                player->setGold(profile->getGold());
                player->raiseXp(profile->getXp());
            }
        }
    }

    placeLevelUnits();
    startBattle();
    context->setInt("game.state", 1);
    // The recorder hears the start: a new battle's recording starts empty.
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    announceGameStart(0);
    // Taken after the start event, so that the snapshot includes what the receivers of that event
    // changed.
    recorder->takeTurnSnapshot();
    // A level whose script cannot run would be played without its objectives.
    if (level && !level->getScriptName().empty()) {
        TriggerManager::sharedInstance()->initFromLevel(levelId);
        if (!ScriptManager::create(this, false)) {
            return false;
        }
    }
    return true;
}

bool GameScene::createPlayers(bool showAi) {
    (void)showAi;
    mPlayers = GNArray::create();
    const LevelData* level = LevelData::getLevelById(mLevelId);
    // An unknown level leaves an empty player list and still counts as success here.
    if (!level) {
        return true;
    }
    const std::vector<PlayerSetup>& records = level->getPlayers();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    for (size_t i = 0; i < records.size(); ++i) {
        const PlayerSetup& record = records[i];
        // A neutral side has no player, but uses up its index.
        if (getFactionName(record.factionId) == "Neutral") {
            continue;
        }
        // The index is the side's place in the level, not in mPlayers. With a neutral side in the
        // middle of three, the two players stand at 0 and 1 in the array but carry the indices 0
        // and 2.
        const auto index = static_cast<int32_t>(i);
        // In single player the first side is human, unless the computer plays both sides, and the
        // rest are computers. In the other modes all sides are human.
        const bool human =
            (index == 0 && !mGameSetup.computerOnBothSides) || getGameMode() != GameSetup::kSinglePlayer;
        Player* player = nullptr;
        if (human) {
            player = HumanPlayer::create(record.factionId, index, kStartGold, record.playerValue1,
                                         record.playerValue2, false);
        } else {
            player = AiPlayer::create(record.factionId, index, kStartGold, record.playerValue1, record.playerValue2,
                                      record.playerFlag);
        }
        if (!player) {
            return false;
        }
        if (human) {
            if (getGameMode() == GameSetup::kSinglePlayer) {
                player->setName(profile->getPlayerName());
            } else if (getGameMode() == GameSetup::kLocalMultiplayer) {
                // Counts from 1 for the reader: index 0 becomes "PLAYER 1".
                player->setName("PLAYER " + std::to_string(index + 1));
            } else if (getGameMode() == GameSetup::kOnlineMatch) {
                // The faction in the setup tells which side is ours. That side takes the match's
                // current participant, the other one the next.
                const bool ours = record.factionId == mGameSetup.faction;
                const std::string participantId =
                    ours ? mMatch->getCurrentParticipantId() : mMatch->getNextParticipantId();
                if (ours && participantId.empty()) {
                    gannet::gnReportAssert("No active participant!?");
                }
                // An id the service does not know yet stays empty: the device of that participant fills
                // it in when it restores the match.
                if (mvutil::MultiplayerParticipant* participant =
                        mvutil::MultiplayerManager::sharedInstance()->getParticipant(mMatch->getMatchId(),
                                                                                     participantId)) {
                    player->setName(participant->getDisplayName());
                    player->setParticipantId(participantId);
                }
            }
        }
        mPlayers->addObject(player);
    }
    return true;
}

// The map comes first because the players are given it right after. When it cannot be made, the
// function returns before there are any handlers, and the caller notices the empty mHexMap.
void GameScene::createMapAndHandlers() {
    Context* context = getGameContext();
    mHexMap = HexMap::create(mLevelId, context);
    if (!mHexMap) {
        return;
    }
    // Chains the map's context to the game's, and does so before the HUD is created with the map's
    // context.
    mHexMap->getContext()->setParent(context);
    mHexMap->setScale(kMapScale);
    addChild(mHexMap);
    for (uint32_t i = 0; i < mPlayers->count(); ++i) {
        playerAt(mPlayers, i)->setHexMap(mHexMap);
    }
    // A single-player battle has no such rule, which is why cleanup and the destructor test the
    // pointer before they use it.
    if (isMultiplayer()) {
        mDestroyAllHandler = MPDestroyAllHandler::create(this, mPlayers);
    }
    mGameEndHandler = GameEndHandler::create(this, mPlayers);
    mTurnHandler = TurnHandler::create(this, mPlayers);
    mNeutralHandler = NeutralHandler::create();
    mCounterAttackHandler = CounterAttackHandler::create();
    mReports = std::make_unique<BattleReports>();
}

bool GameScene::createHud() {
    GlobalHud* hud = GlobalHud::create(this, mHexMap->getContext(), mLevelId);
    if (!hud) {
        return false;
    }
    // Lets go of the HUD an earlier battle may have left here before the pointer is overwritten;
    // otherwise its reference would never be given back.
    if (globalHud) {
        globalHud->release();
    }
    globalHud = hud;
    globalHud->retain();
    IBattleHud::setCurrent(hud);
    hud->setTutorial(mTutorial);
    addChild(hud);
    // The players exist before the HUD, but their contexts get the HUD's as parent, so they can
    // only be linked here.
    for (uint32_t i = 0; i < mPlayers->count(); ++i) {
        playerAt(mPlayers, i)->getContext()->setParent(hud->getContext());
    }
    return true;
}

// Works in passes: the placed units are spawned first, then carriers and airplanes are brought
// together, and units that start inside others come last, since their hosts must exist and their
// ids must be new.
void GameScene::placeLevelUnits() {
    const LevelData* level = LevelData::getLevelById(mLevelId);
    const std::vector<UnitPlacement> none;
    const std::vector<UnitPlacement>& placements = level ? level->getUnitPlacements() : none;
    UnitFactory* factory = UnitFactory::sharedInstance();
    // Cleared before the first spawn, so that units of an earlier battle do not occupy the ids of
    // the placements.
    Unit::resetRegistry();
    // Before the units found their squads: a squad takes the orders waiting for it.
    Order::resetOrders();
    int32_t largestId = placements.empty() ? 0 : placements.front().unitId;
    for (const UnitPlacement& placement : placements) {
        // Counted before the spawn is tried, so the id of a unit that could not be made is not
        // given out again either.
        largestId = std::max(largestId, placement.unitId);
        Unit* unit = factory->spawnUnit(placement.unitId, placement.templateId, placement.ownerIndex, placement.column,
                                        placement.row, placement.squadId, &placement);
        if (!unit) {
            continue;
        }
        // Units start hidden by the fog, mines excepted.
        if (!unit->getMineComponent()) {
            unit->setHiddenByFog(true, 0.0f);
        }
        // The level stores the facing plus one, so 0 means that none is given: 1 is facing 0 and 4
        // is facing 3. The task lets the unit's components follow the turn.
        if (placement.rotationPlusOne >= 1) {
            unit->setFacing(placement.rotationPlusOne - 1);
            TaskData turned(kRotationChangedTask);
            unit->sendTask(&turned);
        }
    }
    // A pass of its own after all placements are spawned, so a carrier and its planes may stand in
    // the level in any order.
    for (const auto& entry : Unit::getUnitRegistry()) {
        if (entry.second && entry.second->getCarrierComponent()) {
            entry.second->getCarrierComponent()->resetDeckPlanes();
        }
        if (entry.second && entry.second->getAirplaneComponent()) {
            entry.second->getAirplaneComponent()->getCarrierOnTile();
        }
    }
    // Must come before the loop below, whose units take their ids from nextUnitId: with placed ids
    // up to 40, a counter still below that would hand out an id already in use.
    Unit::setUnitIdCounter(largestId);
    ScriptManager::clearAiAttackPriorities();
    AbstractAttack::resetBattleRanges();
    resetAiScriptTables();

    // Units that start loaded in another.
    for (const UnitPlacement& placement : placements) {
        // -1 means that nothing is loaded; another value is the template of the unit that starts
        // inside this one.
        if (placement.placementValue == -1) {
            continue;
        }
        // The host may have failed to spawn. Then it has no hold either and its load is skipped
        // with the warning.
        Unit* host = Unit::getUnitById(placement.unitId);
        TransportComponent* hold = host ? host->getTransportComponent() : nullptr;
        if (!hold) {
            gannet::gnLogWarning("GameScene: unit %d of level %d carries template %d but cannot transport it",
                                 placement.unitId, mLevelId, placement.placementValue);
            continue;
        }
        // Column and row -1 put the unit on no tile: it exists in the host's hold only. It shares
        // the host's owner and squad.
        Unit* loaded = factory->spawnUnit(Unit::nextUnitId(), placement.placementValue, placement.ownerIndex, -1, -1,
                                          host->getSquadId(), nullptr);
        if (loaded) {
            hold->addUnit(loaded);
            // Both directions are set: the hold knows the unit, and the unit knows what carries
            // it.
            loaded->setTransporter(host);
        }
    }
}

void GameScene::startBattle() {
    // Input blocks and HUD registrations are shared state, so leftovers of the last battle are
    // cleared before this one takes events.
    resetInputBlock();
    GlobalHud::resetRegistries();
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t event : {kTurnBeginsEvent, kLeaveBattleEvent, kBattleOverEvent, kPausedEvent, kResumedEvent,
                                kUnitDealtEvent, kUnitDestroyedEvent, kSequenceStartsEvent, kSequenceEndsEvent,
                                kReplayStartsEvent, kReplayFinishedEvent, kUnitInteractionEvent}) {
        dispatcher->addReceiver(this, event, event == kLeaveBattleEvent ? kLeaveBattlePriority : 0);
    }
    scheduleUpdate();
    // The timer outlives battles: it leaves the last one's scene and its update.
    TouchTimer* timer = TouchTimer::sharedInstance();
    // A node can have only one parent, so the timer has to leave the old scene before addChild. It
    // is taken out without cleanup, and its update is renewed by hand below.
    if (timer->getParent()) {
        timer->removeFromParentAndCleanup(false);
    }
    timer->unscheduleUpdate();
    addChild(timer);
    timer->scheduleUpdate();
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    // The recorder is shared in the same way and must leave its old parent before it is added
    // here. As a child of the scene, not of the map or HUD, it is also paused separately in
    // onGameEvent.
    if (recorder->getParent()) {
        recorder->removeFromParentAndCleanup(false);
    }
    addChild(recorder);
}

void GameScene::announceGameStart(int32_t restored) {
    // The first value tells a restored battle from a new one, which passes 0.
    dispatchMessageNow(kGameStartedEvent, restored, 0);
}

void GameScene::update(float dt) {
    (void)dt;
}

// An ended match is opened only to be looked at: onEnter then enables no touch input, the banner
// stays off, and the replay event starts the playback.
bool GameScene::isOnlineMatchEnded() const {
    return getGameMode() == GameSetup::kOnlineMatch && mMatch &&
           mMatch->getStatus() == mvutil::TurnbasedMatch::kStatusEnded;
}

Player* GameScene::getLocalPlayer() const {
    // The namespace is needed: without it the name would find this method itself, which would call
    // itself without end.
    return kestrelmoor::getLocalPlayer();
}

int32_t GameScene::getMatchStartGold() const {
    // Local multiplayer has nothing to do with the profile, so 0 stands in for its gold;
    // getProfileXp does the same for the experience.
    return getGameMode() == GameSetup::kLocalMultiplayer ? 0 : PlayerProfile::sharedInstance()->getGold();
}

int32_t GameScene::getProfileXp() const {
    return getGameMode() == GameSetup::kLocalMultiplayer ? 0 : PlayerProfile::sharedInstance()->getXp();
}

bool GameScene::isShowingTurnScreen() const {
    return mTurnHandler && mTurnHandler->isShowingTurnScreen();
}

// True says that there was a turn handler to ask, not that an interstitial was really waiting.
bool GameScene::clearPendingInterstitial() {
    if (!mTurnHandler) {
        return false;
    }
    mTurnHandler->clearPendingInterstitial();
    return true;
}

// Does nothing in a battle without a match. The turn is handed in under the id of the match's
// current participant.
void GameScene::submitTurnOnLeaving() {
    if (mTurnHandler && getMatch()) {
        mTurnHandler->submitTurn(false, getMatch()->getCurrentParticipantId());
    }
}

namespace {

// Local multiplayer has no local player to ask for.
Player* localPlayerOfBattle() {
    // Takes the mode from the game context, since this function has no scene at hand. The getters
    // below give 0 when it returns null.
    return getGameContext()->getInt("game.mode") == GameSetup::kLocalMultiplayer ? nullptr : getLocalPlayer();
}

} // namespace

int32_t GameScene::getLocalPlayerUnitsKilled() {
    const Player* player = localPlayerOfBattle();
    return player ? player->getUnitsKilled() : 0;
}

int32_t GameScene::getLocalPlayerMatchGold() {
    const Player* player = localPlayerOfBattle();
    return player ? player->getMatchGold() : 0;
}

// Runs each time the scene comes on stage, not just at the battle's start, so what is done here
// has to bear repetition. The touch input and keypad delegate set up here are undone in onExit.
void GameScene::onEnter() {
    GNScene::onEnter();
    if (!isOnlineMatchEnded()) {
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        director->getKeypadDispatcher()->addDelegate(this);
        if (PlayerTouchInputComponent* touchInput = mHexMap ? mHexMap->getTouchInputComponent() : nullptr) {
            touchInput->enable();
        }
        const LevelData* level = LevelData::getLevelById(mLevelId);
        const int32_t theme = mFirstEnter && level ? level->getMapTheme() : 0;
        if (SoundSystem* sound = SoundSystem::peekSharedInstance()) {
            // A track that is still playing is left to run, so coming back to the battle does not
            // restart it.
            if (!sound->isMusicPlaying("atmo_land") && !sound->isMusicPlaying("atmo_sea")) {
                if (theme == 1) {
                    sound->playMusic("atmo_land", true, 1, 0.0f);
                } else {
                    sound->playMusic("atmo_sea", true, theme, 0.0f);
                }
            }
        }
        director->getTouchDispatcher()->setMultiTouchEnabled(true);
        if (ScriptManager* script = ScriptManager::sharedInstance()) {
            script->onEnter();
        }
        analyticsEnterMapView(mLevelId, getGameMode());
        mFirstEnter = false;
    }
    // Matches suspendInputBlock in onExit: the blocks that were in force when the scene left are
    // put back. A first entry has none to restore.
    if (mExited) {
        restoreInputBlock();
        mExited = false;
    }
}

// Controller input waits for the end of the transition. From here until onExit the scene counts as
// on stage, and addInputDelegate works.
void GameScene::onEnterTransitionDidFinish() {
    GNScene::onEnterTransitionDidFinish();
    mvutil::InputManager* inputs = mvutil::InputManager::sharedInstance();
    inputs->addDelegate(this, "");
    mOffStage = false;
    mInputDelegateActive = true;
    // Picks up a controller that was attached before this scene became a delegate.
    if (inputs->hasControllers()) {
        mControllerConnected = true;
    }
    if (!isOnlineMatchEnded()) {
        AdBannerManager::showBanner();
    }
}

// Stops what would run on without the scene: the steps of computer players, the turn screen and
// the ending's zoom-out. The base class then cleans up the scene and its children.
void GameScene::cleanup() {
    // A computer turn the player left in the middle runs its steps on the scheduler, not on this scene.
    if (mPlayers) {
        for (gannet::GNObject* object : *mPlayers) {
            if (auto* computer = dynamic_cast<AiPlayer*>(object)) {
                computer->unscheduleSteps();
            }
        }
    }
    if (mTurnHandler) {
        mTurnHandler->cleanupScreen();
    }
    // The scheduler keeps an ending's zoom-out, and with it the rule, past the map it scales.
    if (mDestroyAllHandler) {
        mDestroyAllHandler->stopEnding();
    }
    GNScene::cleanup();
}

void GameScene::onExit() {
    if (SoundSystem* sound = SoundSystem::peekSharedInstance()) {
        sound->stopActionByTag(kSoundActionTag);
    }
    // A second exit without an entry in between is reported but still carried out.
    if (mExited) {
        gannet::gnReportAssert("Invalid state!");
    }
    // Puts the current input blocks aside, so they do not hold up the scene that follows; onEnter
    // restores them if this one returns.
    suspendInputBlock();
    mExited = true;
    // The input manager may hold the last reference.
    const GNRetained<GameScene> keep(this);
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    mInputDelegateActive = false;
    mOffStage = true;
    GNScene::onExit();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    // The script is told after the scene itself has left, as its counterpart in onEnter is told
    // after the scene has entered.
    if (ScriptManager* script = ScriptManager::sharedInstance()) {
        script->onExit();
    }
    if (PlayerTouchInputComponent* touchInput = mHexMap ? mHexMap->getTouchInputComponent() : nullptr) {
        touchInput->disable();
    }
    AdBannerManager::hideBanner();
    if (mTurnHandler && mTurnHandler->isShowingTurnScreen()) {
        mTurnHandler->closeTurnScreen();
    }
}

void GameScene::addInputDelegate() {
    // Off stage this does nothing, so a call that arrives after onExit cannot register the scene
    // again. Removing is allowed at any time.
    if (!mOffStage) {
        mvutil::InputManager::sharedInstance()->addDelegate(this, "");
    }
}

void GameScene::removeInputDelegate() {
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
}

// Events, controller selection and keys.

void GameScene::selectTile(HexTile* tile) {
    // The old tile is kept in mPreviousTile and loses its marker and is announced as deselected
    // before the new one is announced. Null as the new tile just clears the selection.
    mPreviousTile = mSelectedTile;
    mSelectedTile = tile;
    if (mPreviousTile) {
        mPreviousTile->removeMarker(kControllerCursorMarker);
        dispatchMessageNow(kTileDeselectedEvent, mPreviousTile->getMapPositionX(), mPreviousTile->getMapPositionY());
    }
    // Without a controller the tile is remembered but neither marked nor announced;
    // showSelectionMarker can mark it once a controller is there.
    if (tile && mControllerConnected) {
        tile->addMarker(kControllerCursorMarker, false);
        dispatchMessageNow(kTileSelectedEvent, tile->getMapPositionX(), tile->getMapPositionY());
    }
}

void GameScene::selectTileAt(int32_t column, int32_t row) {
    // A place without a tile keeps the present selection.
    if (HexTile* tile = mHexMap ? mHexMap->getTileAt(column, row) : nullptr) {
        selectTile(tile);
    }
}

void GameScene::showSelectionMarker() {
    if (mSelectedTile && mControllerConnected) {
        mSelectedTile->addMarker(kControllerCursorMarker, false);
    }
}

void GameScene::hideSelectionMarker(HexTile* tile) {
    if (tile) {
        tile->removeMarker(kControllerCursorMarker);
    }
}

// Used when the battle ends and when it is left: removes the tile markers, deselects the active
// object through a task and hides the banner.
void GameScene::clearBattleMarks() {
    if (mHexMap) {
        mHexMap->clearAllTileMarkers(false, false, false);
    }
    if (auto* selection = dynamic_cast<GameObject*>(getGameContext()->getObject("active.selection"))) {
        TaskData deselect(kDeselectTask);
        selection->sendTask(&deselect);
    }
    AdBannerManager::hideBanner();
}

void GameScene::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    // Replays and sequences take the controller cursor off the map while they run, and their end
    // events put it back.
    switch (message->getId()) {
    case kReplayStartsEvent:
        hideSelectionMarker(mSelectedTile);
        // A battle still being played leaves the start of the playback to others; for an ended
        // match the scene does it.
        if (isOnlineMatchEnded()) {
            ActionRecorder::sharedInstance()->startPlayback();
        }
        break;
    case kReplayFinishedEvent:
    case kSequenceEndsEvent:
        showSelectionMarker();
        break;
    case kSequenceStartsEvent:
        hideSelectionMarker(mSelectedTile);
        break;
    case kTurnBeginsEvent:
        onTurnBegins(message);
        break;
    case kUnitDealtEvent:
        onUnitDealt(message);
        break;
    case kUnitDestroyedEvent:
        onUnitDestroyed(message);
        break;
    case kUnitInteractionEvent:
        if (auto* interaction = dynamic_cast<UnitInteractionMessage*>(message)) {
            auto* unit = interaction->getUnit();
            Player* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
            // The cursor comes back only after an action of the player whose turn it is.
            if (unit && active && unit->getPlayer() == active) {
                showSelectionMarker();
            }
        }
        break;
    case kBattleOverEvent:
        clearBattleMarks();
        break;
    case kLeaveBattleEvent:
        onLeaveBattle(message->getParam1());
        break;
    case kPausedEvent:
        // mPaused makes a repeated pause or resume event harmless: the nodes are paused once, and
        // one resume is enough to set them going again.
        if (!mPaused) {
            mPaused = true;
            HexMap::pauseRecursive(mHexMap);
            HexMap::pauseRecursive(globalHud);
            // Peeks instead of asking for the shared instance, because onLeaveBattle may have
            // purged the recorder and a pause should not bring a new one to life.
            if (ActionRecorder* recorder = ActionRecorder::peekSharedInstance()) {
                recorder->pauseSchedulerAndActions();
            }
        }
        break;
    case kResumedEvent:
        if (mPaused) {
            HexMap::resumeRecursive(mHexMap);
            HexMap::resumeRecursive(globalHud);
            if (ActionRecorder* recorder = ActionRecorder::peekSharedInstance()) {
                recorder->resumeSchedulerAndActions();
            }
            mPaused = false;
        }
        break;
    default:
        break;
    }
}

void GameScene::onTurnBegins(Message* message) {
    // A turn can begin while the scene is off stage, and the banner must not show up over another
    // scene.
    if (isRunning()) {
        AdBannerManager::showBanner();
    }
    if (globalHud) {
        globalHud->releaseControllerSelectedButton();
    }
    // Only players who share one device have their cursor moved to where each of them last looked;
    // the other modes stop here.
    if (getGameMode() != GameSetup::kLocalMultiplayer || !mHexMap) {
        return;
    }
    auto* turn = dynamic_cast<PlayerMessage*>(message);
    Player* player = turn ? turn->getPlayer() : nullptr;
    if (!player) {
        return;
    }
    const gannet::GNPoint camera = player->getCameraPosition();
    const gannet::GNPoint place = mHexMap->getMapPositionAt(camera.x, camera.y);
    hideSelectionMarker(mPreviousTile);
    // Cuts the fraction off the map position: 7.9 becomes column 7. A camera outside the map can
    // leave no tile selected, which showSelectionMarker allows for.
    mSelectedTile = mHexMap->getTileAt(static_cast<int32_t>(std::trunc(place.x)), static_cast<int32_t>(std::trunc(place.y)));
    showSelectionMarker();
    mControllerCursorEnabled = true;
}

void GameScene::onLeaveBattle(int32_t saveFirst) {
    // While the HUD is busy or replaying, the battle is in the middle of an action, so it is left
    // without saving even when a save was asked for.
    if (saveFirst == 1 && !(globalHud && (globalHud->isBusy() || globalHud->isReplaying()))) {
        saveGame();
        if (isSinglePlayer()) {
            saveProfileProgress();
        }
    }
    clearBattleMarks();
    // Must stay after saveGame, because the recorded actions are part of the save.
    ActionRecorder::purgeSharedInstance();
    InteractionButtonHandler::purge();
    ResourceManager::sharedInstance()->releaseAll();
}

void GameScene::keyBackClicked() {
    if (!isRunning()) {
        return;
    }
    // An open notification gets the key first. If none takes it, it opens the menu, or, while
    // input is blocked, skips the cutscene or the replay that is running.
    if (NotificationManager::sharedInstance()->onBackKey() || !globalHud) {
        return;
    }
    if (!isInputBlocked()) {
        globalHud->onMenuPressed(globalHud->getMenuButton());
    } else if (globalHud->isSkipCutsceneButtonUsable()) {
        globalHud->pressSkipCutscene();
    } else if (ActionRecorder::isReplaying()) {
        globalHud->pressSkipReplay();
    }
}

void GameScene::onControllerConnected(const std::string& moduleId, mvutil::InputDevice* device) {
    (void)moduleId;
    (void)device;
    mControllerConnected = true;
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
}

void GameScene::onControllerDisconnected(const std::string& moduleId, mvutil::InputDevice* device) {
    (void)moduleId;
    (void)device;
    mControllerConnected = false;
}

void GameScene::onPauseButtonPressed(const std::string& moduleId, mvutil::InputDevice* device) {
    (void)moduleId;
    (void)device;
    // The button is ignored while it is disabled and while the HUD is busy or replaying; otherwise
    // it opens the pause popup or closes the open one.
    if (!ControllerManager::sharedInstance()->isPauseButtonEnabled() ||
        (globalHud && (globalHud->isBusy() || globalHud->isReplaying()))) {
        return;
    }
    // The open pause popup blocks input itself, so it must not keep the button from closing it.
    if (auto* top = dynamic_cast<PausePopup*>(NotificationManager::sharedInstance()->getTopPopup())) {
        top->close();
    } else if (!isInputBlocked()) {
        PausePopup::create(0)->open();
    }
}

void GameScene::onButtonPressed(const std::string&, mvutil::InputDevice*, int) {}

void GameScene::onButtonReleased(const std::string&, mvutil::InputDevice*, int) {}

void GameScene::onAxisChanged(const std::string&, mvutil::InputDevice*, int, float, float) {}

// The gold pot and the battle's experience.

void GameScene::addToGoldPot(float amount) {
    // The pot keeps its fractions; only the event carries rounded numbers. An amount of 56.25 on
    // an empty pot leaves 56.25 there and announces 56 for both values. A negative amount is taken
    // off without an event.
    mGoldPot += amount;
    if (amount > 0.0f) {
        dispatchMessageNow(kGoldPotGrewEvent, static_cast<int32_t>(amount + 0.5f), static_cast<int32_t>(mGoldPot + 0.5f));
    }
}

void GameScene::onUnitDealt(Message* message) {
    // A replay shows damage that was counted when it happened, so it must not fill the pot a
    // second time. Damage of 100 adds 56.25.
    if (!ActionRecorder::isReplaying()) {
        addToGoldPot(0.5625f * static_cast<float>(message->getParam1()));
    }
}

void GameScene::onUnitDestroyed(Message* message) {
    auto* destroyed = dynamic_cast<UnitMessage*>(message);
    auto* unit = destroyed ? destroyed->getUnit() : nullptr;
    // As with damage, a unit destroyed during a replay has been counted before.
    if (!unit || ActionRecorder::isReplaying()) {
        return;
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    // A destroyed unit adds three sixteenths of its price: 800 gives 150. An unknown template adds
    // nothing.
    addToGoldPot(0.1875f * static_cast<float>(unitTemplate ? unitTemplate->price : 0));
    if (unit->getPlayer() && unit->getPlayer()->isComputer()) {
        // Only computer units give experience, a fiftieth of the message's value, and the total is
        // cut to a whole number each time. With a value of 120, a total of 10 becomes 12.4 and is
        // kept as 12; after three such units it is 16, not 17.
        mXpTotal = static_cast<int32_t>(static_cast<float>(message->getParam1()) * 0.02f + static_cast<float>(mXpTotal));
    }
}

void GameScene::saveProfileProgress() {
    // Tutorials and local multiplayer leave the profile as it is, just as initNewBattle does not
    // take the profile's gold into them.
    if (mTutorial || getGameMode() == GameSetup::kLocalMultiplayer) {
        return;
    }
    Player* player = getLocalPlayer();
    if (!player) {
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // The way back for what initNewBattle gave the player: the gold and experience of the battle
    // become those of the profile, which is written at once.
    profile->setGold(player->getGold());
    profile->raiseXp(player->getXp());
    profile->save();
}

void GameScene::storeBattleResult(int32_t xp, int32_t gold) {
    if (getGameMode() == GameSetup::kLocalMultiplayer) {
        return;
    }
    // The achievement belongs to the highest rank, whose index is one below the number of ranks.
    if (getRankForXp(xp) == kRankCount - 1) {
        reportRankAchievement(xp);
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->setGold(gold);
    profile->raiseXp(xp);
    profile->save();
}

// Saving and restoring.

void GameScene::saveGame() {
    // A tutorial is never saved, whatever asks for it.
    if (mTutorial) {
        return;
    }
    if (getGameMode() == GameSetup::kSinglePlayer || getGameMode() == GameSetup::kLocalMultiplayer) {
        const std::string path = gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(
            getSavegameFileName(mLevelId, mSaveSlot));
        // On failure the old file stays, so the round stored for it must stay too: the function
        // returns before the defaults are touched.
        if (!BattleSave(this).writeFile(path, kSaveVersion, nullptr)) {
            return;
        }
        gannet::GNUserDefault* defaults = gannet::GNUserDefault::sharedUserDefault();
        // Kept beside the file under a key for level and slot, so the round can be shown without
        // reading the whole save.
        defaults->setIntegerForKey(getSavegameRoundKey(mLevelId, mSaveSlot).c_str(),
                                   mTurnHandler ? mTurnHandler->getCurrentRound() : 0);
        defaults->flush();
        mSaveSlot = nextSaveSlot(mSaveSlot);
    } else if (getGameMode() == GameSetup::kOnlineMatch && mMatch) {
        // An online match has one file, named by the match id, and neither slots nor a stored
        // round.
        const std::string path = getMatchFilePath(mMatch->getMatchId());
        int32_t size = 0;
        // Writes in mSaveVersion first to learn the size. From 131,072 bytes on, a battle kept in
        // version 10 or older is written again over the same file in the current format; at
        // 131,071 bytes the first file stands.
        if (BattleSave(this).writeFile(path, mSaveVersion, &size) && size >= kLargeMatchFileSize &&
            mSaveVersion <= 10) {
            BattleSave(this).writeFile(path, kSaveVersion, nullptr);
        }
    }
}

void GameScene::writeSave(DataOutputStream* stream, int32_t version) {
    // Takes the battle into a record first and then writes that, the same two steps for any
    // stream, without a file or its temporary copy.
    BattleSaveRecord record;
    BattleSave(this).getSaveData(version, &record);
    record.write(stream);
}

bool GameScene::initFromSave(int32_t levelId, int32_t slot, bool showAi) {
    if (!GNScene::init()) {
        return false;
    }
    resetBattleContext();
    // Later saves of this battle go to the slot after the one it came from, as nextSaveSlot counts
    // them.
    mSaveSlot = nextSaveSlot(slot);
    const std::string path =
        gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(getSavegameFileName(levelId, slot));
    // Without a path there is no stream, and loadFromStream answers null with false.
    return loadFromStream(path.empty() ? nullptr : DataInputStream::create(path), path, showAi);
}

bool GameScene::initWithMatch(mvutil::TurnbasedMatch* match) {
    if (!match) {
        gannet::gnReportAssert("tbmpMatch == NULL!?");
        return false;
    }
    if (!GNScene::init()) {
        return false;
    }
    resetBattleContext();
    // Set before loading, because the players of the record are checked against the online match
    // while the battle is built.
    mMatch = match;
    const std::string path = getMatchFilePath(match->getMatchId());
    return loadFromStream(path.empty() ? nullptr : DataInputStream::create(path), path, false);
}

bool GameScene::loadFromStream(DataInputStream* stream, const std::string& path, bool showAi) {
    // The whole file is read and checked before anything of the battle is built; the file stays as it is.
    BattleSaveRecord record;
    // A missing stream gives false without a log entry; only a file that was opened and did not
    // check out is reported, with the section that failed.
    if (stream && !record.read(stream)) {
        gannet::gnLogError("GameScene: the save %s is refused: %s", gannet::gnQuotedExcerpt(path).c_str(),
                           record.refusal.c_str());
        return false;
    }
    // Reached with a record that was read in full, or with no stream, in which case applySaveData
    // is not called.
    return stream && BattleSave(this).applySaveData(record, showAi);
}

} // namespace kestrelmoor

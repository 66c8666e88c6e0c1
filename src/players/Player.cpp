/*
 * Runs one side of a battle: its units, gold, sight, camera and turn start. Both init functions
 * register it for the events in kEvents, and onGameEvent passes each message to a helper according
 * to its id and whose unit it concerns. Sight is kept as a tile list and a mask over the map, with
 * a separate list of visible enemies; refreshSight rebuilds them from the units. At a turn start
 * queued aircraft crash one by one, each death's end message starting the next, before the
 * calculation may begin.
 */
#include "src/players/Player.h"
#include "src/units/AchievementReports.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Component.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/Context.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/units/SortedTemplateLists.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kestrelmoor {

// The conversion needs the full class definition, which code with only a forward declaration of
// Player does not have.
gannet::GNObject* getPlayerObject(Player* player) { return player; }

namespace {

// The battle view is drawn tilted by this much.
constexpr float kViewTilt = -0.17453292f;
// Tag of the map action that has to stop before a stored camera is put back.
constexpr int32_t kMapFocusTag = 1;

// The receivers' ids with their priorities: the turn start after every other receiver, the camera kept
// before a save, a move or turn after the units' own handling.
constexpr int32_t kEvents[][2] = {
    {kUnitPlacedEvent, 0},     {kUnitLoadedEvent, 0},    {kUnitsPlacedEvent, 0},     {kUnitRemovedEvent, 0},
    {kUnitKilledEvent, 0},     {kTurnBeginsEvent, 99},   {kTurnEndedEvent, 0},       {kGameStartedEvent, 0},
    {kLeaveBattleEvent, -1},   {kEndTurnRequestedEvent, 0}, {kTurnedEvent, 100},     {kMoveStepEvent, 100},
    {kAttackEndsEvent, 0},     {kAreaAttackEndsEvent, 0}, {kCaptureEndsEvent, 0},    {kCamouflageStartedEvent, 0},
    {kCamouflageEndedEvent, 0}, {kLoadingEndsEvent, 0},  {kUnloadingEndsEvent, 0},   {kDeathEndsEvent, 0},
    {kReplayFinishedEvent, 0},
};

bool contains(const std::vector<gannet::GNRetained<Unit>>& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(),
                       [unit](const gannet::GNRetained<Unit>& entry) { return entry.get() == unit; });
}

// One entry is enough, because the lists passed here are checked for duplicates before anything is
// added.
void removeFirst(std::vector<gannet::GNRetained<Unit>>& list, const Unit* unit) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [unit](const gannet::GNRetained<Unit>& entry) { return entry.get() == unit; });
    if (found != list.end()) {
        list.erase(found);
    }
}

// A unit without a context counts as seeing nothing; callers treat null as an empty list.
gannet::GNArray* sightOf(const Unit* unit) {
    return unit && unit->getContext() ? unit->getTilesInSight() : nullptr;
}

bool isReplaying() {
    return ActionRecorder::isReplaying();
}

// The watcher gets its task at once in both cases; queued decides only when the event goes out. A
// queued message is made with new because it has to outlive this call, while the direct one can
// stay on the stack.
void tellOfSpotting(Unit* watcher, Unit* enemy, int32_t value, bool queued) {
    UnitInteractionTaskData sighted(kEnemySightedTask, watcher, enemy);
    watcher->sendTask(&sighted);
    if (queued) {
        GameEventDispatcher::sharedInstance()->queueEvent(
            new UnitInteractionMessage(kUnitInteractionEvent, watcher, enemy, value));
    } else {
        UnitInteractionMessage spotted(kUnitInteractionEvent, watcher, enemy, value);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&spotted);
    }
}

} // namespace

Player::Player() = default;

// Dispatcher and scheduler must forget the player before its memory goes. The units may be held
// elsewhere and outlive it, so their running actions are stopped here.
Player::~Player() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
    for (const gannet::GNRetained<Unit>& unit : mUnits) {
        unit->cleanup();
        unit->stopAllActions();
    }
}

void Player::registerEvents() {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // Dropping the old entries first means a second call does not register an event twice.
    dispatcher->removeReceiver(this);
    for (const auto& event : kEvents) {
        dispatcher->addReceiver(this, event[0], event[1]);
    }
}

bool Player::init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag) {
    if (!initWithContext(nullptr)) {
        return false;
    }
    mFaction = faction;
    mPlayerId = playerId;
    mSide->gold = gold;
    // For a new player this is the column and row of the start tile, not yet a view position;
    // setInitialCamera converts it.
    mCamera = gannet::GNPoint(static_cast<float>(mapX), static_cast<float>(mapY));
    mLevelFlag = levelFlag;
    mRestoreCamera = true;
    registerEvents();
    return true;
}

bool Player::initFromSaveData(const PlayerSaveRecord& record) {
    mPlayerId = record.playerId;
    mName = record.name;
    mSide->gold = record.gold;
    mMatchGold = record.matchGold;
    mXp = record.xp;
    mUnitsKilled = record.unitsKilled;
    mFaction = record.faction;
    mCamera = gannet::GNPoint(record.cameraX, record.cameraY);
    mCameraScale = record.cameraScale;
    mCalculationEnabled = record.calculationEnabled;
    mUnitsLost = record.unitsLost;
    mPendingMessages = record.pendingMessages;
    mGoldSpent = record.goldSpent;
    mUnitsBought = record.unitsBought;
    mBuildingsCaptured = record.buildingsCaptured;
    mParticipantId = record.participantId;
    if (!initWithContext(nullptr)) {
        return false;
    }
    mRestoreCamera = true;
    registerEvents();
    return true;
}

// Writes the camera as last stored, not as the map stands now, so storeCamera has to run first for
// the current view to reach the save.
void Player::getSaveData(PlayerSaveRecord* record) const {
    record->playerId = mPlayerId;
    record->name = mName;
    record->gold = mSide->gold;
    record->matchGold = mMatchGold;
    record->xp = mXp;
    record->unitsKilled = mUnitsKilled;
    record->faction = mFaction;
    record->cameraX = mCamera.x;
    record->cameraY = mCamera.y;
    record->cameraScale = mCameraScale;
    record->calculationEnabled = mCalculationEnabled;
    record->unitsLost = mUnitsLost;
    record->pendingMessages = mPendingMessages;
    record->goldSpent = mGoldSpent;
    record->unitsBought = mUnitsBought;
    record->buildingsCaptured = mBuildingsCaptured;
    record->participantId = mParticipantId;
}

// The state is shared, so holders see gold changes directly, while index and computer mark are
// brought up to date only by this call.
const std::shared_ptr<SideState>& Player::getSideState() const {
    mSide->index = mPlayerId;
    mSide->computer = isComputer();
    return mSide;
}

void Player::setGold(int32_t gold) {
    mSide->gold = gold;
    // The amount fills both the new and the old place, so receivers see no difference here, unlike
    // in addGold.
    PlayerMessage set(kGoldSetEvent, gold, gold, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&set);
}

void Player::setMatchGold(int32_t matchGold) {
    mMatchGold = matchGold;
    PlayerMessage set(kMatchGoldChangedEvent, matchGold, matchGold, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&set);
}

// Match gold pays first and the rest comes from the lasting gold. With match gold 50 and gold 200,
// an amount of -80 gives -30, which lowers gold to 170 and sets match gold to 0. Receivers then
// hear 170 with old value 200, and 0 with old value 50.
void Player::addGold(int32_t amount) {
    const int32_t oldMatchGold = mMatchGold;
    mMatchGold = oldMatchGold + amount;
    if (mMatchGold < 0) {
        const int32_t oldGold = mSide->gold;
        mSide->gold += mMatchGold;
        mMatchGold = 0;
        PlayerMessage gold(kGoldSetEvent, mSide->gold, oldGold, this);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&gold);
    }
    if (amount < 0) {
        // The amount is negative here, so subtracting raises the total: -80 adds 80.
        mGoldSpent -= amount;
        reportGoldSpentAchievement(this, -amount);
    }
    PlayerMessage matchGold(kMatchGoldChangedEvent, mMatchGold, oldMatchGold, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&matchGold);
}

void Player::addPendingMessage(const std::string& text) {
    if (!text.empty()) {
        mPendingMessages.push_back(text);
    }
}

void Player::addPendingDestruction(Unit* unit) {
    // Each aircraft goes down once, however many turn starts find it out of fuel.
    if (unit && !isPendingDestruction(unit)) {
        mPendingDestructions.emplace_back(unit);
    }
}

bool Player::isPendingDestruction(const Unit* unit) const {
    return std::any_of(mPendingDestructions.begin(), mPendingDestructions.end(),
                       [unit](const gannet::GNRetained<Unit>& pending) { return pending.get() == unit; });
}

void Player::removePendingDestruction(Unit* unit) {
    removeFirst(mPendingDestructions, unit);
}

void Player::raiseXp(int32_t xp) {
    // A lower value is ignored, so XP does not fall through this call.
    mXp = std::max(mXp, xp);
}

// The factory hands a unit to its owner as it builds it, before the placing message: each unit once.
void Player::addUnit(Unit* unit) {
    if (unit && !contains(mUnits, unit)) {
        mUnits.emplace_back(unit);
    }
}

void Player::removeUnit(Unit* unit, bool detach) {
    if (!contains(mUnits, unit)) {
        return;
    }
    // The list may hold the last reference, and the unit is still used below.
    const gannet::GNRetained<Unit> keep(unit);
    removeFirst(mUnits, unit);
    if (detach && unit->getParent()) {
        unit->removeFromParentAndCleanup(true);
    }
}

// Mines do not keep a side in the battle, and an empty list counts as no units left.
bool Player::noUnitsLeft() const {
    return std::all_of(mUnits.begin(), mUnits.end(), [](const gannet::GNRetained<Unit>& unit) {
        return unit->isDead() || unit->getMineComponent();
    });
}

// Works like noUnitsLeft but also skips units of the given templates, so a side left with just
// those counts as beaten.
bool Player::noUnitsLeftExt(const std::vector<int32_t>& templateIds) const {
    return std::all_of(mUnits.begin(), mUnits.end(), [&](const gannet::GNRetained<Unit>& unit) {
        return unit->isDead() || unit->getMineComponent() ||
               std::find(templateIds.begin(), templateIds.end(), unit->getTemplateId()) != templateIds.end();
    });
}

bool Player::anyLivingUnit(const std::function<bool(const Unit&)>& test) const {
    return std::any_of(mUnits.begin(), mUnits.end(), [&](const gannet::GNRetained<Unit>& unit) {
        return unit && !unit->isDead() && test(*unit);
    });
}

// With minAmmo 0 a unit that has run out still counts, as long as it has an attack handler.
bool Player::hasArmedUnit(int32_t minAmmo) const {
    return anyLivingUnit([minAmmo](const Unit& unit) {
        return unit.getAttackHandler() && unit.getAttackHandler()->getAmmo() >= minAmmo;
    });
}

bool Player::noUnitCanAct() const {
    return !anyLivingUnit([](const Unit& unit) { return unit.canStillAct(); });
}

bool Player::hasMobileSupplier(int32_t minLoad) const {
    return anyLivingUnit([minLoad](const Unit& unit) {
        return unit.getSupplyComponent() && !unit.isStationarySupplier() &&
               unit.getSupplyComponent()->getSupplyLoad() >= minLoad;
    });
}

bool Player::hasSupplyBuilding(int32_t minLoad) const {
    return anyLivingUnit([minLoad](const Unit& unit) {
        // Relies on a stationary supplier having a supply component, which is not tested again
        // here.
        return unit.isStationarySupplier() && unit.getSupplyComponent()->getSupplyLoad() >= minLoad;
    });
}

// Needs a living supply building before prices matter. With a computer on either side the level
// decides what is on offer, otherwise the faction's sorted list does. Only the first entry's price
// is compared, so the offer has to start with its cheapest unit; an empty offer gives false.
bool Player::canAffordUnit() const {
    if (!hasSupplyBuilding(0)) {
        return false;
    }
    const Player* opponent = getOpponent();
    std::vector<int32_t> offer;
    if (isComputer() || (opponent && opponent->isComputer())) {
        const HexMap* map = getHexMap() ? getHexMap() : HexMap::currentMap;
        const LevelData* level = map ? LevelData::getLevelById(map->getLevelId()) : nullptr;
        if (level) {
            offer.assign(level->getPurchasableUnitIds().begin(), level->getPurchasableUnitIds().end());
        }
    } else {
        offer = SortedTemplateLists::getSortedTemplateIds(mFaction);
    }
    const UnitTemplate* cheapest = offer.empty() ? nullptr : UnitTemplate::getById(offer.front());
    return cheapest && cheapest->price <= getTotalGold();
}

// Tells whether the side has no useful move left. A loaded unit that can act or attack from its
// place rules that out, and so does an affordable unit. After that gold decides: 150 is enough
// with any armed unit, even an empty one, 100 with a mobile supplier and 90 with a supply
// building. With only a building, a total of 120 and a cheapest unit at 150, the side is not
// stalled; with 80 it is.
bool Player::isStalled() const {
    if (hasArmedUnit(1)) {
        if (!noUnitCanAct()) {
            return false;
        }
        // A side whose units are done acting may still have a target within reach, and that counts
        // as a move.
        if (anyLivingUnit([](const Unit& unit) { return unit.canAttackFromHere(); })) {
            return false;
        }
    }
    if (canAffordUnit()) {
        return false;
    }
    const int32_t total = getTotalGold();
    if (hasArmedUnit(0) && total > 149) {
        return false;
    }
    if (total >= 100 && hasMobileSupplier(0)) {
        return false;
    }
    return !hasSupplyBuilding(0) || total < 90;
}

std::string Player::getFactionName() const {
    const FactionData* faction = FactionData::getById(mFaction);
    return faction ? faction->name : "Neutral";
}

bool Player::isActivePlayer() const {
    return getGameContext()->getObject("active.player") == this;
}

// A copy of the list, so callers can loop over it while units join or leave; the pointers
// themselves are not retained.
std::vector<Unit*> Player::getUnits() const {
    std::vector<Unit*> units;
    for (const gannet::GNRetained<Unit>& unit : mUnits) {
        units.push_back(unit.get());
    }
    return units;
}

void Player::setHexMap(HexMap* map) {
    mHexMap = map;
}

HexMap* Player::getHexMap() const {
    return static_cast<HexMap*>(mHexMap.get());
}

// Player ids double as positions in the player list: 0 looks up entry 1 and 1 looks up entry 0.
// Any other id has no opponent.
Player* Player::getOpponent() const {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players || (mPlayerId != 0 && mPlayerId != 1)) {
        return nullptr;
    }
    const uint32_t other = mPlayerId == 0 ? 1 : 0;
    return other < players->count() ? dynamic_cast<Player*>(players->objectAtIndex(other)) : nullptr;
}

// Rows lie one after another: with width 10, column 3 of row 2 is index 23. The column needs its
// own check, as column 12 of row 2 would land on index 32, a tile of row 3. Rows that are too high
// fall outside the mask and give -1, as everything does while there is no mask.
int32_t Player::maskIndex(int32_t column, int32_t row) const {
    if (mMaskWidth <= 0 || column < 0 || column >= mMaskWidth || row < 0) {
        return -1;
    }
    const size_t index = static_cast<size_t>(row) * mMaskWidth + column;
    return index < mSeenMask.size() ? static_cast<int32_t>(index) : -1;
}

bool Player::seesTile(int32_t column, int32_t row) const {
    const int32_t index = maskIndex(column, row);
    if (index >= 0) {
        return mSeenMask[index];
    }
    // Reached when the mask does not cover the position, for instance because it was built without
    // a map.
    return std::any_of(mSeenTiles.begin(), mSeenTiles.end(), [&](const HexTile* tile) {
        return tile->getMapPositionX() == column && tile->getMapPositionY() == row;
    });
}

bool Player::isTileInSight(const HexTile* tile) const {
    if (!tile) {
        return false;
    }
    const int32_t index = maskIndex(tile->getMapPositionX(), tile->getMapPositionY());
    if (index >= 0) {
        return mSeenMask[index];
    }
    return std::find(mSeenTiles.begin(), mSeenTiles.end(), tile) != mSeenTiles.end();
}

// Empties list and mask together and sizes the mask for the player's map, else the current one.
// Without a map the width is 0, so lookups fall back to the list.
void Player::clearSeenTiles() {
    mSeenTiles.clear();
    const HexMap* map = getHexMap() ? getHexMap() : HexMap::currentMap;
    mMaskWidth = map ? map->getWidth() : 0;
    mSeenMask.assign(map ? static_cast<size_t>(map->getWidth()) * map->getHeight() : 0, false);
}

// Keeps mask and list in step and returns true only for a tile that was not seen before, which
// addSightOfUnit counts.
bool Player::addSeenTile(HexTile* tile) {
    const int32_t index = maskIndex(tile->getMapPositionX(), tile->getMapPositionY());
    if (index >= 0) {
        if (mSeenMask[index]) {
            return false;
        }
        mSeenMask[index] = true;
    } else if (isTileInSight(tile)) {
        return false;
    }
    mSeenTiles.push_back(tile);
    return true;
}

bool Player::isUnitVisible(const Unit* unit) const {
    return contains(mVisibleEnemies, unit);
}

// Returns true only when the unit is newly listed, which lets callers report each sighting once.
// Units without a player, own units and hidden ones are refused.
bool Player::makeVisible(Unit* unit) {
    if (!unit || !unit->getPlayer() || unit->getPlayer() == this || unit->isInvisible() || unit->isCamouflaged() ||
        isUnitVisible(unit)) {
        return false;
    }
    mVisibleEnemies.emplace_back(unit);
    return true;
}

void Player::forgetUnit(const Unit* unit) {
    removeFirst(mVisibleEnemies, unit);
}

// The result counts new tiles only: a unit with seven tiles in sight, five of them already seen,
// gives 2. A result of 0 lets callers skip the search for enemies.
int32_t Player::addSightOfUnit(const Unit* unit) {
    gannet::GNArray* sight = sightOf(unit);
    int32_t added = 0;
    for (uint32_t i = 0; sight && i < sight->count(); ++i) {
        auto* tile = dynamic_cast<HexTile*>(sight->objectAtIndex(i));
        if (tile && addSeenTile(tile)) {
            ++added;
        }
    }
    return added;
}

std::vector<Unit*> Player::revealUnitsSeenBy(Unit* unit, bool notify) {
    std::vector<Unit*> revealed;
    if (!unit) {
        return revealed;
    }
    // Receivers run inside the loop when notify is set, so the unit is held until the loop is
    // done.
    const gannet::GNRetained<Unit> keep(unit);
    for (Unit* enemy : unit->getEnemiesInSight()) {
        if (!makeVisible(enemy)) {
            continue;
        }
        revealed.push_back(enemy);
        if (notify) {
            tellOfSpotting(unit, enemy, 0, false);
        }
    }
    return revealed;
}

// Reports the enemy through one unit of this side that sees its tile. The function returns
// straight after the dispatch, so the viewers are not walked further once receivers have run.
bool Player::notifySpotter(Unit* enemy) {
    HexTile* tile = enemy ? enemy->getTile() : nullptr;
    if (!tile) {
        return false;
    }
    for (Unit* watcher : tile->getViewers()) {
        if (watcher && watcher->getPlayer() == this) {
            tellOfSpotting(watcher, enemy, 0, false);
            return true;
        }
    }
    return false;
}

// Enemies are found from their side's lists rather than from the seen tiles: a side has far fewer
// enemy units than seen tiles.
void Player::refreshSight() {
    // The seen tiles have to be complete before the enemies are tested against them. Enemies found
    // here are listed without any message; reporting is up to the callers.
    clearSeenTiles();
    mVisibleEnemies.clear();
    for (const gannet::GNRetained<Unit>& unit : mUnits) {
        if (const gannet::GNArray* sight = sightOf(unit.get())) {
            for (gannet::GNObject* tile : *sight) {
                addSeenTile(static_cast<HexTile*>(tile));
            }
        }
    }
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (!other || other == this) {
            continue;
        }
        for (const gannet::GNRetained<Unit>& enemy : other->mUnits) {
            if (standsInSight(enemy.get())) {
                makeVisible(enemy.get());
            }
        }
    }
}

// A unit covering several tiles is in sight as soon as one of them is seen. Without the player's
// own map only the tile it stands on counts.
bool Player::standsInSight(const Unit* unit) const {
    HexTile* tile = unit->getTile();
    if (!tile) {
        return false;
    }
    if (unit->getFootprintRadius() > 0 && getHexMap()) {
        const std::vector<HexTile*> covered =
            getHexMap()->getLineTiles(tile, unit->getFootprintRadius(), unit->getFacing(), true);
        return std::any_of(covered.begin(), covered.end(), [this](const HexTile* t) { return isTileInSight(t); });
    }
    return isTileInSight(tile);
}

// Handles one aircraft per call and relies on being called again when its death has ended. The
// call that finds the list empty announces the end of the sequence and lets the calculation start
// if it is enabled.
void Player::processPendingDestructions() {
    if (mPendingDestructions.empty()) {
        dispatchMessageNow(kSequenceEndsEvent, 1, 0);
        if (mCalculationEnabled) {
            scheduleCalculation();
        }
        return;
    }
    Unit* aircraft = mPendingDestructions.front().get();
    // A computer side sends the death task and the finish task back to back, without moving the
    // view or waiting.
    if (isComputer()) {
        destroyFirstPendingAircraft();
        TaskData finish(kFinishNowTask, 0, 0);
        aircraft->sendTask(&finish);
        return;
    }
    // Health is 0 during the wait already; the death task follows with the callback.
    aircraft->setHealth(0);
    HexMap* map = getHexMap();
    if (map) {
        map->runAction(map->createFocusAction(aircraft, 1.0f));
    }
    // Half the animation speed setting: a value of 1.0 gives a delay of 0.5.
    const float delay = getGameContext()->getFloat("animation.speed") * 0.5f;
    aircraft->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&Player::destroyFirstPendingAircraft))));
}

// Off the list before the task: the death's end message makes the next one go.
void Player::destroyFirstPendingAircraft() {
    // The callback comes after a delay, in which removePendingDestruction may have emptied the
    // list.
    if (mPendingDestructions.empty()) {
        return;
    }
    // This reference keeps the aircraft alive after its entry is erased and while the task runs.
    const gannet::GNRetained<Unit> aircraft = mPendingDestructions.front();
    mPendingDestructions.erase(mPendingDestructions.begin());
    TaskData destroy(kTimedDeathTask, 0, 0);
    aircraft->sendTask(&destroy);
}

// Leaves the start to the scheduler instead of running it inside the message being handled.
// startCalculation takes itself off the schedule, so one request runs it once.
void Player::scheduleCalculation() {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&Player::startCalculation), this, 0.0f, false);
}

void Player::startCalculation(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&Player::startCalculation), this);
    GameEventDispatcher::sharedInstance()->queueEvent(new PlayerMessage(kCalculationMayStartEvent, 0, 0, this));
}

void Player::storeCamera() {
    // Without a map the last stored camera stays.
    if (HexMap* map = getHexMap()) {
        mCamera = map->getPosition();
        mCameraScale = map->getScale();
    }
}

// Turns the start tile in mCamera into the map position that brings this tile to the middle of the
// window. It must run only while mCamera still holds a column and row, since it overwrites them
// with the result. In a window of 1000 by 600, a turned point of (300, 100) gives the position
// (200, 200).
void Player::setInitialCamera() {
    HexMap* map = getHexMap();
    if (!map) {
        return;
    }
    mCameraScale = map->getScale();
    gannet::GNPoint start = map->getTilePosition(static_cast<int32_t>(mCamera.x), static_cast<int32_t>(mCamera.y));
    start = gannet::GNPoint(start.x * mCameraScale, start.y * mCameraScale);
    // Rotates the scaled point about the origin by the view tilt: (100, 0) becomes about (98.5,
    // -17.4).
    const float turnedX = start.x * std::cos(kViewTilt) - start.y * std::sin(kViewTilt);
    const float turnedY = start.x * std::sin(kViewTilt) + start.y * std::cos(kViewTilt);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mCamera = gannet::GNPoint(window.width * 0.5f - turnedX, window.height * 0.5f - turnedY);
    map->clampMapPosition(mCamera, mCameraScale);
}

void Player::onTurnStart() {
    HexMap* map = getHexMap();
    if (mRestoreCamera && map) {
        // A focus action still running would pull the map away from the position set next.
        map->stopActionByTag(kMapFocusTag);
        map->setPosition(mCamera);
        map->setScale(mCameraScale);
    }
    // A replay can switch the restore off, but only for one turn start.
    mRestoreCamera = true;
    // With crashes waiting the calculation is not scheduled here; processPendingDestructions does
    // that once the list is empty.
    if (!mPendingDestructions.empty()) {
        dispatchMessageNow(kSequenceStartsEvent, 1, 0);
        processPendingDestructions();
    } else if (mCalculationEnabled) {
        scheduleCalculation();
    }
}

void Player::onOwnUnitAdopted(Unit* unit, bool reveal) {
    if (unit->getContext()) {
        unit->getContext()->setParent(getContext());
    }
    addUnit(unit);
    // Sight is added first, and enemies are looked for only if it brought new tiles.
    if (reveal && addSightOfUnit(unit) > 0) {
        revealUnitsSeenBy(unit, true);
    }
}

void Player::onUnitMoved(Unit* unit) {
    if (unit->getPlayer() == this) {
        // Revealing comes before the refresh. The other way round, refreshSight would list the new
        // enemies silently, makeVisible would refuse them as known and nobody would be told. The
        // refresh then drops what has gone out of sight.
        revealUnitsSeenBy(unit, true);
        refreshSight();
        return;
    }
    // An enemy that leaves sight is forgotten without a message; one that enters it is reported
    // once, as makeVisible refuses it on later steps.
    if (!standsInSight(unit)) {
        forgetUnit(unit);
    } else if (makeVisible(unit)) {
        notifySpotter(unit);
    }
}

// Only an enemy that showed itself by attacking a living unit of this side is reported as spotted by it.
void Player::onAttackedBy(Unit* attacker, const std::vector<Unit*>& targets, int32_t spottedValue) {
    // The first target decides whether this side was attacked at all. An attacker that is dead,
    // already visible or still hidden is passed over, and makeVisible stands last because it
    // changes the list.
    if (!attacker || attacker->getPlayer() == this || targets.empty() || !targets.front() ||
        targets.front()->getPlayer() != this || attacker->getHealth() < 1 || isUnitVisible(attacker) ||
        !makeVisible(attacker)) {
        return;
    }
    for (Unit* target : targets) {
        if (!target) {
            continue;
        }
        // A dead target cannot report, so another unit that sees the attacker's tile does it
        // instead.
        if (target->getHealth() < 1) {
            notifySpotter(attacker);
        } else {
            tellOfSpotting(target, attacker, spottedValue, true);
        }
    }
}

void Player::onGameEvent(Message* message) {
    const int32_t id = message ? message->getId() : 0;
    // The casts give null for a message of another class, so the cases test their pointer before
    // use.
    auto* unitMessage = dynamic_cast<UnitMessage*>(message);
    Unit* unit = unitMessage ? unitMessage->getUnit() : nullptr;
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    // In a replay the losses and kills are not counted and moves do not change sight.
    const bool replaying = isReplaying();
    switch (id) {
    case kUnitPlacedEvent:
    case kUnitsPlacedEvent: {
        auto* placedWithCargo = dynamic_cast<UnitsMessage*>(message);
        Unit* placed = placedWithCargo ? placedWithCargo->getUnit() : unit;
        if (!placed) {
            break;
        }
        if (placed->getPlayer() == this) {
            onOwnUnitAdopted(placed, true);
        } else if (!replaying && placed->getTile() && isTileInSight(placed->getTile())) {
            if (placed->getPlayer() && !isUnitVisible(placed)) {
                mVisibleEnemies.emplace_back(placed);
            }
            // The enemy is listed in any state, but a watcher is told only in state 1.
            if (getGameContext()->getInt("game.state") == 1) {
                notifySpotter(placed);
            }
        }
        if (placedWithCargo) {
            for (Unit* cargo : placedWithCargo->getUnits()) {
                if (cargo && cargo->getPlayer() == this) {
                    // Cargo joins the side without adding sight of its own.
                    onOwnUnitAdopted(cargo, false);
                }
            }
        }
        break;
    }
    case kUnitLoadedEvent:
        if (interaction && interaction->getUnit() && interaction->getUnit()->getPlayer() == this) {
            onOwnUnitAdopted(interaction->getUnit(), false);
        }
        break;
    case kUnitKilledEvent:
    case kUnitRemovedEvent:
        if (!unit) {
            break;
        }
        if (unit->getPlayer() == this) {
            // The unit takes itself out of the scene a frame later (message 107), after its own handling.
            removeUnit(unit, false);
            // The unit is off the list by now, so tiles that only it saw are no longer seen.
            refreshSight();
            // A unit that is merely removed does not count as lost.
            if (id == kUnitKilledEvent && !replaying) {
                ++mUnitsLost;
            }
        } else if (!replaying) {
            forgetUnit(unit);
            if (id == kUnitKilledEvent) {
                ++mUnitsKilled;
            }
        }
        break;
    case kAttackEndsEvent:
        if (interaction) {
            onAttackedBy(interaction->getUnit(), {interaction->getTargetUnit()}, 1);
        }
        break;
    case kAreaAttackEndsEvent:
        if (auto* area = dynamic_cast<AoeCombatMessage*>(message)) {
            onAttackedBy(area->getAttacker(), area->getTargets(), 0);
        }
        break;
    case kDeathEndsEvent:
        if (unit && !replaying) {
            if (unit->getPlayer() == this) {
                // Moves the crash sequence on. With three aircraft queued, the turn start takes
                // the first, the first two death ends take the others and the third finds the list
                // empty and ends the sequence.
                processPendingDestructions();
                refreshSight();
            } else {
                forgetUnit(unit);
            }
        }
        break;
    case kMoveStepEvent:
    case kTurnedEvent:
        if (unit && !replaying) {
            onUnitMoved(unit);
        }
        break;
    case kCaptureEndsEvent:
        if (interaction && interaction->getValue() == 1 && interaction->getUnit() && interaction->getTargetUnit()) {
            Unit* captured = interaction->getTargetUnit();
            // Both sides receive this message: the capturing side takes the unit in, and the side
            // that lost it recognises itself as the previous player.
            if (interaction->getUnit()->getPlayer() == this) {
                onOwnUnitAdopted(captured, true);
            } else if (captured->getPreviousPlayer() == this) {
                removeUnit(captured, false);
                refreshSight();
            }
        }
        break;
    case kLoadingEndsEvent:
        if (interaction && interaction->getValue() == 1 && interaction->getUnit() && interaction->getTargetUnit()) {
            Unit* transport = interaction->getUnit();
            Unit* cargo = interaction->getTargetUnit();
            if (cargo->getPlayer() != this) {
                // An enemy that has boarded a transport can no longer be seen itself.
                forgetUnit(cargo);
                break;
            }
            // Loading an own unit into an occupyable one brings that one over to this side too.
            // Its enemies are revealed before the refresh, so that they are still reported.
            if (transport->isOccupyable()) {
                onOwnUnitAdopted(transport, false);
                revealUnitsSeenBy(transport, true);
            }
            refreshSight();
        }
        break;
    case kUnloadingEndsEvent:
        if (interaction && interaction->getValue() == 1 && interaction->getUnit() && interaction->getTargetUnit()) {
            Unit* transport = interaction->getUnit();
            Unit* cargo = interaction->getTargetUnit();
            if (cargo->getPlayer() != this) {
                // An enemy set down on a seen tile is listed, but no watcher is told.
                if (cargo->getTile() && isTileInSight(cargo->getTile())) {
                    makeVisible(cargo);
                }
            } else if (transport->isOccupyable()) {
                // The building left behind belongs to nobody again.
                if (transport->getContext() && getHexMap()) {
                    transport->getContext()->setParent(getHexMap()->getContext());
                }
                removeUnit(transport, false);
                // Again before the refresh, which would list the same enemies without a message.
                revealUnitsSeenBy(cargo, true);
                refreshSight();
            } else if (addSightOfUnit(cargo) > 0) {
                revealUnitsSeenBy(cargo, true);
            }
        }
        break;
    case kCamouflageStartedEvent:
        // Only the enemy's entry goes; the tile it stands on remains seen.
        if (unit && unit->getPlayer() != this) {
            forgetUnit(unit);
        }
        break;
    case kCamouflageEndedEvent:
        // The enemy may have moved out of sight while hidden, so its present tile is tested before
        // it is listed and reported.
        if (unit && unit->getPlayer() != this && unit->getTile() && isTileInSight(unit->getTile()) &&
            makeVisible(unit)) {
            notifySpotter(unit);
        }
        break;
    case kReplayFinishedEvent:
        // Any value but 1 makes the next turn start leave the camera where the replay put it.
        mRestoreCamera = message->getParam1() == 1;
        break;
    case kGameStartedEvent:
        // With any other value the stored camera is kept, as it is then not to be read as a start
        // tile.
        if (message->getParam1() == 0) {
            setInitialCamera();
        }
        break;
    case kTurnBeginsEvent:
        // Sight is rebuilt at the start of each side's turn, while camera and crashes are handled
        // only by the player whose turn it is.
        refreshSight();
        if (playerMessage && playerMessage->getPlayer() == this) {
            onTurnStart();
        }
        break;
    case kEndTurnRequestedEvent:
        if (playerMessage && playerMessage->getPlayer() == this) {
            // The request is answered with the turn's end, which comes back to this player through
            // the dispatcher and stores the camera in the next case.
            PlayerMessage handedOn(kTurnEndedEvent, 0, 0, this);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&handedOn);
        }
        break;
    case kTurnEndedEvent:
        if (playerMessage && playerMessage->getPlayer() == this) {
            storeCamera();
        }
        break;
    case kLeaveBattleEvent:
        // The view on screen is the active player's, so the others keep their own stored camera.
        if (isActivePlayer()) {
            storeCamera();
        }
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor

/*
 * Runs a unit on the map: identity, owner, visibility, upkeep and highlight. The values the rules
 * need live in the shared UnitState, limits and abilities are read from the template by id, and
 * special behaviour sits in components. The static registry maps ids to units and is changed
 * together with the played battle's records. Game events arrive in onGameEvent, which starts turns
 * and takes a removed unit apart in two stages, first out of play and then cleaned up. The reasons
 * for hiding are separate flags that end in one fade in or fade out of the drawable.
 */
#include "src/units/Unit.h"

#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/map/UnitLineOfSight.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitObject.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/rules/MapState.h"
#include "src/sprite/HighlightShaderSprite.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/BuilderComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFireRange.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitSaveBinding.h"
#include "src/units/UnitSaveData.h"
#include "src/units/UnitTransporter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kestrelmoor {

namespace {

// The map does not own its units. An id whose unit is gone stays as a key with a null value, so
// code walking the registry must test each entry.
std::map<int32_t, Unit*>& registry() {
    static std::map<int32_t, Unit*> units;
    return units;
}

// Holds the last id handed out. nextUnitId raises it before returning, so the first id after a
// reset is 1.
int32_t unitIdCounter = 0;

// The main node's fades, so that a later change cuts an unfinished one.
constexpr int kFadeOutTag = 1;
constexpr int kFadeInTag = 2;

// Steps of at most `step` to close the gap; a step of 0 or less from the level file adds none.
int32_t stepsToFill(int32_t missing, int32_t step) {
    if (step <= 0 || missing <= 0) {
        return 0;
    }
    // Divided as floats so that a remainder costs a whole step: 7 missing with a step of 3 gives
    // 2.33 and so 3 steps, where integer division would give 2.
    return static_cast<int32_t>(std::ceil(static_cast<float>(missing) / static_cast<float>(step)));
}

} // namespace

gannet::GNObject* getUnitObject(Unit* unit) { return unit; }

// std::invoke lets `read` be a data member, a member function or a lambda of the template. The
// result is cast to the fallback's type, and the fallback is returned when the unit's template id
// is unknown.
template <typename Value, typename Read> Value Unit::fromTemplate(Value fallback, Read&& read) const {
    const UnitTemplate* unitTemplate = getTemplate();
    return unitTemplate ? static_cast<Value>(std::invoke(read, *unitTemplate)) : fallback;
}

Unit::Unit() = default;

Unit::~Unit() {
    // A unit that goes while registered leaves its id behind without a unit, as a removed one does; every
    // entry naming it is cleared, so registered units are alive. However a unit goes (a side's list or a
    // frame's autorelease may hold the last reference of a unit aboard or of a transporter), no passenger
    // keeps pointing at it and no hold keeps it. The hold is found through the transporter's component
    // list, which a unit taken apart no longer has.
    for (auto& [id, other] : registry()) {
        if (other == this) {
            // The entry is set to null instead of erased, which would invalidate the iterator of
            // the running loop.
            other = nullptr;
            getPlayedBattle().removeUnit(id);
            continue;
        }
        if (!other) {
            continue;
        }
        if (other->mTransporter == this) {
            other->mTransporter = nullptr;
        }
        // The transporter is reached only through its registry entry. A pointer to one that is no
        // longer registered is merely compared here and never followed.
        if (other == mTransporter) {
            if (auto* hold = dynamic_cast<TransportComponent*>(other->getComponentByName("transport"))) {
                hold->removeUnit(this);
            }
        }
    }
    stopAllActions();
}

bool Unit::init() {
    if (!initWithContext(nullptr)) {
        return false;
    }
    // This reference is given up again in releaseHeldState and cleanup. Until then getTile prefers
    // it to the current map.
    mMap = HexMap::currentMap;
    return true;
}

void Unit::subscribeEvents() {
    // Pairs of event id and receiver priority. The clean-up event has to be among them because the
    // unit queues it for itself when it is removed, and its clean-up runs from there.
    static constexpr std::pair<int32_t, int32_t> kEvents[] = {
        {kGameStartedEvent, 1000},    {kLeaveBattleEvent, 1000}, {kAttackEndsEvent, 1},
        {kAreaAttackEndsEvent, 1},    {kTurnBeginsEvent, 0},     {kTurnEndedEvent, 0},
        {kSequenceStartsEvent, -100}, {kUnitRemovedEvent, 0},    {kUnitKilledEvent, 0},
        {kUnitCleanupEvent, 0},       {kUnitDeselectedEvent, 0}, {kMoveEndsEvent, 0}};
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const auto& [id, priority] : kEvents) {
        dispatcher->addReceiver(this, id, priority);
    }
}

void Unit::onGameEvent(Message* message) {
    switch (message->getId()) {
    case kGameStartedEvent: {
        UnitCamouflage* camouflage = getCamouflageComponent();
        if (!camouflage) {
            break;
        }
        const bool loaded = message->getParam1() == 1;
        // In a loaded game only a unit that was camouflaged goes back under cover, while in a
        // fresh one a camouflage type of 1 or more is enough.
        if ((loaded && mCamouflaged) || (!loaded && camouflage->getCamouflageType() >= 1)) {
            TaskData::send(this, kCamouflageTask, 1, 0);
        }
        break;
    }
    case kSequenceStartsEvent:
        if (isSelected()) {
            TaskData::send(this, kDeselectTask, 0, 0);
        }
        break;
    case kTurnBeginsEvent: {
        auto* turn = dynamic_cast<PlayerMessage*>(message);
        // Units aboard a transporter and mines keep their fog flag as it is. A unit without a tile
        // counts as unseen and is hidden.
        if (!mTransporter && !getMineComponent()) {
            HexTile* tile = getTile();
            setHiddenByFog(tile ? tile->isUnseen(this) : true, 0.0f);
        }
        // With a first parameter of 1 only the fog state above is refreshed. Action points,
        // attacks and plane turns stay untouched.
        if (message->getParam1() == 1) {
            break;
        }
        startTurn();
        AirplaneComponent* airplane = getAirplaneComponent();
        // Plane turns are used up only at the start of the owner's own turn, and only when the
        // second parameter is at least 1. The other units' aircraft also receive this event.
        if (turn && turn->getPlayer() == mPlayer && mPlayer && message->getParam1() <= 0 && airplane &&
            message->getParam2() >= 1) {
            airplane->spendPlaneTurns(1);
        }
        break;
    }
    case kTurnEndedEvent:
        if (isSelected()) {
            TaskData::send(this, kDeselectTask, 1, 0);
        }
        TaskData::send(this, kHideWarningTask);
        break;
    case kUnitDeselectedEvent:
    case kMoveEndsEvent:
        getContext()->setObject("unit.path", nullptr);
        break;
    case kUnitKilledEvent:
    case kUnitRemovedEvent: {
        auto* named = dynamic_cast<UnitMessage*>(message);
        // The message goes to all subscribed units, so each one has to check whether it is the one
        // named.
        if (!named || named->getUnit() != this) {
            break;
        }
        mRemovedFromPlay = true;
        // The unit is struck from the viewers of the tiles it had in sight. Otherwise those tiles
        // would go on listing a unit that is out of play.
        if (gannet::GNArray* seen = getTilesInSight()) {
            for (uint32_t i = 0; i < seen->count(); ++i) {
                if (auto* tile = dynamic_cast<HexTile*>(seen->objectAtIndex(i))) {
                    tile->addViewer(this, false);
                }
            }
        }
        // The clean-up is queued as an event of its own, so the unit still has its map, drawable
        // and components while the removal message is being handled.
        GameEventDispatcher::sharedInstance()->queueEvent(new UnitMessage(kUnitCleanupEvent, 0, 0, this));
        break;
    }
    case kUnitCleanupEvent: {
        auto* named = dynamic_cast<UnitMessage*>(message);
        if (named && named->getUnit() == this) {
            // Out of play, its live sprite must not stay where it fell. Only hidden: the node itself stays on
            // the map, since steps of an exchange still under way may name the unit (a wreck on the ground
            // is a sprite of its own and stays).
            if (BaseVisualComponent* drawable = getDrawable()) {
                if (gannet::GNNodeRGBA* node = drawable->getMainNode()) {
                    node->stopAllActions();
                    node->setVisible(false);
                }
            }
            releaseHeldState();
            cleanup();
        }
        break;
    }
    default:
        break;
    }
}

// The impact points are not rebuilt after this, because buildImpactPoints runs once per unit and
// its flag stays set.
void Unit::releaseHeldState() {
    mImpactPoints.clear();
    mMap = nullptr;
    followDrawable(nullptr);
}

// Drops the map and the drawable itself, since not all callers go through releaseHeldState first:
// TransportComponent::cleanup calls this directly for passengers. Dropping them twice does nothing
// more.
void Unit::cleanup() {
    mMap = nullptr;
    followDrawable(nullptr);
    GameObject::cleanup();
}

void Unit::update(float dt) {
    (void)dt;
    BaseVisualComponent* drawable = getDrawable();
    // The drawable can be exchanged while the highlight is shown. The cached nodes are fetched
    // anew only then, not on each frame.
    if (drawable != mFollowedDrawable.get()) {
        followDrawable(drawable);
    }
    gannet::GNNodeRGBA* main = mFollowedMainNode.get();
    gannet::GNNodeRGBA* highlight = mFollowedHighlightNode.get();
    if (!main || !highlight) {
        return;
    }
    // Set only on a change: each set marks the overlay's transform or colour for recomputing. The main
    // node's values are read once: its accessors are virtual calls.
    const bool visible = main->isVisible();
    if (highlight->isVisible() != visible) {
        highlight->setVisible(visible);
    }
    const uint8_t opacity = main->getOpacity();
    if (highlight->getOpacity() != opacity) {
        highlight->setOpacity(opacity);
    }
    // The place comes from the unit itself, not from the main node. The overlay is a child of the
    // map, so it does not move along by itself.
    const gannet::GNPoint& position = getPosition();
    if (!highlight->getPosition().equals(position)) {
        highlight->setPosition(position);
    }
}

// Remembers the drawable with its two nodes so that update need not look them up. Null lets go of
// all three, after which update returns early.
void Unit::followDrawable(BaseVisualComponent* drawable) {
    mFollowedDrawable = drawable;
    mFollowedMainNode = drawable ? drawable->getMainNode() : nullptr;
    mFollowedHighlightNode = drawable ? drawable->getHighlightNode() : nullptr;
}

int32_t Unit::nextUnitId() {
    return ++unitIdCounter;
}

// Enters the unit in the registry and its record in the played battle, which must stay in step. A
// unit already under this id is replaced without notice.
void Unit::registerUnit(Unit* unit, int32_t id) {
    registry()[id] = unit;
    getPlayedBattle().addUnit(id, unit ? unit->getState() : nullptr);
}

// Keeps the id as a key without a unit. For an id that was never registered this adds such an
// empty entry.
void Unit::unregisterUnit(int32_t id) {
    registry()[id] = nullptr;
    getPlayedBattle().removeUnit(id);
}

Unit* Unit::getUnitById(int32_t id) {
    // Null means either an id that was never registered or one whose unit is gone. Callers cannot
    // tell the two apart.
    const auto& units = registry();
    const auto entry = units.find(id);
    return entry == units.end() ? nullptr : entry->second;
}

const std::map<int32_t, Unit*>& Unit::getUnitRegistry() {
    return registry();
}

int32_t Unit::getUnitIdCounter() {
    return unitIdCounter;
}

// The next unit gets counter + 1, so the value must be at least the highest id in use or a new
// unit would take over an existing entry.
void Unit::setUnitIdCounter(int32_t counter) {
    unitIdCounter = counter;
}

// Forgets the units without destroying them. Ids start again at 1, so ids kept from before must
// not be looked up afterwards.
void Unit::resetRegistry() {
    registry().clear();
    getPlayedBattle().removeAllUnits();
    unitIdCounter = 0;
}

const UnitTemplate* Unit::getTemplate() const {
    return UnitTemplate::getById(mState->templateId);
}

void Unit::setPlayer(Player* player) {
    mPlayer = player;
    // The previous owner is overwritten as well, so after this call both fields name the same
    // player.
    mPreviousPlayer = player;
    // The record keeps the owner as the pointer's numeric value. That serves for comparing owners
    // while the player object lives, but it is no lasting id.
    mState->owner = reinterpret_cast<uintptr_t>(player);
}

// Copies the unit's place on the map into its record. Without this the rules would go on working
// with the old column, row and layer.
void Unit::onMapPlaceChanged() {
    mState->column = getColumn();
    mState->row = getRow();
    mState->layer = getLayer();
}

// Attaching an aircraft part also copies its landed state into the record. Taking it away clears
// only the aircraft flag, so the two landed values mean something only while that flag is set.
void Unit::setAirplaneComponent(AirplaneComponent* component) {
    setComponentRef(component);
    mState->aircraft = component != nullptr;
    if (component) {
        mState->landed = component->isLanded();
        mState->landedUnitCategory = component->getLandedUnitCategory();
    }
}

void Unit::setMineComponent(UnitMine* component) {
    setComponentRef(component);
    mState->mine = component != nullptr;
    if (component) {
        mState->mineRevealed = component->isRevealed();
    }
}

Player* Unit::getPlayerAtIndex(int32_t index) {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players || index < 0 || static_cast<uint32_t>(index) >= players->count()) {
        return nullptr;
    }
    return dynamic_cast<Player*>(players->objectAtIndex(static_cast<uint32_t>(index)));
}

bool Unit::isOwnedByActivePlayer() const {
    return mPlayer && getGameContext()->getObject("active.player") == mPlayer;
}

bool Unit::isSelected() const {
    // A unit that has no context of its own yet is checked against the game's context.
    Context* context = getContext() ? getContext() : getGameContext();
    return context->getObject("active.selection") == this;
}

HexTile* Unit::getTile() const {
    HexMap* map = mMap ? mMap.get() : HexMap::currentMap;
    // A negative column or row stands for a unit that has no place on the map, so callers have to
    // expect null.
    if (!map || getColumn() < 0 || getRow() < 0) {
        return nullptr;
    }
    return map->getTileAt(getColumn(), getRow());
}

// The footprint is removed under the old facing and added under the new one. If the facing changed
// first, the tiles covered before would keep the unit in their lists.
void Unit::setFacing(int32_t direction) {
    removeFootprint();
    mPreviousFacing = mState->facing;
    mState->facing = direction;
    addFootprint();
}

void Unit::removeFootprint() {
    HexTile* tile = getFootprintSize() > 1 ? getTile() : nullptr;
    if (!tile || !tile->getMap()) {
        return;
    }
    // These arguments must match those in addFootprint, or a turn or move would leave the unit on
    // tiles it no longer covers.
    for (HexTile* covered : tile->getMap()->getLineTiles(tile, getFootprintRadius(), mState->facing, false)) {
        covered->removeFootprintUnit(this);
    }
}

void Unit::addFootprint() {
    HexTile* tile = getFootprintSize() > 1 ? getTile() : nullptr;
    if (!tile || !tile->getMap()) {
        return;
    }
    for (HexTile* covered : tile->getMap()->getLineTiles(tile, getFootprintRadius(), mState->facing, false)) {
        covered->addFootprintUnit(this);
    }
}

// Sets the link and the passenger's picture but does not enter the unit in the hold; that is
// TransportComponent::addUnit. Passing null cuts the link only, and the unit stays hidden until
// setHiddenByTransport(false) is called.
void Unit::setTransporter(Unit* transporter) {
    mTransporter = transporter;
    if (!transporter) {
        return;
    }
    // Written straight into the record, so no fade starts and no task is sent. A later
    // setHiddenByTransport(true) finds the flag already set and does nothing.
    mState->hiddenByTransport = true;
    if (auto* hold = dynamic_cast<UnitTransporter*>(transporter->getComponentByName("transporter"))) {
        hold->addCargoVisual(this, 0.0f);
    }
}

std::string Unit::getDisplayName() const {
    if (!mDisplayName.empty()) {
        return mDisplayName;
    }
    const UnitTemplate* unitTemplate = getTemplate();
    return unitTemplate ? unitTemplate->defaultName : std::string();
}

bool Unit::canBeCaptured() const {
    return isCapturable() && mCanBeCapturedFlag;
}

// Null stands for the active player. The answer is false when there is none.
bool Unit::isDiscoveredBy(const Player* player) const {
    if (!player) {
        player = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
        if (!player) {
            return false;
        }
    }
    return std::find(mDiscoveredByPlayerIds.begin(), mDiscoveredByPlayerIds.end(), player->getId()) !=
           mDiscoveredByPlayerIds.end();
}

void Unit::addDiscoveredBy(const Player* player) {
    if (player) {
        mDiscoveredByPlayerIds.push_back(player->getId());
    }
}

// Takes out one entry per call, so a template id listed twice stays excluded after the first.
void Unit::removeExcludedReinforcement(int32_t templateId) {
    const auto found = std::find(mExcludedReinforcements.begin(), mExcludedReinforcements.end(), templateId);
    if (found != mExcludedReinforcements.end()) {
        mExcludedReinforcements.erase(found);
    }
}

TransformComponent* Unit::getTransformComponent(int32_t index) const {
    return index >= 0 && index < getTransformCount() ? mTransforms[static_cast<size_t>(index)] : nullptr;
}

int32_t Unit::getImpactPointCount() const {
    const UnitTemplate* unitTemplate = getTemplate();
    return unitTemplate ? static_cast<int32_t>(unitTemplate->points.size()) : 0;
}

void Unit::buildImpactPoints() {
    if (mImpactPointsBuilt) {
        return;
    }
    // Set before the template is looked up, so a unit without one is not tried again.
    mImpactPointsBuilt = true;
    const UnitTemplate* unitTemplate = getTemplate();
    if (!unitTemplate) {
        return;
    }
    const gannet::GNSize& size = getContentSize();
    const gannet::GNPoint& anchor = getAnchorPoint();
    // The anchor's offset from the lower left corner of the content. With a size of 100 by 80 and
    // an anchor of 0.5 and 0.5 it is (50, 40).
    const gannet::GNPoint corner(anchor.x * size.width, anchor.y * size.height);
    mImpactPoints.clear();
    for (const gannet::GNPoint& point : unitTemplate->points) {
        mImpactPoints.emplace_back(corner.x + point.x, corner.y + point.y);
    }
    std::sort(mImpactPoints.begin(), mImpactPoints.end(),
              [](const gannet::GNPoint& a, const gannet::GNPoint& b) {
                  // Sorts by squared distance from that corner, which gives the same order without
                  // a square root. With the corner at (50, 40), point (-10, 0) counts as (40, 40)
                  // with 3200 and comes before (10, 5), which counts as (60, 45) with 5625.
                  return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
              });
    // Moves the points back to offsets from the anchor. The shift was needed only for the sorting.
    for (gannet::GNPoint& point : mImpactPoints) {
        point.x -= corner.x;
        point.y -= corner.y;
    }
}

// These readers look the template up on each call, so a changed template id shows at once. Without
// a template they answer false, 0 or an empty string.
bool Unit::canFortify() const { return fromTemplate(false, &UnitTemplate::canFortify); }
bool Unit::isCapturable() const { return fromTemplate(false, &UnitTemplate::isCapturable); }
bool Unit::canCapture() const { return fromTemplate(false, &UnitTemplate::canCapture); }
bool Unit::isOccupyable() const { return fromTemplate(false, &UnitTemplate::isOccupyable); }
bool Unit::canOccupy() const { return fromTemplate(false, &UnitTemplate::canOccupy); }
bool Unit::isAntiTankInfantry() const { return fromTemplate(false, &UnitTemplate::isAntiTankInfantry); }
bool Unit::ignoresSightBlocking() const { return fromTemplate(false, &UnitTemplate::ignoresSightBlocking); }
int32_t Unit::getFootprintSize() const { return fromTemplate(0, &UnitTemplate::footprintSize); }
int32_t Unit::getFootprintRadius() const { return fromTemplate(0, &UnitTemplate::footprintRadius); }
std::string Unit::getRotationSheet() const {
    return fromTemplate(std::string(), &UnitTemplate::rotationSkeletonName);
}
int32_t Unit::getFortifyOffsetX() const { return fromTemplate(0, &UnitTemplate::fortifyValue1); }
int32_t Unit::getFortifyOffsetY() const { return fromTemplate(0, &UnitTemplate::fortifyValue2); }
int32_t Unit::getFlagPositionX() const { return fromTemplate(0, &UnitTemplate::flagPositionX); }
int32_t Unit::getFlagPositionY() const { return fromTemplate(0, &UnitTemplate::flagPositionY); }
bool Unit::canCamouflage() const { return fromTemplate(false, &UnitTemplate::canCamouflage); }
bool Unit::isCarrier() const { return fromTemplate(false, &UnitTemplate::isCarrier); }
float Unit::getMoveSpeed() const { return fromTemplate(0.0f, &UnitTemplate::moveSpeed); }
int32_t Unit::getAttackType() const { return fromTemplate(0, &UnitTemplate::firstAttackType); }
float Unit::getDamageModifier() const { return fromTemplate(0.0f, &UnitTemplate::damageModifier); }
int32_t Unit::getMaxHealth() const { return fromTemplate(0, &UnitTemplate::maxHealth); }
int32_t Unit::getMaxActionPoints() const { return fromTemplate(0, &UnitTemplate::actionPoints); }
bool Unit::usesFuel() const { return fromTemplate(false, &UnitTemplate::usesFuel); }
int32_t Unit::getMaxFuel() const { return fromTemplate(0, &UnitTemplate::maxFuel); }
int32_t Unit::getFuelResupplyStep() const { return fromTemplate(0, &UnitTemplate::fuelStep); }
int32_t Unit::getSupplyLoadResupplyStep() const { return fromTemplate(0, &UnitTemplate::supplyStep); }

int32_t Unit::getMovementCost(int32_t tileType) const {
    return MapState::getTemplateMovementCost(mState->templateId, tileType);
}

void Unit::setHealth(int32_t health) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined with
    // crossed bounds. A unit without a template has a maximum of 0 and so ends at 0 health.
    mState->health = std::clamp(health, 0, std::max(getMaxHealth(), 0));
}

void Unit::resetHealth() {
    mState->health = getMaxHealth();
}

void Unit::setActionPoints(int32_t points) {
    // Only the lower end is limited, so a unit may hold more points than its template grants per
    // turn.
    mState->actionPoints = std::max(points, 0);
}

void Unit::resetActionPoints() {
    mState->actionPoints = getMaxActionPoints();
}

void Unit::setFuel(int32_t fuel) {
    const int32_t most = std::max(getMaxFuel(), 0);
    // Units of a computer player always get a full tank, whatever value is passed in. The owner
    // therefore has to be set before the fuel, or the given value is used.
    mState->fuel = mPlayer && mPlayer->isComputer() ? most : std::clamp(fuel, 0, most);
}

void Unit::resetFuel() {
    mState->fuel = getMaxFuel();
}

int32_t Unit::getSightRange() const {
    const UnitTemplate* unitTemplate = getTemplate();
    const int32_t range = unitTemplate ? unitTemplate->sightRange : 0;
    if (getAirplaneComponent() && !getAirplaneComponent()->isLanded()) {
        // An aircraft in the air sees two and a half times as far, rounded down: a range of 3
        // becomes 7.5 and then 7.
        return static_cast<int32_t>(static_cast<float>(range) * 2.5f);
    }
    return range;
}

// A landed aircraft answers with the category its component names for the ground, so the result
// can change during play while the template stays the same.
int32_t Unit::getUnitCategory() const {
    if (getAirplaneComponent() && getAirplaneComponent()->isLanded()) {
        return getAirplaneComponent()->getLandedUnitCategory();
    }
    const UnitTemplate* unitTemplate = getTemplate();
    return unitTemplate ? unitTemplate->unitCategory : 0;
}

std::string Unit::getUnitCategoryName() const {
    const UnitTemplate* unitTemplate = getTemplate();
    return unitTemplate ? UnitCategories::getName(unitTemplate->unitCategory) : std::string();
}

int32_t Unit::getTotalValue() const {
    // The loader refuses cyclic loads, so the walk ends; the visited list guards hand-made ones too.
    std::vector<const Unit*> visited;
    // Walks the loads with a stack instead of recursion, so passengers of passengers count too. A
    // transporter worth 300 carrying two units worth 100 each gives 500.
    std::vector<const Unit*> pending{this};
    int32_t total = 0;
    while (!pending.empty()) {
        const Unit* unit = pending.back();
        pending.pop_back();
        if (std::find(visited.begin(), visited.end(), unit) != visited.end()) {
            continue;
        }
        visited.push_back(unit);
        const UnitTemplate* unitTemplate = unit->getTemplate();
        total += unitTemplate ? unitTemplate->templateValue : 0;
        if (unit->getTransportComponent()) {
            for (Unit* loaded : unit->getTransportComponent()->getLoadedUnits()) {
                if (loaded) {
                    pending.push_back(loaded);
                }
            }
        }
    }
    return total;
}

// A supplier that cannot move. One without a template counts as such too.
bool Unit::isStationarySupplier() const {
    const UnitTemplate* unitTemplate = getTemplate();
    return getSupplyComponent() && (!unitTemplate || unitTemplate->movements.empty());
}

bool Unit::canStillAct() const {
    if (mState->health < 1 || isStationarySupplier()) {
        return false;
    }
    const UnitTemplate* unitTemplate = getTemplate();
    // An empty tank stops only units that can move and use fuel. Immobile ones stay able to act.
    return !unitTemplate || unitTemplate->movements.empty() || !usesFuel() || mState->fuel > 0;
}

// The result is the largest need, not the sum, because one step of supplyOnce serves all stores
// together. With 5 health missing at 2 per step and 10 fuel missing at 5 per step, the needs are 3
// and 2, so the answer is 3.
int32_t Unit::getResupplySteps() const {
    const UnitTemplate* unitTemplate = getTemplate();
    int32_t steps = stepsToFill(getMaxHealth() - mState->health, unitTemplate ? unitTemplate->healStep : 0);
    if (usesFuel()) {
        steps = std::max(steps, stepsToFill(getMaxFuel() - mState->fuel, getFuelResupplyStep()));
    }
    const AirplaneComponent* airplane = getAirplaneComponent();
    // One step refills the plane turns completely, so they ask for a step only when health and
    // fuel need none.
    if (airplane && airplane->getPlaneTurns() < airplane->getMaxPlaneTurns() && steps == 0) {
        steps = 1;
    }
    if (const SupplyComponent* supply = getSupplyComponent()) {
        steps = std::max(steps, stepsToFill(supply->getMaxSupplyLoad() - supply->getSupplyLoad(),
                                            getSupplyLoadResupplyStep()));
    }
    return steps;
}

int32_t Unit::getResupplyPrice() const {
    if (!getSupplyComponent()) {
        return 150;
    }
    const UnitTemplate* unitTemplate = getTemplate();
    // A supplier without a template is priced like an immobile one, in line with
    // isStationarySupplier.
    return unitTemplate && !unitTemplate->movements.empty() ? 100 : 90;
}

void Unit::supplyOnce() {
    const UnitTemplate* unitTemplate = getTemplate();
    // The setter cuts off what goes beyond the maximum: at 9 of 10 health a step of 3 ends at 10.
    setHealth(mState->health + (unitTemplate ? unitTemplate->healStep : 0));
    if (usesFuel()) {
        setFuel(mState->fuel + getFuelResupplyStep());
    }
    if (AttackHandlerComponent* handler = getAttackHandler()) {
        handler->setAmmo(handler->getAmmo() + handler->getAmmoResupplyStep());
    }
    if (SupplyComponent* supply = getSupplyComponent()) {
        supply->setSupplyLoad(supply->getSupplyLoad() + getSupplyLoadResupplyStep());
    }
    refillAirplane();
}

void Unit::supplyFully() {
    mState->health = getMaxHealth();
    if (usesFuel()) {
        mState->fuel = getMaxFuel();
    }
    if (AttackHandlerComponent* handler = getAttackHandler()) {
        handler->setAmmo(handler->getMaxAmmo());
    }
    if (SupplyComponent* supply = getSupplyComponent()) {
        supply->setSupplyLoad(supply->getMaxSupplyLoad());
    }
    refillAirplane();
}

// Shared by the single step and the full supply, so an aircraft gets all its plane turns back
// either way and is released from having to land.
void Unit::refillAirplane() {
    if (AirplaneComponent* airplane = getAirplaneComponent()) {
        airplane->refillPlaneTurns();
        airplane->clearMustLand();
    }
}

bool Unit::needSupplys(bool includeSupplyLoad) const {
    const AttackHandlerComponent* handler = getAttackHandler();
    const SupplyComponent* supply = getSupplyComponent();
    const AirplaneComponent* airplane = getAirplaneComponent();
    // A supplier's own load counts only when the caller asks for it. The other stores are always
    // compared with their maximum.
    return mState->health < getMaxHealth() || (handler && handler->getAmmo() < handler->getMaxAmmo()) ||
           (usesFuel() && mState->fuel < getMaxFuel()) ||
           (includeSupplyLoad && supply && supply->getSupplyLoad() < supply->getMaxSupplyLoad()) ||
           (airplane && airplane->getPlaneTurns() < airplane->getMaxPlaneTurns());
}

bool Unit::needsSupplyWarning() const {
    if (!mPlayer || !isOwnedByActivePlayer()) {
        return false;
    }
    const AttackHandlerComponent* handler = getAttackHandler();
    const SupplyComponent* supply = getSupplyComponent();
    const AirplaneComponent* airplane = getAirplaneComponent();
    // Warns at fewer than 2 shots or loads, at a fifth of the tank or less (10 of 50), and for a
    // landed aircraft without plane turns. One in the air gets no warning for its plane turns.
    return (handler && handler->getAmmo() < 2) || (supply && supply->getSupplyLoad() < 2) ||
           (usesFuel() && static_cast<float>(getMaxFuel()) * 0.2f >= static_cast<float>(mState->fuel)) ||
           (airplane && airplane->isLanded() && airplane->getPlaneTurns() == 0);
}

void Unit::startTurn() {
    mState->actionPoints = getMaxActionPoints();
    if (getAttackHandler()) {
        getAttackHandler()->resetAttacksLeft();
    }
    mState->unloadsThisTurn = 0;
    // Sent last, so that components reacting to it find the points and attacks already renewed.
    TaskData::send(this, kUnitPlacedTask);
}

AbstractAttack* Unit::getAttackFor(const Unit* target) const { return UnitFireRange::attackFor(*this, target); }
bool Unit::canFireAt(const Unit* target) const { return UnitFireRange::canFireAt(*this, target); }
bool Unit::hasEnemyInFireRange() const { return UnitFireRange::hasEnemyInRange(*this); }
bool Unit::canAttackFromHere() const { return UnitFireRange::canAttackFromHere(*this); }

bool Unit::hasAdjacentUnit(bool sameOwner, bool skipFlyingAircraft, bool skipCapturable) const {
    HexTile* own = getTile();
    if (!own || !own->getMap()) {
        return false;
    }
    for (HexTile* tile : own->getMap()->getTilesInRange(own, 1, true)) {
        const Unit* unit = tile ? tile->getUnit() : nullptr;
        if (!unit || unit == this) {
            continue;
        }
        if (skipFlyingAircraft && unit->getAirplaneComponent() && !unit->getAirplaneComponent()->isLanded()) {
            continue;
        }
        if (skipCapturable && unit->isCapturable()) {
            continue;
        }
        // One comparison serves both questions: with sameOwner it looks for a neighbour of the
        // same player, without it for one of a different player.
        if ((unit->getPlayer() == mPlayer) == sameOwner) {
            return true;
        }
    }
    return false;
}

bool Unit::isNextTo(const Unit* other) const {
    HexTile* own = getTile();
    if (!other || !own || !own->getMap()) {
        return false;
    }
    HexMap* map = own->getMap();
    // A long unit is next to another if one of the tiles it covers is. The other unit is matched
    // by its own tile and by its footprint.
    for (HexTile* covered : map->getLineTiles(own, getFootprintRadius(), mState->facing, true)) {
        for (HexTile* tile : map->getTilesInRange(covered, 1, false)) {
            if (tile && (tile->containsUnit(other) || tile->hasFootprintUnit(other))) {
                return true;
            }
        }
    }
    return false;
}

bool Unit::canBeTransported() const {
    if (mState->health <= 0) {
        return false;
    }
    const UnitTemplate* unitTemplate = getTemplate();
    const bool canMove = unitTemplate && !unitTemplate->movements.empty();
    if (getSupplyComponent() && !canMove) {
        return false;
    }
    // A unit that can move but has run out of fuel cannot be taken aboard, while one that cannot
    // move at all needs no fuel for it.
    return !canMove || !usesFuel() || mState->fuel > 0;
}

std::vector<Unit*> Unit::getEnemiesInSight() const {
    std::vector<Unit*> enemies;
    gannet::GNArray* seen = getContext() ? getTilesInSight() : nullptr;
    for (uint32_t i = 0; seen && i < seen->count(); ++i) {
        auto* tile = dynamic_cast<HexTile*>(seen->objectAtIndex(i));
        if (!tile) {
            continue;
        }
        // Both lists are copied for the walk. A long unit can turn up on several tiles, hence the
        // search before it is added.
        for (const std::vector<Unit*>& units : {tile->getUnits(), tile->getFootprintUnits()}) {
            for (Unit* unit : units) {
                if (unit && unit->getPlayer() != mPlayer &&
                    std::find(enemies.begin(), enemies.end(), unit) == enemies.end()) {
                    enemies.push_back(unit);
                }
            }
        }
    }
    return enemies;
}

// Directions run from 0 to 7. Together with stepRow, direction 1 leads from (4, 4) to (5, 5) and
// direction 6 to (3, 4); a value outside the range leaves the place unchanged.
int32_t Unit::stepColumn(int32_t column, int32_t direction) {
    if (direction >= 1 && direction <= 3) {
        return column + 1;
    }
    if (direction >= 5 && direction <= 7) {
        return column - 1;
    }
    return column;
}

int32_t Unit::stepRow(int32_t row, int32_t direction) {
    if (direction == 0 || direction == 1 || direction == 7) {
        return row + 1;
    }
    if (direction >= 3 && direction <= 5) {
        return row - 1;
    }
    return row;
}

UnitSaveData Unit::getSaveData() const {
    return UnitSaveBinding::write(*this);
}

void Unit::applySaveData(const UnitSaveData& record) {
    UnitSaveBinding::apply(*this, record);
}

bool Unit::isInvisible() const {
    return mState->isInvisible();
}

// Common path of the visibility setters. `setHides` names the flag value that hides: true for the
// hiding reasons, false for forcedVisible, where clearing the flag may hide the unit again. An
// unchanged flag starts no second fade.
void Unit::changeVisibilityFlag(bool& flag, bool value, bool setHides, float fadeSeconds) {
    if (flag == value) {
        return;
    }
    flag = value;
    // Only a request: the function called looks at all flags again. Lifting the fog from a unit
    // that is still aboard a transporter leaves it hidden.
    if (value == setHides) {
        applyHiddenState(fadeSeconds);
    } else {
        applyVisibleState(fadeSeconds);
    }
}

void Unit::setHiddenByFog(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mState->hiddenByFog, hidden, true, fadeSeconds);
}

void Unit::setHiddenByCamouflage(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mState->hiddenByCamouflage, hidden, true, fadeSeconds);
}

void Unit::setHiddenByScript(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mState->hiddenByScript, hidden, true, fadeSeconds);
}

void Unit::setHiddenByTransport(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mState->hiddenByTransport, hidden, true, fadeSeconds);
}

void Unit::setHiddenAsMine(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mState->hiddenAsMine, hidden, true, fadeSeconds);
}

void Unit::setForcedVisible(bool visible, float fadeSeconds) {
    changeVisibilityFlag(mState->forcedVisible, visible, false, fadeSeconds);
}

bool Unit::isStatic() const {
    // A unit without a template is not static, so fog hides it by a fade like a mobile one.
    return fromTemplate(false, [](const UnitTemplate& unitTemplate) { return unitTemplate.movements.empty(); });
}

void Unit::sendFadeTask(int32_t taskId, float fadeSeconds) {
    // The task carries whole numbers only, so the seconds are packed into the first parameter by
    // taskParamFromFloat and have to be unpacked by its counterpart.
    TaskData told(taskId, taskParamFromFloat(fadeSeconds), 0);
    sendTask(&told);
}

// The layer alone does not move what is already drawn. The task tells the components to sort
// themselves in again.
void Unit::moveToLayer(int32_t layer) {
    setLayer(layer);
    TaskData reorder(kReorderTask, 0, 0);
    sendTask(&reorder);
}

void Unit::applyHiddenState(float fadeSeconds) {
    const bool anyReason = mState->hiddenByCamouflage || mState->hiddenByFog || mState->hiddenByScript || mState->hiddenByTransport || mState->hiddenAsMine;
    // Being forced visible outweighs all the reasons for hiding together.
    if (!anyReason || mState->forcedVisible) {
        return;
    }
    if (isStatic() && !mState->hiddenByCamouflage && !mState->hiddenAsMine) {
        // Buildings stay drawn below the fog.
        moveToLayer(kStaticLayer);
    } else {
        fadeOut(fadeSeconds);
    }
    sendFadeTask(kBecameHiddenTask, fadeSeconds);
    if (HexTile* tile = getTile()) {
        tile->hideOccupiedSprite();
    }
}

void Unit::applyVisibleState(float fadeSeconds) {
    // Fog does not keep a static unit hidden here, because under fog it was only moved to a lower
    // layer. The other reasons count for it too.
    const bool staysHidden = mState->hiddenByCamouflage || mState->hiddenAsMine || mState->hiddenByScript || mState->hiddenByTransport ||
                             (mState->hiddenByFog && !isStatic());
    if (staysHidden && !mState->forcedVisible) {
        return;
    }
    fadeIn(255, fadeSeconds);
    sendFadeTask(kBecameVisibleTask, fadeSeconds);
    if (isStatic()) {
        // Undoes the move to the static layer made in applyHiddenState.
        moveToLayer(kGroundLayer);
    }
    if (HexTile* tile = getTile()) {
        tile->showOccupiedSprite();
    }
}

void Unit::fadeIn(uint8_t opacity, float fadeSeconds) {
    // The planes on deck fade along with their carrier. This stands before the node check, so they
    // do so even while the carrier has no drawable.
    if (getCarrierComponent()) {
        getCarrierComponent()->fadeInDeckPlanes(fadeSeconds);
    }
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getMainNode() : nullptr;
    if (!node) {
        return;
    }
    // Both fades are stopped first. A fade out left running would hide the node at its end, after
    // it had been shown again.
    node->stopActionByTag(kFadeOutTag);
    node->stopActionByTag(kFadeInTag);
    // A finished fade out leaves the node invisible, and raising its opacity alone would not bring
    // it back.
    node->setVisible(true);
    if (fadeSeconds == 0.0f) {
        node->setOpacity(opacity);
        return;
    }
    gannet::GNAction* fade = gannet::GNFadeTo::create(fadeSeconds, opacity);
    fade->setTag(kFadeInTag);
    node->runAction(fade);
}

void Unit::fadeOut(float fadeSeconds) {
    if (getCarrierComponent()) {
        getCarrierComponent()->fadeOutDeckPlanes(fadeSeconds);
    }
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getMainNode() : nullptr;
    if (!node) {
        return;
    }
    node->stopActionByTag(kFadeOutTag);
    node->stopActionByTag(kFadeInTag);
    if (fadeSeconds == 0.0f) {
        node->setOpacity(0);
        node->setVisible(false);
        return;
    }
    gannet::GNAction* fade =
        gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(fadeSeconds, 0), gannet::GNHide::create());
    // The tag is on the whole sequence, so stopping it also cancels the hiding that follows the
    // fade.
    fade->setTag(kFadeOutTag);
    node->runAction(fade);
}

void Unit::setHighlight(bool visible, gannet::gnColor3B tint, uint32_t color, int32_t borderWidth, int32_t pulsing,
                        int32_t layer, float innerBorderShare) {
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getHighlightNode() : nullptr;
    if (!node) {
        return;
    }
    mHighlightShown = visible;
    if (!visible) {
        // Having a parent means the overlay is on the map. Without one there is nothing to take
        // down, and hiding it twice does no harm.
        if (node->getParent()) {
            node->unscheduleUpdate();
            node->removeFromParentAndCleanup(true);
            // setHighlight starts the unit's own update only to keep the overlay in step, so it
            // ends with it.
            unscheduleUpdate();
        }
        return;
    }
    // An overlay already on the map is not added again; only its look is changed below. Without a
    // current map it gets its look but is not shown.
    if (!node->getParent() && HexMap::currentMap) {
        HexMap::currentMap->addChildAtMapPosition(getColumn(), getRow(), node, layer);
        // The nodes are cached before the updates start, so the first one already has an overlay
        // to adjust.
        followDrawable(getDrawable());
        scheduleUpdate();
        node->scheduleUpdate();
    }
    node->setColor(tint);
    if (auto* highlight = dynamic_cast<HighlightShaderSprite*>(node)) {
        // Sets the top byte so that the inner colour is fully opaque: 0x00112233 becomes
        // 0xFF112233.
        highlight->setInnerColor(color | 0xFF000000u);
        highlight->setBorderWidth(borderWidth);
        highlight->setPulsing(pulsing != 0);
        highlight->setInnerBorderPercentage(innerBorderShare);
    }
}

void Unit::setFogCoveredTiles(int32_t count) {
    // Kept between 0 and the footprint size. The max holds the bounds in order should the template
    // give a negative size.
    mFogCoveredTiles = std::clamp(count, 0, std::max(getFootprintSize(), 0));
}

UnitCamouflage* Unit::getCamouflageComponent() const {
    // Looked up by name on each call. Null when the unit has no such component or the one found is
    // of another type.
    return dynamic_cast<UnitCamouflage*>(getComponentByName("camouflage"));
}

UnitMovement* Unit::getMovementComponent() const {
    return dynamic_cast<UnitMovement*>(getComponentByName("move"));
}

BuilderComponent* Unit::getBuilderComponent() const {
    return dynamic_cast<BuilderComponent*>(getComponentByName("builder"));
}

} // namespace kestrelmoor

#include "src/units/Unit.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitSaveRecord.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

std::map<int32_t, Unit*>& registry() {
    static std::map<int32_t, Unit*> units;
    return units;
}

int32_t unitIdCounter = 0;

} // namespace

Unit::~Unit() {
    // A unit that goes while registered leaves its id behind without a unit, as a removed one does.
    auto& units = registry();
    const auto entry = units.find(mUnitId);
    if (entry != units.end() && entry->second == this) {
        entry->second = nullptr;
    }
}

HexTile* Unit::getTile() const {
    HexMap* map = HexMap::currentMap;
    return map ? map->getTileAt(getColumn(), getRow()) : nullptr;
}

int32_t Unit::getUnitCategory() const {
    if (mAirplane && mAirplane->isLanded()) {
        return mAirplane->getLandedUnitCategory();
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->unitCategory : 0;
}

int32_t Unit::getFootprintSize() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->footprintSize : 0;
}

int32_t Unit::getFootprintRadius() const {
    const int32_t size = getFootprintSize();
    return size > 2 ? (size - 1) / 2 : 0;
}

int32_t Unit::getSightRange() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    const int32_t range = unitTemplate ? unitTemplate->sightRange : 0;
    if (mAirplane && !mAirplane->isLanded()) {
        return static_cast<int32_t>(static_cast<float>(range) * 2.5f);
    }
    return range;
}

int32_t Unit::getMovementCostOnTileType(int32_t tileType) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    if (!unitTemplate || unitTemplate->movements.empty() || tileType < 0 ||
        tileType >= TileTemplate::getCount()) {
        return -1;
    }
    const std::vector<int>& costs = unitTemplate->movements.front().costTable;
    // A table read before more tile types were loaded knows fewer of them.
    return static_cast<size_t>(tileType) < costs.size() ? costs[static_cast<size_t>(tileType)] : -1;
}

bool Unit::isStationarySupplier() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return mSupply && (!unitTemplate || unitTemplate->movements.empty());
}

int32_t Unit::getMaxHealth() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->maxHealth : 0;
}

float Unit::getDamageHealthWeight() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? static_cast<float>(unitTemplate->healthLossWeight) : 0.0f;
}

bool Unit::usesFuel() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && !unitTemplate->movements.empty() && unitTemplate->movements.front().usesFuel;
}

bool Unit::ignoresSightBlocking() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && unitTemplate->ignoresSightBlocking;
}

bool Unit::isOwnedByActivePlayer() const {
    return mPlayer && getGameContext()->getObject("active.player") == mPlayer;
}

AbstractAttack* Unit::getAttackFor(const Unit* target) const {
    if (!mAttackHandler || !mAttackHandler->isEnabled()) {
        return nullptr;
    }
    AbstractAttack* current = mAttackHandler->getCurrentAttack();
    if (current && (!target || current->getDamageFactor(target->getUnitCategory()) > 0.0f)) {
        return current;
    }
    return mAttackHandler->getAttackForTarget(target, -1);
}

void Unit::setHiddenByFog(bool hidden, float fadeSeconds) {
    (void)fadeSeconds;
    mHiddenByFog = hidden;
}

void Unit::setFogCoveredTiles(int32_t count) {
    mFogCoveredTiles = std::clamp(count, 0, std::max(getFootprintSize(), 0));
}

UnitCamouflage* Unit::getCamouflageComponent() const {
    return dynamic_cast<UnitCamouflage*>(getComponentByName("camouflage"));
}

UnitMovement* Unit::getMovementComponent() const {
    return dynamic_cast<UnitMovement*>(getComponentByName("move"));
}

Component* Unit::getShipComponent() const {
    return getComponentByName("ship");
}

int32_t Unit::getOwnerIndex() const {
    return mPlayer ? mPlayer->getId() : mOwnerIndex;
}

int32_t Unit::getMaxActionPoints() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->actionPoints : 0;
}

int32_t Unit::getMaxFuel() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && !unitTemplate->movements.empty() ? unitTemplate->movements.front().maxFuel : 0;
}

void Unit::setFuel(int32_t fuel) {
    mFuel = mPlayer && mPlayer->isComputer() ? getMaxFuel() : fuel;
}

void Unit::setHiddenByCamouflage(bool hidden, float fadeSeconds) {
    (void)fadeSeconds;
    mHiddenByCamouflage = hidden;
}

void Unit::addDiscoveredBy(int32_t playerId) {
    if (!isDiscoveredBy(playerId)) {
        mDiscoveredBy.push_back(playerId);
    }
}

bool Unit::isDiscoveredBy(int32_t playerId) const {
    return std::find(mDiscoveredBy.begin(), mDiscoveredBy.end(), playerId) != mDiscoveredBy.end();
}

Unit* Unit::getUnitById(int32_t id) {
    const auto& units = registry();
    const auto entry = units.find(id);
    return entry == units.end() ? nullptr : entry->second;
}

const std::map<int32_t, Unit*>& Unit::getUnitRegistry() {
    return registry();
}

void Unit::registerId(int32_t id, Unit* unit) {
    registry()[id] = unit;
}

void Unit::clearRegistry() {
    registry().clear();
    unitIdCounter = 0;
}

void Unit::setUnitIdCounter(int32_t counter) {
    unitIdCounter = counter;
}

int32_t Unit::getUnitIdCounter() {
    return unitIdCounter;
}

int32_t Unit::nextUnitId() {
    return ++unitIdCounter;
}

Unit* Unit::create(int32_t unitId, int32_t templateId, Player* owner) {
    return gannet::gnCreateAutoreleased<Unit>([&](Unit* unit) {
        if (!unit->initWithContext(getGameContext())) {
            return false;
        }
        unit->mUnitId = unitId;
        unit->mTemplateId = templateId;
        unit->mPlayer = owner;
        const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
        unit->mHealth = unitTemplate ? unitTemplate->maxHealth : 0;
        return true;
    });
}

void Unit::setTransporter(Unit* transporter, bool loaded) {
    mTransporter = transporter;
    mInsideTransporter = transporter && loaded;
}

void Unit::getSaveData(UnitSaveRecord* record) const {
    record->unitId = mUnitId;
    record->templateId = mTemplateId;
    record->ownerIndex = mPlayer ? mPlayer->getId() : -1;
    record->occupied = 1;
    record->transporterId = mTransporter ? mTransporter->getId() : -1;
    record->column = getColumn();
    record->row = getRow();
    record->squadId = mSquadId;
    record->health = mHealth;
    record->facing = mFacing;
}

void Unit::applySaveData(const UnitSaveRecord& record) {
    mSquadId = record.squadId;
    mHealth = record.health;
    mFacing = record.facing;
}

} // namespace kestrelmoor

namespace kestrelmoor {

int32_t Unit::getAttackType() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && !unitTemplate->attacks.empty() ? unitTemplate->attacks.front().attackType : 0;
}

float Unit::getTotalValue() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? 0.1875f * static_cast<float>(unitTemplate->price) : 0.0f;
}

const std::string& Unit::getUnitCategoryName() const {
    return UnitCategories::getName(getUnitCategory());
}

const std::vector<gannet::GNPoint>& Unit::getImpactPoints() const {
    static const std::vector<gannet::GNPoint> none;
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->points : none;
}

void Unit::setForcedVisible(bool visible, float fadeSeconds) {
    (void)fadeSeconds;
    mCombatVisible = visible;
}

} // namespace kestrelmoor

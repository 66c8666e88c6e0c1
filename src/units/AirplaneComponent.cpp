#include "src/units/AirplaneComponent.h"

#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kNoLandingDistance = 500;
constexpr int32_t kLandingMarker = 38;

const int32_t kSubscribedTasks[] = {kSelectedTask,      kMoveStartedTask, kEnteredTileTask,  kMoveEndedTask,
                                    kUnitPlacedTask,    kAircraftChangedTask, kTakeOffTask,     kUnitRemovedTask,
                                    kCargoUnloadEndedTask, kWriteSaveDataTask, kApplySaveDataTask};

void sendTo(GameObject* object, int32_t id) {
    TaskData task(id, 0, 0);
    object->sendTask(&task);
}

// A multi-tile carrier lies along a line of tiles; other bases give their listed landing tiles.
std::vector<HexTile*> landingTilesOf(Unit* base, HexMap* map) {
    if (base->isCarrier()) {
        HexTile* tile = base->getTile();
        return tile && map ? map->getLineTiles(tile, base->getFootprintRadius(), base->getFacing(), true)
                           : std::vector<HexTile*>();
    }
    return base->getSupplyComponent() ? base->getSupplyComponent()->getLandingTiles() : std::vector<HexTile*>();
}

} // namespace

AirplaneComponent::~AirplaneComponent() = default;

bool AirplaneComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t /*id*/) {
    if (!Component::init(owner, priority, name, 0)) {
        return false;
    }
    mHexMap = HexMap::currentMap;
    mOwnerUnit = dynamic_cast<Unit*>(owner);
    if (!mOwnerUnit) {
        return false;
    }
    for (const int32_t taskId : kSubscribedTasks) {
        mOwnerUnit->subscribeTask(taskId, this);
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mOwnerUnit->getTemplateId());
    mMaxPlaneTurns = unitTemplate && !unitTemplate->movements.empty() ? unitTemplate->movements.front().maxFuel : 0;
    if (unitTemplate && !unitTemplate->airplanes.empty()) {
        mLandedUnitCategory = unitTemplate->airplanes.front().landedUnitCategory;
    }
    return true;
}

void AirplaneComponent::land() {
    mLanded = true;
    if (mOwnerUnit) {
        mOwnerUnit->setLayer(kLowAirLayer);
    }
}

void AirplaneComponent::takeOff() {
    mLanded = false;
    if (mOwnerUnit) {
        mOwnerUnit->setLayer(kFlyingLayer);
    }
}

void AirplaneComponent::refillPlaneTurns() {
    mPlaneTurns = mMaxPlaneTurns;
    if (mOwnerUnit && mOwnerUnit->getPlayer()) {
        mOwnerUnit->getPlayer()->removePendingDestruction(mOwnerUnit);
    }
}

void AirplaneComponent::handleTask(TaskData* task) {
    if (!mOwnerUnit) {
        return;
    }
    const bool replaying = ActionRecorder::isReplaying();
    HexTile* tile = mOwnerUnit->getTile();
    switch (task->getId()) {
    case kUnitRemovedTask:
        if (Unit* carrier = getCarrierOnTile()) {
            UnitInteractionTaskData leaving(kAircraftLeavesCarrierTask, mOwnerUnit, carrier, mOwnerUnit->getColumn(),
                                            mOwnerUnit->getRow());
            carrier->sendTask(&leaving);
        }
        break;
    case kWriteSaveDataTask:
        if (auto* data = dynamic_cast<UnitSorageTaskData*>(task); data && data->getSaveData()) {
            data->getSaveData()->planeTurns = mPlaneTurns;
            data->getSaveData()->landed = mLanded ? 1 : 0;
        }
        break;
    case kApplySaveDataTask:
        if (auto* data = dynamic_cast<UnitSorageTaskData*>(task); data && data->getSaveData()) {
            restoreState(*data->getSaveData());
        }
        break;
    case kUnitPlacedTask:
        if (!replaying && !mLanded && !mOwnerUnit->isHiddenByTransport()) {
            updateWarning();
        }
        break;
    case kSelectedTask:
    case kCargoUnloadEndedTask:
        findLandingTile(nullptr);
        break;
    case kMoveStartedTask:
        if (tile && tile->isAirfield() && mLanded) {
            sendTo(mOwnerUnit, kTakeOffTask);
        }
        break;
    case kEnteredTileTask:
        if (!replaying) {
            updateWarning();
        }
        break;
    case kMoveEndedTask:
        findLandingTile(nullptr);
        if (tile && tile->canLandHere(mOwnerUnit) && !mLanded && tile->getUnits().size() < 2 &&
            tile->getFootprintUnits().empty()) {
            sendTo(mOwnerUnit, kAircraftChangedTask);
        } else if (!replaying) {
            updateWarning();
        }
        break;
    case kAircraftChangedTask:
        clearMustLand();
        if (tile) {
            tile->removeMarker(kLandingMarker);
        }
        land();
        break;
    case kTakeOffTask:
        takeOff();
        break;
    default:
        break;
    }
}

void AirplaneComponent::updateWarning() {
    if (isLandingCritical()) {
        sendTo(mOwnerUnit, kShowWarningTask);
    } else if (!mOwnerUnit->needsSupplyWarning()) {
        sendTo(mOwnerUnit, kHideWarningTask);
    }
}

std::vector<AirplaneComponent::LandingSpot> AirplaneComponent::collectLandingSpots(bool strict) {
    std::vector<LandingSpot> spots;
    for (const auto& entry : Unit::getUnitRegistry()) {
        Unit* base = entry.second;
        if (!base || base->getPlayer() != mOwnerUnit->getPlayer()) {
            continue;
        }
        const bool isBase = base->isStationarySupplier() ||
                            (base->isCarrier() && base->getTransportComponent() &&
                             base->getTransportComponent()->hasFreeSpace());
        if (!isBase) {
            continue;
        }
        const std::vector<HexTile*> tiles = landingTilesOf(base, mHexMap.get());
        if (!tiles.empty() && !strict) {
            ++mLandingBaseCount;
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            HexTile* candidate = tiles[i];
            if (!candidate) {
                continue;
            }
            Unit* inAir = candidate->getUnitOnLayer(kLowAirLayer);
            if (!inAir) {
                inAir = candidate->getUnitOnLayer(kFlyingLayer);
            }
            const bool empty = !inAir && !candidate->getUnitOnLayer(kGroundLayer);
            if (strict ? empty : empty || inAir == mOwnerUnit) {
                spots.push_back(LandingSpot{base, i, candidate});
            }
        }
    }
    return spots;
}

void AirplaneComponent::searchLandingBases(int32_t column, int32_t row, bool strict, Unit** bestBase,
                                           size_t* bestIndex) {
    for (const LandingSpot& spot : collectLandingSpots(strict)) {
        const int32_t distance =
            getHexDistance(column, row, spot.tile->getMapPositionX(), spot.tile->getMapPositionY());
        if (distance < mLandingDistance) {
            mLandingDistance = distance;
            if (bestBase) {
                *bestBase = spot.base;
                *bestIndex = spot.index;
            }
        }
    }
}

std::vector<HexTile*> AirplaneComponent::getFreeLandingTiles() {
    std::vector<HexTile*> tiles;
    if (mOwnerUnit) {
        for (const LandingSpot& spot : collectLandingSpots(false)) {
            tiles.push_back(spot.tile);
        }
    }
    return tiles;
}

HexTile* AirplaneComponent::nearestLandingTile(const std::vector<HexTile*>& tiles, const HexTile* from) {
    HexTile* nearest = nullptr;
    int32_t best = kNoLandingDistance;
    for (HexTile* tile : tiles) {
        const int32_t distance = getHexDistance(from->getMapPositionX(), from->getMapPositionY(),
                                                tile->getMapPositionX(), tile->getMapPositionY());
        if (distance < best) {
            best = distance;
            nearest = tile;
        }
    }
    return nearest;
}

HexTile* AirplaneComponent::findLandingTile(HexTile* from) {
    if (!mOwnerUnit) {
        return nullptr;
    }
    const int32_t column = from ? from->getMapPositionX() : mOwnerUnit->getColumn();
    const int32_t row = from ? from->getMapPositionY() : mOwnerUnit->getRow();
    mLandingDistance = kNoLandingDistance;
    Unit* best = nullptr;
    size_t index = 0;
    searchLandingBases(column, row, false, &best, &index);
    if (!best) {
        return nullptr;
    }
    mCarrierLanding = best->isStationarySupplier() ? 0 : 1;
    mLandingTile = landingTilesOf(best, mHexMap.get())[index];
    return mLandingTile;
}

void AirplaneComponent::updateLandingDistance() {
    mLandingDistance = kNoLandingDistance;
    if (mOwnerUnit) {
        searchLandingBases(mOwnerUnit->getColumn(), mOwnerUnit->getRow(), true, nullptr, nullptr);
    }
    mLandingDistance += 1;
}

bool AirplaneComponent::isLandingCritical() {
    if (!mLandingTile) {
        return false;
    }
    updateLandingDistance();
    return mLandingDistance - 2 >= mPlaneTurns * mOwnerUnit->getMaxActionPoints();
}

bool AirplaneComponent::isLandingOutOfRange() {
    updateLandingDistance();
    return mLandingDistance >=
           mPlaneTurns * mOwnerUnit->getMaxActionPoints() + mOwnerUnit->getActionPoints();
}

void AirplaneComponent::spendPlaneTurns(int32_t turns) {
    if (!mOwnerUnit) {
        return;
    }
    Player* player = mOwnerUnit->getPlayer();
    if (player && player->isComputer()) {
        refillPlaneTurns();
        return;
    }
    if (!mLanded && !mOwnerUnit->getTransporter()) {
        mPlaneTurns -= turns;
    }
    if (mPlaneTurns < 0) {
        if (player) {
            player->addPendingDestruction(mOwnerUnit);
        }
        return;
    }
    if (mLanded || (!isLandingOutOfRange() && mPlaneTurns != 0)) {
        return;
    }
    setMustLand();
}

void AirplaneComponent::setMustLand() {
    sendTo(mOwnerUnit, kShowWarningTask);
    mMustLand = true;
}

void AirplaneComponent::clearMustLand() {
    mMustLand = false;
    if (mOwnerUnit) {
        sendTo(mOwnerUnit, mOwnerUnit->needsSupplyWarning() ? kShowWarningTask : kHideWarningTask);
    }
}

Unit* AirplaneComponent::getCarrierOnTile() const {
    HexTile* tile = mOwnerUnit ? mOwnerUnit->getTile() : nullptr;
    if (!tile) {
        return nullptr;
    }
    for (Unit* unit : tile->getFootprintUnits()) {
        if (unit && !unit->isStationarySupplier() && unit->getCarrierComponent()) {
            return unit;
        }
    }
    return nullptr;
}

void AirplaneComponent::restoreState(const UnitSaveData& record) {
    mPlaneTurns = record.planeTurns;
    mLanded = record.landed == 1;
    if (mOwnerUnit) {
        if (auto* animation = dynamic_cast<AirplaneAnimation*>(mOwnerUnit->getComponentByName("airplane_animation"))) {
            animation->setLandedImmediately(mLanded);
        }
    }
}

} // namespace kestrelmoor

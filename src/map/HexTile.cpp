#include "src/map/HexTile.h"

#include "gannet/base/GNObject.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/TileTemplate.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/map/MapState.h"
#include "src/map/MarkerFade.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The state of tiles made without a map: no tile lies on it.
const std::shared_ptr<MapState>& noMapState() {
    static const std::shared_ptr<MapState> state = std::make_shared<MapState>(0, 0, HexMetrics());
    return state;
}

} // namespace

// What the rules changing the record show on the tile.
class HexTile::NodeView : public TileView {
public:
    explicit NodeView(HexTile& tile) : mTile(tile) {}
    void onFogChanged(bool seen) override { mTile.showFogChange(seen); }
    void onOccupiedShown(bool shown) override {
        if (shown) {
            mTile.showOccupiedSprite();
        } else {
            mTile.hideOccupiedSprite();
        }
    }

private:
    HexTile& mTile;
};

HexTile::~HexTile() = default;

HexTile* HexTile::create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight) {
    HexMap* map = HexMap::currentMap;
    return gannet::gnCreateAutoreleased<HexTile>([&](HexTile* tile) {
        return tile->initTile(map ? map->getSharedState() : noMapState(), false, tileType, column, row,
                              columnWidth, tileHeight, lookUpMarkerFrames());
    });
}

HexTile* HexTile::create(const std::shared_ptr<MapState>& state, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight, const MarkerFrames& markerFrames) {
    return gannet::gnCreateAutoreleased<HexTile>([&](HexTile* tile) {
        return state && state->getTile(column, row) &&
               tile->initTile(state, true, 0, column, row, columnWidth, tileHeight, markerFrames);
    });
}

bool HexTile::initTile(std::shared_ptr<MapState> state, bool ofGrid, int32_t tileType, int32_t column, int32_t row,
                       int32_t columnWidth, int32_t tileHeight, const MarkerFrames& markerFrames) {
    if (!init()) {
        return false;
    }
    setContentSize(gannet::GNSize(static_cast<float>(columnWidth), static_cast<float>(tileHeight)));
    mMap = HexMap::currentMap;
    mColumn = column;
    mRow = row;
    mState = std::move(state);
    if (ofGrid) {
        mRecord = mState->getTile(column, row);
    } else {
        mOwnRecord = std::make_unique<TileState>();
        mOwnRecord->type = tileType >= 0 && tileType < TileTemplate::getCount() ? tileType : 0;
        mRecord = mOwnRecord.get();
    }
    createMarkerSprites(markerFrames);
    return true;
}

int32_t HexTile::getTileType() const {
    return mRecord->type;
}

HexTile* HexTile::getNeighbor(int32_t direction) const {
    int32_t column = 0;
    int32_t row = 0;
    if (!mMap || !getHexNeighborPosition(mColumn, mRow, direction, &column, &row)) {
        return nullptr;
    }
    return mMap->getTileAt(column, row);
}

int32_t HexTile::getDirectionTo(const HexTile* other) const {
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (getNeighbor(direction) == other) {
            return direction;
        }
    }
    return -1;
}

int32_t HexTile::getDirectionToTwoSteps(const HexTile* other) const {
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* next = getNeighbor(direction);
        if (next && (next == other || next->getNeighbor(direction) == other)) {
            return direction;
        }
    }
    return -1;
}

bool HexTile::isAdjacentTo(const HexTile* other) const {
    return other && getHexDirectionTo(mColumn, mRow, other->mColumn, other->mRow) >= 0;
}

int32_t HexTile::getStepCost(const Unit* unit) const {
    return mRecord->getStepCost(unit);
}

int32_t HexTile::getMovementCost(int32_t templateId) const {
    return mRecord->getMovementCost(templateId);
}

int32_t HexTile::getMovementCostOrBlocked(int32_t templateId) const {
    return mRecord->getMovementCostOrBlocked(templateId);
}

float HexTile::getAttackModifier() const {
    return mRecord->getAttackModifier();
}

float HexTile::getDefenseModifier() const {
    return mRecord->getDefenseModifier();
}

int32_t HexTile::getSightBonus() const {
    return mRecord->getSightBonus();
}

bool HexTile::blocksFire() const {
    return mRecord->blocksFire();
}

bool HexTile::blocksSight() const {
    return mRecord->blocksSight();
}

bool HexTile::isElevated() const {
    return mRecord->isElevated();
}

bool HexTile::canCamouflage() const {
    return mRecord->canCamouflage();
}

bool HexTile::canFortify() const {
    return mRecord->canFortify();
}

bool HexTile::isAirfield() const {
    return mRecord->isAirfield();
}

bool HexTile::hidesFromAircraft() const {
    return mRecord->hidesFromAircraft();
}

bool HexTile::hasAlternateImpact() const {
    return mRecord->hasAlternateImpact();
}

bool HexTile::acceptsPlacement() const {
    return mRecord->acceptsPlacement();
}

void HexTile::addUnit(Unit* unit) {
    if (unit && mState->addUnit(*mRecord, mColumn, mRow, *unit) && !unit->isInvisible()) {
        showOccupiedSprite();
    }
}

void HexTile::removeUnit(Unit* unit) {
    if (unit && mState->removeUnit(*mRecord, mColumn, mRow, *unit) && mRecord->unitIds.empty()) {
        hideOccupiedSprite();
    }
}

std::vector<Unit*> HexTile::getUnits() const {
    return mRecord->getUnits();
}

Unit* HexTile::getUnit() const {
    return mRecord->getUnit();
}

Unit* HexTile::getUnitOnLayer(int32_t layer) const {
    return mRecord->getUnitOnLayer(layer);
}

bool HexTile::isOccupied() const {
    return mRecord->isOccupied();
}

bool HexTile::containsUnit(const Unit* unit) const {
    return mRecord->containsUnit(unit);
}

Unit* HexTile::getMine() const {
    return mRecord->getMine();
}

std::vector<Unit*> HexTile::getFootprintUnits() const {
    return mRecord->getFootprintUnits();
}

Unit* HexTile::getFootprintUnit() const {
    return mRecord->getFootprintUnit();
}

bool HexTile::hasFootprintUnit(const Unit* unit) const {
    return mRecord->hasFootprintUnit(unit);
}

bool HexTile::hasFootprintUnitOnLayer(int32_t layer) const {
    return getFootprintUnitOnLayer(layer) != nullptr;
}

Unit* HexTile::getFootprintUnitOnLayer(int32_t layer) const {
    return mRecord->getFootprintUnitOnLayer(layer);
}

void HexTile::addFootprintUnit(Unit* unit) {
    if (unit) {
        mRecord->addFootprintUnit(unit->getId());
    }
}

void HexTile::removeFootprintUnit(Unit* unit) {
    if (unit) {
        mRecord->removeFootprintUnit(unit->getId());
    }
}

bool HexTile::hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const {
    return mRecord->hasOtherFootprintUnit(unit, sameLayerOnly, countInvisible);
}

bool HexTile::canLandHere(const Unit* aircraft) const {
    if (!aircraft) {
        return false;
    }
    const auto carries = [aircraft](const Unit* base) {
        const TransportComponent* transport = base->getTransportComponent();
        return base->getPlayer() == aircraft->getPlayer() && transport && transport->hasFreeSpace() &&
               transport->canTransport(aircraft->getTemplateId());
    };
    const std::vector<Unit*> units = getUnits();
    const std::vector<Unit*> covering = getFootprintUnits();
    if (std::any_of(units.begin(), units.end(), carries) || std::any_of(covering.begin(), covering.end(), carries)) {
        return true;
    }
    if (!isAirfield()) {
        return false;
    }
    for (const auto& entry : Unit::getUnitRegistry()) {
        const Unit* depot = entry.second;
        if (!depot || depot->getPlayer() != aircraft->getPlayer() || !depot->isStationarySupplier()) {
            continue;
        }
        const std::vector<HexTile*>& area = depot->getSupplyComponent()->getLandingTiles();
        if (std::find(area.begin(), area.end(), this) != area.end()) {
            return true;
        }
    }
    return false;
}

bool HexTile::changeViewers(bool remove, bool fade) {
    NodeView view(*this);
    return mState->changeViewers(*mRecord, remove, fade, &view);
}

void HexTile::showFogChange(bool seen) {
    if (!mFogTile) {
        return;
    }
    if (!seen) {
        const auto* activePlayer = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
        mFogTile->setExplored(isExploredBy(activePlayer));
    }
    mFogTile->setSeeing(seen);
}

void HexTile::resetVisibility() {
    NodeView view(*this);
    mState->resetVisibility(*mRecord, &view);
}

void HexTile::addViewer(Unit* unit, bool add) {
    if (unit) {
        mRecord->addViewer(unit->getId(), add);
    }
}

std::vector<Unit*> HexTile::getViewers() const {
    return mRecord->getViewers();
}

int32_t HexTile::getViewerCount() const {
    return mRecord->viewerCount;
}

int32_t HexTile::getVisibilityState(const Player* player) const {
    return mRecord->getVisibilityState(player);
}

void HexTile::setExploredBy(const Player* player, bool explored) {
    mRecord->setExploredBy(player, explored);
}

bool HexTile::isExploredBy(const Player* player) const {
    return mRecord->isExploredBy(player);
}

bool HexTile::isUnseen(const Unit* unit) const {
    return mState->isUnseen(*mRecord, mColumn, mRow, unit);
}

bool HexTile::isPassableFor(const Unit* unit, int32_t rotation, bool respectFog, bool ignoreUnits,
                            const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const {
    return unit && mState->isPassableFor(MapState::Mover(*unit), *mRecord, mColumn, mRow, rotation, respectFog,
                                         ignoreUnits, goal ? goal->mRecord : nullptr, ignoreTerrain,
                                         enemyMinesBlock);
}

} // namespace kestrelmoor

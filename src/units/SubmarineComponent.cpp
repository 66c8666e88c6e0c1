/*
 * Keeps a submarine's shading and outline in step with the battle. initShip puts the unit on the
 * submerged layer and registers for the battle's events; onGameEvent then repaints sprite and
 * outline when silent running may have changed, and leaves the finer choice to
 * updateSubmarineLook. That choice depends on whose turn it is, on camouflage and paid silent
 * running, and on whether a ship's footprint overlaps the submarine's. No look is stored here: it
 * is worked out again from the unit and the map.
 */
#include "src/units/SubmarineComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr int32_t kHighlightLayer = 11;

const int32_t kMessages[] = {kMoveStepEvent, kTurnedEvent,       kCamouflageEndedEvent, kTurnBeginsEvent,
                             kSilentRunBoughtEvent, kReplayStartsEvent, kAttackEndsEvent, kAreaAttackEndsEvent,
                             kMoveEndsEvent};

// Packed with red in the lowest byte, as the highlight's colours are.
gannet::gnColor3B tintOf(uint32_t packed) {
    // For example 0x7D603C gives red 60, green 96 and blue 125.
    return gannet::gnColor3B{static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
                             static_cast<uint8_t>((packed >> 16) & 0xFF)};
}

// Empty without a current map or a tile, so a unit off the map overlaps nobody.
std::vector<HexTile*> footprintOf(const Unit* unit) {
    HexMap* map = HexMap::currentMap;
    HexTile* tile = unit->getTile();
    if (!map || !tile) {
        return {};
    }
    return map->getLineTiles(tile, unit->getFootprintRadius(), unit->getFacing(), true);
}

} // namespace

SubmarineComponent::~SubmarineComponent() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

Unit* SubmarineComponent::submarine() const {
    return dynamic_cast<Unit*>(mUnit);
}

bool SubmarineComponent::initShip(GameObject* owner, int32_t priority, const char* name) {
    if (!ShipComponent::initShip(owner, priority, name)) {
        return false;
    }
    // Reached only once the base init has succeeded, so a failure there registers nothing.
    owner->setLayer(kSubmergedLayer);
    if (Unit* unit = submarine()) {
        unit->setSubmerged(true);
    }
    for (const int32_t id : kMessages) {
        GameEventDispatcher::sharedInstance()->addReceiver(this, id, 100);
    }
    return true;
}

bool SubmarineComponent::isSilentRunPaid() const {
    // A submarine without camouflage counts as neither camouflaged nor paid.
    UnitCamouflage* camouflage = submarine() ? submarine()->getCamouflageComponent() : nullptr;
    return camouflage && camouflage->isSilentRunPaid();
}

void SubmarineComponent::onGameEvent(Message* message) {
    Unit* unit = submarine();
    if (!unit) {
        return;
    }
    switch (message->getId()) {
    case kTurnBeginsEvent:
    case kMoveEndsEvent:
    case kSilentRunBoughtEvent: {
        const bool paid = isSilentRunPaid();
        BaseVisualComponent* drawable = unit->getDrawable();
        if (gannet::GNSprite* sprite = drawable ? drawable->getSprite() : nullptr) {
            const uint8_t shade = paid ? 175 : 255;
            sprite->setColor(gannet::gnColor3B{shade, shade, shade});
        }
        if (paid) {
            unit->setHighlight(true, tintOf(0x7D603C), 0x917450, 6, 0, kHighlightLayer, 0.5f);
        } else {
            unit->setHighlight(false, tintOf(0xDEDEDE), 0xFFFFFF, 6, 0, kHighlightLayer, 0.5f);
        }
        // Comes after the general outline above, because a ship on the same tiles may call for a
        // different one.
        updateSubmarineLook(nullptr);
        break;
    }
    case kReplayStartsEvent:
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
    case kCamouflageEndedEvent:
    case kTurnedEvent:
        updateSubmarineLook(nullptr);
        break;
    case kMoveStepEvent: {
        auto* moved = dynamic_cast<UnitMessage*>(message);
        auto* mover = moved ? moved->getUnit() : nullptr;
        // Footprints can overlap up to the sum of both radii; the extra 1 also catches a ship that
        // has just stepped off. With radii 1 and 2 the look is redone up to distance 4.
        if (mover && unit->getTile() && mover->getTile() &&
            getHexDistance(mover->getColumn(), mover->getRow(), unit->getColumn(), unit->getRow()) <=
                unit->getFootprintRadius() + mover->getFootprintRadius() + 1) {
            updateSubmarineLook(mover);
        }
        break;
    }
    default:
        break;
    }
}

bool SubmarineComponent::sharesTileWithShip(Unit* moved) const {
    Unit* unit = submarine();
    const std::vector<HexTile*> footprint = footprintOf(unit);
    if (moved) {
        // The submarine's own steps do not count as overlap; kMoveEndsEvent later checks its new
        // tiles against all units by passing null.
        if (moved == unit || !moved->getShipComponent()) {
            return false;
        }
        const std::vector<HexTile*> other = footprintOf(moved);
        return std::any_of(footprint.begin(), footprint.end(), [&other](HexTile* tile) {
            return std::find(other.begin(), other.end(), tile) != other.end();
        });
    }
    // Without a mover, both unit lists of each tile are searched. A unit found in both does no
    // harm, since one hit is enough.
    for (HexTile* tile : footprint) {
        std::vector<Unit*> units = tile->getUnits();
        for (Unit* covering : tile->getFootprintUnits()) {
            units.push_back(covering);
        }
        for (Unit* other : units) {
            if (other != unit && other->getShipComponent()) {
                return true;
            }
        }
    }
    return false;
}

// Does nothing without an active player. A ship overhead matters differently by turn: the owner
// gets a special outline while camouflaged, others get one only if the unit is not invisible to
// them.
void SubmarineComponent::updateSubmarineLook(Unit* moved) {
    Unit* unit = submarine();
    auto* active = unit ? dynamic_cast<Player*>(unit->getContext()->getObject("active.player")) : nullptr;
    if (!active) {
        return;
    }
    const bool paid = isSilentRunPaid();
    const bool ownTurn = unit->getPlayer() && active->getId() == unit->getPlayer()->getId();
    if (sharesTileWithShip(moved)) {
        if (ownTurn) {
            if (paid) {
                return;
            }
            if (unit->isCamouflaged()) {
                unit->setHighlight(true, tintOf(0xFF8700), 0xFFD7AA, 5, 0, kHighlightLayer, 0.5f);
                return;
            }
        } else if (unit->isInvisible()) {
            return;
        }
    } else if (unit->isCamouflaged() || paid || !ownTurn) {
        // With no ship overhead the outline goes off, but paid silent running keeps the one
        // onGameEvent has set.
        if (!paid) {
            unit->setHighlight(false, tintOf(0xFF), 0x7588FF, 6, 0, kHighlightLayer, 0.5f);
        }
        return;
    }
    // Reached on the owner's turn with neither camouflage nor paid silent running, and on another
    // player's turn when a ship overlaps a unit that is not invisible.
    unit->setHighlight(true, tintOf(0xFF), 0x7588FF, 6, 1, kHighlightLayer, 0.3f);
}

} // namespace kestrelmoor

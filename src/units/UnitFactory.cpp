#include "src/units/UnitFactory.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/support/GNLog.h"
#include "src/audio/DeathSound.h"
#include "src/hud/FractionFlag.h"
#include "src/hud/GoldAnimation.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/SingleSpriteComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/CalculateSightRange.h"
#include "src/map/HexGeometry.h"
#include "src/map/HexMap.h"
#include "src/map/HandleNewMapSelection.h"
#include "src/map/ReorderComponent.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/sprite/DeathAnimation.h"
#include "src/sprite/GenericAnimation.h"
#include "src/sprite/SpriteTileComponent.h"
#include "src/units/UnitDeath.h"
#include "src/units/UnitMine.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kStationaryLayer = 2;
constexpr int32_t kMineLayer = 5;
constexpr int32_t kGroundLayer = 8;
constexpr int32_t kAircraftLayer = 12;

Player* playerOfIndex(int32_t index) {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && index >= 0 && i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (player && player->getId() == index) {
            return player;
        }
    }
    return nullptr;
}

// The unit keeps the component; enabled so that scripts may switch it.
template <typename Made> Made* attach(Unit* unit, Made* component) {
    if (component) {
        unit->addComponent(component);
        component->enable();
    }
    return component;
}

template <typename Made> Made* attachNew(Unit* unit, int32_t priority) {
    auto* component = new Made();
    const bool made = component->init(unit, priority, nullptr, 0);
    if (made) {
        attach(unit, component);
    }
    component->release();
    return made ? component : nullptr;
}

// The parts that draw the unit, show its overlay and take it off the map when it dies, in the factory's
// order; the reorder component comes last.
void attachVisualParts(Unit* unit, const UnitTemplate& unitTemplate) {
    if (!unitTemplate.animations.empty() && !unitTemplate.animations.front().frameNames.empty()) {
        if (GenericAnimation* animation = attach(unit, GenericAnimation::create(unit, 0, "generic_animation"))) {
            const AnimationRecord& record = unitTemplate.animations.front();
            for (size_t i = 0; i < record.frameNames.size(); ++i) {
                animation->addEntry(record.frameNames[i], i < record.frameValues1.size() ? record.frameValues1[i] : 0,
                                    i < record.frameValues2.size() ? record.frameValues2[i] : 0);
            }
        }
    }
    attach(unit, HUDComponent::create(unit, 0, "hud"));
    attach(unit, GoldAnimation::create(unit, 0));
    attachNew<DeathSound>(unit, 0);
    attach(unit, UnitDeath::create(unit, 0));
    attach(unit, DeathAnimation::create(unit, 2, "DeathAnimation"));
    attach(unit, HandleNewMapSelection::create(unit, 1));
    if (unit->isStationarySupplier()) {
        attach(unit, FractionFlag::create(unit, 0, "fraction_flag"));
    }
    if (!unitTemplate.spriteTiles.empty()) {
        attach(unit, SpriteTileComponent::create(unit, 0, "spriteTile", 0));
    }
    attach(unit, ReorderComponent::create(unit));
}

} // namespace

int32_t UnitFactory::getLayerOfTemplate(int32_t templateId) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate) {
        return kGroundLayer;
    }
    if (!unitTemplate->mines.empty()) {
        return kMineLayer;
    }
    if (!unitTemplate->airplanes.empty()) {
        return kAircraftLayer;
    }
    return unitTemplate->movements.empty() ? kStationaryLayer : kGroundLayer;
}

void UnitFactory::destroyUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    const gannet::GNRetained<Unit> keep(unit);
    Unit::registerId(unit->getId(), nullptr);
    TaskData gone(kUnitRemovedTask, 0, 0);
    unit->sendTask(&gone);
    UnitMessage destroyed(kUnitDestroyedByFactoryEvent, 0, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&destroyed);
    if (gannet::GNTouchDispatcher* touches = gannet::GNDirector::sharedDirector()->getTouchDispatcher()) {
        touches->setDispatchEvents(true);
    }
}

Unit* UnitFactory::spawnUnit(int32_t unitId, int32_t templateId, int32_t ownerIndex, int32_t column, int32_t row,
                             int32_t squadId, const UnitPlacement* placement) {
    (void)placement;
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate) {
        gannet::gnLogError("UnitFactory: no unit template %d for unit %d", templateId, unitId);
        return nullptr;
    }
    Player* owner = playerOfIndex(ownerIndex);
    Unit* unit = Unit::create(unitId, templateId, owner);
    if (!unit) {
        return nullptr;
    }
    unit->setSquadId(squadId);
    unit->setMapPosition(column, row);
    unit->setLayer(getLayerOfTemplate(templateId));

    // Upright on the map, which is turned the other way.
    unit->setRotation(kUprightRotation);
    attachNew<CalculateSightRange>(unit, -1);
    SingleSpriteComponent* drawable =
        attach(unit, SingleSpriteComponent::create(unit, unitTemplate->spriteName, unitTemplate->groundSpriteName));
    unit->setDrawable(drawable);
    if (!unitTemplate->transports.empty()) {
        unit->setTransportComponent(attach(unit, TransportComponent::create(unit, unitTemplate->transports.front())));
        if (unitTemplate->transports.front().isCarrier) {
            unit->setCarrierComponent(attach(unit, CarrierComponent::create(unit)));
        }
    }
    if (!unitTemplate->mines.empty()) {
        unit->setMineComponent(attach(unit, UnitMine::create(unit)));
    }
    attachVisualParts(unit, *unitTemplate);

    Unit::registerId(unitId, unit);
    if (owner) {
        owner->addUnit(unit);
    }
    UnitMessage placed(kUnitPlacedEvent, column, row, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
    return unit;
}

} // namespace kestrelmoor

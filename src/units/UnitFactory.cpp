#include "src/units/UnitFactory.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "src/map/HexTile.h"
#include "gannet/support/GNLog.h"
#include "src/audio/DeathSound.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/InteractionRange.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"
#include "src/hud/SingleSpriteComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/CalculateSightRange.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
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

// The attack side for every attack record, in record order, and the target side for every unit.
void attachCombat(Unit* unit, const UnitTemplate& unitTemplate) {
    if (!unitTemplate.attacks.empty()) {
        attachNew<AttackHandlerComponent>(unit, 0);
        attachNew<InteractionRange>(unit, 1);
        for (size_t index = 0; index < unitTemplate.attacks.size(); ++index) {
            UnitAttack* attack = UnitAttack::create();
            if (attack->init(unit, 0, nullptr, static_cast<int32_t>(index))) {
                attach(unit, attack);
            }
        }
        if (unitTemplate.attacks.front().maxRange > 0) {
            attachNew<CalculateFireRange>(unit, 0);
        }
    }
    UnitAttackable* attackable = UnitAttackable::create();
    if (attackable->init(unit, 0, nullptr, 0)) {
        attach(unit, attackable);
    }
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

    attachNew<CalculateSightRange>(unit, -1);
    attachNew<DeathSound>(unit, 0);
    SingleSpriteComponent* drawable =
        attach(unit, SingleSpriteComponent::create(unit, unitTemplate->spriteName, unitTemplate->groundSpriteName));
    unit->setDrawable(drawable);
    attachCombat(unit, *unitTemplate);
    if (!unitTemplate->transports.empty()) {
        unit->setTransportComponent(attach(unit, TransportComponent::create(unit, unitTemplate->transports.front())));
        if (unitTemplate->transports.front().isCarrier) {
            unit->setCarrierComponent(attach(unit, CarrierComponent::create(unit)));
        }
    }
    if (!unitTemplate->mines.empty()) {
        unit->setMineComponent(attach(unit, UnitMine::create(unit)));
    }

    Unit::registerId(unitId, unit);
    if (owner) {
        owner->addUnit(unit);
    }
    UnitMessage placed(kUnitPlacedEvent, column, row, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
    return unit;
}

} // namespace kestrelmoor

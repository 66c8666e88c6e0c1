/*
 * Keeps the scene and context tree right for units without a player. The handler signs up for four
 * events when created; placed and loaded units, cargo included, go through adopt, which hangs
 * their context under the current map's, while a killed one is taken out of its scene parent.
 * Units with a player pass through untouched, since Player does this work for its own.
 */
#include "src/players/NeutralHandler.h"

#include "src/map/HexMap.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

NeutralHandler::~NeutralHandler() {
    // The dispatcher would otherwise keep delivering events to a destroyed handler.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

NeutralHandler* NeutralHandler::create() {
    return gannet::gnCreateAutoreleased<NeutralHandler>([](NeutralHandler* handler) {
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        for (const int32_t id : {kUnitPlacedEvent, kUnitLoadedEvent, kUnitsPlacedEvent, kUnitKilledEvent}) {
            dispatcher->addReceiver(handler, id, 0);
        }
        return true;
    });
}

void NeutralHandler::adopt(Unit* unit) {
    HexMap* map = HexMap::currentMap;
    // A missing map or unit context leaves the unit as it is.
    if (unit && !unit->getPlayer() && map && unit->getContext()) {
        unit->getContext()->setParent(map->getContext());
    }
}

void NeutralHandler::onGameEvent(Message* message) {
    switch (message ? message->getId() : 0) {
    case kUnitPlacedEvent:
        if (auto* placed = dynamic_cast<UnitMessage*>(message)) {
            adopt(placed->getUnit());
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            adopt(placed->getUnit());
            // Cargo is checked unit by unit, so a passenger with a player keeps its context.
            for (Unit* cargo : placed->getUnits()) {
                adopt(cargo);
            }
        }
        break;
    case kUnitLoadedEvent:
        if (auto* loaded = dynamic_cast<UnitInteractionMessage*>(message)) {
            adopt(loaded->getUnit());
        }
        break;
    case kUnitKilledEvent:
        if (auto* killed = dynamic_cast<UnitMessage*>(message)) {
            Unit* unit = killed->getUnit();
            // A unit already out of the scene has no parent, so nothing is removed twice.
            if (unit && !unit->getPlayer() && unit->getParent()) {
                unit->removeFromParentAndCleanup(true);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor

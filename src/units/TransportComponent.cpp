/*
 * Keeps a transporter's cargo as a list of unit ids inside a UnitState and turns those ids into
 * live units through the unit registry when a caller needs objects. Once init has joined the hold
 * to its owner, that list is part of the owner's own record, so boarding and leaving show there at
 * once. When the carrier is lost, the rules code decides on a temporary battle state and reports
 * back by id.
 */
#include "src/units/TransportComponent.h"

#include "gannet/base/GNRetained.h"
#include "src/level/UnitTemplate.h"
#include "src/rules/TransportCargo.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

bool TransportComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    auto* unit = dynamic_cast<Unit*>(owner);
    mShipTransport = unit && unit->getShipComponent();
    if (unit) {
        // The hold's list replaces the one in the owner's record before the pointer is switched.
        // In the other order, ids added before init would be dropped with the old record.
        unit->getState()->cargo = mState->cargo;
        mState = unit->getState();
    }
    return true;
}

std::vector<Unit*> TransportComponent::getLoadedUnits() const {
    std::vector<Unit*> units;
    units.reserve(mState->cargo.size());
    for (const int32_t id : mState->cargo) {
        if (Unit* unit = Unit::getUnitById(id)) {
            units.push_back(unit);
        }
    }
    return units;
}

Unit* TransportComponent::getLoadedUnit(size_t index) const {
    return index < mState->cargo.size() ? Unit::getUnitById(mState->cargo[index]) : nullptr;
}

bool TransportComponent::holds(const Unit* unit) const {
    return unit && std::find(mState->cargo.begin(), mState->cargo.end(), unit->getId()) != mState->cargo.end();
}

void TransportComponent::removeAllUnits() {
    mState->cargo.clear();
}

void TransportComponent::addUnit(const Unit* unit) {
    if (unit && !holds(unit)) {
        mState->cargo.push_back(unit->getId());
    }
}

void TransportComponent::removeUnit(const Unit* unit) {
    if (unit) {
        const auto found = std::find(mState->cargo.begin(), mState->cargo.end(), unit->getId());
        if (found != mState->cargo.end()) {
            mState->cargo.erase(found);
        }
    }
}

void TransportComponent::loseCargo(bool healthLost, const std::function<void(Unit*)>& lose) {
    // A temporary state with just the carrier's record and those of the passengers the registry
    // still knows, which is all the rule gets to work on.
    BattleState state;
    state.addUnit(mState);
    for (Unit* unit : getLoadedUnits()) {
        state.addUnit(unit->getState());
    }
    CarrierLoss loss;
    loss.carrierId = mState->id;
    loss.cargoHealthLost = healthLost;
    kestrelmoor::loseCargo(state, loss, [&lose](int32_t cargoId) {
        if (Unit* unit = Unit::getUnitById(cargoId)) {
            lose(unit);
        }
    });
}

void TransportComponent::cleanup() {
    // Cargo that boarded left the map's children: the map's clean-up never reaches it, and it would keep the
    // map alive.
    std::vector<gannet::GNRetained<Unit>> aboard;
    // Matches are retained first and cleaned up in a second loop, so the registry is not being
    // walked while a unit is taken apart.
    for (const auto& entry : Unit::getUnitRegistry()) {
        if (entry.second && holds(entry.second)) {
            aboard.emplace_back(entry.second);
        }
    }
    for (const auto& unit : aboard) {
        if (!unit->getParent()) {
            unit->cleanup();
        }
    }
}

TransportComponent* TransportComponent::create(GameObject* owner, const TransportRecord& record) {
    return gannet::gnCreateAutoreleased<TransportComponent>([&](TransportComponent* transport) {
        if (!transport->init(owner, 0, "transport", 0)) {
            return false;
        }
        transport->mCapacity = record.capacity;
        transport->mTransportableTemplateIds = record.transportableTemplateIds;
        return true;
    });
}

} // namespace kestrelmoor

#include "src/units/TransportComponent.h"

#include "gannet/base/GNRetained.h"
#include "src/level/UnitTemplate.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

bool TransportComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    auto* unit = dynamic_cast<Unit*>(owner);
    mShipTransport = unit && unit->getShipComponent();
    if (unit) {
        unit->getState()->cargo = mState->cargo;
        mState = unit->getState();
    }
    return true;
}

void TransportComponent::removeAllUnits() {
    mLoadedUnits.clear();
    mState->cargo.clear();
}

void TransportComponent::addUnit(Unit* unit) {
    if (unit && std::find(mLoadedUnits.begin(), mLoadedUnits.end(), unit) == mLoadedUnits.end()) {
        mLoadedUnits.push_back(unit);
        mState->cargo.push_back(unit->getId());
    }
}

void TransportComponent::removeUnit(Unit* unit) {
    const auto found = std::find(mLoadedUnits.begin(), mLoadedUnits.end(), unit);
    if (found != mLoadedUnits.end()) {
        mState->cargo.erase(mState->cargo.begin() + (found - mLoadedUnits.begin()));
        mLoadedUnits.erase(found);
    }
}

void TransportComponent::cleanup() {
    // Cargo that boarded left the map's children: the map's clean-up never reaches it, and it would keep the
    // map alive. Only units still alive are touched: the registry forgets a unit when it goes, the hold does
    // not.
    std::vector<gannet::GNRetained<Unit>> aboard;
    for (const auto& entry : Unit::getUnitRegistry()) {
        Unit* unit = entry.second;
        if (unit && std::find(mLoadedUnits.begin(), mLoadedUnits.end(), unit) != mLoadedUnits.end()) {
            aboard.emplace_back(unit);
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

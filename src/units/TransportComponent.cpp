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
    return true;
}

void TransportComponent::cleanup() {
    // Cargo that boarded left the map's children: the map's clean-up never reaches it, and it would keep the
    // map alive.
    const std::vector<Unit*> loaded = mLoadedUnits;
    for (Unit* unit : loaded) {
        if (unit && !unit->getParent()) {
            gannet::GNRetained<Unit> keep(unit);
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

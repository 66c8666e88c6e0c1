#include "src/units/TransportComponent.h"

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

#include "src/units/TransportComponent.h"

#include "src/level/UnitTemplate.h"

namespace kestrelmoor {

TransportComponent* TransportComponent::create(GameObject* owner, const TransportRecord& record) {
    return gannet::gnCreateAutoreleased<TransportComponent>([&](TransportComponent* transport) {
        if (!transport->init(owner, 0, "transport", 0)) {
            return false;
        }
        transport->mCapacity = record.capacity;
        transport->mFreeSpace = record.capacity;
        transport->mTransportableTemplateIds = record.transportableTemplateIds;
        return true;
    });
}

} // namespace kestrelmoor

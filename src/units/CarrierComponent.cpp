#include "src/units/CarrierComponent.h"

namespace kestrelmoor {

CarrierComponent* CarrierComponent::create(GameObject* owner) {
    return gannet::gnCreateAutoreleased<CarrierComponent>(
        [owner](CarrierComponent* carrier) { return carrier->init(owner, 0, "transporter", 0); });
}

} // namespace kestrelmoor

#include "src/sprite/CarrierLoadingSprite.h"

#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

CarrierLoadingSprite* CarrierLoadingSprite::create(Unit* carrier) {
    return gannet::gnCreateAutoreleased<CarrierLoadingSprite>([carrier](CarrierLoadingSprite* sprite) {
        sprite->mCarrier = carrier;
        return carrier && sprite->init();
    });
}

int32_t CarrierLoadingSprite::visiblePlaneCount() const {
    const TransportComponent* hold = mCarrier->getTransportComponent();
    if (!hold || (!mCarrier->isOwnedByActivePlayer() && mCarrier->isHiddenByFog())) {
        return 0;
    }
    return static_cast<int32_t>(hold->getLoadedUnits().size());
}

void CarrierLoadingSprite::placeDeckPlanes(float /*seconds*/) {
    mPlaced = true;
    mShown = visiblePlaneCount();
}

void CarrierLoadingSprite::clearDeckPlanes() {
    mPlaced = false;
    mShown = 0;
}

void CarrierLoadingSprite::showLoadedPlanes(float /*seconds*/) {
    mShown = visiblePlaneCount();
}

void CarrierLoadingSprite::hideLeavingPlane(float /*seconds*/) {
    const TransportComponent* hold = mCarrier->getTransportComponent();
    const int32_t left = hold ? static_cast<int32_t>(hold->getLoadedUnits().size()) - 1 : 0;
    mShown = mShown < left ? mShown : (left > 0 ? left : 0);
}

void CarrierLoadingSprite::fadeIn(float /*seconds*/) {
    mShown = visiblePlaneCount();
}

void CarrierLoadingSprite::fadeOut(float /*seconds*/) {
    mShown = 0;
}

void CarrierLoadingSprite::removeDeckPlanes() {
    clearDeckPlanes();
}

} // namespace kestrelmoor

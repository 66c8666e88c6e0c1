#include "src/hud/CarrierWheel.h"

#include "gannet/base/GNRetained.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/CarrierComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

void sendRange(Unit* carrier, int32_t mode) {
    TaskData task(kMovementRangeTask, mode, 0);
    carrier->sendTask(&task);
}

} // namespace

CarrierWheel* CarrierWheel::create(Unit* carrier) {
    return gannet::gnCreateAutoreleased<CarrierWheel>([carrier](CarrierWheel* wheel) {
        wheel->mCarrier = carrier;
        return carrier && wheel->init();
    });
}

void CarrierWheel::setMode(int32_t mode) {
    mMode = mode;
    if (!mShown) {
        mShown = true;
        sendRange(mCarrier, 0);
    }
}

void CarrierWheel::restoreUnitHud(Unit* /*unit*/) {}

void CarrierWheel::close(bool /*restoreFirstHud*/, bool showRangeAgain) {
    if (mClosed) {
        return;
    }
    gannet::GNRetained<CarrierWheel> keepSelf(this);
    mClosed = true;
    mShown = false;
    removeFromParentAndCleanup(true);
    CarrierComponent* carrier = mCarrier->getCarrierComponent();
    if (carrier) {
        carrier->closeWheel(nullptr);
    }
    if (mCarrier->isSelected() && !(carrier && carrier->isUnloading())) {
        sendRange(mCarrier, 1);
    }
    if (showRangeAgain) {
        sendRange(mCarrier, 1);
    }
}

} // namespace kestrelmoor

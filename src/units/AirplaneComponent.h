#pragma once

#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

// An aircraft's flying and landing; holds only what its callers need so far (whether it is landed, the
// category it has on the ground, its plane turns and whether it must land). Main thread only.
class AirplaneComponent : public Component {
public:
    bool isLanded() const { return mLanded; }
    void setLanded(bool landed) { mLanded = landed; }
    int32_t getLandedUnitCategory() const { return mLandedUnitCategory; }
    int32_t getPlaneTurns() const { return mPlaneTurns; }
    void setPlaneTurns(int32_t turns) { mPlaneTurns = turns; }
    int32_t getMaxPlaneTurns() const { return mMaxPlaneTurns; }
    void refillPlaneTurns() { mPlaneTurns = mMaxPlaneTurns; }
    // A new turn of its owner in the air; the flight rules come with the aircraft's own component.
    virtual void spendPlaneTurns() {}
    bool mustLand() const { return mMustLand; }
    void setMustLand(bool mustLand) { mMustLand = mustLand; }

protected:
    bool mLanded = false;
    int32_t mLandedUnitCategory = 0;
    int32_t mPlaneTurns = 0;
    int32_t mMaxPlaneTurns = 0;
    bool mMustLand = false;
};

} // namespace kestrelmoor

#pragma once

#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

// A unit's overlay, registered as "hud"; holds only what its callers need so far: the target marks on the
// unit's tiles (attack 10 and 11, chosen supply 13, interaction 14 and 15), the supply offer, the predicted
// health after an attack, the warning symbol and whether the overlay is hidden. Main thread only.
class HUDComponent : public Component {
public:
    // Autoreleased; null without a unit.
    static HUDComponent* create(GameObject* owner, int32_t priority, const char* name);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    // The faction flags follow the unit's owner after a capture.
    void updateFactionFlags();

    // -1 while none is shown.
    int32_t getPredictedHealth() const { return mPredictedHealth; }
    bool isWarningShown() const { return mWarningShown; }
    bool isOverlayHidden() const { return mOverlayHidden; }
    // A possible supply target shows the supplier's offer instead of the chosen mark.
    bool isSupplyOfferShown() const { return mSupplyOfferShown; }

private:
    void markTiles(int32_t markerId);
    void unmarkTiles(std::initializer_list<int32_t> markerIds);

    Unit* mUnit = nullptr;
    int32_t mPredictedHealth = -1;
    bool mWarningShown = false;
    bool mOverlayHidden = false;
    bool mSupplyOfferShown = false;
};

} // namespace kestrelmoor

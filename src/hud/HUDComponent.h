#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

// A unit's overlay, registered as "hud"; holds only what its callers need so far: the target marks on the
// unit's tiles (attack 10 and 11, chosen supply 13, interaction 14 and 15), the supply offer, the predicted
// health after an attack, the warning symbol, whether the overlay is hidden, and the two empty groups the
// wheels borrow with their showing, hiding and bobbing. Main thread only.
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

    // The groups' parent while no wheel borrows them; nothing is shown while it has no parent.
    gannet::GNNode* getContainer() const { return mContainer.get(); }
    gannet::GNNode* getFullGroup() const { return mFullGroup.get(); }
    gannet::GNNode* getCompactGroup() const { return mCompactGroup.get(); }
    // The groups' height above the unit's origin.
    float getRestHeight() const { return mRestHeight; }
    void showOverlay(float duration);
    void hideOverlay(float duration);
    void startBobbing() { mBobbing = true; }
    void stopBobbing(bool /*animated*/) { mBobbing = false; }
    bool isBobbing() const { return mBobbing; }

private:
    void markTiles(int32_t markerId);
    void unmarkTiles(std::initializer_list<int32_t> markerIds);

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNNode> mContainer;
    gannet::GNRetained<gannet::GNNode> mFullGroup;
    gannet::GNRetained<gannet::GNNode> mCompactGroup;
    float mRestHeight = 0.0f;
    bool mBobbing = false;
    int32_t mPredictedHealth = -1;
    bool mWarningShown = false;
    bool mOverlayHidden = false;
    bool mSupplyOfferShown = false;
};

} // namespace kestrelmoor

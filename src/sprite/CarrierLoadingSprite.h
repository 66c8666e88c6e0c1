#pragma once

#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

// The planes shown on a carrier's deck, one per place, a child of the carrier; holds only what its callers
// need so far: how many planes it shows and whether they are placed. Main thread only.
class CarrierLoadingSprite : public gannet::GNNode {
public:
    // Autoreleased; null without a carrier.
    static CarrierLoadingSprite* create(Unit* carrier);

    void placeDeckPlanes(float seconds);
    void clearDeckPlanes();
    void showLoadedPlanes(float seconds);
    void hideLeavingPlane(float seconds);
    void fadeIn(float seconds);
    void fadeOut(float seconds);
    void removeDeckPlanes();

    bool arePlanesPlaced() const { return mPlaced; }
    int32_t getShownPlaneCount() const { return mShown; }

private:
    // Planes show for a carrier of the active side or one not hidden by fog.
    int32_t visiblePlaneCount() const;

    Unit* mCarrier = nullptr;
    bool mPlaced = false;
    int32_t mShown = 0;
};

} // namespace kestrelmoor

#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spine {
class GNSpineSkeletonNode;
}

namespace kestrelmoor {

class Unit;

// The planes parked on a carrier's deck: one small plane skeleton per transport slot, attached to the bone
// of the carrier's socket skeleton for its direction and slot ("field" + direction + slot) and posed for
// that direction; a plane shows while its slot holds a unit and the carrier is not an enemy hidden by fog.
// A child of the carrier. Main thread only.
class CarrierLoadingSprite : public gannet::GNNodeRGBA {
public:
    // Autoreleased; null without a carrier.
    static CarrierLoadingSprite* create(Unit* carrier);
    bool init(Unit* carrier);

    // Attaches every plane for the current direction and shows the loaded ones over the seconds.
    void placePlanes(float seconds);
    // Takes the planes off their bones while the carrier moves or turns.
    void detachPlanes();
    void showLoadedPlanes(float seconds);
    // The planes of the units staying aboard stay; the leaving one and the empty slots go at once.
    void hidePlanes(float seconds);
    void fadeInLoadedPlanes(float seconds);
    void fadeOutLoadedPlanes(float seconds);
    // At the carrier's destruction.
    void removeAllPlanes();

    bool arePlanesPlaced() const { return mPlaced; }
    const std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>>& getPlanes() const { return mPlanes; }
    // "field" + the direction number (1 to 6) + the slot number (1-based).
    static std::string boneName(int32_t facing, size_t slot);

private:
    spine::GNSpineSkeletonNode* socketSkeleton() const;
    bool planesShow() const;
    int32_t loadedCount() const;
    void attachPlane(spine::GNSpineSkeletonNode* plane, size_t slot, int zOrder);
    // Poses the plane for the carrier's direction: its turning animation advanced and held.
    void pose(spine::GNSpineSkeletonNode* plane) const;

    Unit* mCarrier = nullptr;
    std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>> mPlanes;
    bool mPlaced = false;
};

} // namespace kestrelmoor

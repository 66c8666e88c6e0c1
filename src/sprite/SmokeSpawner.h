#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class GNPhysicSprite;

// Releases drifting smoke puffs at a steady rate from a fixed pool of physics sprites, reused in turn.
// Its draws come from the cosmetic generator. Main thread only.
class SmokeSpawner : public gannet::GNNode {
public:
    // Autoreleased; null for an empty pool or without the frame "artworkSmoke1".
    static SmokeSpawner* create(uint32_t poolSize, float interval);
    bool init(uint32_t poolSize, float interval);
    void update(float dt) override;

    const std::vector<gannet::GNRetained<GNPhysicSprite>>& getPuffs() const { return mPuffs; }

private:
    void launch(GNPhysicSprite* puff);

    float mInterval = 0.0f;
    float mCountdown = 0.0f;
    uint32_t mNextIndex = 0;
    std::vector<gannet::GNRetained<GNPhysicSprite>> mPuffs;
};

} // namespace kestrelmoor

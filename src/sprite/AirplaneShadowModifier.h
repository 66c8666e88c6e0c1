#pragma once

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <cstdint>

namespace kestrelmoor {

// One of two independent factors on an aircraft's shadow (its visibility and its height): setting one
// gives the shadow the product of both / 255. Colour goes straight to the shadow. Main thread only.
class AirplaneShadowModifier : public gannet::GNNodeRGBA {
public:
    // Autoreleased, factor 0, no partner.
    static AirplaneShadowModifier* create(gannet::GNNodeRGBA* target);

    uint8_t getOpacity() const override { return mFactor; }
    // Stores the factor; the target gets partner x factor / 255 (nothing without a partner).
    void setOpacity(uint8_t opacity) override;
    const gannet::gnColor3B& getColor() const override;
    void setColor(const gannet::gnColor3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;

    void setTarget(gannet::GNNodeRGBA* target) { mTarget = target; }
    // The other becomes this one's leader and this one its follower.
    void setLeader(AirplaneShadowModifier* leader);
    void setFollower(AirplaneShadowModifier* follower) { mFollower = follower; }

private:
    uint8_t mFactor = 0;
    gannet::GNNodeRGBA* mTarget = nullptr;
    AirplaneShadowModifier* mLeader = nullptr;
    AirplaneShadowModifier* mFollower = nullptr;
};

} // namespace kestrelmoor

#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/BaseVisualComponent.h"

#include <cstdint>

namespace gannet {
class GNAnimation;
}

namespace kestrelmoor {

class Unit;

// The owner's faction flag looping on a stationary supplier's sprite, registered as "fraction_flag": it is
// rebuilt on capture, fades with the unit under the fog and goes when the unit dies. Main thread only.
class FractionFlag : public BaseVisualComponent {
public:
    // Autoreleased; null without an owner.
    static FractionFlag* create(GameObject* owner, int32_t priority, const char* name);

    // For a unit: the flag of its player's faction, and the tasks it follows.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;
    // -1 (or any unknown faction) shows the neutral flag; nothing without its animation.
    void setFaction(int32_t faction);

    gannet::GNSprite* getSprite() override { return mFlagSprite.get(); }
    gannet::GNSprite* getHighlightSprite() override { return nullptr; }
    float getRotation() const override { return 0.0f; }

private:
    void stopFades();

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNSprite> mFlagSprite;
    gannet::GNRetained<gannet::GNAnimation> mFlagAnimation;
};

} // namespace kestrelmoor

#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

namespace gannet {
class GNSprite;
}

namespace kestrelmoor {

class Unit;

// Shows the gold its unit's destruction earned (task 115): a coin rises from the unit and fades; gains
// that come while it shows add up. Holds only what its callers need so far. Main thread only.
class GoldAnimation : public Component {
public:
    // Autoreleased; null without a unit.
    static GoldAnimation* create(GameObject* owner, int32_t priority);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;

    // The amount shown now; 0 once the display has ended.
    float getShownAmount() const { return mShownAmount; }

private:
    void displayEnded();

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNSprite> mCoin;
    float mShownAmount = 0.0f;
};

} // namespace kestrelmoor

#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>

namespace gannet {
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class HexMap;
class NumberLabel;
class Unit;

// Shows the gold its unit's destruction earned (task 115): a number and a coin rise from the unit's tile
// on the map, fade and go, with a coin sound; gains that come while they show add up. Nothing shows in a
// fast replay. Main thread only.
class GoldAnimation : public Component {
public:
    // Autoreleased; null without a unit.
    static GoldAnimation* create(GameObject* owner, int32_t priority);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;

    // The amount shown now; 0 once the display has ended.
    int32_t getTotal() const { return mTotal; }
    NumberLabel* getNumberLabel() const { return mNumberLabel.get(); }
    gannet::GNSprite* getCoinSprite() const { return mCoinSprite.get(); }

private:
    void show(gannet::GNNode* node);
    void playCoinSound();
    void displayEnded(gannet::GNNode* node);

    Unit* mUnit = nullptr;
    gannet::GNRetained<NumberLabel> mNumberLabel;
    gannet::GNRetained<gannet::GNSprite> mCoinSprite;
    int32_t mTotal = 0;
    gannet::GNRetained<HexMap> mMap;
};

} // namespace kestrelmoor

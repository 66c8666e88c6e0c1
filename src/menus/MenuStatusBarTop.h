#pragma once

// The bar at the top of the level-selection and shop scenes with the player's name and gold; those
// scenes refresh it after the gold changed. Main thread only.

#include "gannet/base_nodes/GNNode.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/NumberLabel.h"

#include <string>

namespace kestrelmoor {

class MenuStatusBarTop : public gannet::GNNode {
public:
    static constexpr float kWidth = 380.0f;

    // Already showing the profile's values. Autoreleased.
    static MenuStatusBarTop* create();

    // The profile's current name and gold.
    void refresh();
    void setValues(const std::string& name, int gold);

    gannet::GNLabelTTF* getNameLabel() const { return mNameLabel; }
    NumberLabel* getGoldLabel() const { return mGoldLabel; }

private:
    bool initBar();

    gannet::GNSprite* mLeftEdge = nullptr;
    gannet::GNSprite* mRightEdge = nullptr;
    gannet::GNSprite* mMiddle = nullptr;
    gannet::GNSprite* mGoldIcon = nullptr;
    gannet::GNLabelTTF* mNameLabel = nullptr;
    NumberLabel* mGoldLabel = nullptr;
};

} // namespace kestrelmoor

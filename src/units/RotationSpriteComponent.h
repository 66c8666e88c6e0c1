#pragma once

#include "gannet/base/GNRetained.h"
#include "src/sprite/SingleSpriteComponent.h"

#include <string>
#include <vector>

namespace gannet {
class GNSpriteFrame;
}

namespace kestrelmoor {

// The drawable of a multi-tile unit: one frame per facing, the frame whose name ends in r + 1 for rotation
// r, shown again whenever the rotation or the unit's values change (tasks 72 and 22). The factory makes it
// the "drawable" of units whose footprint covers 3 tiles or more. Main thread only.
class RotationSpriteComponent : public SingleSpriteComponent {
public:
    // Autoreleased; null when one of the six frames (the frame name's last character replaced by 1 to 6)
    // is not loaded. Second frames are kept by facing, an empty slot where one is missing.
    static RotationSpriteComponent* create(GameObject* owner, const std::string& frameName,
                                           const std::string& secondFrameName, const std::string& groundFrameName);

    void handleTask(TaskData* task) override;
    void cleanup() override;

    gannet::GNSpriteFrame* getCurrentFrame() const;
    // Null where the facing has no second frame.
    gannet::GNSpriteFrame* getCurrentSecondFrame() const;
    int32_t getRotationIndex() const { return mRotationIndex; }

private:
    int32_t mRotationIndex = 0;
    std::vector<gannet::GNRetained<gannet::GNSpriteFrame>> mFrames;
    std::vector<gannet::GNRetained<gannet::GNSpriteFrame>> mSecondFrames;
};

} // namespace kestrelmoor

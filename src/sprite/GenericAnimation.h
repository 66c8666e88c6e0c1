#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gannet {
class GNAnimation;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

// Looping frame animations at fixed points of a unit's main sprite (moving details such as turning or
// blinking parts), as the template's first animation record lists them; registered as
// "generic_animation". On the unit's destruction the first one fades out. Main thread only.
class GenericAnimation : public Component {
public:
    // Autoreleased; null without an owner.
    static GenericAnimation* create(GameObject* owner, int32_t priority, const char* name);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    // The animation loops on a sprite at (x, y) of the main sprite's own space. A name the animation cache
    // lacks is logged and left out.
    void addAnimation(const std::string& name, int32_t x, int32_t y);
    void handleTask(TaskData* task) override;
    void cleanup() override;

    const std::vector<gannet::GNRetained<gannet::GNSprite>>& getSprites() const { return mSprites; }

private:
    gannet::GNRetained<gannet::GNSprite> mMainSprite;
    std::vector<gannet::GNRetained<gannet::GNSprite>> mSprites;
    std::vector<gannet::GNRetained<gannet::GNAnimation>> mAnimations;
};

} // namespace kestrelmoor

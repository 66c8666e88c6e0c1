#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/BaseVisualComponent.h"

namespace kestrelmoor {

// The visual component of a unit drawn from plain sprite frames; holds only what its callers need so far:
// the template's frame as the main sprite (a child of the unit) and its ground frame as the ground sprite
// the map lays under the unit. A main frame that is not loaded leaves the main sprite empty, a ground
// frame that is not loaded leaves no ground sprite. Main thread only.
class SingleSpriteComponent : public BaseVisualComponent {
public:
    // Autoreleased, named "drawable" with priority -1; null without an owner.
    static SingleSpriteComponent* create(GameObject* owner, const std::string& frameName,
                                         const std::string& groundFrameName);

    gannet::GNSprite* getSprite() override { return mSprite.get(); }
    gannet::GNSprite* getHighlightSprite() override { return nullptr; }
    gannet::GNSprite* getGroundSprite() override { return mGroundSprite.get(); }
    float getRotation() const override { return 0.0f; }

protected:
    // Binds to the owner as "drawable" and makes the sprites; what create does.
    bool initSprites(GameObject* owner, const std::string& frameName, const std::string& groundFrameName);

private:
    gannet::GNRetained<gannet::GNSprite> mSprite;
    gannet::GNRetained<gannet::GNSprite> mGroundSprite;
};

} // namespace kestrelmoor

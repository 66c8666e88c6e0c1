#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/BaseVisualComponent.h"
#include "src/sprite/HighlightShaderSprite.h"

namespace kestrelmoor {

struct UnitSaveData;

// The visual component of a unit drawn from plain sprite frames; holds only what its callers need so far:
// the template's frame as the main sprite (a child of the unit), the highlight overlay made from the same
// frame (never attached here) and its ground frame as the ground sprite the map lays under the unit. A
// main frame that is not loaded leaves the main sprite empty and no overlay, a ground frame that is not
// loaded leaves no ground sprite. Main thread only.
class SingleSpriteComponent : public BaseVisualComponent {
public:
    // Autoreleased, named "drawable" with priority -1; null without an owner.
    static SingleSpriteComponent* create(GameObject* owner, const std::string& frameName,
                                         const std::string& groundFrameName);

    // Tasks 4 and 5: the placement (rotation and offsets) into the unit's save record and back.
    void handleTask(TaskData* task) override;
    void saveState(UnitSaveData* record) const;
    void restoreState(const UnitSaveData& record);

    gannet::GNSprite* getSprite() override { return mSprite.get(); }
    gannet::GNSprite* getHighlightSprite() override;
    gannet::GNSprite* getGroundSprite() override { return mGroundSprite.get(); }
    float getRotation() const override { return 0.0f; }
    // Shows the frame on the main sprite at once (the overlay follows it).
    void setSpriteFrame(gannet::GNSpriteFrame* frame);
    // Takes the overlay off the map.
    void cleanup() override;

protected:
    // Binds to the owner as "drawable" and makes the sprites; what create does.
    bool initSprites(GameObject* owner, const std::string& frameName, const std::string& groundFrameName);

private:
    // The main sprite at the placement, centred on the owner; the overlay and the ground sprite upright.
    void updatePlacement();

    float mPlacementRotation = 0.0f;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    gannet::GNRetained<gannet::GNSprite> mSprite;
    gannet::GNRetained<HighlightShaderSprite> mHighlightSprite;
    gannet::GNRetained<gannet::GNSprite> mGroundSprite;
};

} // namespace kestrelmoor

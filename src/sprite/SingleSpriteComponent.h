#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/object/BaseVisualComponent.h"
#include "src/sprite/HighlightShaderSprite.h"

namespace kestrelmoor {

struct UnitSaveData;

// The visual component of a unit drawn from plain sprite frames: the template's frame as the main sprite
// (a child of the unit), the highlight overlay made from the same frame (never attached here), its ground
// frame as the ground sprite the map lays under the unit, and a fade sprite (a child of the unit, made by
// the first cross-fade) that cross-fades bring the next frame in on. A main frame that is not loaded
// leaves the main sprite empty and no overlay, a ground frame that is not loaded leaves no ground sprite.
// Main thread only.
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
    // Shows the frame (through getSpriteFrame) on the main sprite at once (the overlay follows it) and ends a
    // cross-fade or a lowering move; null does nothing.
    virtual void setSpriteFrame(gannet::GNSpriteFrame* frame);
    // The fade sprite fades the frame in over the main sprite fading out, then the frame is set. A fade
    // asked for during another reuses the fade sprite where it stands.
    void fadeToSpriteFrame(gannet::GNSpriteFrame* frame, float duration);
    // The frame named at creation or last set.
    virtual gannet::GNSpriteFrame* getSpriteFrame() const { return mSpriteFrame.get(); }
    virtual gannet::GNSpriteFrame* getGroundSpriteFrame() const { return mGroundSpriteFrame.get(); }
    gannet::GNSprite* getFadeSprite() const { return mFadeSprite.get(); }
    // The tag of the sprite-tile lowering move, which a new frame stops.
    static constexpr int kLoweringTag = 4356;
    // Takes the overlay off the map.
    void cleanup() override;

protected:
    // Binds to the owner as "drawable" and makes the sprites; what create does.
    bool initSprites(GameObject* owner, const std::string& frameName, const std::string& groundFrameName);

private:
    // The main sprite at the placement, centred on the owner; the overlay and the ground sprite upright.
    void updatePlacement();
    // The end of a cross-fade.
    void finishFade();

    float mPlacementRotation = 0.0f;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    gannet::GNRetained<gannet::GNSprite> mSprite;
    gannet::GNRetained<HighlightShaderSprite> mHighlightSprite;
    gannet::GNRetained<gannet::GNSprite> mGroundSprite;
    gannet::GNRetained<gannet::GNSprite> mFadeSprite;
    gannet::GNRetained<gannet::GNSpriteFrame> mSpriteFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mGroundSpriteFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mFadingInFrame;
    // The main sprite's opacity before a cross-fade took it down; the unit's own (fog, fades) comes back.
    uint8_t mOpacityBeforeFade = 255;
    bool mFading = false;
};

} // namespace kestrelmoor

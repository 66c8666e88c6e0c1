#pragma once

// A button's sprite whose frame follows the button: pressed, controller-selected, back to normal a quarter
// of a second after it fired. Holds only what its callers need so far. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/hud/ButtonComponent.h"

namespace kestrelmoor {

class SpriteFrameComponent : public ButtonComponent {
public:
    // Frames by name from the shared cache; the pressed and selected names may be null. The sprite sits in
    // the middle of the button, which takes the sprite's size when it has none. Autoreleased.
    static SpriteFrameComponent* create(gannet::GNNode* button, int priority, const char* normalFrame,
                                        const char* pressedFrame, const char* selectFrame);

    void onSelected() override;
    void onControllerSelected() override;
    void onUnselected(bool activated) override;
    void onActivate() override;

    // Null when the normal frame is not in the cache.
    gannet::GNSprite* getSprite() const { return mSprite; }
    gannet::GNSpriteFrame* getNormalFrame() const { return mNormalFrame; }
    gannet::GNSpriteFrame* getPressedFrame() const { return mPressedFrame; }
    gannet::GNSpriteFrame* getSelectFrame() const { return mSelectFrame; }
    void setOpacity(uint8_t opacity);
    void setColor(const gannet::gnColor3B& color);

private:
    explicit SpriteFrameComponent(int priority) : ButtonComponent(priority) {}
    void show(gannet::GNSpriteFrame* frame);
    void cancelRevert();
    void revert(float dt);

    gannet::GNRetained<gannet::GNSprite> mSprite;
    gannet::GNRetained<gannet::GNSpriteFrame> mNormalFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mPressedFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mSelectFrame;
    // While pending, the scheduler holds the component.
    bool mRevertPending = false;
};

} // namespace kestrelmoor

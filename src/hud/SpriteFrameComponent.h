#pragma once

// A button's sprite whose frame follows the button: pressed, controller-selected, back to normal a quarter
// of a second after it fired. Its colour and opacity are the sprite's. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/hud/ButtonComponent.h"

namespace kestrelmoor {

class SpriteFrameComponent : public ButtonComponent, public gannet::GNRGBAProtocol {
public:
    static constexpr float kRevertSeconds = 0.25f;

    ~SpriteFrameComponent() override;

    // Frames by name from the shared cache; the pressed and select names may be null. The sprite sits in
    // the middle of the button, which takes the sprite's size when it has none. Without the normal frame
    // there is no sprite (logged). Autoreleased.
    static SpriteFrameComponent* create(gannet::GNNode* button, int priority, const char* normalFrame,
                                        const char* pressedFrame, const char* selectFrame);
    bool init(gannet::GNNode* button, const char* normalFrame, const char* pressedFrame, const char* selectFrame);

    void onSelected() override;
    void onControllerSelected() override;
    void onUnselected(bool activated) override;
    void onActivated() override;

    // Null when the normal frame is not in the cache.
    gannet::GNSprite* getSprite() const { return mSprite; }
    gannet::GNSpriteFrame* getNormalFrame() const { return mNormalFrame; }
    gannet::GNSpriteFrame* getPressedFrame() const { return mPressedFrame; }
    gannet::GNSpriteFrame* getSelectFrame() const { return mSelectFrame; }
    bool isRevertPending() const { return mRevertPending; }
    void setVisible(bool visible);
    bool isVisible() const;

    // Without a sprite the getters answer white and 255 and the setters do nothing.
    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override;
    const gannet::gnColor3B& getDisplayedColor() const override;
    uint8_t getDisplayedOpacity() const override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    // Not kept: reads false.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override;
    void setCascadeColorEnabled(bool enabled) override;
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    bool isCascadeOpacityEnabled() const override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

protected:
    explicit SpriteFrameComponent(int priority) : ButtonComponent(priority) {}
    void show(gannet::GNSpriteFrame* frame);
    void cancelRevert();

private:
    void revert(float dt);

    gannet::GNRetained<gannet::GNSprite> mSprite;
    gannet::GNRetained<gannet::GNSpriteFrame> mNormalFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mPressedFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mSelectFrame;
    // While pending, the scheduler holds the component.
    bool mRevertPending = false;
};

} // namespace kestrelmoor

#pragma once

// A wide menu button drawn from three pieces (left edge, stretched body, mirrored right edge) in a normal,
// a selected and a pressed look, with a caller's label node in the middle. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/menus/MenuButton.h"

namespace kestrelmoor {

class MenuButtonSpriteWithLabel : public MenuButton {
public:
    // The frames of one look of the three pieces.
    struct Look {
        const char* edge;
        const char* body;
    };

    // A width or height of 0 or less is computed from the label and the frames. Anchored at its centre.
    // Autoreleased.
    static MenuButtonSpriteWithLabel* create(Look normal, Look selected, Look pressed, gannet::GNNode* label,
                                             Callback callback, float width = 0.0f, float height = 0.0f);

    gannet::GNNode* getLabel() const { return mLabel.get(); }
    // Replaces the label (may be null) and places the new one.
    void setLabel(gannet::GNNode* label);
    gannet::GNSprite* getLeftEdge() const { return mLeftEdge.get(); }
    gannet::GNSprite* getRightEdge() const { return mRightEdge.get(); }
    gannet::GNSprite* getBody() const { return mBody.get(); }

    void activate() override;
    void onPressed() override;
    void onReleased(bool activated) override;
    void onControllerSelect() override;
    void onControllerUnselect() override;

protected:
    enum class State { Normal, Selected, Pressed };

    // Loads the six frames; false when a normal frame is missing.
    bool initFrames(Look normal, Look selected, Look pressed, Callback callback);
    // The body at the centre stretched to bodyWidth, the edges at left and right; added in the order body,
    // right edge, left edge.
    void placePieces(float width, float height, float bodyWidth, float edgeInset);
    void placeLabel(float x);
    virtual void show(State state);
    float selectedEdgeWidth() const { return mFrames[1].edge->getOriginalSize().width; }
    float normalEdgeWidth() const { return mFrames[0].edge->getOriginalSize().width; }
    float normalBodyHeight() const { return mFrames[0].body->getOriginalSize().height; }

    gannet::GNRetained<gannet::GNNode> mLabel;

private:
    struct Frames {
        gannet::GNRetained<gannet::GNSpriteFrame> edge;
        gannet::GNRetained<gannet::GNSpriteFrame> body;
    };
    bool initWithLooks(Look normal, Look selected, Look pressed, gannet::GNNode* label, Callback callback, float width,
              float height);

    // Normal, selected, pressed.
    Frames mFrames[3];
    gannet::GNRetained<gannet::GNSprite> mLeftEdge;
    gannet::GNRetained<gannet::GNSprite> mRightEdge;
    gannet::GNRetained<gannet::GNSprite> mBody;
    float mLabelX = 0.0f;
};

} // namespace kestrelmoor

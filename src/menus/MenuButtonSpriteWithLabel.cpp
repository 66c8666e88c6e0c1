/*
 * Assembles a button from three sprites and swaps their frames as the button changes state. The
 * frames are loaded first because the measurements read them, then the pieces are placed, then the
 * label. Each state hook runs the base behaviour before show changes the picture, so components
 * and callbacks act ahead of the new look.
 */
#include "src/menus/MenuButtonSpriteWithLabel.h"

#include "src/util/FrameSprite.h"

namespace kestrelmoor {

namespace {

// A fraction of the button's height: at a height of 100 the label's centre sits at 53, not 50.
constexpr float kLabelHeight = 0.53f;

} // namespace

MenuButtonSpriteWithLabel* MenuButtonSpriteWithLabel::create(Look normal, Look selected, Look pressed,
                                                             gannet::GNNode* label, Callback callback, float width,
                                                             float height) {
    return gannet::gnCreateAutoreleased<MenuButtonSpriteWithLabel>([&](MenuButtonSpriteWithLabel* button) {
        return button->initWithLooks(normal, selected, pressed, label, std::move(callback), width, height);
    });
}

bool MenuButtonSpriteWithLabel::initFrames(Look normal, Look selected, Look pressed, Callback callback) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    // The order must match the State enum, because show uses the state's value as an index into
    // mFrames.
    const Look looks[3] = {normal, selected, pressed};
    for (int i = 0; i < 3; ++i) {
        mFrames[i].edge = frameNamed(looks[i].edge);
        mFrames[i].body = frameNamed(looks[i].body);
        // A missing selected or pressed look falls back to the normal one.
        if (!mFrames[i].edge || !mFrames[i].body) {
            if (i == 0) {
                return false;
            }
            // The whole pair is replaced even if just one frame is missing, so edge and body come
            // from the same look.
            mFrames[i] = mFrames[0];
        }
    }
    setActivateCallback(std::move(callback));
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    return true;
}

bool MenuButtonSpriteWithLabel::initWithLooks(Look normal, Look selected, Look pressed, gannet::GNNode* label,
                                     Callback callback, float width, float height) {
    if (!initFrames(normal, selected, pressed, std::move(callback))) {
        return false;
    }
    mLabel = label;
    const float edge = selectedEdgeWidth();
    const float labelWidth = label ? label->getContentSize().width : 0.0f;
    // With a selected edge of 20 and a label of 100 the width becomes 140, and the body below is
    // stretched to 140 - 40 = 100.
    const float w = width > 0.0f ? width : 2.0f * edge + labelWidth;
    const float h = height > 0.0f ? height : normalBodyHeight();
    placePieces(w, h, w - 2.0f * edge, 0.0f);
    placeLabel(w * 0.5f);
    return true;
}

void MenuButtonSpriteWithLabel::placePieces(float width, float height, float bodyWidth, float edgeInset) {
    setContentSize(gannet::GNSize(width, height));
    mBody = gannet::GNSprite::createWithSpriteFrame(mFrames[0].body);
    mBody->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mBody->setPosition(gannet::GNPoint(width * 0.5f, height * 0.5f));
    // Scaled relative to the frame's own width: a body frame of 50 stretched to 100 gets a scale
    // of 2.
    mBody->setScaleX(bodyWidth / mBody->getContentSize().width);
    mRightEdge = gannet::GNSprite::createWithSpriteFrame(mFrames[0].edge);
    mRightEdge->setFlipX(true);
    mRightEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mRightEdge->setPosition(gannet::GNPoint(width - edgeInset, height * 0.5f));
    mLeftEdge = gannet::GNSprite::createWithSpriteFrame(mFrames[0].edge);
    mLeftEdge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mLeftEdge->setPosition(gannet::GNPoint(edgeInset, height * 0.5f));
    addChild(mBody.get());
    addChild(mRightEdge.get());
    addChild(mLeftEdge.get());
}

void MenuButtonSpriteWithLabel::placeLabel(float x) {
    // Remembered even without a label, so that setLabel can later place one at the same spot.
    mLabelX = x;
    if (!mLabel) {
        return;
    }
    mLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mLabel->setPosition(gannet::GNPoint(x, getContentSize().height * kLabelHeight));
    // A label that already has a parent is moved but not added a second time.
    if (!mLabel->getParent()) {
        addChild(mLabel.get());
    }
}

// The old label leaves the tree before the new one takes its place. The button keeps its size, so
// a wider label does not widen the pieces.
void MenuButtonSpriteWithLabel::setLabel(gannet::GNNode* label) {
    if (mLabel) {
        mLabel->removeFromParentAndCleanup(true);
    }
    mLabel = label;
    placeLabel(mLabelX);
}

void MenuButtonSpriteWithLabel::show(State state) {
    const Frames& frames = mFrames[static_cast<int>(state)];
    mBody->setDisplayFrame(frames.body.get());
    mLeftEdge->setDisplayFrame(frames.edge.get());
    mRightEdge->setDisplayFrame(frames.edge.get());
}

void MenuButtonSpriteWithLabel::activate() {
    // The callback may remove the button from its scene; this reference keeps it alive until show
    // has run.
    gannet::GNRetained<MenuButton> keep(this);
    MenuButton::activate();
    show(State::Normal);
}

void MenuButtonSpriteWithLabel::onPressed() {
    MenuButton::onPressed();
    show(State::Pressed);
}

void MenuButtonSpriteWithLabel::onReleased(bool activated) {
    MenuButton::onReleased(activated);
    // After an activation the look was already reset.
    if (!activated) {
        show(State::Normal);
    }
}

void MenuButtonSpriteWithLabel::onControllerSelect() {
    MenuButton::onControllerSelect();
    show(State::Selected);
}

void MenuButtonSpriteWithLabel::onControllerUnselect() {
    MenuButton::onControllerUnselect();
    show(State::Normal);
}

} // namespace kestrelmoor

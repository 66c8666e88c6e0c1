/*
 * Builds a text box from a label, two mirrored copies of one frame image and, for warnings, an
 * icon. Both init methods make the label first, because the frame's height, and for plain texts
 * its width too, follows from the label's measured size. The label is drawn enlarged by the text
 * scale and shrunk back, and its content size is rewritten in unscaled units that the layout code
 * reads. Later, setText changes only the label and visibility; relayout must follow for the frame
 * to fit.
 */
#include "src/hud/Subtitle.h"

#include "gannet/base/GNDirector.h"
#include "src/util/FontTable.h"
#include "src/util/Resolution.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

enum Tag { kLeftHalfTag = 0, kRightHalfTag = 1, kLabelTag = 2 };
// Font type of every subtitle text.
constexpr int kSubtitleFont = 3;
// Added once to a label side, so it covers both edges together: a label 100 wide gets a frame
// width of 110.
constexpr float kPadding = 10.0f;

// Never below 1, so dividing by it is defined and a small factor cannot shrink the drawn font.
float textScale() {
    return static_cast<float>(std::max(labelScaleFactor, 1));
}

} // namespace

Subtitle* Subtitle::create(const std::string& text, int style, bool centred, bool wide, float fontSize,
                           float width) {
    return gannet::gnCreateAutoreleased<Subtitle>([&](Subtitle* subtitle) {
        return subtitle->initWithText(text, style, centred, wide, fontSize, width);
    });
}

Subtitle* Subtitle::createWarning(const std::string& text, float fontSize, float width) {
    return gannet::gnCreateAutoreleased<Subtitle>(
        [&](Subtitle* subtitle) { return subtitle->initWarning(text, fontSize, width); });
}

// Each half is anchored on its inner edge, the left one at its right side and the mirrored one at
// its left, so giving both the same position joins them there. If either is missing both are
// dropped, which lets the init methods test the left half alone. The pointers are plain because
// the halves live on as children of this node.
void Subtitle::addFrameHalves() {
    mLeftHalf = frameSpriteOrNull("PopupComment");
    mRightHalf = frameSpriteOrNull("PopupComment");
    if (!mLeftHalf || !mRightHalf) {
        mLeftHalf = mRightHalf = nullptr;
        return;
    }
    mLeftHalf->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mRightHalf->setFlipX(true);
    mRightHalf->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    addChild(mLeftHalf, 0, kLeftHalfTag);
    addChild(mRightHalf, 0, kRightHalfTag);
}

// Both halves stand at the centre and stretch outwards from it. The vertical scale is wanted
// height over image height: 40 over 80 gives 0.5. A scaleX of 0 keeps the horizontal stretch set
// earlier.
void Subtitle::placeFrameHalves(float width, float height, float scaleX) {
    for (gannet::GNSprite* half : {mLeftHalf, mRightHalf}) {
        if (half) {
            half->setPosition(gannet::GNPoint(width * 0.5f, height * 0.5f));
            half->setScaleY(height / half->getContentSize().height);
            if (scaleX > 0.0f) {
                half->setScaleX(scaleX);
            }
        }
    }
}

// The anchor sits a tenth up the box, at 23% of the window height. In a window 320 high, a box 40
// high is anchored at 73.6 and its lower edge lies at 69.6.
void Subtitle::placeNearTheBottom(float width, float height) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    setAnchorPoint(gannet::GNPoint(0.5f, 0.1f));
    setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.23f));
    setContentSize(gannet::GNSize(width, height));
}

// Draws the text k times larger and scales the node by 1/k, which keeps it sharp at the same size
// on screen. With k at 2, font size 9 is drawn at 18, and a measured 200 by 40 is stored as 100 by
// 20. The height of 0 leaves the height to the text. Empty text hides the whole box, not just the
// label.
void Subtitle::makeLabel(const std::string& text, float fontSize, float width, gannet::GNTextAlignment alignment) {
    const float k = textScale();
    mLabel = gannet::GNLabelTTF::create(text.c_str(), getFontName(kSubtitleFont), fontSize * k,
                                        gannet::GNSize(width * k, 0.0f), alignment);
    mLabel->setScale(1.0f / k);
    const gannet::GNSize size = mLabel->getContentSize();
    mLabel->setContentSize(gannet::GNSize(size.width / k, size.height / k));
    mLabel->setColor(gannet::gnColor3B{255, 255, 255});
    setVisible(!text.empty());
}

bool Subtitle::initWithText(const std::string& text, int style, bool centred, bool wide, float fontSize,
                            float width) {
    if (!init()) {
        return false;
    }
    mStyle = style;
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    addFrameHalves();
    const float halfWidth = mLeftHalf ? mLeftHalf->getContentSize().width : 0.0f;
    if (width == 0.0f) {
        // With an image 100 wide the wide choice is 100 * 2.2 * 0.8 = 176.
        width = wide ? halfWidth * 2.2f * 0.8f : window.width;
    }
    makeLabel(text, fontSize, width, centred ? gannet::kGNTextAlignmentCenter : gannet::kGNTextAlignmentLeft);
    const gannet::GNSize labelSize = mLabel->getContentSize();
    const float frameWidth = std::trunc(labelSize.width + kPadding);
    const float frameHeight = std::trunc(labelSize.height + kPadding);
    // Half the label plus a tenth must fit into one half of the frame, which is never squeezed
    // below its natural width. With halves 100 wide, a label of 300 gives 1.65, while one of 150
    // gives 0.825 and so stays at 1.
    const float scaleX = halfWidth > 0.0f ? std::max(labelSize.width * 0.5f * 1.1f / halfWidth, 1.0f) : 1.0f;
    placeFrameHalves(frameWidth, frameHeight, scaleX);
    const float k = textScale();
    mLabel->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    // With a text scale of 1, a label of 100 by 20 has a frame of 110 by 30 and hangs from (55,
    // 25), 5 below the top.
    mLabel->setPosition(gannet::GNPoint(std::trunc(frameWidth / k) * 0.5f, frameHeight - 5.0f * k));
    addChild(mLabel, 1, kLabelTag);
    placeNearTheBottom(frameWidth, frameHeight);
    return true;
}

// Here the width fixes the frame and the text wraps inside it, so only the height follows the
// label. With halves 100 wide and a width of 0, the frame is 200 wide and the text column (200 -
// 10) * 0.6 = 114. At a text scale of 1 the column starts at 56, to the right of the icon centred
// at 35.
bool Subtitle::initWarning(const std::string& text, float fontSize, float width) {
    if (!init()) {
        return false;
    }
    mStyle = kWarningStyle;
    addFrameHalves();
    const float halfWidth = mLeftHalf ? mLeftHalf->getContentSize().width : 0.0f;
    if (width == 0.0f) {
        width = halfWidth * 2.0f;
    }
    makeLabel(text, fontSize, (width - kPadding) * 0.6f, gannet::kGNTextAlignmentLeft);
    const float frameHeight = mLabel->getContentSize().height + kPadding;
    const float scaleX = halfWidth > 0.0f ? std::max(width * 0.5f / halfWidth, 1.0f) : 1.0f;
    placeFrameHalves(width, frameHeight, scaleX);
    const float k = textScale();
    mLabel->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mLabel->setPosition(gannet::GNPoint(width / k * 0.28f, frameHeight / k - 5.0f));
    addChild(mLabel, 1, kLabelTag);
    mIcon = frameSpriteOrNull("Warning");
    // A missing icon is no failure; the warning then shows its text alone.
    if (mIcon) {
        mIcon->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mIcon->setPosition(gannet::GNPoint(width * 0.175f, frameHeight * 0.48f));
        // An icon about as tall as the frame would touch its edges: 40 high in a frame of 45, it
        // is shrunk to 28. A difference of 10 or more leaves it at full size.
        if (std::fabs(mIcon->getContentSize().height - frameHeight) < 10.0f) {
            mIcon->setScale(0.7f);
        }
        addChild(mIcon, 1);
    }
    placeNearTheBottom(width, frameHeight);
    return true;
}

void Subtitle::setText(const std::string& text) {
    // The label sizes itself anew only when the text changes.
    if (text != mLabel->getString()) {
        // Dividing on unchanged text would shrink the stored size again: with k at 2, a width of
        // 100 would become 50.
        const float k = textScale();
        mLabel->setString(text.c_str());
        const gannet::GNSize size = mLabel->getContentSize();
        mLabel->setContentSize(gannet::GNSize(size.width / k, size.height / k));
    }
    setVisible(!text.empty());
}

std::string Subtitle::getText() const {
    return mLabel->getString();
}

// Passes 0 as scaleX, so the halves keep their horizontal stretch and only their height and
// meeting point change. The node's position and anchor stay, so nine tenths of any added height
// goes upwards.
void Subtitle::relayout() {
    const gannet::GNSize labelSize = mLabel->getContentSize();
    const float frameWidth = std::trunc(labelSize.width + kPadding);
    const float frameHeight = std::trunc(labelSize.height + kPadding);
    mLabel->setPosition(gannet::GNPoint(frameWidth * 0.5f, frameHeight - 5.0f));
    placeFrameHalves(frameWidth, frameHeight, 0.0f);
    setContentSize(gannet::GNSize(frameWidth, frameHeight));
}

// Sets every part directly; the null test covers a missing frame and boxes without an icon.
void Subtitle::setOpacity(uint8_t opacity) {
    gannet::GNNodeRGBA::setOpacity(opacity);
    for (gannet::GNRGBAProtocol* part : std::initializer_list<gannet::GNRGBAProtocol*>{
             mLeftHalf, mRightHalf, mLabel.get(), mIcon.get()}) {
        if (part) {
            part->setOpacity(opacity);
        }
    }
}

} // namespace kestrelmoor

namespace kestrelmoor {

// The label speaks for the whole box, as setOpacity gives all parts the same value.
uint8_t Subtitle::getOpacity() const {
    return mLabel ? mLabel->getOpacity() : gannet::GNNodeRGBA::getOpacity();
}

// The base node is not told, so a tint set before the label exists is dropped.
void Subtitle::setColor(const gannet::gnColor3B& color) {
    if (mLabel) {
        mLabel->setColor(color);
    }
}

const gannet::gnColor3B& Subtitle::getColor() const {
    return mLabel ? mLabel->getColor() : gannet::GNNodeRGBA::getColor();
}

} // namespace kestrelmoor

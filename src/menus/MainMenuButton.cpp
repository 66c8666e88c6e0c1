/*
 * Builds a menu button from a plate, an optional icon and a caption drawn twice, as coloured text
 * one point above a black shadow. initWithCaption sets up all the parts. After that, the press
 * handlers run the base class behaviour first and then move the caption through pushCaption, which
 * relies on both labels existing.
 */
#include "src/menus/MainMenuButton.h"

#include "src/hud/SpriteFrameComponent.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

namespace {
// A caption wider than this share of the plate is scaled down.
constexpr float kCaptionShare = 0.64f;
// Share of the plate's height at which the icon and the caption's shadow are centred: 52 on a
// plate 100 high.
constexpr float kCaptionHeight = 0.52f;
const gannet::gnColor3B kCaptionColour{242, 233, 195};
} // namespace

MainMenuButton* MainMenuButton::create(const std::string& caption, const std::string& iconFrame, Callback callback,
                                       bool back) {
    return gannet::gnCreateAutoreleased<MainMenuButton>([&](MainMenuButton* button) {
        return button->initWithCaption(caption, iconFrame, std::move(callback), back);
    });
}

bool MainMenuButton::initWithCaption(const std::string& caption, const std::string& iconFrame, Callback callback,
                                     bool back) {
    // The family name is the normal frame; its pressed and selected frames add a suffix, as in
    // ButtonNewPlayPressed.
    const std::string family = back ? "ButtonNewBack" : "ButtonNewPlay";
    if (!init() || !initWithLook(SpriteFrameComponent::create(this, 0, family.c_str(), (family + "Pressed").c_str(),
                                                              (family + "Select").c_str()),
                                 std::move(callback))) {
        return false;
    }
    const gannet::GNSize size = getContentSize();
    if (!iconFrame.empty()) {
        const std::string pressed = iconFrame + "Pressed";
        // The pressed frame also serves as the selected one. An icon that cannot be made is left
        // out and the button still works, whereas a missing label fails the whole init.
        SpriteFrameComponent* icon =
            SpriteFrameComponent::create(this, 0, iconFrame.c_str(), pressed.c_str(), pressed.c_str());
        if (icon) {
            addComponent(icon);
            mIconSprite = icon->getSprite();
            if (mIconSprite) {
                mIconSprite->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
                mIconSprite->setPosition(gannet::GNPoint(15.0f, kCaptionHeight * size.height));
            }
        }
    }
    const float fontSize = static_cast<float>(getFontSize(2));
    mShadowLabel = gannet::GNLabelTTF::create(caption.c_str(), getFontName(2), fontSize, gannet::GNSizeZero,
                                              gannet::kGNTextAlignmentLeft);
    mTextLabel = gannet::GNLabelTTF::create(caption.c_str(), getFontName(2), fontSize, gannet::GNSizeZero,
                                            gannet::kGNTextAlignmentLeft);
    if (!mShadowLabel || !mTextLabel) {
        return false;
    }
    // Both labels share text and font, so measuring one is enough. On a plate 300 wide the limit
    // is 192, so a caption 240 wide is scaled by 0.8; an empty one keeps 1 and never divides by
    // zero.
    const float width = mShadowLabel->getContentSize().width;
    const float scale = width > kCaptionShare * size.width ? kCaptionShare * size.width / width : 1.0f;
    // Centres the caption between x = 45 and the right edge, leaving the left for the icon: 172.5
    // on a plate 300 wide.
    const gannet::GNPoint place((size.width + 45.0f) / 2.0f, kCaptionHeight * size.height);
    mShadowLabel->setColor(gannet::gnColor3B{0, 0, 0});
    mShadowLabel->setOpacity(kShadowOpacity);
    for (gannet::GNLabelTTF* label : {mShadowLabel.get(), mTextLabel.get()}) {
        label->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        label->setScale(scale);
    }
    mShadowLabel->setPosition(place);
    mTextLabel->setColor(kCaptionColour);
    mTextLabel->setPosition(gannet::GNPoint(place.x, place.y + 1.0f));
    addChild(mShadowLabel.get());
    addChild(mTextLabel.get());
    return true;
}

// The shadow never moves, so its height is the reference and repeated calls do not add up.
void MainMenuButton::pushCaption(bool down) {
    const float y = mShadowLabel->getPositionY();
    mTextLabel->setPositionY(down ? y : y + 1.0f);
    mShadowLabel->setVisible(!down);
}

void MainMenuButton::activate() {
    MenuButtonSprite::activate();
    pushCaption(true);
}

void MainMenuButton::onPressed() {
    MenuButtonSprite::onPressed();
    pushCaption(true);
}

void MainMenuButton::onReleased(bool activated) {
    MenuButtonSprite::onReleased(activated);
    pushCaption(false);
}

void MainMenuButton::setOpacity(uint8_t opacity) {
    mTextLabel->setOpacity(opacity);
    // Higher values leave the shadow alone, so a fade cannot make it denser than kShadowOpacity.
    if (opacity <= kShadowOpacity) {
        mShadowLabel->setOpacity(opacity);
    }
    spreadOpacity(opacity, mShadowLabel.get());
}

} // namespace kestrelmoor

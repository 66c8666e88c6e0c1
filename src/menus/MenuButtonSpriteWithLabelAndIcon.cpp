/*
 * Extends the three-piece button with an icon at one end, whose frame follows the same states. It
 * reuses the base class's frame loading and placing but computes its own width, leaving room for
 * the icon, and adds the icon last. Colour and opacity are written straight to the pieces and read
 * back from the icon, so the button's own node stores neither.
 */
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

#include <string>

namespace kestrelmoor {

namespace {
constexpr float kIconHeight = 0.55f;
}

MenuButtonSpriteWithLabelAndIcon* MenuButtonSpriteWithLabelAndIcon::create(Look normal, Look selected, Look pressed,
                                                                           gannet::GNNode* label, const char* iconFrame,
                                                                           bool iconOnTheRight, Callback callback) {
    return gannet::gnCreateAutoreleased<MenuButtonSpriteWithLabelAndIcon>(
        [&](MenuButtonSpriteWithLabelAndIcon* button) {
            return button->initWithIcon(normal, selected, pressed, label, iconFrame, iconOnTheRight, std::move(callback));
        });
}

bool MenuButtonSpriteWithLabelAndIcon::initWithIcon(Look normal, Look selected, Look pressed, gannet::GNNode* label,
                                            const char* iconFrame, bool iconOnTheRight, Callback callback) {
    // The null test comes first because the name is later turned into a std::string, which must
    // not be built from null.
    if (!iconFrame || !initFrames(normal, selected, pressed, std::move(callback))) {
        return false;
    }
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    mIconFrame = cache->spriteFrameByName(iconFrame);
    if (!mIconFrame) {
        return false;
    }
    // May be null, in which case show keeps the plain icon in every state.
    mIconPressedFrame = cache->spriteFrameByName((std::string(iconFrame) + "Pressed").c_str());
    mLabel = label;
    const float icon = mIconFrame->getOriginalSize().width;
    const float edge = selectedEdgeWidth();
    const float inset = edge - normalEdgeWidth();
    // With an icon of 30, a selected edge of 20, a normal edge of 16 and a label of 100, inset is
    // 4, the width 30 + 60 + 100 = 190 and the body 190 - 40 - 2 = 148.
    const float w = icon + 3.0f * edge + (label ? label->getContentSize().width : 0.0f);
    const float h = normalBodyHeight();
    placePieces(w, h, w - 2.0f * edge - inset * 0.5f, 1.0f);
    // The label is centred in the width the icon leaves: at 190 with an icon of 30 that is 80 for
    // an icon on the right and 110 for one on the left.
    placeLabel(iconOnTheRight ? (w - icon) * 0.5f : icon + (w - icon) * 0.5f);
    mIcon = gannet::GNSprite::createWithSpriteFrame(mIconFrame.get());
    mIcon->setAnchorPoint(gannet::GNPoint(iconOnTheRight ? 1.0f : 0.0f, 0.5f));
    const float iconX = edge * 0.5f + inset;
    mIcon->setPosition(gannet::GNPoint(iconOnTheRight ? w - iconX : iconX, h * kIconHeight));
    addChild(mIcon.get());
    return true;
}

void MenuButtonSpriteWithLabelAndIcon::show(State state) {
    MenuButtonSpriteWithLabel::show(state);
    const bool pressedIcon = state != State::Normal && mIconPressedFrame;
    mIcon->setDisplayFrame(pressedIcon ? mIconPressedFrame.get() : mIconFrame.get());
}

// A null label is harmless here, since dynamic_cast turns null into null and the piece is skipped.
// A label set later does not inherit values applied before it.
template <typename Apply> void MenuButtonSpriteWithLabelAndIcon::forEachPiece(Apply apply) {
    for (gannet::GNNode* piece : {static_cast<gannet::GNNode*>(getBody()), static_cast<gannet::GNNode*>(getLeftEdge()),
                                  static_cast<gannet::GNNode*>(getRightEdge()), static_cast<gannet::GNNode*>(mIcon.get()),
                                  mLabel.get()}) {
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(piece)) {
            apply(rgba);
        }
    }
}

void MenuButtonSpriteWithLabelAndIcon::setColor(const gannet::gnColor3B& color) {
    forEachPiece([&color](gannet::GNRGBAProtocol* piece) { piece->setColor(color); });
}

void MenuButtonSpriteWithLabelAndIcon::setOpacity(uint8_t opacity) {
    forEachPiece([opacity](gannet::GNRGBAProtocol* piece) { piece->setOpacity(opacity); });
}

} // namespace kestrelmoor

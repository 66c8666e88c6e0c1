/*
 * Puts a controller button's glyph on a menu button and decides when it is visible. create looks
 * the letter up in a table for its code, frame and default offset, then hides the glyph if no
 * controller is connected. After that an attached glyph follows the connection alone, while an
 * unattached one also follows the button's selection. The callbacks rely on the connection state
 * remembered from the last change.
 */
#include "src/hud/ControllerButtonComponent.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/ControllerManager.h"
#include "src/menus/MenuButton.h"

namespace kestrelmoor {

namespace {

struct Glyph {
    char letter;
    const char* frame;
    int code;
    float offsetX;
    float offsetY;
};

// Upper and lower case share a code and differ in frame only for A and X. The offsets run from the
// button's centre to the glyph's centre.
constexpr Glyph kGlyphs[] = {
    {'A', "hud_console_button_A_2.png", 6, -24.0f, -16.0f}, {'a', "hud_console_button_A.png", 6, -24.0f, -16.0f},
    {'X', "hud_console_button_X_2.png", 7, -24.0f, -16.0f}, {'x', "hud_console_button_X.png", 7, -24.0f, -16.0f},
    {'B', "hud_console_button_B.png", 8, 24.0f, -16.0f},    {'b', "hud_console_button_B.png", 8, 24.0f, -16.0f},
    {'Y', "hud_console_button_Y.png", 5, 24.0f, -16.0f},    {'y', "hud_console_button_Y.png", 5, 24.0f, -16.0f},
    {'L', "hud_console_button_L_2.png", 9, 0.0f, -16.0f},   {'l', "hud_console_button_L_2.png", 9, 0.0f, -16.0f},
    {'R', "hud_console_button_R_2.png", 10, 0.0f, -16.0f},  {'r', "hud_console_button_R_2.png", 10, 0.0f, -16.0f},
};

// Above everything else on the button.
constexpr int kGlyphZ = 99999;

} // namespace

ControllerButtonComponent* ControllerButtonComponent::create(MenuButton* button, char letter, bool attach,
                                                             bool flipX, float offsetX, float offsetY, float scale) {
    auto* component = new ControllerButtonComponent(button);
    component->autorelease();
    gannet::GNSpriteFrame* frame = nullptr;
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.letter == letter) {
            component->mButtonCode = glyph.code;
            frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(glyph.frame);
            // The table offset applies only when both values are 0, so an offset of (0, 5) is kept
            // as given. On a 100 by 60 button, 'A' without offsets lands at (26, 14).
            if (attach && offsetX == 0.0f && offsetY == 0.0f) {
                offsetX = glyph.offsetX;
                offsetY = glyph.offsetY;
            }
            break;
        }
    }
    // Null for an unknown letter or a frame the cache lacks; in the second case the button code is
    // still set. An unattached glyph is created but not added to the button here, and its offsets,
    // flip and scale are ignored.
    if (frame) {
        component->mGlyph = gannet::GNSprite::createWithSpriteFrame(frame);
        component->mGlyph->setVisible(attach);
        if (attach && button) {
            const gannet::GNSize size = button->getContentSize();
            component->mGlyph->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            component->mGlyph->setPosition(
                gannet::GNPoint(offsetX + size.width * 0.5f, offsetY + size.height * 0.5f));
            component->mGlyph->setFlipX(flipX);
            component->mGlyph->setScale(scale);
            button->addChild(component->mGlyph.get(), kGlyphZ);
        }
    }
    component->mAttached = attach;
    // Only peeks, so a manager that does not exist yet counts as no controller.
    ControllerManager* controllers = ControllerManager::peekSharedInstance();
    component->mConnected = controllers && controllers->isControllerConnected();
    if (!component->mConnected) {
        component->showGlyph(false);
    }
    return component;
}

void ControllerButtonComponent::showGlyph(bool shown) {
    if (mGlyph) {
        mGlyph->setVisible(shown);
    }
}

// An attached glyph is left alone here and in onUnselected, since it stays visible for as long as
// a controller is connected.
void ControllerButtonComponent::onSelected() {
    if (!mAttached && mConnected) {
        showGlyph(true);
    }
}

void ControllerButtonComponent::onUnselected(bool /*activated*/) {
    if (!mAttached && mConnected) {
        showGlyph(false);
    }
}

void ControllerButtonComponent::onControllerConnectionChanged(bool connected) {
    if (connected == mConnected) {
        return;
    }
    // Losing the controller hides the glyph in either mode. On connecting, an unattached glyph
    // appears only if its button is already selected, because no onSelected call would follow to
    // show it.
    showGlyph(connected && ((mButton && mButton->isControllerSelected()) || mAttached));
    mConnected = connected;
}

} // namespace kestrelmoor

/*
 * Builds toggle buttons from a Look and manages the ones that several holders share. Creation adds
 * the optional parts in turn: controller hint, icon, cost badge with its price, and block
 * component. Child and component tags are how other code finds these parts again, so they must
 * stay unique within a button. Shared buttons go through retainShared and releaseShared in pairs,
 * with a holder count deciding when the pointer is dropped.
 */
#include "src/hud/InteractionButton.h"

#include "gannet/base/GNAssert.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/support/GNLog.h"
#include "src/hud/GlobalHud.h"
#include "src/util/Resolution.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <string>

namespace kestrelmoor {

namespace {

const char* const kDigitsImage = "gfx/numbers.PNG";

void addBadgeIcon(MenuButtonToggleSprite* button, const char* frame, const char* greyFrame, int32_t tag) {
    gannet::GNSprite* icon = frameSpriteOrNull(frame);
    if (!icon) {
        return;
    }
    const gannet::GNSize size = button->getContentSize();
    icon->setScale(0.9f);
    icon->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    // Near the top right corner: on a button of 80 by 80 the icon's centre is at (73, 68).
    icon->setPosition(gannet::GNPoint(size.width - 7.0f, size.height - 12.0f));
    if (gannet::GNSprite* grey = frameSpriteOrNull(greyFrame)) {
        grey->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        grey->setPosition(gannet::GNPoint(0.0f, 0.0f));
        // The grey picture starts transparent on top of the coloured one.
        // InteractionButtonBar::updateCostBadges looks for it as the icon's first child and
        // changes only its opacity, so no other child may be added before it.
        grey->setOpacity(0);
        icon->addChild(grey);
    }
    button->addChild(icon, 0, tag);
}

} // namespace

InteractionButton::PriceCells InteractionButton::getPriceCells(int32_t graphicsFactor) {
    // Zero and negative factors count as 1. Factor 2 gives cells of 12 by 18 at scale 0.4, so a
    // digit appears at 4.8 by 7.2, the same as with factor 1.
    const int32_t g = graphicsFactor > 0 ? graphicsFactor : 1;
    return {static_cast<uint32_t>(6 * g), static_cast<uint32_t>(9 * g), 0.8f / static_cast<float>(g)};
}

SpriteFrameToggleComponent* InteractionButton::getIcon(MenuButtonToggleSprite* button) {
    // The cast also yields null when the tag belongs to a component of another type.
    return button ? dynamic_cast<SpriteFrameToggleComponent*>(button->getComponentByTag(kIconComponentTag)) : nullptr;
}

MenuButtonToggleSprite* InteractionButton::create(const Look& look, MenuButton::Callback callback) {
    MenuButtonToggleSprite* button = MenuButtonToggleSprite::create("ButtonMiddle", "ButtonMiddlePressed",
                                                                    "ButtonMiddleSelect", std::move(callback));
    if (!button) {
        return nullptr;
    }
    button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    button->setVisible(false);
    button->setTag(look.tag);
    if (look.controllerHint) {
        button->addComponent(ControllerButtonComponent::create(button, 'a', false, false, 0.0f, 0.0f, 1.0f));
    }
    if (look.silent) {
        button->removeSoundComponents();
    }
    // Tests the first character, so a Look without an icon needs an empty string here; a null
    // pointer would be dereferenced.
    if (*look.inactiveFrame) {
        SpriteFrameToggleComponent* icon =
            SpriteFrameToggleComponent::create(button, 0, look.inactiveFrame, look.activeFrame, look.activeFrame);
        button->addComponentWithTag(icon, kIconComponentTag);
        gannet::GNSprite* sprite = icon ? icon->getSprite() : nullptr;
        if (look.scaleIcon && sprite) {
            const gannet::GNSize size = button->getContentSize();
            const gannet::GNSize iconSize = sprite->getContentSize();
            // Guards the divisions below. For a button of 90 by 90 and an icon of 50 by 40 the
            // ratios are 2 and 2.5, so the scale is 2 and the icon keeps its proportions.
            if (iconSize.width > 0.0f && iconSize.height > 0.0f) {
                sprite->setScale(std::min((size.width + 10.0f) / iconSize.width,
                                          (size.height + 10.0f) / iconSize.height));
            }
        }
    }
    // A price without a badge is not shown, since the label is made only in this branch.
    if (look.badge != Badge::None) {
        if (look.badge == Badge::Gold) {
            addBadgeIcon(button, "costGold", "costGoldGray", kGoldIconTag);
        } else if (look.badge == Badge::Supplies) {
            addBadgeIcon(button, "costSupplies", "costSuppliesGray", kSuppliesIconTag);
        } else {
            addBadgeIcon(button, "costAmmo", "costAmmoGray", kAmmunitionIconTag);
        }
        const PriceCells cells = getPriceCells(atlasScaleFactor);
        // Without the digits image the badge shows no number.
        const bool digits = gannet::GNTextureCache::sharedTextureCache()->addImage(kDigitsImage) != nullptr;
        if (gannet::GNLabelAtlas* price =
                digits ? gannet::GNLabelAtlas::create("00", kDigitsImage, cells.width, cells.height, '0') : nullptr) {
            const gannet::GNSize size = button->getContentSize();
            // The label's text is also the price that updateCostBadges reads back as a number, so
            // it must stay plain digits.
            price->setString(std::to_string(look.price).c_str());
            price->setScale(cells.scale);
            price->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            price->setPosition(gannet::GNPoint(size.width - 6.0f, size.height - 6.0f));
            button->addChild(price, 0, kPriceLabelTag);
        }
    }
    if (look.blockable) {
        // Starts with the HUD current at build time; InteractionButtonBar::showButtons later sets
        // its own. The button gets the component twice, in its component list and as a direct
        // pointer that the bar reads.
        BlockButtonComponent* block = BlockButtonComponent::create(button, GlobalHud::current());
        button->addComponent(block);
        button->setBlockButtonComponent(block);
    }
    return button;
}

MenuButtonToggleSprite* InteractionButton::retainShared(Shared& shared,
                                                        const std::function<MenuButtonToggleSprite*()>& build) {
    // When building fails nothing is counted, and the next caller tries again.
    if (!shared.button) {
        shared.button = build();
        shared.holders = 0;
        if (!shared.button) {
            return nullptr;
        }
    } else if (shared.button->retainCount() == 0) {
        gannet::gnLogError("Assert failed: %s", "reference count should greater than 0");
    }
    // One reference per holder, matched by one release in releaseShared. Two holders leave the
    // count at 2, and the pointer is cleared on the second release.
    shared.button->retain();
    ++shared.holders;
    return shared.button;
}

void InteractionButton::releaseShared(Shared& shared) {
    // A surplus release is ignored, so it cannot take away a reference that someone else owns.
    if (!shared.button || shared.holders <= 0) {
        return;
    }
    // The local copy is needed because the shared pointer is cleared before the reference is given
    // up.
    MenuButtonToggleSprite* button = shared.button;
    if (--shared.holders == 0) {
        shared.button = nullptr;
    }
    button->release();
}

} // namespace kestrelmoor

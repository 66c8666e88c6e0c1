/*
 * Shows a label node as a child and gives feedback through it: pressing and releasing run a short
 * scale action on the item, and disabling recolours the label. Both zooms share one tag, so a new
 * one replaces the one running. Text and colour are reached by dynamic cast, so a node without
 * those interfaces is still shown but is left unchanged by such calls.
 */
#include "gannet/menu_nodes/GNMenuItemLabel.h"

#include "gannet/actions/GNScaleTo.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/label_nodes/GNLabelProtocol.h"

namespace gannet {

namespace {

// The tag of the zoom action while the item is pressed.
constexpr int kZoomActionTag = static_cast<int>(0xC0C05002u);
constexpr float kZoomDuration = 0.1f;
constexpr float kZoomFactor = 1.2f;

} // namespace

GNMenuItemLabel* GNMenuItemLabel::create(GNNode* label) {
    return create(label, nullptr, nullptr);
}

GNMenuItemLabel* GNMenuItemLabel::create(GNNode* label, GNObject* target, SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItemLabel>(
        [&](GNMenuItemLabel* item) { return item->initWithLabel(label, target, selector); });
}

bool GNMenuItemLabel::initWithLabel(GNNode* label, GNObject* target, SEL_MenuHandler selector) {
    initWithTarget(target, selector);
    mOriginalScale = 1.0f;
    mColorBackup = gnWHITE;
    setDisabledColor({126, 126, 126});
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

const gnColor3B& GNMenuItemLabel::getDisabledColor() const {
    return mDisabledColor;
}

void GNMenuItemLabel::setDisabledColor(const gnColor3B& color) {
    // Only stored here: a label already showing the disabled colour keeps the old one until the
    // item is next disabled.
    mDisabledColor = color;
}

GNNode* GNMenuItemLabel::getLabel() const {
    return mLabel;
}

void GNMenuItemLabel::setLabel(GNNode* label) {
    // Adding the label it already shows would make it a child twice and then remove it.
    if (label == mLabel) {
        return;
    }
    if (label) {
        addChild(label);
        label->setAnchorPoint(GNPoint(0, 0));
        setContentSize(label->getContentSize());
    }
    if (mLabel) {
        // The old label goes out after the new one is in; a null label only does this removal and
        // leaves the content size alone.
        removeChild(mLabel, true);
    }
    mLabel = label;
}

void GNMenuItemLabel::setString(const char* text) {
    if (auto* label = dynamic_cast<GNLabelProtocol*>(mLabel)) {
        label->setString(text);
        setContentSize(mLabel->getContentSize());
    }
}

void GNMenuItemLabel::activate() {
    if (!mEnabled) {
        return;
    }
    // Stops every action on the item, not just the tagged zoom, so that the callback finds it at
    // its resting scale.
    stopAllActions();
    setScale(mOriginalScale);
    GNMenuItem::activate();
}

void GNMenuItemLabel::selected() {
    if (!mEnabled) {
        return;
    }
    GNMenuItem::selected();
    // Reading the scale while a zoom runs would take a scale part of the way there as the resting one.
    if (GNAction* running = getActionByTag(kZoomActionTag)) {
        stopAction(running);
    } else {
        mOriginalScale = getScale();
    }
    // With a resting scale of 1 the target is 1.2. A press arriving while the release zoom is at
    // 1.1 still aims at 1.2; taking 1.1 as the resting scale would give 1.32.
    GNAction* zoom = GNScaleTo::create(kZoomDuration, mOriginalScale * kZoomFactor);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void GNMenuItemLabel::unselected() {
    if (!mEnabled) {
        return;
    }
    GNMenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    GNAction* zoom = GNScaleTo::create(kZoomDuration, mOriginalScale);
    // The same tag as the press zoom lets the next press find this one and keep the stored resting
    // scale.
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void GNMenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a change: a second disabling would save the disabled colour as the label's own,
    // and the original would be lost.
    if (mEnabled != enabled) {
        if (auto* label = dynamic_cast<GNRGBAProtocol*>(mLabel)) {
            if (!enabled) {
                mColorBackup = label->getColor();
                label->setColor(mDisabledColor);
            } else {
                label->setColor(mColorBackup);
            }
        }
    }
    // Comes last because the comparison above needs the old flag.
    GNMenuItem::setEnabled(enabled);
}

} // namespace gannet

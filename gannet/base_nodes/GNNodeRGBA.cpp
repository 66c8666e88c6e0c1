#include "gannet/base_nodes/GNNodeRGBA.h"

#include "gannet/base/GNArray.h"

namespace gannet {

GNNodeRGBA::GNNodeRGBA() = default;

GNNodeRGBA::~GNNodeRGBA() = default;

GNNodeRGBA* GNNodeRGBA::create() {
    auto* node = new GNNodeRGBA();
    node->autorelease();
    return node;
}

bool GNNodeRGBA::init() {
    if (!GNNode::init()) {
        return false;
    }
    mDisplayedOpacity = mRealOpacity = 255;
    mDisplayedColor = mRealColor = gnWHITE;
    mCascadeOpacityEnabled = mCascadeColorEnabled = false;
    return true;
}

uint8_t GNNodeRGBA::getOpacity() const {
    return mRealOpacity;
}

uint8_t GNNodeRGBA::getDisplayedOpacity() const {
    return mDisplayedOpacity;
}

void GNNodeRGBA::setOpacity(uint8_t opacity) {
    mDisplayedOpacity = mRealOpacity = opacity;
    if (mCascadeOpacityEnabled) {
        uint8_t parentOpacity = 255;
        auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void GNNodeRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    mDisplayedOpacity = gnMultiplyChannel(mRealOpacity, parentOpacity);
    if (!mCascadeOpacityEnabled || !mChildren) {
        return;
    }
    gnArray* children = mChildren->data;
    for (uint32_t i = 0; i < children->num && children->arr[i]; ++i) {
        if (auto* item = dynamic_cast<GNRGBAProtocol*>(children->arr[i])) {
            item->updateDisplayedOpacity(mDisplayedOpacity);
        }
    }
}

bool GNNodeRGBA::isCascadeOpacityEnabled() const {
    return mCascadeOpacityEnabled;
}

void GNNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    mCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const gnColor3B& GNNodeRGBA::getColor() const {
    return mRealColor;
}

const gnColor3B& GNNodeRGBA::getDisplayedColor() const {
    return mDisplayedColor;
}

void GNNodeRGBA::setColor(const gnColor3B& color) {
    mDisplayedColor = mRealColor = color;
    if (mCascadeColorEnabled) {
        gnColor3B parentColor = gnWHITE;
        auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
        if (parent && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void GNNodeRGBA::updateDisplayedColor(const gnColor3B& parentColor) {
    mDisplayedColor.r = gnMultiplyChannel(mRealColor.r, parentColor.r);
    mDisplayedColor.g = gnMultiplyChannel(mRealColor.g, parentColor.g);
    mDisplayedColor.b = gnMultiplyChannel(mRealColor.b, parentColor.b);
    if (!mCascadeColorEnabled || !mChildren) {
        return;
    }
    gnArray* children = mChildren->data;
    for (uint32_t i = 0; i < children->num && children->arr[i]; ++i) {
        if (auto* item = dynamic_cast<GNRGBAProtocol*>(children->arr[i])) {
            item->updateDisplayedColor(mDisplayedColor);
        }
    }
}

bool GNNodeRGBA::isCascadeColorEnabled() const {
    return mCascadeColorEnabled;
}

void GNNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    mCascadeColorEnabled = cascadeColorEnabled;
}

void GNNodeRGBA::setOpacityModifyRGB(bool value) {
    (void)value;
}

bool GNNodeRGBA::isOpacityModifyRGB() const {
    return false;
}

} // namespace gannet

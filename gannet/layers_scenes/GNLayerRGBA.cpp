#include "gannet/layers_scenes/GNLayerRGBA.h"

#include "gannet/base/GNArray.h"

namespace gannet {

GNLayerRGBA::GNLayerRGBA() = default;

GNLayerRGBA::~GNLayerRGBA() = default;

GNLayerRGBA* GNLayerRGBA::create() {
    auto* layer = new GNLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GNLayerRGBA::init() {
    if (!GNLayer::init()) {
        return false;
    }
    mDisplayedOpacity = mRealOpacity = 255;
    mDisplayedColor = mRealColor = gnWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

uint8_t GNLayerRGBA::getOpacity() const {
    return mRealOpacity;
}

uint8_t GNLayerRGBA::getDisplayedOpacity() const {
    return mDisplayedOpacity;
}

void GNLayerRGBA::setOpacity(uint8_t opacity) {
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

void GNLayerRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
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

bool GNLayerRGBA::isCascadeOpacityEnabled() const {
    return mCascadeOpacityEnabled;
}

void GNLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    mCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const gnColor3B& GNLayerRGBA::getColor() const {
    return mRealColor;
}

const gnColor3B& GNLayerRGBA::getDisplayedColor() const {
    return mDisplayedColor;
}

void GNLayerRGBA::setColor(const gnColor3B& color) {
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

void GNLayerRGBA::updateDisplayedColor(const gnColor3B& parentColor) {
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

bool GNLayerRGBA::isCascadeColorEnabled() const {
    return mCascadeColorEnabled;
}

void GNLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    mCascadeColorEnabled = cascadeColorEnabled;
}

void GNLayerRGBA::setOpacityModifyRGB(bool value) {
    (void)value;
}

bool GNLayerRGBA::isOpacityModifyRGB() const {
    return false;
}

} // namespace gannet

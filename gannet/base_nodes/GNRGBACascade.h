/*
 * Keeps two versions of a node's colour and opacity: the real one that was set and the displayed
 * one scaled by the parent. A setter stores the real value, fetches the parent's displayed value
 * if both nodes cascade, and passes it to the matching update method. That method multiplies and
 * then calls itself on the RGBA children, so a change travels down the tree until it meets a node
 * with cascading off.
 */
#pragma once

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

#include <cstdint>

namespace gannet {

// Colour and opacity, and their cascade to RGBA children, on top of a node class (GNNode or GNLayer).
template <typename NodeBase> class GNRGBACascade : public NodeBase, public GNRGBAProtocol {
public:
    bool init() override {
        if (!NodeBase::init()) {
            return false;
        }
        mDisplayedOpacity = mRealOpacity = 255;
        mDisplayedColor = mRealColor = gnWHITE;
        // Goes through the virtual setter, so an override in a derived class runs during init as
        // well.
        setCascadeOpacityEnabled(false);
        setCascadeColorEnabled(false);
        return true;
    }

    uint8_t getOpacity() const override { return mRealOpacity; }
    uint8_t getDisplayedOpacity() const override { return mDisplayedOpacity; }

    void setOpacity(uint8_t opacity) override {
        mDisplayedOpacity = mRealOpacity = opacity;
        if (mCascadeOpacityEnabled) {
            uint8_t parentOpacity = 255;
            // The parent may be a plain node, in which case the cast gives null and 255 stays in
            // place, which leaves the real opacity unscaled.
            auto* parent = dynamic_cast<GNRGBAProtocol*>(this->mParent);
            if (parent && parent->isCascadeOpacityEnabled()) {
                parentOpacity = parent->getDisplayedOpacity();
            }
            updateDisplayedOpacity(parentOpacity);
        }
    }

    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        // Starts from the real value, so repeated updates do not darken the node further. A real
        // 128 under a parent's 128 gives 16384 / 255 = 64.25, stored as 64.
        mDisplayedOpacity = gnMultiplyChannel(mRealOpacity, parentOpacity);
        if (mCascadeOpacityEnabled) {
            forEachRGBAChild(
                [this](GNRGBAProtocol* child) { child->updateDisplayedOpacity(mDisplayedOpacity); });
        }
    }

    bool isCascadeOpacityEnabled() const override { return mCascadeOpacityEnabled; }
    // Stores the flag only. Displayed values here and in the children stay as they are until the
    // next setOpacity or updateDisplayedOpacity.
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        mCascadeOpacityEnabled = cascadeOpacityEnabled;
    }

    const gnColor3B& getColor() const override { return mRealColor; }
    const gnColor3B& getDisplayedColor() const override { return mDisplayedColor; }

    void setColor(const gnColor3B& color) override {
        mDisplayedColor = mRealColor = color;
        if (mCascadeColorEnabled) {
            gnColor3B parentColor = gnWHITE;
            auto* parent = dynamic_cast<GNRGBAProtocol*>(this->mParent);
            if (parent && parent->isCascadeColorEnabled()) {
                parentColor = parent->getDisplayedColor();
            }
            updateDisplayedColor(parentColor);
        }
    }

    void updateDisplayedColor(const gnColor3B& parentColor) override {
        mDisplayedColor.r = gnMultiplyChannel(mRealColor.r, parentColor.r);
        mDisplayedColor.g = gnMultiplyChannel(mRealColor.g, parentColor.g);
        mDisplayedColor.b = gnMultiplyChannel(mRealColor.b, parentColor.b);
        if (mCascadeColorEnabled) {
            forEachRGBAChild([this](GNRGBAProtocol* child) { child->updateDisplayedColor(mDisplayedColor); });
        }
    }

    bool isCascadeColorEnabled() const override { return mCascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override {
        mCascadeColorEnabled = cascadeColorEnabled;
    }

    // Opacity never modifies the colour of a plain RGBA node.
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() const override { return false; }

protected:
    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    gnColor3B mDisplayedColor = gnWHITE;
    gnColor3B mRealColor = gnWHITE;
    bool mCascadeColorEnabled = false;
    bool mCascadeOpacityEnabled = false;

private:
    template <typename Visit> void forEachRGBAChild(Visit visit) {
        // The child array can be null, which counts as having no children.
        if (!this->mChildren) {
            return;
        }
        for (GNObject* child : this->mChildren->template elements<GNObject>()) {
            // Children without the RGBA protocol are skipped, and their own descendants are not
            // reached through them.
            if (auto* item = dynamic_cast<GNRGBAProtocol*>(child)) {
                visit(item);
            }
        }
    }
};

} // namespace gannet

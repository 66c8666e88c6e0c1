#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

// A node with colour and opacity that can pass them down to RGBA children.
class GNNodeRGBA : public GNNode, public GNRGBAProtocol {
public:
    GNNodeRGBA();
    ~GNNodeRGBA() override;

    // Autoreleased, with the constructor's values (init is not called).
    static GNNodeRGBA* create();

    bool init() override;

    uint8_t getOpacity() const override;
    uint8_t getDisplayedOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() const override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const gnColor3B& getColor() const override;
    const gnColor3B& getDisplayedColor() const override;
    void setColor(const gnColor3B& color) override;
    void updateDisplayedColor(const gnColor3B& parentColor) override;
    bool isCascadeColorEnabled() const override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // Opacity never modifies the colour of a plain RGBA node.
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

protected:
    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    gnColor3B mDisplayedColor = gnWHITE;
    gnColor3B mRealColor = gnWHITE;
    bool mCascadeColorEnabled = false;
    bool mCascadeOpacityEnabled = false;
};

} // namespace gannet

#pragma once

#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/layers_scenes/GNLayer.h"

namespace gannet {

// A layer with colour and opacity that can pass them down to RGBA children.
class GNLayerRGBA : public GNLayer, public GNRGBAProtocol {
public:
    GNLayerRGBA();
    ~GNLayerRGBA() override;

    static GNLayerRGBA* create();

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

    // Opacity never modifies the colour of a plain RGBA layer.
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

protected:
    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    gnColor3B mDisplayedColor = gnWHITE;
    gnColor3B mRealColor = gnWHITE;
    bool mCascadeOpacityEnabled = false;
    bool mCascadeColorEnabled = false;
};

} // namespace gannet

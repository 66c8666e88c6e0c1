#pragma once

#include "gannet/base_nodes/GNBlendProtocol.h"
#include "gannet/layers_scenes/GNLayerRGBA.h"

namespace gannet {

// A layer that fills its content rectangle with one colour and opacity.
class GNLayerColor : public GNLayerRGBA, public GNBlendProtocol {
public:
    GNLayerColor();
    ~GNLayerColor() override;

    static GNLayerColor* create();
    static GNLayerColor* create(const gnColor4B& color);
    static GNLayerColor* create(const gnColor4B& color, float width, float height);

    // Transparent black over the whole window.
    bool init() override;
    virtual bool initWithColor(const gnColor4B& color, float width, float height);
    // Covers the whole window.
    virtual bool initWithColor(const gnColor4B& color);

    gnBlendFunc getBlendFunc() const override;
    void setBlendFunc(gnBlendFunc blendFunc) override;

    void setContentSize(const GNSize& contentSize) override;
    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    void setColor(const gnColor3B& color) override;
    void setOpacity(uint8_t opacity) override;

    void draw() override;

    // Corners in drawing order: (0, 0), (width, 0), (0, height), (width, height).
    const gnVertex2F* getSquareVertices() const { return mSquareVertices; }
    const gnColor4F* getSquareColors() const { return mSquareColors; }

    // Cascaded changes do not reach the corners; only the layer's own setters and init call this.
    virtual void updateColor();

protected:
    gnVertex2F mSquareVertices[4] = {};
    gnColor4F mSquareColors[4] = {};
    gnBlendFunc mBlendFunc = {1, 771};
};

} // namespace gannet

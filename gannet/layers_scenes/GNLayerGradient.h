#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/layers_scenes/GNLayerColor.h"

namespace gannet {

// A colour layer shaded linearly from a start colour and opacity to an end colour and opacity along a
// direction. The start colour is the layer's own colour.
class GNLayerGradient : public GNLayerColor {
public:
    GNLayerGradient();
    ~GNLayerGradient() override;

    static GNLayerGradient* create();
    static GNLayerGradient* create(const gnColor4B& start, const gnColor4B& end);
    static GNLayerGradient* create(const gnColor4B& start, const gnColor4B& end, const GNPoint& vector);

    // Opaque black to opaque black.
    bool init() override;

    using GNLayerColor::initWithColor;
    // Top to bottom: vector (0, -1).
    virtual bool initWithColor(const gnColor4B& start, const gnColor4B& end);
    // Covers the whole window, with compressed interpolation on.
    virtual bool initWithColor(const gnColor4B& start, const gnColor4B& end, const GNPoint& vector);

    virtual const gnColor3B& getStartColor() const;
    virtual void setStartColor(const gnColor3B& color);
    virtual const gnColor3B& getEndColor() const;
    virtual void setEndColor(const gnColor3B& color);
    virtual uint8_t getStartOpacity() const;
    virtual void setStartOpacity(uint8_t opacity);
    virtual uint8_t getEndOpacity() const;
    virtual void setEndOpacity(uint8_t opacity);
    virtual const GNPoint& getVector() const;
    virtual void setVector(const GNPoint& vector);
    // On, the corners at the two ends of the gradient get the pure start and end colours for any direction.
    virtual void setCompressedInterpolation(bool compressed);
    virtual bool isCompressedInterpolation() const;

    void updateColor() override;

protected:
    gnColor3B mEndColor = {0, 0, 0};
    uint8_t mStartOpacity = 0;
    uint8_t mEndOpacity = 0;
    GNPoint mAlongVector;
    bool mCompressedInterpolation = false;
};

} // namespace gannet

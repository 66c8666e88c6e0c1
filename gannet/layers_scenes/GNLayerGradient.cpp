/*
 * Turns two colours, two opacities and a direction into four corner colours for the layer's quad.
 * The create and init overloads fill in defaults and end in the three-argument initWithColor,
 * which stores the gradient settings and hands the start colour to the base class. The setters for
 * the end colour, opacities, vector and interpolation mode store their value and call updateColor,
 * which recomputes all the corners from the stored state. The start colour has no field here: it
 * is read and written as the layer's own colour.
 */
#include "gannet/layers_scenes/GNLayerGradient.h"

#include "gannet/base/GNDirector.h"

#include <cmath>

namespace gannet {

GNLayerGradient::GNLayerGradient() = default;

GNLayerGradient::~GNLayerGradient() = default;

GNLayerGradient* GNLayerGradient::create() {
    return gnCreateAutoreleased<GNLayerGradient>([&](GNLayerGradient* layer) { return layer->init(); });
}

GNLayerGradient* GNLayerGradient::create(const gnColor4B& start, const gnColor4B& end) {
    return gnCreateAutoreleased<GNLayerGradient>(
        [&](GNLayerGradient* layer) { return layer->initWithColor(start, end); });
}

GNLayerGradient* GNLayerGradient::create(const gnColor4B& start, const gnColor4B& end,
                                         const GNPoint& vector) {
    return gnCreateAutoreleased<GNLayerGradient>(
        [&](GNLayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

bool GNLayerGradient::init() {
    return initWithColor(gnColor4B{0, 0, 0, 255}, gnColor4B{0, 0, 0, 255});
}

bool GNLayerGradient::initWithColor(const gnColor4B& start, const gnColor4B& end) {
    return initWithColor(start, end, GNPoint(0.0f, -1.0f));
}

bool GNLayerGradient::initWithColor(const gnColor4B& start, const gnColor4B& end, const GNPoint& vector) {
    // The gradient fields are set before the base initialiser runs, so any recolouring during it
    // already sees the new values.
    mEndColor = {end.r, end.g, end.b};
    mEndOpacity = end.a;
    mStartOpacity = start.a;
    mAlongVector = vector;
    mCompressedInterpolation = true;
    GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    // The start alpha is kept in mStartOpacity and the layer itself gets 255. updateColor
    // multiplies both ends by the layer's displayed opacity, so passing start.a here would apply
    // it twice at the start and also dim the end.
    initWithColor(gnColor4B{start.r, start.g, start.b, 255}, winSize.width, winSize.height);
    return true;
}

void GNLayerGradient::updateColor() {
    GNLayerColor::updateColor();

    float h = std::sqrt(mAlongVector.x * mAlongVector.x + mAlongVector.y * mAlongVector.y);
    // A zero vector has no direction and would divide by zero; the corners then stay as the base
    // class update left them.
    if (h == 0.0f) {
        return;
    }
    const float c = 1.4142135f;
    float ux = mAlongVector.x / h;
    float uy = mAlongVector.y / h;
    if (mCompressedInterpolation) {
        // Dividing by |ux| + |uy| and scaling by c stretches the direction so that the corner
        // weights reach 0 and 1. For (0, -1), uy becomes -1.414 and the weights are 0, 0, 1, 1;
        // without this step they would be about 0.146 and 0.854.
        float scale = 1.0f / (std::fabs(ux) + std::fabs(uy));
        ux = ux * scale * c;
        uy = uy * scale * c;
    }

    // The displayed opacity scales both ends: a displayed 128 with a start opacity of 128 gives an
    // alpha of about 0.25.
    float opacityFactor = mDisplayedOpacity / 255.0f;
    gnColor4F start = {mDisplayedColor.r / 255.0f, mDisplayedColor.g / 255.0f, mDisplayedColor.b / 255.0f,
                       opacityFactor * mStartOpacity / 255.0f};
    gnColor4F end = {mEndColor.r / 255.0f, mEndColor.g / 255.0f, mEndColor.b / 255.0f,
                     opacityFactor * mEndOpacity / 255.0f};

    const float d = 2.828427f;
    // Each weight is the share of the start colour at one corner: 1 is pure start, 0 pure end. The
    // vector (1, 1) gives 1, 0.5, 0.5 and 0.
    const float weights[4] = {(c + ux + uy) / d, (c - ux + uy) / d, (c + ux - uy) / d, (c - ux - uy) / d};
    for (int i = 0; i < 4; ++i) {
        float t = weights[i];
        mSquareColors[i] = {end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                            end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t};
    }
}

const gnColor3B& GNLayerGradient::getStartColor() const {
    return mRealColor;
}

void GNLayerGradient::setStartColor(const gnColor3B& color) {
    setColor(color);
}

const gnColor3B& GNLayerGradient::getEndColor() const {
    return mEndColor;
}

void GNLayerGradient::setEndColor(const gnColor3B& color) {
    mEndColor = color;
    updateColor();
}

uint8_t GNLayerGradient::getStartOpacity() const {
    return mStartOpacity;
}

void GNLayerGradient::setStartOpacity(uint8_t opacity) {
    mStartOpacity = opacity;
    updateColor();
}

uint8_t GNLayerGradient::getEndOpacity() const {
    return mEndOpacity;
}

void GNLayerGradient::setEndOpacity(uint8_t opacity) {
    mEndOpacity = opacity;
    updateColor();
}

const GNPoint& GNLayerGradient::getVector() const {
    return mAlongVector;
}

// Only the direction counts, since updateColor normalises the vector: (0, -5) shades like (0, -1).
void GNLayerGradient::setVector(const GNPoint& vector) {
    mAlongVector = vector;
    updateColor();
}

void GNLayerGradient::setCompressedInterpolation(bool compressed) {
    mCompressedInterpolation = compressed;
    updateColor();
}

bool GNLayerGradient::isCompressedInterpolation() const {
    return mCompressedInterpolation;
}

} // namespace gannet

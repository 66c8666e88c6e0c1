/*
 * Draws a rectangle in one colour from two small arrays held in the object, four corner positions
 * and four corner colours. Size changes rewrite the positions through setContentSize, and colour
 * or opacity changes rewrite the colours through updateColor. draw hands both arrays to OpenGL as
 * they are, so a change shows at the next draw with no upload step.
 */
#include "gannet/layers_scenes/GNLayerColor.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"

#include <GLES2/gl2.h>

namespace gannet {

GNLayerColor::GNLayerColor() = default;

GNLayerColor::~GNLayerColor() = default;

GNLayerColor* GNLayerColor::create() {
    return gnCreateAutoreleased<GNLayerColor>([&](GNLayerColor* layer) { return layer->init(); });
}

GNLayerColor* GNLayerColor::create(const gnColor4B& color) {
    return gnCreateAutoreleased<GNLayerColor>(
        [&](GNLayerColor* layer) { return layer->initWithColor(color); });
}

GNLayerColor* GNLayerColor::create(const gnColor4B& color, float width, float height) {
    return gnCreateAutoreleased<GNLayerColor>(
        [&](GNLayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool GNLayerColor::init() {
    GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    return initWithColor(gnColor4B{0, 0, 0, 0}, winSize.width, winSize.height);
}

bool GNLayerColor::initWithColor(const gnColor4B& color) {
    GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    initWithColor(color, winSize.width, winSize.height);
    return true;
}

bool GNLayerColor::initWithColor(const gnColor4B& color, float width, float height) {
    // The base init calls the virtual setContentSize, so the corners first get the window size;
    // the call further down replaces it with width and height.
    if (!GNLayer::init()) {
        return false;
    }
    // Matches colours not multiplied by their alpha, which is how updateColor stores them. An
    // opacity of 128 gives alpha 0.502, so the layer counts for 0.502 and the background for
    // 0.498.
    mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    mDisplayedColor.r = mRealColor.r = color.r;
    mDisplayedColor.g = mRealColor.g = color.g;
    mDisplayedColor.b = mRealColor.b = color.b;
    mDisplayedOpacity = mRealOpacity = color.a;
    for (gnVertex2F& vertex : mSquareVertices) {
        vertex = {0.0f, 0.0f};
    }
    updateColor();
    setContentSize(GNSize(width, height));
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor));
    return true;
}

gnBlendFunc GNLayerColor::getBlendFunc() const {
    return mBlendFunc;
}

void GNLayerColor::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

// The corner order suits a triangle strip. For 200 by 100, the first triangle is (0, 0), (200, 0),
// (0, 100), and the second joins the last two of these to (200, 100).
void GNLayerColor::setContentSize(const GNSize& contentSize) {
    mSquareVertices[0] = {0.0f, 0.0f};
    mSquareVertices[1] = {contentSize.width, 0.0f};
    mSquareVertices[2] = {0.0f, contentSize.height};
    mSquareVertices[3] = {contentSize.width, contentSize.height};
    GNLayerRGBA::setContentSize(contentSize);
}

void GNLayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(GNSize(width, height));
}

void GNLayerColor::changeWidth(float width) {
    setContentSize(GNSize(width, mContentSize.height));
}

void GNLayerColor::changeHeight(float height) {
    setContentSize(GNSize(mContentSize.width, height));
}

void GNLayerColor::setColor(const gnColor3B& color) {
    GNLayerRGBA::setColor(color);
    // Must follow the base call, since updateColor reads the displayed colour and not the
    // argument.
    updateColor();
}

void GNLayerColor::setOpacity(uint8_t opacity) {
    GNLayerRGBA::setOpacity(opacity);
    updateColor();
}

void GNLayerColor::updateColor() {
    for (gnColor4F& corner : mSquareColors) {
        corner.r = mDisplayedColor.r / 255.0f;
        corner.g = mDisplayedColor.g / 255.0f;
        corner.b = mDisplayedColor.b / 255.0f;
        corner.a = mDisplayedOpacity / 255.0f;
    }
}

void GNLayerColor::draw() {
    if (!beginNodeDraw()) {
        return;
    }

    gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position | kGNVertexAttribFlag_Color);
    // The pointers lead straight into the object's memory, which glDrawArrays reads during the
    // call. This needs no buffer bound to GL_ARRAY_BUFFER, or OpenGL would take them as offsets
    // into it.
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, mSquareVertices);
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, mSquareColors);

    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

} // namespace gannet

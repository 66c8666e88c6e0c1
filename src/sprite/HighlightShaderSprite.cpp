/*
 * Draws a sprite's quad through a highlight program, feeding it a time-driven delta, an inner
 * colour and the frame's rectangle within its texture. Initialisation looks up the program and its
 * uniform locations once, and draw uploads the current values on every call. update moves mDelta,
 * with mRising as the direction and mPulsing choosing between a swing and a single climb to rest.
 * The null state of mHighlightProgram is the switch that turns both update and draw into no-ops.
 */
#include "src/sprite/HighlightShaderSprite.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/util/ResourceManager.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace kestrelmoor {

namespace {

constexpr float kPulseHigh = 1.2f;
constexpr float kPulseLow = 0.5f;
constexpr float kSettled = 1.0f;

} // namespace

HighlightShaderSprite* HighlightShaderSprite::createWithSpriteFrame(gannet::GNSpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    return gannet::gnCreateAutoreleased<HighlightShaderSprite>([frame](HighlightShaderSprite* sprite) {
        if (!sprite->initWithSpriteFrame(frame)) {
            return false;
        }
        // initWithTexture does not store the frame's rectangle, so it is copied here in pixels,
        // the same unit as the texture size that draw divides it by.
        sprite->mFrameRect = frame->getRectInPixels();
        return true;
    });
}

bool HighlightShaderSprite::initWithTexture(gannet::GNTexture2D* texture, const gannet::GNRect& rect, bool rotated) {
    if (!GNSprite::initWithTexture(texture, rect, rotated)) {
        return false;
    }
    ResourceManager* resources = ResourceManager::sharedInstance();
    mHighlightProgram = resources->getShaderProgram("unit_highlight");
    if (!mHighlightProgram) {
        mHighlightProgram = resources->getShaderProgram("unit_highlight2");
    }
    // Lacking both programs is not a failure: the sprite still initialises and keeps its place in
    // the node tree, and the null program makes update and draw return early.
    if (!mHighlightProgram) {
        return true;
    }
    // Locations and names are paired by index, so both arrays must keep the same order and length.
    // The names have to match the uniforms declared in the shader character for character.
    int32_t* const locations[] = {&mPixelSizeXLocation, &mPixelSizeYLocation, &mDeltaLocation,
                                  &mInnerColorLocation, &mBottomLeftLocation, &mTopRightLocation,
                                  &mBorderWidthLocation, &mInnerBorderPercLocation};
    const char* const names[] = {"pixelSizeX",    "pixelSizeY", "delta",         "u_innerColor",
                                 "u_bottomLeft",  "u_topRight", "u_borderWith",  "u_innerBorderPerc"};
    for (size_t i = 0; i < std::size(names); ++i) {
        *locations[i] = mHighlightProgram->getUniformLocationForName(names[i]);
    }
    mInnerColor = {0.0f, 0.0f, 0.0f, 0.0f};
    setShaderProgram(mHighlightProgram);
    return true;
}

void HighlightShaderSprite::setDisplayFrame(gannet::GNSpriteFrame* frame) {
    GNSprite::setDisplayFrame(frame);
    if (frame) {
        mFrameRect = frame->getRectInPixels();
    }
}

// Switching off sets mRising because update goes idle once it is neither rising nor pulsing. A
// delta of 0.6 then climbs to 1 in 0.4 seconds, while one of 1.15 is clamped to 1 on the next
// update. Switching on again from rest leaves mRising false, so the swing starts downwards.
void HighlightShaderSprite::setPulsing(bool pulsing) {
    mPulsing = pulsing;
    if (!pulsing) {
        mRising = true;
    }
}

void HighlightShaderSprite::setInnerColor(uint32_t rgba) {
    for (size_t channel = 0; channel < mInnerColor.size(); ++channel) {
        // Each channel takes the next higher byte, scaled to 0..1: 0x80FF0000 gives red 0, green
        // 0, blue 1 and alpha 128 / 255, about 0.5.
        mInnerColor[channel] = static_cast<float>((rgba >> (8 * channel)) & 0xFFu) / 255.0f;
    }
}

void HighlightShaderSprite::update(float dt) {
    if (!mHighlightProgram || !mRising && !mPulsing) {
        return;
    }
    if (mRising) {
        const float top = mPulsing ? kPulseHigh : kSettled;
        mDelta += dt;
        // Clamping to the top discards the overshoot of a long frame. When not pulsing, clearing
        // mRising here is also what ends the animation.
        if (mDelta >= top) {
            mDelta = top;
            mRising = false;
        }
        return;
    }
    // Reached only while pulsing. The first climb starts from 0 and takes 1.2 seconds; after that
    // each leg covers 0.7, so a full swing lasts about 1.4 seconds.
    mDelta -= dt;
    if (mDelta <= kPulseLow) {
        mDelta = kPulseLow;
        mRising = true;
    }
}

void HighlightShaderSprite::draw() {
    if (!mHighlightProgram) {
        return;
    }
    GNAssert(mBatchNode == nullptr,
             "If GNSprite is being rendered by GNSpriteBatchNode, GNSprite#draw SHOULD NOT be called");
    if (!beginNodeDraw()) {
        return;
    }
    gannet::GNGLProgram* program = getShaderProgram();
    const gannet::GNSize size = mTexture ? mTexture->getContentSizeInPixels() : gannet::GNSize(1.0f, 1.0f);
    // A missing or zero-sized texture counts as one pixel, which keeps the divisions below finite.
    const float width = size.width > 0.0f ? size.width : 1.0f;
    const float height = size.height > 0.0f ? size.height : 1.0f;
    program->setUniformLocationWith1f(mPixelSizeXLocation, 1.0f / width);
    program->setUniformLocationWith1f(mPixelSizeYLocation, 1.0f / height);
    program->setUniformLocationWith1f(mDeltaLocation, mDelta);
    program->setUniformLocationWith4fv(mInnerColorLocation, mInnerColor.data(), 1);
    // Pixel edges become texture fractions: a frame from x 256 to 512 in a texture 1024 wide gives
    // 0.25 and 0.5.
    program->setUniformLocationWith2f(mBottomLeftLocation, mFrameRect.getMinX() / width,
                                      mFrameRect.getMinY() / height);
    program->setUniformLocationWith2f(mTopRightLocation, mFrameRect.getMaxX() / width, mFrameRect.getMaxY() / height);
    program->setUniformLocationWith1i(mBorderWidthLocation, mBorderWidth);
    program->setUniformLocationWith1f(mInnerBorderPercLocation, mInnerBorderPercentage);

    gannet::gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    gannet::gnGLBindTexture2D(mTexture ? mTexture->getName() : 0);
    gannet::gnGLEnableVertexAttribs(gannet::kGNVertexAttribFlag_PosColorTex);
    // The strip reads four consecutive vertices starting at tl, so it relies on the quad's corners
    // lying next to each other in memory, one stride apart.
    const auto* base = reinterpret_cast<const char*>(&mQuad.tl);
    constexpr GLsizei stride = sizeof(gannet::gnV3F_C4B_T2F);
    glVertexAttribPointer(gannet::kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gannet::gnV3F_C4B_T2F, vertices));
    glVertexAttribPointer(gannet::kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gannet::gnV3F_C4B_T2F, colors));
    glVertexAttribPointer(gannet::kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gannet::gnV3F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    GN_CHECK_GL_ERROR();
    ++gannet::g_uNumberOfDraws;
}

} // namespace kestrelmoor

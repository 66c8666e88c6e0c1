/*
 * Turns a percentage into a small vertex array cut from a sprite's quad and draws it with the
 * sprite's texture and blend function. A change of percentage builds the shape: the pie or the bar
 * is worked out in a unit square, and its points are then mapped to the quad's positions and
 * texture coordinates. Changing the sprite, the type or the direction only drops the array, and
 * draw shows nothing until the next change of percentage builds it again.
 */
#include "gannet/misc_nodes/GNProgressTimer.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace gannet {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr const char* kNotEnoughMemory = "GNProgressTimer. Not enough memory";

} // namespace

GNProgressTimer::GNProgressTimer() = default;

GNProgressTimer::~GNProgressTimer() {
    std::free(mVertexData);
    if (mSprite) {
        mSprite->release();
    }
}

GNProgressTimer* GNProgressTimer::create(GNSprite* sprite) {
    auto* timer = new GNProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

// On a new timer 0 equals the initial percentage, so nothing is built here. When this runs again,
// the explicit discard matters: setSprite returns early for an unchanged sprite and would keep the
// old array.
bool GNProgressTimer::initWithSprite(GNSprite* sprite) {
    setPercentage(0.0f);
    discardVertexData();
    setAnchorPoint(GNPoint(0.5f, 0.5f));
    mType = kGNProgressTimerTypeRadial;
    mReverseDirection = false;
    setMidpoint(GNPoint(0.5f, 0.5f));
    setBarChangeRate(GNPoint(1.0f, 1.0f));
    setSprite(sprite);
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    return true;
}

void GNProgressTimer::discardVertexData() {
    std::free(mVertexData);
    mVertexData = nullptr;
    mVertexDataCount = 0;
}

// Overwrites mVertexData without freeing it, so callers come here only once the array has been
// dropped.
bool GNProgressTimer::allocateVertexData(int32_t count) {
    mVertexData = static_cast<gnV2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(gnV2F_C4B_T2F)));
    if (!gnCheck(mVertexData != nullptr, kNotEnoughMemory)) {
        mVertexDataCount = 0;
        return false;
    }
    mVertexDataCount = count;
    return true;
}

void GNProgressTimer::setSprite(GNSprite* sprite) {
    if (mSprite == sprite) {
        return;
    }
    gnAssignRetained(mSprite, sprite);
    setContentSize(sprite ? sprite->getContentSize() : GNSizeZero);
    discardVertexData();
}

void GNProgressTimer::setType(GNProgressTimerType type) {
    if (type != mType) {
        discardVertexData();
        mType = type;
    }
}

void GNProgressTimer::setReverseProgress(bool reverse) {
    if (mReverseDirection != reverse) {
        mReverseDirection = reverse;
        discardVertexData();
    }
}

void GNProgressTimer::setReverseDirection(bool reverse) {
    setReverseProgress(reverse);
}

// The test takes the value before clamping: 150 on a timer already at 100 stores 100 again and
// rebuilds the same shape.
void GNProgressTimer::setPercentage(float percentage) {
    if (mPercentage != percentage) {
        mPercentage = clampf(percentage, 0.0f, 100.0f);
        updateProgress();
    }
}

GNPoint GNProgressTimer::getMidpoint() const {
    return mMidpoint;
}

void GNProgressTimer::setMidpoint(const GNPoint& midpoint) {
    // updateRadial casts its ray from this point and relies on its being inside the unit square,
    // where the nearest crossing ahead lies on the outline.
    mMidpoint = gnpClamp(midpoint, GNPointZero, GNPoint(1.0f, 1.0f));
}

GNPoint GNProgressTimer::getBarChangeRate() const {
    return mBarChangeRate;
}

void GNProgressTimer::setBarChangeRate(const GNPoint& barChangeRate) {
    mBarChangeRate = barChangeRate;
}

void GNProgressTimer::setColor(const gnColor3B& color) {
    if (mSprite) {
        mSprite->setColor(color);
    }
    updateColor();
}

const gnColor3B& GNProgressTimer::getColor() const {
    return mSprite ? mSprite->getColor() : GNNodeRGBA::getColor();
}

void GNProgressTimer::setOpacity(uint8_t opacity) {
    if (mSprite) {
        mSprite->setOpacity(opacity);
    }
    updateColor();
}

uint8_t GNProgressTimer::getOpacity() const {
    return mSprite ? mSprite->getOpacity() : GNNodeRGBA::getOpacity();
}

GNPoint GNProgressTimer::boundaryTexCoord(uint32_t index) const {
    // Clockwise from the top right, or counter-clockwise from the top left.
    static constexpr GNPoint kForward[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    static constexpr GNPoint kReversed[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    if (index > 3) {
        return GNPointZero;
    }
    return mReverseDirection ? kReversed[index] : kForward[index];
}

gnTex2F GNProgressTimer::textureCoordFromAlphaPoint(GNPoint alpha) const {
    if (!mSprite) {
        return {0.0f, 0.0f};
    }
    const gnV3F_C4B_T2F_Quad quad = mSprite->getQuad();
    const gnTex2F min = quad.bl.texCoords;
    const gnTex2F max = quad.tr.texCoords;
    // A rect rotated in the sheet runs its texture axes the other way round.
    if (mSprite->isTextureRectRotated()) {
        std::swap(alpha.x, alpha.y);
    }
    return {min.u * (1.0f - alpha.x) + max.u * alpha.x, min.v * (1.0f - alpha.y) + max.v * alpha.y};
}

gnVertex2F GNProgressTimer::vertexFromAlphaPoint(const GNPoint& alpha) const {
    if (!mSprite) {
        return {0.0f, 0.0f};
    }
    const gnV3F_C4B_T2F_Quad quad = mSprite->getQuad();
    const gnVertex3F min = quad.bl.vertices;
    const gnVertex3F max = quad.tr.vertices;
    return {min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y};
}

void GNProgressTimer::setVertexFromAlphaPoint(int32_t index, const GNPoint& alpha) {
    mVertexData[index].texCoords = textureCoordFromAlphaPoint(alpha);
    mVertexData[index].vertices = vertexFromAlphaPoint(alpha);
}

void GNProgressTimer::updateColor() {
    if (!mSprite || !mVertexData || mVertexDataCount <= 0) {
        return;
    }
    const gnColor4B color = mSprite->getQuad().tl.colors;
    for (int32_t i = 0; i < mVertexDataCount; ++i) {
        mVertexData[i].colors = color;
    }
}

void GNProgressTimer::updateProgress() {
    switch (mType) {
    case kGNProgressTimerTypeRadial:
        updateRadial();
        break;
    case kGNProgressTimerTypeBar:
        updateBar();
        break;
    default:
        break;
    }
}

void GNProgressTimer::updateRadial() {
    if (!mSprite) {
        return;
    }
    const float alpha = mPercentage / 100.0f;
    // A positive angle turns counter-clockwise: at 25 percent forward it is three quarters of a
    // turn, which leaves the point a quarter turn clockwise of the top. With the midpoint at (0.5,
    // 0.5) that is (1, 0.5).
    const float angle = kTwoPi * (mReverseDirection ? alpha : 1.0f - alpha);

    // Turning counter-clockwise by the remaining share fills clockwise from twelve o'clock.
    const GNPoint topMid(mMidpoint.x, 1.0f);
    const GNPoint percentagePoint = gnpRotateByAngle(topMid, mMidpoint, angle);

    int32_t index = 0;
    GNPoint hit;
    // At 0 and at 1 the ray points straight at the top mid, so the crossing can't tell an empty
    // pie from a full one; the index is set by hand, giving 3 vertices or 7.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        // The ray from the midpoint meets the square's edges; the nearest crossing ahead wins. The top edge
        // is split at the top mid so that the first and the last edge are its two halves.
        float minT = FLT_MAX;
        for (int32_t i = 0; i <= 4; ++i) {
            GNPoint edgeA = boundaryTexCoord(static_cast<uint32_t>(i % 4));
            // Edge i runs from corner i back to the corner before it, so the index found is also
            // the number of corners the sweep has passed. (i + 3) % 4 is i - 1 without going
            // negative: 3 for i = 0.
            GNPoint edgeB = boundaryTexCoord(static_cast<uint32_t>((i + 3) % 4));
            if (i == 0) {
                edgeB = gnpLerp(edgeA, edgeB, 1.0f - mMidpoint.x);
            } else if (i == 4) {
                edgeA = gnpLerp(edgeA, edgeB, 1.0f - mMidpoint.x);
            }
            float s = 0.0f;
            float t = 0.0f;
            if (!gnpLineIntersect(edgeA, edgeB, mMidpoint, percentagePoint, &s, &t)) {
                continue;
            }
            // Both halves of the top lie on one line, so only s tells which half was hit. The
            // other edges need no such test: from inside the square, a crossing beyond an edge's
            // ends is farther away than the real one.
            if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) {
                continue;
            }
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = mMidpoint + (percentagePoint - mMidpoint) * minT;
    }

    // The midpoint, the top mid and the hit make three, and a corner passed adds one. At 25
    // percent the hit is on the right edge, index is 1, and the fan has 4 vertices: (0.5, 0.5),
    // (0.5, 1), (1, 1) and (1, 0.5).
    const int32_t neededCount = index + 3;
    const bool sameCount = mVertexDataCount == neededCount;
    if (!sameCount) {
        discardVertexData();
    }
    if (!mVertexData && !allocateVertexData(neededCount)) {
        return;
    }
    updateColor();

    if (!sameCount) {
        setVertexFromAlphaPoint(0, mMidpoint);
        setVertexFromAlphaPoint(1, topMid);
        for (int32_t i = 0; i < index; ++i) {
            setVertexFromAlphaPoint(i + 2, boundaryTexCoord(static_cast<uint32_t>(i)));
        }
    }
    setVertexFromAlphaPoint(mVertexDataCount - 1, hit);
}

void GNProgressTimer::updateBar() {
    if (!mSprite) {
        return;
    }
    const float alpha = mPercentage / 100.0f;
    // Half the size of the shown part on both axes. With a rate of (1, 0) at 25 percent it is
    // (0.125, 0.5). From a midpoint of (0, 0.5) x then spans -0.125 to 0.125, which the shift
    // below turns into 0 to 0.25.
    const GNPoint alphaOffset = GNPoint(1.0f - mBarChangeRate.x + alpha * mBarChangeRate.x,
                                        1.0f - mBarChangeRate.y + alpha * mBarChangeRate.y) *
                                0.5f;
    GNPoint min = mMidpoint - alphaOffset;
    GNPoint max = mMidpoint + alphaOffset;

    // A bar that would stick out on one side is pushed back inside.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (!mReverseDirection) {
        // Reusing an existing array relies on setType and setReverseProgress having dropped one of
        // another length; the writes to fixed indices would otherwise run past its end.
        if (!mVertexData && !allocateVertexData(4)) {
            return;
        }
        setVertexFromAlphaPoint(0, GNPoint(min.x, max.y));
        setVertexFromAlphaPoint(1, GNPoint(min.x, min.y));
        setVertexFromAlphaPoint(2, GNPoint(max.x, max.y));
        setVertexFromAlphaPoint(3, GNPoint(max.x, min.y));
    } else {
        // Two strips, left and right of the shown part; the outer edges never move.
        if (!mVertexData) {
            if (!allocateVertexData(8)) {
                return;
            }
            setVertexFromAlphaPoint(0, GNPoint(0.0f, 1.0f));
            setVertexFromAlphaPoint(1, GNPoint(0.0f, 0.0f));
            setVertexFromAlphaPoint(6, GNPoint(1.0f, 1.0f));
            setVertexFromAlphaPoint(7, GNPoint(1.0f, 0.0f));
        }
        setVertexFromAlphaPoint(2, GNPoint(min.x, max.y));
        setVertexFromAlphaPoint(3, GNPoint(min.x, min.y));
        setVertexFromAlphaPoint(4, GNPoint(max.x, max.y));
        setVertexFromAlphaPoint(5, GNPoint(max.x, min.y));
    }
    updateColor();
}

void GNProgressTimer::draw() {
    if (!mVertexData || !mSprite) {
        return;
    }
    const gnBlendFunc blend = mSprite->getBlendFunc();
    const GNTexture2D* texture = mSprite->getTexture();
    // Only a forward bar is a single quad. The type has to be tested as well as the count, because
    // a pie can also have 4 vertices, laid out as a fan.
    if (mType == kGNProgressTimerTypeBar && !mReverseDirection && mVertexDataCount == 4 &&
        GNQuadBatch::sharedBatch()->addQuad2D(getShaderProgram(), texture ? texture->getName() : 0, blend,
                                              mGLServerState, mVertexData)) {
        return;
    }

    if (!beginNodeDraw()) {
        return;
    }

    gnGLBlendFunc(blend.src, blend.dst);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    gnGLBindTexture2D(texture ? texture->getName() : 0);

    constexpr GLsizei stride = sizeof(gnV2F_C4B_T2F);
    const auto* bytes = reinterpret_cast<const uint8_t*>(mVertexData);
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          bytes + offsetof(gnV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          bytes + offsetof(gnV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          bytes + offsetof(gnV2F_C4B_T2F, colors));

    if (mType == kGNProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, mVertexDataCount);
        ++g_uNumberOfDraws;
    } else if (mType == kGNProgressTimerTypeBar) {
        if (!mReverseDirection) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, mVertexDataCount);
            ++g_uNumberOfDraws;
        } else {
            // The strips are drawn apart, vertices 0 to 3 and 4 to 7; a single strip of 8 would
            // put triangles across the gap between them.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, mVertexDataCount / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, mVertexDataCount / 2);
            g_uNumberOfDraws += 2;
        }
    }
}

} // namespace gannet

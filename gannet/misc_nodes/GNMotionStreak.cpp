/*
 * Records the path of a moving head as a list of points and draws it as a textured triangle strip.
 * setPosition just stores the head; the scheduled update then ages the points, packs the survivors
 * together, may append the head as the newest point and refreshes the geometry. Each point owns
 * one state that falls from 1 to 0, two vertices, two colours and two texture coordinates, and
 * these parallel arrays must keep the same order. They are allocated once per init for a capacity
 * derived from the fade time, and draw reads them directly.
 */
#include "gannet/misc_nodes/GNMotionStreak.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNVertex.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <cmath>
#include <cstdlib>

namespace gannet {

namespace {

// One point a frame at 60 frames per second, plus 2. Fades that no count can hold (negative, not a number,
// beyond 32 bits) are kept in range rather than converted out of it.
uint32_t capacityForFade(float fade) {
    // A fade of 0.5 seconds gives 30 frames and so room for 32 points.
    const float frames = fade * 60.0f;
    // Written as a negated comparison so that a value that is not a number, which fails every
    // comparison, is caught too.
    if (!(frames >= 0.0f)) {
        return 2;
    }
    // The limit is 2 to the 32nd. The largest float below it is 4294967040, so adding 2 at the end
    // cannot overflow.
    if (frames >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(frames) + 2;
}

} // namespace

GNMotionStreak::GNMotionStreak() = default;

GNMotionStreak::~GNMotionStreak() {
    if (mTexture) {
        mTexture->release();
    }
    freeArrays();
}

// Clearing the pointers makes a repeated call harmless, which init relies on when it frees before
// allocating and again after a failed allocation.
void GNMotionStreak::freeArrays() {
    std::free(mPoints);
    std::free(mPointStates);
    std::free(mVertices);
    std::free(mColors);
    std::free(mTexCoords);
    mPoints = nullptr;
    mPointStates = nullptr;
    mVertices = nullptr;
    mColors = nullptr;
    mTexCoords = nullptr;
}

GNMotionStreak* GNMotionStreak::create(float fade, float minSegment, float stroke, const gnColor3B& color,
                                       const char* path) {
    auto* streak = new GNMotionStreak();
    streak->initWithFade(fade, minSegment, stroke, color, path);
    streak->autorelease();
    return streak;
}

GNMotionStreak* GNMotionStreak::create(float fade, float minSegment, float stroke, const gnColor3B& color,
                                       GNTexture2D* texture) {
    auto* streak = new GNMotionStreak();
    streak->initWithFade(fade, minSegment, stroke, color, texture);
    streak->autorelease();
    return streak;
}

bool GNMotionStreak::initWithFade(float fade, float minSegment, float stroke, const gnColor3B& color,
                                  const char* path) {
    GNAssert(path != nullptr, "Invalid filename");
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(path);
    return initWithFade(fade, minSegment, stroke, color, texture);
}

bool GNMotionStreak::initWithFade(float fade, float minSegment, float stroke, const gnColor3B& color,
                                  GNTexture2D* texture) {
    // The base version is called by name because this class's setPosition moves the head instead.
    // The node itself stays at the origin, so head positions serve directly as vertex positions.
    GNNode::setPosition(GNPointZero);
    setAnchorPoint(GNPointZero);
    ignoreAnchorPointForPosition(true);

    mStartingPositionInitialized = false;
    mHeadPosition = GNPointZero;
    mFastMode = true;

    const float segment = minSegment == -1.0f ? stroke / 5.0f : minSegment;
    // A stroke of 10 with a minimum segment of -1 gives a segment of 2, stored as 4.
    mMinSegment = segment * segment;

    mStroke = stroke;
    // State lost per second: a fade of 0.5 gives 2, so a new point lasts about 30 updates at 60
    // per second.
    mFadeDelta = 1.0f / fade;

    mMaxPoints = capacityForFade(fade);
    mPointCount = 0;
    mPreviousPointCount = 0;

    freeArrays();
    mPointStates = static_cast<float*>(std::calloc(mMaxPoints, sizeof(float)));
    mPoints = static_cast<GNPoint*>(std::calloc(mMaxPoints, sizeof(GNPoint)));
    mVertices = static_cast<gnVertex2F*>(std::calloc(mMaxPoints, 2 * sizeof(gnVertex2F)));
    mTexCoords = static_cast<gnTex2F*>(std::calloc(mMaxPoints, 2 * sizeof(gnTex2F)));
    // Eight bytes per point: one RGBA colour for each of its two vertices.
    mColors = static_cast<uint8_t*>(std::calloc(mMaxPoints, 8));
    if (!mPointStates || !mPoints || !mVertices || !mTexCoords || !mColors) {
        // No room means no points: update then never appends.
        freeArrays();
        mMaxPoints = 0;
    }

    mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));

    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void GNMotionStreak::setPosition(const GNPoint& position) {
    mStartingPositionInitialized = true;
    mHeadPosition = position;
}

// setColor covers points still to be added, which take the displayed colour in update; the loop
// recolours the existing ones, two vertices each.
void GNMotionStreak::tintWithColor(const gnColor3B& color) {
    setColor(color);
    for (uint32_t i = 0; i < mPointCount * 2; ++i) {
        uint8_t* rgba = &mColors[i * 4];
        rgba[0] = color.r;
        rgba[1] = color.g;
        rgba[2] = color.b;
    }
}

// The arrays and the head are kept, so if the head position has been set, the next update starts a
// new ribbon there.
void GNMotionStreak::reset() {
    mPointCount = 0;
}

GNTexture2D* GNMotionStreak::getTexture() const {
    return mTexture;
}

void GNMotionStreak::setTexture(GNTexture2D* texture) {
    if (mTexture == texture) {
        return;
    }
    gnAssignRetained(mTexture, texture);
}

void GNMotionStreak::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

gnBlendFunc GNMotionStreak::getBlendFunc() const {
    return mBlendFunc;
}

// Opacity has no meaning here because update derives each point's alpha from its remaining state.
void GNMotionStreak::setOpacity(uint8_t opacity) {
    (void)opacity;
    GNAssert(false, "Set opacity no supported");
}

uint8_t GNMotionStreak::getOpacity() const {
    GNAssert(false, "Opacity no supported");
    return 0;
}

void GNMotionStreak::setOpacityModifyRGB(bool value) {
    (void)value;
}

bool GNMotionStreak::isOpacityModifyRGB() const {
    return false;
}

void GNMotionStreak::update(float dt) {
    // Until a position has been set, the head would start a ribbon at the origin.
    if (!mStartingPositionInitialized) {
        return;
    }

    // Age every point and close the gaps of the dropped ones in place.
    const float fade = dt * mFadeDelta;
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < mPointCount; ++i) {
        mPointStates[i] -= fade;
        if (mPointStates[i] <= 0.0f) {
            ++dropped;
            continue;
        }
        // A survivor moves down by the number dropped before it. With states 0.05, 0.5 and 0.9 and
        // a loss of 0.1, the first point goes and the others move to slots 0 and 1. The target is
        // never above the source, so nothing unread is overwritten.
        const uint32_t target = i - dropped;
        if (dropped > 0) {
            mPointStates[target] = mPointStates[i];
            mPoints[target] = mPoints[i];
            mVertices[target * 2] = mVertices[i * 2];
            mVertices[target * 2 + 1] = mVertices[i * 2 + 1];
            // Alpha is left out because it is recomputed from the state just below. Texture
            // coordinates are not moved either, as they depend only on slot and count.
            for (uint32_t channel = 0; channel < 3; ++channel) {
                mColors[target * 8 + channel] = mColors[i * 8 + channel];
                mColors[target * 8 + 4 + channel] = mColors[i * 8 + 4 + channel];
            }
        }
        // The conversion truncates: a state of 0.5 gives 127.
        const auto alpha = static_cast<uint8_t>(mPointStates[target] * 255.0f);
        mColors[target * 8 + 3] = alpha;
        mColors[target * 8 + 7] = alpha;
    }
    mPointCount -= dropped;

    bool appendNewPoint = mPointCount < mMaxPoints;
    if (appendNewPoint && mPointCount > 0) {
        // With a stored segment of 4, the head must be at least 2 units from the last point and
        // about 2.83 from the one before. The second check also holds back a head that doubles
        // back along the ribbon.
        const bool nearLast = gnpDistanceSQ(mPoints[mPointCount - 1], mHeadPosition) < mMinSegment;
        const bool nearBeforeLast =
            mPointCount >= 2 && gnpDistanceSQ(mPoints[mPointCount - 2], mHeadPosition) < mMinSegment * 2.0f;
        appendNewPoint = !nearLast && !nearBeforeLast;
    }

    if (appendNewPoint) {
        mPoints[mPointCount] = mHeadPosition;
        mPointStates[mPointCount] = 1.0f;

        const gnColor3B& color = getDisplayedColor();
        uint8_t* rgba = &mColors[mPointCount * 8];
        for (int vertex = 0; vertex < 2; ++vertex) {
            rgba[vertex * 4 + 0] = color.r;
            rgba[vertex * 4 + 1] = color.g;
            rgba[vertex * 4 + 2] = color.b;
            rgba[vertex * 4 + 3] = 255;
        }

        // Fast mode computes vertices just for the new point and leaves older ones as they are. A
        // lone first point has no direction to widen across, so its vertices are worked out
        // together with the second point's.
        if (mFastMode && mPointCount > 0) {
            if (mPointCount >= 2) {
                gnVertexLineToPolygon(mPoints, mStroke, mVertices, mPointCount, 1);
            } else {
                gnVertexLineToPolygon(mPoints, mStroke, mVertices, 0, 2);
            }
        }
        // The count rises only now because the code above uses it as the new point's slot.
        ++mPointCount;
    }

    // Without fast mode the whole ribbon is rebuilt on every update, so older vertices can follow
    // their new neighbours.
    if (!mFastMode) {
        gnVertexLineToPolygon(mPoints, mStroke, mVertices, 0, mPointCount);
    }

    // The coordinates depend on the count alone, so they are kept while it is unchanged. Four
    // points get 0, 0.25, 0.5 and 0.75 along the ribbon.
    if (mPointCount > 0 && mPreviousPointCount != mPointCount) {
        const float step = 1.0f / static_cast<float>(mPointCount);
        for (uint32_t i = 0; i < mPointCount; ++i) {
            mTexCoords[i * 2] = {0.0f, step * static_cast<float>(i)};
            mTexCoords[i * 2 + 1] = {1.0f, step * static_cast<float>(i)};
        }
        mPreviousPointCount = mPointCount;
    }
}

void GNMotionStreak::draw() {
    // Without a texture there is nothing to stretch along the ribbon.
    if (mPointCount <= 1 || !mTexture) {
        return;
    }

    if (!beginNodeDraw()) {
        return;
    }

    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    gnGLBindTexture2D(mTexture->getName());

    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, mVertices);
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, mTexCoords);
    // The colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, mColors);
    // Two vertices per point form the strip: 4 points give 8 vertices and 6 triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mPointCount * 2));
    ++g_uNumberOfDraws;
}

} // namespace gannet

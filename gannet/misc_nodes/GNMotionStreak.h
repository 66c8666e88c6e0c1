#pragma once

// A fading ribbon behind a moving point: setPosition moves the ribbon's head, not the node, and each frame
// the head may add a point while older points fade out.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/base_nodes/GNTextureProtocol.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

class GNTexture2D;

class GNMotionStreak : public GNNodeRGBA, public GNTextureProtocol {
public:
    GNMotionStreak();
    ~GNMotionStreak() override;

    // Autoreleased. A minimum segment of -1 means a fifth of the stroke.
    static GNMotionStreak* create(float fade, float minSegment, float stroke, const gnColor3B& color,
                                  const char* path);
    static GNMotionStreak* create(float fade, float minSegment, float stroke, const gnColor3B& color,
                                  GNTexture2D* texture);

    bool initWithFade(float fade, float minSegment, float stroke, const gnColor3B& color, const char* path);
    bool initWithFade(float fade, float minSegment, float stroke, const gnColor3B& color,
                      GNTexture2D* texture);

    // Sets the red, green and blue of every point, keeping each point's fading alpha.
    void tintWithColor(const gnColor3B& color);
    // Drops every point.
    void reset();

    void update(float dt) override;
    using GNNodeRGBA::setPosition;
    void setPosition(const GNPoint& position) override;
    void draw() override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    GNTexture2D* getTexture() const override;
    void setTexture(GNTexture2D* texture) override;
    void setBlendFunc(gnBlendFunc blendFunc) override;
    gnBlendFunc getBlendFunc() const override;

    bool isFastMode() const { return mFastMode; }
    void setFastMode(bool fastMode) { mFastMode = fastMode; }
    bool isStartingPositionInitialized() const { return mStartingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { mStartingPositionInitialized = initialized; }

protected:
    bool mFastMode = false;
    bool mStartingPositionInitialized = false;
    GNTexture2D* mTexture = nullptr;
    gnBlendFunc mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    GNPoint mHeadPosition;
    float mStroke = 0.0f;
    float mFadeDelta = 0.0f;
    // Squared, to compare with squared distances.
    float mMinSegment = 0.0f;
    uint32_t mMaxPoints = 0;
    uint32_t mPointCount = 0;
    uint32_t mPreviousPointCount = 0;
    // Oldest first; the vertex, colour and texture coordinate arrays hold two entries per point.
    GNPoint* mPoints = nullptr;
    float* mPointStates = nullptr;
    gnVertex2F* mVertices = nullptr;
    uint8_t* mColors = nullptr;
    gnTex2F* mTexCoords = nullptr;

private:
    void freeArrays();
};

} // namespace gannet

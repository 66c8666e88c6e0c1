#pragma once

// Shows part of a sprite, growing with a percentage: a pie swept around a centre point, or a bar growing
// from a point. It builds its own vertices from the sprite's quad, so the sprite's rect, flips and colour
// carry over.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <cstdint>

namespace gannet {

class GNSprite;

enum GNProgressTimerType : int32_t {
    kGNProgressTimerTypeRadial = 0,
    kGNProgressTimerTypeBar = 1,
};

class GNProgressTimer : public GNNodeRGBA {
public:
    GNProgressTimer();
    ~GNProgressTimer() override;

    // Autoreleased. The sprite must not be null.
    static GNProgressTimer* create(GNSprite* sprite);
    bool initWithSprite(GNSprite* sprite);

    void draw() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const gnColor3B& color) override;
    // Both read the sprite.
    const gnColor3B& getColor() const override;
    uint8_t getOpacity() const override;

    // Radial: the centre of the pie; bar: the point the bar grows from. In 0..1 of the sprite.
    virtual GNPoint getMidpoint() const;
    virtual void setMidpoint(const GNPoint& midpoint);
    // Bar: per axis, 0 keeps the full size and 1 grows with the percentage.
    virtual GNPoint getBarChangeRate() const;
    virtual void setBarChangeRate(const GNPoint& barChangeRate);

    GNSprite* getSprite() const { return mSprite; }
    void setSprite(GNSprite* sprite);
    GNProgressTimerType getType() const { return mType; }
    void setType(GNProgressTimerType type);
    float getPercentage() const { return mPercentage; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    bool isReverseDirection() const { return mReverseDirection; }
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse);

protected:
    // The corners of the unit square in sweep order; (0, 0) past the fourth.
    GNPoint boundaryTexCoord(uint32_t index) const;
    // From alpha space ((0, 0) the sprite's bottom left, (1, 1) its top right) to the sprite's quad.
    gnTex2F textureCoordFromAlphaPoint(GNPoint alpha) const;
    gnVertex2F vertexFromAlphaPoint(const GNPoint& alpha) const;
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    void discardVertexData();
    // False, after the report, when the allocator refuses.
    bool allocateVertexData(int32_t count);
    void setVertexFromAlphaPoint(int32_t index, const GNPoint& alpha);

    GNProgressTimerType mType = kGNProgressTimerTypeRadial;
    float mPercentage = 0.0f;
    GNSprite* mSprite = nullptr;
    int32_t mVertexDataCount = 0;
    // Allocated with the C allocator; null until built.
    gnV2F_C4B_T2F* mVertexData = nullptr;
    GNPoint mMidpoint;
    GNPoint mBarChangeRate;
    bool mReverseDirection = false;
};

} // namespace gannet

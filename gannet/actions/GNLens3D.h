#pragma once

#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// A lens bulge (or hollow, when concave) around a position; computed once and again only after the position
// moves.
class GNLens3D : public GNGrid3DAction {
public:
    GNLens3D();
    ~GNLens3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNLens3D* create(float duration, const GNSize& gridSize, const GNPoint& position, float radius);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                                  float radius);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

    const GNPoint& getPosition() const { return mPosition; }
    // Recomputes the lens at the next update only when the point moved.
    void setPosition(const GNPoint& position);
    float getLensEffect() const { return mLensEffect; }
    void setLensEffect(float lensEffect) { mLensEffect = lensEffect; }
    bool isConcave() const { return mConcave; }
    void setConcave(bool concave) { mConcave = concave; }

protected:
    GNPoint mPosition{};
    float mRadius{};
    float mLensEffect = 0.7f;
    bool mConcave = false;
    bool mDirty = true;
};

} // namespace gannet

#pragma once

namespace gannet {

// Which boxes of the drawing node's own space can show in the viewport, read from the projection and
// model-view matrices current when it is made (in a node's draw: its own space). Conservative: a box it
// keeps may still lie just outside; a box it drops cannot give a single pixel. Where the distance to the
// eye changes across the plane z = 0 (a turned camera) it keeps every box. Main thread only.
class GNClipBounds {
public:
    GNClipBounds();

    // The box from (minX, minY) to (maxX, maxY) in the plane z = 0.
    bool mayShow(float minX, float minY, float maxX, float maxY) const;
    // False when every box is kept.
    bool culls() const { return mCulls; }

private:
    // Normalised device x = mXx * x + mXy * y + mX0 in the plane z = 0; y alike.
    float mXx = 0, mXy = 0, mX0 = 0;
    float mYx = 0, mYy = 0, mY0 = 0;
    bool mCulls = false;
};

} // namespace gannet

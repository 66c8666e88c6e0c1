#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/support/mxMat4.h"

namespace gannet {

// A node's look-at camera: eye, centre and up give a view matrix, rebuilt only after one of them changed.
class GNCamera : public GNObject {
public:
    GNCamera();

    // Both set the default state, whose view matrix is the identity.
    void init();
    void restore();

    // The C string of an autoreleased string: valid until the pool drains.
    const char* description() const;

    void setEyeXYZ(float x, float y, float z);
    void setCenterXYZ(float x, float y, float z);
    void setUpXYZ(float x, float y, float z);
    void getEyeXYZ(float& x, float& y, float& z) const;
    void getCenterXYZ(float& x, float& y, float& z) const;
    void getUpXYZ(float& x, float& y, float& z) const;

    void setDirty(bool dirty) { mDirty = dirty; }
    bool isDirty() const { return mDirty; }

    // The eye distance of every camera: FLT_EPSILON.
    static float getZEye();

    // Rebuilds the view matrix when dirty, then multiplies it onto the current GL matrix.
    void locate();

protected:
    float mEyeX, mEyeY, mEyeZ;
    float mCenterX, mCenterY, mCenterZ;
    float mUpX, mUpY, mUpZ;
    bool mDirty;
    mxMat4 mLookupMatrix;
};

} // namespace gannet

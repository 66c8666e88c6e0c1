/*
 * Turns an eye, a centre and an up vector into a view matrix for the current GL matrix. The
 * setters store their values and mark the camera dirty, and the matrix is rebuilt at the next
 * locate(), so several setter calls in a row cost one rebuild.
 */
#include "gannet/base/GNCamera.h"

#include "gannet/base/GNString.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxVec3.h"

#include <cfloat>

namespace gannet {

GNCamera::GNCamera() {
    init();
}

void GNCamera::init() {
    restore();
}

void GNCamera::restore() {
    // The eye must differ from the centre or the look direction is 0 / 0; FLT_EPSILON keeps the view an
    // identity.
    mEyeX = mEyeY = 0.0f;
    mEyeZ = getZEye();
    mCenterX = mCenterY = mCenterZ = 0.0f;
    mUpX = 0.0f;
    mUpY = 1.0f;
    mUpZ = 0.0f;
    // The identity is written directly and the flag cleared, so a restored camera skips the
    // look-at calculation until something marks it dirty.
    mxMat4Identity(&mLookupMatrix);
    mDirty = false;
}

const char* GNCamera::description() const {
    GNString* text =
        GNString::createWithFormat("<GNCamera | center = (%.2f,%.2f,%.2f)>", mCenterX, mCenterY, mCenterZ);
    return text->getCString();
}

void GNCamera::setEyeXYZ(float x, float y, float z) {
    mEyeX = x;
    mEyeY = y;
    mEyeZ = z;
    mDirty = true;
}

void GNCamera::setCenterXYZ(float x, float y, float z) {
    mCenterX = x;
    mCenterY = y;
    mCenterZ = z;
    mDirty = true;
}

void GNCamera::setUpXYZ(float x, float y, float z) {
    mUpX = x;
    mUpY = y;
    mUpZ = z;
    mDirty = true;
}

void GNCamera::getEyeXYZ(float& x, float& y, float& z) const {
    x = mEyeX;
    y = mEyeY;
    z = mEyeZ;
}

void GNCamera::getCenterXYZ(float& x, float& y, float& z) const {
    x = mCenterX;
    y = mCenterY;
    z = mCenterZ;
}

void GNCamera::getUpXYZ(float& x, float& y, float& z) const {
    x = mUpX;
    y = mUpY;
    z = mUpZ;
}

float GNCamera::getZEye() {
    return FLT_EPSILON;
}

void GNCamera::locate() {
    if (mDirty) {
        mxVec3 eye = {mEyeX, mEyeY, mEyeZ};
        mxVec3 center = {mCenterX, mCenterY, mCenterZ};
        mxVec3 up = {mUpX, mUpY, mUpZ};
        mxMat4LookAt(&mLookupMatrix, &eye, &center, &up);
        mDirty = false;
    }
    // This runs for a clean camera too: the matrix is cached, but it has to be multiplied in at
    // each call.
    mxGLMultMatrix(&mLookupMatrix);
}

} // namespace gannet

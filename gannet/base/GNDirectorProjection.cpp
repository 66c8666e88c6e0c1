// The director's drawing set-up: the view it draws into, GL defaults, projections and coordinate conversion.

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNDirectorDelegate.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"
#include "gannet/support/mxVec3.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <utility>

namespace gannet {

namespace {

// The eye stands at window height / this above the window's centre.
constexpr float kZEyeFactor = 1.1566f;

mxMat4 projectionTimesModelView() {
    mxMat4 product;
    mxGLGetModelViewProjection(&product);
    return product;
}

// Gauss-Jordan elimination with partial pivoting; false for a singular matrix. The inverse of the
// transpose is the transpose of the inverse, so the storage order does not matter.
bool invert(const double in[16], double out[16]) {
    double work[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            work[row][column] = in[row * 4 + column];
            work[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row) {
            if (std::fabs(work[row][column]) > std::fabs(work[pivot][column])) {
                pivot = row;
            }
        }
        // Also refuses NaN pivots.
        if (!(std::fabs(work[pivot][column]) > 0.0)) {
            return false;
        }
        std::swap(work[pivot], work[column]);
        const double scale = 1.0 / work[column][column];
        for (double& value : work[column]) {
            value *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            const double factor = work[row][column];
            if (row == column || factor == 0.0) {
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                work[row][k] -= factor * work[column][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row * 4 + column] = work[row][column + 4];
        }
    }
    return true;
}

} // namespace

void GNDirector::setOpenGLView(GNEGLView* view) {
    if (!gnCheck(view != nullptr, "opengl view should not be null")) {
        return;
    }
    if (view == mOpenGLView) {
        return;
    }

    GNConfiguration* configuration = GNConfiguration::sharedConfiguration();
    configuration->gatherGPUInfo();
    configuration->dumpInfo();

    delete mOpenGLView;
    mOpenGLView = view;

    mWinSizeInPoints = mOpenGLView->getDesignResolutionSize();
    setGLDefaultValues();
    GN_CHECK_GL_ERROR();

    if (mTouchDispatcher) {
        mOpenGLView->setTouchDelegate(mTouchDispatcher);
        mTouchDispatcher->setDispatchEvents(true);
    }
    if (mMouseDispatcher) {
        mOpenGLView->setMouseDelegate(mMouseDispatcher);
        mMouseDispatcher->setDispatchEvents(true);
    }
}

void GNDirector::setGLDefaultValues() {
    // Without a view the matrices are still set, only the viewport is skipped.
    GNAssert(mOpenGLView != nullptr, "opengl view should not be null");
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(mProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void GNDirector::setAlphaBlending(bool on) {
    if (on) {
        gnGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gnGLBlendFunc(GL_ONE, GL_ZERO);
    }
    GN_CHECK_GL_ERROR();
}

void GNDirector::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    GN_CHECK_GL_ERROR();
}

void GNDirector::setProjection(gnDirectorProjection projection) {
    const GNSize size = mWinSizeInPoints;
    if (mOpenGLView) {
        mOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
    }

    switch (projection) {
    case kGNDirectorProjection2D: {
        mxGLMatrixMode(KM_GL_PROJECTION);
        mxGLLoadIdentity();
        mxMat4 orthographic;
        mxMat4OrthographicProjection(&orthographic, 0, size.width, 0, size.height, -1024, 1024);
        mxGLMultMatrix(&orthographic);
        mxGLMatrixMode(KM_GL_MODELVIEW);
        mxGLLoadIdentity();
        break;
    }
    case kGNDirectorProjection3D: {
        const float zEye = getZEye();
        mxGLMatrixMode(KM_GL_PROJECTION);
        mxGLLoadIdentity();
        mxMat4 perspective;
        // A zero-sized window has no perspective; the identity stays.
        if (mxMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zEye * 2)) {
            mxGLMultMatrix(&perspective);
        }
        mxGLMatrixMode(KM_GL_MODELVIEW);
        mxGLLoadIdentity();
        mxVec3 eye = {size.width / 2, size.height / 2, zEye};
        mxVec3 center = {size.width / 2, size.height / 2, 0.0f};
        mxVec3 up = {0.0f, 1.0f, 0.0f};
        mxMat4 lookAt;
        mxMat4LookAt(&lookAt, &eye, &center, &up);
        mxGLMultMatrix(&lookAt);
        break;
    }
    case kGNDirectorProjectionCustom:
        if (mProjectionDelegate) {
            mProjectionDelegate->updateProjection();
        }
        break;
    default:
        break;
    }

    mProjection = projection;
    gnSetProjectionMatrixDirty();
}

void GNDirector::setViewport() {
    if (mOpenGLView) {
        mOpenGLView->setViewPortInPoints(0, 0, mWinSizeInPoints.width, mWinSizeInPoints.height);
    }
}

void GNDirector::reshapeProjection(const GNSize& newWindowSize) {
    if (mOpenGLView) {
        mWinSizeInPoints =
            GNSize(newWindowSize.width * mContentScaleFactor, newWindowSize.height * mContentScaleFactor);
        setProjection(mProjection);
    }
}

float GNDirector::getZEye() const {
    return mWinSizeInPoints.height / kZEyeFactor;
}

GNPoint GNDirector::convertToGL(const GNPoint& point) {
    // The window plane lies close to the far end of the depth range, where one float step of its depth
    // moves the result by hundredths of a point; the unprojection runs in double.
    const mxMat4 transform = projectionTimesModelView();
    double m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = transform.mat[i];
    }
    double inverse[16];
    // A degenerate projection (a zero-sized window) maps every point to the same place.
    if (!invert(m, inverse)) {
        return GNPointZero;
    }
    const double zClip = m[14] / m[15];

    // Before a view exists the window size stands in for its design size (they are equal once attached).
    const GNSize glSize = mOpenGLView ? mOpenGLView->getDesignResolutionSize() : mWinSizeInPoints;
    const double x = 2.0 * point.x / glSize.width - 1.0;
    const double y = 1.0 - 2.0 * point.y / glSize.height;
    const double glX = inverse[0] * x + inverse[4] * y + inverse[8] * zClip + inverse[12];
    const double glY = inverse[1] * x + inverse[5] * y + inverse[9] * zClip + inverse[13];
    const double glW = inverse[3] * x + inverse[7] * y + inverse[11] * zClip + inverse[15];
    return GNPoint(static_cast<float>(glX / glW), static_cast<float>(glY / glW));
}

GNPoint GNDirector::convertToUI(const GNPoint& point) {
    const mxMat4 transform = projectionTimesModelView();
    mxVec3 glCoord = {point.x, point.y, 0.0f};
    mxVec3 clipCoord;
    mxVec3TransformCoord(&clipCoord, &glCoord, &transform);

    const GNSize glSize = mOpenGLView ? mOpenGLView->getDesignResolutionSize() : mWinSizeInPoints;
    return GNPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (0.5f - clipCoord.y * 0.5f));
}

} // namespace gannet

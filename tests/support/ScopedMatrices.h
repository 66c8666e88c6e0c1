#pragma once

// A projection and a model-view matrix current for the life of the object (the engine's matrix stacks),
// as a node's draw sees them; the ones before come back at the end.

#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

namespace kmtest {

class ScopedMatrices {
public:
    ScopedMatrices(const gannet::mxMat4& projection, const gannet::mxMat4& modelView) {
        gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
        gannet::mxGLPushMatrix();
        gannet::mxGLLoadMatrix(&projection);
        gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
        gannet::mxGLPushMatrix();
        gannet::mxGLLoadMatrix(&modelView);
    }
    ~ScopedMatrices() {
        gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
        gannet::mxGLPopMatrix();
        gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
        gannet::mxGLPopMatrix();
    }
    ScopedMatrices(const ScopedMatrices&) = delete;
    ScopedMatrices& operator=(const ScopedMatrices&) = delete;

    // A window of width x height points, one point a unit, as the 2-D projection sets it.
    static gannet::mxMat4 window(float width, float height) {
        gannet::mxMat4 ortho;
        gannet::mxMat4OrthographicProjection(&ortho, 0, width, 0, height, -1024, 1024);
        return ortho;
    }
    static gannet::mxMat4 moved(float x, float y) {
        gannet::mxMat4 translation;
        gannet::mxMat4Translation(&translation, x, y, 0);
        return translation;
    }
};

} // namespace kmtest

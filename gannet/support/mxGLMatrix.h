#pragma once

#include "gannet/support/mxMat4.h"

namespace gannet {

// The GL's own numbers for its matrix modes.
enum : unsigned int {
    KM_GL_MODELVIEW = 0x1700,
    KM_GL_PROJECTION = 0x1701,
    KM_GL_TEXTURE = 0x1702,
};

// The model-view, projection and texture stacks, created on first use with one identity each.
// Any other mode leaves the current stack as it is.
void mxGLMatrixMode(unsigned int mode);
void mxGLPushMatrix();
// mxGLPushMatrix followed by mxGLMultMatrix(m), in one step.
void mxGLPushMatrixMultiplied(const mxMat4* m);
// Never drops a stack's bottom matrix.
void mxGLPopMatrix();
void mxGLLoadIdentity();
void mxGLLoadMatrix(const mxMat4* m);
// top = top x m: m applies to a vertex before the old top.
void mxGLMultMatrix(const mxMat4* m);
void mxGLTranslatef(float x, float y, float z);
void mxGLRotatef(float angleDegrees, float x, float y, float z);
void mxGLScalef(float x, float y, float z);
// Reads the top of the given mode's stack, whatever the current one; any other mode leaves out untouched.
void mxGLGetMatrix(unsigned int mode, mxMat4* out);
// projection x model-view: what takes a vertex of the current node's space to clip space.
void mxGLGetModelViewProjection(mxMat4* out);
// Frees all three stacks; the next operation creates them afresh.
void mxGLFreeAll();

} // namespace gannet

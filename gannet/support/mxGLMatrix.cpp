/*
 * Keeps three matrix stacks in the manner of fixed-function OpenGL, with a pointer to the one that
 * operations act on. Operations that read or change a top matrix first see that the stacks exist
 * and then work on that top in place; translating, rotating and scaling build a matrix and
 * multiply it in. Popping does not create stacks. The state is global, and freeing it goes back to
 * the start, where model-view is current.
 */
#include "gannet/support/mxGLMatrix.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/mxMatrixStack.h"
#include "gannet/support/mxVec3.h"

namespace gannet {

namespace {

mx_mat4_stack modelviewStack = {0, 0, nullptr, nullptr};
mx_mat4_stack projectionStack = {0, 0, nullptr, nullptr};
mx_mat4_stack textureStack = {0, 0, nullptr, nullptr};
mx_mat4_stack* currentStack = nullptr;
bool initialized = false;

void createStacksOnce() {
    if (initialized) {
        return;
    }
    mx_mat4_stack_initialize(&modelviewStack);
    mx_mat4_stack_initialize(&projectionStack);
    mx_mat4_stack_initialize(&textureStack);
    currentStack = &modelviewStack;
    initialized = true;

    // Each stack needs a bottom matrix before use, since the other functions read and write
    // currentStack->top without a check.
    mxMat4 identity;
    mxMat4Identity(&identity);
    mx_mat4_stack_push(&modelviewStack, &identity);
    mx_mat4_stack_push(&projectionStack, &identity);
    mx_mat4_stack_push(&textureStack, &identity);
}

mx_mat4_stack* stackForMode(unsigned int mode) {
    switch (mode) {
    case KM_GL_MODELVIEW:
        return &modelviewStack;
    case KM_GL_PROJECTION:
        return &projectionStack;
    case KM_GL_TEXTURE:
        return &textureStack;
    default:
        return nullptr;
    }
}

// The top is both an input and the output, which works because mxMat4Multiply copies its inputs
// first.
void multiplyTop(const mxMat4* m) {
    createStacksOnce();
    mxMat4Multiply(currentStack->top, currentStack->top, m);
}

} // namespace

void mxGLMatrixMode(unsigned int mode) {
    createStacksOnce();
    if (mx_mat4_stack* stack = stackForMode(mode)) {
        currentStack = stack;
    }
}

void mxGLPushMatrix() {
    createStacksOnce();
    mx_mat4_stack_push(currentStack, currentStack->top);
}

void mxGLPushMatrixMultiplied(const mxMat4* m) {
    createStacksOnce();
    mx_mat4_stack_push_product(currentStack, m);
}

void mxGLPopMatrix() {
    // Popping the bottom identity (or a stack that does not exist yet) would leave the top outside the
    // storage.
    if (!gnCheck(currentStack != nullptr, "mxGLPopMatrix: no matrix stack exists")) {
        return;
    }
    // A count of 1 means that just the bottom matrix is left, so surplus pops change nothing.
    if (!gnCheck(currentStack->item_count > 1, "mxGLPopMatrix: cannot pop the bottom matrix")) {
        return;
    }
    mx_mat4_stack_pop(currentStack);
}

void mxGLLoadIdentity() {
    createStacksOnce();
    mxMat4Identity(currentStack->top);
}

void mxGLLoadMatrix(const mxMat4* m) {
    createStacksOnce();
    mxMat4Assign(currentStack->top, m);
}

void mxGLMultMatrix(const mxMat4* m) {
    multiplyTop(m);
}

void mxGLTranslatef(float x, float y, float z) {
    mxMat4 translation;
    multiplyTop(mxMat4Translation(&translation, x, y, z));
}

// The angle becomes radians here: 90 turns into about 1.5708. The axis may have any length but
// zero, as mxMat4RotationAxisAngle normalises it.
void mxGLRotatef(float angleDegrees, float x, float y, float z) {
    mxVec3 axis = {x, y, z};
    mxMat4 rotation;
    multiplyTop(mxMat4RotationAxisAngle(&rotation, &axis, angleDegrees * mxPIOver180));
}

void mxGLScalef(float x, float y, float z) {
    mxMat4 scaling;
    multiplyTop(mxMat4Scaling(&scaling, x, y, z));
}

void mxGLGetMatrix(unsigned int mode, mxMat4* out) {
    createStacksOnce();
    if (mx_mat4_stack* stack = stackForMode(mode)) {
        mxMat4Assign(out, stack->top);
    }
}

// Neither read changes the current stack. With the projection on the left, a vertex meets the
// model-view matrix first.
void mxGLGetModelViewProjection(mxMat4* out) {
    mxMat4 projection;
    mxMat4 modelView;
    mxGLGetMatrix(KM_GL_PROJECTION, &projection);
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    mxMat4Multiply(out, &projection, &modelView);
}

void mxGLFreeAll() {
    mx_mat4_stack_release(&modelviewStack);
    mx_mat4_stack_release(&projectionStack);
    mx_mat4_stack_release(&textureStack);
    initialized = false;
    // A pop finds null here and is refused until another operation has built the stacks again.
    currentStack = nullptr;
}

} // namespace gannet

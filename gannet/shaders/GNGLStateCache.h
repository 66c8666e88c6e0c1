#pragma once

// Remembers the GL state that changes on almost every draw and skips the GL call when a value repeats.
// All drawing code sets this state only through these functions, so the remembered values stay true;
// whoever changes it behind their back must call gnGLInvalidateStateCache.

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

constexpr int kGNMaxActiveTexture = 16;

// Enable flags of the three vertex attribute arrays (locations 0, 1 and 2).
enum : unsigned int {
    kGNVertexAttribFlag_None = 0,
    kGNVertexAttribFlag_Position = 1 << 0,
    kGNVertexAttribFlag_Color = 1 << 1,
    kGNVertexAttribFlag_TexCoords = 1 << 2,
    kGNVertexAttribFlag_PosColorTex =
        kGNVertexAttribFlag_Position | kGNVertexAttribFlag_Color | kGNVertexAttribFlag_TexCoords,
};

// Forgets every remembered value (and frees the matrix stacks), so the next request reaches the GL.
void gnGLInvalidateStateCache();

void gnGLUseProgram(GLuint program);
void gnGLDeleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) switches blending off instead of setting the factors.
void gnGLBlendFunc(GLenum sourceFactor, GLenum destinationFactor);
// Restores GL_FUNC_ADD and the remembered pair after someone else changed the blending.
void gnGLBlendResetToCache();

// Binds on unit 0.
void gnGLBindTexture2D(GLuint texture);
// Leaves the GL's active unit at the unit of the last binding that reached the GL.
void gnGLBindTexture2DN(GLuint textureUnit, GLuint texture);
void gnGLDeleteTexture(GLuint texture);
void gnGLDeleteTextureN(GLuint textureUnit, GLuint texture);

// Enables the flagged arrays and disables the others; bits above 4 are ignored.
void gnGLEnableVertexAttribs(unsigned int flags);

// Kept for the callers' sake: the engine keeps no server state and draws without vertex array objects.
void gnGLEnable(uint32_t flags);
void gnGLBindVAO(GLuint vertexArray);
void gnSetProjectionMatrixDirty();

} // namespace gannet

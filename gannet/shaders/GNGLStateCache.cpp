/*
 * Filters the GL calls for program, texture, blending and vertex array state through a remembered
 * copy of what was last requested. Each setter compares first, stores the new value and only then
 * calls the GL, so a repeated request costs a comparison. The copy is one set of file-level
 * variables, so it can describe a single GL context at a time. Deleting an object that is
 * remembered also forgets it.
 */
#include "gannet/shaders/GNGLStateCache.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/mxGLMatrix.h"

namespace gannet {

namespace {

// -1 means unknown, so the first real request always reaches the GL.
constexpr int32_t kUnknown = -1;
constexpr int kAttributeCount = 3;

// Zero is a real request here (no program, no texture), so the unknown mark has to differ from it.
int32_t currentProgram = kUnknown;
int32_t boundTextures[kGNMaxActiveTexture] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                              kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                              kUnknown, kUnknown, kUnknown, kUnknown};
int32_t blendSource = kUnknown;
int32_t blendDestination = kUnknown;
// There is no unknown state for the arrays: false matches a new GL context, where all of them
// start disabled.
bool attributeEnabled[kAttributeCount] = {false, false, false};

// With (GL_ONE, GL_ZERO) the result is source * 1 + destination * 0, which is the plain source, so
// blending can be off.
void applyBlending(GLenum sourceFactor, GLenum destinationFactor) {
    if (sourceFactor == GL_ONE && destinationFactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sourceFactor, destinationFactor);
    }
}

} // namespace

void gnGLInvalidateStateCache() {
    mxGLFreeAll();
    for (bool& enabled : attributeEnabled) {
        enabled = false;
    }
    currentProgram = kUnknown;
    for (int32_t& texture : boundTextures) {
        texture = kUnknown;
    }
    blendSource = kUnknown;
    blendDestination = kUnknown;
}

void gnGLUseProgram(GLuint program) {
    if (static_cast<int32_t>(program) != currentProgram) {
        currentProgram = static_cast<int32_t>(program);
        glUseProgram(program);
    }
}

// The GL may hand the freed number to a later program; were it still remembered, the first use of
// that program would be skipped.
void gnGLDeleteProgram(GLuint program) {
    if (static_cast<int32_t>(program) == currentProgram) {
        currentProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void gnGLBlendFunc(GLenum sourceFactor, GLenum destinationFactor) {
    if (static_cast<int32_t>(sourceFactor) == blendSource &&
        static_cast<int32_t>(destinationFactor) == blendDestination) {
        return;
    }
    blendSource = static_cast<int32_t>(sourceFactor);
    blendDestination = static_cast<int32_t>(destinationFactor);
    applyBlending(sourceFactor, destinationFactor);
}

void gnGLBlendResetToCache() {
    glBlendEquation(GL_FUNC_ADD);
    applyBlending(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
}

void gnGLBindTexture2D(GLuint texture) {
    gnGLBindTexture2DN(0, texture);
}

void gnGLBindTexture2DN(GLuint textureUnit, GLuint texture) {
    // A unit the table cannot remember is refused rather than bound untracked.
    if (!gnCheck(textureUnit < static_cast<GLuint>(kGNMaxActiveTexture), "textureUnit is too big")) {
        return;
    }
    if (boundTextures[textureUnit] != static_cast<int32_t>(texture)) {
        boundTextures[textureUnit] = static_cast<int32_t>(texture);
        // glBindTexture acts on the active unit, so the unit has to be selected first.
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void gnGLDeleteTexture(GLuint texture) {
    gnGLDeleteTextureN(0, texture);
}

void gnGLDeleteTextureN(GLuint textureUnit, GLuint texture) {
    // The range check comes first, so a unit that is too big never indexes the table; the texture
    // is deleted either way.
    if (gnCheck(textureUnit < static_cast<GLuint>(kGNMaxActiveTexture), "textureUnit is too big") &&
        boundTextures[textureUnit] == static_cast<int32_t>(texture)) {
        boundTextures[textureUnit] = kUnknown;
    }
    glDeleteTextures(1, &texture);
}

void gnGLEnableVertexAttribs(unsigned int flags) {
    for (int location = 0; location < kAttributeCount; ++location) {
        // Bit n stands for location n. With all three arrays enabled, flags 5 (binary 101) disable
        // location 1 and leave 0 and 2 without a GL call.
        bool enable = (flags & (1u << location)) != 0;
        if (enable == attributeEnabled[location]) {
            continue;
        }
        if (enable) {
            glEnableVertexAttribArray(static_cast<GLuint>(location));
        } else {
            glDisableVertexAttribArray(static_cast<GLuint>(location));
        }
        attributeEnabled[location] = enable;
    }
}

void gnGLEnable(uint32_t flags) {
    (void)flags;
}

void gnGLBindVAO(GLuint vertexArray) {
    (void)vertexArray;
}

void gnSetProjectionMatrixDirty() {}

} // namespace gannet

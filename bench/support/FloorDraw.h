#pragma once

// The one draw call the drawing floors make: the bound vertex buffer of gnV3F_C4B_T2F vertices drawn as
// indexed triangles with the given program and texture, blended as sprites are.

#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace kmbench {

inline void drawBoundTriangles(gannet::GNGLProgram* program, GLuint textureName, GLuint indexBuffer,
                               GLsizei indexCount, GLint positionComponents) {
    using gannet::gnV3F_C4B_T2F;
    program->use();
    program->setUniformsForBuiltins();
    gannet::gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gannet::gnGLBindTexture2D(textureName);
    gannet::gnGLEnableVertexAttribs(gannet::kGNVertexAttribFlag_PosColorTex);
    constexpr auto stride = static_cast<GLsizei>(sizeof(gnV3F_C4B_T2F));
    glVertexAttribPointer(gannet::kGNVertexAttrib_Position, positionComponents, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(gnV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(gannet::kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(gnV3F_C4B_T2F, colors)));
    glVertexAttribPointer(gannet::kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(gnV3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

} // namespace kmbench

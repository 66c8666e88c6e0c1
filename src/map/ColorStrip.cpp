/*
 * Scales colours by their opacity and draws strips of such vertices straight from the caller's
 * memory.
 */
#include "src/map/ColorStrip.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"

#include <GLES2/gl2.h>

namespace kestrelmoor {

gannet::gnColor4B premultiplied(gannet::gnColor4B color, uint8_t opacity) {
    const auto times = [opacity](uint8_t channel) {
        // Widened to 32 bits before multiplying, as the product can exceed 8 bits: channel 200 at
        // opacity 128 gives 25600 / 255, truncated to 100.
        return static_cast<uint8_t>(static_cast<uint32_t>(channel) * opacity / 255u);
    };
    return gannet::gnColor4B{times(color.r), times(color.g), times(color.b), opacity};
}

void drawColorStrip(const ColorVertex* vertices, size_t count) {
    if (!vertices || count == 0) {
        return;
    }
    gannet::gnGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gannet::gnGLEnableVertexAttribs(gannet::kGNVertexAttribFlag_Position | gannet::kGNVertexAttribFlag_Color);
    // With no buffer bound, GL reads the pointers below as addresses in client memory, not as
    // offsets into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    constexpr GLsizei stride = sizeof(ColorVertex);
    glVertexAttribPointer(gannet::kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          &vertices->position);
    // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0.
    glVertexAttribPointer(gannet::kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &vertices->color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(count));
    ++gannet::g_uNumberOfDraws;
}

} // namespace kestrelmoor

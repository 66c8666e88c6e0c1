/*
 * Uploads vertex and index data into GL buffers, with one routine serving both kinds. A slot's
 * buffer is reused while the data fits: after 400 bytes, 100 overwrite its start, while 500 get a
 * new buffer. A GL context must be current, and the buffer is left bound.
 */
#include "gannet/support/GNGLBufferedNode.h"

#include "gannet/base/GNAssert.h"

#include <GLES2/gl2.h>

namespace gannet {

namespace {

void uploadToSlot(GLenum target, GLuint& buffer, uint32_t& bufferSize, const void* data, uint32_t size) {
    if (bufferSize < size) {
        if (buffer != 0) {
            glDeleteBuffers(1, &buffer);
        }
        glGenBuffers(1, &buffer);
        // This is the allocated size, not that of the latest data, so smaller uploads leave it
        // alone.
        bufferSize = size;
        glBindBuffer(target, buffer);
        glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
    } else {
        glBindBuffer(target, buffer);
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), data);
    }
}

} // namespace

void GNGLBufferedNode::setGLBufferData(const void* data, uint32_t size, uint32_t slot) {
    if (!gnCheck(slot < kSlotCount, "GNGLBufferedNode: buffer slot out of range")) {
        return;
    }
    uploadToSlot(GL_ARRAY_BUFFER, mBufferObject[slot], mBufferSize[slot], data, size);
}

void GNGLBufferedNode::setGLIndexData(const void* data, uint32_t size, uint32_t slot) {
    if (!gnCheck(slot < kSlotCount, "GNGLBufferedNode: buffer slot out of range")) {
        return;
    }
    uploadToSlot(GL_ELEMENT_ARRAY_BUFFER, mIndexBufferObject[slot], mIndexBufferSize[slot], data, size);
}

} // namespace gannet

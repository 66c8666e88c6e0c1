/*
 * Batches textured quads so that a run of them is drawn with one GL call. The quads live in a heap
 * array of fixed capacity, of which the first mTotalQuads count as used, next to an index array
 * that splits each quad into two triangles. Editing methods shift and copy quads in the array;
 * drawing sends the requested run to the vertex buffer when mDirty is set and then issues the
 * call. The two GL buffers are made at initialisation or, without a context, at the first draw,
 * and are filled again in full when the capacity changes. The free functions for indices, buffers
 * and vertex attributes work on plain arguments and hold no atlas state.
 */
#include "gannet/textures/GNTextureAtlas.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gannet {

namespace {

constexpr size_t kQuadSize = sizeof(gnV3F_C4B_T2F_Quad);
// Two triangles of three corners each; the four vertices of a quad are shared between them through
// the indices.
constexpr size_t kIndicesPerQuad = 6;
constexpr GLsizei kVertexSize = sizeof(gnV3F_C4B_T2F);

// Sums of unsigned 32-bit indices and counts are compared without wrapping.
uint64_t wide(uint32_t value) {
    return value;
}

// Overlapping copies of whole quads; nothing at all for none, so an empty atlas's null array is never used.
void moveQuads(gnV3F_C4B_T2F_Quad* quads, uint32_t to, uint32_t from, uint32_t count) {
    if (count > 0) {
        std::memmove(quads + to, quads + from, kQuadSize * count);
    }
}

// While a buffer is bound, GL reads its pointer arguments as byte offsets into that buffer, so an
// offset has to be dressed up as a pointer.
void* bufferOffset(size_t offset) {
    return reinterpret_cast<void*>(offset);
}

bool isAddressableCapacity(uint32_t capacity) {
    if (capacity <= kGNTextureAtlasMaxQuads) {
        return true;
    }
    gnLogError("gannet: GNTextureAtlas: a capacity of %u quads is more than 16-bit indices can address (%u)",
               capacity, kGNTextureAtlasMaxQuads);
    return false;
}

} // namespace

GNTextureAtlas::GNTextureAtlas() = default;

GNTextureAtlas::~GNTextureAtlas() {
    freeArrays();
    if (mBuffersVBO[0] != 0 || mBuffersVBO[1] != 0) {
        glDeleteBuffers(2, mBuffersVBO);
    }
}

GNTextureAtlas* GNTextureAtlas::create(const char* file, uint32_t capacity) {
    return gnCreateAutoreleased<GNTextureAtlas>(
        [&](GNTextureAtlas* atlas) { return atlas->initWithFile(file, capacity); });
}

GNTextureAtlas* GNTextureAtlas::createWithTexture(GNTexture2D* texture, uint32_t capacity) {
    return gnCreateAutoreleased<GNTextureAtlas>(
        [&](GNTextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

// The texture comes from the shared cache. If it cannot be loaded the atlas is left untouched.
bool GNTextureAtlas::initWithFile(const char* file, uint32_t capacity) {
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        gnLogError("gannet: Could not open file: %s", file ? file : "");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool GNTextureAtlas::initWithTexture(GNTexture2D* texture, uint32_t capacity) {
    // Larger atlases would address vertices through wrapped 16-bit indices and draw the wrong quads.
    if (!isAddressableCapacity(capacity)) {
        return false;
    }
    mTotalQuads = 0;
    mCapacity = capacity;
    mTexture = texture;

    GNAssert(mQuads == nullptr && mIndices == nullptr, "");
    // A second initialisation starts from scratch rather than leak the first one's arrays and buffers.
    freeArrays();
    if (mBuffersVBO[0] != 0 || mBuffersVBO[1] != 0) {
        glDeleteBuffers(2, mBuffersVBO);
        // The names must go back to 0: setupVBO returns early without a context, and
        // drawNumberOfQuads takes a non-zero name to mean that the buffers exist.
        mBuffersVBO[0] = mBuffersVBO[1] = 0;
    }

    // calloc zeroes the quads, so slots that were never written have no area and cover no pixels
    // if they are drawn.
    mQuads = static_cast<gnV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadSize));
    mIndices = static_cast<GLushort*>(
        std::calloc(static_cast<size_t>(capacity) * kIndicesPerQuad, sizeof(GLushort)));
    // For a capacity of 0 calloc may return null without having failed, so null counts as an error
    // only for a real size.
    if (capacity != 0 && (!mQuads || !mIndices)) {
        freeArrays();
        mTexture.reset();
        mCapacity = 0;
        return false;
    }

    // The indices must be filled before setupVBO, which copies them to GL.
    setupIndices();
    setupVBO();
    mDirty = true;
    return true;
}

uint32_t GNTextureAtlas::getTotalQuads() const {
    return mTotalQuads;
}

uint32_t GNTextureAtlas::getCapacity() const {
    return mCapacity;
}

GNTexture2D* GNTextureAtlas::getTexture() const {
    return mTexture;
}

void GNTextureAtlas::setTexture(GNTexture2D* texture) {
    mTexture = texture;
}

// Marks the quads as changed up front, since the caller may write through the pointer. The next
// draw clears the mark, so call this again before later writes instead of keeping the pointer;
// resizeCapacity can also move the array.
gnV3F_C4B_T2F_Quad* GNTextureAtlas::getQuads() {
    mDirty = true;
    return mQuads;
}

void GNTextureAtlas::setQuads(gnV3F_C4B_T2F_Quad* quads) {
    mQuads = quads;
}

const char* GNTextureAtlas::description() const {
    return GNString::createWithFormat("<GNTextureAtlas | totalQuads = %u>", mTotalQuads)->getCString();
}

// Each quad uses vertices first to first + 3 as the triangles 0, 1, 2 and 3, 2, 1. Quad 2 gives 8,
// 9, 10, 11, 10, 9. Quad 16383 ends at vertex 65535, the last one a 16-bit index can name; the
// next quad would wrap to 0.
void gnFillQuadIndices(GLushort* indices, uint32_t quadCount) {
    for (uint32_t i = 0; i < quadCount; ++i) {
        GLushort* six = &indices[static_cast<size_t>(i) * kIndicesPerQuad];
        const auto first = static_cast<GLushort>(i * 4);
        six[0] = first;
        six[1] = static_cast<GLushort>(first + 1);
        six[2] = static_cast<GLushort>(first + 2);
        six[3] = static_cast<GLushort>(first + 3);
        six[4] = static_cast<GLushort>(first + 2);
        six[5] = static_cast<GLushort>(first + 1);
    }
}

void GNTextureAtlas::setupIndices() {
    gnFillQuadIndices(mIndices, mCapacity);
}

// Writes fresh names over those in mBuffersVBO without deleting them, which is why mapBuffers and
// drawNumberOfQuads call it only while the first name is 0.
void GNTextureAtlas::setupVBO() {
    // Without a context the buffers come with the first draw that has one.
    if (!GNPlatformWindow::hasCurrentContext()) {
        return;
    }
    glGenBuffers(2, mBuffersVBO);
    gnUploadQuadBuffers(mBuffersVBO, mQuads, mIndices, mCapacity);
    GN_CHECK_GL_ERROR();
}

// Setting the pointers to null makes a repeated call harmless, as free ignores null.
void GNTextureAtlas::freeArrays() {
    std::free(mQuads);
    std::free(mIndices);
    mQuads = nullptr;
    mIndices = nullptr;
}

void gnUploadQuadBuffers(const GLuint buffers[2], const gnV3F_C4B_T2F_Quad* quads, const GLushort* indices,
                         uint32_t quadCount) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // glBufferData allocates new storage of the given size, so the same call serves both the first
    // fill and a changed capacity. Quads are expected to change often and indices are not, hence
    // the different usage hints.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * quadCount), quads, GL_DYNAMIC_DRAW);
    // Unbound again because code that draws from client memory, such as GNTexture2D::drawInRect,
    // needs no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * quadCount),
                 indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The quad buffer must be bound to GL_ARRAY_BUFFER first, since each pointer call records the
// buffer bound at that moment.
void gnPointAttributesAtBoundQuads() {
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    glVertexAttribPointer(kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                          bufferOffset(offsetof(gnV3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                          bufferOffset(offsetof(gnV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          bufferOffset(offsetof(gnV3F_C4B_T2F, texCoords)));
}

void GNTextureAtlas::mapBuffers() {
    if (mBuffersVBO[0] == 0) {
        setupVBO();
        return;
    }
    gnUploadQuadBuffers(mBuffersVBO, mQuads, mIndices, mCapacity);
    GN_CHECK_GL_ERROR();
}

// Builds both buffers anew from the arrays, which hold everything the GL side needs.
void GNTextureAtlas::listenBackToForeground() {
    setupVBO();
    mDirty = true;
}

void GNTextureAtlas::updateQuad(const gnV3F_C4B_T2F_Quad* quad, uint32_t index) {
    if (!gnCheck(index < mCapacity, "updateQuadWithTexture: Invalid index") ||
        !gnCheck(quad != nullptr, "updateQuadWithTexture: Invalid quad")) {
        return;
    }
    // Writing past the used part extends it: with 3 quads, updating index 5 makes the total 6, and
    // slots 3 and 4 are then drawn with whatever they hold.
    mTotalQuads = std::max(mTotalQuads, index + 1);
    mQuads[index] = *quad;
    mDirty = true;
}

void GNTextureAtlas::insertQuad(const gnV3F_C4B_T2F_Quad* quad, uint32_t index) {
    if (!gnCheck(index < mCapacity, "insertQuadWithTexture: Invalid index") ||
        !gnCheck(mTotalQuads < mCapacity, "invalid totalQuads") ||
        !gnCheck(quad != nullptr, "insertQuadWithTexture: Invalid quad")) {
        return;
    }
    // There is room for the shift because the total was checked to be below the capacity. With 4
    // quads and index 1, quads 1 to 3 move to 2 to 4 and slot 1 takes the new one.
    const uint32_t oldTotal = mTotalQuads++;
    if (index < oldTotal) {
        moveQuads(mQuads, index + 1, index, oldTotal - index);
    }
    mQuads[index] = *quad;
    mDirty = true;
}

// Opens a gap of the given amount and copies the new quads into it. With 5 quads, index 2 and
// amount 3, quads 2 to 4 move to 5 to 7 and the total becomes 8. The source must not lie in the
// atlas's own array, since the shift comes before the copy.
void GNTextureAtlas::insertQuads(const gnV3F_C4B_T2F_Quad* quads, uint32_t index, uint32_t amount) {
    // The sum is taken in 64 bits: an index of 4294967295 plus 2 would wrap to 1 and pass. The
    // second check keeps the shifted tail inside the array.
    if (!gnCheck(wide(index) + amount <= mCapacity, "insertQuadWithTexture: Invalid index + amount") ||
        !gnCheck(wide(mTotalQuads) + amount <= mCapacity, "invalid totalQuads") ||
        !gnCheck(quads != nullptr || amount == 0, "insertQuadWithTexture: Invalid quads")) {
        return;
    }
    const uint32_t oldTotal = mTotalQuads;
    mTotalQuads += amount;
    if (index < oldTotal) {
        moveQuads(mQuads, index + amount, index, oldTotal - index);
    }
    if (amount > 0) {
        std::memcpy(&mQuads[index], quads, kQuadSize * amount);
    }
    mDirty = true;
}

void GNTextureAtlas::insertQuadFromIndex(uint32_t oldIndex, uint32_t newIndex) {
    if (!gnCheck(newIndex < mTotalQuads, "insertQuadFromIndex:atIndex: Invalid index") ||
        !gnCheck(oldIndex < mTotalQuads, "insertQuadFromIndex:atIndex: Invalid index")) {
        return;
    }
    if (oldIndex == newIndex) {
        return;
    }
    // Copied out first because the shift below overwrites the old slot.
    const gnV3F_C4B_T2F_Quad moved = mQuads[oldIndex];
    // The quads between the two positions close up by one towards the old slot. Moving 4 to 1
    // shifts quads 1 to 3 up to 2 to 4; moving 1 to 4 shifts quads 2 to 4 down to 1 to 3.
    if (newIndex < oldIndex) {
        moveQuads(mQuads, newIndex + 1, newIndex, oldIndex - newIndex);
    } else {
        moveQuads(mQuads, oldIndex, oldIndex + 1, newIndex - oldIndex);
    }
    mQuads[newIndex] = moved;
    mDirty = true;
}

void GNTextureAtlas::moveQuadsFromIndex(uint32_t oldIndex, uint32_t amount, uint32_t newIndex) {
    if (!gnCheck(wide(newIndex) + amount <= mTotalQuads, "insertQuadFromIndex:atIndex: Invalid index") ||
        !gnCheck(oldIndex < mTotalQuads, "insertQuadFromIndex:atIndex: Invalid index") ||
        !gnCheck(wide(oldIndex) + amount <= mCapacity, "insertQuadFromIndex:atIndex: Invalid index")) {
        return;
    }
    if (oldIndex == newIndex) {
        return;
    }
    // The run is saved before the quads it passes are shifted over its place. Moving 2 quads from
    // 5 to 1 shifts quads 1 to 4 up to 3 to 6; moving 2 from 1 to 4 shifts quads 3 to 5 down to 1
    // to 3.
    const std::vector<gnV3F_C4B_T2F_Quad> run(mQuads + oldIndex, mQuads + oldIndex + amount);
    if (newIndex < oldIndex) {
        moveQuads(mQuads, newIndex + amount, newIndex, oldIndex - newIndex);
    } else {
        moveQuads(mQuads, oldIndex, oldIndex + amount, newIndex - oldIndex);
    }
    if (amount > 0) {
        std::memcpy(&mQuads[newIndex], run.data(), kQuadSize * amount);
    }
    mDirty = true;
}

// Moves the whole tail from an index on and leaves mTotalQuads as it was. With 5 quads, moving
// from 3 to 7 copies quads 3 and 4 to slots 7 and 8, which must lie within the capacity.
void GNTextureAtlas::moveQuadsFromIndex(uint32_t index, uint32_t newIndex) {
    if (!gnCheck(index <= mTotalQuads && wide(newIndex) + (mTotalQuads - index) <= mCapacity,
                 "moveQuadsFromIndex move is out of bounds")) {
        return;
    }
    moveQuads(mQuads, newIndex, index, mTotalQuads - index);
}

void GNTextureAtlas::removeQuadAtIndex(uint32_t index) {
    if (!gnCheck(index < mTotalQuads, "removeQuadAtIndex: Invalid index")) {
        return;
    }
    // Counts the quads behind the removed one: with 5 quads and index 1 it is 3, and quads 2 to 4
    // move down by one. For the last quad it is 0 and nothing moves.
    const uint32_t following = mTotalQuads - 1 - index;
    moveQuads(mQuads, index, index + 1, following);
    mTotalQuads--;
    mDirty = true;
}

void GNTextureAtlas::removeQuadsAtIndex(uint32_t index, uint32_t amount) {
    if (!gnCheck(wide(index) + amount <= mTotalQuads, "removeQuadAtIndex: index + amount out of bounds")) {
        return;
    }
    // Worked out before the total shrinks. Removing 2 of 5 quads at index 1 leaves 2 behind them,
    // which move from 3 and 4 to 1 and 2.
    const uint32_t following = mTotalQuads - index - amount;
    mTotalQuads -= amount;
    moveQuads(mQuads, index, index + amount, following);
    mDirty = true;
}

// Only the count is reset; the arrays, the capacity and the GL buffers stay ready for reuse.
void GNTextureAtlas::removeAllQuads() {
    mTotalQuads = 0;
}

// Shrinking drops the quads beyond the new capacity. When memory runs out the atlas ends up empty
// with a capacity of 0, and its quads are lost.
bool GNTextureAtlas::resizeCapacity(uint32_t newCapacity) {
    if (newCapacity == mCapacity) {
        return true;
    }
    if (!isAddressableCapacity(newCapacity)) {
        return false;
    }
    // A missing array counts as capacity 0, so realloc acts as malloc and the whole new block is
    // zeroed below.
    const uint32_t oldCapacity = mQuads ? mCapacity : 0;
    const uint32_t oldIndexCapacity = mIndices ? mCapacity : 0;
    mTotalQuads = std::min(newCapacity, mTotalQuads);
    mCapacity = newCapacity;

    bool resized = true;
    // Handled apart because the result of realloc with a size of 0 depends on the C library.
    if (newCapacity == 0) {
        freeArrays();
    } else {
        // On failure the old block stays ours and is freed below, exactly once.
        if (void* quads = std::realloc(mQuads, kQuadSize * newCapacity)) {
            mQuads = static_cast<gnV3F_C4B_T2F_Quad*>(quads);
            if (newCapacity > oldCapacity) {
                // realloc leaves the added part uninitialised. Growing from 4 to 10 quads clears
                // slots 4 to 9.
                std::memset(&mQuads[oldCapacity], 0, kQuadSize * (newCapacity - oldCapacity));
            }
        } else {
            resized = false;
        }
        const size_t indexCount = kIndicesPerQuad * newCapacity;
        if (void* indices = std::realloc(mIndices, sizeof(GLushort) * indexCount)) {
            mIndices = static_cast<GLushort*>(indices);
            const size_t oldIndexCount = kIndicesPerQuad * oldIndexCapacity;
            if (indexCount > oldIndexCount) {
                std::memset(&mIndices[oldIndexCount], 0, sizeof(GLushort) * (indexCount - oldIndexCount));
            }
        } else {
            resized = false;
        }
    }

    if (!resized) {
        gnLogError("gannet: GNTextureAtlas: not enough memory");
        // One array may have been resized and the other not, so both go, and mCapacity never
        // describes just one of them.
        freeArrays();
        mCapacity = 0;
        mTotalQuads = 0;
        return false;
    }

    setupIndices();
    // The buffers need their new size before the next draw, because glBufferSubData cannot write
    // past the end of the existing storage.
    mapBuffers();
    mDirty = true;
    return true;
}

// Raises only the count; the added slots are drawn with whatever the array already holds there.
void GNTextureAtlas::increaseTotalQuadsWith(uint32_t amount) {
    // Every other operation trusts totalQuads to stay within the arrays.
    if (!gnCheck(wide(mTotalQuads) + amount <= mCapacity,
                 "increaseTotalQuadsWith: totalQuads above capacity")) {
        return;
    }
    mTotalQuads += amount;
}

// A zeroed quad has all its corners at one point and covers no pixels. The total is left alone.
void GNTextureAtlas::fillWithEmptyQuadsFromIndex(uint32_t index, uint32_t amount) {
    if (!gnCheck(wide(index) + amount <= mCapacity,
                 "fillWithEmptyQuadsFromIndex: index + amount out of bounds")) {
        return;
    }
    if (amount > 0) {
        std::memset(mQuads + index, 0, kQuadSize * amount);
    }
}

void GNTextureAtlas::drawQuads() {
    drawNumberOfQuads(mTotalQuads, 0);
}

// Draws n quads from the given start. The run is bounded by the capacity, not by mTotalQuads, so a
// caller may draw slots that are not counted as used.
void GNTextureAtlas::drawNumberOfQuads(uint32_t n, uint32_t start) {
    GNQuadBatch::flushPending();
    if (n == 0) {
        return;
    }
    if (!gnCheck(wide(start) + n <= mCapacity, "drawNumberOfQuads: quads out of bounds")) {
        return;
    }
    gnGLBindTexture2D(mTexture ? mTexture->getName() : 0);

    // Reached when the atlas was initialised without a context; the buffers are then created here
    // from the current arrays.
    if (mBuffersVBO[0] == 0) {
        setupVBO();
    }
    glBindBuffer(GL_ARRAY_BUFFER, mBuffersVBO[0]);
    if (mDirty) {
        // Only the run being drawn goes up; changes elsewhere wait for a draw that covers them.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kQuadSize * start),
                        static_cast<GLsizeiptr>(kQuadSize * n), &mQuads[start]);
        mDirty = false;
    }

    gnPointAttributesAtBoundQuads();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffersVBO[1]);
    // The index values count from the start of the vertex buffer, so only the index offset moves
    // with the start. Drawing 3 quads from quad 2 reads 18 indices from byte 2 * 6 * 2 = 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   bufferOffset(sizeof(GLushort) * kIndicesPerQuad * start));

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // Counts real draw calls only; the early returns above leave it unchanged.
    g_uNumberOfDraws++;
    GN_CHECK_GL_ERROR();
}

} // namespace gannet

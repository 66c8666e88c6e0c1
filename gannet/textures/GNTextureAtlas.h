#pragma once

// Quads of one texture, kept in client memory and in a GL vertex buffer, drawn a run at a time with one
// indexed draw call. The buffer is refreshed lazily, only for the run being drawn.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

class GNTexture2D;

// 16-bit indices address vertices 0 to 65535, four a quad.
constexpr uint32_t kGNTextureAtlasMaxQuads = 16384;

// Writes the six indices of each of quadCount quads (top-left, bottom-left, top-right, then bottom-right,
// top-right, bottom-left): the triangles every quad buffer of the engine is drawn with.
void gnFillQuadIndices(GLushort* indices, uint32_t quadCount);
// Sends quadCount quads (for frequent change) and their indices anew into the vertex and the index buffer
// of the pair, and unbinds both.
void gnUploadQuadBuffers(const GLuint buffers[2], const gnV3F_C4B_T2F_Quad* quads, const GLushort* indices,
                         uint32_t quadCount);
// Enables the position, colour and texture-coordinate attributes and points them at the quads of the
// bound array buffer.
void gnPointAttributesAtBoundQuads();

class GNTextureAtlas : public GNObject {
public:
    GNTextureAtlas();
    ~GNTextureAtlas() override;

    // Autoreleased; null when the texture or the arrays cannot be had, or the capacity is above
    // kGNTextureAtlasMaxQuads.
    static GNTextureAtlas* create(const char* file, uint32_t capacity);
    static GNTextureAtlas* createWithTexture(GNTexture2D* texture, uint32_t capacity);

    bool initWithFile(const char* file, uint32_t capacity);
    bool initWithTexture(GNTexture2D* texture, uint32_t capacity);

    virtual uint32_t getTotalQuads() const;
    virtual uint32_t getCapacity() const;
    virtual GNTexture2D* getTexture() const;
    virtual void setTexture(GNTexture2D* texture);
    // Marks the atlas dirty: the caller is taken to change the quads.
    virtual gnV3F_C4B_T2F_Quad* getQuads();
    // Replaces the pointer only: no ownership changes hands and nothing is marked dirty.
    virtual void setQuads(gnV3F_C4B_T2F_Quad* quads);

    // Valid until the autorelease pool drains.
    const char* description() const;

    // Every operation below reports a caller error through an assertion and then leaves the quads as they
    // were rather than reach outside the arrays.
    void updateQuad(const gnV3F_C4B_T2F_Quad* quad, uint32_t index);
    void insertQuad(const gnV3F_C4B_T2F_Quad* quad, uint32_t index);
    void insertQuads(const gnV3F_C4B_T2F_Quad* quads, uint32_t index, uint32_t amount);
    // Moves one quad, shifting the quads between the two places.
    void insertQuadFromIndex(uint32_t oldIndex, uint32_t newIndex);
    void removeQuadAtIndex(uint32_t index);
    void removeQuadsAtIndex(uint32_t index, uint32_t amount);
    // Leaves the dirty mark as it is.
    void removeAllQuads();
    // Reallocates arrays and buffers; a smaller capacity cuts the quads in use down to it.
    bool resizeCapacity(uint32_t newCapacity);
    // No dirty mark; the caller fills the new quads.
    void increaseTotalQuadsWith(uint32_t amount);
    // Moves a run of quads, shifting the quads between.
    void moveQuadsFromIndex(uint32_t oldIndex, uint32_t amount, uint32_t newIndex);
    // Moves the tail starting at index so that it starts at newIndex; the count and dirty mark stay.
    void moveQuadsFromIndex(uint32_t index, uint32_t newIndex);
    // No dirty mark.
    void fillWithEmptyQuadsFromIndex(uint32_t index, uint32_t amount);

    // The shader program, its uniforms and the blending are the caller's business.
    void drawQuads();
    void drawNumberOfQuads(uint32_t n, uint32_t start = 0);

    // Whole-array uploads of the quads and the indices.
    void mapBuffers();
    // After a lost GL context; nothing on this platform calls it.
    void listenBackToForeground();

private:
    void setupIndices();
    void setupVBO();
    void freeArrays();

    GLushort* mIndices = nullptr;
    GLuint mBuffersVBO[2] = {0, 0};
    bool mDirty = false;
    uint32_t mTotalQuads = 0;
    uint32_t mCapacity = 0;
    GNRetained<GNTexture2D> mTexture;
    gnV3F_C4B_T2F_Quad* mQuads = nullptr;
};

} // namespace gannet

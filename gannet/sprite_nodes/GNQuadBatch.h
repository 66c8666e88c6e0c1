#pragma once

#include "gannet/base/GNTypes.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gannet {

class GNGLProgram;

// Joins the textured quads of many small nodes into few draw calls while a batch is open (a node that
// draws many small ones over the same textures opens it around its children, see GNQuadBatchNode). Quads
// that share program, texture, blend function and server state go into one draw call. A quad may join an
// earlier run of its state only when nothing queued after that run covers its area, so every pixel is
// drawn in the order the nodes were visited. Quads are moved by the model-view matrix as they come;
// outside an open batch nothing is queued and nodes draw themselves. Main thread only.
class GNQuadBatch {
public:
    static GNQuadBatch* sharedBatch();

    // Nested opens count; the outermost close draws what waits.
    void open();
    void close();
    bool isOpen() const { return mOpenCount > 0; }
    // The plain textured program ("ShaderPositionTextureColor"), the one program the batch draws with.
    GNGLProgram* getPlainProgram() const { return mPlainProgram; }

    // Queues quads, 4 vertices each in triangle-strip order (tl, bl, tr, br), in the current model-view
    // space. False, queuing nothing, when no batch is open or the program is not the plain textured one
    // (its uniforms would be lost): the caller draws itself.
    bool addQuads(GNGLProgram* program, GLuint texture, const gnBlendFunc& blend, uint32_t serverState,
                  const gnV3F_C4B_T2F* vertices, size_t quadCount);
    // One quad from four two-dimensional vertices in triangle-strip order.
    bool addQuad2D(GNGLProgram* program, GLuint texture, const gnBlendFunc& blend, uint32_t serverState,
                   const gnV2F_C4B_T2F* strip);

    // Draws what waits. Any other drawing while a batch is open calls it first.
    void flush();
    // Flushes the shared batch when it holds anything; cheap otherwise.
    static void flushPending();

private:
    struct State {
        GNGLProgram* program;
        GLuint texture;
        gnBlendFunc blend;
        uint32_t serverState;
        bool operator==(const State& other) const {
            return program == other.program && texture == other.texture && blend.src == other.blend.src &&
                   blend.dst == other.blend.dst && serverState == other.serverState;
        }
    };
    struct Run {
        State state;
        std::vector<gnV3F_C4B_T2F> vertices;
    };
    struct CellBox {
        int32_t x0, y0, x1, y1;
    };

    GNQuadBatch() = default;
    bool accepts(GNGLProgram* program) const;
    void queue(const State& state, const gnV3F_C4B_T2F* vertices, size_t quadCount);
    CellBox cellsOf(const gnV3F_C4B_T2F* vertices, size_t count) const;
    int32_t& cell(int32_t x, int32_t y);
    void drawRun(Run& run);

    int32_t mOpenCount = 0;
    GNGLProgram* mPlainProgram = nullptr;
    // Runs in drawing order; only the first mRunCount are in use (the rest keep their memory).
    std::vector<Run> mRuns;
    size_t mRunCount = 0;
    // Per cell of the window's neighbourhood: one more than the last run that covers it, in this
    // generation.
    std::vector<int32_t> mCells;
    std::vector<uint32_t> mCellGenerations;
    uint32_t mGeneration = 1;
    std::vector<gnV3F_C4B_T2F> mMoved;
    std::vector<GLushort> mIndices;
};

} // namespace gannet

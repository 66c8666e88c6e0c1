#include "gannet/sprite_nodes/GNQuadBatch.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gannet {

namespace {

// The overlap grid: cells of 8 units around the window, small beside an overlay's pieces; what lies beyond
// shares the border cells, which only joins fewer quads.
constexpr int32_t kCellShift = 3;
constexpr int32_t kGridSide = 256;
constexpr float kGridOrigin = -1024.0f;
// Quads in one draw call: their indices must fit 16 bits.
constexpr size_t kQuadsPerDraw = 65536 / 4;

} // namespace

GNQuadBatch* GNQuadBatch::sharedBatch() {
    static GNQuadBatch batch;
    return &batch;
}

void GNQuadBatch::open() {
    if (mOpenCount++ == 0) {
        // Looked up at every open: the shader cache may have been rebuilt since.
        mPlainProgram = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
    }
}

void GNQuadBatch::close() {
    if (mOpenCount == 0) {
        return;
    }
    if (--mOpenCount == 0) {
        flush();
    }
}

bool GNQuadBatch::accepts(GNGLProgram* program) const {
    return mOpenCount > 0 && program && program == mPlainProgram;
}

bool GNQuadBatch::addQuads(GNGLProgram* program, GLuint texture, const gnBlendFunc& blend, uint32_t serverState,
                           const gnV3F_C4B_T2F* vertices, size_t quadCount) {
    if (!accepts(program)) {
        return false;
    }
    mxMat4 modelView;
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    const float* m = modelView.mat;
    mMoved.resize(quadCount * 4);
    for (size_t i = 0; i < quadCount * 4; ++i) {
        const gnVertex3F& v = vertices[i].vertices;
        gnV3F_C4B_T2F& moved = mMoved[i];
        moved.vertices.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
        moved.vertices.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
        moved.vertices.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
        moved.colors = vertices[i].colors;
        moved.texCoords = vertices[i].texCoords;
    }
    // The overlap test is made in the plane: quads at other depths go in a batch of their own.
    const float depth = mMoved[0].vertices.z;
    for (size_t i = 0; i < quadCount * 4; ++i) {
        if (mMoved[i].vertices.z != depth) {
            return false;
        }
    }
    if (mRunCount > 0 && mRuns[0].vertices[0].vertices.z != depth) {
        flush();
    }
    queue(State{program, texture, blend, serverState}, mMoved.data(), quadCount);
    return true;
}

bool GNQuadBatch::addQuad2D(GNGLProgram* program, GLuint texture, const gnBlendFunc& blend, uint32_t serverState,
                            const gnV2F_C4B_T2F* strip) {
    if (!accepts(program)) {
        return false;
    }
    gnV3F_C4B_T2F quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].vertices = gnVertex3F{strip[i].vertices.x, strip[i].vertices.y, 0.0f};
        quad[i].colors = strip[i].colors;
        quad[i].texCoords = strip[i].texCoords;
    }
    return addQuads(program, texture, blend, serverState, quad, 1);
}

GNQuadBatch::CellBox GNQuadBatch::cellsOf(const gnV3F_C4B_T2F* vertices, size_t count) const {
    float minX = vertices[0].vertices.x;
    float maxX = minX;
    float minY = vertices[0].vertices.y;
    float maxY = minY;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].vertices.x);
        maxX = std::max(maxX, vertices[i].vertices.x);
        minY = std::min(minY, vertices[i].vertices.y);
        maxY = std::max(maxY, vertices[i].vertices.y);
    }
    // A unit of margin: quads that only touch count as overlapping.
    const auto toCell = [](float value) {
        const float cell = std::floor((value - kGridOrigin) / static_cast<float>(1 << kCellShift));
        return static_cast<int32_t>(std::clamp(cell, 0.0f, static_cast<float>(kGridSide - 1)));
    };
    return CellBox{toCell(minX - 1.0f), toCell(minY - 1.0f), toCell(maxX + 1.0f), toCell(maxY + 1.0f)};
}

int32_t& GNQuadBatch::cell(int32_t x, int32_t y) {
    const size_t index = static_cast<size_t>(y * kGridSide + x);
    if (mCellGenerations[index] != mGeneration) {
        mCellGenerations[index] = mGeneration;
        mCells[index] = 0;
    }
    return mCells[index];
}

void GNQuadBatch::queue(const State& state, const gnV3F_C4B_T2F* vertices, size_t quadCount) {
    if (mCells.empty()) {
        mCells.assign(kGridSide * kGridSide, 0);
        mCellGenerations.assign(kGridSide * kGridSide, 0);
    }
    for (size_t quad = 0; quad < quadCount; ++quad) {
        const gnV3F_C4B_T2F* corners = vertices + quad * 4;
        const CellBox box = cellsOf(corners, 4);
        // The latest run that covers any of the quad's cells: the quad may not go before it.
        int32_t covering = 0;
        for (int32_t y = box.y0; y <= box.y1; ++y) {
            for (int32_t x = box.x0; x <= box.x1; ++x) {
                covering = std::max(covering, cell(x, y));
            }
        }
        // The first run of the same state from the latest covering one on takes it: the quad is drawn after
        // everything queued where it lies, and the runs stay few when many nodes repeat one pattern.
        size_t target = mRunCount;
        for (size_t run = covering > 0 ? static_cast<size_t>(covering) - 1 : 0; run < mRunCount; ++run) {
            if (mRuns[run].state == state) {
                target = run;
                break;
            }
        }
        if (target == mRunCount) {
            if (mRuns.size() == mRunCount) {
                mRuns.emplace_back();
            }
            mRuns[mRunCount].state = state;
            mRuns[mRunCount].vertices.clear();
            ++mRunCount;
        }
        mRuns[target].vertices.insert(mRuns[target].vertices.end(), corners, corners + 4);
        const auto mark = static_cast<int32_t>(target + 1);
        for (int32_t y = box.y0; y <= box.y1; ++y) {
            for (int32_t x = box.x0; x <= box.x1; ++x) {
                int32_t& covered = cell(x, y);
                covered = std::max(covered, mark);
            }
        }
    }
}

void GNQuadBatch::flushPending() {
    GNQuadBatch* batch = sharedBatch();
    if (batch->mRunCount > 0) {
        batch->flush();
    }
}

void GNQuadBatch::flush() {
    if (mRunCount == 0) {
        return;
    }
    const size_t count = mRunCount;
    mRunCount = 0;
    ++mGeneration;
    // The vertices are in model-view space already: the programs get the projection alone.
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLPushMatrix();
    mxGLLoadIdentity();
    for (size_t run = 0; run < count; ++run) {
        drawRun(mRuns[run]);
    }
    mxGLPopMatrix();
}

void GNQuadBatch::drawRun(Run& run) {
    const State& state = run.state;
    gnGLEnable(state.serverState);
    state.program->use();
    state.program->setUniformsForBuiltins();
    gnGLBlendFunc(state.blend.src, state.blend.dst);
    gnGLBindTexture2D(state.texture);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);

    const size_t quads = run.vertices.size() / 4;
    const size_t indexed = std::min(quads, kQuadsPerDraw);
    if (mIndices.size() < indexed * 6) {
        mIndices.resize(indexed * 6);
        gnFillQuadIndices(mIndices.data(), static_cast<uint32_t>(indexed));
    }
    constexpr GLsizei stride = sizeof(gnV3F_C4B_T2F);
    for (size_t first = 0; first < quads; first += kQuadsPerDraw) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(run.vertices.data() + first * 4);
        glVertexAttribPointer(kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              bytes + offsetof(gnV3F_C4B_T2F, vertices));
        glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              bytes + offsetof(gnV3F_C4B_T2F, colors));
        glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              bytes + offsetof(gnV3F_C4B_T2F, texCoords));
        const size_t drawn = std::min(kQuadsPerDraw, quads - first);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawn * 6), GL_UNSIGNED_SHORT, mIndices.data());
        ++g_uNumberOfDraws;
    }
}

} // namespace gannet

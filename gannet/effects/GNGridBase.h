#pragma once

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/effects/GNGrabber.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstdint>
#include <vector>

namespace gannet {

class GNGLProgram;
class GNNode;

// Whether a grid of that many cells across and up can be built: whole counts from 1, at most 65,536
// vertices for a shared-vertex grid or 16,384 tiles for a tiled one (16-bit indices). Logs the refusal.
bool gnGridSizeFits(const GNSize& gridSize, bool tiled);

// The deformable mesh a node may carry while a grid effect runs. While active, the node's visit draws its
// subtree into the grid's texture (beforeDraw ... afterDraw) and then draws that texture as a mesh of
// cells (blit) whose vertices the grid actions move. GNGrid3D and GNTiledGrid3D are the two kinds.
// Main thread only: it issues GL calls.
class GNGridBase : public GNObject {
public:
    GNGridBase();
    ~GNGridBase() override;

    // Autoreleased bare grids (only the two kinds draw); null when the initialisation fails.
    static GNGridBase* create(const GNSize& gridSize);
    static GNGridBase* create(const GNSize& gridSize, GNTexture2D* texture, bool flipped);

    // Renders into a new texture of the window's size in pixels (power-of-two sides).
    bool initWithSize(const GNSize& gridSize);
    // Fails for a missing texture and for a grid size the kind cannot index.
    bool initWithSize(const GNSize& gridSize, GNTexture2D* texture, bool flipped);

    bool isActive() const { return mActive; }
    // Switching off puts the director's own projection back.
    void setActive(bool active);

    int getReuseGrid() const { return mReuseGrid; }
    void setReuseGrid(int reuseGrid) { mReuseGrid = reuseGrid; }
    const GNSize& getGridSize() const { return mGridSize; }
    // Cell size in points.
    const GNPoint& getStep() const { return mStep; }
    void setStep(const GNPoint& step) { mStep = step; }
    GNTexture2D* getTexture() const { return mTexture; }
    bool isTextureFlipped() const { return mIsTextureFlipped; }
    // Recomputes the mesh when the flag changes.
    void setIsTextureFlipped(bool flipped);

    // One unit a pixel over the window, identity model-view.
    void set2DProjection();
    // Saves the projection, switches to 2-D and starts the off-screen pass; runs before the transform.
    virtual void beforeDraw();
    // Ends the off-screen pass, restores the projection and draws the grid texture for the target.
    virtual void afterDraw(GNNode* target);

    // Draws the mesh with the grid texture bound.
    virtual void blit();
    // While the reuse count is positive, the current mesh becomes the one the next effect starts from.
    virtual void reuse();
    // Rebuilds the undeformed mesh from the grid size, step and texture.
    virtual void calculateVertexPoints();

protected:
    // Whether this kind can index a grid of that size (gnGridSizeFits); a bare grid as a shared-vertex one.
    virtual bool supportsGridSize(const GNSize& gridSize) const;
    // Whole and non-negative coordinates ("Numbers must be integers" otherwise).
    static bool isWholePosition(const GNPoint& position);
    // The blit of both kinds: the grid program, positions of three floats, texture coordinates, triangles.
    void drawMesh(const void* vertices, const void* texCoordinates, const std::vector<uint16_t>& indices);
    // Cells across and up as counts; valid once initialised.
    uint32_t columns() const { return static_cast<uint32_t>(mGridSize.width); }
    uint32_t rows() const { return static_cast<uint32_t>(mGridSize.height); }

    bool mActive = false;
    int mReuseGrid = 0;
    GNSize mGridSize;
    GNRetained<GNTexture2D> mTexture;
    GNPoint mStep;
    GNRetained<GNGrabber> mGrabber;
    bool mIsTextureFlipped = false;
    // Owned by the shader cache.
    GNGLProgram* mShaderProgram = nullptr;
    gnDirectorProjection mDirectorProjection = kGNDirectorProjectionDefault;
};

} // namespace gannet

/*
 * Turns an image and a target size into a 4 x 4 grid of positions and texture coordinates, then
 * into a strip mesh. Setting the content size builds the mesh at once, whereas colour and opacity
 * changes only set a dirty flag that the next draw answers by building again. The image must be
 * held before the size is set, as no mesh is built without one. When a texture is held, it takes
 * precedence over a sprite frame both in building and in drawing.
 */
#include "brisquell/gannet/StretchBox.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/textures/GNTextureCache.h"

#include <algorithm>

namespace brisquell {

using namespace gannet;

namespace {

// 22 vertices make 20 triangles: 18 cover the nine cells, two each, and 2 have no area. Those two
// lie along the right edge, at (3,0), (3,1), (3,2), and along the left edge, at (0,1), (0,2),
// (0,3), where the strip turns back. Changing the order of the points would break these turns.
constexpr int kStripLength = 22;

// (column, row) of every vertex, columns left to right and rows top to bottom: the top band left to
// right, the middle band back, the bottom band forward again.
constexpr int kStrip[kStripLength][2] = {
    {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {2, 1}, {2, 2},
    {1, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3},
};

// Where the grid lines of one box lie and what texture coordinates each grid point takes.
struct Grid {
    // Positions need one value per column or row, but texture coordinates need one per grid point,
    // because in a rotated frame u follows the row and v the column.
    float x[4];
    float y[4];
    float u[4][4];
    float v[4][4];
};

Grid gridFromTexture(const GNTexture2D& texture, const GNSize& contentSize) {
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const float textureWidth = static_cast<float>(texture.getPixelsWide());
    const float textureHeight = static_cast<float>(texture.getPixelsHigh());
    const float width = contentSize.width * scale;
    const float height = contentSize.height * scale;
    // A texture 90 pixels wide in a box 200 wide at scale 1 gives columns at 0, 30, 170 and 200.
    // The columns stay in order only while the box is at least two thirds of the texture size; the
    // same goes for the rows. Row 0 is the top, with the greatest y and v 0.
    Grid grid{{0.0f, textureWidth / 3.0f, width - textureWidth / 3.0f, width},
              {height, height - textureHeight / 3.0f, textureHeight / 3.0f, 0.0f},
              {},
              {}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            grid.u[i][j] = static_cast<float>(i) / 3.0f;
            grid.v[i][j] = static_cast<float>(j) / 3.0f;
        }
    }
    return grid;
}

Grid gridFromFrame(GNSpriteFrame& frame, const GNSize& contentSize) {
    const GNRect& rect = frame.getRect();
    const GNSize& original = frame.getOriginalSize();
    const GNPoint& offset = frame.getOffset();
    // The transparent margins that trimming cut away from the image.
    const float left = (original.width - rect.size.width) / 2.0f + offset.x;
    // An original width of 90, a trimmed width of 60 and an offset of 5 give a left margin of 20
    // and a right margin of 10. In a box 200 wide the columns then lie at 20, 30, 170 and 190.
    const float bottom = (original.height - rect.size.height) / 2.0f + offset.y;
    const float right = original.width - left - rect.size.width;
    const float top = original.height - bottom - rect.size.height;

    Grid grid{{left, original.width / 3.0f, contentSize.width - original.width / 3.0f, contentSize.width - right},
              {contentSize.height - top, contentSize.height - original.height / 3.0f, original.height / 3.0f,
               bottom},
              {},
              {}};
    GNTexture2D* texture = frame.getTexture();
    // Without a texture a size of 1 x 1 keeps the divisions below defined.
    const GNSize textureSize = texture ? texture->getContentSize() : GNSize(1.0f, 1.0f);
    const float x0 = rect.origin.x;
    const float y0 = rect.origin.y;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float u = 0.0f;
            float v = 0.0f;
            if (frame.isRotated()) {
                // The image lies turned clockwise in the texture: its height runs along u with the
                // top row at the greatest u, and its width runs along v. The rectangle's size
                // stays that of the upright image, hence its height limits u.
                u = std::clamp(x0 - bottom + original.height * static_cast<float>(3 - j) / 3.0f, x0,
                               x0 + rect.size.height);
                v = std::clamp(y0 - left + original.width * static_cast<float>(i) / 3.0f, y0, y0 + rect.size.width);
            } else {
                // Thirds are measured on the untrimmed image and then clamped to the part that
                // exists. With x0 100, left margin 20, original width 90 and trimmed width 60, the
                // values 80, 110, 140 and 170 become 100, 110, 140 and 160, which match the
                // columns placed by the margins.
                u = std::clamp(x0 - left + original.width * static_cast<float>(i) / 3.0f, x0, x0 + rect.size.width);
                v = std::clamp(y0 - top + original.height * static_cast<float>(j) / 3.0f, y0,
                               y0 + rect.size.height);
            }
            grid.u[i][j] = u / textureSize.width;
            grid.v[i][j] = v / textureSize.height;
        }
    }
    return grid;
}

} // namespace

StretchBox::~StretchBox() = default;

StretchBox* StretchBox::create(const char* fileName, float width, float height) {
    return gnCreateAutoreleased<StretchBox>(
        [&](StretchBox* box) { return box->initWithFile(fileName, width, height); });
}

StretchBox* StretchBox::create(GNSpriteFrame* frame, const GNSize& size) {
    return gnCreateAutoreleased<StretchBox>([&](StretchBox* box) { return box->initWithSpriteFrame(frame, size); });
}

bool StretchBox::initWithFile(const char* fileName, float width, float height) {
    GNTexture2D* texture = fileName ? GNTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    if (!texture) {
        return false;
    }
    mTexture = texture;
    finishInit(GNSize(width, height));
    return true;
}

bool StretchBox::initWithSpriteFrame(GNSpriteFrame* frame, const GNSize& size) {
    if (!frame) {
        return false;
    }
    mSpriteFrame = frame;
    finishInit(size);
    return true;
}

void StretchBox::finishInit(const GNSize& size) {
    setOpacity(255);
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    // Builds the first mesh. The dirty flag is still set afterwards, so the first draw builds it
    // again with the displayed colour of that moment.
    setContentSize(size);
}

void StretchBox::updateDisplayedColor(const gnColor3B& parentColor) {
    DefaultRGBAProtocol::updateDisplayedColor(parentColor);
    mDirty = true;
}

void StretchBox::updateDisplayedOpacity(uint8_t parentOpacity) {
    DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
    mDirty = true;
}

void StretchBox::setContentSize(const GNSize& contentSize) {
    GNNode::setContentSize(contentSize);
    buildMesh();
}

void StretchBox::buildMesh() {
    // The size can be set before an image is held; then just the node's size changes.
    if (!mTexture && !mSpriteFrame) {
        return;
    }
    const Grid grid = mTexture ? gridFromTexture(*mTexture, mContentSize) : gridFromFrame(*mSpriteFrame, mContentSize);
    const float red = static_cast<float>(mDisplayedColor.r) / 255.0f;
    const float green = static_cast<float>(mDisplayedColor.g) / 255.0f;
    const float blue = static_cast<float>(mDisplayedColor.b) / 255.0f;
    const float alpha = static_cast<float>(mDisplayedOpacity) / 255.0f;
    // Sized to exactly the strip, so each addVertex below finds room.
    Mesh* mesh = Mesh::create(kStripLength, true, true, false);
    for (const auto& point : kStrip) {
        const int column = point[0];
        const int row = point[1];
        mesh->setVertexTexCoord(grid.u[column][row], grid.v[column][row]);
        mesh->setVertexColor(red, green, blue, alpha);
        mesh->addVertex(grid.x[column], grid.y[row], 0.0f);
    }
    mMesh = mesh;
}

void StretchBox::draw() {
    if (!beginNodeDraw()) {
        return;
    }
    GNTexture2D* texture = mTexture ? mTexture.get() : mSpriteFrame ? mSpriteFrame->getTexture() : nullptr;
    gnGLBindTexture2D(texture ? texture->getName() : 0);
    if (mDirty) {
        // Goes through setContentSize with the unchanged size to rebuild the mesh, which bakes the
        // new colour into the vertices.
        setContentSize(mContentSize);
        mDirty = false;
    }
    // The vertex colours are not multiplied by their alpha; this blend applies it.
    gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (mMesh) {
        mMesh->draw(GL_TRIANGLE_STRIP);
    }
    ++g_uNumberOfDraws;
    GN_CHECK_GL_ERROR();
}

} // namespace brisquell

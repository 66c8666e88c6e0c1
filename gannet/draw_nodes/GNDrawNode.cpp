/*
 * Turns shapes into coloured, textured triangles in a growing CPU array and draws them with one
 * call. Each shape method reserves room through ensureCapacity, writes its vertices after the last
 * used one, then raises mBufferCount and sets mDirty. The next render uploads the array to the
 * vertex buffer if it is dirty and draws the used part. Shapes therefore stay and are drawn again
 * each frame until clear resets the count. The texture coordinates hold a position relative to a
 * shape's centre or edge, from which round and soft borders are made.
 */
#include "gannet/draw_nodes/GNDrawNode.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNGLErrorCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace gannet {

namespace {

constexpr uint32_t kInitialCapacity = 512;

// Out-of-range channels wrap instead of clamping: 1.0 gives 255, 1.5 gives 382 and so 126, and
// -0.5 gives -127 and so 129. Infinity and NaN give 0.
uint8_t byteFromChannel(float channel) {
    const float scaled = channel * 255.0f;
    if (!std::isfinite(scaled)) {
        return 0;
    }
    // The remainder keeps the low 8 bits without an out-of-range conversion for large values.
    const double lowBits = std::fmod(std::trunc(static_cast<double>(scaled)), 256.0);
    return static_cast<uint8_t>(static_cast<int>(lowBits));
}

gnVertex2F vertex(const GNPoint& point) {
    return {point.x, point.y};
}

gnTex2F texCoord(const GNPoint& point) {
    return {point.x, point.y};
}

// Attribute layout of gnV2F_C4B_T2F in the bound buffer.
void setVertexPointers() {
    constexpr GLsizei stride = sizeof(gnV2F_C4B_T2F);
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV2F_C4B_T2F, texCoords)));
}

} // namespace

gnColor4B gnc4BFromgnc4F(const gnColor4F& color) {
    return {byteFromChannel(color.r), byteFromChannel(color.g), byteFromChannel(color.b),
            byteFromChannel(color.a)};
}

GNDrawNode::GNDrawNode() = default;

GNDrawNode::~GNDrawNode() {
    std::free(mBuffer);
    if (mVbo) {
        glDeleteBuffers(1, &mVbo);
    }
}

GNDrawNode* GNDrawNode::create() {
    return gnCreateAutoreleased<GNDrawNode>([&](GNDrawNode* node) { return node->init(); });
}

bool GNDrawNode::init() {
    // A source factor of GL_ONE adds the colour without scaling it by its alpha, which suits
    // premultiplied colours.
    mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionLengthTextureColor));

    ensureCapacity(kInitialCapacity);

    glGenBuffers(1, &mVbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gnV2F_C4B_T2F) * mBufferCapacity), mBuffer,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kGNVertexAttrib_Position);
    glEnableVertexAttribArray(kGNVertexAttrib_Color);
    glEnableVertexAttribArray(kGNVertexAttrib_TexCoords);
    setVertexPointers();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GN_CHECK_GL_ERROR();

    mDirty = true;
    return true;
}

// Call this before taking a pointer into mBuffer, because growing may move the array. Capacity
// rises by the larger of itself and count, so a full 512 becomes 1024 when a dot asks for 6 more.
// As mBufferCount never exceeds the capacity, one step is enough for any request.
bool GNDrawNode::ensureCapacity(uint32_t count) {
    // The sum is taken in 64 bits so that it cannot wrap and pass as a small request.
    const uint64_t needed = static_cast<uint64_t>(mBufferCount) + count;
    if (needed <= mBufferCapacity) {
        return true;
    }
    const uint64_t grown = static_cast<uint64_t>(mBufferCapacity) + std::max(mBufferCapacity, count);
    if (!gnCheck(grown <= UINT32_MAX && grown <= SIZE_MAX / sizeof(gnV2F_C4B_T2F),
                 "GNDrawNode: too many vertices")) {
        return false;
    }
    auto* buffer = static_cast<gnV2F_C4B_T2F*>(
        std::realloc(mBuffer, static_cast<size_t>(grown) * sizeof(gnV2F_C4B_T2F)));
    // On failure realloc leaves the old block valid, so mBuffer is replaced only after this check
    // and the earlier shapes survive.
    if (!gnCheck(buffer != nullptr, "GNDrawNode: out of memory for vertices")) {
        return false;
    }
    mBuffer = buffer;
    mBufferCapacity = static_cast<uint32_t>(grown);
    return true;
}

void GNDrawNode::render() {
    if (mDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, mVbo);
        // Uploads the full capacity, not just the used vertices, so the GL buffer follows any
        // growth of the array.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gnV2F_C4B_T2F) * mBufferCapacity),
                     mBuffer, GL_STREAM_DRAW);
        mDirty = false;
    }
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // Attribute pointers are context state that other drawing code changes, so they are set again
    // for each draw.
    setVertexPointers();
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++g_uNumberOfDraws;
    GN_CHECK_GL_ERROR();
}

void GNDrawNode::draw() {
    if (!beginNodeDraw()) {
        return;
    }
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    render();
}

// Builds a square of side 2 * radius from two triangles sharing the diagonal a to cc. Texture
// coordinates run from -1 to 1, so the unit circle in them is the dot's rim and the corners, at a
// distance of about 1.41, fall outside it.
void GNDrawNode::drawDot(const GNPoint& position, float radius, const gnColor4F& color) {
    constexpr uint32_t vertexCount = 6;
    if (!ensureCapacity(vertexCount)) {
        return;
    }
    const gnColor4B c = gnc4BFromgnc4F(color);
    const gnV2F_C4B_T2F a = {{position.x - radius, position.y - radius}, c, {-1.0f, -1.0f}};
    const gnV2F_C4B_T2F b = {{position.x - radius, position.y + radius}, c, {-1.0f, 1.0f}};
    const gnV2F_C4B_T2F cc = {{position.x + radius, position.y + radius}, c, {1.0f, 1.0f}};
    const gnV2F_C4B_T2F d = {{position.x + radius, position.y - radius}, c, {1.0f, -1.0f}};

    gnV2F_C4B_T2F* out = mBuffer + mBufferCount;
    out[0] = a;
    out[1] = b;
    out[2] = cc;
    out[3] = a;
    out[4] = cc;
    out[5] = d;
    mBufferCount += vertexCount;
    mDirty = true;
}

// Makes six triangles: two for the cap at b, two for the body and two for the cap at a.
void GNDrawNode::drawSegment(const GNPoint& from, const GNPoint& to, float radius, const gnColor4F& color) {
    constexpr uint32_t vertexCount = 18;
    if (!ensureCapacity(vertexCount)) {
        return;
    }
    const GNPoint a = from;
    const GNPoint b = to;
    const GNPoint n = gnpNormalize(gnpPerp(b - a));
    // Two quarter turns make a half turn, so t points from b back towards a. Subtracting tw at b
    // and adding it at a thus pushes the caps outwards: from (0,0) to (10,0) with radius 1, the
    // strip runs from x = -1 to x = 11.
    const GNPoint t = gnpPerp(n);
    const GNPoint nw = n * radius;
    const GNPoint tw = t * radius;

    const GNPoint p0 = b - (nw + tw);
    const GNPoint p1 = b + (nw - tw);
    const GNPoint p2 = b - nw;
    const GNPoint p3 = b + nw;
    const GNPoint p4 = a - nw;
    const GNPoint p5 = a + nw;
    const GNPoint p6 = a - (nw - tw);
    const GNPoint p7 = a + (nw + tw);

    const gnColor4B c = gnc4BFromgnc4F(color);
    // The caps' texture coordinates reach the unit circle, which rounds them.
    const struct {
        GNPoint position;
        GNPoint tex;
    } corners[vertexCount] = {
        {p0, -(n + t)}, {p1, n - t}, {p2, -n}, //
        {p3, n},        {p1, n - t}, {p2, -n}, //
        {p3, n},        {p4, -n},    {p2, -n}, //
        {p3, n},        {p4, -n},    {p5, n},  //
        {p6, t - n},    {p4, -n},    {p5, n},  //
        {p6, t - n},    {p7, n + t}, {p5, n},  //
    };

    gnV2F_C4B_T2F* out = mBuffer + mBufferCount;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        out[i] = {vertex(corners[i].position), c, texCoord(corners[i].tex)};
    }
    mBufferCount += vertexCount;
    mDirty = true;
}

void GNDrawNode::drawPolygon(const GNPoint* vertices, unsigned int count, const gnColor4F& fillColor,
                             float borderWidth, const gnColor4F& borderColor) {
    // The fill takes count - 2 triangles, so fewer points make no polygon.
    if (!gnCheck(vertices != nullptr && count >= 3, "GNDrawNode: a polygon needs at least 3 points")) {
        return;
    }
    // The fill needs 3 * (count - 2) vertices and the edges 6 * count, together 9 * count - 6. A
    // square takes 6 + 24 = 30. This must match what the two loops below write.
    const uint64_t vertexCount = 9ull * count - 6;
    if (!gnCheck(vertexCount <= UINT32_MAX, "GNDrawNode: too many vertices") ||
        !ensureCapacity(static_cast<uint32_t>(vertexCount))) {
        return;
    }

    std::vector<GNPoint> offsets(count);
    std::vector<GNPoint> normals(count);
    for (unsigned int i = 0; i < count; ++i) {
        // Adding count before subtracting 1 keeps the unsigned index from wrapping below zero at
        // the first point.
        const GNPoint previous = vertices[(i + count - 1) % count];
        const GNPoint current = vertices[i];
        const GNPoint next = vertices[(i + 1) % count];
        const GNPoint normalIn = gnpNormalize(gnpPerp(current - previous));
        const GNPoint normalOut = gnpNormalize(gnpPerp(next - current));
        // The mitre offset: moving a corner by it shifts both adjoining edges by exactly one unit.
        // At a right angle with normals (1,0) and (0,1), the dot product is 0 and the offset is
        // (1,1).
        offsets[i] = (normalIn + normalOut) * (1.0f / (gnpDot(normalIn, normalOut) + 1.0f));
        normals[i] = normalOut;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Without an outline the fill is pulled back by half a unit, and the edge strips below cover
    // that gap in the fill colour. With an outline the fill reaches the given points and the
    // border lies over it.
    const float inset = outline ? 0.0f : 0.5f;

    gnV2F_C4B_T2F* out = mBuffer + mBufferCount;
    const gnColor4B fill = gnc4BFromgnc4F(fillColor);
    // The triangles fan out from the first point, which fits convex polygons.
    for (unsigned int i = 0; i + 2 < count; ++i) {
        *out++ = {vertex(vertices[0] - offsets[0] * inset), fill, {0.0f, 0.0f}};
        *out++ = {vertex(vertices[i + 1] - offsets[i + 1] * inset), fill, {0.0f, 0.0f}};
        *out++ = {vertex(vertices[i + 2] - offsets[i + 2] * inset), fill, {0.0f, 0.0f}};
    }

    // Strips extend this far to both sides of the edge, so a borderWidth of 2 gives a band 4 units
    // wide.
    const float width = outline ? borderWidth : 0.5f;
    const gnColor4B edgeColor = outline ? gnc4BFromgnc4F(borderColor) : fill;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const GNPoint edgeNormal = normals[i];
        const gnTex2F outerTex = texCoord(edgeNormal);
        // An outline runs from -normal to normal, which places both of its sides on the unit
        // circle. A plain edge starts at zero, like the fill, so only its outer side reaches the
        // rim.
        const gnTex2F innerTex = outline ? texCoord(-edgeNormal) : gnTex2F{0.0f, 0.0f};
        const gnV2F_C4B_T2F inner0 = {vertex(vertices[i] - offsets[i] * width), edgeColor, innerTex};
        const gnV2F_C4B_T2F inner1 = {vertex(vertices[j] - offsets[j] * width), edgeColor, innerTex};
        const gnV2F_C4B_T2F outer0 = {vertex(vertices[i] + offsets[i] * width), edgeColor, outerTex};
        const gnV2F_C4B_T2F outer1 = {vertex(vertices[j] + offsets[j] * width), edgeColor, outerTex};
        *out++ = inner0;
        *out++ = inner1;
        *out++ = outer1;
        *out++ = inner0;
        *out++ = outer0;
        *out++ = outer1;
    }

    mBufferCount += static_cast<uint32_t>(vertexCount);
    mDirty = true;
}

// New shapes overwrite the array from its start, and a render before then draws zero vertices.
void GNDrawNode::clear() {
    mBufferCount = 0;
    mDirty = true;
}

gnBlendFunc GNDrawNode::getBlendFunc() const {
    return mBlendFunc;
}

void GNDrawNode::setBlendFunc(const gnBlendFunc& blendFunc) {
    mBlendFunc = blendFunc;
}

} // namespace gannet

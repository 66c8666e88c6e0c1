/*
 * Keeps vertex attributes in client arrays and draws them from GL buffers. The setters write at a
 * shared cursor, addVertex stores the position and moves the cursor on, and draw uploads first if
 * anything was written since the last upload. An upload turns the cursor into the draw count and
 * rewinds it, so the next batch starts again at vertex 0. A buffer name other than kMeshNoBuffer
 * is also the sign that the mesh keeps that array.
 */
#include "brisquell/gannet/Mesh.h"

#include "gannet/base/GNAssert.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"

#include <string>

namespace brisquell {

using namespace gannet;

namespace {

constexpr int kPositionWidth = 3;
constexpr int kColorWidth = 4;
constexpr int kTexCoordWidth = 2;
constexpr int kNormalWidth = 3;

GLuint generateBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}

// Resets the name after deleting, so a second call does nothing and the mesh no longer counts the
// array as kept.
void deleteBuffer(GLuint& name) {
    if (name != kMeshNoBuffer) {
        glDeleteBuffers(1, &name);
        name = kMeshNoBuffer;
    }
}

void uploadArray(GLuint buffer, const std::vector<float>& array) {
    if (buffer == kMeshNoBuffer) {
        return;
    }
    // glBufferData works on whichever buffer is bound, so the bind comes first. The whole array is
    // sent, not just the vertices written in this batch, and GL copies it, so the client array may
    // be rewritten straight away.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(array.size() * sizeof(float)), array.data(),
                 GL_DYNAMIC_DRAW);
}

void pointAttribute(GLuint attribute, GLuint buffer, int width) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // GL records the bound buffer together with the pointer, so the bind above must come first.
    // With a buffer bound, the null pointer means byte offset 0, and stride 0 means tightly packed
    // floats.
    glVertexAttribPointer(attribute, width, GL_FLOAT, GL_FALSE, 0, nullptr);
}

} // namespace

Mesh::~Mesh() {
    deleteBuffer(mPositionBuffer);
    deleteBuffer(mColorBuffer);
    deleteBuffer(mTexCoordBuffer);
    deleteBuffer(mNormalBuffer);
}

Mesh* Mesh::create(int32_t vertexCount, bool hasColors, bool hasTexCoords, bool hasNormals) {
    return gnCreateAutoreleased<Mesh>(
        [&](Mesh* mesh) { return mesh->init(vertexCount, hasColors, hasTexCoords, hasNormals); });
}

bool Mesh::init(int32_t vertexCount, bool hasColors, bool hasTexCoords, bool hasNormals) {
    if (!gnCheck(vertexCount >= 0, "Mesh: the vertex count must not be negative")) {
        return false;
    }
    // Converted only after the check above: a negative count would turn into a huge size here.
    const auto count = static_cast<size_t>(vertexCount);
    mVertexCount = vertexCount;
    mPositions.assign(count * kPositionWidth, 0.0f);
    mPositionBuffer = generateBuffer();
    if (hasColors) {
        mColors.assign(count * kColorWidth, 0.0f);
        mColorBuffer = generateBuffer();
    }
    if (hasTexCoords) {
        mTexCoords.assign(count * kTexCoordWidth, 0.0f);
        mTexCoordBuffer = generateBuffer();
    }
    if (hasNormals) {
        mNormals.assign(count * kNormalWidth, 0.0f);
        mNormalBuffer = generateBuffer();
    }
    return true;
}

float* Mesh::vertexAtCursor(std::vector<float>& array, GLuint buffer, int width, const char* what) {
    if (buffer == kMeshNoBuffer) {
        gnReportAssert((std::string("Mesh: this mesh keeps no ") + what).c_str());
        return nullptr;
    }
    // With a vertex count of 4, cursors 0 to 3 pass and 4 is refused. A mesh of 0 vertices refuses
    // every write.
    if (!gnCheck(mWriteCursor < mVertexCount, "Mesh: more vertices written than the mesh holds")) {
        return nullptr;
    }
    mDirty = true;
    // At cursor 5 with width 4 this is float 20, and the caller may write floats 20 to 23. The
    // arrays hold vertex count times width floats, so the last vertex still fits.
    return &array[static_cast<size_t>(mWriteCursor) * static_cast<size_t>(width)];
}

void Mesh::setVertexColor(float r, float g, float b, float a) {
    if (float* color = vertexAtCursor(mColors, mColorBuffer, kColorWidth, "colours")) {
        color[0] = r;
        color[1] = g;
        color[2] = b;
        color[3] = a;
    }
}

void Mesh::setVertexTexCoord(float u, float v) {
    if (float* texCoord = vertexAtCursor(mTexCoords, mTexCoordBuffer, kTexCoordWidth, "texture coordinates")) {
        texCoord[0] = u;
        texCoord[1] = v;
    }
}

void Mesh::setVertexNormal(float x, float y, float z) {
    if (float* normal = vertexAtCursor(mNormals, mNormalBuffer, kNormalWidth, "normals")) {
        normal[0] = x;
        normal[1] = y;
        normal[2] = z;
    }
}

void Mesh::addVertex(float x, float y, float z) {
    if (float* position = vertexAtCursor(mPositions, mPositionBuffer, kPositionWidth, "positions")) {
        position[0] = x;
        position[1] = y;
        position[2] = z;
        // Moves on only after a successful write. Attributes not set for a vertex keep what an
        // earlier batch left there, or the initial zeros, because uploading does not clear the
        // arrays.
        ++mWriteCursor;
    }
}

void Mesh::setAllVertexColors(float r, float g, float b, float a) {
    if (!gnCheck(hasColors(), "Mesh: this mesh keeps no colours")) {
        return;
    }
    for (int32_t i = 0; i < mVertexCount; ++i) {
        float* color = &mColors[static_cast<size_t>(i) * kColorWidth];
        color[0] = r;
        color[1] = g;
        color[2] = b;
        color[3] = a;
    }
    mDirty = true;
}

void Mesh::upload() {
    uploadArray(mPositionBuffer, mPositions);
    uploadArray(mColorBuffer, mColors);
    uploadArray(mTexCoordBuffer, mTexCoords);
    uploadArray(mNormalBuffer, mNormals);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // After 22 calls of addVertex the draw count becomes 22 and the cursor returns to 0.
    mDrawCount = mWriteCursor;
    mWriteCursor = 0;
    mDirty = false;
}

void Mesh::draw(GLenum mode, GLint firstIndex) {
    if (mDirty) {
        upload();
    }
    // The mask names the same arrays that get a pointer below; an enabled attribute without a
    // valid pointer would be read by glDrawArrays.
    unsigned int attributes = kGNVertexAttribFlag_Position;
    if (hasColors()) {
        attributes |= kGNVertexAttribFlag_Color;
    }
    if (hasTexCoords()) {
        attributes |= kGNVertexAttribFlag_TexCoords;
    }
    gnGLEnableVertexAttribs(attributes);
    pointAttribute(kGNVertexAttrib_Position, mPositionBuffer, kPositionWidth);
    if (hasColors()) {
        pointAttribute(kGNVertexAttrib_Color, mColorBuffer, kColorWidth);
    }
    if (hasTexCoords()) {
        pointAttribute(kGNVertexAttrib_TexCoords, mTexCoordBuffer, kTexCoordWidth);
    }
    glDrawArrays(mode, firstIndex, mDrawCount);
    // Unbound so that later code passing client memory pointers does not have them taken as
    // offsets into this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace brisquell

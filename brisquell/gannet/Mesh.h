#pragma once

// A few vertices written one by one the way immediate-mode drawing writes them (attributes first, then the
// position that completes the vertex), kept in client arrays mirrored into GL buffers and drawn with one
// call. The caller binds the texture and the shader. Main thread only (it talks to GL).

#include "gannet/base/GNObject.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace brisquell {

// Buffer name of an array the mesh does not keep.
constexpr GLuint kMeshNoBuffer = 0xFFFFFFFF;

class Mesh : public gannet::GNObject {
public:
    Mesh() = default;
    ~Mesh() override;

    // Autoreleased; null for a negative vertex count.
    static Mesh* create(int32_t vertexCount, bool hasColors, bool hasTexCoords, bool hasNormals);
    // Allocates the arrays asked for and one GL buffer for each.
    bool init(int32_t vertexCount, bool hasColors, bool hasTexCoords, bool hasNormals);

    // Write the vertex at the cursor; the cursor stays. At most the vertex count may be written between two
    // uploads: a write past it, or of an attribute the mesh does not keep, is refused with an assertion.
    void setVertexColor(float r, float g, float b, float a);
    void setVertexTexCoord(float u, float v);
    void setVertexNormal(float x, float y, float z);
    // Completes the vertex at the cursor and moves on to the next.
    void addVertex(float x, float y, float z);
    // Every vertex of the mesh; the cursor stays.
    void setAllVertexColors(float r, float g, float b, float a);

    // Sends every array to its buffer; the vertices written since the last upload become what is drawn.
    void upload();
    // Uploads first when something was written since; mode is the GL primitive.
    void draw(GLenum mode, GLint firstIndex = 0);

    int32_t getVertexCount() const { return mVertexCount; }
    int32_t getDrawCount() const { return mDrawCount; }
    int32_t getWriteCursor() const { return mWriteCursor; }
    bool isDirty() const { return mDirty; }
    bool hasColors() const { return mColorBuffer != kMeshNoBuffer; }
    bool hasTexCoords() const { return mTexCoordBuffer != kMeshNoBuffer; }
    bool hasNormals() const { return mNormalBuffer != kMeshNoBuffer; }
    GLuint getPositionBuffer() const { return mPositionBuffer; }
    GLuint getColorBuffer() const { return mColorBuffer; }
    GLuint getTexCoordBuffer() const { return mTexCoordBuffer; }
    GLuint getNormalBuffer() const { return mNormalBuffer; }
    // The client arrays: 3, 4, 2 and 3 floats per vertex; empty when the mesh does not keep them.
    const std::vector<float>& getPositions() const { return mPositions; }
    const std::vector<float>& getColors() const { return mColors; }
    const std::vector<float>& getTexCoords() const { return mTexCoords; }
    const std::vector<float>& getNormals() const { return mNormals; }

private:
    // The floats of the vertex at the cursor in an array of `width` floats per vertex, or null (after an
    // assertion) when the mesh keeps no such array or the write would leave it.
    float* vertexAtCursor(std::vector<float>& array, GLuint buffer, int width, const char* what);

    std::vector<float> mPositions;
    GLuint mPositionBuffer = kMeshNoBuffer;
    int32_t mVertexCount = 0;
    std::vector<float> mColors;
    GLuint mColorBuffer = kMeshNoBuffer;
    std::vector<float> mTexCoords;
    GLuint mTexCoordBuffer = kMeshNoBuffer;
    std::vector<float> mNormals;
    GLuint mNormalBuffer = kMeshNoBuffer;
    int32_t mWriteCursor = 0;
    int32_t mDrawCount = 0;
    bool mDirty = true;
};

} // namespace brisquell

/*
 * Checks a vertex mesh that collects data in arrays on the CPU side and uploads them to GL buffers
 * when drawn. Vertices are written at a cursor; a draw of a changed mesh uploads the arrays, takes
 * the cursor as the number to draw and sets it back to 0. The tests cover which arrays exist, that
 * count, refused writes and the pixels drawn. Each drawing test first puts a shader program in
 * use.
 */
#include "brisquell/gannet/Mesh.h"

#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace gannet;
using brisquell::kMeshNoBuffer;
using brisquell::Mesh;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

class MeshTest : public kmtest::LayerDrawFixture {
protected:
    // The colour comes before addVertex, because addVertex completes the vertex and moves the
    // cursor on.
    static void writeVertices(Mesh* mesh, int count) {
        for (int i = 0; i < count; ++i) {
            mesh->setVertexColor(1, 0, 0, 1);
            mesh->addVertex(static_cast<float>(i), 0, 0);
        }
    }
};

TEST_F(MeshTest, KeepsAndEnablesOnlyTheArraysAskedFor) {
    // The flags choose the optional arrays, here only colour; positions are always kept.
    Mesh* mesh = Mesh::create(4, true, false, false);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->getPositionBuffer(), kMeshNoBuffer);
    EXPECT_NE(mesh->getColorBuffer(), kMeshNoBuffer);
    EXPECT_EQ(mesh->getTexCoordBuffer(), kMeshNoBuffer);
    EXPECT_EQ(mesh->getNormalBuffer(), kMeshNoBuffer);
    // Three floats for each of 4 positions make 12, and four for each colour make 16.
    EXPECT_EQ(mesh->getPositions().size(), 12u);
    EXPECT_EQ(mesh->getColors().size(), 16u);
    EXPECT_TRUE(mesh->getTexCoords().empty());

    GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor)->use();
    mesh->draw(GL_POINTS);
    EXPECT_TRUE(attribEnabled(kGNVertexAttrib_Position));
    EXPECT_TRUE(attribEnabled(kGNVertexAttrib_Color));
    EXPECT_FALSE(attribEnabled(kGNVertexAttrib_TexCoords));

    Mesh* full = Mesh::create(2, true, true, true);
    EXPECT_NE(full->getTexCoordBuffer(), kMeshNoBuffer);
    EXPECT_NE(full->getNormalBuffer(), kMeshNoBuffer);
    EXPECT_EQ(full->getNormals().size(), 6u);
}

TEST_F(MeshTest, DrawCountIsWhatTheLastUploadCarried) {
    GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor)->use();
    Mesh* mesh = Mesh::create(4, true, false, false);
    // A new mesh counts as changed, so its first draw uploads.
    EXPECT_TRUE(mesh->isDirty());
    writeVertices(mesh, 3);
    mesh->draw(GL_POINTS);
    EXPECT_EQ(mesh->getDrawCount(), 3);
    EXPECT_EQ(mesh->getWriteCursor(), 0);
    EXPECT_FALSE(mesh->isDirty());

    // Nothing has changed, so nothing is uploaded and the count of 3 stays, although the cursor is
    // already back at 0.
    mesh->draw(GL_POINTS);
    EXPECT_EQ(mesh->getDrawCount(), 3);

    // Recolours all 4 vertices, including the last, which was never written: index 3 * 4 + 1 is
    // its green channel. It marks the mesh as changed without moving the cursor.
    mesh->setAllVertexColors(0, 1, 0, 1);
    EXPECT_TRUE(mesh->isDirty());
    EXPECT_EQ(mesh->getColors()[3 * 4 + 1], 1.0f);
    // This upload finds the cursor at 0, so nothing is drawn. After such a change the vertices
    // have to be written again before the mesh shows.
    mesh->draw(GL_POINTS);
    EXPECT_EQ(mesh->getDrawCount(), 0);
}

TEST_F(MeshTest, WritesPastTheVertexCountOrIntoMissingArraysAreRefused) {
    Mesh* mesh = Mesh::create(2, true, false, false);
    // Fills the mesh completely, so the next colour or vertex would land past the end of the
    // arrays.
    writeVertices(mesh, 2);
    // Copies, not references, so the comparison at the end sees any change.
    const std::vector<float> positions = mesh->getPositions();
    const std::vector<float> colors = mesh->getColors();

    kmtest::LogCapture capture;
    mesh->setVertexColor(0, 0, 1, 1);
    mesh->addVertex(9, 9, 9);
    mesh->setVertexTexCoord(0.5f, 0.5f);
    mesh->setVertexNormal(0, 0, 1);
    const std::string log = capture.take();

    EXPECT_THAT(log, HasSubstr("Assert failed: Mesh: more vertices written than the mesh holds"));
    EXPECT_THAT(log, HasSubstr("Assert failed: Mesh: this mesh keeps no texture coordinates"));
    EXPECT_THAT(log, HasSubstr("Assert failed: Mesh: this mesh keeps no normals"));
    // Refused writes must leave the cursor alone too, since it becomes the draw count.
    EXPECT_EQ(mesh->getWriteCursor(), 2);
    EXPECT_EQ(mesh->getPositions(), positions);
    EXPECT_EQ(mesh->getColors(), colors);

    kmtest::LogCapture negative;
    // A negative count gives no mesh at all, just a log line and null.
    EXPECT_EQ(Mesh::create(-1, false, false, false), nullptr);
    EXPECT_THAT(negative.take(), HasSubstr("Assert failed: Mesh: the vertex count must not be negative"));
}

TEST_F(MeshTest, DrawsItsVerticesWithTheirColours) {
    GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor)->use();
    // Hands the program its built-in uniforms; it has to be in use by then.
    GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor)->setUniformsForBuiltins();
    Mesh* mesh = Mesh::create(4, true, false, false);
    // In strip order, left pair and then right pair, so the two triangles fill the rectangle from
    // (100, 100) to (300, 200).
    const float corners[4][2] = {{100, 100}, {100, 200}, {300, 100}, {300, 200}};
    for (const auto& corner : corners) {
        mesh->setVertexColor(0, 1, 0, 1);
        mesh->addVertex(corner[0], corner[1], 0);
    }
    // The background is blue, which is what the point at x = 50, left of the rectangle, must still
    // show.
    const std::vector<uint8_t> pixels = renderOver([mesh] { mesh->draw(GL_TRIANGLE_STRIP); }, 0, 0, 1, "mesh_strip");
    expectNear(pixelAt(pixels, 200, 150), Rgba{0, 255, 0, 255}, 1, "inside");
    expectNear(pixelAt(pixels, 50, 150), Rgba{0, 0, 255, 255}, 1, "outside");
}

} // namespace

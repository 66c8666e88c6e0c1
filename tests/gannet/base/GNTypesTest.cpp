/*
 * Checks that a quad can be handed over as a plain array of four vertices.
 */
#include "gannet/base/GNTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gannet;

// GL reads a quad as four consecutive vertices of a triangle strip.
TEST(GNTypesTest, QuadIsFourPackedVerticesInStripOrder) {
    gnV3F_C4B_T2F_Quad quad{};
    quad.tl.vertices = {0, 1, 0};
    quad.bl.vertices = {0, 0, 0};
    quad.tr.vertices = {1, 1, 0};
    quad.br.colors = {1, 2, 3, 4};
    quad.br.texCoords = {0.5f, 0.25f};

    gnV3F_C4B_T2F vertices[4];
    // Indexes 0, 2 and 3 must be tl, tr and br; padding or another field order would move the
    // marked values elsewhere.
    std::memcpy(vertices, &quad, sizeof(vertices));
    EXPECT_EQ(vertices[0].vertices.y, 1.0f);
    EXPECT_EQ(vertices[2].vertices.x, 1.0f);
    EXPECT_EQ(vertices[3].colors.a, 4);
    EXPECT_EQ(vertices[3].texCoords.v, 0.25f);
}

#pragma once

// Plain records shared by the drawing code. The vertex and quad layouts are the GL vertex formats, so
// their sizes and offsets are fixed.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace gannet {

struct gnColor3B {
    uint8_t r, g, b;
};

struct gnColor4B {
    uint8_t r, g, b, a;
};

// Channels in 0..1.
struct gnColor4F {
    float r, g, b, a;
};

struct gnVertex2F {
    float x, y;
};

struct gnVertex3F {
    float x, y, z;
};

struct gnTex2F {
    float u, v;
};

// GL blend factors.
struct gnBlendFunc {
    uint32_t src;
    uint32_t dst;
};

struct gnV3F_C4B_T2F {
    gnVertex3F vertices;
    gnColor4B colors;
    gnTex2F texCoords;
};

// Memory order is also the drawing order of the quad's triangle strip.
struct gnV3F_C4B_T2F_Quad {
    gnV3F_C4B_T2F tl;
    gnV3F_C4B_T2F bl;
    gnV3F_C4B_T2F tr;
    gnV3F_C4B_T2F br;
};

struct gnV2F_C4B_T2F {
    gnVertex2F vertices;
    gnColor4B colors;
    gnTex2F texCoords;
};

static_assert(sizeof(gnColor3B) == 3);
static_assert(sizeof(gnColor4B) == 4);
static_assert(sizeof(gnColor4F) == 16);
static_assert(sizeof(gnVertex2F) == 8);
static_assert(sizeof(gnVertex3F) == 12);
static_assert(sizeof(gnTex2F) == 8);
static_assert(sizeof(gnBlendFunc) == 8);

static_assert(sizeof(gnV3F_C4B_T2F) == 24);
static_assert(offsetof(gnV3F_C4B_T2F, vertices) == 0);
static_assert(offsetof(gnV3F_C4B_T2F, colors) == 12);
static_assert(offsetof(gnV3F_C4B_T2F, texCoords) == 16);

static_assert(sizeof(gnV3F_C4B_T2F_Quad) == 96);
static_assert(offsetof(gnV3F_C4B_T2F_Quad, tl) == 0);
static_assert(offsetof(gnV3F_C4B_T2F_Quad, bl) == 24);
static_assert(offsetof(gnV3F_C4B_T2F_Quad, tr) == 48);
static_assert(offsetof(gnV3F_C4B_T2F_Quad, br) == 72);

static_assert(sizeof(gnV2F_C4B_T2F) == 20);
static_assert(offsetof(gnV2F_C4B_T2F, vertices) == 0);
static_assert(offsetof(gnV2F_C4B_T2F, colors) == 8);
static_assert(offsetof(gnV2F_C4B_T2F, texCoords) == 12);

// Arrays of these are allocated with the C allocator and copied bytewise into GL buffers.
static_assert(std::is_trivial_v<gnV3F_C4B_T2F_Quad> && std::is_standard_layout_v<gnV3F_C4B_T2F_Quad>);
static_assert(std::is_trivial_v<gnV2F_C4B_T2F> && std::is_standard_layout_v<gnV2F_C4B_T2F>);

} // namespace gannet

#pragma once

// A node that collects round dots, thick round-ended segments and outlined polygons as triangles in one
// vertex buffer and draws them all with a single draw call.

#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

// Each channel times 255, truncated toward zero, kept to its low 8 bits.
gnColor4B gnc4BFromgnc4F(const gnColor4F& color);

class GNDrawNode : public GNNode {
public:
    GNDrawNode();
    ~GNDrawNode() override;

    // Autoreleased; null when the initialisation fails.
    static GNDrawNode* create();

    bool init() override;
    void draw() override;

    void drawDot(const GNPoint& position, float radius, const gnColor4F& color);
    void drawSegment(const GNPoint& from, const GNPoint& to, float radius, const gnColor4F& color);
    // Needs at least 3 points; fewer add nothing.
    void drawPolygon(const GNPoint* vertices, unsigned int count, const gnColor4F& fillColor,
                     float borderWidth, const gnColor4F& borderColor);
    // Keeps the storage.
    void clear();

    gnBlendFunc getBlendFunc() const;
    void setBlendFunc(const gnBlendFunc& blendFunc);

protected:
    // Room for count more vertices; false, with nothing changed, when the storage cannot grow.
    bool ensureCapacity(uint32_t count);
    void render();

    GLuint mVbo = 0;
    uint32_t mBufferCapacity = 0;
    uint32_t mBufferCount = 0;
    gnV2F_C4B_T2F* mBuffer = nullptr;
    gnBlendFunc mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool mDirty = false;
};

} // namespace gannet

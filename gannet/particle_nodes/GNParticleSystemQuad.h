#pragma once

// The drawable particle system: every live particle is one textured, coloured, rotated square. Alone it
// keeps its own quads, indices and two GL buffers and draws with one call; inside a GNParticleBatchNode it
// writes its quads into the batch atlas's run reserved for it instead. Main thread only (GL).

#include "gannet/particle_nodes/GNParticleSystem.h"

#include <GLES2/gl2.h>

namespace gannet {

class GNSpriteFrame;

class GNParticleSystemQuad : public GNParticleSystem {
public:
    GNParticleSystemQuad() = default;
    ~GNParticleSystemQuad() override;

    // Autoreleased; null when the initialisation fails. Without a file: 150 particles.
    static GNParticleSystemQuad* create();
    static GNParticleSystemQuad* create(const char* plistFile);
    static GNParticleSystemQuad* createWithTotalParticles(unsigned int numberOfParticles);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    bool allocMemory();
    void initIndices();
    void setupVBO();

    // Texture coordinates of every quad of the system, from a rect in points.
    void initTexCoordsWithRect(const GNRect& pointRect);
    void setTextureWithRect(GNTexture2D* texture, const GNRect& rect);
    // The whole texture.
    void setTexture(GNTexture2D* texture) override;
    // The frame's whole texture; frames with an offset are reported.
    void setDisplayFrame(GNSpriteFrame* spriteFrame);

    void updateQuadWithParticle(tGNParticle* particle, const GNPoint& newPosition) override;
    // Uploads every quad, live or not.
    void postStep() override;
    void draw() override;
    // Grows the arrays up to kGNParticleSystemMaxParticles; a batched system cannot grow past the run of
    // quads its batch node reserved. Every change kills the live particles.
    void setTotalParticles(unsigned int totalParticles) override;
    void setBatchNode(GNParticleBatchNode* batchNode) override;

    // Null while batched.
    const gnV3F_C4B_T2F_Quad* getQuads() const { return mQuads; }
    const GLushort* getIndices() const { return mIndices; }
    const GLuint* getBuffers() const { return mBuffersVBO; }

protected:
    void freeArraysAndBuffers();

    gnV3F_C4B_T2F_Quad* mQuads = nullptr;
    GLushort* mIndices = nullptr;
    // Vertex buffer, index buffer; 0 when none.
    GLuint mBuffersVBO[2] = {0, 0};
};

} // namespace gannet

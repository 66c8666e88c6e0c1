#pragma once

// Draws the particles of several systems that share one texture with one draw call. Each child system
// gets a run of quads in the atlas as long as its totalParticles, the runs in the order of the children
// (ascending z, equal z in the order of adding); the children simulate and write their quads into their
// runs, and the batch node draws the whole atlas without visiting them. Main thread only (GL).

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNTextureProtocol.h"

#include <GLES2/gl2.h>

namespace gannet {

class GNParticleSystem;
class GNTexture2D;
class GNTextureAtlas;

constexpr unsigned int kGNParticleBatchNodeDefaultCapacity = 500;

class GNParticleBatchNode : public GNNode, public GNTextureProtocol {
public:
    GNParticleBatchNode() = default;
    ~GNParticleBatchNode() override;

    // Autoreleased; null when the atlas cannot be made.
    static GNParticleBatchNode* createWithTexture(GNTexture2D* texture,
                                                  unsigned int capacity = kGNParticleBatchNodeDefaultCapacity);
    static GNParticleBatchNode* create(const char* imageFile,
                                       unsigned int capacity = kGNParticleBatchNodeDefaultCapacity);

    bool initWithTexture(GNTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* imageFile, unsigned int capacity);

    using GNNode::addChild;
    // Only particle systems; a child the atlas cannot make room for is refused after a report.
    void addChild(GNNode* child, int zOrder, int tag) override;
    // Reserves the system's run of quads at the atlas index; false when the atlas cannot grow for it.
    bool insertChild(GNParticleSystem* system, unsigned int index);
    using GNNode::removeChild;
    void removeChild(GNNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void reorderChild(GNNode* child, int zOrder) override;
    // Collapses one quad so that it covers no pixels.
    void disableParticle(unsigned int particleIndex);

    void visit() override;
    void draw() override;

    GNTexture2D* getTexture() const override;
    void setTexture(GNTexture2D* texture) override;
    void setBlendFunc(gnBlendFunc blendFunc) override;
    gnBlendFunc getBlendFunc() const override;
    virtual GNTextureAtlas* getTextureAtlas() const;
    // Retained, as the batch node releases its atlas when it goes.
    virtual void setTextureAtlas(GNTextureAtlas* textureAtlas);

private:
    // The children array position of the child, which is then added there.
    unsigned int addChildHelper(GNParticleSystem* child, int zOrder, int tag);
    unsigned int searchNewPositionInChildrenForZ(int zOrder) const;
    void getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex, GNNode* child, int zOrder) const;
    // Grows the atlas so that amount more quads fit in it; false, after the report, when it cannot.
    bool makeRoomFor(unsigned int amount);
    bool increaseAtlasCapacity(unsigned int quantity);
    void updateAllAtlasIndexes();

    GNRetained<GNTextureAtlas> mTextureAtlas;
    gnBlendFunc mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

} // namespace gannet

/*
 * Keeps two orders in step: the children array, sorted by z, and the runs of quads in one shared
 * texture atlas. Adding finds the place in the array first, derives the atlas index from the
 * previous child's run and opens a gap there; removing and reordering shift quads and renumber the
 * runs. Each system carries its own atlas index, and updateAllAtlasIndexes recomputes these from
 * the array, so a change to the array has to be followed by that call. A system is tied to the
 * batch by setBatchNode, which is undone when it leaves.
 */
#include "gannet/particle_nodes/GNParticleBatchNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/particle_nodes/GNParticleSystem.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"

#include <cstdint>

namespace gannet {

namespace {

constexpr const char* kOnlyParticleSystems = "GNParticleBatchNode only supports GNQuadParticleSystems as children";

// Relies on addChild having let only particle systems into the array; the callers make no type
// check of their own.
GNParticleSystem* systemAt(GNArray* children, unsigned int index) {
    return children->elements<GNParticleSystem>().at(index);
}

} // namespace

GNParticleBatchNode::~GNParticleBatchNode() {
    // Children kept alive elsewhere (their scheduled update holds them) must not write into this atlas
    // after it is gone: they draw by themselves again.
    if (mChildren) {
        for (GNObject* child : *mChildren) {
            auto* system = dynamic_cast<GNParticleSystem*>(child);
            // A system that has meanwhile been given another batch node keeps it.
            if (system && system->getBatchNode() == this) {
                system->setBatchNode(nullptr);
            }
        }
    }
}

GNParticleBatchNode* GNParticleBatchNode::createWithTexture(GNTexture2D* texture, unsigned int capacity) {
    return gnCreateAutoreleased<GNParticleBatchNode>(
        [&](GNParticleBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

GNParticleBatchNode* GNParticleBatchNode::create(const char* imageFile, unsigned int capacity) {
    return gnCreateAutoreleased<GNParticleBatchNode>(
        [&](GNParticleBatchNode* batch) { return batch->initWithFile(imageFile, capacity); });
}

bool GNParticleBatchNode::initWithTexture(GNTexture2D* texture, unsigned int capacity) {
    // The new atlas starts with one reference, held here. On success mTextureAtlas takes its own,
    // so the release below leaves the member as owner; on failure the same release gives the atlas
    // up and the member keeps what it had.
    auto* atlas = new GNTextureAtlas();
    const bool made = atlas->initWithTexture(texture, capacity);
    if (made) {
        mTextureAtlas = atlas;
    }
    atlas->release();
    if (!made) {
        return false;
    }
    // A node initialised a second time keeps the children array it already has.
    if (!mChildren) {
        childrenAlloc();
        mChildren->initWithCapacity(capacity);
    }
    // These factors suit colours already multiplied by alpha. They hold until the first child
    // brings its own blend function.
    mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    return true;
}

bool GNParticleBatchNode::initWithFile(const char* imageFile, unsigned int capacity) {
    // A null path skips the cache and hands a null texture on.
    GNTexture2D* texture = imageFile ? GNTextureCache::sharedTextureCache()->addImage(imageFile) : nullptr;
    return initWithTexture(texture, capacity);
}

void GNParticleBatchNode::addChild(GNNode* child, int zOrder, int tag) {
    if (!gnCheck(child != nullptr, "Argument must be non-NULL")) {
        return;
    }
    auto* system = dynamic_cast<GNParticleSystem*>(child);
    if (!gnCheck(system != nullptr, kOnlyParticleSystems)) {
        return;
    }
    // A second parent would give the system two runs to write.
    if (!gnCheck(child->getParent() == nullptr, "child already added. It can't be added again")) {
        return;
    }
    // The GL names are compared, not the object pointers, so two texture objects wrapping one GL
    // texture match.
    GNTexture2D* texture = getTexture();
    GNTexture2D* childTexture = system->getTexture();
    GNAssert(childTexture && texture && childTexture->getName() == texture->getName(),
             "GNParticleSystem is not using the same texture id");
    // One draw call can use only one blend function, so the first child sets it for the batch and
    // later children are compared with it.
    if (mChildren == nullptr || mChildren->count() == 0) {
        setBlendFunc(system->getBlendFunc());
    }
    const gnBlendFunc childBlend = system->getBlendFunc();
    GNAssert(childBlend.src == mBlendFunc.src && childBlend.dst == mBlendFunc.dst,
             "Can't add a PaticleSystem that uses a different blending function");

    // Room first, so that a child the atlas cannot hold is never half added.
    if (!makeRoomFor(system->getTotalParticles())) {
        return;
    }
    // The array position has to be known before the atlas index, because the new run starts where
    // the previous child's run ends: a previous system at index 100 with 50 particles gives 150.
    // With no child before it, the run starts at 0.
    const unsigned int position = addChildHelper(system, zOrder, tag);
    unsigned int atlasIndex = 0;
    if (position > 0) {
        GNParticleSystem* previous = systemAt(mChildren, position - 1);
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    // Linked last, so that the system already has its run when it is told of the batch.
    system->setBatchNode(this);
}

// The parent is set before onEnter is called. In a running batch the system enters at once;
// otherwise it is only stored.
unsigned int GNParticleBatchNode::addChildHelper(GNParticleSystem* child, int zOrder, int tag) {
    if (!mChildren) {
        childrenAlloc();
    }
    const unsigned int position = searchNewPositionInChildrenForZ(zOrder);
    mChildren->insertObject(child, position);
    child->setTag(tag);
    child->_setZOrder(zOrder);
    child->setParent(this);
    if (mRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return position;
}

// Stops at the first child with a strictly greater z, which puts a new child behind those of equal
// z: with z values 0, 1, 1, 3 a new child of z 1 gets position 3. An empty or absent array gives
// 0.
unsigned int GNParticleBatchNode::searchNewPositionInChildrenForZ(int zOrder) const {
    const unsigned int count = mChildren ? mChildren->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (systemAt(mChildren, i)->getZOrder() > zOrder) {
            return i;
        }
    }
    return count;
}

// With 400 quads in use, a capacity of 500 and an amount of 200, needed is 600: the atlas is
// resized to 600 and quads 400 to 599 are emptied. The total in use is left alone, so a second
// call for the same amount, as insertChild makes after addChild, finds the room and returns at
// once.
bool GNParticleBatchNode::makeRoomFor(unsigned int amount) {
    if (!mTextureAtlas) {
        return false;
    }
    // Summed in 64 bits, as two large unsigned counts could wrap round and pass the capacity test.
    const uint64_t needed = static_cast<uint64_t>(mTextureAtlas->getTotalQuads()) + amount;
    if (needed <= mTextureAtlas->getCapacity()) {
        return true;
    }
    if (needed > kGNTextureAtlasMaxQuads || !increaseAtlasCapacity(static_cast<unsigned int>(needed))) {
        gnReportAssert("GNParticleBatchNode: no room in the atlas for the system's particles");
        return false;
    }
    const unsigned int capacity = mTextureAtlas->getCapacity();
    mTextureAtlas->fillWithEmptyQuadsFromIndex(capacity - amount, amount);
    return true;
}

// With 300 quads in use, index 100 and a system of 50 particles, quads 100 to 299 move to 150 to
// 349, quads 100 to 149 are emptied and the total becomes 350.
bool GNParticleBatchNode::insertChild(GNParticleSystem* system, unsigned int index) {
    if (!gnCheck(system != nullptr, "Argument must be non-NULL") || !mTextureAtlas) {
        return false;
    }
    const unsigned int amount = system->getTotalParticles();
    if (!makeRoomFor(amount) || !gnCheck(index <= mTextureAtlas->getTotalQuads(), "GNParticleBatchNode: invalid atlas index")) {
        return false;
    }
    system->setAtlasIndex(index);
    // At an index equal to the total the run is appended and nothing has to move. The total must
    // still be the old one here, or an append would look like an insertion. The move also has to
    // come before the fill, which would otherwise wipe the next system's quads.
    if (index < mTextureAtlas->getTotalQuads()) {
        mTextureAtlas->moveQuadsFromIndex(index, index + amount);
    }
    // A new run starts empty rather than showing the quads it was moved away from.
    mTextureAtlas->fillWithEmptyQuadsFromIndex(index, amount);
    mTextureAtlas->increaseTotalQuadsWith(amount);
    // The runs behind the gap now start amount quads later, so their systems need new indexes.
    updateAllAtlasIndexes();
    return true;
}

// The quantity is the whole new capacity, not the number of quads to add.
bool GNParticleBatchNode::increaseAtlasCapacity(unsigned int quantity) {
    if (mTextureAtlas->resizeCapacity(quantity)) {
        return true;
    }
    gnLogError("gannet: WARNING: Not enough memory to resize the atlas");
    gnReportAssert("XXX: GNParticleBatchNode #increaseAtlasCapacity SHALL handle this assert");
    return false;
}

void GNParticleBatchNode::removeChild(GNNode* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto* system = dynamic_cast<GNParticleSystem*>(child);
    if (!gnCheck(system != nullptr, kOnlyParticleSystems) ||
        !gnCheck(mChildren && mChildren->containsObject(child),
                 "GNParticleBatchNode doesn't contain the sprite. Can't remove it")) {
        return;
    }
    // Leaving the array may drop the last reference, while the atlas index and particle count are
    // still read below.
    system->retain();
    GNNode::removeChild(system, cleanup);
    if (mTextureAtlas) {
        mTextureAtlas->removeQuadsAtIndex(system->getAtlasIndex(), system->getTotalParticles());
        // The total is read after the removal, so the fill starts just past the remaining quads
        // and clears as many as were taken out.
        mTextureAtlas->fillWithEmptyQuadsFromIndex(mTextureAtlas->getTotalQuads(), system->getTotalParticles());
    }
    system->setBatchNode(nullptr);
    // The index still stored in each later system counts the removed run, so all are numbered
    // afresh.
    updateAllAtlasIndexes();
    system->release();
}

void GNParticleBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup) {
    if (!mChildren || !gnCheck(index < mChildren->count(), "index out of range in objectAtIndex()")) {
        return;
    }
    removeChild(systemAt(mChildren, index), doCleanup);
}

void GNParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup) {
    if (mChildren) {
        // The systems are unlinked while the array still holds them, before the base class empties
        // it.
        for (GNObject* child : *mChildren) {
            static_cast<GNParticleSystem*>(child)->setBatchNode(nullptr);
        }
    }
    GNNode::removeAllChildrenWithCleanup(doCleanup);
    if (mTextureAtlas) {
        mTextureAtlas->removeAllQuads();
    }
}

// The new index is the place after the child has been taken out. With z values 0, 1, 2, moving the
// first child to z 5 finds no greater z, so the new index is 3, less 1 for the child's own place:
// 2. Moving the last child to z 0 gives 1, with nothing to subtract, as the child lies behind that
// place. Equal indexes mean that no move is needed.
void GNParticleBatchNode::getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex, GNNode* child,
                                          int zOrder) const {
    bool foundCurrent = false;
    bool foundNew = false;
    bool childBeforeNew = false;
    const unsigned int count = mChildren->count();
    for (unsigned int i = 0; i < count; ++i) {
        GNNode* node = systemAt(mChildren, i);
        if (!foundNew && node->getZOrder() > zOrder) {
            *newIndex = i;
            foundNew = true;
        }
        if (node == child) {
            *oldIndex = i;
            foundCurrent = true;
            childBeforeNew = !foundNew;
        }
        if (foundCurrent && foundNew) {
            break;
        }
    }
    if (!foundNew) {
        *newIndex = count;
    }
    // The child leaves its own place before it is inserted at the new one.
    if (childBeforeNew) {
        *newIndex -= 1;
    }
}

void GNParticleBatchNode::reorderChild(GNNode* child, int zOrder) {
    if (!gnCheck(child != nullptr, "Child must be non-NULL")) {
        return;
    }
    auto* system = dynamic_cast<GNParticleSystem*>(child);
    if (!gnCheck(system != nullptr, kOnlyParticleSystems) ||
        !gnCheck(mChildren && mChildren->containsObject(child), "Child doesn't belong to batch")) {
        return;
    }
    if (zOrder == child->getZOrder()) {
        return;
    }
    if (mChildren->count() > 1) {
        unsigned int oldIndex = 0;
        unsigned int newIndex = 0;
        getCurrentIndex(&oldIndex, &newIndex, child, zOrder);
        if (oldIndex != newIndex) {
            // Keeps the system alive between its removal from the array and its insertion at the
            // new place.
            system->retain();
            mChildren->removeObjectAtIndex(oldIndex);
            mChildren->insertObject(system, newIndex);
            system->release();

            // The old index must be read before the renumbering overwrites it, as it tells where
            // the quads still lie. With runs of 100, 50 and 200, moving the first system to the
            // end takes its quads from 0 to 250.
            const unsigned int oldAtlasIndex = system->getAtlasIndex();
            updateAllAtlasIndexes();
            const unsigned int newAtlasIndex = system->getAtlasIndex();
            mTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), newAtlasIndex);
            system->updateWithNoTime();
        }
    }
    // Stored even when the position is unchanged, and only after getCurrentIndex has searched with
    // the old z values.
    child->_setZOrder(zOrder);
}

// A running sum over the children: systems of 100, 50 and 200 particles get the indexes 0, 100 and
// 150. Only the indexes change here; moving the quads is left to the callers.
void GNParticleBatchNode::updateAllAtlasIndexes() {
    unsigned int index = 0;
    if (!mChildren) {
        return;
    }
    for (GNObject* child : *mChildren) {
        auto* system = static_cast<GNParticleSystem*>(child);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

// The index counts from the start of the atlas, not of a system's run. Only x and y are cleared;
// with all four corners on one point the quad has no area, and the quads behind it stay in place.
void GNParticleBatchNode::disableParticle(unsigned int particleIndex) {
    if (!mTextureAtlas || !gnCheck(particleIndex < mTextureAtlas->getCapacity(), "GNParticleBatchNode: invalid particle index")) {
        return;
    }
    gnV3F_C4B_T2F_Quad& quad = mTextureAtlas->getQuads()[particleIndex];
    quad.br.vertices.x = quad.br.vertices.y = 0.0f;
    quad.tr.vertices.x = quad.tr.vertices.y = 0.0f;
    quad.tl.vertices.x = quad.tl.vertices.y = 0.0f;
    quad.bl.vertices.x = quad.bl.vertices.y = 0.0f;
}

// Hiding the batch hides all its systems, since their quads reach the screen only through this
// draw.
void GNParticleBatchNode::visit() {
    if (!mVisible) {
        return;
    }
    // The children are not visited: their quads are in the atlas.
    const bool gridActive = beginSelfDrawnVisit();
    draw();
    endSelfDrawnVisit(gridActive);
}

void GNParticleBatchNode::draw() {
    if (!mTextureAtlas || mTextureAtlas->getTotalQuads() == 0) {
        return;
    }
    if (!beginNodeDraw()) {
        return;
    }
    // The blend function is GL state shared with other drawing, so it is set before each draw of
    // the atlas.
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    mTextureAtlas->drawQuads();
}

GNTexture2D* GNParticleBatchNode::getTexture() const {
    return mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
}

void GNParticleBatchNode::setTexture(GNTexture2D* texture) {
    if (!mTextureAtlas) {
        return;
    }
    mTextureAtlas->setTexture(texture);
    // A texture with straight alpha needs its colour multiplied by alpha while blending. The
    // factors change only if they are still the premultiplied pair; another blend function is
    // kept.
    if (texture && !texture->hasPremultipliedAlpha() && mBlendFunc.src == GL_ONE &&
        mBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void GNParticleBatchNode::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

gnBlendFunc GNParticleBatchNode::getBlendFunc() const {
    return mBlendFunc;
}

GNTextureAtlas* GNParticleBatchNode::getTextureAtlas() const {
    return mTextureAtlas;
}

// Only the reference is replaced: no indexes are recomputed, so the new atlas has to match the
// children's runs.
void GNParticleBatchNode::setTextureAtlas(GNTextureAtlas* textureAtlas) {
    mTextureAtlas = textureAtlas;
}

} // namespace gannet

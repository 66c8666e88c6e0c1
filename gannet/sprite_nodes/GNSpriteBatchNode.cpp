/*
 * Draws many sprites that share one texture through a single drawQuads() call on a common atlas.
 * mChildren holds the direct child sprites, while mDescendants lists sprites from all levels
 * below, so that entry i there, quad i in the atlas and atlas index i belong to the same sprite.
 * Adding a sprite appends its subtree at the end and marks the order dirty. The next visit sorts,
 * swaps quads into drawing order, lets the children refresh their quads and then draws.
 * appendChild, insertChild, removeSpriteFromAtlas and swap change list, quads and indices
 * together, and a change to one must be matched in the others.
 */
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"

#include <utility>

namespace gannet {

namespace {

// Null maps to name 0, so addChild can compare textures by GL name without testing either pointer.
// Two texture objects with the same name count as equal.
uint32_t textureNameOf(const GNTexture2D* texture) {
    return texture ? texture->getName() : 0;
}

// The children arrays of the batch hold only sprites; other nodes below a sprite are passed over.
GNSprite* spriteAt(GNArray* array, uint32_t index) {
    return dynamic_cast<GNSprite*>(array->elements<GNObject>().at(index));
}

// A node may have no children array at all; counting that as zero lets the loops below end at
// once.
uint32_t countOf(GNArray* array) {
    return array ? array->count() : 0;
}

} // namespace

GNSpriteBatchNode::GNSpriteBatchNode() = default;

// The atlas and the descendants array are raw pointers that each carry one reference owned by this
// node.
GNSpriteBatchNode::~GNSpriteBatchNode() {
    if (mTextureAtlas) {
        mTextureAtlas->release();
    }
    if (mDescendants) {
        mDescendants->release();
    }
}

GNSpriteBatchNode* GNSpriteBatchNode::createWithTexture(GNTexture2D* texture, uint32_t capacity) {
    return gnCreateAutoreleased<GNSpriteBatchNode>(
        [&](GNSpriteBatchNode* batchNode) { return batchNode->initWithTexture(texture, capacity); });
}

GNSpriteBatchNode* GNSpriteBatchNode::create(const char* fileImage, uint32_t capacity) {
    return gnCreateAutoreleased<GNSpriteBatchNode>(
        [&](GNSpriteBatchNode* batchNode) { return batchNode->initWithFile(fileImage, capacity); });
}

bool GNSpriteBatchNode::initWithTexture(GNTexture2D* texture, uint32_t capacity) {
    // A missing image file arrives here as null; every later step reads the texture.
    if (!gnCheck(texture != nullptr, "GNSpriteBatchNode: texture should not be null")) {
        return false;
    }
    // The premultiplied-alpha default has to be set before updateBlendFunc() runs, because that
    // method only replaces it for other textures.
    mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0) {
        capacity = kGNDefaultSpriteBatchCapacity;
    }
    auto* atlas = new GNTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    // The old atlas is given up only once the new one has initialised, so a failure above leaves
    // the node with the atlas it had.
    if (mTextureAtlas) {
        mTextureAtlas->release();
    }
    mTextureAtlas = atlas;

    // Reads the texture through mTextureAtlas, so the new atlas must already be in place.
    updateBlendFunc();

    if (!mChildren) {
        mChildren.adopt(new GNArray(capacity));
    }
    if (mDescendants) {
        mDescendants->release();
    }
    mDescendants = new GNArray(capacity);

    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    return true;
}

// A null file name becomes a null texture, which initWithTexture rejects, so both kinds of failure
// end in the same check.
bool GNSpriteBatchNode::initWithFile(const char* fileImage, uint32_t capacity) {
    GNTexture2D* texture = fileImage ? GNTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    return initWithTexture(texture, capacity);
}

// Starts with a texture object that has no image loaded; capacity 0 makes initWithTexture use the
// default capacity.
bool GNSpriteBatchNode::init() {
    auto* texture = new GNTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

GNTextureAtlas* GNSpriteBatchNode::getTextureAtlas() const {
    return mTextureAtlas;
}

void GNSpriteBatchNode::setTextureAtlas(GNTextureAtlas* textureAtlas) {
    if (textureAtlas == mTextureAtlas) {
        return;
    }
    gnAssignRetained(mTextureAtlas, textureAtlas);
}

GNArray* GNSpriteBatchNode::getDescendants() const {
    return mDescendants;
}

// Accepts only sprites whose texture has the same GL name as the atlas texture, since the whole
// batch is drawn with that one texture. The base class makes the sprite a child first, then
// appendChild gives it and its sprite descendants their atlas slots.
void GNSpriteBatchNode::addChild(GNNode* child, int zOrder, int tag) {
    if (!gnCheck(child != nullptr, "child should not be null")) {
        return;
    }
    auto* sprite = dynamic_cast<GNSprite*>(child);
    if (!gnCheck(sprite != nullptr, "GNSpriteBatchNode only supports GNSprites as children")) {
        return;
    }
    if (!gnCheck(textureNameOf(sprite->getTexture()) == textureNameOf(getTexture()),
                 "GNSprite is not using the same texture id")) {
        return;
    }
    GNNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void GNSpriteBatchNode::removeChild(GNNode* child, bool cleanup) {
    if (!child) {
        return;
    }
    if (!gnCheck(mChildren && mChildren->containsObject(child),
                 "sprite batch node should contain the child")) {
        return;
    }
    // The atlas slots of the whole subtree are given up while mChildren still holds the child,
    // before the base class lets go of it.
    if (auto* sprite = dynamic_cast<GNSprite*>(child)) {
        removeSpriteFromAtlas(sprite);
    }
    GNNode::removeChild(child, cleanup);
}

// The index counts direct children in mChildren and is not an atlas index.
void GNSpriteBatchNode::removeChildAtIndex(uint32_t index, bool cleanup) {
    if (!mChildren) {
        return;
    }
    removeChild(static_cast<GNNode*>(mChildren->objectAtIndex(index)), cleanup);
}

void GNSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Sprites at every depth point back to this node, so the loop runs over mDescendants;
    // mChildren would reach only the first level. Clearing the list and the quads in bulk
    // afterwards avoids shifting indices once per sprite.
    for (GNSprite* sprite : GNArrayElements<GNSprite>(mDescendants)) {
        sprite->setBatchNode(nullptr);
    }
    GNNode::removeAllChildrenWithCleanup(cleanup);
    if (mDescendants) {
        mDescendants->removeAllObjects();
    }
    if (mTextureAtlas) {
        mTextureAtlas->removeAllQuads();
    }
}

void GNSpriteBatchNode::reorderChild(GNNode* child, int zOrder) {
    if (!gnCheck(child != nullptr, "the child should not be null")) {
        return;
    }
    if (!gnCheck(mChildren && mChildren->containsObject(child), "Child doesn't belong to Sprite")) {
        return;
    }
    if (zOrder == child->getZOrder()) {
        return;
    }
    GNNode::reorderChild(child, zOrder);
}

// True makes the next sortAllChildren() renumber the atlas; false cancels a pending pass.
void GNSpriteBatchNode::reorderBatch(bool reorder) {
    mReorderChildDirty = reorder;
}

void GNSpriteBatchNode::sortAllChildren() {
    if (!mReorderChildDirty) {
        return;
    }
    // Sorts this node's children by z order and arrival and clears the flag.
    GNNode::sortAllChildren();

    const uint32_t count = countOf(mChildren);
    if (count == 0) {
        return;
    }
    // Each subtree must be sorted before the numbering below, because updateAtlasIndex expects
    // children with negative z order to come first.
    for (GNNode* child : mChildren->elements<GNNode>()) {
        child->sortAllChildren();
    }
    uint32_t index = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (GNSprite* sprite = spriteAt(mChildren, i)) {
            updateAtlasIndex(sprite, &index);
        }
    }
}

// Numbers a subtree in drawing order: children with negative z order, then the sprite itself, then
// the other children. currentIndex is the next slot to fill and is shared by the whole walk. For a
// sprite with children at z -1 and 2 and a start at 5, the first child gets 5, the sprite 6 and
// the second child 7, leaving 8 for the next sprite.
void GNSpriteBatchNode::updateAtlasIndex(GNSprite* sprite, uint32_t* currentIndex) {
    bool placed = false;
    // Puts the sprite in the next slot and sends that slot's occupant to the place the sprite came
    // from. With A, B, C in slots 0, 1, 2 and a wanted order of C, A, B, placing C gives C, B, A,
    // and placing A then gives C, A, B.
    auto place = [&] {
        const uint32_t oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*currentIndex);
        sprite->setOrderOfArrival(0);
        if (oldIndex != *currentIndex) {
            swap(oldIndex, *currentIndex);
        }
        ++*currentIndex;
        placed = true;
    };

    GNArray* children = sprite->getChildren();
    const uint32_t count = countOf(children);
    if (count == 0) {
        place();
        return;
    }
    // The children are sorted, so a first child at zero or above means none has to be drawn behind
    // the sprite.
    if (children->elements<GNNode>().at(0)->getZOrder() >= 0) {
        place();
    }
    for (uint32_t i = 0; i < count; ++i) {
        GNSprite* child = spriteAt(children, i);
        if (!child) {
            continue;
        }
        if (!placed && child->getZOrder() >= 0) {
            place();
        }
        updateAtlasIndex(child, currentIndex);
    }
    // Every sprite child had a negative z order, so the sprite is drawn after them all.
    if (!placed) {
        place();
    }
}

// Exchanges two entries in both the list and the quads. Only the sprite displaced from newIndex
// has its index updated here; the caller has already set the index of the one moving in.
void GNSpriteBatchNode::swap(uint32_t oldIndex, uint32_t newIndex) {
    const uint32_t count = countOf(mDescendants);
    // A stale atlas index would reach past both arrays.
    if (!gnCheck(oldIndex < count && newIndex < count && oldIndex < mTextureAtlas->getTotalQuads() &&
                     newIndex < mTextureAtlas->getTotalQuads(),
                 "GNSpriteBatchNode: atlas index out of range")) {
        return;
    }
    gnV3F_C4B_T2F_Quad* quads = mTextureAtlas->getQuads();
    mDescendants->elements<GNSprite>().at(newIndex)->setAtlasIndex(oldIndex);
    mDescendants->exchangeObjectAtIndex(oldIndex, newIndex);
    std::swap(quads[oldIndex], quads[newIndex]);
}

void GNSpriteBatchNode::draw() {
    if (!mTextureAtlas || mTextureAtlas->getTotalQuads() == 0) {
        return;
    }
    if (!beginNodeDraw()) {
        return;
    }

    // Must come before drawQuads(), because dirty batched sprites write their new vertices into
    // the atlas in updateTransform().
    for (GNNode* child : GNArrayElements<GNNode>(mChildren)) {
        child->updateTransform();
    }

    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    mTextureAtlas->drawQuads();
}

// Children are not visited one by one; they appear only through the atlas quads. Sorting comes
// before draw() because the quad order decides what overlaps what. A hidden node returns before
// sorting, so a pending reorder waits until it is visible.
void GNSpriteBatchNode::visit() {
    if (!mVisible) {
        return;
    }
    sortAllChildren();
    const bool gridActive = beginSelfDrawnVisit();
    draw();
    endSelfDrawnVisit(gridActive);
    setOrderOfArrival(0);
}

GNTexture2D* GNSpriteBatchNode::getTexture() const {
    return mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
}

void GNSpriteBatchNode::setTexture(GNTexture2D* texture) {
    if (!mTextureAtlas) {
        return;
    }
    mTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void GNSpriteBatchNode::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

gnBlendFunc GNSpriteBatchNode::getBlendFunc() const {
    return mBlendFunc;
}

// Picks straight alpha blending when there is no texture or its alpha is not premultiplied. A
// premultiplied texture leaves the current function as it is.
void GNSpriteBatchNode::updateBlendFunc() {
    const GNTexture2D* texture = getTexture();
    if (!texture || !texture->hasPremultipliedAlpha()) {
        mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void GNSpriteBatchNode::increaseAtlasCapacity() {
    // Grows by about a third: 29 becomes 30 * 4 / 3 = 40. The added one matters for tiny atlases,
    // since without it the integer division would keep 0, 1 and 2 unchanged; with it they become
    // 1, 2 and 4.
    const uint32_t quantity = ((mTextureAtlas->getCapacity() + 1) * 4) / 3;
    if (!mTextureAtlas->resizeCapacity(quantity)) {
        gnLogError("gannet: WARNING: Not enough memory to resize the atlas");
        GNAssert(false, "Not enough memory to resize the atlas");
    }
}

// Grows the atlas until index lies inside it and at least one quad is free. A capacity that stays
// the same after an attempt means growth failed, and returning false there keeps the loop from
// running forever.
bool GNSpriteBatchNode::makeRoomForQuad(uint32_t index) {
    while (index >= mTextureAtlas->getCapacity() ||
           mTextureAtlas->getTotalQuads() == mTextureAtlas->getCapacity()) {
        const uint32_t capacity = mTextureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (mTextureAtlas->getCapacity() == capacity) {
            return false;
        }
    }
    return true;
}

// Adds the sprite and then its sprite descendants at the end, parent before child whatever their z
// order. The dirty flag set first makes the next sort move them to their proper slots.
void GNSpriteBatchNode::appendChild(GNSprite* sprite) {
    mReorderChildDirty = true;
    // A full atlas that cannot grow refuses the sprite, which then stays self-rendered.
    if (!makeRoomForQuad(mTextureAtlas->getTotalQuads())) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    mDescendants->addObject(sprite);
    const uint32_t index = mDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
    mTextureAtlas->insertQuad(&quad, index);

    GNArray* children = sprite->getChildren();
    for (uint32_t i = 0; i < countOf(children); ++i) {
        if (GNSprite* child = spriteAt(children, i)) {
            appendChild(child);
        }
    }
}

// Places a sprite directly at its final slot instead of waiting for a sort, then inserts its
// children at the slots atlasIndexForChild works out.
void GNSpriteBatchNode::insertChild(GNSprite* sprite, uint32_t index) {
    if (!makeRoomForQuad(mTextureAtlas->getTotalQuads())) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
    mTextureAtlas->insertQuad(&quad, index);

    mDescendants->insertObject(sprite, index);
    const uint32_t count = mDescendants->count();
    // Sprites behind the new one move up a slot: inserting at 1 turns the old indices 1 and 2 into
    // 2 and 3. This must be finished before the children are placed, as their slots are derived
    // from these indices.
    for (uint32_t i = index + 1; i < count; ++i) {
        GNSprite* later = mDescendants->elements<GNSprite>().at(i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }

    GNArray* children = sprite->getChildren();
    for (uint32_t i = 0; i < countOf(children); ++i) {
        if (GNSprite* child = spriteAt(children, i)) {
            insertChild(child, atlasIndexForChild(child, child->getZOrder()));
        }
    }
}

void GNSpriteBatchNode::removeSpriteFromAtlas(GNSprite* sprite) {
    // The descendants may hold the last reference; the children are walked after that is dropped.
    sprite->retain();
    mTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    const uint32_t index = mDescendants->indexOfObject(sprite);
    if (index != kGNInvalidIndex) {
        mDescendants->removeObjectAtIndex(index);
        const uint32_t count = mDescendants->count();
        // Closes the gap: removing slot 1 of four turns indices 2 and 3 into 1 and 2. The sprite's
        // own children are renumbered too, so the recursion below removes the right quads.
        for (uint32_t i = index; i < count; ++i) {
            GNSprite* later = mDescendants->elements<GNSprite>().at(i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    GNArray* children = sprite->getChildren();
    for (uint32_t i = 0; i < countOf(children); ++i) {
        if (GNSprite* child = spriteAt(children, i)) {
            removeSpriteFromAtlas(child);
        }
    }
    sprite->release();
}

// Assigns indices in drawing order and returns the next free one; it moves neither quads nor list
// entries. The batch node itself takes no index, and children that are not sprites are skipped
// with their subtrees.
uint32_t GNSpriteBatchNode::rebuildIndexInOrder(GNNode* parent, uint32_t index) {
    GNArray* children = parent->getChildren();
    const uint32_t count = countOf(children);
    for (uint32_t i = 0; i < count; ++i) {
        GNSprite* child = spriteAt(children, i);
        if (child && child->getZOrder() < 0) {
            index = rebuildIndexInOrder(child, index);
        }
    }
    if (!parent->isEqual(this)) {
        if (auto* sprite = dynamic_cast<GNSprite*>(parent)) {
            sprite->setAtlasIndex(index);
            ++index;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        GNSprite* child = spriteAt(children, i);
        if (child && child->getZOrder() >= 0) {
            index = rebuildIndexInOrder(child, index);
        }
    }
    return index;
}

// Follows the last child down level by level and returns the index of the sprite where the walk
// ends. A last child that is not a sprite stops it early.
uint32_t GNSpriteBatchNode::highestAtlasIndexInChild(GNSprite* sprite) {
    for (GNArray* children = sprite->getChildren(); countOf(children) > 0; children = sprite->getChildren()) {
        GNSprite* last = spriteAt(children, children->count() - 1);
        if (!last) {
            break;
        }
        sprite = last;
    }
    return sprite->getAtlasIndex();
}

uint32_t GNSpriteBatchNode::lowestAtlasIndexInChild(GNSprite* sprite) {
    for (GNArray* children = sprite->getChildren(); countOf(children) > 0; children = sprite->getChildren()) {
        GNSprite* first = spriteAt(children, 0);
        if (!first) {
            break;
        }
        sprite = first;
    }
    return sprite->getAtlasIndex();
}

// Works out the slot for a sprite that is already among its parent's children, from the sibling
// before it or, failing that, from the parent. A failed check yields 0.
uint32_t GNSpriteBatchNode::atlasIndexForChild(GNSprite* sprite, int z) {
    GNNode* parent = sprite->getParent();
    GNArray* brothers = parent ? parent->getChildren() : nullptr;
    const uint32_t position = brothers ? brothers->indexOfObject(sprite) : kGNInvalidIndex;
    if (!gnCheck(position != kGNInvalidIndex,
                 "GNSpriteBatchNode: the sprite is not among its parent's children")) {
        return 0;
    }
    GNSprite* previous = position > 0 ? spriteAt(brothers, position - 1) : nullptr;

    if (parent == this) {
        return (position == 0 || !previous) ? 0 : highestAtlasIndexInChild(previous) + 1;
    }
    auto* parentSprite = dynamic_cast<GNSprite*>(parent);
    if (!gnCheck(parentSprite != nullptr, "GNSpriteBatchNode: the sprite's parent is not in the batch")) {
        return 0;
    }
    // With the parent at 4, a first child at z -1 takes 4, and insertChild then pushes the parent
    // to 5; a first child at z 0 takes 5.
    if (position == 0 || !previous) {
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }
    // Siblings on the same side of the parent follow each other, so the new one goes behind the
    // previous one's subtree. Otherwise it is the first on the front side and comes right after
    // the parent.
    if ((previous->getZOrder() < 0) == (z < 0)) {
        return highestAtlasIndexInChild(previous) + 1;
    }
    return parentSprite->getAtlasIndex() + 1;
}

// Gives the sprite a new quad at index without entering it in mChildren or mDescendants.
void GNSpriteBatchNode::insertQuadFromSprite(GNSprite* sprite, uint32_t index) {
    if (!gnCheck(sprite != nullptr, "Argument must be non-NULL")) {
        GNAssert(false, "GNSpriteBatchNode only supports GNSprites as children");
        return;
    }
    if (!makeRoomForQuad(index)) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    // The quad goes in first; updateTransform then writes its batch-space vertices over it.
    const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
    mTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

// Unlike insertQuadFromSprite, inserts no quad: updateTransform() writes over the slot at index.
// Marking the sprite dirty first is what makes it recompute its vertices.
void GNSpriteBatchNode::updateQuadFromSprite(GNSprite* sprite, uint32_t index) {
    if (!gnCheck(sprite != nullptr, "Argument must be non-nil")) {
        GNAssert(false, "GNSpriteBatchNode only supports GNSprites as children");
        return;
    }
    if (!makeRoomForQuad(index)) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

// Here z serves as both atlas index and z order. The sprite goes into mDescendants before the
// first entry whose index is not below z, which keeps the list ascending: z 5 among 2, 4, 7 lands
// at position 2.
GNSpriteBatchNode* GNSpriteBatchNode::addSpriteWithoutQuad(GNSprite* sprite, uint32_t z, int tag) {
    if (!gnCheck(sprite != nullptr, "Argument must be non-NULL")) {
        GNAssert(false, "GNSpriteBatchNode only supports GNSprites as children");
        return this;
    }
    sprite->setAtlasIndex(z);
    uint32_t position = 0;
    const uint32_t count = mDescendants->count();
    while (position < count && mDescendants->elements<GNSprite>().at(position)->getAtlasIndex() < z) {
        ++position;
    }
    mDescendants->insertObject(sprite, position);
    // Calling the base class directly bypasses this class's addChild, which would append a quad.
    // Clearing the flag afterwards keeps the next visit from renumbering the chosen indices.
    GNNode::addChild(sprite, static_cast<int>(z), tag);
    mReorderChildDirty = false;
    return this;
}

} // namespace gannet

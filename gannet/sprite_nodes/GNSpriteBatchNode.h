#pragma once

// Draws every sprite below it, at any depth, with one GL draw call. The atlas holds one quad per
// descendant sprite, in the order of a depth-first walk that puts children of negative z before their
// parent and the others after it; the descendants array is kept in that same order.

#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNTextureProtocol.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

class GNArray;
class GNSprite;
class GNTexture2D;
class GNTextureAtlas;

constexpr uint32_t kGNDefaultSpriteBatchCapacity = 29;

class GNSpriteBatchNode : public GNNode, public GNTextureProtocol {
public:
    GNSpriteBatchNode();
    ~GNSpriteBatchNode() override;

    // Autoreleased; null when the texture is missing or the atlas cannot be made.
    static GNSpriteBatchNode* createWithTexture(GNTexture2D* texture,
                                                uint32_t capacity = kGNDefaultSpriteBatchCapacity);
    static GNSpriteBatchNode* create(const char* fileImage,
                                     uint32_t capacity = kGNDefaultSpriteBatchCapacity);

    // A capacity of 0 becomes the default. False for a null texture.
    bool initWithTexture(GNTexture2D* texture, uint32_t capacity);
    bool initWithFile(const char* fileImage, uint32_t capacity);
    // An empty texture and the default capacity.
    bool init() override;

    GNTextureAtlas* getTextureAtlas() const;
    // Retained.
    void setTextureAtlas(GNTextureAtlas* textureAtlas);
    // The sprites drawn, at index = atlas index.
    GNArray* getDescendants() const;

    using GNNode::addChild;
    using GNNode::removeChild;
    // Refuses (after the report) a null child, one that is not a sprite and a sprite of another texture.
    void addChild(GNNode* child, int zOrder, int tag) override;
    void removeChild(GNNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(GNNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void visit() override;

    GNTexture2D* getTexture() const override;
    void setTexture(GNTexture2D* texture) override;
    void setBlendFunc(gnBlendFunc blendFunc) override;
    gnBlendFunc getBlendFunc() const override;

    // Used by sprites and by derived nodes.

    // Appends the sprite's quad (and its children's) at the end; the order is restored at the next sort.
    void appendChild(GNSprite* sprite);
    void insertChild(GNSprite* sprite, uint32_t index);
    // Also makes the sprite (and its children) self-rendered again.
    void removeSpriteFromAtlas(GNSprite* sprite);
    void removeChildAtIndex(uint32_t index, bool cleanup);
    void reorderBatch(bool reorder);
    void increaseAtlasCapacity();
    // parent is a sprite of this batch or the batch node itself; returns the next free index.
    uint32_t rebuildIndexInOrder(GNNode* parent, uint32_t index);
    uint32_t highestAtlasIndexInChild(GNSprite* sprite);
    uint32_t lowestAtlasIndexInChild(GNSprite* sprite);
    // The index the sprite gets among its parent's children; it must already be one of them.
    uint32_t atlasIndexForChild(GNSprite* sprite, int z);

    // For nodes that manage the quads themselves: neither adds the sprite to the children or descendants.
    void insertQuadFromSprite(GNSprite* sprite, uint32_t index);
    void updateQuadFromSprite(GNSprite* sprite, uint32_t index);
    // Takes z as the atlas index; no quad is written.
    GNSpriteBatchNode* addSpriteWithoutQuad(GNSprite* sprite, uint32_t z, int tag);

protected:
    void updateBlendFunc();
    // Places the sprite and its subtree from the running index on, swapping quads where indices change.
    void updateAtlasIndex(GNSprite* sprite, uint32_t* currentIndex);
    void swap(uint32_t oldIndex, uint32_t newIndex);
    // False, after the growth failure was reported, when the atlas stays too small for a quad at index.
    bool makeRoomForQuad(uint32_t index);

    GNTextureAtlas* mTextureAtlas = nullptr;
    gnBlendFunc mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    GNArray* mDescendants = nullptr;
};

} // namespace gannet

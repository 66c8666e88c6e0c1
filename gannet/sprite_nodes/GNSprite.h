#pragma once

// The textured node: a rectangle of a texture (or a triangle mesh cut out of one) under the node's
// transform. It draws itself, or, below a GNSpriteBatchNode, keeps its quad in the batch node's atlas.

#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/base_nodes/GNTextureProtocol.h"
#include "gannet/sprite_nodes/GNSpriteProtocol.h"

#include <cstdint>
#include <vector>

namespace gannet {

class GNSpriteBatchNode;
class GNSpriteFrame;
class GNTexture2D;
class GNTextureAtlas;

// Atlas index of a sprite that is in no atlas.
constexpr uint32_t kGNSpriteIndexNotInitialized = 0xFFFFFFFF;

enum : int {
    kGNSpriteRenderModeQuad = 0,
    kGNSpriteRenderModePolygon = 1,
};

class GNSprite : public GNNodeRGBA, public GNTextureProtocol, public GNSpriteProtocol {
public:
    GNSprite();
    ~GNSprite() override;

    // Autoreleased; null when the initialiser fails.
    static GNSprite* create();
    static GNSprite* create(const char* fileName);
    static GNSprite* create(const char* fileName, const GNRect& rect);
    static GNSprite* createWithTexture(GNTexture2D* texture);
    static GNSprite* createWithTexture(GNTexture2D* texture, const GNRect& rect);
    // Null for a null frame.
    static GNSprite* createWithSpriteFrame(GNSpriteFrame* frame);
    // Null, after an assertion naming the frame, when the shared cache has no such frame.
    static GNSprite* createWithSpriteFrameName(const char* spriteFrameName);

    // The white 2 x 2 texture with a zero rect.
    bool init() override;

    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using GNNode::setScale;
    void setPosition(const GNPoint& position) override;
    using GNNode::setPosition;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const GNPoint& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool ignore) override;

    void addChild(GNNode* child) override;
    void addChild(GNNode* child, int zOrder) override;
    void addChild(GNNode* child, int zOrder, int tag) override;
    void removeChild(GNNode* child, bool cleanup) override;
    using GNNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(GNNode* child, int zOrder) override;
    void sortAllChildren() override;

    void draw() override;
    // Batched: recomputes the quad in batch space when dirty and writes it to the atlas.
    void updateTransform() override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const gnColor3B& color) override;
    void updateDisplayedColor(const gnColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    virtual bool initWithTexture(GNTexture2D* texture);
    virtual bool initWithTexture(GNTexture2D* texture, const GNRect& rect);
    // The main initialiser; the rect is in points.
    virtual bool initWithTexture(GNTexture2D* texture, const GNRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(GNSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFile(const char* fileName, const GNRect& rect);

    // Null selects the shared white texture. A batched sprite keeps drawing the batch node's texture.
    void setTexture(GNTexture2D* texture) override;
    GNTexture2D* getTexture() const override;
    void setBlendFunc(gnBlendFunc blendFunc) override;
    gnBlendFunc getBlendFunc() const override;

    virtual GNSpriteBatchNode* getBatchNode();
    // Null makes the sprite self-rendered again, with node-space vertices.
    virtual void setBatchNode(GNSpriteBatchNode* batchNode);

    virtual void setTextureRect(const GNRect& rect);
    virtual void setTextureRect(const GNRect& rect, bool rotated, const GNSize& untrimmedSize);
    // Stores the rect only.
    virtual void setVertexRect(const GNRect& rect);

    // The frame must not be null.
    void setDisplayFrame(GNSpriteFrame* frame) override;
    // By identity.
    bool isFrameDisplayed(GNSpriteFrame* frame) override;
    GNSpriteFrame* displayFrame() override;
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty();
    virtual void setDirty(bool dirty);
    // Any value other than the two known modes draws nothing.
    virtual void setRenderMode(int renderMode);
    virtual int getRenderMode();
    virtual void setTextureCoords(const GNRect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // Not retained.
    GNTextureAtlas* getTextureAtlas() const { return mTextureAtlas; }
    void setTextureAtlas(GNTextureAtlas* atlas) { mTextureAtlas = atlas; }
    uint32_t getAtlasIndex() const { return mAtlasIndex; }
    void setAtlasIndex(uint32_t atlasIndex) { mAtlasIndex = atlasIndex; }
    gnV3F_C4B_T2F_Quad getQuad() const { return mQuad; }
    const GNRect& getTextureRect() const { return mRect; }
    bool isTextureRectRotated() const { return mRectRotated; }
    const GNPoint& getOffsetPosition() const { return mOffsetPosition; }
    // One entry per polygon vertex of the display frame; empty for a quad sprite.
    const std::vector<gnV3F_C4B_T2F>& getPolygonVertices() const { return mPolygonVertices; }

    void setFlipX(bool flipX);
    bool isFlipX() const { return mFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return mFlipY; }

protected:
    void updateColor();
    void updatePolygonVertices();
    // Batched: the transform setters mark the sprite and its sprite descendants for recomputation.
    void markBatchedTransformDirty();
    void setNodeSpaceQuadVertices();
    // The quad's vertices through the full transform to the batch node, for sprites that turn, skew or scale,
    // sit below another sprite or are hidden.
    void updateQuadInBatchSpace(bool underBatch);
    gnV3F_C4B_T2F_Quad* atlasSlot() const;
    // Sets the quad's vertices and writes the quad into the sprite's atlas slot (from atlasSlot()).
    void writeBatchedVertices(gnV3F_C4B_T2F_Quad* slot, gnVertex3F bl, gnVertex3F br, gnVertex3F tl, gnVertex3F tr);

    // What a frame of a batched sprite reads and writes sits together, the quad it writes last.
    GNSpriteBatchNode* mBatchNode = nullptr;
    GNTextureAtlas* mTextureAtlas = nullptr;
    uint32_t mAtlasIndex = kGNSpriteIndexNotInitialized;
    bool mDirty = false;
    bool mRecursiveDirty = false;
    bool mHasChildren = false;
    bool mShouldBeHidden = false;
    GNAffineTransform mTransformToBatch = GNAffineTransformIdentity;
    GNPoint mOffsetPosition;
    GNRect mRect;
    gnV3F_C4B_T2F_Quad mQuad = {};

    gnBlendFunc mBlendFunc = {0, 0};
    GNTexture2D* mTexture = nullptr;
    bool mRectRotated = false;
    GNPoint mUnflippedOffsetPositionFromCenter;
    bool mOpacityModifyRGB = false;
    bool mFlipX = false;
    bool mFlipY = false;
    int mRenderMode = kGNSpriteRenderModeQuad;
    GNSpriteFrame* mDisplayFrame = nullptr;
    std::vector<gnV3F_C4B_T2F> mPolygonVertices;
};

} // namespace gannet

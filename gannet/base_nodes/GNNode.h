#pragma once

#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/script_support/GNScriptEngineProtocol.h"

#include <cstdint>

namespace gannet {

class GNAction;
class GNActionManager;
class GNArray;
class GNCamera;
class GNComponent;
class GNComponentContainer;
class GNGLProgram;
class GNGridBase;
class GNScheduler;
class GNTouch;

enum { kGNNodeTagInvalid = -1 };

// The element of the scene graph: placement, ordered children, life cycle, and the forwarding of
// actions, scheduling, script events and components.
class GNNode : public GNObject {
public:
    GNNode();
    ~GNNode() override;

    static GNNode* create();

    // The per-frame update: the update script handler, then the components.
    void update(float dt) override;

    virtual bool init();

    // The C string of an autoreleased string: valid until the pool drains.
    const char* description();

    // Also asks the parent to reorder this node.
    virtual void setZOrder(int zOrder);
    // Only stores the value.
    virtual void _setZOrder(int zOrder);
    virtual int getZOrder() const;
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ() const;

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScale(float scale);
    // Asserts when the two scales differ and returns scale X.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const GNPoint& position) {
        mPosition = position;
        markTransformDirty();
    }
    // Read by every move action each frame: defined here so that calls the compiler can resolve inline it.
    virtual const GNPoint& getPosition() const { return mPosition; }
    // These three go through the virtual setPosition (point).
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;

    virtual void setAnchorPoint(const GNPoint& anchorPoint);
    virtual const GNPoint& getAnchorPoint() const;
    virtual const GNPoint& getAnchorPointInPoints() const;
    virtual void setContentSize(const GNSize& contentSize);
    virtual const GNSize& getContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    virtual void setRotation(float rotation);
    // Asserts when the two rotations differ and returns rotation X.
    virtual float getRotation() const;
    virtual void setRotationX(float rotationX);
    virtual float getRotationX() const;
    virtual void setRotationY(float rotationY);
    virtual float getRotationY() const;

    virtual void setOrderOfArrival(uint32_t orderOfArrival);
    virtual uint32_t getOrderOfArrival() const;
    virtual void setGLServerState(uint32_t glServerState);
    virtual uint32_t getGLServerState() const;

    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    virtual void addChild(GNNode* child);
    virtual void addChild(GNNode* child, int zOrder);
    virtual void addChild(GNNode* child, int zOrder, int tag);
    // The first child in list order with the tag, or null.
    virtual GNNode* getChildByTag(int tag);
    // Null before the first child.
    virtual GNArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    // Not retained.
    virtual void setParent(GNNode* parent);
    virtual GNNode* getParent();

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(GNNode* child);
    virtual void removeChild(GNNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(GNNode* child, int zOrder);
    // Ascending z-order, ties by order of arrival; only when the children were marked unsorted.
    virtual void sortAllChildren();

    virtual GNGridBase* getGrid();
    virtual void setGrid(GNGridBase* grid);
    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual void* getUserData();
    virtual void setUserData(void* userData);
    virtual GNObject* getUserObject();
    virtual void setUserObject(GNObject* userObject);
    // The program the drawing subclasses draw with; retained.
    virtual GNGLProgram* getShaderProgram();
    virtual void setShaderProgram(GNGLProgram* shaderProgram);

    // Created on first use.
    virtual GNCamera* getCamera();
    virtual bool isRunning() const;

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return mScriptHandler; }

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops the node's actions and schedules, then cleans the children up.
    virtual void cleanup();

    // Draws the node itself in node space; nothing for a plain node.
    virtual void draw();
    // Draws the node and its subtree: negative z-orders before the node, the others after it.
    virtual void visit();
    // The content rectangle in the parent's space.
    virtual GNRect boundingBox();

    virtual void setActionManager(GNActionManager* actionManager);
    virtual GNActionManager* getActionManager();
    virtual void setScheduler(GNScheduler* scheduler);
    virtual GNScheduler* getScheduler();

    virtual void updateTransform();

    // The caches make these mutating: main thread only.
    virtual GNAffineTransform nodeToParentTransform();
    virtual GNAffineTransform parentToNodeTransform();
    virtual GNAffineTransform nodeToWorldTransform();
    virtual GNAffineTransform worldToNodeTransform();

    virtual bool addComponent(GNComponent* component);
    virtual bool removeComponent(const char* name);
    virtual bool removeComponent(GNComponent* component);
    virtual void removeAllComponents();

    GNComponent* getComponent(const char* name) const;

    // Applied after the node's own transform at the next recomputation.
    void setAdditionalTransform(const GNAffineTransform& additionalTransform);

    GNPoint convertToNodeSpace(const GNPoint& worldPoint);
    GNPoint convertToWorldSpace(const GNPoint& nodePoint);
    GNPoint convertToNodeSpaceAR(const GNPoint& worldPoint);
    GNPoint convertToWorldSpaceAR(const GNPoint& nodePoint);
    GNPoint convertTouchToNodeSpace(GNTouch* touch);
    GNPoint convertTouchToNodeSpaceAR(GNTouch* touch);

    // Multiplies the current model-view matrix by the node's transform.
    void transform();
    // The ancestors' transforms, root first.
    void transformAncestors();

    // Paused while the node is not running; returns the action.
    GNAction* runAction(GNAction* action);
    void stopAllActions();
    void stopAction(GNAction* action);
    void stopActionByTag(int tag);
    GNAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    // Everything of this node, its per-frame update included.
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    int getUpdateScriptHandler() const { return mUpdateScriptHandler; }

protected:
    // Hands a life-cycle event to the script engine when the node was made with one.
    void sendScriptEvent(gnNodeScriptEvent event);
    void childrenAlloc();
    void insertChild(GNNode* child, int zOrder);
    void detachChild(GNNode* child, bool cleanup);
    void markTransformDirty() {
        mTransformDirty = true;
        mInverseDirty = true;
    }
    // Neither turned, skewed, scaled nor given an additional transform: the node's transform only moves.
    bool hasTranslationOnly() const {
        return mRotationX == 0.0f && mRotationY == 0.0f && mSkewX == 0.0f && mSkewY == 0.0f && mScaleX == 1.0f &&
               mScaleY == 1.0f && !mAdditionalTransformDirty;
    }
    // The transform's translation while hasTranslationOnly(), worked as the general transform works it.
    GNPoint translationOnly() const {
        GNPoint move = mPosition;
        if (mIgnoreAnchorPointForPosition) {
            move = move + mAnchorPointInPoints;
        }
        return GNPoint(move.x - mAnchorPointInPoints.x, move.y - mAnchorPointInPoints.y);
    }
    // The set-up every drawing node runs first: GL server state, its program and the built-in uniforms.
    // False, after a report, when the node has no program.
    bool beginNodeDraw();
    // The camera's part of transform(): applied when the node has a camera and no active grid.
    void locateCamera();
    // The visit of nodes that draw their subtree themselves (batch nodes, render textures): pushes the
    // matrix, lets an active grid capture the drawing (under the ancestors' transforms) and applies the
    // node's transform. Returns whether the grid is active, for endSelfDrawnVisit, which ends the capture
    // and pops the matrix.
    bool beginSelfDrawnVisit();
    void endSelfDrawnVisit(bool gridActive);

    // What a frame reads to move, transform and visit the node sits together at the front of it; a move
    // writes only the first of these.
    bool mTransformDirty = true;
    bool mInverseDirty = true;
    bool mAdditionalTransformDirty = false;
    bool mVisible = true;
    bool mIgnoreAnchorPointForPosition = false;
    bool mReorderChildDirty = false;
    bool mRunning = false;
    GNPoint mPosition;
    GNPoint mAnchorPointInPoints;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotationX = 0.0f;
    float mRotationY = 0.0f;
    float mSkewX = 0.0f;
    float mSkewY = 0.0f;
    float mVertexZ = 0.0f;
    int mZOrder = 0;
    GNNode* mParent = nullptr;
    GNRetained<GNArray> mChildren;
    GNAffineTransform mTransform = GNAffineTransformIdentity;
    GNRetained<GNGridBase> mGrid;
    GNRetained<GNCamera> mCamera;
    uint32_t mOrderOfArrival = 0;

    GNPoint mAnchorPoint;
    GNSize mContentSize;
    GNAffineTransform mAdditionalTransform = GNAffineTransformIdentity;
    GNAffineTransform mInverse = GNAffineTransformIdentity;
    int mTag = kGNNodeTagInvalid;
    void* mUserData = nullptr;
    GNRetained<GNObject> mUserObject;
    GNRetained<GNGLProgram> mShaderProgram;
    uint32_t mGLServerState = 0;
    GNRetained<GNScheduler> mScheduler;
    GNRetained<GNActionManager> mActionManager;
    int mScriptHandler = 0;
    int mUpdateScriptHandler = 0;
    gnScriptType mScriptType = kGNScriptTypeNone;
    GNComponentContainer* mComponentContainer = nullptr;
};

} // namespace gannet

/*
 * Keeps a tree of nodes placed, ordered, running and drawn. Property setters store a value and
 * mark the cached matrices dirty; the matrices are rebuilt when a visit or a coordinate conversion
 * next asks for them. Adding or reordering a child likewise marks the list unsorted, and visit
 * sorts it before walking it. Entering and leaving the running state passes down the tree and
 * resumes or pauses each node's actions and schedules, which live in the shared action manager and
 * scheduler. A child holds a plain pointer to its parent, so each path that drops a child clears
 * that pointer.
 */
#include "gannet/base_nodes/GNNode.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNString.h"
#include "gannet/base_nodes/GNComponent.h"
#include "gannet/base_nodes/GNComponentContainer.h"
#include "gannet/effects/GNGridBase.h"
#include "gannet/input/GNTouch.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/support/GNTransformConversion.h"
#include "gannet/support/mxGLMatrix.h"

#include <cmath>

namespace gannet {

namespace {

// Stamps that break ties of equal z-order; never reset.
uint32_t globalOrderOfArrival = 1;

// The float nearest to pi / 180.
constexpr float kDegreesToRadians = 0.017453292f;

// The 4 x 4 model-view matrix of a node's transform at its vertex z.
mxMat4 matrixOf(const GNAffineTransform& transform, float vertexZ) {
    mxMat4 matrix;
    CGAffineToGL(&transform, matrix.mat);
    // The matrix is column-major, as OpenGL lays it out, so element 14 is the z translation. The
    // 2D transform has no z of its own to put there.
    matrix.mat[14] = vertexZ;
    return matrix;
}

// Looked up at each use instead of being held by the node. The result may be null, so callers test
// it before use.
GNScriptEngineProtocol* scriptEngine() {
    return getScriptEngineManager()->getScriptEngine();
}

} // namespace

GNNode::GNNode() {
    GNDirector* director = GNDirector::sharedDirector();
    mActionManager = director->getActionManager();
    mScheduler = director->getScheduler();
    GNScriptEngineProtocol* engine = scriptEngine();
    // Fixed here for the node's life: sendScriptEvent stays silent for a node made while no engine
    // was set, even if one is set later.
    mScriptType = engine ? engine->getScriptType() : kGNScriptTypeNone;
    // Made at once so that the component methods and update can use the container without a null
    // test.
    mComponentContainer = new GNComponentContainer(this);
}

GNNode::~GNNode() {
    unregisterScriptHandler();
    if (mUpdateScriptHandler) {
        if (GNScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(mUpdateScriptHandler);
        }
        mUpdateScriptHandler = 0;
    }
    // Let go before the components: removing them unschedules through the scheduler, which may be gone by
    // now.
    mActionManager.reset();
    mScheduler.reset();
    mCamera.reset();
    mGrid.reset();
    mShaderProgram.reset();
    mUserObject.reset();
    mComponentContainer->removeAll();
    delete mComponentContainer;
    mComponentContainer = nullptr;
    if (mChildren) {
        for (GNNode* child : mChildren->elements<GNNode>()) {
            // A child may outlive this node when something else retains it. Its parent pointer is
            // not retained, so it has to be cleared before this node's memory goes.
            child->mParent = nullptr;
        }
        mChildren.reset();
    }
}

GNNode* GNNode::create() {
    return gnCreateAutoreleased<GNNode>([&](GNNode* node) { return node->init(); });
}

bool GNNode::init() {
    return true;
}

const char* GNNode::description() {
    return GNString::createWithFormat("<GNNode | Tag = %d>", mTag)->getCString();
}

// Walks the children from the first. At most as many as there were at the start, as the life-cycle loops
// require, and never past the current end should a callback shrink the list.
template <typename Visitor> static void forEachChild(GNArray* children, Visitor visitor) {
    const GNArrayElements<GNNode> elements(children);
    uint32_t left = elements.size();
    for (GNNode* child : elements) {
        // Example: with 3 children at the start and a fourth appended by a callback, left goes 3,
        // 2, 1, 0 and the loop stops at the fourth. A child added to a running parent has already
        // been entered by addChild.
        if (left-- == 0) {
            break;
        }
        visitor(child);
    }
}

// Properties

void GNNode::setZOrder(int zOrder) {
    _setZOrder(zOrder);
    if (mParent) {
        // The parent stores the value again and gives the node a new arrival stamp, even when the
        // z-order is unchanged. Of two siblings at 0, calling setZOrder(0) on the first therefore
        // moves it after the second at the next sort.
        mParent->reorderChild(this, zOrder);
    }
}

void GNNode::_setZOrder(int zOrder) {
    mZOrder = zOrder;
}

int GNNode::getZOrder() const {
    return mZOrder;
}

void GNNode::setVertexZ(float vertexZ) {
    mVertexZ = vertexZ;
}

float GNNode::getVertexZ() const {
    return mVertexZ;
}

void GNNode::setScaleX(float scaleX) {
    mScaleX = scaleX;
    markTransformDirty();
}

float GNNode::getScaleX() const {
    return mScaleX;
}

void GNNode::setScaleY(float scaleY) {
    mScaleY = scaleY;
    markTransformDirty();
}

float GNNode::getScaleY() const {
    return mScaleY;
}

void GNNode::setScale(float scale) {
    mScaleX = mScaleY = scale;
    markTransformDirty();
}

float GNNode::getScale() const {
    GNAssert(mScaleX == mScaleY, "GNNode#scale. ScaleX != ScaleY. Don't know which one to return");
    return mScaleX;
}

void GNNode::setScale(float scaleX, float scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
    markTransformDirty();
}

void GNNode::setPosition(float x, float y) {
    setPosition(GNPoint(x, y));
}

void GNNode::getPosition(float* x, float* y) const {
    if (x) {
        *x = mPosition.x;
    }
    if (y) {
        *y = mPosition.y;
    }
}

void GNNode::setPositionX(float x) {
    setPosition(GNPoint(x, mPosition.y));
}

float GNNode::getPositionX() const {
    return mPosition.x;
}

void GNNode::setPositionY(float y) {
    setPosition(GNPoint(mPosition.x, y));
}

float GNNode::getPositionY() const {
    return mPosition.y;
}

void GNNode::setSkewX(float skewX) {
    mSkewX = skewX;
    markTransformDirty();
}

float GNNode::getSkewX() const {
    return mSkewX;
}

void GNNode::setSkewY(float skewY) {
    mSkewY = skewY;
    markTransformDirty();
}

float GNNode::getSkewY() const {
    return mSkewY;
}

void GNNode::setAnchorPoint(const GNPoint& anchorPoint) {
    if (anchorPoint.equals(mAnchorPoint)) {
        return;
    }
    mAnchorPoint = anchorPoint;
    // Keeps the anchor in points equal to content size times anchor, as setContentSize does from
    // the other side. A 100 by 40 node with anchor (0.5, 0.5) gets (50, 20). Code that changes
    // either factor must recompute the product and mark the transform dirty.
    mAnchorPointInPoints = GNPoint(mContentSize.width * anchorPoint.x, mContentSize.height * anchorPoint.y);
    markTransformDirty();
}

const GNPoint& GNNode::getAnchorPoint() const {
    return mAnchorPoint;
}

const GNPoint& GNNode::getAnchorPointInPoints() const {
    return mAnchorPointInPoints;
}

void GNNode::setContentSize(const GNSize& contentSize) {
    if (contentSize.equals(mContentSize)) {
        return;
    }
    mContentSize = contentSize;
    mAnchorPointInPoints = GNPoint(contentSize.width * mAnchorPoint.x, contentSize.height * mAnchorPoint.y);
    markTransformDirty();
}

const GNSize& GNNode::getContentSize() const {
    return mContentSize;
}

void GNNode::setVisible(bool visible) {
    mVisible = visible;
}

bool GNNode::isVisible() const {
    return mVisible;
}

void GNNode::setRotation(float rotation) {
    mRotationX = mRotationY = rotation;
    markTransformDirty();
}

float GNNode::getRotation() const {
    GNAssert(mRotationX == mRotationY,
             "GNNode#rotation. RotationX != RotationY. Don't know which one to return");
    return mRotationX;
}

void GNNode::setRotationX(float rotationX) {
    mRotationX = rotationX;
    markTransformDirty();
}

float GNNode::getRotationX() const {
    return mRotationX;
}

void GNNode::setRotationY(float rotationY) {
    mRotationY = rotationY;
    markTransformDirty();
}

float GNNode::getRotationY() const {
    return mRotationY;
}

void GNNode::setOrderOfArrival(uint32_t orderOfArrival) {
    mOrderOfArrival = orderOfArrival;
}

uint32_t GNNode::getOrderOfArrival() const {
    return mOrderOfArrival;
}

void GNNode::setGLServerState(uint32_t glServerState) {
    mGLServerState = glServerState;
}

uint32_t GNNode::getGLServerState() const {
    return mGLServerState;
}

void GNNode::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore != mIgnoreAnchorPointForPosition) {
        mIgnoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
}

bool GNNode::isIgnoreAnchorPointForPosition() const {
    return mIgnoreAnchorPointForPosition;
}

GNGridBase* GNNode::getGrid() {
    return mGrid;
}

void GNNode::setGrid(GNGridBase* grid) {
    mGrid = grid;
}

int GNNode::getTag() const {
    return mTag;
}

void GNNode::setTag(int tag) {
    mTag = tag;
}

void* GNNode::getUserData() {
    return mUserData;
}

void GNNode::setUserData(void* userData) {
    mUserData = userData;
}

GNObject* GNNode::getUserObject() {
    return mUserObject;
}

void GNNode::setUserObject(GNObject* userObject) {
    mUserObject = userObject;
}

GNGLProgram* GNNode::getShaderProgram() {
    return mShaderProgram;
}

bool GNNode::beginNodeDraw() {
    // Quads that wait in an open batch were visited first.
    GNQuadBatch::flushPending();
    gnGLEnable(mGLServerState);
    GNGLProgram* program = getShaderProgram();
    if (!gnCheck(program != nullptr, "No shader program set for this node")) {
        return false;
    }
    // The program must be current before the built-in uniforms are set, because OpenGL writes
    // uniforms to the program in use.
    program->use();
    program->setUniformsForBuiltins();
    return true;
}

bool GNNode::beginSelfDrawnVisit() {
    mxGLPushMatrix();
    const bool gridActive = mGrid && mGrid->isActive();
    if (gridActive) {
        mGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    return gridActive;
}

// Takes the answer given by beginSelfDrawnVisit instead of asking the grid again, so that
// afterDraw pairs with beforeDraw even if the grid's active state changes while the subtree draws.
void GNNode::endSelfDrawnVisit(bool gridActive) {
    if (gridActive) {
        mGrid->afterDraw(this);
    }
    mxGLPopMatrix();
}

void GNNode::setShaderProgram(GNGLProgram* shaderProgram) {
    mShaderProgram = shaderProgram;
}

// Asking is enough to create the camera, and locateCamera then applies it at each transform
// without an active grid. Nothing here drops it again before the destructor, so test mCamera
// directly where a node without a camera should stay that way.
GNCamera* GNNode::getCamera() {
    if (!mCamera) {
        mCamera.adopt(new GNCamera());
    }
    return mCamera;
}

bool GNNode::isRunning() const {
    return mRunning;
}

// Children

void GNNode::childrenAlloc() {
    mChildren.adopt(new GNArray(4));
}

// Appends without looking for the right place; the dirty flag leaves the ordering to
// sortAllChildren. The list must exist already, which addChild sees to. _setZOrder is used because
// setZOrder would also call the parent's reorderChild.
void GNNode::insertChild(GNNode* child, int zOrder) {
    mReorderChildDirty = true;
    mChildren->addObject(child);
    child->_setZOrder(zOrder);
}

void GNNode::addChild(GNNode* child) {
    if (!gnCheck(child != nullptr, "Argument must be non-nil")) {
        return;
    }
    addChild(child, child->mZOrder, child->mTag);
}

void GNNode::addChild(GNNode* child, int zOrder) {
    if (!gnCheck(child != nullptr, "Argument must be non-nil")) {
        return;
    }
    addChild(child, zOrder, child->mTag);
}

void GNNode::addChild(GNNode* child, int zOrder, int tag) {
    if (!gnCheck(child != nullptr, "Argument must be non-nil")) {
        return;
    }
    GNAssert(child->mParent == nullptr, "child already added. It can't be added again");
    if (!mChildren) {
        childrenAlloc();
    }
    insertChild(child, zOrder);
    child->mTag = tag;
    // The parent and the arrival stamp are set before the child enters, so that onEnter and its
    // script handlers find the child fully attached.
    child->setParent(this);
    child->setOrderOfArrival(globalOrderOfArrival++);
    // A child added to a running node missed the parent's own walk, so both entry steps are made
    // up for at once. Under a parent that is not running, the child waits for that parent's
    // onEnter.
    if (mRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

GNNode* GNNode::getChildByTag(int tag) {
    GNAssert(tag != kGNNodeTagInvalid, "Invalid tag");
    GNNode* found = nullptr;
    forEachChild(mChildren, [&](GNNode* child) {
        // The walk goes on to the end of the list, and the test on found keeps the first match.
        // Direct children are searched, not deeper descendants.
        if (!found && child->mTag == tag) {
            found = child;
        }
    });
    return found;
}

GNArray* GNNode::getChildren() {
    return mChildren;
}

unsigned int GNNode::getChildrenCount() const {
    return mChildren ? mChildren->count() : 0;
}

void GNNode::setParent(GNNode* parent) {
    mParent = parent;
}

GNNode* GNNode::getParent() {
    return mParent;
}

void GNNode::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void GNNode::removeFromParentAndCleanup(bool cleanup) {
    if (mParent) {
        mParent->removeChild(this, cleanup);
    }
}

void GNNode::removeChild(GNNode* child) {
    removeChild(child, true);
}

void GNNode::removeChild(GNNode* child, bool cleanup) {
    if (!mChildren || !child) {
        return;
    }
    // A node that is not in this list is ignored, so its real parent's bookkeeping is left
    // untouched.
    if (mChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void GNNode::removeChildByTag(int tag) {
    removeChildByTag(tag, true);
}

void GNNode::removeChildByTag(int tag, bool cleanup) {
    GNAssert(tag != kGNNodeTagInvalid, "Invalid tag");
    if (GNNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void GNNode::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void GNNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!mChildren || mChildren->count() == 0) {
        return;
    }
    forEachChild(mChildren, [&](GNNode* child) {
        if (mRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    });
    // Emptied after the walk, which still reads the list and calls into the children. By now each
    // child walked has left the running state and lost its parent pointer.
    mChildren->removeAllObjects();
}

void GNNode::detachChild(GNNode* child, bool cleanup) {
    if (mRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and schedules of a running child stay registered, paused by its
    // onExit. Adding the child to a running parent again resumes them through onEnter.
    if (cleanup) {
        child->cleanup();
    }
    // Comes before the removal from the list, which may release the last reference and delete the
    // child.
    child->setParent(nullptr);
    mChildren->removeObject(child);
}

void GNNode::reorderChild(GNNode* child, int zOrder) {
    if (!gnCheck(child != nullptr, "Child must be non-nil")) {
        return;
    }
    mReorderChildDirty = true;
    child->setOrderOfArrival(globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void GNNode::sortAllChildren() {
    if (!mReorderChildDirty) {
        return;
    }
    if (mChildren) {
        // Nodes that have been visited carry stamp 0, so their ties are settled by the stability
        // of the sort alone. Example: A and B at z 0, both visited, keep their order, while a new
        // C at z 0 with stamp 7 goes after them. An unstable sort could swap A and B between
        // frames.
        mChildren->sortStable<GNNode>([](GNNode* left, GNNode* right) {
            return left->mZOrder < right->mZOrder ||
                   (left->mZOrder == right->mZOrder && left->mOrderOfArrival < right->mOrderOfArrival);
        });
    }
    mReorderChildDirty = false;
}

// Life cycle and scripts

void GNNode::sendScriptEvent(gnNodeScriptEvent event) {
    if (mScriptType == kGNScriptTypeNone) {
        return;
    }
    if (GNScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeNodeEvent(this, event);
    }
}

void GNNode::registerScriptHandler(int handler) {
    // Gives the previous handler back to the engine before its number is overwritten. Zero stands
    // for no handler throughout this class.
    unregisterScriptHandler();
    mScriptHandler = handler;
}

void GNNode::unregisterScriptHandler() {
    if (mScriptHandler) {
        if (GNScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(mScriptHandler);
        }
        mScriptHandler = 0;
    }
}

void GNNode::onEnter() {
    // Set first so that children and scripts see it.
    mRunning = true;
    sendScriptEvent(kGNNodeOnEnter);
    forEachChild(mChildren, [](GNNode* child) {
        // A handler of the event just sent may have added a child. As mRunning is already true,
        // addChild has entered that child, and this test keeps it from entering twice.
        if (!child->isRunning()) {
            child->onEnter();
        }
    });
    // Starts what runAction and the schedule methods registered as paused while the node was not
    // running, and what an earlier onExit paused.
    resumeSchedulerAndActions();
}

void GNNode::onEnterTransitionDidFinish() {
    sendScriptEvent(kGNNodeOnEnterTransitionDidFinish);
    forEachChild(mChildren, [](GNNode* child) { child->onEnterTransitionDidFinish(); });
}

void GNNode::onExitTransitionDidStart() {
    forEachChild(mChildren, [](GNNode* child) { child->onExitTransitionDidStart(); });
    sendScriptEvent(kGNNodeOnExitTransitionDidStart);
}

// Pausing comes first, so no action or timer of this node is active while the subtree leaves. The
// children exit before the script event is sent, so a handler on this node finds them already
// stopped.
void GNNode::onExit() {
    pauseSchedulerAndActions();
    mRunning = false;
    forEachChild(mChildren, [](GNNode* child) { child->onExit(); });
    sendScriptEvent(kGNNodeOnExit);
}

// Independent of onExit and of removal: the children stay attached and keep their parent. The
// node's own actions and timers are gone before its script hears of the cleanup, and the children
// follow after that.
void GNNode::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    sendScriptEvent(kGNNodeOnCleanup);
    forEachChild(mChildren, [](GNNode* child) { child->cleanup(); });
}

void GNNode::update(float dt) {
    if (mUpdateScriptHandler) {
        if (GNScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeSchedule(mUpdateScriptHandler, dt, this);
        }
    }
    if (!mComponentContainer->isEmpty()) {
        mComponentContainer->visit(dt);
    }
}

// Actions

void GNNode::setActionManager(GNActionManager* actionManager) {
    if (actionManager == mActionManager) {
        return;
    }
    // Must come before the switch, because stopAllActions reaches the current manager alone;
    // actions left in the old one could no longer be stopped through this node. They are not moved
    // over to the new manager.
    stopAllActions();
    mActionManager = actionManager;
}

GNActionManager* GNNode::getActionManager() {
    return mActionManager;
}

GNAction* GNNode::runAction(GNAction* action) {
    if (!gnCheck(action != nullptr, "Argument must be non-nil")) {
        return nullptr;
    }
    if (mActionManager) {
        // The last argument is the paused state, so an action given to a node outside a running
        // scene waits for onEnter. The action is returned even when there is no manager to run it.
        mActionManager->addAction(action, this, !mRunning);
    }
    return action;
}

void GNNode::stopAllActions() {
    if (mActionManager) {
        mActionManager->removeAllActionsFromTarget(this);
    }
}

void GNNode::stopAction(GNAction* action) {
    if (mActionManager) {
        mActionManager->removeAction(action);
    }
}

void GNNode::stopActionByTag(int tag) {
    GNAssert(tag != kGNNodeTagInvalid, "Invalid tag");
    if (mActionManager) {
        mActionManager->removeActionByTag(tag, this);
    }
}

GNAction* GNNode::getActionByTag(int tag) {
    GNAssert(tag != kGNNodeTagInvalid, "Invalid tag");
    return mActionManager ? mActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned int GNNode::numberOfRunningActions() {
    return mActionManager ? mActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// Scheduling

void GNNode::setScheduler(GNScheduler* scheduler) {
    if (scheduler == mScheduler) {
        return;
    }
    // Timers are dropped from the old scheduler while it can still be reached. Nothing is
    // registered with the new one, so callers have to schedule again after a switch.
    unscheduleAllSelectors();
    mScheduler = scheduler;
}

GNScheduler* GNNode::getScheduler() {
    return mScheduler;
}

void GNNode::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void GNNode::scheduleUpdateWithPriority(int priority) {
    if (mScheduler) {
        mScheduler->scheduleUpdateForTarget(this, priority, !mRunning);
    }
}

void GNNode::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Has to run before the new handler is stored, since unscheduleUpdate gives back whatever
    // handler is held and sets it to zero.
    unscheduleUpdate();
    mUpdateScriptHandler = handler;
    scheduleUpdateWithPriority(priority);
}

void GNNode::unscheduleUpdate() {
    if (mScheduler) {
        mScheduler->unscheduleUpdateForTarget(this);
    }
    if (mUpdateScriptHandler) {
        if (GNScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(mUpdateScriptHandler);
        }
        mUpdateScriptHandler = 0;
    }
}

void GNNode::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, kGNRepeatForever, 0.0f);
}

void GNNode::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kGNRepeatForever, 0.0f);
}

void GNNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (!gnCheck(selector != nullptr, "Argument must be non-nil")) {
        return;
    }
    // Written so that a NaN interval fails too.
    GNAssert(interval >= 0.0f, "Argument must be positive");
    if (mScheduler) {
        mScheduler->scheduleSelector(selector, this, interval, repeat, delay, !mRunning);
    }
}

void GNNode::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0.0f, 0, delay);
}

void GNNode::unschedule(SEL_SCHEDULE selector) {
    if (!selector || !mScheduler) {
        return;
    }
    mScheduler->unscheduleSelector(selector, this);
}

void GNNode::unscheduleAllSelectors() {
    if (mScheduler) {
        mScheduler->unscheduleAllForTarget(this);
    }
}

void GNNode::pauseSchedulerAndActions() {
    if (mScheduler) {
        mScheduler->pauseTarget(this);
    }
    if (mActionManager) {
        mActionManager->pauseTarget(this);
    }
}

void GNNode::resumeSchedulerAndActions() {
    if (mScheduler) {
        mScheduler->resumeTarget(this);
    }
    if (mActionManager) {
        mActionManager->resumeTarget(this);
    }
}

// Components

bool GNNode::addComponent(GNComponent* component) {
    return mComponentContainer->add(component);
}

bool GNNode::removeComponent(const char* name) {
    return mComponentContainer->remove(name);
}

bool GNNode::removeComponent(GNComponent* component) {
    return mComponentContainer->remove(component);
}

void GNNode::removeAllComponents() {
    mComponentContainer->removeAll();
}

GNComponent* GNNode::getComponent(const char* name) const {
    return mComponentContainer->get(name);
}

// Transforms

GNAffineTransform GNNode::nodeToParentTransform() {
    if (!mTransformDirty) {
        return mTransform;
    }
    // Most nodes only move.
    if (hasTranslationOnly()) {
        // Example: position (100, 50) with an anchor of (20, 10) points gives a move of (80, 40),
        // which puts the anchor on the position. When the anchor is ignored for the position, the
        // move is (100, 50).
        const GNPoint move = translationOnly();
        mTransform = GNAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, move.x, move.y);
        mTransformDirty = false;
        return mTransform;
    }
    float x = mPosition.x;
    float y = mPosition.y;
    const float ax = mAnchorPointInPoints.x;
    const float ay = mAnchorPointInPoints.y;
    // Adding the offset here offsets the subtraction further down, so the position places the
    // node's unturned, unscaled origin while rotation and scale still work about the anchor.
    if (mIgnoreAnchorPointForPosition) {
        x += ax;
        y += ay;
    }

    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    // The sines and cosines are skipped for an unturned node. Angles are in degrees and the
    // negated sine makes positive ones clockwise with y pointing up: at 90 the point (1, 0) goes
    // to (0, -1).
    if (mRotationX != 0.0f || mRotationY != 0.0f) {
        const float radiansX = mRotationX * kDegreesToRadians;
        const float radiansY = mRotationY * kDegreesToRadians;
        cx = std::cos(radiansX);
        sx = std::sin(-radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(-radiansY);
    }

    const bool needsSkew = mSkewX != 0.0f || mSkewY != 0.0f;
    const bool hasAnchorOffset = !mAnchorPointInPoints.equals(GNPointZero);

    // Without skew the anchor offset folds into the translation; with skew it is applied separately.
    if (!needsSkew && hasAnchorOffset) {
        // Turns and scales the negated anchor offset, so that the anchor itself lands on the
        // position. Example: anchor (20, 10), scale 2 and no rotation take (40, 20) off position
        // (100, 50), giving (60, 30); the anchor then maps to 20 * 2 + 60 = 100 and 10 * 2 + 30 =
        // 50.
        x += cy * -ax * mScaleX + -sx * -ay * mScaleY;
        y += sy * -ax * mScaleX + cx * -ay * mScaleY;
    }

    mTransform = GNAffineTransformMake(cy * mScaleX, sy * mScaleX, -sx * mScaleY, cx * mScaleY, x, y);

    if (needsSkew) {
        const GNAffineTransform skew =
            GNAffineTransformMake(1.0f, std::tan(mSkewY * kDegreesToRadians),
                                  std::tan(mSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        // The first argument acts first, so points are skewed before they are scaled, turned and
        // moved. A skew X of 45 degrees has tangent 1 and takes (0, 10) to (10, 10). The
        // translation below acts earlier still, moving the anchor to the origin so that the skew
        // is about the anchor.
        mTransform = GNAffineTransformConcat(skew, mTransform);
        if (hasAnchorOffset) {
            mTransform = GNAffineTransformTranslate(mTransform, -ax, -ay);
        }
    }

    // Clearing the flag uses the matrix up: it stays in the cached result, but the next rebuild
    // leaves it out unless setAdditionalTransform is called again.
    if (mAdditionalTransformDirty) {
        mTransform = GNAffineTransformConcat(mTransform, mAdditionalTransform);
        mAdditionalTransformDirty = false;
    }
    mTransformDirty = false;
    return mTransform;
}

GNAffineTransform GNNode::parentToNodeTransform() {
    // The inverse needs a flag of its own, because nodeToParentTransform clears mTransformDirty
    // during ordinary visits that never ask for the inverse.
    if (mInverseDirty) {
        mInverse = GNAffineTransformInvert(nodeToParentTransform());
        mInverseDirty = false;
    }
    return mInverse;
}

// Built afresh at each call by climbing to the root, applying the node's own transform first and
// the root's last. It is not cached because moving a parent marks that parent dirty and not its
// descendants.
GNAffineTransform GNNode::nodeToWorldTransform() {
    GNAffineTransform t = nodeToParentTransform();
    for (GNNode* parent = getParent(); parent != nullptr; parent = parent->getParent()) {
        t = GNAffineTransformConcat(t, parent->nodeToParentTransform());
    }
    return t;
}

GNAffineTransform GNNode::worldToNodeTransform() {
    return GNAffineTransformInvert(nodeToWorldTransform());
}

void GNNode::setAdditionalTransform(const GNAffineTransform& additionalTransform) {
    mAdditionalTransform = additionalTransform;
    mTransformDirty = true;
    mInverseDirty = true;
    mAdditionalTransformDirty = true;
}

GNPoint GNNode::convertToNodeSpace(const GNPoint& worldPoint) {
    return GNPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

GNPoint GNNode::convertToWorldSpace(const GNPoint& nodePoint) {
    return GNPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor instead of the node's origin. For an unturned, unscaled root at (100,
// 50) with an anchor of (20, 10) points, the world point (100, 50) is (20, 10) in node space and
// (0, 0) here.
GNPoint GNNode::convertToNodeSpaceAR(const GNPoint& worldPoint) {
    return convertToNodeSpace(worldPoint) - mAnchorPointInPoints;
}

GNPoint GNNode::convertToWorldSpaceAR(const GNPoint& nodePoint) {
    return convertToWorldSpace(nodePoint + mAnchorPointInPoints);
}

GNPoint GNNode::convertTouchToNodeSpace(GNTouch* touch) {
    return GNPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform());
}

GNPoint GNNode::convertTouchToNodeSpaceAR(GNTouch* touch) {
    return convertTouchToNodeSpace(touch) - mAnchorPointInPoints;
}

// The result is upright even for a turned node: content of 100 by 40 turned by 90 degrees gives a
// box 40 wide and 100 high. Children that reach beyond the content size are not counted.
GNRect GNNode::boundingBox() {
    const GNRect rect(0.0f, 0.0f, mContentSize.width, mContentSize.height);
    return GNRectApplyAffineTransform(rect, nodeToParentTransform());
}

// Changes the top of the matrix stack without pushing, so the caller must push before and pop
// after, as beginSelfDrawnVisit and endSelfDrawnVisit do.
void GNNode::transform() {
    const mxMat4 matrix = matrixOf(nodeToParentTransform(), mVertexZ);
    mxGLMultMatrix(&matrix);
    locateCamera();
}

void GNNode::locateCamera() {
    if (mCamera && !(mGrid && mGrid->isActive())) {
        const bool translate = mAnchorPointInPoints.x != 0.0f || mAnchorPointInPoints.y != 0.0f;
        // Moves the origin to the anchor and back, so that the camera's view is taken about the
        // anchor. The two translations have to stay exact opposites, or the drawing would shift.
        if (translate) {
            mxGLTranslatef(mAnchorPointInPoints.x, mAnchorPointInPoints.y, 0.0f);
        }
        mCamera->locate();
        if (translate) {
            mxGLTranslatef(-mAnchorPointInPoints.x, -mAnchorPointInPoints.y, 0.0f);
        }
    }
}

void GNNode::transformAncestors() {
    if (mParent) {
        // Recursing before multiplying makes the outermost matrix go in first, which the order of
        // multiplication on the stack requires. This node's own transform is left for the caller
        // to apply.
        mParent->transformAncestors();
        mParent->transform();
    }
}

void GNNode::draw() {}

void GNNode::visit() {
    // Hides the whole subtree, as the children are reached from here. Returning before the push
    // keeps the matrix stack balanced.
    if (!mVisible) {
        return;
    }
    if (mGrid && mGrid->isActive()) {
        mxGLPushMatrix();
        mGrid->beforeDraw();
        transform();
    } else {
        // The usual case: the node's matrix goes onto the stack with the push, the top not copied first.
        const mxMat4 matrix = matrixOf(nodeToParentTransform(), mVertexZ);
        mxGLPushMatrixMultiplied(&matrix);
        locateCamera();
    }

    if (mChildren && mChildren->count() > 0) {
        sortAllChildren();
        // A visit may add or remove siblings: the walk reads the count again for every child.
        const GNArrayElements<GNNode> children = mChildren->elements<GNNode>();
        // One iterator serves both loops, which relies on the sort just done. Children at z -2,
        // -1, 0 and 3 draw as -2, -1, then the node itself, then 0 and 3.
        auto child = children.begin();
        for (; child != children.end() && (*child)->mZOrder < 0; ++child) {
            (*child)->visit();
        }
        draw();
        for (; child != children.end(); ++child) {
            (*child)->visit();
        }
    } else {
        draw();
    }

    // Visited siblings of equal z-order keep their order; later arrivals go behind them.
    mOrderOfArrival = 0;

    if (mGrid && mGrid->isActive()) {
        mGrid->afterDraw(this);
    }
    // Matches the single push made in either branch above; a new early return in between would
    // have to pop as well.
    mxGLPopMatrix();
}

// Passes the call down and does nothing for the node itself; an override that still wants its
// children updated has to call this version or walk them itself.
void GNNode::updateTransform() {
    forEachChild(mChildren, [](GNNode* child) { child->updateTransform(); });
}

} // namespace gannet

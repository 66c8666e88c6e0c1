/*
 * Checks the scene graph node through its public calls: child order and drawing, transforms and
 * their cache, life-cycle events, actions, timers, script handlers and components. Probe nodes
 * append their events to the fixture's shared log, while small subclasses defined here expose or
 * record what the node keeps to itself, and each check reads those records after the call. Tests
 * move time by calling update on the director's scheduler or action manager with a chosen step.
 * Nodes from create() belong to the autorelease pool, so a test that follows a node's ownership
 * retains or releases it explicitly.
 */
#include "gannet/base_nodes/GNNode.h"
#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base_nodes/GNComponent.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/CountingAction.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ProbeNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using kmtest::CountingAction;
using kmtest::ProbeNode;

namespace {

class GNNodeTest : public testing::Test {
protected:
    // Declared first so that it outlives the director shut-down, which still exits running probes.
    std::vector<std::string> log;
    // Destroyed before the log, because members go in the reverse order of their declaration.
    kmtest::FrameStepper stepper;

    // Asks the director on each call instead of keeping a pointer, so a test reaches the manager
    // that the director holds at that moment.
    GNActionManager* actionManager() { return GNDirector::sharedDirector()->getActionManager(); }
    GNScheduler* scheduler() { return GNDirector::sharedDirector()->getScheduler(); }
};

// Lists the children in their current array order, without sorting them first. The cast is
// unchecked, so every child of the parent must be a ProbeNode. A parent without a children array
// gives an empty list.
std::vector<std::string> childNames(GNNode* parent) {
    std::vector<std::string> names;
    GNArray* children = parent->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        names.push_back(static_cast<ProbeNode*>(children->objectAtIndex(i))->name());
    }
    return names;
}

// The tolerance is absolute and the same for the matrix entries and the translation, which suits
// the small values used here. The label says which case of a table failed.
void expectTransform(const GNAffineTransform& actual, const GNAffineTransform& expected,
                     const std::string& label) {
    const float tolerance = 1e-4f;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << label;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << label;
    EXPECT_NEAR(actual.c, expected.c, tolerance) << label;
    EXPECT_NEAR(actual.d, expected.d, tolerance) << label;
    EXPECT_NEAR(actual.tx, expected.tx, tolerance) << label;
    EXPECT_NEAR(actual.ty, expected.ty, tolerance) << label;
}

// Exposes the cache flags, and counts its per-frame updates and timer calls.
class InspectableNode : public GNNode {
public:
    // The pool takes over the reference from new, so the caller owns nothing and must retain the
    // node to keep it beyond the pool's next drain.
    static InspectableNode* create() {
        auto* node = new InspectableNode();
        node->autorelease();
        return node;
    }
    bool isTransformDirty() const { return mTransformDirty; }
    // Counts first and then calls the base, so the node's normal update work still takes place
    // under the count.
    void update(float dt) override {
        ++updates;
        GNNode::update(dt);
    }
    // Matches the signature that gnScheduleSelector expects. The stored steps show both how often
    // the timer fired and which elapsed time it reported.
    void tick(float dt) { ticks.push_back(dt); }

    int updates = 0;
    std::vector<float> ticks;
};

// Routes setPosition (point) through a log, to show that the convenience setters use the override.
class PositionLoggingNode : public GNNode {
public:
    using GNNode::setPosition;
    // The using-declaration above keeps the two-float overload visible, which this override would
    // otherwise hide. Each point is logged before it is stored, so calls holds the arguments in
    // call order.
    void setPosition(const GNPoint& position) override {
        calls.push_back(position);
        GNNode::setPosition(position);
    }
    std::vector<GNPoint> calls;
};

// Keeps the model-view matrix it is drawn with.
class MatrixProbe : public GNNode {
public:
    // Reads the model-view matrix during the node's own draw, the only moment when the transforms
    // of its ancestors and its own are both on the stack.
    void draw() override { mxGLGetMatrix(KM_GL_MODELVIEW, &drawnWith); }
    // Starts as all zeros, so a node that was never drawn fails the translation checks.
    mxMat4 drawnWith{};
};

class NotingComponent : public GNComponent {
public:
    static NotingComponent* create(const char* name) {
        auto* component = new NotingComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void update(float dt) override { updates.push_back(dt); }
    std::vector<float> updates;
};

} // namespace

TEST_F(GNNodeTest, ChildrenAreVisitedByZOrderThenArrival) {
    // A and C share z 1 and B has -1. Sorting by z first and arrival second therefore gives B, A,
    // C although B was added second.
    ProbeNode* parent = ProbeNode::create(&log, "P");
    ProbeNode* a = ProbeNode::create(&log, "A");
    ProbeNode* b = ProbeNode::create(&log, "B");
    ProbeNode* c = ProbeNode::create(&log, "C");
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);

    parent->sortAllChildren();
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"B", "A", "C"}));

    log.clear();
    // Children with a negative z are drawn before the parent itself and the others after it, which
    // puts P between B and A.
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"B:draw", "P:draw", "A:draw", "C:draw"}));

    // A already has z 1, yet reordering counts as a new arrival and moves it behind C.
    parent->reorderChild(a, 1);
    log.clear();
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"B:draw", "P:draw", "C:draw", "A:draw"}));

    // After a visit equal-z siblings keep their order and a newcomer of the same z goes behind them.
    ProbeNode* d = ProbeNode::create(&log, "D");
    parent->addChild(d, 1);
    // Again the value does not change, but the call goes through to the parent and puts C behind
    // D, which arrived just before. The order goes from B, C, A to B, A, D, C.
    c->setZOrder(1);
    parent->sortAllChildren();
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"B", "A", "D", "C"}));
}

TEST_F(GNNodeTest, ZeroZOrderChildIsDrawnAfterItsParent) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    // Zero is the border case: it belongs to the group drawn after the parent, even though this
    // child was added before the one with z -1.
    parent->addChild(ProbeNode::create(&log, "zero"), 0);
    parent->addChild(ProbeNode::create(&log, "minus"), -1);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"minus:draw", "P:draw", "zero:draw"}));
}

TEST_F(GNNodeTest, NodeToParentTransformCases) {
    // Turns degrees into radians for the expected sine and cosine: 30 * k is about 0.5236, so the
    // x-rotation case expects c = 0.5 and d = 0.866.
    const float k = 0.017453292f;
    struct Case {
        const char* name;
        std::function<void(GNNode*)> setUp;
        GNAffineTransform expected;
    };
    const Case cases[] = {
        {"anchor folded into the position",
         [](GNNode* n) {
             // The anchor in points is (0.5 * 20, 0.5 * 10) = (10, 5). Taking it from the position
             // (100, 50) leaves the translation (90, 45).
             n->setPosition(GNPoint(100, 50));
             n->setAnchorPoint(GNPoint(0.5f, 0.5f));
             n->setContentSize(GNSize(20, 10));
         },
         {1, 0, 0, 1, 90, 45}},
        {"position places the origin when the anchor is ignored",
         [](GNNode* n) {
             // Same values as the case before. The only difference is the ignore flag, which
             // leaves out the shift by (10, 5).
             n->setPosition(GNPoint(100, 50));
             n->setAnchorPoint(GNPoint(0.5f, 0.5f));
             n->setContentSize(GNSize(20, 10));
             n->ignoreAnchorPointForPosition(true);
         },
         {1, 0, 0, 1, 100, 50}},
        {"scale and position",
         [](GNNode* n) {
             n->setScale(2, 3);
             n->setPosition(5, 6);
         },
         {2, 0, 0, 3, 5, 6}},
        {"rotation 90 turns clockwise", [](GNNode* n) { n->setRotation(90); }, {0, -1, 1, 0, 0, 0}},
        {"rotation X alone leans the y axis",
         [](GNNode* n) { n->setRotationX(30); },
         {1, 0, std::sin(30 * k), std::cos(30 * k), 0, 0}},
        {"skew moves the anchor point onto the position",
         [](GNNode* n) {
             // The anchor in points is (10, 10). A skew of 45 degrees adds y to x and maps it to
             // (20, 10), so the translation must be (7 - 20, 8 - 10) = (-13, -2) for the anchor to
             // land on the position.
             n->setSkewX(45);
             n->setContentSize(GNSize(20, 20));
             n->setAnchorPoint(GNPoint(0.5f, 0.5f));
             n->setPosition(7, 8);
         },
         {1, 0, 1, 1, -13, -2}},
    };
    for (const Case& testCase : cases) {
        GNNode* node = GNNode::create();
        testCase.setUp(node);
        expectTransform(node->nodeToParentTransform(), testCase.expected, testCase.name);
    }

    // Checks the direction of the turn on a point, independently of the matrix layout: with y
    // pointing up, a clockwise quarter turn takes (1, 0) to (0, -1).
    GNNode* rotated = GNNode::create();
    rotated->setRotation(90);
    const GNPoint mapped = GNPointApplyAffineTransform(GNPoint(1, 0), rotated->nodeToParentTransform());
    EXPECT_NEAR(mapped.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mapped.y, -1.0f, 1e-6f);
}

TEST_F(GNNodeTest, TransformCacheIsKeptUntilAPlacementChanges) {
    InspectableNode* node = InspectableNode::create();
    node->setContentSize(GNSize(20, 10));
    node->setAnchorPoint(GNPoint(0.5f, 0.5f));
    // Computing the transform clears the dirty flag. Without this call the flag would still be set
    // from the two setters and the checks below would prove nothing.
    node->nodeToParentTransform();
    ASSERT_FALSE(node->isTransformDirty());

    // Half an epsilon is exactly the distance from 0.5 to the next float, so the nudged anchor is
    // a different value. The setter must treat it as equal: it neither stores it nor drops the
    // cache.
    const float nudge = std::numeric_limits<float>::epsilon() / 2;
    node->setAnchorPoint(GNPoint(0.5f + nudge, 0.5f));
    // Setting a size or flag that already holds must not mark the cache. The vertex z and the
    // visibility do change below, but they play no part in the two-dimensional transform.
    node->setContentSize(GNSize(20, 10));
    node->ignoreAnchorPointForPosition(false);
    node->setVertexZ(3);
    node->setVisible(false);
    EXPECT_FALSE(node->isTransformDirty());
    EXPECT_EQ(node->getAnchorPoint().x, 0.5f);

    node->setPositionY(1);
    EXPECT_TRUE(node->isTransformDirty());
}

TEST_F(GNNodeTest, AdditionalTransformAppliesOnceAfterTheNodesOwn) {
    GNNode* node = GNNode::create();
    node->setPosition(10, 0);
    // The node's own matrix moves by 10 and the extra one doubles. Applied afterwards, the
    // doubling also hits the translation and gives 20; in the other order it would stay 10.
    node->setAdditionalTransform(GNAffineTransformMake(2, 0, 0, 2, 0, 0));
    expectTransform(node->nodeToParentTransform(), {2, 0, 0, 2, 20, 0}, "with the additional transform");
    // The inverse must undo the combined matrix, so (20, 0) comes back to the node's origin.
    const GNAffineTransform inverse = node->parentToNodeTransform();
    const GNPoint back = GNPointApplyAffineTransform(GNPoint(20, 0), inverse);
    EXPECT_NEAR(back.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);

    // Folded in only at the recomputation right after it was set.
    node->setPosition(11, 0);
    expectTransform(node->nodeToParentTransform(), {1, 0, 0, 1, 11, 0}, "after another setter");
}

TEST_F(GNNodeTest, WorldAndNodeSpaceConversionsInvertEachOther) {
    GNNode* root = GNNode::create();
    GNNode* middle = GNNode::create();
    GNNode* leaf = GNNode::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 50);
    root->setScale(2);
    middle->setRotation(30);
    middle->setPosition(5, 7);
    leaf->setContentSize(GNSize(8, 4));
    leaf->setAnchorPoint(GNPoint(0.5f, 0.5f));
    // Scale, rotation and skew are spread over the three levels, so the combined matrix is neither
    // a plain rotation nor a uniform scale and a conversion that skips or swaps a level shows up.
    leaf->setSkewY(10);
    leaf->setPosition(3, -2);

    const GNPoint points[] = {{0, 0}, {4, 2}, {-13.5f, 250}};
    for (const GNPoint& p : points) {
        // Going out to world space and back must give the starting point, including one far
        // outside the content such as (-13.5, 250).
        const GNPoint roundTrip = leaf->convertToNodeSpace(leaf->convertToWorldSpace(p));
        EXPECT_NEAR(roundTrip.x, p.x, 1e-3f);
        EXPECT_NEAR(roundTrip.y, p.y, 1e-3f);
        const GNPoint roundTripAR = leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR(p));
        EXPECT_NEAR(roundTripAR.x, p.x, 1e-3f);
        EXPECT_NEAR(roundTripAR.y, p.y, 1e-3f);
    }
    // The AR forms are relative to the anchor point.
    const GNPoint anchorInWorld = leaf->convertToWorldSpaceAR(GNPointZero);
    // The anchor of an 8 by 4 node at (0.5, 0.5) lies at (4, 2), so the origin of the AR form must
    // match that point in the plain form.
    const GNPoint anchorDirect = leaf->convertToWorldSpace(GNPoint(4, 2));
    EXPECT_NEAR(anchorInWorld.x, anchorDirect.x, 1e-4f);
    EXPECT_NEAR(anchorInWorld.y, anchorDirect.y, 1e-4f);
}

TEST_F(GNNodeTest, BoundingBoxEnclosesTheTransformedContent) {
    GNNode* node = GNNode::create();
    node->setContentSize(GNSize(20, 10));
    node->setPosition(100, 100);
    // The clockwise quarter turn sends the corner (20, 0) to (0, -20) and (0, 10) to (10, 0). With
    // the position added, the box spans x 100 to 110 and y 80 to 100, so width and height swap.
    node->setRotation(90);
    const GNRect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, 100.0f, 1e-4f);
    EXPECT_NEAR(box.origin.y, 80.0f, 1e-4f);
    EXPECT_NEAR(box.size.width, 10.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 20.0f, 1e-4f);
}

TEST_F(GNNodeTest, VisitDrawsWithAncestorsTransformAndVertexZThenRestoresTheStack) {
    mxGLMatrixMode(KM_GL_MODELVIEW);
    // The checks below need a known start: they expect pure sums of positions, and an identity
    // matrix once the visit is over.
    mxGLLoadIdentity();
    GNNode* parent = GNNode::create();
    auto* child = new MatrixProbe();
    child->autorelease();
    parent->addChild(child);
    parent->setPosition(10, 20);
    child->setPosition(1, 2);
    child->setVertexZ(5);

    parent->visit();
    // Elements 12 to 14 of the column-major matrix hold the translation: 10 + 1, 20 + 2 and the
    // child's vertex z of 5.
    EXPECT_FLOAT_EQ(child->drawnWith.mat[12], 11.0f);
    EXPECT_FLOAT_EQ(child->drawnWith.mat[13], 22.0f);
    EXPECT_FLOAT_EQ(child->drawnWith.mat[14], 5.0f);

    mxMat4 after;
    // Each transform pushed during the visit must have been popped again, or nodes drawn later
    // would inherit it.
    mxGLGetMatrix(KM_GL_MODELVIEW, &after);
    EXPECT_TRUE(mxMat4IsIdentity(&after));
}

TEST_F(GNNodeTest, InvisibleNodeSkipsItsWholeSubtree) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    ProbeNode* hidden = ProbeNode::create(&log, "hidden");
    parent->addChild(hidden);
    hidden->addChild(ProbeNode::create(&log, "below"));
    // Only the middle node is hidden. The node below it is still visible by its own flag, so its
    // missing draw shows that the visit stops at the hidden one.
    hidden->setVisible(false);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"P:draw"}));
}

TEST_F(GNNodeTest, LifeCycleCallsReachChildrenAndScriptInOrder) {
    // Must exist before the nodes: a node takes note of the script engine when it is created, as
    // the next test shows from the other side.
    kmtest::ScopedScriptEngine engine;
    GNNode* parent = GNNode::create();
    GNNode* child = GNNode::create();
    parent->addChild(child);
    using Events = std::vector<std::pair<GNNode*, int>>;
    struct Case {
        const char* name;
        std::function<void()> call;
        Events expected;
    };
    const Case cases[] = {
        {"enter: parent first",
         [&] { parent->onEnter(); },
         {{parent, kGNNodeOnEnter}, {child, kGNNodeOnEnter}}},
        {"enter done: parent first",
         [&] { parent->onEnterTransitionDidFinish(); },
         {{parent, kGNNodeOnEnterTransitionDidFinish}, {child, kGNNodeOnEnterTransitionDidFinish}}},
        {"exit start: children first",
         [&] { parent->onExitTransitionDidStart(); },
         {{child, kGNNodeOnExitTransitionDidStart}, {parent, kGNNodeOnExitTransitionDidStart}}},
        {"exit: children first",
         [&] { parent->onExit(); },
         {{child, kGNNodeOnExit}, {parent, kGNNodeOnExit}}},
        {"cleanup: parent first",
         [&] { parent->cleanup(); },
         {{parent, kGNNodeOnCleanup}, {child, kGNNodeOnCleanup}}},
    };
    // The cases share the same two nodes and follow one life from enter to cleanup, so their order
    // matters. The events are cleared before each call to keep the cases apart.
    for (const Case& testCase : cases) {
        engine->nodeEvents.clear();
        testCase.call();
        Events seen;
        for (const auto& event : engine->nodeEvents) {
            seen.emplace_back(event.node, event.event);
        }
        EXPECT_EQ(seen, testCase.expected) << testCase.name;
    }
}

TEST_F(GNNodeTest, NodeWithoutScriptEngineSendsNoEvents) {
    // Created before the engine on purpose. An engine that appears later gets no events from this
    // node.
    GNNode* node = GNNode::create();
    kmtest::ScopedScriptEngine engine;
    node->onEnter();
    node->onExit();
    EXPECT_TRUE(engine->nodeEvents.empty());
}

TEST_F(GNNodeTest, ChildAddedToRunningParentEntersOnce) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    parent->onEnter();
    ProbeNode* child = ProbeNode::create(&log, "C");
    log.clear();
    parent->addChild(child);
    // Joining a running parent brings the child through both enter steps at once, within addChild.
    EXPECT_EQ(log, (std::vector<std::string>{"C:enter", "C:enterDone"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    // The child is already running, so the repeated call on the parent logs only the parent and
    // does not enter the child twice.
    parent->onEnter();
    EXPECT_EQ(log, (std::vector<std::string>{"P:enter"}));
}

TEST_F(GNNodeTest, ExitPausesActionsBeforeTheChildrenExit) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    ProbeNode* child = ProbeNode::create(&log, "C");
    parent->addChild(child);
    parent->onEnter();
    CountingAction* action = CountingAction::create();
    parent->runAction(action);

    // Starts at -1 so that a hook that never ran cannot pass for the expected zero steps.
    int stepsWhileChildExits = -1;
    // Advances the action manager in the middle of the parent's exit. The action was running until
    // then, so zero steps mean that the parent had paused it before it turned to its children.
    child->onExitHook = [&] {
        actionManager()->update(0.1f);
        stepsWhileChildExits = action->steps;
    };
    parent->onExit();
    EXPECT_EQ(stepsWhileChildExits, 0);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    // A node with actions and its action manager hold each other until cleanup.
    parent->cleanup();
}

TEST_F(GNNodeTest, ActionsOfANodeThatIsNotRunningWaitForItsEnter) {
    GNNode* node = GNNode::create();
    CountingAction* action = CountingAction::create();
    // The node has not entered yet, so the action is registered but paused. Entering the node
    // resumes it, and the second update gives the first step.
    EXPECT_EQ(node->runAction(action), action);
    actionManager()->update(0.1f);
    EXPECT_EQ(action->steps, 0);
    node->onEnter();
    actionManager()->update(0.1f);
    EXPECT_EQ(action->steps, 1);
    EXPECT_EQ(action->getTarget(), node);
    node->cleanup();
}

TEST_F(GNNodeTest, RemovalWithoutCleanupKeepsActionsPausedUntilTheNodeReturns) {
    GNNode* parent = GNNode::create();
    parent->onEnter();
    GNNode* child = GNNode::create();
    // The test's own reference keeps the child alive between its removal and its return, and lets
    // the reference count be checked at the end.
    child->retain();
    parent->addChild(child);
    CountingAction* action = CountingAction::create();
    child->runAction(action);

    // With false the child still exits, which pauses the action, but the action stays registered
    // and is still counted.
    parent->removeChild(child, false);
    EXPECT_EQ(child->getParent(), nullptr);
    actionManager()->update(0.1f);
    EXPECT_EQ(action->steps, 0);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    // The parent is running, so the child enters at once and its paused action goes on with the
    // next update.
    parent->addChild(child);
    actionManager()->update(0.1f);
    EXPECT_EQ(action->steps, 1);

    // The default argument asks for cleanup, which drops the action and with it the action
    // manager's hold on the child.
    parent->removeChild(child);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->retainCount(), 2u) << "only the test and the autorelease pool hold it";
    child->release();
}

TEST_F(GNNodeTest, RemoveAllChildrenExitsAndCleansEveryChild) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    ProbeNode* a = ProbeNode::create(&log, "A");
    ProbeNode* b = ProbeNode::create(&log, "B");
    parent->addChild(a);
    parent->addChild(b);
    parent->onEnter();
    log.clear();
    // Keeps A valid for the getParent check after the parent has let go of it.
    a->retain();
    parent->removeAllChildrenWithCleanup(true);
    // Each child goes through exit start, exit and cleanup before the next one begins, in the
    // order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"A:exitStart", "A:exit", "A:cleanup", "B:exitStart", "B:exit",
                                             "B:cleanup"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The array is emptied rather than thrown away, so having no children does not imply a null
    // array.
    EXPECT_NE(parent->getChildren(), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
}

TEST_F(GNNodeTest, ChildrenAreFoundAndRemovedByTag) {
    ProbeNode* parent = ProbeNode::create(&log, "P");
    ProbeNode* first = ProbeNode::create(&log, "first");
    ProbeNode* second = ProbeNode::create(&log, "second");
    // Two children may share a tag. Lookup and removal then both take the first match, which is
    // why the second child is left at the end.
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    // A tag that no child has leaves the children as they are.
    parent->removeChildByTag(8);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeChildByTag(7);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"second"}));
}

TEST_F(GNNodeTest, FailedAssertionsReportAndGoOnSafely) {
    GNNode* parent = GNNode::create();
    GNNode* untagged = GNNode::create();
    parent->addChild(untagged);
    GNNode* scaled = GNNode::create();
    scaled->setScale(2, 3);
    GNNode* turned = GNNode::create();
    turned->setRotationX(10);
    InspectableNode* orphan = InspectableNode::create();
    orphan->onEnter();

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"invalid tag still finds a child tagged -1",
         [&] { EXPECT_EQ(parent->getChildByTag(kGNNodeTagInvalid), untagged); }, "Invalid tag"},
        {"scale with two values returns X", [&] { EXPECT_EQ(scaled->getScale(), 2.0f); },
         "GNNode#scale. ScaleX != ScaleY. Don't know which one to return"},
        {"rotation with two values returns X", [&] { EXPECT_EQ(turned->getRotation(), 10.0f); },
         "GNNode#rotation. RotationX != RotationY. Don't know which one to return"},
        {"null child", [&] { parent->addChild(nullptr, 0, 1); }, "Argument must be non-nil"},
        {"child with a parent", [&] { GNNode::create()->addChild(untagged); },
         "child already added. It can't be added again"},
        {"null child to reorder", [&] { parent->reorderChild(nullptr, 3); }, "Child must be non-nil"},
        {"null action", [&] { EXPECT_EQ(orphan->runAction(nullptr), nullptr); }, "Argument must be non-nil"},
        {"null selector", [&] { orphan->schedule(nullptr, 1.0f); }, "Argument must be non-nil"},
        {"negative interval", [&] { orphan->schedule(gnScheduleSelector(&InspectableNode::tick), -1.0f); },
         "Argument must be positive"},
        {"NaN interval",
         [&] {
             // NaN compares false with every number, so a test for "less than zero" alone would
             // let it through. It must be refused just like -1.
             orphan->schedule(gnScheduleSelector(&InspectableNode::tick),
                              std::numeric_limits<float>::quiet_NaN());
         },
         "Argument must be positive"},
    };
    for (const Case& testCase : cases) {
        kmtest::LogCapture capture;
        testCase.call();
        // Compares the whole captured text, so each case must report exactly one failed assertion
        // and nothing else. The expectations inside the calls check the value returned after the
        // report.
        EXPECT_EQ(capture.take(), std::string("Gannet: Error: Assert failed: ") + testCase.message + "\n")
            << testCase.name;
    }
    // Takes down whatever the scheduling cases may have left registered for this running node.
    orphan->cleanup();
}

TEST_F(GNNodeTest, ConvenienceSettersGoThroughTheVirtualSetPosition) {
    auto* node = new PositionLoggingNode();
    node->autorelease();
    node->setPosition(1, 2);
    // Only x changes, so the logged point keeps the earlier y and reads (5, 2). The following call
    // then gives (5, 6).
    node->setPositionX(5);
    node->setPositionY(6);
    ASSERT_EQ(node->calls.size(), 3u);
    EXPECT_TRUE(node->calls[1].equals(GNPoint(5, 2)));
    EXPECT_TRUE(node->calls[2].equals(GNPoint(5, 6)));
    float x = 0, y = 0;
    node->getPosition(&x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
}

TEST_F(GNNodeTest, DestroyedParentOrphansSurvivingChildrenWithoutExit) {
    // Built with new and without autorelease, so the single release further down destroys it at
    // once, while the child lives on through its own reference.
    auto* parent = new ProbeNode(&log, "P");
    ProbeNode* child = ProbeNode::create(&log, "C");
    child->retain();
    parent->addChild(child);
    parent->onEnter();
    log.clear();
    parent->release();
    // The parent pointer must be cleared, since it would otherwise dangle. The empty log shows
    // that the child got no exit and still counts as running.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(log.empty());
    // Ends the running state by hand, because the parent's destruction did not.
    child->onExit();
    child->release();
}

TEST_F(GNNodeTest, UpdatesRunOnlyWhileTheNodeIsRunning) {
    InspectableNode* node = InspectableNode::create();
    node->scheduleUpdate();
    // Both the update and the timer are registered before the node has entered, so they start out
    // paused and the first scheduler step reaches neither.
    node->schedule(gnScheduleSelector(&InspectableNode::tick));
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 0);

    node->onEnter();
    scheduler()->update(0.1f);
    scheduler()->update(0.2f);
    EXPECT_EQ(node->updates, 2);
    // A timer's first update only starts it.
    ASSERT_EQ(node->ticks.size(), 1u);
    // The step of 0.1 started the timer and the step of 0.2 fired it, so only 0.2 is reported.
    EXPECT_FLOAT_EQ(node->ticks[0], 0.2f);

    node->onExit();
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 2);

    // Cleanup removes the registrations themselves. Entering again would resume anything merely
    // paused, so the unchanged counts prove that nothing was left.
    node->cleanup();
    node->onEnter();
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(node->ticks.size(), 1u);
}

TEST_F(GNNodeTest, UpdateFeedsTheScriptHandlerAndTheComponents) {
    kmtest::ScopedScriptEngine engine;
    GNNode* node = GNNode::create();
    NotingComponent* component = NotingComponent::create("c");
    EXPECT_TRUE(node->addComponent(component));
    EXPECT_EQ(node->getComponent("c"), component);
    // One scheduler step has to reach both receivers: the script handler 42 and the component,
    // each with the same dt of 0.25.
    node->scheduleUpdateWithPriorityLua(42, 0);
    node->onEnter();
    scheduler()->update(0.25f);
    ASSERT_EQ(engine->schedules.size(), 1u);
    EXPECT_EQ(engine->schedules[0].handler, 42);
    EXPECT_FLOAT_EQ(engine->schedules[0].dt, 0.25f);
    EXPECT_EQ(engine->schedules[0].node, node);
    EXPECT_EQ(component->updates, std::vector<float>{0.25f});

    // Ending the update also gives the handler back to the engine and resets the node's number to
    // 0, which stands for no handler.
    node->unscheduleUpdate();
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{42});
    EXPECT_EQ(node->getUpdateScriptHandler(), 0);
    node->cleanup();
}

TEST_F(GNNodeTest, ScriptHandlersAreHandedBackWhenReplacedOrDestroyed) {
    kmtest::ScopedScriptEngine engine;
    auto* node = new GNNode();
    node->registerScriptHandler(5);
    // Replacing a handler returns the old one at once. The new one follows when the node is
    // destroyed, so each is handed back exactly once.
    node->registerScriptHandler(6);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{5});
    node->release();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{5, 6}));
}

TEST_F(GNNodeTest, SwitchingSchedulerOrActionManagerDropsWhatTheOldOneHeld) {
    InspectableNode* node = InspectableNode::create();
    // The node must be running: a paused update would not be called by the old scheduler either,
    // and the check for zero updates would mean nothing.
    node->onEnter();
    node->scheduleUpdate();
    node->runAction(CountingAction::create());
    auto* otherScheduler = new GNScheduler();
    auto* otherManager = new GNActionManager();

    node->setScheduler(otherScheduler);
    node->setActionManager(otherManager);
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getScheduler(), otherScheduler);
    EXPECT_EQ(node->getActionManager(), otherManager);

    // Puts the director's pair back before the test gives up its references, so the node no longer
    // refers to the two local objects when they are released.
    node->setScheduler(scheduler());
    node->setActionManager(actionManager());
    otherScheduler->release();
    otherManager->release();
}

TEST_F(GNNodeTest, DescriptionNamesTheTag) {
    GNNode* node = GNNode::create();
    node->setTag(12);
    EXPECT_STREQ(node->description(), "<GNNode | Tag = 12>");
}

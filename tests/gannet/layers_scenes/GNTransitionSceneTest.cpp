/*
 * Tests the base class of the transitions through WaitingTransition, which adds nothing visual: it
 * waits for its duration, logs T:finish and calls finish(). Probe scenes write their life-cycle
 * calls and draws into the same log, so the order of events on both sides of the switch can be
 * compared as one list. A transition takes the running scene as its out scene when it is created,
 * so most tests run A and step a frame before building one. Finishing and switching are separate
 * steps: finish() resets the scenes, and a later frame makes the in scene the running one.
 */
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/GNTransitionSceneOriented.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ProbeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using ProbeScene = kmtest::Probe<GNScene>;

// The simplest transition: waits for its duration, then finishes. It records when it finishes.
class WaitingTransition : public GNTransitionScene {
public:
    // The log is set before initialisation. If that fails, the half-built object is released here
    // and null returned; otherwise it goes to the autorelease pool, and the caller must hand it on
    // or retain it before the pool drains.
    static WaitingTransition* create(float duration, GNScene* scene, std::vector<std::string>* log) {
        auto* transition = new WaitingTransition();
        transition->mLog = log;
        if (!transition->initWithDuration(duration, scene)) {
            transition->release();
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }

    // The base class goes first, since it brings the in scene on stage and turns touches off. The
    // delay then runs on the transition itself, so it stops if the transition is removed early.
    void onEnter() override {
        GNTransitionScene::onEnter();
        runAction(GNSequence::create(
            GNDelayTime::create(mDuration),
            GNCallFunc::create(this, gnCallFuncSelector(&WaitingTransition::finishNow)), nullptr));
    }
    void finishNow() {
        // Logged before finish(), so the entry comes ahead of anything that finishing sets off in
        // the scenes.
        mLog->push_back("T:finish");
        finish();
    }
    // This and outScene() open protected state of the base class to the tests.
    bool inSceneOnTop() const { return mIsInSceneOnTop; }
    GNScene* outScene() const { return mOutScene; }

private:
    std::vector<std::string>* mLog = nullptr;
};

class GNTransitionSceneTest : public testing::Test {
protected:
    void TearDown() override {
        // The director goes first, so that it lets go of its scenes; objects still waiting in the
        // pools are released after that.
        kmtest::FrameStepper::shutDownDirector();
        GNPoolManager::purgePoolManager();
    }

    GNDirector* director() { return GNDirector::sharedDirector(); }
    ProbeScene* scene(const char* name) { return ProbeScene::create(&log, name); }
    bool touchesDispatched() { return director()->getTouchDispatcher()->isDispatchEvents(); }

    // The life-cycle calls logged since the last call, without the draws.
    std::vector<std::string> takeCalls() {
        // Draws are left out because their number depends on how many frames were stepped. The log
        // is then emptied, draws included, so the next call reports new entries only.
        std::vector<std::string> calls;
        for (const std::string& entry : log) {
            if (entry.find(":draw") == std::string::npos) {
                calls.push_back(entry);
            }
        }
        log.clear();
        return calls;
    }

    // Steps frames until the transition has finished (at most two seconds); the frames are counted.
    int stepUntilFinished() {
        int frames = 0;
        // 120 frames make two seconds at a sixtieth of a second each, so a transition that never
        // finishes ends in a failed expectation, not an endless loop. A T:finish left in the log
        // from earlier would stop this at once with 0.
        while (frames < 120 && std::find(log.begin(), log.end(), "T:finish") == log.end()) {
            stepper.step();
            ++frames;
        }
        return frames;
    }

    kmtest::FrameStepper stepper;
    std::vector<std::string> log;
};

} // namespace

TEST_F(GNTransitionSceneTest, ReplacingThroughATransitionRunsBothScenesLifeCycles) {
    ProbeScene* a = scene("A");
    a->retain(); // looked at after the switch has let it go
    director()->runWithScene(a);
    // runWithScene takes effect with a frame. Stepping here makes A the running scene, and its
    // entry calls are then thrown away.
    stepper.step();
    takeCalls();

    // Held by the transition from here on: the frame's pool drain would take an unheld scene.
    ProbeScene* b = scene("B");
    director()->replaceScene(WaitingTransition::create(0.1f, b, &log));
    stepper.step();
    // A has just begun to leave and B has just begun to enter. A's exit and B's enterDone are held
    // back until the switch, because both scenes are on stage in between.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A:exitStart", "B:enter"}));
    EXPECT_FALSE(touchesDispatched()) << "no touches while a transition runs";

    stepUntilFinished();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"T:finish"});
    ASSERT_NE(director()->getRunningScene(), b) << "finish does not switch at once";
    // finish() has already hidden A and shown B, although the transition is still the running
    // scene.
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    stepper.step(); // the scheduler pass that fires the switch, and the switch itself
    EXPECT_EQ(director()->getRunningScene(), b);
    // A leaves before B is told that its entrance is complete, and A's cleanup comes last because
    // a replaced scene is not coming back.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A:exit", "B:enterDone", "A:cleanup"}));
    EXPECT_TRUE(touchesDispatched());
    EXPECT_TRUE(a->isVisible()) << "the out scene can be shown again later";
    a->release();
}

TEST_F(GNTransitionSceneTest, FinishResetsBothScenes) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    stepper.step();
    ProbeScene* b = scene("B");
    for (GNScene* s : {static_cast<GNScene*>(a), static_cast<GNScene*>(b)}) {
        // These values all differ from the defaults, so each reset below is seen to happen. Both
        // scenes are changed because an effect may leave either of them moved, scaled, turned or
        // with a shifted camera.
        s->setPosition(GNPoint(30.0f, 40.0f));
        s->setScale(2.0f);
        s->setRotation(45.0f);
        s->getCamera()->setEyeXYZ(1.0f, 2.0f, 3.0f);
    }
    // B starts hidden, so finding it visible later proves that finish() showed it.
    b->setVisible(false);
    director()->replaceScene(WaitingTransition::create(0.05f, b, &log));
    stepUntilFinished();
    for (GNScene* s : {static_cast<GNScene*>(a), static_cast<GNScene*>(b)}) {
        EXPECT_TRUE(s->getPosition().equals(GNPoint(0.0f, 0.0f)));
        EXPECT_EQ(s->getScaleX(), 1.0f);
        EXPECT_EQ(s->getRotationX(), 0.0f);
        EXPECT_FALSE(s->getCamera()->isDirty());
    }
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(GNTransitionSceneTest, APushedTransitionDoesNotCleanUpTheOutScene) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    stepper.step();
    director()->pushScene(WaitingTransition::create(0.05f, scene("B"), &log));
    stepUntilFinished();
    stepper.step();
    const std::vector<std::string> calls = takeCalls();
    // A remains on the stack under the pushed scene, so its actions and timers must survive; it
    // exits but is not cleaned up.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "A:cleanup"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "A:exit"), calls.end());
}

TEST_F(GNTransitionSceneTest, CanBeTheFirstScene) {
    ProbeScene* b = scene("B");
    WaitingTransition* transition = WaitingTransition::create(0.05f, b, &log);
    ASSERT_NE(transition, nullptr);
    // No scene is running yet, so there is nothing to take as the out scene. The substitute lets
    // the rest of the transition work without null checks.
    EXPECT_NE(transition->outScene(), nullptr) << "a fresh empty scene stands in for the out scene";
    director()->runWithScene(transition);
    stepUntilFinished();
    stepper.step();
    EXPECT_EQ(director()->getRunningScene(), b);
}

TEST_F(GNTransitionSceneTest, DrawsTheInSceneOverTheOutScene) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    stepper.step();
    WaitingTransition* transition = WaitingTransition::create(1.0f, scene("B"), &log);
    EXPECT_TRUE(transition->inSceneOnTop());
    director()->replaceScene(transition);
    stepper.step();
    // Drops the entries of the frame that brought the transition in, so that the list below is
    // exactly one frame's drawing. What is drawn later covers what came before, hence A and then
    // B.
    log.clear();
    stepper.step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:draw", "B:draw"}));
}

TEST_F(GNTransitionSceneTest, TouchesComeBackWhenAnUnfinishedTransitionIsReplaced) {
    director()->runWithScene(scene("A"));
    stepper.step();
    // Five seconds is far longer than the single frame stepped, so the transition is replaced
    // while running and finish() is not called. Touches must then come back by way of its exit.
    director()->replaceScene(WaitingTransition::create(5.0f, scene("B"), &log));
    stepper.step();
    EXPECT_FALSE(touchesDispatched());
    director()->replaceScene(scene("C"));
    stepper.step();
    EXPECT_TRUE(touchesDispatched());
}

TEST_F(GNTransitionSceneTest, InSceneThatIsTheRunningSceneIsReportedButRuns) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    stepper.step();
    kmtest::LogCapture capture;
    WaitingTransition* transition = WaitingTransition::create(0.05f, a, &log);
    // The report is not fatal: creation goes on, and the same scene plays both parts.
    EXPECT_EQ(capture.take(),
              "Gannet: Error: Assert failed: Incoming scene must be different from the outgoing scene\n");
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    stepUntilFinished();
    stepper.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    // finish() hides the out scene and shows the in scene. Here both are A, which must still end
    // up visible.
    EXPECT_TRUE(a->isVisible());
}

TEST_F(GNTransitionSceneTest, MissingInSceneIsRejected) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNTransitionScene::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Argument scene must be non-nil\n");
}

TEST_F(GNTransitionSceneTest, OrientedTransitionIsCreatedWithItsScene) {
    GNTransitionSceneOriented* oriented =
        GNTransitionSceneOriented::create(1.0f, scene("B"), kGNTransitionOrientationRightOver);
    ASSERT_NE(oriented, nullptr);
    EXPECT_NE(dynamic_cast<GNTransitionScene*>(oriented), nullptr);
}

TEST_F(GNTransitionSceneTest, ACutShortTransitionTakesItsIncomingSceneOffStageUnfinished) {
    // The incoming scene came on stage with the transition; one that never finished its entrance must not
    // stay entered (registered with input managers and the like) once the transition is gone.
    struct Case {
        const char* name;
        // Picks the way the transition is cut short: shutting the director down, or replacing the
        // running scene with C.
        bool directorEnds;
    };
    for (const Case& c : {Case{"another scene replaces the transition", false}, Case{"the director ends", true}}) {
        SCOPED_TRACE(c.name);
        director()->runWithScene(scene("A"));
        stepper.step();
        ProbeScene* b = scene("B");
        b->retain(); // looked at after the transition has let it go
        director()->replaceScene(WaitingTransition::create(5.0f, b, &log));
        stepper.step();
        // Discards B's enter, so what is collected later is what the early end caused.
        takeCalls();
        if (c.directorEnds) {
            kmtest::FrameStepper::shutDownDirector();
        } else {
            director()->replaceScene(scene("C"));
            stepper.step();
        }
        std::vector<std::string> calls;
        for (const std::string& call : takeCalls()) {
            // rfind with start 0 can match at the front alone, so this keeps B's entries and drops
            // those of A and C.
            if (call.rfind("B:", 0) == 0) {
                calls.push_back(call);
            }
        }
        // B gets the full leaving sequence exactly once, in this order, even though its enterDone
        // never came.
        EXPECT_EQ(calls, (std::vector<std::string>{"B:exitStart", "B:exit", "B:cleanup"}));
        EXPECT_FALSE(b->isRunning());
        b->release();
        // Gives the second case a fresh director and empty pools. In the case that already ended
        // the director, this is a repeated call.
        kmtest::FrameStepper::shutDownDirector();
        GNPoolManager::purgePoolManager();
    }
}

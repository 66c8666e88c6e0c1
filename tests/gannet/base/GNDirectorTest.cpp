/*
 * Drives the shared director one frame at a time on a clock the tests control, and compares what
 * it did with what was expected. Probe scenes and nodes write their life-cycle calls and draws
 * into the fixture's log, so the order of enter, exit, cleanup and draw can be checked as a list
 * of strings. A typical test requests a change, steps a frame and then reads the log, because most
 * scene changes wait for the next frame. The director outlives a single case, so tables that need
 * a fresh one shut it down at the end of each pass.
 */
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNServiceHooks.h"
#include "gannet/base/GNString.h"
#include "gannet/base/GNUndrawnFrameObserver.h"
#include "gannet/base/TypeInfo.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/textures/GNTexture2D.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ProbeNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;

namespace {

using ProbeScene = kmtest::Probe<GNScene>;
using ProbeTransition = kmtest::Probe<GNTransitionScene>;

// The scene stack has no public getter; a subclass may name the protected member.
struct StackAccess : GNDirector {
    // The member is declared in GNDirector, so this is a pointer to a member of GNDirector and
    // works on the shared director without a cast.
    static constexpr GNRetained<GNArray> GNDirector::*member = &StackAccess::mScenesStack;
};

// The members are public because the lambdas in the scene table reach them through a
// GNDirectorTest reference, which protected access would not allow from inside a test's derived
// class.
class GNDirectorTest : public testing::Test {
public:
    // Probes are given its address. It is declared before the stepper, so it is destroyed after
    // it.
    std::vector<std::string> log;
    kmtest::FrameStepper stepper;

    GNDirector* director() { return GNDirector::sharedDirector(); }
    // The scene is autoreleased: unless the director or the test retains it, it is gone after the
    // next main loop.
    ProbeScene* scene(const char* name) { return ProbeScene::create(&log, name); }

    // The life-cycle calls logged since the last call, without the draws.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        for (const std::string& entry : log) {
            if (entry.find(":draw") == std::string::npos) {
                calls.push_back(entry);
            }
        }
        // The draws that were skipped are dropped too, so the next call starts from an empty log.
        log.clear();
        return calls;
    }
    std::vector<GNScene*> stack() {
        std::vector<GNScene*> scenes;
        // Index 0 is the bottom of the stack, the first scene that was run. The array hands out
        // plain objects, hence the cast below.
        GNArray* array = director()->*StackAccess::member;
        for (uint32_t i = 0; i < array->count(); ++i) {
            scenes.push_back(static_cast<GNScene*>(array->objectAtIndex(i)));
        }
        return scenes;
    }
};

// A plain function has nowhere to keep a count, so it lives here for the whole program; a test has
// to set it to zero before use.
int tasksRun = 0;
void countTask() {
    ++tasksRun;
}

// Counts its per-frame updates.
class UpdateCounter : public GNNode {
public:
    void update(float) override { ++updates; }
    int updates = 0;
};

} // namespace

// Each case starts the animation, which sets the time to measure from, then moves the clock and
// draws one frame.
TEST_F(GNDirectorTest, DeltaTimeCases) {
    struct Case {
        const char* name;
        std::function<void(kmtest::FrameStepper&, GNDirector*)> beforeFrame;
        float expected;
    };
    const Case cases[] = {
        {"time since startAnimation", [](auto& s, auto*) { s.advanceClock(0.25); }, 0.25f},
        {"a clock that goes backwards gives 0", [](auto& s, auto*) { s.advanceClock(-1.5); }, 0.0f},
        {"a 10 s gap is passed on whole", [](auto& s, auto*) { s.advanceClock(10.0); }, 10.0f},
        {"forced zero",
         [](auto& s, auto* d) {
             // The clock moves on by half a second as well, so a result of 0 shows that the flag
             // outweighs the measured time.
             d->setNextDeltaTimeZero(true);
             s.advanceClock(0.5);
         },
         0.0f},
        {"a failing clock gives 0",
         [](auto& s, auto*) {
             // The time has passed before the clock fails, so 0 means that no reading was made up
             // for it.
             s.advanceClock(0.5);
             s.setClockFails(true);
         },
         0.0f},
        {"time since resume",
         [](auto& s, auto* d) {
             d->pause();
             s.advanceClock(5.0);
             // Resuming sets a new starting point: of the 5.125 s that pass in all, only the last
             // 0.125 s count.
             d->resume();
             s.advanceClock(0.125);
         },
         0.125f},
    };
    for (const Case& c : cases) {
        GNDirector* d = director();
        d->startAnimation();
        c.beforeFrame(stepper, d);
        // Draws directly instead of stepping, because a step would move the clock on by its own
        // frame time.
        d->drawScene();
        EXPECT_FLOAT_EQ(d->getDeltaTime(), c.expected) << c.name;
        // The failure belongs to the stepper, not to the director, so shutting the director down
        // would not clear it for the next case.
        stepper.setClockFails(false);
        kmtest::FrameStepper::shutDownDirector();
    }
}

TEST_F(GNDirectorTest, DeltaTimeFlagsAndFailuresLastOneFrame) {
    director()->startAnimation();
    director()->setNextDeltaTimeZero(true);
    stepper.advanceClock(0.5);
    director()->drawScene();
    EXPECT_FALSE(director()->isNextDeltaTimeZero());
    // The frame that was forced to zero still moved the last update on; otherwise this one would
    // report 0.5 + 0.1 = 0.6.
    stepper.advanceClock(0.1);
    director()->drawScene();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.1f);

    // A failed reading leaves the last update alone, so the next frame gets the whole time.
    stepper.setClockFails(true);
    // This 0.2 s falls into the failed frame and is added to the 0.2 s after it, which gives 0.4.
    stepper.advanceClock(0.2);
    director()->drawScene();
    stepper.setClockFails(false);
    stepper.advanceClock(0.2);
    director()->drawScene();
    EXPECT_NEAR(director()->getDeltaTime(), 0.4f, 1e-6f);
}

// Both requests come before any frame, so the later one decides which scene is entered. The first
// stays at the bottom of the stack without a single call.
TEST_F(GNDirectorTest, PushedSceneBeforeTheFirstFrameHidesTheFirst) {
    ProbeScene* a = scene("A");
    ProbeScene* b = scene("B");
    director()->runWithScene(a);
    director()->pushScene(b);
    EXPECT_EQ(stack(), (std::vector<GNScene*>{a, b}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    stepper.step();
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"B:enter", "B:enterDone"}));
}

TEST_F(GNDirectorTest, SceneChangesTakeEffectAtTheNextFrame) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        // Takes the whole fixture, so a case can step frames, clear the log and create scenes
        // before the change it is about.
        std::function<void(GNDirectorTest&)> change;
        Calls expected;
        const char* runningAfter;
    };
    const Case cases[] = {
        {"replace exits and cleans the old scene",
         [](GNDirectorTest& t) { t.director()->replaceScene(t.scene("B")); },
         {"A:exitStart", "A:exit", "A:cleanup", "B:enter", "B:enterDone"},
         "B"},
        {"push suspends without cleanup",
         [](GNDirectorTest& t) { t.director()->pushScene(t.scene("B")); },
         {"A:exitStart", "A:exit", "B:enter", "B:enterDone"},
         "B"},
        {"push then pop returns to the first scene and cleans the popped one",
         [](GNDirectorTest& t) {
             t.director()->pushScene(t.scene("B"));
             t.stepper.step();
             // Drops the calls of the push, so that the comparison sees those of the pop alone.
             t.takeCalls();
             t.director()->popScene();
         },
         {"B:exitStart", "B:exit", "B:cleanup", "A:enter", "A:enterDone"},
         "A"},
        {"a transition takes over without the director exiting the old scene",
         [](GNDirectorTest& t) { t.director()->replaceScene(ProbeTransition::create(&t.log, "T")); },
         {"T:enter", "T:enterDone"},
         "T"},
        {"a scene handed over by a transition is not entered by the director",
         [](GNDirectorTest& t) {
             t.director()->replaceScene(ProbeTransition::create(&t.log, "T"));
             t.stepper.step();
             t.takeCalls();
             // The transition itself is expected to have entered the scene it hands over. The
             // director therefore exits and cleans the transition but logs nothing for B.
             t.director()->replaceScene(t.scene("B"));
         },
         {"T:exitStart", "T:exit", "T:cleanup"},
         "B"},
        {"the last of several changes wins",
         [](GNDirectorTest& t) {
             // B is replaced before a frame has run, so it must not appear in the calls at all.
             t.director()->replaceScene(t.scene("B"));
             t.director()->replaceScene(t.scene("C"));
         },
         {"A:exitStart", "A:exit", "A:cleanup", "C:enter", "C:enterDone"},
         "C"},
    };
    for (const Case& c : cases) {
        // Each case begins with A running and its enter calls already taken out of the log.
        director()->runWithScene(scene("A"));
        stepper.step();
        takeCalls();
        c.change(*this);
        // The change is still pending here, so a scene must be running until the next step.
        ASSERT_NE(director()->getRunningScene(), nullptr);
        stepper.step();
        EXPECT_EQ(takeCalls(), c.expected) << c.name;
        auto* running = dynamic_cast<kmtest::Probe<GNScene>*>(director()->getRunningScene());
        // The two probe types are separate instances of the template and neither derives from the
        // other, so each needs its own cast.
        auto* runningTransition = dynamic_cast<ProbeTransition*>(director()->getRunningScene());
        const std::string runningName =
            running ? running->name() : (runningTransition ? runningTransition->name() : "none");
        EXPECT_EQ(runningName, c.runningAfter) << c.name;
        // Shutting down exits the running scene and so writes to the log; it has to be cleared
        // after that, not before.
        kmtest::FrameStepper::shutDownDirector();
        log.clear();
    }
}

TEST_F(GNDirectorTest, ReplacedSceneIsReleased) {
    ProbeScene* a = scene("A");
    // The test's own reference keeps the scene alive, so its count can still be read once the
    // director has let go.
    a->retain();
    director()->runWithScene(a);
    stepper.step();
    EXPECT_EQ(a->retainCount(), 3u) << "the test, the stack and the running-scene reference";
    director()->replaceScene(scene("B"));
    // Replacing takes A off the stack at once, from 3 to 2. The running-scene reference goes with
    // the next frame, from 2 to 1.
    EXPECT_EQ(a->retainCount(), 2u);
    stepper.step();
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
}

TEST_F(GNDirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextMainLoop) {
    director()->runWithScene(scene("A"));
    stepper.step(2);
    takeCalls();
    director()->popScene();
    // The old director is still there: popping the last scene only asks for the end, and the main
    // loop carries it out.
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    // A direct frame before the purge must not switch to the popped scene.
    director()->drawScene();
    EXPECT_TRUE(takeCalls().empty());
    director()->mainLoop();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A:exitStart", "A:exit", "A:cleanup"}));
    // The next use makes a fresh director.
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(GNDirectorTest, SceneThatIsPoppedBeforeItRunsIsNeverEntered) {
    director()->runWithScene(scene("A"));
    {
        // Keeps what popScene reports out of the test's output; the text is not checked here.
        kmtest::LogCapture capture;
        director()->popScene();
    }
    // A frame drawn before the purge (the view draws one after a layout) must not switch to it.
    director()->drawScene();
    director()->mainLoop();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(director()->getTotalFrames(), 0u) << "purged";
}

TEST_F(GNDirectorTest, PopToRootSceneExitsTheRunningSceneOnlyOnce) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    director()->pushScene(scene("B"));
    director()->pushScene(scene("C"));
    // Three scenes are on the stack, but this first frame enters only C.
    stepper.step();
    takeCalls();

    // The exit and cleanup calls come at once, not with the next frame. B was never entered, so it
    // is cleaned without being exited.
    director()->popToRootScene();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"C:exitStart", "C:exit", "C:cleanup", "B:cleanup"}));
    EXPECT_EQ(stack(), std::vector<GNScene*>{a});
    stepper.step();
    // The step must not repeat the exit calls of C; A is entered here for the first time.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A:enter", "A:enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), a);
}

TEST_F(GNDirectorTest, PopToSceneStackLevelBounds) {
    ProbeScene* a = scene("A");
    ProbeScene* b = scene("B");
    director()->runWithScene(a);
    director()->pushScene(b);
    stepper.step();
    takeCalls();
    // Two scenes are on the stack, so level 2 is its present height and 5 lies above it. Neither
    // leaves anything to pop, and a negative level is ignored as well.
    director()->popToSceneStackLevel(2);
    director()->popToSceneStackLevel(5);
    director()->popToSceneStackLevel(-1);
    EXPECT_EQ(stack(), (std::vector<GNScene*>{a, b}));
    EXPECT_TRUE(takeCalls().empty());

    // Level 0 leaves no scene at all, which ends the director like popping the last one. A was
    // never entered and logs nothing.
    director()->popToSceneStackLevel(0);
    stepper.step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"B:exitStart", "B:exit", "B:cleanup"}));
    EXPECT_EQ(director()->getTotalFrames(), 0u) << "purged";
}

// A failed check is logged and the call returns, so the tests can go on and look at the state it
// left behind.
TEST_F(GNDirectorTest, SceneOperationsReportMisuseAndStaySafe) {
    struct Case {
        const char* name;
        std::function<void(GNDirector*)> call;
        const char* message;
    };
    const Case cases[] = {
        {"run with null", [](GNDirector* d) { d->runWithScene(nullptr); },
         "This command can only be used to start the GNDirector. There is already a scene present."},
        {"push null", [](GNDirector* d) { d->pushScene(nullptr); }, "the scene should not null"},
        {"pop without scenes", [](GNDirector* d) { d->popScene(); }, "running scene should not null"},
        {"pop to root without scenes", [](GNDirector* d) { d->popToRootScene(); },
         "A running Scene is needed"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        c.call(director());
        // The whole captured text is compared to the letter, so a second message or a change of
        // wording in the director fails the case.
        EXPECT_EQ(capture.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n") << c.name;
        EXPECT_TRUE(stack().empty()) << c.name;
    }
    stepper.step();
    EXPECT_EQ(director()->getRunningScene(), nullptr);

    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    stepper.step();
    // Covers both calls below, so their messages have to arrive in this order.
    kmtest::LogCapture capture;
    director()->replaceScene(nullptr);
    director()->runWithScene(scene("X"));
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: the scene should not be null\n"
                              "Gannet: Error: Assert failed: m_pRunningScene should be null\n");
    EXPECT_EQ(stack().front(), a);
}

TEST_F(GNDirectorTest, ReplaceSceneWithoutAnySceneStartsTheStack) {
    ProbeScene* a = scene("A");
    {
        kmtest::LogCapture capture;
        // The misuse is reported, yet the scene is still accepted and becomes the first of the
        // stack.
        director()->replaceScene(a);
        EXPECT_EQ(capture.take(),
                  "Gannet: Error: Assert failed: Use runWithScene: instead to start the director\n");
    }
    // The main loop idles until the animation is started, and this test did not go through
    // runWithScene, which would have done that.
    director()->startAnimation();
    stepper.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A:enter", "A:enterDone"}));
}

TEST_F(GNDirectorTest, PauseStopsTasksAndUpdatesButFramesGoOn) {
    tasksRun = 0;
    setMainThreadTaskRunner(&countTask);
    auto* counter = new UpdateCounter();
    // Priority 0 and not paused, so the counter gets one update in each frame that runs the
    // scheduler.
    director()->getScheduler()->scheduleUpdateForTarget(counter, 0, false);
    director()->runWithScene(scene("A"));
    stepper.step();
    EXPECT_EQ(tasksRun, 1);
    EXPECT_EQ(counter->updates, 1);

    const double interval = director()->getAnimationInterval();
    director()->pause();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    // A second pause must change nothing. If it saved the slow 0.25 s as the interval to return
    // to, the check after resume would fail.
    director()->pause();
    stepper.step(3);
    EXPECT_EQ(tasksRun, 1);
    EXPECT_EQ(counter->updates, 1);
    // One frame before the pause and three during it: frames are counted although no task or
    // update ran.
    EXPECT_EQ(director()->getTotalFrames(), 4u);

    director()->resume();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), interval);
    EXPECT_FALSE(director()->isPaused());
    stepper.step();
    EXPECT_EQ(tasksRun, 2);
    EXPECT_EQ(counter->updates, 2);

    // The task runner is not tied to this test, so it is taken out again before other tests run.
    setMainThreadTaskRunner(nullptr);
    // Taken out before the test gives up its reference, so that no later frame updates a deleted
    // node.
    director()->getScheduler()->unscheduleUpdateForTarget(counter);
    counter->release();
}

TEST_F(GNDirectorTest, StoppedAnimationIdlesTheMainLoop) {
    director()->runWithScene(scene("A"));
    stepper.step();
    director()->stopAnimation();
    stepper.step(2);
    // Still 1, from the step before the stop; the two idle steps add nothing.
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    stepper.step();
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    // Starting again resets the time to measure from, so the idle steps are not included in this
    // frame.
    EXPECT_NEAR(director()->getDeltaTime(), stepper.dt(), 1e-6);
}

TEST_F(GNDirectorTest, MainLoopDrainsWhatTheFrameAutoreleased) {
    struct Flagged : GNObject {
        // The flag is borrowed and must outlive the object, whose destructor sets it.
        explicit Flagged(bool* gone) : mGone(gone) {}
        ~Flagged() override { *mGone = true; }
        bool* mGone;
    };
    bool gone = false;
    director()->startAnimation();
    (new Flagged(&gone))->autorelease();
    // The pool holds the one reference to the object, so draining it after the frame destroys the
    // object and sets the flag.
    stepper.step();
    EXPECT_TRUE(gone);
}

TEST_F(GNDirectorTest, NotificationNodeIsDrawnOverTheScene) {
    director()->runWithScene(scene("A"));
    GNNode* overlay = kmtest::ProbeNode::create(&log, "N");
    director()->setNotificationNode(overlay);
    // One reference belongs to the director and one to the autorelease pool, which is not drained
    // until the step.
    EXPECT_EQ(overlay->retainCount(), 2u);
    stepper.step();
    // Reads the log directly because takeCalls would drop the draws. The node is drawn last and
    // gets no enter call.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:enterDone", "A:draw", "N:draw"}));
    director()->setNotificationNode(nullptr);
    EXPECT_EQ(director()->getNotificationNode(), nullptr);
}

// Logs each undrawn frame; may run a change of the observers when told.
struct LoggingObserver : GNUndrawnFrameObserver {
    LoggingObserver(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // Logs before running the callback, so the observer's own entry stands ahead of whatever the
    // callback causes.
    void frameLeftUndrawn() override {
        log->push_back(name + ":undrawn");
        if (onCall) {
            onCall();
        }
    }
    std::vector<std::string>* log;
    std::string name;
    // Empty unless a test sets it, which is why it is checked before the call.
    std::function<void()> onCall;
};

TEST_F(GNDirectorTest, UndrawnFramesTellTheirObserversAfterTheSceneChangeInsteadOfDrawing) {
    LoggingObserver x(&log, "X");
    LoggingObserver y(&log, "Y");
    director()->runWithScene(scene("A"));
    director()->addUndrawnFrameObserver(&x);
    // Adding the same observer twice must not make it told twice, and the null added below is
    // ignored.
    director()->addUndrawnFrameObserver(&x);
    director()->addUndrawnFrameObserver(&y);
    director()->addUndrawnFrameObserver(nullptr);
    stepper.step();
    // This frame was drawn, so no observer is told.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:enterDone", "A:draw"}));
    log.clear();

    director()->setDrawsFrames(false);
    director()->replaceScene(scene("B"));
    stepper.step();
    EXPECT_FALSE(director()->drewLastFrame());
    // Without drawing, the scene change still happens in full. The observers then take the place
    // of B:draw, in the order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"A:exitStart", "A:exit", "A:cleanup", "B:enter", "B:enterDone",
                                             "X:undrawn", "Y:undrawn"}));
    log.clear();

    // One taken out by another in the same frame is not told any more.
    x.onCall = [this, &y] { director()->removeUndrawnFrameObserver(&y); };
    // X removes Y while the observers are being told, so Y misses even this frame. In the second
    // step the removal is repeated on an observer already gone and has no effect.
    stepper.step();
    stepper.step();
    EXPECT_EQ(log, (std::vector<std::string>{"X:undrawn", "X:undrawn"}));
    log.clear();

    // The observers are local variables, so both have to be out of the director before the test
    // returns; Y already is.
    director()->removeUndrawnFrameObserver(&x);
    stepper.step();
    EXPECT_TRUE(log.empty());
    director()->setDrawsFrames(true);
}

TEST_F(GNDirectorTest, StatisticsStepClearsTheDrawCounterOnlyWhenShown) {
    director()->startAnimation();
    g_uNumberOfDraws = 7;
    stepper.step();
    EXPECT_EQ(g_uNumberOfDraws, 7u);
    director()->setDisplayStats(true);
    stepper.step();
    // Stepping with the statistics shown resets the counter after use, so the 7 from above is
    // gone.
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    // The counter is a global variable, so it is put back to zero even if the check above failed.
    g_uNumberOfDraws = 0;
}

TEST_F(GNDirectorTest, FreshDirectorDefaults) {
    GNDirector* d = director();
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_FALSE(d->isPaused());
    EXPECT_EQ(d->getProjection(), kGNDirectorProjection3D);
    EXPECT_EQ(d->getOpenGLView(), nullptr);
    EXPECT_TRUE(d->getVisibleSize().equals(GNSizeZero));
    EXPECT_TRUE(d->getVisibleOrigin().equals(GNPointZero));
    EXPECT_NE(d->getScheduler(), nullptr);
    EXPECT_NE(d->getActionManager(), nullptr);
    EXPECT_NE(d->getTouchDispatcher(), nullptr);
    EXPECT_NE(d->getKeypadDispatcher(), nullptr);
    EXPECT_NE(d->getMouseDispatcher(), nullptr);
    EXPECT_NE(d->getAccelerometer(), nullptr);

    d->setContentScaleFactor(2.0f);
    // There is no view, so the window size is zero and stays zero at any scale: 0 * 2 = 0.
    EXPECT_TRUE(d->getWinSizeInPixels().equals(GNSizeZero));
    EXPECT_EQ(d->getContentScaleFactor(), 2.0f);

    GNScene* scene = GNScene::create();
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(scene->getAnchorPoint().equals(GNPoint(0.5f, 0.5f)));
    // A scene takes its size from the director's window size, which is zero here.
    EXPECT_TRUE(scene->getContentSize().equals(d->getWinSize()));
}

TEST_F(GNDirectorTest, SettingsAreReadFromTheConfiguration) {
    struct Case {
        const char* fps;
        const char* displayFps;
        const char* projection;
        double interval;
        bool displayStats;
        gnDirectorProjection expectedProjection;
        const char* logged;
    };
    const Case cases[] = {
        {"30", "true", "2d", 1.0 / 30.0, true, kGNDirectorProjection2D, ""},
        {"60", "false", "custom", 1.0 / 60.0, false, kGNDirectorProjectionCustom, ""},
        {"20", "0", "3d", 1.0 / 20.0, false, kGNDirectorProjection3D, ""},
        {"60", "false", "4d", 1.0 / 60.0, false, kGNDirectorProjection3D,
         "Gannet: Error: Assert failed: Invalid projection value\n"},
    };
    for (const Case& c : cases) {
        // The same director serves all cases, so each row has to override what the row before it
        // set.
        GNDirector* d = director();
        GNConfiguration* configuration = GNConfiguration::sharedConfiguration();
        configuration->setObject("gannet.fps", GNString::create(c.fps));
        configuration->setObject("gannet.display_fps", GNString::create(c.displayFps));
        configuration->setObject("gannet.gl.projection", GNString::create(c.projection));
        // Set on purpose, so that the check at the end of the pass shows setDefaultValues clearing
        // it.
        d->setNextDeltaTimeZero(true);
        kmtest::LogCapture capture;
        d->setDefaultValues();
        EXPECT_EQ(capture.take(), c.logged) << c.projection;
        // The interval is one divided by the configured rate, so 20 gives 0.05 s.
        EXPECT_DOUBLE_EQ(d->getAnimationInterval(), c.interval) << c.fps;
        EXPECT_EQ(d->isDisplayStats(), c.displayStats) << c.displayFps;
        EXPECT_EQ(d->getProjection(), c.expectedProjection) << c.projection;
        EXPECT_FALSE(d->isNextDeltaTimeZero());
    }
    // The purge takes the configuration with it, so the next director starts from the defaults.
    kmtest::FrameStepper::shutDownDirector();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(GNDirectorTest, TexturePixelFormatForImagesComesFromTheConfiguration) {
    struct Case {
        const char* value;
        GNTexture2DPixelFormat expected;
    };
    // An unknown name leaves the format as the case before set it.
    const Case cases[] = {
        {"rgba4444", kGNTexture2DPixelFormat_RGBA4444},
        {"rgba5551", kGNTexture2DPixelFormat_RGB5A1},
        {"bgr", kGNTexture2DPixelFormat_RGB5A1},
        {"rgba8888", kGNTexture2DPixelFormat_RGBA8888},
    };
    // The format is a setting of the texture class and is carried from row to row, so the order of
    // the rows matters. The last one leaves it at RGBA8888.
    for (const Case& c : cases) {
        GNConfiguration::sharedConfiguration()->setObject("gannet.texture.pixel_format_for_png",
                                                          GNString::create(c.value));
        director()->setDefaultValues();
        EXPECT_EQ(GNTexture2D::defaultAlphaPixelFormat(), c.expected) << c.value;
    }
}

TEST_F(GNDirectorTest, ServiceSettersKeepTheReferencesBalanced) {
    GNDirector* d = director();
    GNScheduler* original = d->getScheduler();
    // The director holds the single reference. Setting the same scheduler again must not release
    // it before retaining it, or it would be deleted while in use.
    d->setScheduler(original);
    EXPECT_EQ(original->retainCount(), 1u);
    auto* replacement = new GNScheduler();
    d->setScheduler(replacement);
    // One reference from new and one from the director. After the release below, the director is
    // the owner.
    EXPECT_EQ(replacement->retainCount(), 2u);
    replacement->release();
    EXPECT_EQ(d->getScheduler(), replacement);
}

TEST_F(GNDirectorTest, ClassTypeInfoIsTheHashOfTheTypeName) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // The value starts at 0; for each character it is multiplied by 16777619 and combined by
    // exclusive or with the upper-case code. So "a" and "A" both give 65, and "ab" gives
    // 1090545235 ^ 66 = 1090545169.
    const Case cases[] = {
        {"", 0u},
        {"a", 65u},
        {"A", 65u},
        {"ab", (65u * 16777619u) ^ 66u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gnHashCodeByString(c.text), c.expected) << c.text;
    }
    const uint32_t id = director()->getClassTypeInfo();
    // The text is the type name as the Itanium C++ ABI writes it, with each part preceded by its
    // length. Renaming the class or its namespace therefore changes the id.
    EXPECT_EQ(id, gnHashCodeByString("N6gannet10GNDirectorE"));
    // The same id must come back through the base interface, so callers that hold just a TypeInfo
    // pointer can identify the director.
    TypeInfo* asTypeInfo = director();
    EXPECT_EQ(asTypeInfo->getClassTypeInfo(), id);
}

/*
 * Runs the frame: reads the clock, steps the scheduler, switches to a waiting scene, visits the
 * running one and swaps the buffers. The scene calls edit the stack and note the result in
 * mNextScene; drawScene makes the switch through setNextScene, after the updates, so a scene may
 * ask for its own replacement from its update. In the same way end only raises a flag, and
 * purgeDirector does the tear-down. The scheduler, action manager and dispatchers are created in
 * init and let go in the destructor, between the scenes and the autorelease pools.
 */
#include "gannet/base/GNDirector.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDisplayLinkDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNServiceHooks.h"
#include "gannet/base/GNStatisticsImage.h"
#include "gannet/base/GNSteadyClock.h"
#include "gannet/base/GNUndrawnFrameObserver.h"
#include "gannet/draw_nodes/GNDrawingPrimitives.h"
#include "gannet/input/GNAccelerometer.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/label_nodes/GNLabelBMFont.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNNotificationCenter.h"
#include "gannet/support/GNUserDefault.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace gannet {

uint32_t g_uNumberOfDraws = 0;

namespace {

// Cleared by the destructor, so the next call of sharedDirector builds a fresh director.
GNDirector* sharedDirectorInstance = nullptr;
// Not owned, and not reset when a director is destroyed. Whoever installs a clock has to set
// another, or null for the steady one, before the clock goes away.
GNClock* installedClock = nullptr;

// Size of the statistics text buffer.
constexpr size_t kStatisticsTextSize = 10;
// The statistics labels change once this many seconds have gathered.
constexpr float kStatisticsInterval = 0.5f;
constexpr const char* kStatisticsTextureKey = "gn_fps_images";
constexpr uint32_t kStatisticsItemWidth = 12;
constexpr uint32_t kStatisticsItemHeight = 32;

// Bounded: a value too long for the statistics buffer is cut, never written past its end.
template <typename Value> void formatStatistic(char* buffer, const char* format, Value value) {
    // The size includes the terminator, so at most nine characters are kept: 12345678.9 in the
    // format %.1f becomes 12345678. with its last digit cut.
    if (std::snprintf(buffer, kStatisticsTextSize, format, value) < 0) {
        buffer[0] = '\0';
    }
}

// Null when the label cannot be made.
GNLabelAtlas* createStatisticsLabel(const char* text, GNTexture2D* texture, float scale) {
    auto* label = new GNLabelAtlas();
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, texture, kStatisticsItemWidth, kStatisticsItemHeight, '.')) {
        label->release();
        return nullptr;
    }
    label->setScale(scale);
    return label;
}

float secondsBetween(const gn_timeval& earlier, const gn_timeval& later) {
    // Subtracting the integers first spares the float from holding a whole clock value. From 10 s
    // 900000 us to 12 s 100000 us this gives 2 - 0.8 = 1.2, so a negative microsecond part needs
    // no borrow.
    const double seconds = static_cast<float>(later.tv_sec - earlier.tv_sec) +
                           static_cast<float>(later.tv_usec - earlier.tv_usec) / 1000000.0;
    return static_cast<float>(seconds);
}

} // namespace

GNDirector::GNDirector() = default;

GNDirector::~GNDirector() {
    releaseStatsLabels();
    // In this order, and before the pools go: releasing a scene may still autorelease.
    mRunningScene.reset();
    mNotificationNode.reset();
    mScenesStack.reset();
    mScheduler.reset();
    mActionManager.reset();
    mTouchDispatcher.reset();
    mKeypadDispatcher.reset();
    mMouseDispatcher.reset();
    mAccelerometer.reset();

    // Matches the push at the end of init. Objects autoreleased while the members above were let
    // go are released here.
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::purgePoolManager();

    delete mLastUpdate;
    mLastUpdate = nullptr;
    delete[] mFPS;
    mFPS = nullptr;

    // Destroying some other director must leave the shared one in place.
    if (sharedDirectorInstance == this) {
        sharedDirectorInstance = nullptr;
    }
}

GNDirector* GNDirector::sharedDirector() {
    if (!sharedDirectorInstance) {
        // Stored before init, so that anything init creates finds this director.
        sharedDirectorInstance = new GNDisplayLinkDirector();
        sharedDirectorInstance->init();
    }
    return sharedDirectorInstance;
}

void GNDirector::setClock(GNClock* clock) {
    installedClock = clock;
}

GNClock* GNDirector::getClock() {
    static GNSteadyClock steadyClock;
    return installedClock ? installedClock : &steadyClock;
}

bool GNDirector::readClock(gn_timeval* now) {
    return getClock()->now(now);
}

bool GNDirector::init() {
    setDefaultValues();

    mScenesStack.adopt(new GNArray());
    mFPS = new char[kStatisticsTextSize]();
    mLastUpdate = new gn_timeval();

    mScheduler.adopt(new GNScheduler());
    mActionManager.adopt(new GNActionManager());
    // Actions advance through the scheduler, which is why drawScene has no call of its own for the
    // action manager.
    mScheduler->scheduleUpdateForTarget(mActionManager, kGNPrioritySystem, false);

    mTouchDispatcher.adopt(new GNTouchDispatcher());
    mTouchDispatcher->init();
    mKeypadDispatcher.adopt(new GNKeypadDispatcher());
    mMouseDispatcher.adopt(new GNMouseDispatcher());
    mMouseDispatcher->init();
    mAccelerometer = std::make_unique<GNAccelerometer>();

    GNPoolManager::sharedPoolManager()->push();
    return true;
}

uint32_t GNDirector::getClassTypeInfo() {
    // The text of a typeid name is up to the compiler, so this number serves for comparisons
    // within one build and not for saved data.
    static const uint32_t classId = gnHashCodeByString(typeid(GNDirector).name());
    return classId;
}

void GNDirector::setDefaultValues() {
    GNConfiguration* configuration = GNConfiguration::sharedConfiguration();

    const double framesPerSecond = configuration->getNumber("gannet.fps", 60.0);
    // The interval is in seconds: 60 frames a second give 1/60, about 0.0167.
    mAnimationInterval = 1.0 / framesPerSecond;
    mOldAnimationInterval = mAnimationInterval;

    mDisplayStats = configuration->getBool("gannet.display_fps", false);

    const char* projection = configuration->getCString("gannet.gl.projection", "3d");
    if (projection && std::strcmp(projection, "3d") == 0) {
        mProjection = kGNDirectorProjection3D;
    } else if (projection && std::strcmp(projection, "2d") == 0) {
        mProjection = kGNDirectorProjection2D;
    } else if (projection && std::strcmp(projection, "custom") == 0) {
        mProjection = kGNDirectorProjectionCustom;
    } else {
        GNAssert(false, "Invalid projection value");
        mProjection = kGNDirectorProjectionDefault;
    }

    // Unlike the projection, an unknown word here raises no assertion: the texture format that was
    // already set stays in force.
    const char* pixelFormat = configuration->getCString("gannet.texture.pixel_format_for_png", "rgba8888");
    if (pixelFormat && std::strcmp(pixelFormat, "rgba8888") == 0) {
        GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA8888);
    } else if (pixelFormat && std::strcmp(pixelFormat, "rgba4444") == 0) {
        GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA4444);
    } else if (pixelFormat && std::strcmp(pixelFormat, "rgba5551") == 0) {
        GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGB5A1);
    }

    GNTexture2D::PVRImagesHavePremultipliedAlpha(
        configuration->getBool("gannet.texture.pvrv2_has_alpha_premultiplied", false));

    mNextDeltaTimeZero = false;
}

// Services

GNScheduler* GNDirector::getScheduler() {
    return mScheduler;
}

// Swaps the reference and schedules nothing: init registered the action manager with the first
// scheduler, and that registration does not move to the new one.
void GNDirector::setScheduler(GNScheduler* scheduler) {
    if (scheduler == mScheduler) {
        return;
    }
    mScheduler = scheduler;
}

GNActionManager* GNDirector::getActionManager() {
    return mActionManager;
}

void GNDirector::setActionManager(GNActionManager* actionManager) {
    if (actionManager == mActionManager) {
        return;
    }
    mActionManager = actionManager;
}

GNTouchDispatcher* GNDirector::getTouchDispatcher() {
    return mTouchDispatcher;
}

void GNDirector::setTouchDispatcher(GNTouchDispatcher* touchDispatcher) {
    if (touchDispatcher == mTouchDispatcher) {
        return;
    }
    mTouchDispatcher = touchDispatcher;
}

GNKeypadDispatcher* GNDirector::getKeypadDispatcher() {
    return mKeypadDispatcher;
}

void GNDirector::setKeypadDispatcher(GNKeypadDispatcher* keypadDispatcher) {
    mKeypadDispatcher = keypadDispatcher;
}

GNMouseDispatcher* GNDirector::getMouseDispatcher() {
    return mMouseDispatcher;
}

void GNDirector::setMouseDispatcher(GNMouseDispatcher* mouseDispatcher) {
    mMouseDispatcher = mouseDispatcher;
}

GNAccelerometer* GNDirector::getAccelerometer() {
    return mAccelerometer.get();
}

// Takes ownership and deletes the previous accelerometer. The comparison matters: resetting the
// holder to the pointer it already has would delete the object and keep its address.
void GNDirector::setAccelerometer(GNAccelerometer* accelerometer) {
    if (accelerometer != mAccelerometer.get()) {
        mAccelerometer.reset(accelerometer);
    }
}

float GNDirector::getDeltaTime() const {
    return mDeltaTime;
}

// Configuration

void GNDirector::setDisplayStats(bool displayStats) {
    mDisplayStats = displayStats;
    // Switching the statistics off keeps the labels, so switching them on again builds nothing
    // while both are there.
    if (mDisplayStats && (!mFPSLabel || !mSPFLabel)) {
        createStatsLabel();
    }
}

void GNDirector::setNextDeltaTimeZero(bool nextDeltaTimeZero) {
    mNextDeltaTimeZero = nextDeltaTimeZero;
}

GNSize GNDirector::getWinSize() const {
    return mWinSizeInPoints;
}

GNSize GNDirector::getWinSizeInPixels() const {
    // Worked out on each call, so a new scale factor shows at once: 480 by 320 points at factor 2
    // are 960 by 640 pixels.
    return GNSize(mWinSizeInPoints.width * mContentScaleFactor,
                  mWinSizeInPoints.height * mContentScaleFactor);
}

GNSize GNDirector::getVisibleSize() const {
    return mOpenGLView ? mOpenGLView->getVisibleSize() : GNSizeZero;
}

GNPoint GNDirector::getVisibleOrigin() const {
    return mOpenGLView ? mOpenGLView->getVisibleOrigin() : GNPointZero;
}

void GNDirector::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor != mContentScaleFactor) {
        mContentScaleFactor = scaleFactor;
    }
}

void GNDirector::setNotificationNode(GNNode* node) {
    mNotificationNode = node;
}

void GNDirector::setDelegate(GNDirectorDelegate* delegate) {
    mProjectionDelegate = delegate;
}

// Scenes

void GNDirector::runWithScene(GNScene* scene) {
    if (!gnCheck(
            scene != nullptr,
            "This command can only be used to start the GNDirector. There is already a scene present.")) {
        return;
    }
    GNAssert(mRunningScene == nullptr, "m_pRunningScene should be null");
    // This only queues the scene; setNextScene enters it during a later drawScene.
    pushScene(scene);
    startAnimation();
}

void GNDirector::pushScene(GNScene* scene) {
    if (!gnCheck(scene != nullptr, "the scene should not null")) {
        return;
    }
    // The covered scene stays on the stack and may be entered again after a pop, so it is to exit
    // without cleanup.
    mSendCleanupToScene = false;
    mScenesStack->addObject(scene);
    // mNextScene holds no reference; the stack keeps the scene alive until the switch. Of two
    // scenes pushed before the same switch, only the second is entered.
    mNextScene = scene;
}

void GNDirector::replaceScene(GNScene* scene) {
    GNAssert(mRunningScene != nullptr, "Use runWithScene: instead to start the director");
    if (!gnCheck(scene != nullptr, "the scene should not be null")) {
        return;
    }
    const uint32_t count = mScenesStack->count();
    // The outgoing scene leaves the stack for good, so setNextScene is told to clean it up after
    // its exit.
    mSendCleanupToScene = true;
    if (count == 0) {
        // Nothing to replace: the scene starts the stack.
        mScenesStack->addObject(scene);
    } else {
        // The stack's reference to the old scene goes here, but mRunningScene still holds the one
        // on screen until the switch.
        mScenesStack->replaceObjectAtIndex(count - 1, scene);
    }
    mNextScene = scene;
}

void GNDirector::popScene() {
    GNAssert(mRunningScene != nullptr, "running scene should not null");
    if (mScenesStack->count() == 0) {
        return;
    }
    mScenesStack->removeLastObject();
    if (mScenesStack->count() == 0) {
        // The popped scene may be gone with the stack's reference; a frame must not switch to it.
        mNextScene = nullptr;
        end();
    } else {
        mSendCleanupToScene = true;
        mNextScene = static_cast<GNScene*>(mScenesStack->lastObject());
    }
}

void GNDirector::popToRootScene() {
    // With a single scene on the stack nothing happens, as level 1 is then not below the count.
    popToSceneStackLevel(1);
}

// The level is the number of scenes to leave: with four on the stack, level 2 removes the top two
// and makes the second from the bottom next, while level 0 ends the director.
void GNDirector::popToSceneStackLevel(int level) {
    GNAssert(mRunningScene != nullptr, "A running Scene is needed");
    int count = static_cast<int>(mScenesStack->count());
    if (level == 0) {
        end();
        return;
    }
    // A negative level would pop past the bottom of the stack.
    if (level < 0 || level >= count) {
        return;
    }
    while (count > level) {
        auto* current = static_cast<GNScene*>(mScenesStack->lastObject());
        // Scenes that were covered had their exit at that time, so they get cleanup alone.
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        mScenesStack->removeLastObject();
        --count;
    }
    mNextScene = static_cast<GNScene*>(mScenesStack->lastObject());
    // The loop has cleaned up each removed scene, so setNextScene must not do it again.
    mSendCleanupToScene = false;
}

void GNDirector::end() {
    mPurgeDirectorInNextLoop = true;
}

void GNDirector::shutDown() {
    // The script engine goes first, while the scheduler it runs on still exists.
    purgeScriptEngineManager();
    GNDirector* director = sharedDirector();
    // The flag has to be up before mainLoop is called, so that the pass below tears the director
    // down.
    director->end();
    // Destroys the director.
    director->mainLoop();
    // An attached view took the frame driver down with it; without one the driver is still there.
    GNDirectorCaller::destroy();
}

void GNDirector::setNextScene() {
    // Asked now because mRunningScene is overwritten before the answer is used at the end.
    const bool runningIsTransition = dynamic_cast<GNTransitionScene*>(mRunningScene.get()) != nullptr;
    const bool nextIsTransition = dynamic_cast<GNTransitionScene*>(mNextScene) != nullptr;

    // An incoming transition runs the outgoing scene's exit itself.
    if (!nextIsTransition) {
        // A scene that already left (popToSceneStackLevel exits it) is not exited a second time.
        if (mRunningScene && mRunningScene->isRunning()) {
            mRunningScene->onExitTransitionDidStart();
            mRunningScene->onExit();
        }
        if (mSendCleanupToScene && mRunningScene) {
            mRunningScene->cleanup();
        }
    }

    // The holder retains the next scene before it lets the old one go: they may be the same scene.
    mRunningScene = mNextScene;
    mNextScene = nullptr;

    // A finished transition has already entered the scene it hands over.
    if (!runningIsTransition && mRunningScene) {
        mRunningScene->onEnter();
        mRunningScene->onEnterTransitionDidFinish();
    }
}

// Time

void GNDirector::pause() {
    // A second pause must stop here, or it would save the slow interval as the one to go back to.
    if (mPaused) {
        return;
    }
    mOldAnimationInterval = mAnimationInterval;
    // Four frames a second keep the screen alive while nothing advances.
    setAnimationInterval(1.0 / 4.0);
    mPaused = true;
}

void GNDirector::resume() {
    if (!mPaused) {
        return;
    }
    setAnimationInterval(mOldAnimationInterval);
    // Measuring starts again from this moment, so the time since the last paused frame does not
    // reach the scheduler.
    readClock(mLastUpdate);
    mPaused = false;
    mDeltaTime = 0.0f;
}

void GNDirector::calculateDeltaTime() {
    gn_timeval now;
    if (!readClock(&now)) {
        // mLastUpdate keeps its old value after a failed reading, so the next good reading also
        // covers the time missed here.
        mDeltaTime = 0.0f;
        return;
    }
    if (mNextDeltaTimeZero) {
        mDeltaTime = 0.0f;
        // Works for one frame only. The current time is still stored below, so the following frame
        // measures from here and the skipped span is never made up.
        mNextDeltaTimeZero = false;
    } else {
        mDeltaTime = secondsBetween(*mLastUpdate, now);
        // A clock that went backwards gives 0; a long stall is passed on whole.
        if (!(mDeltaTime > 0.0f)) {
            mDeltaTime = 0.0f;
        }
    }
    *mLastUpdate = now;
}

// mLastUpdate was set at the start of this same frame and drawScene calls this after presentScene,
// so the result is the time spent on updating, drawing and swapping, not the gap between frames: a
// frame begun at 5.000 s and presented at 5.004 s gives 0.004.
void GNDirector::calculateMPF() {
    gn_timeval now;
    if (readClock(&now)) {
        mSecondsPerFrame = secondsBetween(*mLastUpdate, now);
    }
}

// The order carries meaning: time, then queued tasks and the scheduler, then the scene switch,
// then drawing. A replaceScene made during an update therefore shows in the same frame. A pause
// skips the tasks and the scheduler only; scenes are still switched and drawn.
void GNDirector::drawScene() {
    calculateDeltaTime();

    if (!mPaused) {
        runMainThreadTasks();
        if (mScheduler) {
            mScheduler->update(mDeltaTime);
        }
    }

    // An undrawn frame still moves time, updates, scene switches and the frame count; it leaves
    // out the drawing, the buffer swap and the statistics.
    if (!mDrawsFrames) {
        if (mNextScene) {
            setNextScene();
        }
        // A copy: an observer may add or remove observers.
        const std::vector<GNUndrawnFrameObserver*> observers = mUndrawnFrameObservers;
        for (GNUndrawnFrameObserver* observer : observers) {
            // An observer called earlier in this loop may have removed this one, which may since
            // be destroyed, so its address is looked up before it is used. One added during the
            // loop waits for the next undrawn frame.
            if (std::find(mUndrawnFrameObservers.begin(), mUndrawnFrameObservers.end(), observer) !=
                mUndrawnFrameObservers.end()) {
                observer->frameLeftUndrawn();
            }
        }
        mTotalFrames++;
        mDrewLastFrame = false;
        return;
    }

    if (mOpenGLView) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (mNextScene) {
        setNextScene();
    }

    presentScene();
    mTotalFrames++;

    if (mDisplayStats) {
        calculateMPF();
    }
}

void GNDirector::addUndrawnFrameObserver(GNUndrawnFrameObserver* observer) {
    // Null and observers already listed are ignored, so a single removal undoes any number of
    // adds.
    if (observer && std::find(mUndrawnFrameObservers.begin(), mUndrawnFrameObservers.end(), observer) ==
                        mUndrawnFrameObservers.end()) {
        mUndrawnFrameObservers.push_back(observer);
    }
}

void GNDirector::removeUndrawnFrameObserver(GNUndrawnFrameObserver* observer) {
    mUndrawnFrameObservers.erase(
        std::remove(mUndrawnFrameObservers.begin(), mUndrawnFrameObservers.end(), observer),
        mUndrawnFrameObservers.end());
}

// Paints the present state again without reading the clock, running updates or switching scenes,
// and leaves mTotalFrames alone.
void GNDirector::redrawScene() {
    if (mOpenGLView) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    presentScene();
}

void GNDirector::presentScene() {
    mxGLPushMatrix();
    if (mRunningScene) {
        mRunningScene->visit();
    }
    // What the scene's visit left pending has to be drawn before the notification node, which
    // would otherwise end up beneath it.
    GNQuadBatch::flushPending();
    if (mNotificationNode) {
        mNotificationNode->visit();
    }
    if (mDisplayStats) {
        showStats();
    }
    mxGLPopMatrix();

    if (mOpenGLView) {
        mOpenGLView->swapBuffers();
    }
    mDrewLastFrame = true;
}

void GNDirector::releaseStatsLabels() {
    // The list holds the addresses of the members, so each can be set to null after its release
    // and a second call finds nothing to do.
    for (GNLabelAtlas** label : {&mFPSLabel, &mSPFLabel, &mDrawsLabel}) {
        if (*label) {
            (*label)->release();
            *label = nullptr;
        }
    }
}

void GNDirector::createStatsLabel() {
    // Labels already in place are rebuilt, and their texture leaves the cache with them, so that
    // addUIImage finds no older one under the key.
    if (mFPSLabel && mSPFLabel) {
        releaseStatsLabels();
        GNTextureCache::sharedTextureCache()->removeTextureForKey(kStatisticsTextureKey);
        GNFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    // Four bits a channel are plenty for white glyphs and keep the texture small.
    const GNTexture2DPixelFormat previousFormat = GNTexture2D::defaultAlphaPixelFormat();
    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA4444);

    auto* image = new GNImage();
    if (!image->initWithImageData(kGNStatisticsImagePNG, static_cast<int>(kGNStatisticsImagePNGSize),
                                  GNImage::kFmtUnKnown, 0, 0, 8)) {
        gnLogError("Fails: init fps_images");
        image->release();
        // Later textures must not inherit the statistics' format.
        GNTexture2D::setDefaultAlphaPixelFormat(previousFormat);
        return;
    }
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addUIImage(image, kStatisticsTextureKey);
    image->release();

    // Without a view the labels keep their natural size.
    const float factor = mOpenGLView ? mOpenGLView->getDesignResolutionSize().height / 320.0f : 1.0f;
    mFPSLabel = createStatisticsLabel("00.0", texture, factor);
    mSPFLabel = createStatisticsLabel("0.000", texture, factor);
    mDrawsLabel = createStatisticsLabel("000", texture, factor);

    GNTexture2D::setDefaultAlphaPixelFormat(previousFormat);

    // The rows lie 17 units apart before scaling. At a design height of 640 the factor is 2, which
    // puts the frame rate, the seconds per frame and the draw count at y offsets 0, 34 and 68 from
    // the visible origin.
    const GNPoint origin = getVisibleOrigin();
    if (mDrawsLabel) {
        mDrawsLabel->setPosition(GNPoint(0.0f, 34.0f * factor) + origin);
    }
    if (mSPFLabel) {
        mSPFLabel->setPosition(GNPoint(0.0f, 17.0f * factor) + origin);
    }
    if (mFPSLabel) {
        mFPSLabel->setPosition(origin);
    }
}

void GNDirector::showStats() {
    mFrames++;
    mAccumDt += mDeltaTime;

    if (mDisplayStats && mFPSLabel && mSPFLabel && mDrawsLabel) {
        // The labels show an average over the gathered time. Frames of 0.04 s add up to 0.48 after
        // twelve and 0.52 after thirteen; only then does the text change, with a rate of 13 / 0.52
        // = 25.0.
        if (mAccumDt > kStatisticsInterval) {
            // This value dates from the frame before, as calculateMPF runs only after the current
            // frame has been presented.
            formatStatistic(mFPS, "%.3f", static_cast<double>(mSecondsPerFrame));
            mSPFLabel->setString(mFPS);

            mFrameRate = static_cast<float>(mFrames) / mAccumDt;
            mFrames = 0;
            mAccumDt = 0.0f;

            formatStatistic(mFPS, "%.1f", static_cast<double>(mFrameRate));
            mFPSLabel->setString(mFPS);

            formatStatistic(mFPS, "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            mDrawsLabel->setString(mFPS);
        }

        mDrawsLabel->visit();
        mFPSLabel->visit();
        mSPFLabel->visit();
    }

    // Reset after the labels are visited, so their own drawing does not enter the next frame's
    // count.
    g_uNumberOfDraws = 0;
}

void GNDirector::purgeCachedData() {
    GNLabelBMFont::purgeCachedData();
    if (mOpenGLView) {
        // Sprite frames go before the unused textures are looked for, so that a texture held by
        // nothing but a cached frame can go in the same pass.
        GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        GNTextureCache* textureCache = GNTextureCache::sharedTextureCache();
        textureCache->removeUnusedTextures();
        textureCache->dumpCachedTextureInfo();
    }
    GNFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void GNDirector::purgeDirector() {
    // Timers and touch delegates are cut off first, so that neither calls into a scene that is
    // being taken down.
    if (mScheduler) {
        mScheduler->unscheduleAll();
    }
    if (mTouchDispatcher) {
        mTouchDispatcher->removeAllDelegates();
    }

    if (mRunningScene) {
        // The same order as in setNextScene: exit first if the scene is still running, then
        // cleanup in either case.
        if (mRunningScene->isRunning()) {
            mRunningScene->onExitTransitionDidStart();
            mRunningScene->onExit();
        }
        mRunningScene->cleanup();
    }
    mRunningScene.reset();
    // The pointer holds no reference, and the stack is about to let go of the scene it may point
    // to.
    mNextScene = nullptr;
    mScenesStack->removeAllObjects();

    stopAnimation();

    releaseStatsLabels();

    // The shared caches follow the scenes and labels that use them, and come before the view is
    // ended below.
    GNLabelBMFont::purgeCachedData();
    gnDrawFree();
    GNAnimationCache::purgeSharedAnimationCache();
    GNSpriteFrameCache::purgeSharedSpriteFrameCache();
    GNTextureCache::purgeSharedTextureCache();
    GNShaderCache::purgeSharedShaderCache();
    GNFileUtils::purgeFileUtils();
    GNConfiguration::purgeConfiguration();
    GNUserDefault::purgeSharedUserDefault();
    GNNotificationCenter::purgeNotificationCenter();
    // The purges above may have deleted textures and programs that the state cache still remembers
    // as bound; a later object given the same GL name would then be taken for already bound.
    gnGLInvalidateStateCache();
    if (mOpenGLView) {
        GN_CHECK_GL_ERROR();
        mOpenGLView->end();
        mOpenGLView = nullptr;
    }

    // Drops the reference held since creation. If it is the last one the destructor runs at once,
    // so this must stay the final statement and no member may be touched after it.
    release();
}

} // namespace gannet

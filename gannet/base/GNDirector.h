#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/TypeInfo.h"
#include "gannet/support/GNTime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gannet {

class GNAccelerometer;
class GNClock;
class GNActionManager;
class GNArray;
class GNDirectorDelegate;
class GNEGLView;
class GNKeypadDispatcher;
class GNLabelAtlas;
class GNMouseDispatcher;
class GNNode;
class GNScene;
class GNScheduler;
class GNTouchDispatcher;
class GNUndrawnFrameObserver;

// Draw calls of the process; every drawing node adds 1 per GL draw call, the statistics reset it.
extern uint32_t g_uNumberOfDraws;

enum gnDirectorProjection : int32_t {
    kGNDirectorProjection2D = 0,
    kGNDirectorProjection3D = 1,
    kGNDirectorProjectionCustom = 2,
    kGNDirectorProjectionDefault = kGNDirectorProjection3D,
};

// Runs the engine: the frame, the running scene and the stack of suspended scenes, and the services every
// node uses (scheduler, action manager, input dispatchers, accelerometer). Scene changes take effect at
// the next frame.
class GNDirector : public GNObject, public TypeInfo {
    // A new design resolution sets the window size.
    friend class GNEGLViewProtocol;

public:
    GNDirector();
    ~GNDirector() override;

    // Creates the display-link director on first use.
    static GNDirector* sharedDirector();
    // The clock frames are timed with; not owned. Null goes back to the steady clock. The run loop installs
    // its fixed-step clock, a test stepper its own.
    static void setClock(GNClock* clock);
    // The installed clock; never null.
    static GNClock* getClock();

    virtual bool init();
    uint32_t getClassTypeInfo() override;

    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual GNScheduler* getScheduler();
    virtual void setScheduler(GNScheduler* scheduler);
    virtual GNActionManager* getActionManager();
    virtual void setActionManager(GNActionManager* actionManager);
    virtual GNTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(GNTouchDispatcher* touchDispatcher);
    virtual GNKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(GNKeypadDispatcher* keypadDispatcher);
    virtual GNMouseDispatcher* getMouseDispatcher();
    virtual void setMouseDispatcher(GNMouseDispatcher* mouseDispatcher);
    virtual GNAccelerometer* getAccelerometer();
    // Takes ownership; the old accelerometer is deleted.
    virtual void setAccelerometer(GNAccelerometer* accelerometer);
    virtual float getDeltaTime() const;

    // Reads the engine settings; also run when a configuration file is loaded.
    void setDefaultValues();

    GNScene* getRunningScene() const { return mRunningScene; }
    // The scene the next frame switches to; null when none is pending.
    GNScene* getNextScene() const { return mNextScene; }
    double getAnimationInterval() const { return mAnimationInterval; }
    bool isDisplayStats() const { return mDisplayStats; }
    // Switching on builds the statistics labels once; switching off keeps them but stops drawing them.
    void setDisplayStats(bool displayStats);
    float getSecondsPerFrame() const { return mSecondsPerFrame; }
    uint32_t getTotalFrames() const { return mTotalFrames; }
    bool isPaused() const { return mPaused; }
    // True after replaceScene, false after pushScene: whether the scene switch cleans the old scene up.
    bool isSendCleanupToScene() const { return mSendCleanupToScene; }
    bool isNextDeltaTimeZero() const { return mNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero);
    gnDirectorProjection getProjection() const { return mProjection; }

    // Null until a view is attached.
    GNEGLView* getOpenGLView() const { return mOpenGLView; }
    // Takes ownership; attaching another view destroys the old one.
    void setOpenGLView(GNEGLView* view);

    // GL state and projection for a new view or a new design resolution.
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    // Any kind is stored; only 2-D, 3-D and custom (with a delegate) build matrices.
    void setProjection(gnDirectorProjection projection);
    void setViewport();
    void reshapeProjection(const GNSize& newWindowSize);
    float getZEye() const;
    // View coordinates (origin top left) to GL coordinates (origin bottom left) and back.
    GNPoint convertToGL(const GNPoint& point);
    GNPoint convertToUI(const GNPoint& point);

    GNSize getWinSize() const;
    GNSize getWinSizeInPixels() const;
    GNSize getVisibleSize() const;
    GNPoint getVisibleOrigin() const;
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return mContentScaleFactor; }

    // Drawn over every scene; retained, null allowed.
    void setNotificationNode(GNNode* node);
    GNNode* getNotificationNode() const { return mNotificationNode; }
    // Supplies the custom projection; not owned.
    void setDelegate(GNDirectorDelegate* delegate);
    GNDirectorDelegate* getDelegate() const { return mProjectionDelegate; }

    void runWithScene(GNScene* scene);
    void pushScene(GNScene* scene);
    void replaceScene(GNScene* scene);
    // Ends the director when the last scene goes.
    void popScene();
    void popToRootScene();
    // Level 0 ends the director; a level at or above the stack size does nothing.
    void popToSceneStackLevel(int level);
    // The next main loop purges the director instead of drawing.
    void end();
    // Takes the engine down in order, as the end of the game does and at once: ends the shared director,
    // runs its main loop so that it purges itself and the caches, and destroys the frame driver. The next
    // sharedDirector makes a fresh director.
    static void shutDown();

    void pause();
    void resume();

    // One frame; also called directly when a frame is needed at once.
    void drawScene();
    // Off: frames still run the clock, the main-thread tasks, the scheduler and scene switches, but neither
    // visit the scene graph nor present, for headless runs that keep only the frames they save.
    void setDrawsFrames(bool draws) { mDrawsFrames = draws; }
    bool drawsFrames() const { return mDrawsFrames; }
    // Each is told of every undrawn frame until removed; not retained, so an observer removes itself before
    // it goes. Adding one twice keeps one entry.
    void addUndrawnFrameObserver(GNUndrawnFrameObserver* observer);
    void removeUndrawnFrameObserver(GNUndrawnFrameObserver* observer);
    // Whether the last frame was drawn and presented.
    bool drewLastFrame() const { return mDrewLastFrame; }
    // Draws and presents the scene as it stands, without running the clock or the scheduler.
    void redrawScene();
    // The seconds per frame the statistics show: from the frame's start to now (after the buffer swap).
    void calculateMPF();

    // Takes the engine down; run by the main loop after end.
    void purgeDirector();
    // The answer to a memory warning: drops what the caches can load again.
    void purgeCachedData();

protected:
    void setNextScene();
    // The scene graph, the notification node and the statistics, then the buffer swap.
    void presentScene();
    void calculateDeltaTime();
    // Frames per second, seconds per frame and draw calls, in the lower left corner.
    void createStatsLabel();
    void showStats();
    void releaseStatsLabels();
    // False (and the time untouched) when the clock reports failure.
    static bool readClock(gn_timeval* now);

    GNRetained<GNScheduler> mScheduler;
    GNRetained<GNActionManager> mActionManager;
    GNRetained<GNTouchDispatcher> mTouchDispatcher;
    GNRetained<GNKeypadDispatcher> mKeypadDispatcher;
    GNRetained<GNMouseDispatcher> mMouseDispatcher;
    std::unique_ptr<GNAccelerometer> mAccelerometer;
    float mDeltaTime = 0.0f;
    bool mPurgeDirectorInNextLoop = false;
    GNEGLView* mOpenGLView = nullptr;
    double mAnimationInterval = 1.0 / 60.0;
    double mOldAnimationInterval = 1.0 / 60.0;
    bool mDisplayStats = false;
    float mAccumDt = 0.0f;
    float mFrameRate = 0.0f;
    bool mPaused = false;
    uint32_t mTotalFrames = 0;
    bool mDrawsFrames = true;
    bool mDrewLastFrame = false;
    uint32_t mFrames = 0;
    float mSecondsPerFrame = 0.0f;
    GNRetained<GNScene> mRunningScene;
    GNScene* mNextScene = nullptr;
    bool mSendCleanupToScene = false;
    GNRetained<GNArray> mScenesStack;
    gn_timeval* mLastUpdate = nullptr;
    bool mNextDeltaTimeZero = false;
    gnDirectorProjection mProjection = kGNDirectorProjectionDefault;
    GNSize mWinSizeInPoints;
    float mContentScaleFactor = 1.0f;
    char* mFPS = nullptr;
    GNLabelAtlas* mFPSLabel = nullptr;
    GNLabelAtlas* mSPFLabel = nullptr;
    GNLabelAtlas* mDrawsLabel = nullptr;
    GNRetained<GNNode> mNotificationNode;
    GNDirectorDelegate* mProjectionDelegate = nullptr;
    std::vector<GNUndrawnFrameObserver*> mUndrawnFrameObservers;
};

} // namespace gannet

#pragma once

// The sea-battle backdrop behind the front-end screens: the painted artwork under skeleton layers of
// clouds, reflections, two ships (one firing in a loop), aircraft crossing at intervals and six rows of
// waves. Still, it holds every layer at rest; animated, it plays them. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <vector>

namespace gannet {
class GNSprite;
}

namespace mvskeleton {
struct Event;
}

namespace spine {
class GNSpineSkeletonNode;
}

namespace kestrelmoor {

class MenuBackground : public gannet::GNNodeRGBA {
public:
    // The tracks its skeletons play on; events and ends are told apart by them.
    enum Track {
        kTrackWaves = 11,
        kTrackShip = 21,
        kTrackFire1 = 22,
        kTrackShipAgain = 23,
        kTrackPlanes1 = 31,
        kTrackPlanes2 = 32,
        kTrackWaterImpact = 41,
    };
    static constexpr int kWaveRows = 6;
    // A timer inside [kLaunchStart, kLaunchEnd) launches its aircraft; one at kTimerIdle or above waits for an
    // aircraft event.
    static constexpr float kLaunchStart = 3.7f;
    static constexpr float kLaunchEnd = 4.0f;
    static constexpr float kTimerIdle = 5.0f;

    // The first flag has no effect. Autoreleased; null only when the node itself cannot be made.
    static MenuBackground* create(bool unused, bool animated);

    bool init() override { return init(false, false); }
    bool init(bool unused, bool animated);
    // Eighteen wave nodes, three a row; animated, they play at the time scale and fade out row by row.
    void addWaterAnimation(bool animated, float timeScale);
    // Every layer stands still; the firing ship and the aircraft stop at their next event.
    void stopAnimations();
    // Animated from here on, from still or frozen.
    void startAnimations();
    // Before a hand-over to another scene: every element's actions stop and every element stands, the
    // ships and aircraft too.
    void pauseMotion();
    // The main menu's motion: the aircraft from their start and every element at its speed.
    void playMainMenuMotion();
    // The aircraft schedule.
    void update(float dt) override;
    // Every colour-and-opacity child and grandchild takes the value, then the background itself.
    void setOpacity(uint8_t opacity) override;
    // The background cannot be hidden this way.
    void setVisible(bool visible) override;

    float getPlanes1Timer() const { return mPlanes1Timer; }
    float getPlanes2Timer() const { return mPlanes2Timer; }
    bool isFrozen() const { return mFrozen; }
    gannet::GNSprite* getFlashLayer() const { return mFlashLayer; }
    // Each null when its skeleton could not be loaded.
    spine::GNSpineSkeletonNode* getPlanes1() const { return mPlanes1; }
    spine::GNSpineSkeletonNode* getPlanes2() const { return mPlanes2; }
    spine::GNSpineSkeletonNode* getWaterImpact() const { return mWaterImpact; }
    spine::GNSpineSkeletonNode* getShip1() const { return mShip1; }
    spine::GNSpineSkeletonNode* getShip2() const { return mShip2; }
    spine::GNSpineSkeletonNode* getClouds() const { return mClouds; }
    const std::vector<spine::GNSpineSkeletonNode*>& getAmbientNodes() const { return mAmbientNodes; }
    const std::vector<spine::GNSpineSkeletonNode*>& getWaterNodes() const { return mWaterNodes; }

private:
    gannet::GNSprite* addArtwork(const char* frameName, int zOrder);
    // Null, after the assertions, when the skeleton or its node cannot be made: that layer is left out.
    spine::GNSpineSkeletonNode* addSkeleton(const char* file, int zOrder);
    void addListeners(spine::GNSpineSkeletonNode* node);
    void onComplete(spine::GNSpineSkeletonNode* node, int trackIndex);
    void onEvent(spine::GNSpineSkeletonNode* node, int trackIndex);
    void onEnd(int trackIndex);
    void flash();
    void launchPlanes1();
    void launchPlanes2();

    float mPlanes2Timer = kTimerIdle;
    float mPlanes1Timer = kTimerIdle;
    spine::GNSpineSkeletonNode* mPlanes1 = nullptr;
    spine::GNSpineSkeletonNode* mPlanes2 = nullptr;
    gannet::GNSprite* mFlashLayer = nullptr;
    spine::GNSpineSkeletonNode* mWaterImpact = nullptr;
    std::vector<spine::GNSpineSkeletonNode*> mAmbientNodes;
    std::vector<spine::GNSpineSkeletonNode*> mWaterNodes;
    bool mFrozen = false;
    spine::GNSpineSkeletonNode* mShip1 = nullptr;
    spine::GNSpineSkeletonNode* mClouds = nullptr;
    spine::GNSpineSkeletonNode* mReflection1 = nullptr;
    spine::GNSpineSkeletonNode* mReflection2 = nullptr;
    spine::GNSpineSkeletonNode* mShip2 = nullptr;
};

} // namespace kestrelmoor

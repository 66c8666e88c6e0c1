#pragma once

#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"
#include "src/map/HexMap.h"
#include "src/map/Path.h"
#include "src/units/Unit.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// Takes capturable units of other sides over, registered as "capture_captor": marks what the unit can reach
// and take while it is selected, takes the two taps on a target, walks next to it, plays the capture and
// hands the target to the captor's player. Scripts and replays start the same sequence with task 77.
// Main thread only.
class UnitCaptor : public UnitAbilityComponent {
public:
    UnitCaptor();
    ~UnitCaptor() override;

    // False unless the owner is a unit whose template can capture.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    bool isTarget(const Unit* unit) const;
    // Whether anything was marked.
    bool findTargets();
    void clearTargets();
    void chooseTarget(Unit* unit);
    void startCapture();
    void completeCapture();

    std::vector<Unit*> getTargets() const;
    Unit* getChosenTarget() const { return mChosenTarget.get(); }
    Unit* getCaptor() const { return mCaptor.get(); }
    Unit* getCaptureTarget() const { return mTarget.get(); }
    bool isMovingToTarget() const { return mMovingToTarget; }
    mvutil::AudioPlayer* getSound() const { return mSound.get(); }

private:
    // The target's tile, or the cheapest reachable tile next to it.
    static Path* pathTowards(Unit* from, Unit* to);
    bool canTake(Unit* candidate) const;
    void onMoveFinished(bool arrived);
    void scheduleAnimation();
    void beginCaptureAnimation(float dt);
    void playCaptureAnimation();
    void applyCaptureEffects();
    void onSoundFinished(mvutil::AudioPlayer* player);
    void failCapture();
    void dropChosenTarget(int32_t unmarkFlag);
    void releaseCapture();

    gannet::GNRetained<Unit> mCaptor;
    gannet::GNRetained<Unit> mTarget;
    gannet::GNRetained<Unit> mChosenTarget;
    gannet::GNRetained<Path> mChosenPath;
    std::vector<gannet::GNRetained<Unit>> mTargets;
    bool mMovingToTarget = false;
    // The capture under way was played again from a recording.
    bool mReplayed = false;
    gannet::GNRetained<mvutil::AudioPlayer> mSound;
};

} // namespace kestrelmoor

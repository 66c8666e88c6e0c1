#pragma once

#include "gannet/base/GNRetained.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

class HexMap;
class HexTile;
class Path;
class Unit;

// Walks a unit along the Path stored under "unit.path" when task 63 arrives, one tile per step: pays the
// action points and fuel, tells the game of every tile (task 65, message 45), applies the stop rules and
// reports the result (task 66, message 46). Also computes and marks the tiles the unit can reach
// ("movement.range"). The factory adds it as "move" to every unit with a movement record. Main thread only.
class UnitMovement : public UnitAbilityComponent {
public:
    // Result codes of a move (task 66).
    static constexpr int32_t kReachedInteraction = -1;
    static constexpr int32_t kReachedEnd = 0;
    static constexpr int32_t kStoppedEarly = 1;
    static constexpr int32_t kOutOfFuel = 3;
    static constexpr int32_t kStoppedByTask = 5;

    UnitMovement();
    ~UnitMovement() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void enable() override;
    void disable() override;
    void handleTask(TaskData* task) override;

    int32_t getMoveResult() const { return mMoveResult; }
    bool isMoving() const { return mPath.get() != nullptr; }

    // Fills "movement.range" with the tiles the unit can reach this turn.
    void computeMovementRange();
    // Marker 1 on the range; an aircraft with a landing tile also shows what it can reach and still get
    // back to land (36 near the end of its reach, 37 beyond it, 38 landing spots) and may pick the
    // landing tile as its goal.
    void showMovementRange();
    void hideMovementRange();
    // Whether the stored path can be walked now; refuses (revealing hidden blockers) as task 63 does.
    bool canStartMove();

private:
    void markRange();
    void showAircraftRange();
    bool shouldPickLandingTile(HexTile* home) const;
    void selectLandingTile();
    // replayed: a recorded walk played again (see ActionTaskData::isReplayed).
    void startMove(bool interactAtGoal, bool stopChecks, bool replayed);
    void moveToTile(HexTile* tile, bool firstStep);
    // Action target: the arrival on currentTile.
    void onStepFinished();
    // The achievement, quest and analytics reports of one tile moved.
    void reportTileMoved() const;
    void reportSilentRunTile() const;
    void decideStop(HexTile* next);
    void finishMove();
    // Moves the map along with a visible walk that nears the window's edge.
    void followWithCamera(HexTile* tile, float duration, bool invisibleBefore);
    // Turns a multi-tile unit towards next when it must; true when the move now waits for task 71.
    bool turnTowards(HexTile* next, bool forced);
    // Walks on from the tile the unit stands on after a turn (also a turn finished by task 90).
    void resumeAfterRotation();
    void onEnemySighted(TaskData* task);
    void finishAtOnce();
    void updateZOrder(int32_t offset);
    bool isForcedMove() const;
    void revealHiddenUnitsOn(const std::vector<HexTile*>& tiles);

    void startMoveSound();
    void stopMoveSound();
    void releaseMoveSound(mvutil::AudioPlayer* player);
    void releaseMoveSoundLater();

    gannet::GNRetained<mvutil::AudioPlayer> mMoveSound;
    float mSoundFadeTime = 0.0f;
    gannet::GNRetained<Path> mPath;
    HexTile* mCurrentTile = nullptr;
    int32_t mMoveResult = 0;
    bool mInteractAtGoal = false;
    bool mStopChecks = false;
    bool mReplayed = false;
    bool mStopAtNextFreeTile = false;
    bool mStopNow = false;
    bool mCameraFollowing = false;
    int32_t mLastDirection = -1;
    bool mDirectionChanged = false;
    bool mWaitingForRotation = false;
    // Task 71 came; the walk goes on next frame.
    bool mResumePending = false;
    bool mInstant = false;
    // Not retained.
    Unit* mSightedUnit = nullptr;
    bool mRangeHidden = false;
    int32_t mLandingColumn = 0;
    int32_t mLandingRow = 0;
};

} // namespace kestrelmoor

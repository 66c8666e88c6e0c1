#pragma once

// Calls other objects' code as time passes: per-frame updates by priority, selector timers and script
// timers. Registrations may change from inside the callbacks the scheduler is running.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/base/GNTimer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gannet {

class GNArray;
class GNSet;

// The priority of the action manager's update, and the bound that takes in every priority.
constexpr int32_t kGNPrioritySystem = INT32_MIN;

class GNScheduler : public GNObject {
public:
    GNScheduler();
    ~GNScheduler() override;

    float getTimeScale() const { return mTimeScale; }
    // Multiplies every frame time; below 1 slows everything down.
    void setTimeScale(float timeScale) { mTimeScale = timeScale; }

    // The frame step, called by the director.
    void update(float dt) override;

    // Scheduling a selector the target already has changes only its interval.
    void scheduleSelector(SEL_SCHEDULE selector, GNObject* target, float interval, uint32_t repeat,
                          float delay, bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, GNObject* target, float interval, bool paused);
    // Lower priorities run first; equal priorities in order of registration.
    void scheduleUpdateForTarget(GNObject* target, int32_t priority, bool paused);

    void unscheduleSelector(SEL_SCHEDULE selector, GNObject* target);
    void unscheduleUpdateForTarget(const GNObject* target);
    void unscheduleAllForTarget(GNObject* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int32_t minPriority);

    // Returns the new entry's id.
    int scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(int entryId);

    void pauseTarget(GNObject* target);
    void resumeTarget(GNObject* target);
    bool isTargetPaused(GNObject* target);
    // Autoreleased sets of the targets paused.
    GNSet* pauseAllTargets();
    GNSet* pauseAllTargetsWithMinPriority(int32_t minPriority);
    void resumeTargets(GNSet* targetsToResume);

private:
    struct UpdateEntry;
    struct UpdateList {
        UpdateEntry* head = nullptr;
        UpdateEntry* tail = nullptr;
    };
    struct UpdateRecord {
        UpdateList* list;
        UpdateEntry* entry;
        GNObject* target;
    };
    struct TimerRecord;

    void appendUpdate(UpdateList& list, GNObject* target, int32_t priority, bool paused);
    void insertUpdateByPriority(UpdateList& list, GNObject* target, int32_t priority, bool paused);
    void addUpdateRecord(UpdateList& list, UpdateEntry* entry, GNObject* target);
    UpdateEntry* makeUpdateEntry(UpdateEntry* previous, UpdateEntry* next, GNObject* target, int32_t priority,
                                 bool paused);
    void removeUpdateEntry(UpdateEntry* entry);
    void removeMarkedUpdates(UpdateList& list);
    void unscheduleUpdatesWithMinPriority(UpdateList& list, int32_t minPriority);
    void pauseUpdatesWithMinPriority(UpdateList& list, int32_t minPriority, GNSet* pausedTargets);
    void runUpdates(UpdateList& list, float dt);
    TimerRecord* findTimerRecord(const GNObject* target) const;
    void removeTimerRecord(TimerRecord* record);
    void runTimers(float dt);
    void runScriptEntries(float dt);

    float mTimeScale = 1.0f;
    UpdateList mNegativeUpdates;
    UpdateList mZeroUpdates;
    UpdateList mPositiveUpdates;
    std::unordered_map<const GNObject*, UpdateRecord> mUpdateTable;
    // Entries and table nodes of removed updates, used again: nodes that start and stop their updates
    // (a thrown sprite, a fading label) cost no allocation once the scheduler has seen as many at once.
    std::vector<UpdateEntry*> mSpareUpdateEntries;
    std::vector<std::unordered_map<const GNObject*, UpdateRecord>::node_type> mSpareUpdateNodes;
    // The timer table iterates in insertion order through the records' own links.
    std::unordered_map<const GNObject*, TimerRecord*> mTimerTable;
    TimerRecord* mFirstTimerRecord = nullptr;
    TimerRecord* mLastTimerRecord = nullptr;
    TimerRecord* mCurrentTarget = nullptr;
    bool mCurrentTargetSalvaged = false;
    bool mUpdateTableLocked = false;
    // An update was marked for deletion while the table was locked; the end of the frame removes it.
    bool mHasMarkedUpdates = false;
    GNRetained<GNArray> mScriptHandlerEntries;
};

} // namespace gannet

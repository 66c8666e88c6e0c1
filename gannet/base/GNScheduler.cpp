/*
 * Drives registered objects once per frame: the step first calls the targets' own update in
 * priority order (negative, zero, positive), then runs their selector timers, then the script
 * timers. Update entries sit in three linked lists with a table from target to entry, while
 * selector timers are grouped in one record per target, linked in insertion order. A registered
 * target stays retained until its entry or record is removed. Callbacks may schedule and
 * unschedule while the step runs, so a removal that would pull data from under the running loop is
 * only marked and carried out later.
 */
#include "gannet/base/GNScheduler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNRawArray.h"
#include "gannet/base/GNSet.h"
#include "gannet/script_support/GNSchedulerScriptHandlerEntry.h"

namespace gannet {

// A node in one of the three priority lists. It holds one reference to target, taken in
// addUpdateRecord and given back in removeUpdateEntry, which keeps the node itself for reuse.
struct GNScheduler::UpdateEntry {
    UpdateEntry* previous;
    UpdateEntry* next;
    GNObject* target;
    int32_t priority;
    bool paused;
    // Set when unscheduled during the frame step: the entry stays linked but is no longer updated,
    // until removeMarkedUpdates takes it out or scheduleUpdateForTarget revives it.
    bool markedForDeletion;
};

struct GNScheduler::TimerRecord {
    // Insertion-order links of the timer table.
    TimerRecord* previous;
    TimerRecord* next;
    gnArray* timers;
    GNObject* target;
    int32_t timerIndex;
    GNTimer* currentTimer;
    // True when currentTimer was unscheduled while its callback ran; it then holds an extra
    // reference that runTimers releases afterwards.
    bool currentTimerSalvaged;
    bool paused;
};

GNScheduler::GNScheduler() = default;

// Outside a frame step updates are unlinked at once and their entries land in the spare pool,
// which the last loop frees. The spare table nodes free themselves.
GNScheduler::~GNScheduler() {
    unscheduleAll();
    // A record made for a null target is not reached by unscheduleAll.
    while (mFirstTimerRecord) {
        removeTimerRecord(mFirstTimerRecord);
    }
    for (UpdateEntry* entry : mSpareUpdateEntries) {
        delete entry;
    }
}

// --- per-frame updates ---

void GNScheduler::addUpdateRecord(UpdateList& list, UpdateEntry* entry, GNObject* target) {
    if (target) {
        target->retain();
    }
    if (mSpareUpdateNodes.empty()) {
        mUpdateTable[target] = UpdateRecord{&list, entry, target};
        return;
    }
    // Reuses a node extracted by removeUpdateEntry. It still carries the old target, so key and
    // value are both overwritten before it goes back in. The target must not be in the table yet,
    // or the insert would leave the old record standing.
    auto node = std::move(mSpareUpdateNodes.back());
    mSpareUpdateNodes.pop_back();
    node.key() = target;
    node.mapped() = UpdateRecord{&list, entry, target};
    mUpdateTable.insert(std::move(node));
}

GNScheduler::UpdateEntry* GNScheduler::makeUpdateEntry(UpdateEntry* previous, UpdateEntry* next, GNObject* target,
                                                       int32_t priority, bool paused) {
    if (mSpareUpdateEntries.empty()) {
        return new UpdateEntry{previous, next, target, priority, paused, false};
    }
    UpdateEntry* entry = mSpareUpdateEntries.back();
    mSpareUpdateEntries.pop_back();
    *entry = UpdateEntry{previous, next, target, priority, paused, false};
    return entry;
}

void GNScheduler::appendUpdate(UpdateList& list, GNObject* target, int32_t priority, bool paused) {
    UpdateEntry* entry = makeUpdateEntry(list.tail, nullptr, target, priority, paused);
    if (list.tail) {
        list.tail->next = entry;
    } else {
        list.head = entry;
    }
    list.tail = entry;
    addUpdateRecord(list, entry, target);
}

void GNScheduler::insertUpdateByPriority(UpdateList& list, GNObject* target, int32_t priority, bool paused) {
    UpdateEntry* before = list.head;
    // Passes entries of equal priority, so targets with the same priority run in the order they
    // were added: a new 3 goes into 1, 3, 3, 5 just before the 5. The list must stay ascending for
    // this to work.
    while (before && before->priority <= priority) {
        before = before->next;
    }
    if (!before) {
        appendUpdate(list, target, priority, paused);
        return;
    }
    UpdateEntry* entry = makeUpdateEntry(before->previous, before, target, priority, paused);
    if (before->previous) {
        before->previous->next = entry;
    } else {
        list.head = entry;
    }
    before->previous = entry;
    addUpdateRecord(list, entry, target);
}

void GNScheduler::scheduleUpdateForTarget(GNObject* target, int32_t priority, bool paused) {
    // Every frame would call update on it.
    if (!gnCheck(target != nullptr, "Argument target must be non-NULL")) {
        return;
    }
    auto found = mUpdateTable.find(target);
    if (found != mUpdateTable.end()) {
        UpdateEntry* entry = found->second.entry;
        // Registering twice is a caller error; a target removed earlier in this frame is simply revived.
        GNAssert(entry->markedForDeletion, "");
        entry->paused = paused;
        entry->markedForDeletion = false;
        return;
    }
    if (priority == 0) {
        appendUpdate(mZeroUpdates, target, priority, paused);
    } else if (priority < 0) {
        insertUpdateByPriority(mNegativeUpdates, target, priority, paused);
    } else {
        insertUpdateByPriority(mPositiveUpdates, target, priority, paused);
    }
}

void GNScheduler::removeUpdateEntry(UpdateEntry* entry) {
    auto found = mUpdateTable.find(entry->target);
    if (found == mUpdateTable.end()) {
        return;
    }
    UpdateList& list = *found->second.list;
    if (entry->previous) {
        entry->previous->next = entry->next;
    } else {
        list.head = entry->next;
    }
    if (entry->next) {
        entry->next->previous = entry->previous;
    } else {
        list.tail = entry->previous;
    }
    GNObject* target = found->second.target;
    mSpareUpdateNodes.push_back(mUpdateTable.extract(found));
    mSpareUpdateEntries.push_back(entry);
    // Last, since releasing may destroy the target and run its own clean-up against this scheduler.
    if (target) {
        target->release();
    }
}

void GNScheduler::unscheduleUpdateForTarget(const GNObject* target) {
    if (!target) {
        return;
    }
    auto found = mUpdateTable.find(target);
    if (found == mUpdateTable.end()) {
        return;
    }
    // runUpdates may be standing on this entry, so during the frame step it is only marked, and
    // update removes it at the end of the step. Its target stays retained until then.
    if (mUpdateTableLocked) {
        found->second.entry->markedForDeletion = true;
        mHasMarkedUpdates = true;
    } else {
        removeUpdateEntry(found->second.entry);
    }
}

void GNScheduler::removeMarkedUpdates(UpdateList& list) {
    for (UpdateEntry* entry = list.head; entry;) {
        UpdateEntry* next = entry->next;
        if (entry->markedForDeletion) {
            removeUpdateEntry(entry);
        }
        entry = next;
    }
}

void GNScheduler::runUpdates(UpdateList& list, float dt) {
    for (UpdateEntry* entry = list.head; entry;) {
        // Read before the call, so an entry the callback links right behind this one waits for the
        // next frame. It stays valid because unscheduling only marks entries during the step.
        UpdateEntry* next = entry->next;
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
        entry = next;
    }
}

// --- selector timers ---

GNScheduler::TimerRecord* GNScheduler::findTimerRecord(const GNObject* target) const {
    auto found = mTimerTable.find(target);
    return found == mTimerTable.end() ? nullptr : found->second;
}

void GNScheduler::removeTimerRecord(TimerRecord* record) {
    if (record->timers) {
        gnArrayFree(record->timers);
    }
    if (record->previous) {
        record->previous->next = record->next;
    } else {
        mFirstTimerRecord = record->next;
    }
    if (record->next) {
        record->next->previous = record->previous;
    } else {
        mLastTimerRecord = record->previous;
    }
    mTimerTable.erase(record->target);
    // Kept aside because the record is deleted first. The release comes last, as it may destroy
    // the target and run code that calls back into this scheduler.
    GNObject* target = record->target;
    delete record;
    if (target) {
        target->release();
    }
}

void GNScheduler::scheduleSelector(SEL_SCHEDULE selector, GNObject* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kGNRepeatForever, 0.0f, paused);
}

void GNScheduler::scheduleSelector(SEL_SCHEDULE selector, GNObject* target, float interval, uint32_t repeat,
                                   float delay, bool paused) {
    GNAssert(selector, "Argument selector must be non-NULL");
    GNAssert(target, "Argument target must be non-NULL");

    TimerRecord* record = findTimerRecord(target);
    if (!record) {
        record = new TimerRecord{mLastTimerRecord, nullptr, nullptr, target, 0, nullptr, false, paused};
        if (target) {
            target->retain();
        }
        if (mLastTimerRecord) {
            mLastTimerRecord->next = record;
        } else {
            mFirstTimerRecord = record;
        }
        mLastTimerRecord = record;
        mTimerTable[target] = record;
    } else {
        GNAssert(record->paused == paused, "");
    }

    if (!record->timers) {
        record->timers = gnArrayNew(10);
    } else {
        for (uint32_t i = 0; i < record->timers->num; ++i) {
            auto* timer = static_cast<GNTimer*>(record->timers->arr[i]);
            // A selector has one timer per target: scheduling it again changes only the interval
            // and ignores the new repeat and delay.
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        gnArrayEnsureExtraCapacity(record->timers, 1);
    }

    auto* timer = new GNTimer();
    timer->initWithTarget(target, selector, interval, repeat, delay);
    timer->mScheduler = this;
    gnArrayAppendObject(record->timers, timer);
    // The array holds its own reference, so the one from new is given up and removal from the
    // array can destroy the timer.
    timer->release();
}

void GNScheduler::unscheduleSelector(SEL_SCHEDULE selector, GNObject* target) {
    if (!target || !selector) {
        return;
    }
    TimerRecord* record = findTimerRecord(target);
    if (!record || !record->timers) {
        return;
    }
    for (uint32_t i = 0; i < record->timers->num; ++i) {
        auto* timer = static_cast<GNTimer*>(record->timers->arr[i]);
        if (timer->getSelector() != selector) {
            continue;
        }
        // The running timer lives on until its callback returns.
        if (timer == record->currentTimer && !record->currentTimerSalvaged) {
            // This reference replaces the one the array is about to drop. The flag tells runTimers
            // to release it and prevents a second retain.
            record->currentTimer->retain();
            record->currentTimerSalvaged = true;
        }
        gnArrayRemoveObjectAtIndex(record->timers, i, true);
        // Keep the running loop from skipping the timer that moved into the gap.
        if (record->timerIndex >= static_cast<int32_t>(i)) {
            record->timerIndex--;
        }
        if (record->timers->num == 0) {
            // runTimers still reads the record after the callback, so deleting it here would leave
            // that loop with a dangling pointer. The flag puts the removal off until the timers
            // have run.
            if (mCurrentTarget == record) {
                mCurrentTargetSalvaged = true;
            } else {
                removeTimerRecord(record);
            }
        }
        return;
    }
}

void GNScheduler::unscheduleAllForTarget(GNObject* target) {
    if (!target) {
        return;
    }
    if (TimerRecord* record = findTimerRecord(target)) {
        // Between callbacks currentTimer is null, which the array cannot contain as appending
        // refuses it, so the retain is reached only for a running timer.
        if (record->timers && gnArrayContainsObject(record->timers, record->currentTimer) &&
            !record->currentTimerSalvaged) {
            record->currentTimer->retain();
            record->currentTimerSalvaged = true;
        }
        if (record->timers) {
            gnArrayRemoveAllObjects(record->timers);
        }
        if (mCurrentTarget == record) {
            mCurrentTargetSalvaged = true;
        } else {
            removeTimerRecord(record);
        }
    }
    unscheduleUpdateForTarget(target);
}

void GNScheduler::unscheduleUpdatesWithMinPriority(UpdateList& list, int32_t minPriority) {
    for (UpdateEntry* entry = list.head; entry;) {
        UpdateEntry* next = entry->next;
        if (entry->priority >= minPriority) {
            unscheduleUpdateForTarget(entry->target);
        }
        entry = next;
    }
}

// The threshold applies to update entries only: a target with timers loses its timers and its
// update at any priority. With minPriority 5 a positive entry of 7 goes and one of 3 stays; with
// -1 an entry of -1 goes, -5 stays, and the zero and positive lists go entirely.
void GNScheduler::unscheduleAllWithMinPriority(int32_t minPriority) {
    for (TimerRecord* record = mFirstTimerRecord; record;) {
        TimerRecord* next = record->next;
        unscheduleAllForTarget(record->target);
        record = next;
    }
    if (minPriority < 0) {
        unscheduleUpdatesWithMinPriority(mNegativeUpdates, minPriority);
    }
    if (minPriority <= 0) {
        unscheduleUpdatesWithMinPriority(mZeroUpdates, minPriority);
    }
    unscheduleUpdatesWithMinPriority(mPositiveUpdates, minPriority);
    if (mScriptHandlerEntries) {
        mScriptHandlerEntries->removeAllObjects();
    }
}

void GNScheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kGNPrioritySystem);
}

// --- script timers ---

int GNScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    GNSchedulerScriptHandlerEntry* entry = GNSchedulerScriptHandlerEntry::create(handler, interval, paused);
    if (!mScriptHandlerEntries) {
        // adopt takes over the reference from new without adding one, so releasing the holder is
        // enough to free the array.
        mScriptHandlerEntries.adopt(new GNArray(20));
    }
    mScriptHandlerEntries->addObject(entry);
    return entry->getEntryId();
}

void GNScheduler::unscheduleScriptEntry(int entryId) {
    if (!mScriptHandlerEntries) {
        return;
    }
    for (uint32_t i = mScriptHandlerEntries->count(); i-- > 0;) {
        auto* entry = mScriptHandlerEntries->elements<GNSchedulerScriptHandlerEntry>().at(i);
        if (entry->getEntryId() == entryId) {
            // Only marks the entry, and runScriptEntries drops it when it next comes to it, so
            // unscheduling by id does not shift the array under that loop.
            entry->markedForDeletion();
            return;
        }
    }
}

// --- pausing ---

void GNScheduler::pauseTarget(GNObject* target) {
    if (!gnCheck(target != nullptr, "")) {
        return;
    }
    if (TimerRecord* record = findTimerRecord(target)) {
        record->paused = true;
    }
    auto found = mUpdateTable.find(target);
    if (found != mUpdateTable.end()) {
        found->second.entry->paused = true;
    }
}

void GNScheduler::resumeTarget(GNObject* target) {
    if (!gnCheck(target != nullptr, "")) {
        return;
    }
    if (TimerRecord* record = findTimerRecord(target)) {
        record->paused = false;
    }
    auto found = mUpdateTable.find(target);
    if (found != mUpdateTable.end()) {
        found->second.entry->paused = false;
    }
}

bool GNScheduler::isTargetPaused(GNObject* target) {
    GNAssert(target != nullptr, "target must be non nil");
    // The timer record answers first; the update entry counts only for a target without timers,
    // and an unknown target is not paused.
    if (TimerRecord* record = findTimerRecord(target)) {
        return record->paused;
    }
    auto found = mUpdateTable.find(target);
    if (found != mUpdateTable.end()) {
        return found->second.entry->paused;
    }
    return false;
}

GNSet* GNScheduler::pauseAllTargets() {
    return pauseAllTargetsWithMinPriority(kGNPrioritySystem);
}

void GNScheduler::pauseUpdatesWithMinPriority(UpdateList& list, int32_t minPriority, GNSet* pausedTargets) {
    for (UpdateEntry* entry = list.head; entry; entry = entry->next) {
        if (entry->priority >= minPriority) {
            entry->paused = true;
            pausedTargets->addObject(entry->target);
        }
    }
}

// Timer records are paused at any priority, update entries only from minPriority up. The returned
// set can be passed to resumeTargets; it also holds targets that were already paused, and those
// are resumed as well.
GNSet* GNScheduler::pauseAllTargetsWithMinPriority(int32_t minPriority) {
    GNSet* pausedTargets = GNSet::create();
    for (TimerRecord* record = mFirstTimerRecord; record; record = record->next) {
        record->paused = true;
        pausedTargets->addObject(record->target);
    }
    if (minPriority < 0) {
        pauseUpdatesWithMinPriority(mNegativeUpdates, minPriority, pausedTargets);
    }
    if (minPriority <= 0) {
        pauseUpdatesWithMinPriority(mZeroUpdates, minPriority, pausedTargets);
    }
    pauseUpdatesWithMinPriority(mPositiveUpdates, minPriority, pausedTargets);
    return pausedTargets;
}

void GNScheduler::resumeTargets(GNSet* targetsToResume) {
    if (!targetsToResume) {
        return;
    }
    for (GNObject* target : *targetsToResume) {
        resumeTarget(target);
    }
}

// --- the frame step ---

void GNScheduler::runTimers(float dt) {
    for (TimerRecord* record = mFirstTimerRecord; record;) {
        mCurrentTarget = record;
        mCurrentTargetSalvaged = false;
        if (!record->paused) {
            // The count is read anew each time: callbacks may add or remove timers of this record.
            for (record->timerIndex = 0;
                 record->timers && record->timerIndex < static_cast<int32_t>(record->timers->num);
                 ++record->timerIndex) {
                record->currentTimer = static_cast<GNTimer*>(record->timers->arr[record->timerIndex]);
                record->currentTimerSalvaged = false;
                record->currentTimer->update(dt);
                // The timer was unscheduled during its callback: this gives back the extra
                // reference and may destroy the timer.
                if (record->currentTimerSalvaged) {
                    record->currentTimer->release();
                }
                record->currentTimer = nullptr;
            }
        }
        // Read only now, since callbacks may have added a record behind this one or deleted the
        // one that was there.
        TimerRecord* next = record->next;
        mCurrentTarget = nullptr;
        // A callback may have scheduled a new timer for the same target after unscheduling the
        // last one; the record then has timers again and is kept.
        if (mCurrentTargetSalvaged && (!record->timers || record->timers->num == 0)) {
            removeTimerRecord(record);
        }
        record = next;
    }
}

void GNScheduler::runScriptEntries(float dt) {
    if (!mScriptHandlerEntries) {
        return;
    }
    // Walks backwards, so removing entry i shifts only entries already visited.
    for (uint32_t i = mScriptHandlerEntries->count(); i-- > 0;) {
        // A script may unschedule entries while its timer runs.
        auto* entry = mScriptHandlerEntries->elements<GNSchedulerScriptHandlerEntry>().at(i);
        if (!entry) {
            continue;
        }
        // A marked entry is dropped without running; one marked by its own script goes in the next
        // frame's walk.
        if (entry->isMarkedForDeletion()) {
            mScriptHandlerEntries->removeObjectAtIndex(i);
        } else if (!entry->isPaused()) {
            // Keeps the entry and its timer alive should the script unschedule everything.
            entry->retain();
            entry->getTimer()->update(dt);
            entry->release();
        }
    }
}

void GNScheduler::update(float dt) {
    mUpdateTableLocked = true;
    // Scaled once for updates, timers and scripts alike: a scale of 0.5 turns a step of 0.02 into
    // 0.01.
    if (mTimeScale != 1.0f) {
        dt *= mTimeScale;
    }

    runUpdates(mNegativeUpdates, dt);
    runUpdates(mZeroUpdates, dt);
    runUpdates(mPositiveUpdates, dt);

    runTimers(dt);
    runScriptEntries(dt);

    // Most frames unschedule nothing: no second walk of every update for them.
    if (mHasMarkedUpdates) {
        // Cleared before the removals: releasing a target may unschedule another, which sets the
        // flag again for the next frame.
        mHasMarkedUpdates = false;
        removeMarkedUpdates(mNegativeUpdates);
        removeMarkedUpdates(mZeroUpdates);
        removeMarkedUpdates(mPositiveUpdates);
    }

    // Unlocked only after the marked entries are gone, so that unscheduling by a released target
    // still marks an entry instead of unlinking the one the walk goes to next.
    mUpdateTableLocked = false;
    mCurrentTarget = nullptr;
}

} // namespace gannet

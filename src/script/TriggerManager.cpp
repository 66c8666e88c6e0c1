/*
 * Owns the battle's triggers and lets them be removed while a caller walks over them. Between
 * beginMatching and endMatching a removal only flags the record and queues its name; the outermost
 * endMatching does the deleting. A level and a save each fill the list with copies, so their own
 * records are not shared.
 */
#include "src/script/TriggerManager.h"

#include "src/level/LevelData.h"
#include "src/rules/HexGrid.h"
#include "src/util/SaveRecordStream.h"

#include <algorithm>

namespace kestrelmoor {

TriggerManager::~TriggerManager() {
    // With a depth above 0 the next call would only flag and queue.
    mMatchingDepth = 0;
    removeAllTriggers();
}

bool TriggerManager::initFromLevel(int32_t levelId) {
    mLevelId = levelId;
    removeAllTriggers();
    if (const LevelData* level = LevelData::getLevelById(levelId)) {
        for (const TriggerData& trigger : level->getTriggers()) {
            auto copy = std::make_unique<TriggerData>(trigger);
            copy->removed = false;
            mTriggers.push_back(std::move(copy));
        }
    }
    return true;
}

void TriggerManager::push(TriggerData* trigger) {
    if (trigger) {
        mTriggers.emplace_back(trigger);
    }
}

void TriggerManager::addMovedToTileTrigger(int32_t column, int32_t row, int32_t playerId, int32_t squadId,
                                           int32_t radius, bool stopsUnit, const std::string& callbackName,
                                           const std::string& triggerName) {
    // Tiles are read as column and row pairs from index 1 on: a ring of 7 numbers gives the pairs
    // at 1, 3 and 5. Testing i + 1 against the size also lets an empty ring end the loop at once.
    const std::vector<int> ring = getTileRing(column, row, radius, 0);
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        push(new TriggerData(kMovedToTileTrigger, ring[i], ring[i + 1], playerId, squadId, -1, -1, callbackName,
                             triggerName, stopsUnit));
    }
}

void TriggerManager::removeTrigger(const std::string& triggerName) {
    if (triggerName.empty()) {
        return;
    }
    for (auto it = mTriggers.begin(); it != mTriggers.end();) {
        if ((*it)->triggerName != triggerName) {
            ++it;
        } else if (mMatchingDepth < 1) {
            it = mTriggers.erase(it);
        } else {
            (*it)->removed = true;
            mPendingRemovals.push_back(triggerName);
            ++it;
        }
    }
}

void TriggerManager::removeAllTriggers() {
    // During a pass the list keeps its size, and callers that refill it append behind the flagged
    // records.
    if (mMatchingDepth > 0) {
        for (const auto& trigger : mTriggers) {
            trigger->removed = true;
            mPendingRemovals.push_back(trigger->triggerName);
        }
        return;
    }
    mTriggers.clear();
}

// The pointers stay valid while a pass is open, since no removal erases then. Triggers added later
// are not in the copy; records already flagged are.
std::vector<TriggerData*> TriggerManager::getTriggers() const {
    std::vector<TriggerData*> triggers;
    triggers.reserve(mTriggers.size());
    for (const auto& trigger : mTriggers) {
        triggers.push_back(trigger.get());
    }
    return triggers;
}

void TriggerManager::beginMatching() {
    ++mMatchingDepth;
}

void TriggerManager::endMatching() {
    // Passes nest: after two begins the first end leaves 1 and returns, the second reaches 0 and
    // goes on.
    if (--mMatchingDepth > 0) {
        return;
    }
    // A surplus call reaches -1; from there the next beginMatching would give 0, and removals in
    // that pass would erase at once.
    mMatchingDepth = 0;
    // Taken first: the removals below must not queue more.
    const std::vector<std::string> names = std::move(mPendingRemovals);
    mPendingRemovals.clear();
    for (const std::string& name : names) {
        removeTrigger(name);
    }
    // Catches flagged records without a name: removeAllTriggers queues "" for them, which
    // removeTrigger ignores.
    mTriggers.erase(std::remove_if(mTriggers.begin(), mTriggers.end(),
                                   [](const std::unique_ptr<TriggerData>& trigger) { return trigger->removed; }),
                    mTriggers.end());
}

void TriggerManager::save(const SaveWriteContext& context) const {
    writeSaveRecord<TriggerSaveRecord>(*this, context);
}

bool TriggerManager::load(const SaveReadContext& context) {
    return readSaveRecord<TriggerSaveRecord>(*this, context);
}

void TriggerManager::getSaveData(TriggerSaveRecord* record) const {
    record->triggers.clear();
    record->triggers.reserve(mTriggers.size());
    for (const auto& trigger : mTriggers) {
        record->triggers.push_back(*trigger);
        record->triggers.back().removed = false;
    }
}

void TriggerManager::applySaveData(const TriggerSaveRecord& record) {
    removeAllTriggers();
    for (const TriggerData& trigger : record.triggers) {
        auto copy = std::make_unique<TriggerData>(trigger);
        copy->removed = false;
        mTriggers.push_back(std::move(copy));
    }
}

} // namespace kestrelmoor

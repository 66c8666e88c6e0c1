#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"
#include "src/script/TriggerSaveRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// Keeps the level's mission triggers; holds only what its callers need so far: the triggers of a level
// (one state number each, 0 until fired) and their block of the battle save. Main thread only.
class TriggerManager : public gannet::GNObject, public GameSingleton<TriggerManager> {
public:
    static void purge() { purgeSharedInstance(); }

    // One state per trigger of the level, in the level's order; none for an unknown level.
    void loadLevelTriggers(int32_t levelId);
    void save(DataOutputStream* stream) const;
    // False, the states emptied, when the stream fails or states more triggers than it holds.
    bool load(DataInputStream* stream);
    void getSaveData(TriggerSaveRecord* record) const;
    void applySaveData(const TriggerSaveRecord& record);

    const std::vector<int32_t>& getTriggerStates() const { return mStates; }
    void setTriggerState(size_t index, int32_t state);

private:
    friend class GameSingleton<TriggerManager>;
    TriggerManager() = default;

    std::vector<int32_t> mStates;
};

} // namespace kestrelmoor

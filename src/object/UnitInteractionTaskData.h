#pragma once

#include "src/object/InteractingUnits.h"
#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// Retains both units (null allowed).
class UnitInteractionTaskData : public TaskData, public InteractingUnits {
public:
    UnitInteractionTaskData(int32_t id, Unit* unit, Unit* target, int32_t param1 = 0, int32_t param2 = 0)
        : TaskData(id, param1, param2), InteractingUnits(unit, target) {}

    // A recorded supply, capture, load or unload played again: the walk towards the partner is the
    // recording's, and what the recording already holds is not counted again.
    bool isReplayed() const { return mReplayed; }
    UnitInteractionTaskData& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }

private:
    bool mReplayed = false;
};

} // namespace kestrelmoor

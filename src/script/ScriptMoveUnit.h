#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted move of a unit to a tile, or to the nearest reachable tile within 5 of it; the move ignores
// the unit's action points and fuel, and the unit ends it refreshed. Ends on message 46. Main thread only.
class ScriptMoveUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, without such a unit or a path to or near the tile.
    static ScriptMoveUnit* create(int32_t unitId, int32_t column, int32_t row,
                                  ScriptManager* completionTarget, Completion completion,
                                  const std::string& callbackName, int waitId);

protected:
    bool isCompletedBy(Message* message) override;
    void runEndSteps() override;

private:
    bool init(int32_t unitId, int32_t column, int32_t row);

    Unit* mUnit = nullptr;
};

} // namespace kestrelmoor

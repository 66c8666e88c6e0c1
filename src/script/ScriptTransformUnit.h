#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted transformation of a unit, by the index of its transformations, at a tile or, for one that
// needs no target tile and is given a negative column or row, where the unit stands. Ends on message 139;
// the tile markers stay. Main thread only.
class ScriptTransformUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, without such a unit or such a transformation of it.
    static ScriptTransformUnit* create(int32_t unitId, int32_t column, int32_t row,
                                       int32_t transformationIndex, ScriptManager* completionTarget,
                                       PairCompletion completion, const std::string& callbackName,
                                       int waitId);

protected:
    bool isCompletedBy(Message* message) override;
    void clearTileMarkers() override {}

private:
    bool init(int32_t unitId, int32_t column, int32_t row, int32_t transformationIndex);

    Unit* mUnit = nullptr;
    int32_t mUnitId = 0;
    int32_t mTransformationIndex = -1;
};

} // namespace kestrelmoor

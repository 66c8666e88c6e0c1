#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted supply of a unit by a unit with a supply component. Ends on message 48. Main thread only.
class ScriptSupplyUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, unless the supplier has a supply component and the target exists.
    static ScriptSupplyUnit* create(int32_t supplierId, int32_t targetId, ScriptManager* completionTarget,
                                    PairCompletion completion, const std::string& callbackName, int waitId);

protected:
    bool isCompletedBy(Message* message) override;
    void clearTileMarkers() override;

private:
    bool init(int32_t supplierId, int32_t targetId);

    Unit* mSupplier = nullptr;
    Unit* mTarget = nullptr;
};

} // namespace kestrelmoor

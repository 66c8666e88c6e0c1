#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted capture of a stationary supplier (a town, a base) by a unit that can capture. Ends on
// message 51. Main thread only.
class ScriptCaptureUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, unless the captor can capture and the target is a stationary supplier.
    static ScriptCaptureUnit* create(int32_t captorId, int32_t targetId, ScriptManager* completionTarget,
                                     PairCompletion completion, const std::string& callbackName, int waitId);

protected:
    bool isCompletedBy(Message* message) override;

private:
    bool init(int32_t captorId, int32_t targetId);

    Unit* mCaptor = nullptr;
    Unit* mTarget = nullptr;
};

} // namespace kestrelmoor

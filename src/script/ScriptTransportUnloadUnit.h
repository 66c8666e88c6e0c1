#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted unloading of a loaded unit onto a tile; the unloaded unit may act again this turn. Ends on
// message 55. Main thread only.
class ScriptTransportUnloadUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, unless the transporter has a transport component and the passenger is loaded.
    static ScriptTransportUnloadUnit* create(int32_t transporterId, int32_t passengerId, int32_t column,
                                             int32_t row, ScriptManager* completionTarget,
                                             PairCompletion completion, const std::string& callbackName,
                                             int waitId);

protected:
    bool isCompletedBy(Message* message) override;
    void runEndSteps() override;

private:
    bool init(int32_t transporterId, int32_t passengerId, int32_t column, int32_t row);

    Unit* mTransporter = nullptr;
    Unit* mPassenger = nullptr;
};

} // namespace kestrelmoor

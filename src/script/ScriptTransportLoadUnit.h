#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted loading of one unit into the other, given in either order. Ends on message 53 naming the two.
// Main thread only.
class ScriptTransportLoadUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, unless one of the two can carry the other's template.
    static ScriptTransportLoadUnit* create(int32_t firstId, int32_t secondId, ScriptManager* completionTarget,
                                           PairCompletion completion, const std::string& callbackName,
                                           int waitId);

protected:
    bool isCompletedBy(Message* message) override;

private:
    bool init(int32_t firstId, int32_t secondId);
    static bool carries(const Unit* transporter, const Unit* passenger);

    Unit* mFirst = nullptr;
    Unit* mSecond = nullptr;
};

} // namespace kestrelmoor

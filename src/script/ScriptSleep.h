#pragma once

#include "src/script/AbstractScriptTask.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNNode;
}

namespace kestrelmoor {

class ScriptManager;

// A script task that waits some seconds: a delay run on a node (the script manager), then the report of
// its task number. Main thread only.
class ScriptSleep : public AbstractScriptTask {
public:
    // Autoreleased; never null.
    static ScriptSleep* create(float seconds, ScriptManager* completionTarget, Completion completionFunction,
                               const std::string& callbackName, int waitId, int32_t taskNumber);

    // Runs the delay on the node.
    void start(gannet::GNNode* node);
    void finishNow() override;

private:
    void complete();

    float mSeconds = 0.0f;
    // Not retained: the script manager, which outlives its tasks.
    gannet::GNNode* mNode = nullptr;
};

} // namespace kestrelmoor

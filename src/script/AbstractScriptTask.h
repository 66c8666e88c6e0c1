#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace kestrelmoor {

// A game action a mission script started and may wait for (a unit's action, a camera move, a sleep), kept
// by the script manager under its name while it runs. It reports to the manager once, by its own
// completion or by finishNow, and may be released during that report. Main thread only.
class AbstractScriptTask : public gannet::GNObject {
public:
    // Forces the end state of the action and reports.
    virtual void finishNow() = 0;
    // The Lua function called when the task is over; "" when the script waits by id.
    virtual std::string getCallbackName() const = 0;
    // The id a script coroutine waits on; 0 when none.
    virtual int getWaitId() const = 0;

protected:
    bool mFinished = false;
};

} // namespace kestrelmoor

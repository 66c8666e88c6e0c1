#pragma once

#include <cstdint>
#include <map>

namespace kestrelmoor {

class Message;

// What the game event dispatcher calls with the messages of the ids a receiver registered for. Main
// thread only.
class IGameEventReceiver {
public:
    virtual ~IGameEventReceiver() = default;

    // The message belongs to its sender (or, when queued, to the dispatcher); keep only what it carries.
    virtual void onGameEvent(Message* message) = 0;

private:
    friend class GameEventDispatcher;

    // Message id -> the priority of this receiver's first registration for it. A later registration for
    // the same id, also after a removal, keeps this one.
    std::map<int32_t, int32_t> mEventPriorities;
};

} // namespace kestrelmoor

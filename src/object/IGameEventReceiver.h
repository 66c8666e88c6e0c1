#pragma once

#include <cstdint>
#include <map>

namespace kestrelmoor {

class Message;

// What the game event dispatcher calls with the messages of the ids a receiver registered for. Main
// thread only.
class IGameEventReceiver {
public:
    IGameEventReceiver() = default;
    // A copy is a new receiver: registered nowhere.
    IGameEventReceiver(const IGameEventReceiver& /*other*/) {}
    IGameEventReceiver& operator=(const IGameEventReceiver& /*other*/) { return *this; }
    virtual ~IGameEventReceiver() = default;

    // The message belongs to its sender (or, when queued, to the dispatcher); keep only what it carries.
    virtual void onGameEvent(Message* message) = 0;

private:
    friend class GameEventDispatcher;

    struct Registration {
        // The priority of the first registration for the id; a later one, also after a removal, keeps it.
        int32_t priority;
        // Whether the dispatcher lists this receiver for the id now, so registering needs no list search.
        bool listed;
    };

    // By message id.
    std::map<int32_t, Registration> mEventRegistrations;
};

} // namespace kestrelmoor

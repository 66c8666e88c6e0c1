#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace gannet {
class GNScheduler;
}

namespace kestrelmoor {

class IGameEventReceiver;
class Message;

// The game's message bus. Receivers register per message id with a priority (lower first); a message is
// dispatched at once or queued and delivered one per frame from the director's scheduler. Registration
// changes made during a dispatch wait until the outermost dispatch ends, so a receiver may add or remove
// anyone, itself included, and dispatch or queue further messages from its handler. Receivers are not
// retained: each must unregister before it is freed. Main thread only.
class GameEventDispatcher : public gannet::GNObject {
public:
    // The one instance, made on first use and kept until the program ends.
    static GameEventDispatcher* sharedInstance();

    // Refused: reports "GameEventDispatcher is a singleton class." and gives an unscheduled, empty one.
    GameEventDispatcher(const GameEventDispatcher& other);
    GameEventDispatcher& operator=(const GameEventDispatcher&) = delete;
    ~GameEventDispatcher() override;

    // A receiver already registered for the id keeps its place; its first priority for an id is kept for
    // good, also across a removal.
    void addReceiver(IGameEventReceiver* receiver, int32_t id, int32_t priority);
    void removeReceiver(IGameEventReceiver* receiver, int32_t id);
    // From every id.
    void removeReceiver(IGameEventReceiver* receiver);
    // Every receiver registered for the id has handled the message when this returns; the caller keeps it.
    void dispatchEvent(Message* message);
    // Takes ownership of a heap message and delivers it in a later frame.
    void queueEvent(Message* message);
    // The scheduler's per-frame call: delivers and deletes the oldest queued message.
    void update(float dt) override;
    // The queued messages go undelivered; they may hold the objects of a game being torn down.
    void dropQueuedEvents();
    // Writes "ReceiverList: " to standard output.
    void dumpReceivers();

private:
    struct Entry {
        IGameEventReceiver* receiver;
        // The receiver's priority for this id, kept here so that inserting needs no lookups.
        int32_t priority;
        // Cleared by a removal during a dispatch; the entry goes when the outermost dispatch ends.
        bool active;
    };
    struct Request {
        IGameEventReceiver* receiver;
        int32_t id;
        int32_t priority;
        bool removal;
    };

    GameEventDispatcher();

    void attachToDirectorScheduler();
    void addNow(IGameEventReceiver* receiver, int32_t id, int32_t priority);
    void eraseInactiveEntry(IGameEventReceiver* receiver, int32_t id);
    // The receiver's entry for the id and the list holding it, or null.
    Entry* findEntry(IGameEventReceiver* receiver, int32_t id, std::vector<Entry>** list);
    void dropPendingAdditions(IGameEventReceiver* receiver, const int32_t* id);
    void carryOutPendingRequests();

    std::map<int32_t, std::vector<Entry>> mLists;
    std::deque<std::unique_ptr<Message>> mQueue;
    int32_t mDepth = 0;
    std::vector<Request> mPending;
    // The scheduler that calls update; kept so that a new director (after the old one ended) is noticed.
    gannet::GNRetained<gannet::GNScheduler> mScheduler;
};

// A plain message of the id and parameters, handled by every receiver of the id when this returns.
void dispatchMessageNow(int32_t id, int32_t param1 = 0, int32_t param2 = 0);

} // namespace kestrelmoor

#include "src/object/GameEventDispatcher.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/support/GNLog.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"

#include <algorithm>
#include <cstdio>

namespace kestrelmoor {

GameEventDispatcher* GameEventDispatcher::sharedInstance() {
    static GameEventDispatcher instance;
    return &instance;
}

GameEventDispatcher::GameEventDispatcher() {
    attachToDirectorScheduler();
}

GameEventDispatcher::GameEventDispatcher(const GameEventDispatcher& /*other*/) : gannet::GNObject() {
    gannet::gnReportAssert("GameEventDispatcher is a singleton class.");
}

GameEventDispatcher::~GameEventDispatcher() {
    if (mScheduler) {
        mScheduler->unscheduleUpdateForTarget(this);
    }
    // Receivers are gone from the lists first: messages still queued may release objects that unregister.
    mLists.clear();
    mPending.clear();
    std::deque<std::unique_ptr<Message>> undelivered;
    undelivered.swap(mQueue);
}

void GameEventDispatcher::attachToDirectorScheduler() {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    if (scheduler == mScheduler.get()) {
        return;
    }
    if (mScheduler) {
        mScheduler->unscheduleUpdateForTarget(this);
    }
    mScheduler = scheduler;
    if (scheduler) {
        scheduler->scheduleUpdateForTarget(this, 0, false);
    }
}

void GameEventDispatcher::addReceiver(IGameEventReceiver* receiver, int32_t id, int32_t priority) {
    if (!receiver) {
        return;
    }
    if (mDepth > 0) {
        mPending.push_back(Request{receiver, id, priority, false});
        return;
    }
    addNow(receiver, id, priority);
}

void GameEventDispatcher::addNow(IGameEventReceiver* receiver, int32_t id, int32_t priority) {
    IGameEventReceiver::Registration& registration =
        receiver->mEventRegistrations.try_emplace(id, IGameEventReceiver::Registration{priority, false})
            .first->second;
    if (registration.listed) {
        return;
    }
    registration.listed = true;
    std::vector<Entry>& list = mLists[id];
    // Outside a dispatch every entry is active, so the list is sorted by priority alone: the new receiver
    // goes behind those of equal priority.
    const auto position =
        std::upper_bound(list.begin(), list.end(), registration.priority,
                         [](int32_t value, const Entry& entry) { return value < entry.priority; });
    list.insert(position, Entry{receiver, registration.priority, true});
}

GameEventDispatcher::Entry* GameEventDispatcher::findEntry(IGameEventReceiver* receiver, int32_t id,
                                                           std::vector<Entry>** list) {
    const auto found = mLists.find(id);
    if (found == mLists.end()) {
        return nullptr;
    }
    const auto entry =
        std::find_if(found->second.begin(), found->second.end(),
                     [receiver](const Entry& candidate) { return candidate.receiver == receiver; });
    if (entry == found->second.end()) {
        return nullptr;
    }
    *list = &found->second;
    return &*entry;
}

void GameEventDispatcher::removeReceiver(IGameEventReceiver* receiver, int32_t id) {
    if (mDepth > 0) {
        dropPendingAdditions(receiver, &id);
    }
    std::vector<Entry>* list = nullptr;
    Entry* entry = findEntry(receiver, id, &list);
    if (!entry || !entry->active) {
        return;
    }
    receiver->mEventRegistrations[id].listed = false;
    if (mDepth == 0) {
        list->erase(list->begin() + (entry - list->data()));
        return;
    }
    entry->active = false;
    mPending.push_back(Request{receiver, id, 0, true});
}

// Only compares the receiver: it may be freed by now, having unregistered while the dispatch ran.
void GameEventDispatcher::eraseInactiveEntry(IGameEventReceiver* receiver, int32_t id) {
    const auto list = mLists.find(id);
    if (list == mLists.end()) {
        return;
    }
    const auto entry =
        std::find_if(list->second.begin(), list->second.end(), [receiver](const Entry& candidate) {
            return candidate.receiver == receiver && !candidate.active;
        });
    if (entry != list->second.end()) {
        list->second.erase(entry);
    }
}

void GameEventDispatcher::removeReceiver(IGameEventReceiver* receiver) {
    if (!receiver) {
        return;
    }
    if (mDepth > 0) {
        dropPendingAdditions(receiver, nullptr);
    }
    // Only the ids it is listed for can change; the receiver knows them, in ascending order.
    for (const auto& [id, registration] : receiver->mEventRegistrations) {
        if (registration.listed) {
            removeReceiver(receiver, id);
        }
    }
}

// An addition made earlier in the same dispatch is undone by a later removal; carried out at the end it
// would list a receiver that may be freed by then.
void GameEventDispatcher::dropPendingAdditions(IGameEventReceiver* receiver, const int32_t* id) {
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [receiver, id](const Request& request) {
                                      return !request.removal && request.receiver == receiver &&
                                             (!id || request.id == *id);
                                  }),
                   mPending.end());
}

void GameEventDispatcher::dispatchEvent(Message* message) {
    ++mDepth;
    const auto list = message ? mLists.find(message->getId()) : mLists.end();
    if (list != mLists.end()) {
        // While mDepth is above 0 no list is created, erased or grown (entries only turn inactive), so its
        // storage stays where it is for the whole walk.
        Entry* const entries = list->second.data();
        const size_t count = list->second.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries[i].active) {
                entries[i].receiver->onGameEvent(message);
            }
        }
    }
    --mDepth;
    if (mDepth == 0) {
        carryOutPendingRequests();
    }
}

void GameEventDispatcher::carryOutPendingRequests() {
    std::vector<Request> requests;
    requests.swap(mPending);
    for (const Request& request : requests) {
        if (request.removal) {
            eraseInactiveEntry(request.receiver, request.id);
        } else {
            addNow(request.receiver, request.id, request.priority);
        }
    }
    mDepth = 0;
}

void GameEventDispatcher::queueEvent(Message* message) {
    if (!message) {
        return;
    }
    // A director made since the last call has a scheduler of its own.
    attachToDirectorScheduler();
    mQueue.emplace_back(message);
}

void GameEventDispatcher::update(float /*dt*/) {
    if (mQueue.empty()) {
        return;
    }
    // Off the queue before delivery, so that a handler reaching this again cannot deliver it twice.
    const std::unique_ptr<Message> message = std::move(mQueue.front());
    mQueue.pop_front();
    dispatchEvent(message.get());
}

void GameEventDispatcher::dropQueuedEvents() {
    // Moved out first: a message's end may queue another.
    std::deque<std::unique_ptr<Message>> dropped;
    dropped.swap(mQueue);
}

void GameEventDispatcher::dumpReceivers() {
    gannet::gnFlushLog();
    std::printf("ReceiverList: \n");
}

void dispatchMessageNow(int32_t id, int32_t param1, int32_t param2) {
    Message message(id, param1, param2);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace kestrelmoor

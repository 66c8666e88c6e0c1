#pragma once

// One log of the tasks units receive and the messages the game broadcasts, in the order they happened, for
// the unit component tests. Game tests only.

#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/ITaskHandler.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kmtest {

struct UnitEvent {
    // 'T' a task (with the unit it went to), 'M' a message.
    char kind;
    int32_t id;
    int32_t param1;
    int32_t param2;
    const kestrelmoor::GameObject* unit;

    bool operator==(const UnitEvent& other) const {
        return kind == other.kind && id == other.id && param1 == other.param1 && param2 == other.param2;
    }
};

// Subscribes at the units for the task ids and at the dispatcher for the message ids; unregisters from the
// dispatcher when it goes (keep it alive as long as the units).
class UnitEventLog : public kestrelmoor::IGameEventReceiver {
public:
    explicit UnitEventLog(const std::vector<int32_t>& messageIds) {
        for (const int32_t id : messageIds) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 1000);
        }
    }
    ~UnitEventLog() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }

    void watch(kestrelmoor::GameObject* unit, const std::vector<int32_t>& taskIds) {
        mWatchers.push_back(std::make_unique<Watcher>(this, unit));
        for (const int32_t id : taskIds) {
            unit->subscribeTask(id, mWatchers.back().get());
        }
    }

    void onGameEvent(kestrelmoor::Message* message) override {
        entries.push_back({'M', message->getId(), message->getParam1(), message->getParam2(), nullptr});
    }

    // The entries of one kind and id.
    std::vector<UnitEvent> of(char kind, int32_t id) const {
        std::vector<UnitEvent> found;
        for (const UnitEvent& entry : entries) {
            if (entry.kind == kind && entry.id == id) {
                found.push_back(entry);
            }
        }
        return found;
    }
    size_t count(char kind, int32_t id, const kestrelmoor::GameObject* unit = nullptr) const {
        size_t n = 0;
        for (const UnitEvent& entry : entries) {
            n += entry.kind == kind && entry.id == id && (!unit || entry.unit == unit) ? 1 : 0;
        }
        return n;
    }

    std::vector<UnitEvent> entries;

private:
    class Watcher : public kestrelmoor::ITaskHandler {
    public:
        Watcher(UnitEventLog* log, kestrelmoor::GameObject* unit) : mLog(log), mUnit(unit) {}
        void handleTask(kestrelmoor::TaskData* task) override {
            mLog->entries.push_back({'T', task->getId(), task->getParam1(), task->getParam2(), mUnit});
        }
        // After the components, which handle the task first.
        int32_t getPriority() const override { return 1000; }

    private:
        UnitEventLog* mLog;
        kestrelmoor::GameObject* mUnit;
    };

    std::vector<std::unique_ptr<Watcher>> mWatchers;
};

} // namespace kmtest

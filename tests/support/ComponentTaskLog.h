#pragma once

// A component that records the tasks (with their parameters) its object receives, for tests that check what a game object was
// told. Game tests only.

#include "src/object/ActionTaskData.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Component.h"
#include "src/object/GameObject.h"
#include "src/object/TaskData.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kmtest {

class ComponentTaskLog : public kestrelmoor::Component {
public:
    static ComponentTaskLog* addTo(kestrelmoor::GameObject* owner, std::initializer_list<int32_t> taskIds) {
        auto* log = new ComponentTaskLog();
        log->init(owner, 0, "taskLog", 0);
        for (const int32_t id : taskIds) {
            owner->subscribeTask(id, log);
        }
        owner->addComponent(log);
        log->release();
        return log;
    }
    void handleTask(kestrelmoor::TaskData* task) override {
        const auto* combat = dynamic_cast<const kestrelmoor::CombatTaskData*>(task);
        received.push_back({task->getId(), task->getParam1(), task->getParam2(),
                            kestrelmoor::ActionTaskData::isReplayed(task) || (combat && combat->isReplayed())});
    }
    std::vector<int32_t> ids() const {
        std::vector<int32_t> list;
        for (const Received& entry : received) {
            list.push_back(entry.id);
        }
        return list;
    }
    struct Received {
        int32_t id, param1, param2;
        // A walk, search or combat start that says it is played again from a recording.
        bool replayed;
    };
    std::vector<Received> received;
};

} // namespace kmtest

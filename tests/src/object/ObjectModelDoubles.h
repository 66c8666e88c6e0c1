#pragma once

// Receivers and task handlers for the object model's tests: each writes what reaches it into a shared log
// and may run a test's action while it handles it.

#include "gannet/base/GNPoolManager.h"
#include "src/object/Component.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

inline void drainAutoreleasePool() {
    gannet::GNPoolManager::sharedPoolManager()->pop();
}

// Logs "name:id" for every message and unregisters when it goes.
class RecordingReceiver : public kestrelmoor::IGameEventReceiver {
public:
    RecordingReceiver(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~RecordingReceiver() override {
        kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this);
    }

    void onGameEvent(kestrelmoor::Message* message) override {
        mLog->push_back(mName + ":" + std::to_string(message->getId()));
        if (action) {
            action(message);
        }
    }

    std::function<void(kestrelmoor::Message*)> action;

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// A game object that logs the messages it receives and its destruction.
class RecordingObject : public kestrelmoor::GameObject {
public:
    RecordingObject(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~RecordingObject() override { mLog->push_back("~" + mName); }

    // Autoreleased, with its context below the given one.
    static RecordingObject* create(std::vector<std::string>* log, const std::string& name,
                                   kestrelmoor::Context* parentContext = nullptr) {
        auto* object = new RecordingObject(log, name);
        object->initWithContext(parentContext);
        object->autorelease();
        return object;
    }

    void onGameEvent(kestrelmoor::Message* message) override {
        mLog->push_back(mName + ":" + std::to_string(message->getId()));
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// Logs "name:task id" for every task; a test may give it its type id, an action and a destructor note.
class RecordingComponent : public kestrelmoor::Component {
public:
    RecordingComponent(std::vector<std::string>* log, std::string name, int32_t typeId = -1)
        : mLog(log), mLabel(std::move(name)) {
        mTypeId = typeId;
    }
    ~RecordingComponent() override { mLog->push_back("~" + mLabel); }

    // Autoreleased, bound to the owner with the given priority and name.
    static RecordingComponent* create(std::vector<std::string>* log, const std::string& label,
                                      kestrelmoor::GameObject* owner, int32_t priority,
                                      const char* name = nullptr, int32_t typeId = -1, int32_t id = 0) {
        auto* component = new RecordingComponent(log, label, typeId);
        component->init(owner, priority, name, id);
        component->autorelease();
        return component;
    }

    void handleTask(kestrelmoor::TaskData* task) override {
        mLog->push_back(mLabel + ":" + std::to_string(task->getId()));
        kestrelmoor::Component::handleTask(task);
        if (action) {
            action(task);
        }
    }
    void enable() override {
        mLog->push_back(mLabel + " enable");
        kestrelmoor::Component::enable();
    }
    void disable() override {
        mLog->push_back(mLabel + " disable");
        kestrelmoor::Component::disable();
    }
    void cleanup() override { mLog->push_back(mLabel + " cleanup"); }

    std::function<void(kestrelmoor::TaskData*)> action;

private:
    std::vector<std::string>* mLog;
    std::string mLabel;
};

// A message that notes its deletion.
class NotingMessage : public kestrelmoor::Message {
public:
    NotingMessage(int32_t id, std::vector<std::string>* log) : Message(id, 0, 0), mLog(log) {}
    ~NotingMessage() override { mLog->push_back("deleted " + std::to_string(getId())); }

private:
    std::vector<std::string>* mLog;
};

} // namespace kmtest

#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "support/InstalledScriptEngine.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// A node (or scene, layer, ...) that writes "<name>:<call>" into a shared log for every life-cycle call
// and every draw, so tests can check the order in which the scene graph calls them. The calls are
// "enter", "enterDone", "exitStart", "exit", "cleanup" and "draw".
template <typename Base> class Probe : public Base {
public:
    Probe(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}

    // Initialised and autoreleased.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* probe = new Probe(log, name);
        probe->init();
        probe->autorelease();
        return probe;
    }

    void onEnter() override {
        record("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        if (onExitHook) {
            onExitHook();
        }
        Base::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Base::cleanup();
    }
    void draw() override { record("draw"); }

    const std::string& name() const { return mName; }
    // Runs at the start of onExit, before the base class's exit.
    std::function<void()> onExitHook;

private:
    void record(const char* call) {
        if (mLog) {
            mLog->push_back(mName + ":" + call);
        }
    }

    std::vector<std::string>* mLog;
    std::string mName;
};

using ProbeNode = Probe<gannet::GNNode>;

// A script engine of type 1 that records what the engine hands it. Install with ScopedScriptEngine.
class RecordingScriptEngine : public gannet::GNScriptEngineProtocol {
public:
    struct NodeEvent {
        gannet::GNNode* node;
        int event;
    };
    struct Schedule {
        int handler;
        float dt;
        gannet::GNNode* node;
    };

    gannet::gnScriptType getScriptType() override { return gannet::kGNScriptTypeLua; }
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeNodeEvent(gannet::GNNode* node, gannet::gnNodeScriptEvent event) override {
        nodeEvents.push_back({node, event});
        return 0;
    }
    int executeSchedule(int handler, float dt, gannet::GNNode* node) override {
        schedules.push_back({handler, dt, node});
        return 0;
    }

    std::vector<NodeEvent> nodeEvents;
    std::vector<Schedule> schedules;
    std::vector<int> removedHandlers;
};

// Installs a recording engine for its lifetime (the engine manager holds its one reference).
class ScopedScriptEngine {
public:
    ScopedScriptEngine() : mEngine(installScriptEngine<RecordingScriptEngine>()) {}
    ~ScopedScriptEngine() { gannet::getScriptEngineManager()->removeScriptEngine(); }
    ScopedScriptEngine(const ScopedScriptEngine&) = delete;
    ScopedScriptEngine& operator=(const ScopedScriptEngine&) = delete;

    RecordingScriptEngine* operator->() const { return mEngine; }
    RecordingScriptEngine& get() const { return *mEngine; }

private:
    RecordingScriptEngine* mEngine;
};

} // namespace kmtest

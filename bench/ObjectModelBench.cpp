// The object model's hot paths against the plain code each must at least do (the floors): dispatching a
// message to N receivers against a loop over a vector of them; registering N receivers against sorted
// insertion into a vector in the same order; sending a task to N handlers against a loop over a copied
// vector; a context lookup from a unit three levels below the global context against the same number of
// std::map lookups. After the runs it prints each time next to its floor and their ratio.
#include "gannet/base/GNPoolManager.h"
#include "src/object/Component.h"
#include "src/object/Context.h"
#include "src/object/Float.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Registration and the dispatched message both use this id, so the two must stay equal for the
// timed dispatch to reach the registered receivers.
constexpr int32_t kMessageId = 6;
constexpr int32_t kTaskId = 63;

// The floor and the dispatcher both call this same receiver, so the cost of its body falls on both
// sides of the ratio. DoNotOptimize on the running sum keeps the compiler from dropping the
// addition as unused work.
class CountingReceiver : public IGameEventReceiver {
public:
    void onGameEvent(Message* message) override { benchmark::DoNotOptimize(count += message->getParam1()); }
    int64_t count = 0;
};

// The task counterpart of the receiver. The priority is set once at construction, before any
// subscription. Being a Component, it is reference counted and is given up with release, not
// delete.
class CountingHandler : public Component {
public:
    explicit CountingHandler(int32_t priority) { mPriority = priority; }
    void handleTask(TaskData* task) override { benchmark::DoNotOptimize(count += task->getParam1()); }
    int64_t count = 0;
};

// Receivers spread over a few priorities, as the game registers them.
int32_t priorityOf(size_t index) {
    // Steps through eleven priorities from -5 to 5 in a scattered order: indices 0, 1, 2 and 3
    // give -5, -1, 3 and -4, and index 11 gives -5 again. The cast comes before the subtraction
    // because size_t is unsigned and would wrap below zero.
    return static_cast<int32_t>(index * 37 % 11) - 5;
}

// Each receiver is allocated on its own, so its address stays the same while the vector grows or
// is moved out; the callers hand out raw pointers to them.
std::vector<std::unique_ptr<CountingReceiver>> makeReceivers(int64_t count) {
    std::vector<std::unique_ptr<CountingReceiver>> receivers;
    for (int64_t i = 0; i < count; ++i) {
        receivers.push_back(std::make_unique<CountingReceiver>());
    }
    return receivers;
}

void BM_Floor_ReceiverLoop(benchmark::State& state) {
    auto receivers = makeReceivers(state.range(0));
    // The loop goes through base pointers, as the dispatcher must, and takes the receivers in
    // creation order without looking at priorities.
    std::vector<IGameEventReceiver*> plain;
    for (const auto& receiver : receivers) {
        plain.push_back(receiver.get());
    }
    Message message(kMessageId, 1, 0);
    for (auto _ : state) {
        for (IGameEventReceiver* receiver : plain) {
            receiver->onGameEvent(&message);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_ReceiverLoop)->Arg(200);

void BM_DispatchEvent(benchmark::State& state) {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    auto receivers = makeReceivers(state.range(0));
    // Registration stays outside the timed loop, so only dispatching is measured.
    for (size_t i = 0; i < receivers.size(); ++i) {
        dispatcher->addReceiver(receivers[i].get(), kMessageId, priorityOf(i));
    }
    Message message(kMessageId, 1, 0);
    for (auto _ : state) {
        dispatcher->dispatchEvent(&message);
        benchmark::ClobberMemory();
    }
    // The dispatcher is shared and outlives this function, while the receivers die at its end.
    // They must be taken out first, also because the benchmark library may call this function
    // several times while it settles the iteration count.
    for (const auto& receiver : receivers) {
        dispatcher->removeReceiver(receiver.get());
    }
}
BENCHMARK(BM_DispatchEvent)->Arg(200);

void BM_Floor_SortedInsertion(benchmark::State& state) {
    struct Entry {
        IGameEventReceiver* receiver;
        int32_t priority;
    };
    auto receivers = makeReceivers(state.range(0));
    std::vector<Entry> list;
    for (auto _ : state) {
        for (size_t i = 0; i < receivers.size(); ++i) {
            const int32_t priority = priorityOf(i);
            // upper_bound finds the place after entries of equal priority, so equals keep their
            // order of registration. With -5, -1 and 3 in the list, -4 goes in at position 1; a
            // second -5 goes behind the first.
            const auto position =
                std::upper_bound(list.begin(), list.end(), priority,
                                 [](int32_t value, const Entry& e) { return value < e.priority; });
            list.insert(position, Entry{receivers[i].get(), priority});
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        // Clearing keeps the vector's capacity, so later iterations insert without growing the
        // storage and pay for the search and the shifting of entries.
        list.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Floor_SortedInsertion)->Arg(200);

void BM_AddReceivers(benchmark::State& state) {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    auto receivers = makeReceivers(state.range(0));
    for (auto _ : state) {
        for (size_t i = 0; i < receivers.size(); ++i) {
            dispatcher->addReceiver(receivers[i].get(), kMessageId, priorityOf(i));
        }
        benchmark::ClobberMemory();
        // Removal is left out of the time but must happen in every iteration: the next one then
        // registers the same receivers afresh, and none is left in the shared dispatcher when they
        // are destroyed.
        state.PauseTiming();
        for (const auto& receiver : receivers) {
            dispatcher->removeReceiver(receiver.get(), kMessageId);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddReceivers)->Arg(200);

// N handlers of a few priorities; the caller owns them.
std::vector<CountingHandler*> makeHandlers(int64_t count) {
    std::vector<CountingHandler*> handlers;
    for (int64_t i = 0; i < count; ++i) {
        // A new handler starts with one reference, which passes to the caller, who must release
        // it.
        handlers.push_back(new CountingHandler(priorityOf(static_cast<size_t>(i))));
    }
    return handlers;
}

void BM_Floor_CopiedHandlerLoop(benchmark::State& state) {
    const std::vector<CountingHandler*> handlers = makeHandlers(state.range(0));
    const std::vector<ITaskHandler*> list(handlers.begin(), handlers.end());
    TaskData task(kTaskId, 1, 0);
    for (auto _ : state) {
        // The copy is made inside the timed loop on purpose of the comparison: each step pays for
        // one allocation and the copying of the pointers, 20 of them here, before the first call.
        const std::vector<ITaskHandler*> copy = list;
        for (ITaskHandler* handler : copy) {
            handler->handleTask(&task);
        }
        benchmark::ClobberMemory();
    }
    for (CountingHandler* handler : handlers) {
        handler->release();
    }
}
BENCHMARK(BM_Floor_CopiedHandlerLoop)->Arg(20);

void BM_SendTask(benchmark::State& state) {
    auto* object = new GameObject();
    object->initWithContext(nullptr);
    for (CountingHandler* handler : makeHandlers(state.range(0))) {
        object->subscribeTask(kTaskId, handler);
        // Gives up the reference from makeHandlers. From here on the benchmark relies on the
        // object's subscription to keep the handler alive until the object itself is released.
        handler->release();
    }
    TaskData task(kTaskId, 1, 0);
    for (auto _ : state) {
        object->sendTask(&task);
        benchmark::ClobberMemory();
    }
    object->release();
}
BENCHMARK(BM_SendTask)->Arg(20);

// Keys like those a battle holds at each level: the global context, a player, a squad and a unit.
const std::vector<std::vector<std::string>> kLevelKeys = {
    {"game.mode", "game.state", "game.tutorial", "ai.vs", "ai.show", "player.list", "active.player",
     "active.selection", "animation.speed", "damage.modifier", "aoe.combat", "aoe.initial.attacker",
     "aoe.counter.unit", "cutscene.mode"},
    {"ai.data", "game.last.tile"},
    {"game.clicked.tile"},
    {"unit.path", "fire.range", "movement.range", "unit.sightrange", "unit.interactionmode",
     "selection.handled", "unit.supplyable.targets", "transform.sprite", "unload.sprite", "movement.sound",
     "movement.end.sound", "attack.sound", "death.sound", "attack.animation", "impact.duration"},
};

void BM_Floor_FourMapLookups(benchmark::State& state) {
    std::vector<std::map<std::string, gannet::GNObject*>> levels(kLevelKeys.size());
    // One value serves all keys, as only the search is timed. The maps hold it as a plain pointer
    // and take no reference.
    gannet::GNObject* speed = Float::create(0.5f);
    for (size_t level = 0; level < kLevelKeys.size(); ++level) {
        for (const std::string& key : kLevelKeys[level]) {
            levels[level][key] = speed;
        }
    }
    // Built once before the loop, so the floor's time contains no string construction.
    const std::string key = "animation.speed";
    for (auto _ : state) {
        gannet::GNObject* found = nullptr;
        // Walks from the unit's map back to the global one. The key is found only in the first
        // level, so each step makes three failed lookups and a fourth that succeeds.
        for (auto level = levels.rbegin(); level != levels.rend() && !found; ++level) {
            const auto entry = level->find(key);
            if (entry != level->end()) {
                found = entry->second;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // Comes after the last lookup because the maps do not keep the value alive. Destroying them
    // afterwards does not touch what their pointers refer to.
    gannet::GNPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_Floor_FourMapLookups);

void BM_ContextGetFloat(benchmark::State& state) {
    Context* global = getGameContext();
    std::vector<Context*> chain{global};
    for (size_t level = 0; level < kLevelKeys.size(); ++level) {
        // Level 0 reuses the global context; each later level is created with the previous one as
        // its parent. The chain ends with four contexts, the last being the unit's, three steps
        // below the global one that holds the key.
        Context* context = level == 0 ? global : Context::create(chain.back());
        if (level > 0) {
            chain.push_back(context);
        }
        for (const std::string& key : kLevelKeys[level]) {
            context->setFloat(key, 0.5f);
        }
    }
    Context* unit = chain.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(unit->getFloat("animation.speed"));
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    // The keys of level 0 were written into the shared game context, so it is reset before another
    // call of this function fills it again.
    resetGameContext();
}
BENCHMARK(BM_ContextGetFloat);

} // namespace

int main(int argc, char** argv) {
    // Names must match in full, including the argument suffix: changing an Arg above means
    // changing both names here. The context lookup takes no argument and so has no suffix.
    const std::map<std::string, std::string> floors = {
        {"BM_DispatchEvent/200", "BM_Floor_ReceiverLoop/200"},
        {"BM_AddReceivers/200", "BM_Floor_SortedInsertion/200"},
        {"BM_SendTask/20", "BM_Floor_CopiedHandlerLoop/20"},
        {"BM_ContextGetFloat", "BM_Floor_FourMapLookups"},
    };
    const int status = kmbench::runWithFloorRatios(argc, argv, [&floors](const std::string& name) {
        const auto floor = floors.find(name);
        // An empty string stands for a benchmark without a floor, which includes the floors
        // themselves.
        return floor == floors.end() ? std::string() : floor->second;
    });
    // The pools are purged after the runs, since the benchmarks use the pool manager; the status
    // is kept so that it can still be returned.
    gannet::GNPoolManager::purgePoolManager();
    return status;
}

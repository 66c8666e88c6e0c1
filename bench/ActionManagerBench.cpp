// One action-manager frame stepping N running actions, half of them sequences of two moves and half eased
// moves (each kept running by a repeat-forever), one per node, against a flat loop that does the same
// arithmetic on plain records (the floor). Prints both and their ratio. The frame step must not
// allocate: every allocation made during the timed frames is counted.
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

using namespace gannet;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kPi = 3.1415927f;

// Even nodes go back and forth (a sequence of two one-second moves); odd nodes glide up in two seconds.
GNAction* actionFor(int64_t index) {
    if (index % 2 == 0) {
        return GNRepeatForever::create(GNSequence::create(GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f)),
                                                          GNMoveBy::create(1.0f, GNPoint(-10.0f, 0.0f)),
                                                          nullptr));
    }
    return GNRepeatForever::create(GNEaseSineInOut::create(GNMoveBy::create(2.0f, GNPoint(0.0f, 10.0f))));
}

// The arithmetic of one running action without objects, virtual calls or the manager's bookkeeping.
struct FlatAction {
    bool isSequence;
    float duration;
    float elapsed;
    bool firstTick;
    GNPoint start;
    GNPoint previous;
};

// A stackable move on a plain position.
inline void moveBy(GNPoint& position, FlatAction& action, const GNPoint& delta, float t) {
    action.start = action.start + (position - action.previous);
    position = action.start + delta * t;
    action.previous = position;
}

} // namespace

static void BM_Floor_FlatActionArithmetic(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<FlatAction> actions(count);
    std::vector<GNPoint> positions(count);
    for (size_t i = 0; i < count; ++i) {
        const bool isSequence = i % 2 == 0;
        // Both kinds last two seconds a round.
        actions[i] = FlatAction{isSequence, 2.0f, 0.0f, true, GNPoint(), GNPoint()};
    }
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            FlatAction& action = actions[i];
            GNPoint& position = positions[i];
            if (action.firstTick) {
                action.firstTick = false;
            } else {
                action.elapsed += kFrameTime;
            }
            if (action.elapsed >= action.duration) {
                action.elapsed -= action.duration;
                action.start = action.previous = position;
            }
            const float t = std::fmax(std::fmin(action.elapsed / action.duration, 1.0f), 0.0f);
            if (action.isSequence) {
                const bool second = t >= 0.5f;
                const float partTime = second ? (t - 0.5f) / 0.5f : t / 0.5f;
                moveBy(position, action, GNPoint(second ? -10.0f : 10.0f, 0.0f), partTime);
            } else {
                moveBy(position, action, GNPoint(0.0f, 10.0f), -0.5f * (std::cos(kPi * t) - 1.0f));
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Floor_FlatActionArithmetic)->Arg(10000);

static void BM_ActionManagerFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    auto* manager = new GNActionManager();
    std::vector<GNNode*> nodes;
    for (int64_t i = 0; i < count; ++i) {
        auto* node = new GNNode();
        manager->addAction(actionFor(i), node, false);
        nodes.push_back(node);
    }
    GNPoolManager::sharedPoolManager()->pop();
    manager->update(kFrameTime); // the first steps only set time 0

    const uint64_t allocationsBefore = kmbench::allocationCount.load();
    for (auto _ : state) {
        manager->update(kFrameTime);
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = kmbench::allocationCount.load() - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("the frame step allocated");
    }
    state.SetItemsProcessed(state.iterations() * count);

    manager->removeAllActions();
    for (GNNode* node : nodes) {
        node->release();
    }
    manager->release();
}
BENCHMARK(BM_ActionManagerFrame)->Arg(10000);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_ActionManagerFrame/", 0) == 0
                   ? "BM_Floor_FlatActionArithmetic/" + kmbench::argumentsOf(name)
                   : std::string();
    });
    GNPoolManager::purgePoolManager();
    return result;
}

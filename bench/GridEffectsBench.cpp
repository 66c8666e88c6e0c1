// One update of a grid effect over the largest grids: Ripple3D on 255 x 255 cells (65,536 vertices) and
// ShakyTiles3D on 128 x 128 tiles. The floors are flat loops of the same arithmetic over the same arrays,
// without the action and grid around them. After the runs it prints each effect next to its floor and
// their ratio (goal: under 1.3).
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNShakyTiles3D.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/effects/GNGrid3D.h"
#include "gannet/effects/GNTiledGrid3D.h"
#include "gannet/platform/GNEGLView.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace gannet;

namespace {

constexpr float kRippleTime = 0.37f;
const GNPoint kRippleCentre(240.0f, 160.0f);
constexpr float kRippleRadius = 200.0f;
constexpr uint32_t kRippleWaves = 4;
constexpr float kRippleAmplitude = 30.0f;
constexpr int kShakeRange = 4;

// A 480 x 320 window for the director, so grids get the game's texture size.
class BenchView : public GNEGLView {
public:
    BenchView() { setFrameSize(480, 320); }
    void end() override {}
};

void setUpDirector() {
    kmbench::headlessGLContext();
    static bool done = false;
    if (!done) {
        GNDirector::sharedDirector()->setOpenGLView(new BenchView());
        done = true;
    }
}

// A node running the effect, started once; the node keeps the grid.
template <typename Action> Action* started(Action* action) {
    GNNode* node = GNNode::create();
    node->retain();
    action->retain();
    action->startWithTarget(node);
    return action;
}

GNRipple3D* ripple() {
    setUpDirector();
    static GNRipple3D* action = started(GNRipple3D::create(1.0f, GNSize(255, 255), kRippleCentre, kRippleRadius,
                                                           kRippleWaves, kRippleAmplitude));
    return action;
}

GNShakyTiles3D* shakyTiles() {
    setUpDirector();
    static GNShakyTiles3D* action = started(GNShakyTiles3D::create(1.0f, GNSize(128, 128), kShakeRange, true));
    return action;
}

void BM_Ripple3DUpdate(benchmark::State& state) {
    GNRipple3D* action = ripple();
    for (auto _ : state) {
        action->update(kRippleTime);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ripple3DUpdate);

void BM_Ripple3DFloor(benchmark::State& state) {
    auto* grid = static_cast<GNGrid3D*>(ripple()->getTarget()->getGrid());
    const std::vector<gnVertex3F>& from = grid->getOriginalVertices();
    std::vector<gnVertex3F>& to = grid->getVertices();
    const float phase = ((kRippleTime * 3.1415927f) * static_cast<float>(kRippleWaves)) * 2.0f;
    for (auto _ : state) {
        const size_t count = from.size();
        for (size_t i = 0; i < count; ++i) {
            gnVertex3F v = from[i];
            const float dx = kRippleCentre.x - v.x;
            const float dy = kRippleCentre.y - v.y;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < kRippleRadius) {
                const float inside = kRippleRadius - r;
                const float rate = (inside / kRippleRadius) * (inside / kRippleRadius);
                v.z += rate * std::sin(inside * 0.1f + phase) * kRippleAmplitude;
            }
            to[i] = v;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ripple3DFloor);

void BM_ShakyTiles3DUpdate(benchmark::State& state) {
    GNShakyTiles3D* action = shakyTiles();
    for (auto _ : state) {
        action->update(0.5f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShakyTiles3DUpdate);

void BM_ShakyTiles3DFloor(benchmark::State& state) {
    auto* grid = static_cast<GNTiledGrid3D*>(shakyTiles()->getTarget()->getGrid());
    const std::vector<gnQuad3>& from = grid->getOriginalVertices();
    std::vector<gnQuad3>& to = grid->getVertices();
    for (auto _ : state) {
        const size_t count = from.size();
        for (size_t i = 0; i < count; ++i) {
            gnQuad3 q = from[i];
            q.bl.x += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.br.x += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tl.x += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tr.x += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.bl.y += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.br.y += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tl.y += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tr.y += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.bl.z += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.br.z += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tl.z += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            q.tr.z += static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
            to[i] = q;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShakyTiles3DFloor);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) -> std::string {
        const size_t update = name.find("Update");
        return update == std::string::npos ? std::string() : name.substr(0, update) + "Floor";
    });
}

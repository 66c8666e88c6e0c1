// The per-frame update of 100 highlighted units (each copies its main sprite's visibility and opacity and
// its own place to its highlight overlay) against the floor: the same copies in a flat loop over plain
// records. After the runs it prints the time against the floor and the ratio (target: 2x or less).
#include "gannet/base/GNPoolManager.h"
#include "src/hud/SingleSpriteComponent.h"
#include "src/object/Context.h"
#include "src/units/Unit.h"

#include "support/FloorRatio.h"
#include "support/MapFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kUnits = 100;

struct SpriteState {
    bool visible;
    uint8_t opacity;
    float x;
    float y;
};

void BM_HighlightedUnitsUpdate(benchmark::State& state) {
    kmbench::preparePlaceholderMapFrames();
    std::vector<kestrelmoor::Unit*> units;
    for (int i = 0; i < kUnits; ++i) {
        kestrelmoor::Unit* unit = kestrelmoor::Unit::create(i + 1, 0, nullptr);
        unit->retain();
        unit->setDrawable(kestrelmoor::SingleSpriteComponent::create(unit, "Grass1", ""));
        unit->addComponent(unit->getDrawable());
        unit->setPosition(static_cast<float>(i), static_cast<float>(2 * i));
        units.push_back(unit);
    }
    for (auto _ : state) {
        for (kestrelmoor::Unit* unit : units) {
            unit->update(1.0f / 60.0f);
        }
        benchmark::ClobberMemory();
    }
    for (kestrelmoor::Unit* unit : units) {
        unit->cleanup();
        unit->release();
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

void BM_FlatCopyLoop(benchmark::State& state) {
    std::vector<SpriteState> mains(kUnits);
    std::vector<SpriteState> highlights(kUnits);
    for (int i = 0; i < kUnits; ++i) {
        mains[static_cast<size_t>(i)] = SpriteState{true, 255, static_cast<float>(i), static_cast<float>(2 * i)};
    }
    for (auto _ : state) {
        for (size_t i = 0; i < mains.size(); ++i) {
            highlights[i] = mains[i];
        }
        benchmark::DoNotOptimize(highlights.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_HighlightedUnitsUpdate);
BENCHMARK(BM_FlatCopyLoop);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) -> std::string {
        return name == "BM_HighlightedUnitsUpdate" ? "BM_FlatCopyLoop" : "";
    });
}

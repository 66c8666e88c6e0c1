// The per-frame update of 100 units whose highlight overlay is shown: each copies its main sprite's
// visibility and opacity and its own position onto the overlay. Compared with a flat loop that copies the
// same three values between plain records. After the runs it prints the time against its floor and the
// ratio.
#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/BaseVisualComponent.h"
#include "src/units/Unit.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kUnits = 100;

// A drawable with a main sprite and a highlight overlay, as a unit's drawable gives them.
class HighlightedDrawable : public kestrelmoor::BaseVisualComponent {
public:
    HighlightedDrawable() : mMain(gannet::GNSprite::create()), mHighlight(gannet::GNSprite::create()) {}
    gannet::GNSprite* getSprite() override { return mMain.get(); }
    gannet::GNSprite* getHighlightSprite() override { return mHighlight.get(); }
    float getRotation() const override { return 0.0f; }

private:
    gannet::GNRetained<gannet::GNSprite> mMain;
    gannet::GNRetained<gannet::GNSprite> mHighlight;
};

std::vector<gannet::GNRetained<kestrelmoor::Unit>> makeUnits() {
    kmbench::headlessGLContext();
    std::vector<gannet::GNRetained<kestrelmoor::Unit>> units;
    for (int i = 0; i < kUnits; ++i) {
        auto* unit = new kestrelmoor::Unit();
        unit->init();
        auto* drawable = new HighlightedDrawable();
        drawable->init(unit, -1, "drawable", 0);
        unit->addComponent(drawable);
        unit->setDrawable(drawable);
        drawable->release();
        drawable->getSprite()->setOpacity(static_cast<uint8_t>(i * 2));
        drawable->getSprite()->setVisible(i % 3 != 0);
        unit->setPosition(static_cast<float>(i), static_cast<float>(2 * i));
        units.emplace_back(unit);
        unit->release();
    }
    return units;
}

void BM_UpdateHighlightedUnits(benchmark::State& state) {
    const std::vector<gannet::GNRetained<kestrelmoor::Unit>> units = makeUnits();
    for (auto _ : state) {
        for (const auto& unit : units) {
            unit->update(1.0f / 60.0f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}

struct Look {
    bool visible = true;
    uint8_t opacity = 255;
    float x = 0.0f;
    float y = 0.0f;
};

void BM_FlatCopyLoop(benchmark::State& state) {
    std::vector<Look> mains(kUnits);
    std::vector<Look> highlights(kUnits);
    std::vector<Look> positions(kUnits);
    for (int i = 0; i < kUnits; ++i) {
        mains[i].opacity = static_cast<uint8_t>(i * 2);
        mains[i].visible = i % 3 != 0;
        positions[i].x = static_cast<float>(i);
        positions[i].y = static_cast<float>(2 * i);
    }
    for (auto _ : state) {
        for (int i = 0; i < kUnits; ++i) {
            highlights[i].visible = mains[i].visible;
            highlights[i].opacity = mains[i].opacity;
            highlights[i].x = positions[i].x;
            highlights[i].y = positions[i].y;
        }
        benchmark::DoNotOptimize(highlights.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}

} // namespace

BENCHMARK(BM_UpdateHighlightedUnits);
BENCHMARK(BM_FlatCopyLoop);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) -> std::string {
        return name == "BM_UpdateHighlightedUnits" ? "BM_FlatCopyLoop" : "";
    });
}

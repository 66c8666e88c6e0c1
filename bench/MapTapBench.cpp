// A tap on a tile where three units stand on three layers (a submerged boat, an enemy tank, an aircraft),
// with an own unit selected in attack mode whose area attack reaches the tile: from the finger's touch on the
// map's touch input, through the map control, to the tile handed to the selected unit (task 12), side by
// side with the floor, the lookup of the tile under the same point alone (the view-to-map conversion and
// the tile lookup). Before timing, one tap is checked to hand over exactly that tile.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNTouch.h"
#include "gannet/platform/GNEGLView.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/Context.h"
#include "src/object/ITaskHandler.h"
#include "src/object/TaskData.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kColumn = 10;
constexpr int kRow = 7;

class HandedTiles : public kestrelmoor::ITaskHandler {
public:
    void handleTask(kestrelmoor::TaskData* task) override {
        ++count;
        column = task->getParam1();
        row = task->getParam2();
    }
    int32_t getPriority() const override { return 0; }

    int count = 0;
    int32_t column = -1;
    int32_t row = -1;
};

// The game's window of 480 x 320 points, which the touches are given in.
class Stage : public gannet::GNEGLView {
public:
    Stage() {
        setFrameSize(480.0f, 320.0f);
        gannet::GNDirector::sharedDirector()->setOpenGLView(this);
    }
    void end() override {}
};

kmbench::BenchUnit* unitOn(kestrelmoor::HexMap* map, int column, int row, int layer, kestrelmoor::Player* owner) {
    kmbench::BenchUnit* unit = kmbench::BenchUnit::make(column, row, 4);
    unit->setLayer(layer);
    unit->setPlayer(owner);
    map->getTileAt(column, row)->addUnit(unit);
    return unit;
}

// The map, its units and the finger, made once: the benchmark runs several times and the map is kept.
struct TapScene {
    kestrelmoor::HexMap* map = nullptr;
    kestrelmoor::HexTile* target = nullptr;
    kestrelmoor::PlayerTouchInputComponent* input = nullptr;
    gannet::GNPoint view;
    gannet::GNSet* touches = nullptr;
    HandedTiles handed;

    TapScene() {
        map = kmbench::rulesMap(1, true);
        new Stage();
        kmtest::TestPlayer* own = kmtest::TestPlayer::create(0);
        kmtest::TestPlayer* enemy = kmtest::TestPlayer::create(1);
        own->retain();
        enemy->retain();
        kestrelmoor::Context* game = kestrelmoor::getGameContext();
        game->setObject("active.player", own);
        target = map->getTileAt(kColumn, kRow);
        for (const int layer : {6, 8, 12}) {
            unitOn(map, kColumn, kRow, layer, enemy);
        }
        kmbench::BenchUnit* selected = unitOn(map, kColumn - 2, kRow, 8, own);
        kmtest::TestAttack* attack = kmtest::TestAttack::addTo(selected, {1.0f}, 10);
        attack->makeArea(target, 0.5f);
        attack->record().maxRange = 3;
        kmtest::TestAttackHandler::addTo(selected, attack);
        selected->getContext()->setInt("unit.interactionmode", 3);
        game->setObject("active.selection", selected);
        target->addMarker(1);
        selected->subscribeTask(12, &handed);
        input = map->getTouchInputComponent();
        view = gannet::GNDirector::sharedDirector()->convertToUI(
            map->convertToWorldSpace(map->getTilePosition(kColumn, kRow)));
        auto* finger = new gannet::GNTouch();
        finger->setTouchInfo(0, view.x, view.y);
        touches = new gannet::GNSet();
        touches->addObject(finger);
        finger->release();
    }

    void tap() {
        input->gnTouchesBegan(touches, nullptr);
        input->gnTouchesEnded(touches, nullptr);
    }
};

void BM_TapToSelectedUnit(benchmark::State& state) {
    static TapScene* scene = new TapScene();
    scene->handed.count = 0;
    scene->tap();
    if (!scene->input || scene->handed.count != 1 || scene->handed.column != kColumn || scene->handed.row != kRow) {
        state.SkipWithError("the tap did not hand the tile to the selected unit");
        return;
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    kestrelmoor::HexTile* found = nullptr;
    const auto lookUp = [&] {
        const gannet::GNPoint local = scene->map->convertToNodeSpace(director->convertToGL(scene->view));
        const gannet::GNPoint place = scene->map->getMapPositionAt(local.x, local.y);
        found = scene->map->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
        benchmark::DoNotOptimize(found);
    };
    kmbench::runSideBySide(state, 1, [&] { scene->tap(); }, lookUp);
    if (found != scene->target) {
        state.SkipWithError("the floor found another tile");
    }
}

BENCHMARK(BM_TapToSelectedUnit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}

// A refresh of the action bar for a selected base that offers 17 units (hide, fill, cost marks) against
// IconSelectionBar::layout of the same 17 buttons alone, in a headless single-player battle. Before
// timing, the refresh is checked to put all 17 buy buttons on the bar. The goal is a ratio of at most 2.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/IconSelectionBar.h"
#include "src/hud/UnitActionBar.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"

#include "support/FloorRatio.h"
#include "support/MapFrames.h"
#include "support/SideBySide.h"
#include "tests/support/BattleLevels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kestrelmoor;

namespace {

constexpr int kOffers = 17;
constexpr int32_t kBaseId = 1;

// Ground types "g0" to "g16" and a base (template 17) that sells ground units, bought by the US side.
std::string description() {
    std::string types;
    std::string ids;
    for (int i = 0; i < kOffers; ++i) {
        const std::string key = "\"g" + std::to_string(i) + "\"";
        types += R"({"key": )" + key + R"(, "unitCategory": 0, "footprintSize": 1, "price": )" +
                 std::to_string(100 + i) + R"(, "maxHealth": 10,
                   "components": [{"kind": "movement", "costs": [["grass", 1]]}]}, )";
        ids += (i ? ", " : "") + key;
    }
    kmtest::BattleLevel level;
    level.extra = R"("purchasableTemplateIds": [)" + ids + "], ";
    level.units = R"([{"column": 3, "row": 2, "templateId": "base", "ownerIndex": 0, "unitId": 1, "placementValue": -1}])";
    const std::string battle = kmtest::battleLevelsDescription({level});
    return R"({"tiles": [{"key": "grass", "baseCost": 1}],
      "units": {"categories": ["UNIT_CAT_LAND"], "stacking": [[false]], "types": [)" +
           types + R"({"key": "base", "unitCategory": 0, "footprintSize": 1, "price": 0, "maxHealth": 200,
             "components": [{"kind": "dealer", "dealerFlag2": true, "dealerValue": -1}]}]},
      "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US", "templateIds": [)" +
           ids + R"(]}, {"id": 2, "name": "JP"}], )" + battle.substr(battle.find("\"campaigns\""));
}

struct BarBattle {
    GameScene* battle = nullptr;
    Unit* base = nullptr;
};

BarBattle& barBattle() {
    static BarBattle kept;
    if (kept.battle) {
        return kept;
    }
    kmbench::preparePlaceholderMapFrames();
    kmbench::loadLevelDescriptionOrExit(description());
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    setup.faction = 1;
    kept.battle = GameScene::create(1, setup, nullptr, false);
    kept.base = kept.battle ? Unit::getUnitById(kBaseId) : nullptr;
    if (!kept.base) {
        std::fprintf(stderr, "no battle with a base\n");
        std::exit(1);
    }
    kept.battle->retain();
    getGameContext()->setObject("active.player", kept.base->getPlayer());
    getGameContext()->setObject("active.selection", kept.base);
    return kept;
}

} // namespace

static void BM_ActionBarRefresh(benchmark::State& state) {
    BarBattle& kept = barBattle();
    GlobalHud* hud = kept.battle->getGlobalHud();
    hud->refreshActionBar(kept.base, false);
    if (hud->getActionBarButtons().size() != static_cast<size_t>(kOffers)) {
        state.SkipWithError("the bar does not hold the 17 offers");
        return;
    }
    UnitActionBar* actionBar = hud->getActionBar();
    IconSelectionBar* bar = actionBar->getIconBar();
    const float width = bar->getWidth();
    // The refresh's own flag: a bar as wide as the window less both wings is full.
    const float window = gannet::GNDirector::sharedDirector()->getWinSize().width;
    const bool full = width == window - 2.0f * actionBar->getRightWing()->getContentSize().width;
    kmbench::runSideBySide(
        state, kOffers,
        [&] {
            gannet::GNPoolManager::sharedPoolManager()->push();
            hud->refreshActionBar(kept.base, false);
            gannet::GNPoolManager::sharedPoolManager()->pop();
        },
        [&] {
            gannet::GNPoolManager::sharedPoolManager()->push();
            benchmark::DoNotOptimize(bar->layout(full, width));
            gannet::GNPoolManager::sharedPoolManager()->pop();
        });
}
BENCHMARK(BM_ActionBarRefresh)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    gannet::GNPoolManager::purgePoolManager();
    return result;
}

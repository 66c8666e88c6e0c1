/*
 * Builds in one call the state a map battle starts from, in a fixed order: layer reset, type and
 * level tables, map, entered scene, then the sides and settings in the game context. The map and
 * scene come back in the caller's holders, the sides as raw pointers. A level that cannot be
 * loaded ends the process with exit code 1.
 */
#pragma once

// The start both map-battle harnesses share: a fresh game layer, the level's map on an entered scene, and
// two test sides in the game context, the first active, animations instant.

#include "FuzzSupport.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/app/GameLayerReset.h"
#include "src/combat/AbstractAttack.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/object/Float.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"
#include "tests/support/UnitDoubles.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kmfuzz {

inline std::array<kmtest::TestPlayer*, 2> startMapBattle(const char* level,
                                                         gannet::GNRetained<kestrelmoor::HexMap>* map,
                                                         gannet::GNRetained<gannet::GNScene>* scene) {
    using namespace kestrelmoor;
    resetGameLayer();
    std::string error;
    if (!kmtest::registerPlaceholderMapFrames() || !kmtest::loadLevelDescription(level, &error)) {
        std::fprintf(stderr, "no battle: %s\n", error.c_str());
        std::exit(1);
    }
    *map = HexMap::create(1, getGameContext());
    // Checked before the map is hung on the scene, so a map that could not be made stops the run
    // here and not inside addChild or onEnter.
    require(map->get() != nullptr);
    *scene = gannet::GNScene::create();
    (*scene)->addChild(map->get());
    (*scene)->onEnter();
    gannet::GNArray* players = gannet::GNArray::create();
    const std::array<kmtest::TestPlayer*, 2> sides{kmtest::TestPlayer::create(0), kmtest::TestPlayer::create(1)};
    for (kmtest::TestPlayer* side : sides) {
        players->addObject(side);
    }
    Context* game = getGameContext();
    game->setObject("player.list", players);
    // The side made with 0 is the active one, so callers find it first in the returned array.
    game->setObject("active.player", sides[0]);
    game->setObject("animation.speed", Float::create(0.0f));
    AbstractAttack::resetBattleRanges();
    return sides;
}

} // namespace kmfuzz

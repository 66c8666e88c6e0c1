/*
 * Holds the registered HUD by plain pointer; it must be unregistered before it is destroyed.
 */
#include "src/util/IBattleHud.h"

namespace kestrelmoor {

namespace {

IBattleHud* battleHud = nullptr;

} // namespace

IBattleHud* IBattleHud::current() {
    return battleHud;
}

void IBattleHud::setCurrent(IBattleHud* hud) {
    battleHud = hud;
}

} // namespace kestrelmoor

#include "src/util/IBattleScene.h"

namespace kestrelmoor {

namespace {

GlobalHud* battleHud = nullptr;

} // namespace

GlobalHud* IBattleScene::getHud() {
    return battleHud;
}

void IBattleScene::setHud(GlobalHud* hud) {
    battleHud = hud;
}

} // namespace kestrelmoor

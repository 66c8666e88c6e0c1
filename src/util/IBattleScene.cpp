/*
 * Finds the battle by a cast from the running scene, so nothing has to be registered.
 */
#include "src/util/IBattleScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"

namespace kestrelmoor {

IBattleScene* IBattleScene::running() {
    return dynamic_cast<IBattleScene*>(gannet::GNDirector::sharedDirector()->getRunningScene());
}

} // namespace kestrelmoor

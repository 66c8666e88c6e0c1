#include "src/menus/LoadingScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"

namespace kestrelmoor {

void LoadingScene::onEnter() {
    gannet::GNScene::onEnter();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
}

void LoadingScene::onEnterTransitionDidFinish() {
    gannet::GNScene::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void LoadingScene::onExit() {
    gannet::GNScene::onExit();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    unscheduleUpdate();
}

} // namespace kestrelmoor

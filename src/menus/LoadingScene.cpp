#include "src/menus/LoadingScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"

#include <utility>

namespace kestrelmoor {

void LoadingScene::setSheetsToLoad(SpriteSheetGroup sheets) {
    mSheetsToLoad = std::move(sheets);
    mNextSheetToLoad = 0;
}

void LoadingScene::setSheetsToUnload(SpriteSheetGroup sheets) {
    mSheetsToUnload = std::move(sheets);
    mNextSheetToUnload = 0;
}

bool LoadingScene::loadNextSheet() {
    if (mNextSheetToLoad < mSheetsToLoad.size()) {
        // A sheet that cannot be loaded is left out; whoever shows its frames reports them missing.
        loadSpriteSheetEntry(mSheetsToLoad[mNextSheetToLoad++]);
    }
    return mNextSheetToLoad >= mSheetsToLoad.size();
}

bool LoadingScene::unloadNextSheet() {
    if (mNextSheetToUnload < mSheetsToUnload.size()) {
        unloadSpriteSheetEntry(mSheetsToUnload[mNextSheetToUnload++]);
    }
    return mNextSheetToUnload >= mSheetsToUnload.size();
}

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

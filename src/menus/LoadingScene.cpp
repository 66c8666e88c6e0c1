/*
 * Works through two lists of sprite sheets, one sheet a call, and guards the screen while a
 * subclass steps the loading. Each list has its own cursor, which setting the list puts back to
 * zero. Entering takes the back key and suppresses the pause overlay, the finished transition
 * starts the per-frame step, and leaving undoes all three.
 */
#include "src/menus/LoadingScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/support/GNLog.h"
#include "src/hud/PauseOverlay.h"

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
        // The cursor moves on before the load is tried, so a failing sheet is logged once and
        // passed over instead of holding up the list.
        const SpriteSheetEntry& entry = mSheetsToLoad[mNextSheetToLoad++];
        // The sheet's frames stay out; whoever shows them reports them missing.
        if (!loadSpriteSheetEntry(entry)) {
            gannet::gnLogError("Loading scene: the sprite sheet %s could not be loaded", entry.name.c_str());
        }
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
    // Read before it is overwritten, since onExit restores this value.
    mSavedPauseOverlaySuppressed = PauseOverlay::isSuppressed();
    PauseOverlay::setSuppressed(true);
}

void LoadingScene::onEnterTransitionDidFinish() {
    gannet::GNScene::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void LoadingScene::onExit() {
    gannet::GNScene::onExit();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    unscheduleUpdate();
    PauseOverlay::setSuppressed(mSavedPauseOverlaySuppressed);
}

} // namespace kestrelmoor

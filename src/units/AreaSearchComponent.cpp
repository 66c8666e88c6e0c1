/*
 * Runs the shared part of an area search: it starts one from its button or task, ends a running
 * one and draws the area on the map. Derived classes supply start() and finish() and call the
 * helpers from there. They must also keep mRunning up to date, as this class reads it but never
 * sets it after construction.
 */
#include "src/units/AreaSearchComponent.h"

#include "gannet/actions/GNFiniteTimeAction.h"
#include "gannet/base/GNArray.h"
#include "src/BackgroundMap/HexTileMesh.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/ActionTaskData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaMarker = 9;
constexpr int32_t kRangeMarker = 44;
constexpr float kFadeSeconds = 0.3f;

} // namespace

AreaSearchComponent::AreaSearchComponent(int32_t mode, int32_t startTask, int32_t finishTag)
    : mMode(mode), mStartTask(startTask), mFinishTag(finishTag) {}

void AreaSearchComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    const int32_t id = task->getId();
    if (id == kButtonOnTask) {
        if (task->getParam1() == mMode) {
            // The button does not start the search itself; the start task sent here comes back to
            // this method and does.
            TaskData::send(mUnit, mStartTask);
        }
        return;
    }
    if (id != mStartTask && id != kFinishNowTask) {
        return;
    }
    // A search that comes while one runs ends the running one first, so that each is finished once.
    if (mRunning) {
        // The finishing action is stopped before finish() is called directly, or it could end the
        // search a second time.
        mUnit->stopActionByTag(mFinishTag);
        finish();
    }
    if (id == mStartTask) {
        // Set before start(), which may already need it.
        mReplayed = ActionTaskData::isReplayed(task);
        start(task->getParam1());
    }
}

void AreaSearchComponent::gatherTiles(HexTile* own, int32_t radius) {
    if (mMap) {
        mMap->removeMarkerFromAllTiles(kAreaMarker);
        // mTilesInRange is replaced just here, so unmarkRange() must run before the next
        // gathering, while the list still names the marked tiles.
        if (radius > 0 && own) {
            mTilesInRange = mMap->getTilesInRange(own, radius, true);
        }
    }
}

void AreaSearchComponent::outlineArea(gannet::GNArray* area, const Outline& look) {
    mAreaMesh = HexTileMesh::createOutline(area, look.colour, look.innerColour, look.width);
    for (uint32_t i = 0; i < area->count(); ++i) {
        static_cast<HexTile*>(area->objectAtIndex(i))->removeMarker(kAreaMarker);
    }
}

void AreaSearchComponent::showArea() {
    mAreaMesh->removeFromParentAndCleanup(false);
    blockInput();
    // Made invisible before the fade begins, so that the outline doesn't flash up at full
    // strength.
    mAreaMesh->setOpacity(0);
    mAreaMesh->runAction(HexTileMesh::createFadeIn(mAreaMesh.get(), kFadeSeconds));
    mMap->addChild(mAreaMesh.get(), 0);
    mAreaMesh->setPosition(gannet::GNPoint(0.0f, 0.0f));
}

void AreaSearchComponent::markRange() {
    for (HexTile* tile : mTilesInRange) {
        tile->addMarker(kRangeMarker);
    }
    TaskData::send(mUnit, kMovementRangeTask, 0, 0);
}

void AreaSearchComponent::unmarkRange() {
    for (HexTile* tile : mTilesInRange) {
        tile->hideColouredArea();
        tile->removeMarker(kRangeMarker);
    }
}

} // namespace kestrelmoor

#include "src/map/MapControlComponent.h"

#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/base/GNDirector.h"
#include "src/map/HexMap.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/ZoomTaskData.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The glide after a scroll; the next scroll stops it.
constexpr int kGlideActionTag = 2;
constexpr float kGlideSeconds = 0.3f;
constexpr float kGlideSteps = 10.0f;
// The map never gets narrower than the window less this.
constexpr float kZoomMargin = 100.0f;
constexpr float kLargestScale = 1.5f;

} // namespace

MapControlComponent* MapControlComponent::create(GameObject* owner, int32_t priority, const char* name,
                                                 int32_t id) {
    return gannet::gnCreateAutoreleased<MapControlComponent>(
        [&](MapControlComponent* component) { return component->init(owner, priority, name, id); });
}

bool MapControlComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        mMap = nullptr;
        return false;
    }
    mMap = dynamic_cast<HexMap*>(owner);
    for (const int32_t taskId : {kScrollTask, kScrollEndedTask, kZoomTask}) {
        owner->subscribeTask(taskId, this);
    }
    return true;
}

void MapControlComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!task || !mMap) {
        return;
    }
    switch (task->getId()) {
    case kZoomTask:
        if (auto* zoomTask = dynamic_cast<ZoomTaskData*>(task)) {
            zoom(zoomTask->getValue(), floatFromTaskParam(task->getParam1()),
                 floatFromTaskParam(task->getParam2()));
        }
        break;
    case kScrollTask:
        scroll(floatFromTaskParam(task->getParam1()), floatFromTaskParam(task->getParam2()));
        break;
    case kScrollEndedTask:
        glide();
        break;
    default:
        break;
    }
}

void MapControlComponent::zoom(float factor, float centreX, float centreY) {
    float scale = ((factor - 1.0f) * 0.75f + 1.0f) * mMap->getScaleX();
    const float room = gannet::GNDirector::sharedDirector()->getWinSize().width - kZoomMargin;
    const float mapWidth = static_cast<float>(mMap->getWidth()) * mMap->getColumnWidth();
    if (room / (scale * mapWidth) > 1.0f) {
        scale = room / mapWidth;
    } else {
        scale = std::min(scale, kLargestScale);
    }
    mMap->setZoom(scale, centreX, centreY);
}

void MapControlComponent::scroll(float dx, float dy) {
    Message dragged(kMapDraggedEvent, 0, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&dragged);
    mMap->stopActionByTag(kGlideActionTag);
    mLastDragDelta = gannet::GNPoint(dx, dy);
    const gannet::GNPoint& position = mMap->getPosition();
    mMap->setPosition(position.x + dx, position.y + dy);
}

void MapControlComponent::glide() {
    const gannet::GNPoint& position = mMap->getPosition();
    gannet::GNPoint target(position.x + kGlideSteps * mLastDragDelta.x,
                           position.y + kGlideSteps * mLastDragDelta.y);
    mMap->clampMapPosition(target, mMap->getScaleX());
    gannet::GNAction* glide = gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(kGlideSeconds, target));
    glide->setTag(kGlideActionTag);
    mMap->runAction(glide);
}

} // namespace kestrelmoor

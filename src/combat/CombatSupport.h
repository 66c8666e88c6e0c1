#pragma once

// Small steps the combat classes share: tasks and messages to units, the replay and automatic-play states,
// timed steps on a unit's node and the names of effect files. Main thread only.

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace kestrelmoor {

// The first frame of a fire or impact animation, null when it has none.
inline gannet::GNSpriteFrame* firstFrameOf(gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    auto* frame = frames && frames->count() > 0 ? dynamic_cast<gannet::GNAnimationFrame*>(frames->objectAtIndex(0))
                                                : nullptr;
    return frame ? frame->getSpriteFrame() : nullptr;
}

// The action tag of every timed combat step, which task 90 stops.
constexpr int32_t kCombatStepTag = 3;

inline void sendTaskTo(GameObject* object, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
    if (object) {
        TaskData task(id, param1, param2);
        object->sendTask(&task);
    }
}

inline void dispatchUnitMessage(int32_t id, Unit* unit, int32_t param1 = 0) {
    UnitMessage message(id, param1, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// A recorded turn is played back, or the computer plays: no combat waits for its animations.
inline bool isAutomaticPlay() {
    ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    return (recorder && recorder->isPlayingBack()) || (active && active->isComputer());
}

inline float animationSpeedOf(const GameObject* object) {
    return object && object->getContext() ? object->getContext()->getFloat("animation.speed") : 0.0f;
}

// Runs the step after the delay on the node, tagged so that finishing at once stops it.
inline void runCombatStep(gannet::GNNode* node, float delay, gannet::GNObject* target, gannet::SEL_CallFunc step) {
    gannet::GNAction* action = gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                                        gannet::GNCallFunc::create(target, step));
    action->setTag(kCombatStepTag);
    node->runAction(action);
}

inline void stopCombatSteps(gannet::GNNode* node) {
    while (node->getActionByTag(kCombatStepTag)) {
        node->stopActionByTag(kCombatStepTag);
    }
}

// The decimal text of the number, "" when the stream fails.
inline std::string decimalText(int32_t value) {
    std::ostringstream stream;
    stream << value;
    return stream ? stream.str() : std::string();
}

// The places whose distance lies between inner and outer, both included, in getTileRing's form: the
// centre (first) only for an inner radius of 0 or less.
inline std::vector<int> getFireRing(int column, int row, int outer, int inner) {
    std::vector<int> ring = getTileRing(column, row, outer, inner - 1);
    if (inner > 0 && outer > 0 && ring.size() >= 3 && ring[1] == column && ring[2] == row) {
        ring.erase(ring.begin() + 1, ring.begin() + 3);
        ring[0] = static_cast<int>(ring.size());
    }
    return ring;
}

inline bool isSpineFileName(const std::string& name) {
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

} // namespace kestrelmoor

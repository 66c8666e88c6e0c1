/*
 * Selects and deselects a unit in answer to taps, long presses and carrier changes. The selected
 * unit is shared through the context object "active.selection", and each component keeps its own
 * mSelected in step with it. A tap on a unit is first offered to the unit selected before, which
 * can claim it through "selection.handled"; if it does not, it is deselected and the tapped unit
 * takes its place. Listeners are told by tasks to the unit and by events to everyone else.
 */
#include "src/units/UnitSelection.h"

#include "service/audio/AudioPlayer.h"
#include "service/util/Random.h"
#include "src/audio/SoundFadeAction.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/GlobalHud.h"
#include "src/map/TouchTimer.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Counts selections, not time, and is shared by all units.
int32_t voiceCooldown = 0;

// Each id here has a case in handleTask; change the two together.
const int32_t kSubscribedTasks[] = {kDeselectTask,       kLongPressTask, kLongPressReleasedTask, kMapTileTappedTask,
                                    kCarrierChangedTask, kButtonOnTask,  kButtonOffTask,         kMoveTask};

// The message lives on the stack, so a listener must not keep a pointer to it after the call.
void dispatchUnitMessage(int32_t id, int32_t param1, Unit* unit) {
    UnitMessage message(id, param1, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace

UnitSelection::UnitSelection() = default;

UnitSelection::~UnitSelection() {
    mSelectSound.stop();
}

int32_t UnitSelection::getVoiceCooldown() {
    return voiceCooldown;
}

void UnitSelection::resetVoiceCooldown() {
    voiceCooldown = 0;
}

// One generator for all units, created on first use.
mvutil::Random& UnitSelection::voiceRandom() {
    static mvutil::Random random;
    return random;
}

bool UnitSelection::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    keepTasks(kSubscribedTasks);
    return true;
}

// Replaces the old list and keeps only names that end in 0, 1 or 2: "scout_2" stays, "scout_3" is
// dropped. The test for empty comes first because back() on an empty string is undefined.
void UnitSelection::setVoices(const std::vector<std::string>& voices) {
    mVoices.clear();
    for (const std::string& voice : voices) {
        if (!voice.empty() && (voice.back() == '0' || voice.back() == '1' || voice.back() == '2')) {
            mVoices.push_back(voice);
        }
    }
}

void UnitSelection::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    // Works as a switch despite its name: a selected unit is deselected, with param1 1 passed on
    // as the flag, and an unselected one is treated as tapped.
    case kDeselectTask:
        if (mSelected) {
            deselect(task->getParam1() == 1);
        } else {
            tapped();
        }
        break;
    case kLongPressTask: {
        if (!isUnitVisible(mUnit) || mUnit->isTargetMarked()) {
            break;
        }
        const HexTile* tile = mUnit->getTile();
        // A long press selects the unit only when it stands alone on its tile and the selection
        // wheel is closed.
        if (!mSelected && tile && tile->getUnits().size() == 1 && !GlobalHud::isSelectionWheelOpen()) {
            // mSelected is false here, so this task takes the same path as a tap.
            TaskData select(kDeselectTask);
            handleTask(&select);
        }
        // Asked again because the previous selection may have claimed the tap, which leaves this
        // unit unselected.
        if (mSelected) {
            TaskData::send(mUnit, kSelectedTouchBeganTask);
        }
        if (TouchTimer* timer = TouchTimer::peekSharedInstance()) {
            timer->setTarget(mUnit);
        }
        break;
    }
    case kLongPressReleasedTask:
        if (mSelected) {
            TaskData::send(mUnit, kSelectedTouchEndedTask);
        }
        break;
    case kMapTileTappedTask:
        if (mSelected) {
            // Cleared before the task so that a value left from an earlier tap is not taken for an
            // answer to this one.
            mUnit->getContext()->setObject("selection.handled", nullptr);
            TaskData::send(mUnit, kTileTappedTask, task->getParam1(), task->getParam2());
        }
        break;
    case kMoveTask:
        if (mvutil::AudioPlayer* playing = mSelectSound.getPlayer()) {
            if (SoundSystem* sounds = SoundSystem::peekSharedInstance()) {
                sounds->runAction(SoundFadeAction::createFadeOut(playing, true, 0.25f));
            }
        }
        break;
    case kCarrierChangedTask:
        // The unit is not selected at this point, so kDeselectTask selects it. During a cutscene,
        // for another player's unit or for one already selected, nothing is sent.
        if (mUnit->isOwnedByActivePlayer() && getGameContext()->getInt("cutscene.mode") != 1 && !mSelected) {
            TaskData::send(mUnit, kDeselectTask);
        }
        break;
    case kButtonOnTask:
    case kButtonOffTask:
        if (auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"))) {
            path->hideMarkers();
        }
        break;
    default:
        break;
    }
}

void UnitSelection::tapped() {
    auto* previous = dynamic_cast<GameObject*>(mUnit->getContext()->getObject("active.selection"));
    if (previous && previous != mUnit && previous->getContext()) {
        // Handling the tap may drop the last other reference to the previous unit, which is still
        // used below.
        gannet::GNRetained<GameObject> keepPrevious(previous);
        previous->getContext()->setObject("selection.handled", nullptr);
        ObjectTaskData tap(kUnitTappedTask, mUnit);
        previous->sendTask(&tap);
        // Unclaimed, so the previous unit, being selected, is switched off by this task and clears
        // "active.selection".
        if (!previous->getContext()->getObject("selection.handled")) {
            TaskData::send(previous, kDeselectTask);
        }
    }
    // A selection that is still there means the tap was claimed, and this unit stays as it is.
    if (dynamic_cast<GameObject*>(mUnit->getContext()->getObject("active.selection"))) {
        return;
    }
    select();
}

// The flag and "active.selection" are set before anything is sent, so listeners already see the
// new selection.
void UnitSelection::select() {
    mSelected = true;
    mUnit->getContext()->updateObject("active.selection", mUnit);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (mUnit->isOwnedByActivePlayer() && profile && profile->isVoicesEnabled()) {
        const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
        // The template's sound is the fallback; a voice replaces it below when one is due.
        if (unitTemplate) {
            mSelectSound.replace(unitTemplate->selectionName);
        }
        if (!mVoices.empty()) {
            const std::string& voice =
                mVoices[static_cast<size_t>(mvutil::randomInt(voiceRandom(), 0, static_cast<int32_t>(mVoices.size()) - 1))];
            // After a voice the count is 5, so the next five selections that get here lower it to
            // 0 with the template's sound, and the sixth speaks again. Units without voices do not
            // lower it.
            if (!voice.empty() && voiceCooldown <= 0) {
                mSelectSound.replace(voice);
                voiceCooldown = 5;
            } else {
                --voiceCooldown;
            }
        }
    }
    // A listener may release the unit, which the later events still need.
    gannet::GNRetained<Unit> keepUnit(mUnit);
    TaskData::send(mUnit, kSelectedTask);
    dispatchUnitMessage(kUnitSelectedEvent, 0, mUnit);
    dispatchUnitMessage(kSelectionChangedEvent, 0, mUnit);
}

// The unit is named in the deselected event, but the selection event carries null. When a tap
// moves the selection from one unit to another, listeners therefore get a selection event with
// null first and then one with the new unit.
void UnitSelection::deselect(bool flag) {
    mSelected = false;
    mUnit->getContext()->updateObject("active.selection", nullptr);
    gannet::GNRetained<Unit> keepUnit(mUnit);
    TaskData::send(mUnit, kUnselectedTask);
    dispatchUnitMessage(kUnitDeselectedEvent, 0, mUnit);
    dispatchUnitMessage(kSelectionChangedEvent, flag ? 1 : 0, nullptr);
}

} // namespace kestrelmoor

/*
 * Turns the unit's tasks and the battle's messages into changes of its overlay: the group, icons
 * and panel in view, the bobbing, and the marks on the unit's tiles. onTask answers tasks in three
 * steps: a gate for watched turns, one switch by id, then a shared step that records whether the
 * unit has acted. onGameEvent answers messages and in places sends the unit a task instead of
 * doing the work itself, so the order of flags and tasks there matters. The flags that link one
 * reaction to a later one live in the HUDComponent.
 */
#include "src/hud/HUDReactions.h"

#include "gannet/actions/GNMoveTo.h"
#include "src/hud/HUDComponent.h"
#include "src/map/Path.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/NodeContainer.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitTaskData.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

using gannet::GNPoint;

constexpr float kReactionSeconds = 0.12f;
constexpr float kPanelSeconds = 0.08f;
constexpr float kDestroyedSeconds = 0.08f;
// Height of the container for an aircraft in the air; 0 stands for a landed one, and both
// directions take kClimbSeconds.
constexpr float kFlightHeight = 16.0f;
constexpr float kClimbSeconds = 1.0f;

} // namespace

HUDReactions::HUDReactions(HUDComponent& hud) : mHud(hud), mUnit(hud.mUnit), mMarks(hud.mTileMarks) {}

// Sets the height at once, without an action, from the aircraft's present state: 0 when landed, 16
// otherwise. Units without an AirplaneComponent are left where they are. The animated change
// between the two heights is in onTask.
void HUDReactions::placeAircraftContainer() {
    if (const AirplaneComponent* airplane = mUnit->getAirplaneComponent()) {
        mHud.mContainer->setPositionY(airplane->isLanded() ? 0.0f : kFlightHeight);
    }
}

// Neither the task nor the unit is tested for null here, so the caller must have both. The meaning
// of the first parameter depends on the id: a choice between kinds of mark, or a duration packed
// into an integer.
void HUDReactions::onTask(TaskData* task) {
    const int32_t id = task->getId();
    const bool observing = mHud.isObserving();
    // Tasks that mark the unit's targets and selection wait while another side's turn is watched.
    switch (id) {
    case kSelectedTask:
    case kUnselectedTask:
    case kMarkAttackTargetTask:
    case kRemoveMarksTask:
    case kShowPredictionTask:
    case kMarkSupplyTargetTask:
    case kUnmarkSupplyTargetTask:
    case kMarkInteractionTargetTask:
    case kUnmarkInteractionTargetTask:
    case kMarkLoadTargetTask:
    case kUnmarkLoadTargetTask:
    case kMoveTargetChosenTask:
    case kPlanClearedTask:
    case kMoveStartedTask:
    case kMoveEndedTask:
    case kRotationPreviewTask:
    case kTurnFinishedTask:
    case kSupplyFinishedTask:
    case kLoadStartsTask:
    case kFortifyNowTask:
    case kCamouflageTask:
        // Returning here also skips the step at the end, so a move started in a watched turn
        // leaves mHasActed as it was. Ids missing from this list, such as kHidePredictionTask or
        // kCapturedTask, go on and deal with observing themselves where it matters.
        if (observing) {
            return;
        }
        break;
    default:
        break;
    }
    const int32_t first = task->getParam1();
    const bool selected = mUnit->isSelected();
    // Cases only propose this; the end of the method copies it to mHasActed unless the overlay is
    // suppressed. It never clears the flag: kRestartBobTask and the start of a turn do that.
    bool acted = false;
    switch (id) {
    case kUnitCreatedTask:
        // Suppression can thus begin with the unit itself, before any sequence message arrives.
        // While it lasts the alert icon isn't raised by kShowWarningTask and actions are not
        // recorded.
        mHud.mSuppressed = getGameContext()->getInt("cutscene.mode") == 1;
        placeAircraftContainer();
        mHud.startBobbing();
        break;
    case kCombatDeathTask:
        mHud.hideOverlay(kDestroyedSeconds);
        break;
    case kUnitPlacedTask:
        mHud.refreshStatus();
        break;
    case kSelectedTask:
        mHud.startBobbing();
        mHud.openStatusPanel(kPanelSeconds);
        mMarks.markUnitTiles(true);
        break;
    case kUnselectedTask:
        // A unit that has not acted yet keeps bobbing after it loses the selection; one that has
        // acted comes to rest.
        if (mHud.mHasActed) {
            mHud.stopBobbing(true);
        }
        mHud.closeStatusPanel(kPanelSeconds);
        mMarks.clearUnitTileMarks();
        mMarks.clearPathEndMarks();
        break;
    case kMarkAttackTargetTask:
        // Keeps the overlay of a target up when another unit is selected, because
        // onSelectionChanged would hide it otherwise. kRemoveMarksTask clears it.
        mHud.mAttackTargetShown = true;
        mUnit->setTargetMarked(true);
        mHud.showOverlay(kReactionSeconds);
        // 0 marks a single target with icon and marker, 1 hands the second parameter to the area
        // marking; other values just raise the overlay.
        if (first == 0) {
            mHud.showActionIcon(HUDComponent::kAttackIcon);
            mMarks.mark(UnitTileMarks::kAttackTargetMarker, false);
        } else if (first == 1) {
            mMarks.markAreaTarget(task->getParam2());
        }
        break;
    case kRemoveMarksTask: {
        mHud.mAttackTargetShown = false;
        mUnit->setTargetMarked(false);
        // The icon and the overlay belong to the single target case, and a selected unit keeps its
        // overlay. The flag and both markers are cleared for any parameter.
        if (first == 0) {
            mHud.hideActionIcon(HUDComponent::kAttackIcon);
            if (!selected) {
                mHud.hideOverlay(kReactionSeconds);
            }
        }
        mMarks.unmark(UnitTileMarks::kAttackTargetMarker, false);
        mMarks.unmark(UnitTileMarks::kChosenAttackMarker, true);
        break;
    }
    case kShowPredictionTask:
        mHud.showDamagePreview(task);
        break;
    case kHidePredictionTask:
        mHud.hideDamagePreview(observing);
        break;
    case kMarkSupplyTargetTask:
        mHud.showOverlay(kReactionSeconds);
        mHud.showCompactGroup(kReactionSeconds);
        mUnit->setTargetMarked(true);
        // 1 means the target was chosen and changes the marker alone; 0 means it is a possible
        // target, whose alert icon gives way to the icon of what it would receive. supplyIcon
        // answers below zero when there is none to show, and that value must not be used as an
        // index.
        if (first == 1) {
            mMarks.mark(UnitTileMarks::kChosenSupplyMarker, true);
        } else if (first == 0) {
            mHud.hideActionIcon(HUDComponent::kAlertIcon);
            const int32_t icon = mHud.supplyIcon(task);
            if (icon >= 0) {
                mHud.showActionIcon(icon);
            }
            mMarks.mark(UnitTileMarks::kSupplyTargetMarker, false);
        }
        break;
    case kUnmarkSupplyTargetTask:
        mUnit->setTargetMarked(false);
        if (first == 0) {
            mHud.showFullGroup(kReactionSeconds);
            const int32_t icon = mHud.supplyIcon(task);
            if (icon >= 0) {
                mHud.hideActionIcon(icon);
            }
            mHud.hideOverlay(kReactionSeconds);
            // Marking took the alert icon away without noting whether it had been up, so it is
            // decided anew from what the unit needs now.
            if (mUnit->needsSupplyWarning()) {
                mHud.showActionIcon(HUDComponent::kAlertIcon);
            } else {
                mHud.hideActionIcon(HUDComponent::kAlertIcon);
            }
        }
        mMarks.unmark(UnitTileMarks::kSupplyTargetMarker, false);
        mMarks.unmark(UnitTileMarks::kChosenSupplyMarker, true);
        break;
    case kMarkInteractionTargetTask:
        mHud.showOverlay(kReactionSeconds);
        mUnit->setTargetMarked(true);
        if (first == 0) {
            mHud.showActionIcon(HUDComponent::kCaptureIcon);
            mMarks.mark(UnitTileMarks::kCaptureTargetMarker, false);
        } else if (first == 1) {
            mMarks.mark(UnitTileMarks::kChosenCaptureMarker, false);
        }
        break;
    case kUnmarkInteractionTargetTask:
        mUnit->setTargetMarked(false);
        if (first == 0) {
            mHud.hideActionIcon(HUDComponent::kCaptureIcon);
            mHud.hideOverlay(kReactionSeconds);
        }
        mMarks.unmark(UnitTileMarks::kCaptureTargetMarker, false);
        mMarks.unmark(UnitTileMarks::kChosenCaptureMarker, false);
        break;
    case kMarkLoadTargetTask: {
        mHud.showOverlay(kReactionSeconds);
        // An occupyable unit keeps the group it has; other units switch to the compact one while
        // they are a loading target.
        if (!mUnit->isOccupyable()) {
            mHud.showCompactGroup(kReactionSeconds);
        }
        mUnit->setTargetMarked(true);
        if (first == 1) {
            mMarks.mark(UnitTileMarks::kChosenBoardMarker, true);
        } else if (first == 0) {
            // The icon depends on who would board, so without a selected unit there is neither
            // icon nor marker, though the overlay is up and the unit counts as marked.
            if (const auto* boarding = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"))) {
                mHud.showActionIcon(mHud.boardingIcon(boarding));
                mHud.hideActionIcon(HUDComponent::kAlertIcon);
                mMarks.mark(UnitTileMarks::kBoardTargetMarker, false);
            }
        }
        break;
    }
    case kUnmarkLoadTargetTask:
        mUnit->setTargetMarked(false);
        if (first == 0) {
            if (mHud.isOwnedByActivePlayer()) {
                mHud.showFullGroup(kReactionSeconds);
            } else {
                mHud.showCompactGroup(kReactionSeconds);
            }
            // Marking picked one of these from the selection of that moment. All three are hidden,
            // so this works without knowing which one it was or whether that selection still
            // stands.
            for (const int32_t icon : {HUDComponent::kBoardShipIcon, HUDComponent::kBoardIcon, HUDComponent::kBoardBunkerIcon}) {
                mHud.hideActionIcon(icon);
            }
            if (mUnit->needsSupplyWarning()) {
                mHud.showActionIcon(HUDComponent::kAlertIcon);
            } else {
                mHud.hideActionIcon(HUDComponent::kAlertIcon);
            }
            mHud.hideOverlay(kReactionSeconds);
        }
        mMarks.unmark(UnitTileMarks::kChosenBoardMarker, true);
        mMarks.unmark(UnitTileMarks::kBoardTargetMarker, true);
        break;
    case kCombatOverTask: {
        auto* combat = dynamic_cast<CombatTaskData*>(task);
        if (combat && (combat->getUnit() == mUnit || combat->getTargetUnit() == mUnit)) {
            const auto* selection = dynamic_cast<Unit*>(mUnit->getContext()->getObject("active.selection"));
            // A survivor folds its overlay away while another unit is selected. A unit without
            // health is left out, since kCombatDeathTask hides it in its own time of 0.08 seconds
            // instead of 0.12.
            if (selection && selection != mUnit && mUnit->getHealth() > 0) {
                mHud.hideOverlay(kReactionSeconds);
            }
            mMarks.unmark(UnitTileMarks::kChosenAttackMarker, true);
        }
        acted = true;
        break;
    }
    case kMoveTargetChosenTask:
        if (selected) {
            mMarks.markUnitTiles(false);
            mMarks.markPathEnd(first, task->getParam2());
        }
        break;
    case kPlanClearedTask:
        if (selected) {
            mMarks.clearPathEndMarks();
        }
        break;
    case kMoveStartedTask:
        mMarks.clearUnitTileMarks();
        mMarks.clearPathEndMarks();
        acted = true;
        break;
    case kMoveEndedTask:
        if (selected) {
            mMarks.markUnitTiles(true);
        }
        break;
    case kRotationPreviewTask:
        if (selected) {
            mMarks.clearUnitTileMarks();
            mMarks.markUnitTiles(false);
        }
        break;
    case kTurnTask:
        if (selected) {
            mMarks.clearUnitTileMarks();
        }
        break;
    case kTurnFinishedTask:
        // With a path in the context the tiles stay unmarked after the turn; kMoveEndedTask marks
        // them if the unit is still selected then.
        if (selected && !dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"))) {
            mMarks.markUnitTiles(true);
        }
        break;
    case kSupplyFinishedTask: {
        auto* supply = dynamic_cast<UnitInteractionTaskData*>(task);
        if (supply && supply->getTargetUnit() == mUnit) {
            mHud.showFullGroup(kReactionSeconds);
            mHud.hideOverlay(kReactionSeconds);
            mMarks.unmark(UnitTileMarks::kChosenSupplyMarker, true);
            mHud.hideActionIcon(HUDComponent::kAlertIcon);
        }
        acted = true;
        break;
    }
    case kCapturedTask: {
        // The zero parameter selects the branch that hides the capture icon and the overlay. The
        // task lives on the stack, so it is good only until this block ends.
        TaskData unmark(kUnmarkInteractionTargetTask, 0, 0);
        mUnit->sendTask(&unmark);
        // Done before the test for observing, because the new owner's colours must show to a
        // watching side as well.
        mHud.updateFactionFlags();
        if (!mHud.isObserving()) {
            auto* capture = dynamic_cast<UnitInteractionTaskData*>(task);
            if (capture && capture->getTargetUnit() == mUnit) {
                mHud.showFullGroup(kReactionSeconds);
                mHud.hideOverlay(kReactionSeconds);
                mMarks.unmark(UnitTileMarks::kChosenCaptureMarker, false);
            }
            acted = true;
        }
        break;
    }
    case kLoadStartsTask:
        mUnit->setTargetMarked(false);
        mHud.hideOverlay(kReactionSeconds);
        // Aircraft stop without the animation, other units with it.
        mHud.stopBobbing(mUnit->getAirplaneComponent() == nullptr);
        // Occupyable is asked first, so a unit that is both occupyable and a carrier hides the
        // bunker icon.
        mHud.hideActionIcon(mUnit->isOccupyable() ? HUDComponent::kBoardBunkerIcon : (mUnit->isCarrier() ? HUDComponent::kBoardShipIcon : HUDComponent::kBoardIcon));
        mMarks.unmark(UnitTileMarks::kChosenBoardMarker, false);
        break;
    case kCarrierChangedTask:
    case kTransportChangedTask:
        if (mUnit->isOccupyable()) {
            mHud.updateFactionFlags();
            if (!observing) {
                if (id == kCarrierChangedTask) {
                    mHud.showFullGroup(kReactionSeconds);
                } else {
                    mHud.showCompactGroup(kReactionSeconds);
                }
            }
        }
        // False just for an occupyable unit in a watched turn. The same unit in a turn that isn't
        // watched, or any other unit in either case, counts as having acted.
        acted = !(mUnit->isOccupyable() && observing);
        break;
    case kFortifyNowTask:
    case kCamouflageTask:
        acted = true;
        break;
    case kShowWarningTask:
        if (!mHud.mSuppressed && mHud.isOwnedByActivePlayer()) {
            mHud.showActionIcon(HUDComponent::kAlertIcon);
        }
        break;
    case kHideWarningTask:
        mHud.hideActionIcon(HUDComponent::kAlertIcon);
        break;
    case kAircraftChangedTask:
    case kTakeOffTask: {
        const AirplaneComponent* airplane = mUnit->getAirplaneComponent();
        const bool landing = id == kAircraftChangedTask;
        // Both tasks must arrive while isLanded() still gives the old state: a landing needs
        // false, a take-off needs true. A repeated task after the change is ignored and does not
        // count as acting.
        if (airplane && airplane->isLanded() != landing) {
            const float y = mHud.mContainer->getPositionY();
            // Skips an aircraft already at its goal. Landing from 16 passes, as 16 is not 0, and
            // runs down to 0; a take-off from 0 passes, as 0 is below 16, and runs up to 16; a
            // take-off at 16 does nothing.
            if (landing ? y != 0.0f : y < kFlightHeight) {
                mHud.mContainer->runAction(
                    gannet::GNMoveTo::create(kClimbSeconds, GNPoint(0.0f, landing ? 0.0f : kFlightHeight)));
                acted = true;
            }
        }
        break;
    }
    case kShowOverlayTask:
        // The duration travels in the integer parameter and is turned back into a float here.
        mHud.showOverlay(floatFromTaskParam(first));
        break;
    case kLoadedIntoTransporterTask:
        mHud.hideOverlay(floatFromTaskParam(first));
        break;
    case kRestartBobTask:
        mHud.stopBobbing(false);
        mHud.startBobbing();
        // Makes the unit fresh again, so its next kUnselectedTask leaves it bobbing.
        mHud.mHasActed = false;
        break;
    case kStopBobTask:
        mHud.stopBobbing(false);
        break;
    case kBecameVisibleTask:
        if (mHud.mReplayRunning) {
            mHud.showOverlay(floatFromTaskParam(first));
        }
        break;
    case kBecameHiddenTask:
        // Outside a replay a unit of the active player keeps its overlay when it becomes hidden,
        // so its own side still sees it.
        if (mHud.mReplayRunning || !mHud.isOwnedByActivePlayer()) {
            mHud.hideOverlay(floatFromTaskParam(first));
        }
        break;
    default:
        break;
    }
    if (acted && !mHud.mSuppressed) {
        mHud.mHasActed = true;
    }
}

void HUDReactions::onSelectionChanged(Message* message) {
    auto* selection = dynamic_cast<UnitMessage*>(message);
    Unit* unit = selection ? selection->getUnit() : nullptr;
    // With no unit selected, with this one selected, or while it is an attack target, the overlay
    // may show; another selection hides it. Selecting B therefore hides A's overlay, and clearing
    // the selection brings it back unless A is invisible or aboard a transporter. A message of
    // another type counts as no selection, and a first parameter of 1 prevents showing but not
    // hiding.
    if (!unit || unit == mUnit || mHud.mAttackTargetShown) {
        if (message->getParam1() != 1 && !mUnit->isInvisible() && !mUnit->getTransporter()) {
            mHud.showOverlay(kReactionSeconds);
        }
    } else {
        mHud.hideOverlay(kReactionSeconds);
    }
}

void HUDReactions::onTurnBegins(Message* message) {
    auto* turn = dynamic_cast<PlayerMessage*>(message);
    // The player is tested for null first, or a unit without a player would match a turn without
    // one.
    if (turn && turn->getPlayer() && turn->getPlayer() == mUnit->getPlayer()) {
        mHud.stopBobbing(false);
        if (!mUnit->getTransporter()) {
            mHud.startBobbing();
        }
        mHud.showFullGroup(kReactionSeconds);
    } else {
        mHud.showCompactGroup(0.0f);
    }
    // Reset at the start of any side's turn, not just the unit's own.
    mHud.mHasActed = false;
    // kUnitPlacedTask makes onTask refresh the status panel's values, which may have changed since
    // the last turn.
    TaskData refresh(kUnitPlacedTask, 0, 0);
    mUnit->sendTask(&refresh);
    mHud.updateFactionFlags();
    if (mUnit->isInvisible() || mUnit->getTransporter() || mUnit->getHealth() < 1) {
        mHud.hideOverlay(0.0f);
    } else {
        mHud.showOverlay(kReactionSeconds);
    }
    placeAircraftContainer();
}

void HUDReactions::onGameEvent(Message* message) {
    if (!message || !mUnit || !mHud.mContainer) {
        return;
    }
    switch (message->getId()) {
    case kReplayStartsEvent: {
        mHud.showCompactGroup(0.0f);
        TaskData refresh(kUnitPlacedTask, 0, 0);
        mUnit->sendTask(&refresh);
        mHud.updateFactionFlags();
        if (mUnit->isInvisible() || mUnit->getTransporter()) {
            mHud.hideOverlay(0.0f);
        } else {
            mHud.showOverlay(0.0f);
        }
        placeAircraftContainer();
        // From here on kBecameVisibleTask shows the overlay and kBecameHiddenTask hides it whoever
        // owns the unit; outside a replay the first has no effect on it.
        mHud.mReplayRunning = true;
        break;
    }
    case kReplayFinishedEvent:
        mHud.mReplayRunning = false;
        break;
    case kSequenceStartsEvent: {
        mHud.mSuppressed = true;
        TaskData alertOff(kHideWarningTask, 0, 0);
        mUnit->sendTask(&alertOff);
        mHud.hideOverlay(0.0f);
        break;
    }
    case kSequenceEndsEvent:
        // Must be cleared before kShowWarningTask is sent below, because onTask ignores that task
        // while suppressed and the alert icon would stay away.
        mHud.mSuppressed = false;
        if (mUnit->isInvisible() || mUnit->getTransporter()) {
            mHud.hideOverlay(0.0f);
        } else {
            mHud.showOverlay(kReactionSeconds);
        }
        if (mUnit->needsSupplyWarning()) {
            TaskData alertOn(kShowWarningTask, 0, 0);
            mUnit->sendTask(&alertOn);
        }
        break;
    case kTurnBeginsEvent:
        onTurnBegins(message);
        break;
    case kSelectionChangedEvent:
        onSelectionChanged(message);
        break;
    case kAttackStartsEvent:
        if (auto* attack = dynamic_cast<UnitInteractionMessage*>(message);
            attack && (attack->getUnit() == mUnit || attack->getTargetUnit() == mUnit)) {
            mHud.showOverlay(kReactionSeconds);
            // Both sides show their overlay, but only the attacked unit gets the marker.
            // kCombatOverTask takes it off again.
            if (attack->getUnit() != mUnit) {
                mMarks.mark(UnitTileMarks::kChosenAttackMarker, false);
            }
        }
        break;
    case kAreaAttackStartsEvent:
        if (auto* area = dynamic_cast<AoeCombatMessage*>(message)) {
            // An invisible unit reacts neither as target nor as attacker, so the strike does not
            // give its place away. An attacker that is among its own targets gets the marker too.
            const bool visible = !mUnit->isInvisible();
            for (const Unit* target : area->getTargets()) {
                if (target == mUnit && visible) {
                    mHud.showOverlay(kReactionSeconds);
                    mMarks.mark(UnitTileMarks::kChosenAttackMarker, false);
                }
            }
            if (area->getAttacker() == mUnit && visible) {
                mHud.showOverlay(kReactionSeconds);
            }
        }
        break;
    case kSupplyStartsEvent:
        if (auto* supply = dynamic_cast<UnitInteractionMessage*>(message);
            supply && supply->getTargetUnit() == mUnit && !mHud.isObserving()) {
            // kSupplyFinishedTask undoes both steps for the target, bringing the full group back
            // and removing the marker.
            mHud.showCompactGroup(kReactionSeconds);
            mMarks.mark(UnitTileMarks::kChosenSupplyMarker, false);
        }
        break;
    case kWheelOpenedEvent:
        // The panel is opened by selection, so other units have nothing to put away for the wheel.
        // The zero duration applies the change without a transition, here and when the wheel
        // closes.
        if (mUnit->isSelected()) {
            mHud.closeStatusPanel(0.0f);
        }
        break;
    case kWheelClosedEvent:
        if (mUnit->isSelected()) {
            mHud.openStatusPanel(0.0f);
        }
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor

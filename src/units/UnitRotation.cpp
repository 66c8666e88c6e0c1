/*
 * Turns a unit between the six facings of a hex tile and marks on the map the turns a player can
 * choose. Tasks drive it: handleTask puts up or clears footprints, arrows and the preview, and for
 * a turn sets mRotationSteps before it calls rotateTo. From there the stages follow one another
 * through actions run on the unit or through events of the turning skeleton, until endStep and
 * finishTurn report the new facing. The sign and size of mRotationSteps choose the stages, the
 * animation and the final report. While mRotating is set, finishAtOnce can cut the remaining
 * stages short.
 */
#include "src/units/UnitRotation.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/EventTimeline.h"
#include "service/skeleton/SkeletonData.h"
#include "src/util/ResourceManager.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexTile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/object/BaseVisualComponent.h"
#include "src/units/AchievementReports.h"
#include "src/util/AnalyticsEvents.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 0.15f;
constexpr int32_t kFootprintOptionMarker = 7;
constexpr int32_t kPreviewMarker = 8;
constexpr int32_t kPreviewEndMarker = 35;
constexpr int32_t kArrowMarkers = 23;
constexpr int32_t kSecondArrowMarkers = 29;
// Counted in single steps one way, so 24 is four full turns of six steps.
constexpr int32_t kSpinAchievementSteps = 24;
constexpr int32_t kUnkeyedEndActionTag = 71;
constexpr float kRotationNodeDrop = 13.0f;
const char* const kDirectionEvent = "Direction";

// The first event of the timeline, from the index on, that names the facing (value facing + 1); null when
// none does.
const mvskeleton::Event* findDirectionEvent(const mvskeleton::Animation* animation, size_t from, int32_t facing) {
    // A null animation is accepted, so callers can pass on the result of findAnimation unchecked.
    const mvskeleton::EventTimeline* timeline = animation ? animation->getEventTimeline() : nullptr;
    if (!timeline) {
        return nullptr;
    }
    for (size_t i = from; i < timeline->events.size(); ++i) {
        const mvskeleton::Event& event = timeline->events[i];
        // Event values are one higher than facings: facing 2 is looked up as value 3. The data
        // pointer is tested before the name is asked for.
        if (event.data && event.name() == kDirectionEvent && event.intValue == facing + 1) {
            return &event;
        }
    }
    return nullptr;
}

const int32_t kSubscribedTasks[] = {kFinishNowTask, kSelectedTask, kUnselectedTask, kSelectedTouchBeganTask,
                                    kSelectedTouchEndedTask, kButtonOnTask, kMoveTargetChosenTask,
                                    kMoveStartedTask, kMoveEndedTask, kRotationPreviewTask, kTurnTask,
                                    kTurnFinishedTask, kCombatOverTask, kSecondArrowsTask, kButtonOffTask};

// The second modulo is needed because % keeps the sign in C++: -2 % 6 is -2, plus 6 is 4. Without
// it a turn below facing 0 would give a negative index.
int32_t wrapRotation(int32_t rotation) {
    return ((rotation % 6) + 6) % 6;
}

// The arrow marker of rotation r counts down from the set's first marker for r = 3.
int32_t arrowMarker(int32_t firstMarker, int32_t rotation) {
    // Indexed by rotation, which must be 0 to 5. With first marker 23, rotation 3 gives 23,
    // rotation 0 gives 26, and rotations 5 and 4 go on with 27 and 28.
    constexpr int32_t kOffsets[6] = {3, 2, 1, 0, 5, 4};
    return firstMarker + kOffsets[rotation];
}

} // namespace

UnitRotation::UnitRotation() {
    mTypeId = kUnitRotationTypeId;
}

UnitRotation::~UnitRotation() {
    // The node may outlive the component with the socket's skeleton.
    if (mRotationNode) {
        // The listener set in playSpineRotationAnimation captures this, so a later animation event
        // would call into a destroyed component.
        mRotationNode->setEventListener(nullptr);
    }
}

// Signed number of steps from one facing to another, positive for rising facings. Each way is
// tried for one and two steps, and three stands when neither fits. From 5 to 1 the forward loop
// stops at 2 (5 + 2 wraps to 1) while backward stays -3, so the result is 2. Opposite facings tie
// at three and come out as -3.
int32_t UnitRotation::getShortestSteps(int32_t from, int32_t to) {
    int32_t forward = 3;
    for (int32_t i = 1; i <= 2; ++i) {
        if (wrapRotation(from + i) == wrapRotation(to)) {
            forward = i;
            break;
        }
    }
    int32_t backward = -3;
    for (int32_t i = -1; i >= -2; --i) {
        if (wrapRotation(from + i) == wrapRotation(to)) {
            backward = i;
            break;
        }
    }
    return forward < std::abs(backward) ? forward : backward;
}

bool UnitRotation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    // Makes the component reachable through the unit, which is how getSelectedRotateButton finds
    // it.
    mUnit->setRotationComponent(this);
    setAbilityTasks(kSubscribedTasks);
    enable();
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    // The skeleton is optional: without it mRotationSkeleton stays null and
    // playSpineRotationAnimation goes straight to the end of the step. The first two characters of
    // the sprite name choose the atlas.
    if (unitTemplate && !unitTemplate->rotationSkeletonName.empty()) {
        const std::string faction = unitTemplate->spriteName.substr(0, 2);
        const std::string atlas = faction == "US"   ? "US-Units_Ships.txt"
                                  : faction == "JP" ? "JP-Units_Ships.txt"
                                                    : "";
        mRotationSkeleton =
            ResourceManager::sharedInstance()->getSkeletonData(unitTemplate->rotationSkeletonName, atlas);
    }
    return true;
}

MenuButtonToggleSprite* UnitRotation::getSelectedRotateButton() {
    // The cast gives null when nothing is selected or the selection is not a unit, and the result
    // is then null too, as it is for a disabled component.
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    UnitRotation* rotation = unit ? unit->getRotationComponent() : nullptr;
    return rotation && rotation->isEnabled() ? rotation->getRotateButton() : nullptr;
}

void UnitRotation::createButtons() {
    if (!mButton) {
        InteractionButton::Look look;
        look.tag = kRotateMode;
        look.inactiveFrame = "iconRotateInactive";
        look.activeFrame = "iconRotateActive";
        look.controllerHint = false;
        // The callback goes to the shared handler and captures nothing, so the button holds no
        // pointer to this component.
        mButton = InteractionButton::create(look, [](MenuButton* sender) {
            InteractionButtonHandler::sharedInstance()->onRotateButton(sender);
        });
    }
}

bool UnitRotation::canRotate() const {
    if (!mActive || !mUnit) {
        return false;
    }
    const int32_t facing = mUnit->getFacing();
    for (int32_t rotation = 0; rotation < 6; ++rotation) {
        // The current facing and its opposite do not count, so a unit that could only flip end to
        // end gets false. For facing 1 the loop tests 0, 2, 3 and 5.
        if (rotation != facing && rotation != wrapRotation(facing + 3) && canRotateTo(rotation, mUnit->getTile())) {
            return true;
        }
    }
    return false;
}

bool UnitRotation::canRotateTo(int32_t rotation, const HexTile* tile) const {
    return mActive && tile && tile->isPassableFor(mUnit, rotation, false, false, nullptr, false, false);
}

// Locked means the player gets no turn options, during a replay or a cutscene. Turns that arrive
// by kTurnTask are still carried out.
bool UnitRotation::isLocked() const {
    return ActionRecorder::isReplaying() || getGameContext()->getInt("cutscene.mode") == 1;
}

bool UnitRotation::isRotateMode() const {
    return mUnit->getContext()->getInt("unit.interactionmode") == kRotateMode;
}

bool UnitRotation::isSelectedOwnUnit() const {
    return mUnit->isOwnedByActivePlayer() && getGameContext()->getObject("active.selection") == mUnit;
}

void UnitRotation::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    const int32_t param1 = task->getParam1();
    switch (task->getId()) {
    case kUnselectedTask:
        if (isRotateMode()) {
            mUnit->getContext()->setInt("unit.interactionmode", -1);
        }
        clearMarkers();
        break;
    case kSelectedTouchBeganTask:
        clearMarkers();
        break;
    case kSelectedTouchEndedTask:
        if (isRotateMode() && !isLocked() && mUnit->isOwnedByActivePlayer()) {
            showOptions();
        }
        break;
    case kCombatOverTask:
        if (isRotateMode()) {
            clearFootprintOptions();
            removeArrows();
        }
        break;
    // Markers are found from the unit's current tile, so they have to go before it walks off. The
    // spin count starts afresh with each move.
    case kMoveStartedTask:
        clearMarkers();
        mMoving = true;
        mSpinCount = 0;
        break;
    case kMoveEndedTask:
        mMoving = false;
        break;
    case kSecondArrowsTask:
        if (isSelectedOwnUnit()) {
            showArrows(kSecondArrowMarkers);
        }
        break;
    case kRotationPreviewTask:
        if (mUnit->isOwnedByActivePlayer()) {
            // The old preview must go before mPreviewDirection changes, because removePreview uses
            // that direction to find the tiles to clear.
            if (mPreviewShown) {
                removePreview();
                showArrows(kArrowMarkers);
            }
            mRotationSteps = param1;
            if (param1 != 0) {
                // The steps are relative and may be negative: facing 1 with -2 previews facing 5.
                mPreviewDirection = wrapRotation(mUnit->getFacing() + param1);
                showPreview(mPreviewDirection);
            }
        }
        break;
    case kTurnTask:
        if (mUnit->isOwnedByActivePlayer()) {
            removeArrows();
            clearFootprintOptions();
            removePreview();
        }
        // A turn comes either as relative steps in the first parameter or, when that is 0, as a
        // target facing in the second. For facing 4 and target 0 the second form works out 2
        // steps. A negative second parameter means no turn.
        if (param1 != 0) {
            mRotationSteps = param1;
            rotateTo(wrapRotation(mUnit->getFacing() + param1));
        } else if (task->getParam2() >= 0) {
            mRotationSteps = getShortestSteps(mUnit->getFacing(), task->getParam2());
            rotateTo(wrapRotation(task->getParam2()));
        } else {
            mRotationSteps = 0;
        }
        break;
    case kTurnFinishedTask:
        // Turns made during a walk do not bring the options back, unless the unit has run out of
        // action points and so cannot go on.
        if (!isLocked() && isSelectedOwnUnit() && isRotateMode() && (!mMoving || mUnit->getActionPoints() <= 0)) {
            showOptions();
        }
        break;
    case kFinishNowTask:
        finishAtOnce();
        break;
    case kButtonOnTask:
        // Any other button leaves rotate mode and takes the markers down, so two modes do not show
        // their markers at once.
        if (param1 == kRotateMode && isSelectedOwnUnit()) {
            mRotationSteps = 0;
            if (!isLocked()) {
                showOptions();
            }
        } else {
            if (isRotateMode()) {
                mUnit->getContext()->setInt("unit.interactionmode", -1);
            }
            clearMarkers();
        }
        break;
    case kButtonOffTask:
        if (param1 == kRotateMode && isSelectedOwnUnit()) {
            clearMarkers();
        }
        break;
    default:
        break;
    }
}

void UnitRotation::setFacing(int32_t rotation) {
    // The unit keeps the old facing as its previous one and moves its footprint.
    mUnit->setFacing(rotation);
}

// Decides whether the sprite may be shown again after a turn. Each turn hides it first, so on a
// tile the active player cannot see, another player's unit simply stays hidden.
bool UnitRotation::isTileSeen() const {
    const HexTile* tile = mUnit->getTile();
    return !tile || !tile->isUnseen(mUnit) || mUnit->isOwnedByActivePlayer();
}

// The delay runs as an action of the unit, which lets finishAtOnce cancel the pending step with
// stopAllActions.
void UnitRotation::runAfter(float seconds, void (UnitRotation::*step)()) {
    mUnit->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(seconds), gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(step))));
}

// Expects mRotationSteps to be set already. One step is animated by the skeleton, and three are a
// fade out and in around the new facing. Two steps combine both: from 0 to 2 the unit first flips
// to 3 behind a fade, then turns the last step from 3 back to 2.
void UnitRotation::rotateTo(int32_t rotation) {
    mRotating = true;
    UnitMessage starts(kTurnStartsEvent, mRotationSteps, rotation, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
    mRotationBefore = mUnit->getFacing();
    mRotationTarget = rotation;
    removeRotationNode();
    if (std::abs(mRotationSteps) <= 1) {
        // The facing has to change before the animation is set up, because the start frame is
        // looked up by the unit's previous facing.
        setFacing(rotation);
        mUnit->setHiddenByFog(true, 0.0f);
        playSpineRotationAnimation(rotation);
        countSpin();
    } else if (std::abs(mRotationSteps) == 3) {
        setFacing(rotation);
        // The facing is already new here, but kRotationChangedTask waits until the fade out is
        // over, so what reacts to it does so while the sprite is hidden.
        mUnit->setHiddenByFog(true, kFadeSeconds);
        runAfter(kFadeSeconds, &UnitRotation::endStep);
        mSpinCount = 0;
    } else {
        setFacing(wrapRotation(mUnit->getFacing() + 3));
        mUnit->setHiddenByFog(true, kFadeSeconds);
        runAfter(kFadeSeconds, &UnitRotation::flipShown);
        mSpinCount = 0;
    }
}

// Adds up single steps in one direction; larger turns reset the sum in rotateTo. A step the other
// way sets it to 0 and is not counted itself: after three steps of +1 the sum is 3, a step of -1
// makes it 0, and the next -1 makes it -1.
void UnitRotation::countSpin() {
    if (mRotationSteps == 0) {
        return;
    }
    if (mSpinCount != 0 && (mSpinCount > 0) != (mRotationSteps > 0)) {
        mSpinCount = 0;
        return;
    }
    mSpinCount += mRotationSteps;
    Player* owner = mUnit->getPlayer();
    if (std::abs(mSpinCount) >= kSpinAchievementSteps && owner && !owner->isComputer() &&
        getGameContext()->getInt("cutscene.mode") != 1 && !ActionRecorder::isReplaying()) {
        reportShipTurnAchievement(mUnit);
    }
}

// Middle of a two-step turn: the unit fades in at the flipped facing before the last step starts.
void UnitRotation::flipShown() {
    TaskData::send(mUnit, kRotationChangedTask);
    if (isTileSeen()) {
        mUnit->setHiddenByFog(false, kFadeSeconds);
    }
    runAfter(kFadeSeconds, &UnitRotation::turnLastStep);
}

void UnitRotation::turnLastStep() {
    // Worked out anew because the flip reverses the way that is left: a turn of 2 from facing 0
    // stands at 3 now and needs -1. The new value also picks the animation and makes endStep take
    // its short path.
    mRotationSteps = getShortestSteps(mUnit->getFacing(), mRotationTarget);
    setFacing(mRotationTarget);
    mUnit->setHiddenByFog(true, 0.0f);
    playSpineRotationAnimation(mRotationTarget);
}

// Shows the turning skeleton in place of the hidden sprite, attached to the root bone of the
// unit's own skeleton. The step ends when the animation reaches the event of the target facing, or
// by a timer if it has no such event.
void UnitRotation::playSpineRotationAnimation(int32_t rotation) {
    SpineSocketComponent* socket = mUnit->getSpineSocketComponent();
    spine::GNSpineSkeletonNode* socketNode = socket ? socket->getSkeletonNode() : nullptr;
    if (!socketNode || !mRotationSkeleton) {
        // With nothing to animate, the step still ends through an action rather than a direct
        // call, so rotateTo returns first and finishAtOnce can still stop it.
        mUnit->runAction(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitRotation::endStep)));
        return;
    }
    removeRotationNode();
    mRotationNode = spine::GNSpineSkeletonNode::create(mRotationSkeleton.get());
    socketNode->attachNodeToBone("root", mRotationNode.get(), 0);
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    const std::string spriteName = unitTemplate ? unitTemplate->spriteName : std::string();
    mRotationNode->setTimeScale(1.0f);
    mRotationNode->setEventListener(
        [this](int, const mvskeleton::Event& event) { onRotationEvent(event); });
    // The skin is the sprite name between its faction prefix and its last character.
    if (spriteName.size() >= 4) {
        // The length test keeps the unsigned subtraction from wrapping. A seven-character name
        // such as "US_AbcX" gives substr(3, 3), which is "Abc".
        mRotationNode->setSkin(spriteName.substr(3, spriteName.size() - 4));
    }
    if (mRotationSteps == 0) {
        return;
    }
    const char* name = mRotationSteps >= 1 ? "RotationCCW" : "RotationCW";
    const mvskeleton::Animation* animation = mRotationSkeleton->getSkeletonData()->findAnimation(name);
    const mvskeleton::Event* start = findDirectionEvent(animation, 1, mUnit->getPreviousFacing());
    // Set after removeRotationNode, which resets it to -1. onRotationEvent compares the events
    // with this facing.
    mAnimatedDirection = rotation;
    mRotationNode->setPositionY(mRotationNode->getPositionY() - kRotationNodeDrop);
    BaseVisualComponent* drawable = mUnit->getDrawable();
    if (gannet::GNNodeRGBA* sprite = drawable ? drawable->getMainNode() : nullptr) {
        mRotationNode->setColor(sprite->getColor());
    }
    // The animation loops, so the target facing is reached even when its event lies before the
    // start time.
    mRotationNode->setAnimation(name, true);
    // Jumping to the start time can fire the events passed on the way, the target's among them.
    // The flag makes onRotationEvent ignore them, or the turn could end before it was seen.
    mSeeking = true;
    mRotationNode->update(start ? start->time : 0.0f);
    mSeeking = false;
    // Without the event of the target facing the animation would loop for ever: its length ends it.
    if (!findDirectionEvent(animation, 0, rotation)) {
        // A null animation gives a delay of zero, so the turn still ends. The action belongs to
        // the unit and is stopped along with the others in finishAtOnce.
        gannet::GNAction* end = gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(animation ? animation->duration : 0.0f),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitRotation::endUnkeyedAnimation)));
        end->setTag(kUnkeyedEndActionTag);
        mUnit->runAction(end);
    }
}

void UnitRotation::onRotationEvent(const mvskeleton::Event& event) {
    if (mSeeking || !event.data || event.name() != kDirectionEvent || event.intValue != mAnimatedDirection + 1) {
        return;
    }
    // The node lives on until the end of the frame, so it is frozen and hidden now. It is removed
    // before endStep, which shows the unit's own sprite again.
    mRotationNode->setTimeScale(0.0f);
    mRotationNode->setVisible(false);
    removeRotationNode();
    endStep();
}

void UnitRotation::endUnkeyedAnimation() {
    removeRotationNode();
    endStep();
}

void UnitRotation::removeRotationNode() {
    mAnimatedDirection = -1;
    if (!mRotationNode) {
        return;
    }
    // The node may be the caller (its event listener): it lives on to the end of the frame.
    mRotationNode->retain();
    mRotationNode->autorelease();
    // The listener goes first, so nothing that happens while the node is detached can call back
    // into this component. The member is released last because the calls above still use it.
    mRotationNode->setEventListener(nullptr);
    if (SpineSocketComponent* socket = mUnit ? mUnit->getSpineSocketComponent() : nullptr) {
        if (spine::GNSpineSkeletonNode* socketNode = socket->getSkeletonNode()) {
            socketNode->detachNode(mRotationNode.get());
        }
    }
    mRotationNode->removeFromParentAndCleanup(true);
    mRotationNode.reset();
}

// Sends kRotationChangedTask while the sprite is still hidden, then shows it. After the skeleton
// it appears at once, since the animation already ended at the target facing. After a three-step
// turn it fades in, and finishTurn waits for that.
void UnitRotation::endStep() {
    TaskData::send(mUnit, kRotationChangedTask);
    if (std::abs(mRotationSteps) <= 2) {
        if (isTileSeen()) {
            mUnit->setHiddenByFog(false, 0.0f);
        }
        finishTurn();
        return;
    }
    if (isTileSeen()) {
        mUnit->setHiddenByFog(false, kFadeSeconds);
    }
    runAfter(kFadeSeconds, &UnitRotation::finishTurn);
}

void UnitRotation::finishTurn() {
    // The steps are copied and the state is reset before anything is sent, because a receiver may
    // start the next turn from inside the task or the event. Resetting afterwards would wipe out
    // that turn.
    const int32_t steps = mRotationSteps;
    mRotationSteps = 0;
    mRotating = false;
    mRotationBefore = -1;
    mRotationTarget = -1;
    // Receivers may drop the last reference to this component; this one keeps it alive until both
    // reports are out.
    gannet::GNRetained<UnitRotation> keepSelf(this);
    TaskData::send(mUnit, kTurnFinishedTask, steps, mUnit->getFacing());
    UnitMessage ended(kTurnedEvent, steps, mUnit->getFacing(), mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
}

void UnitRotation::finishAtOnce() {
    if (!mRotating) {
        return;
    }
    // Stops everything running on the unit, not just the steps of the turn.
    mUnit->stopAllActions();
    removeRotationNode();
    // A two-step turn may still be at its flipped facing here, so the target is set explicitly.
    setFacing(mRotationTarget);
    TaskData::send(mUnit, kRotationChangedTask);
    if (isTileSeen()) {
        mUnit->setHiddenByFog(false, 0.0f);
    }
    finishTurn();
}

void UnitRotation::showOptions() {
    showFootprintOptions();
    showArrows(kArrowMarkers);
}

void UnitRotation::clearMarkers() {
    clearFootprintOptions();
    removeArrows();
    removePreview();
    mRotationSteps = 0;
}

void UnitRotation::showFootprintOptions() {
    HexTile* tile = mUnit->getTile();
    if (!tile || !mMap) {
        return;
    }
    // One facing for each of the three axes; their opposites are 4, 3 and 2.
    for (const int32_t facing : {1, 0, 5}) {
        if (facing != mUnit->getFacing() && canRotateTo(facing, tile)) {
            for (HexTile* line : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), facing, false)) {
                line->addMarker(kFootprintOptionMarker);
            }
        }
    }
}

void UnitRotation::clearFootprintOptions() {
    HexTile* tile = mUnit->getTile();
    if (!tile || !mMap) {
        return;
    }
    // Clears all three lines without asking which were shown, since the facing and the passable
    // tiles may have changed in the meantime.
    for (const int32_t facing : {1, 0, 5}) {
        for (HexTile* line : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), facing, false)) {
            line->removeMarker(kFootprintOptionMarker);
        }
    }
}

// Puts an arrow on the neighbouring tile for each rotation the unit can take. For facing 1 the
// axis of 1 and 4 is skipped, and rotations 3, 0, 2 and 5 are tried. With first marker 23 they get
// markers 23, 26, 24 and 27.
void UnitRotation::showArrows(int32_t firstMarker) {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    const int32_t facing = mUnit->getFacing();
    // Arrows lie on the two axes the unit does not lie on.
    for (const auto& axis : {std::pair<int32_t, int32_t>{1, 4}, {3, 0}, {2, 5}}) {
        if (facing == axis.first || facing == axis.second) {
            continue;
        }
        for (const int32_t rotation : {axis.first, axis.second}) {
            HexTile* neighbour = tile->getNeighbor(getMirroredDirection(rotation));
            if (neighbour && canRotateTo(rotation, tile)) {
                neighbour->addMarker(arrowMarker(firstMarker, rotation));
            }
        }
    }
}

void UnitRotation::removeArrows() {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (HexTile* neighbour = tile->getNeighbor(direction)) {
            for (int32_t marker = kArrowMarkers; marker < kArrowMarkers + 6; ++marker) {
                neighbour->removeMarker(marker);
            }
        }
    }
}

void UnitRotation::showPreview(int32_t rotation) {
    HexTile* tile = mUnit->getTile();
    if (!tile || !mMap) {
        return;
    }
    const std::vector<HexTile*> line = mMap->getLineTiles(tile, mUnit->getFootprintRadius(), rotation, false);
    for (size_t i = 0; i < line.size(); ++i) {
        line[i]->addMarker(kPreviewMarker);
        // The first two tiles of the line carry both markers, so removePreview takes both off each
        // tile.
        if (i < 2) {
            line[i]->addMarker(kPreviewEndMarker);
        }
    }
    // The caller must have stored the same rotation in mPreviewDirection, or removePreview would
    // look for the markers on another line.
    mPreviewShown = true;
}

void UnitRotation::removePreview() {
    HexTile* tile = mUnit->getTile();
    // Runs whether or not a preview is up, as clearMarkers calls it unconditionally.
    if (tile && mMap) {
        for (HexTile* line : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mPreviewDirection, false)) {
            line->removeMarker(kPreviewMarker);
            line->removeMarker(kPreviewEndMarker);
        }
    }
    mPreviewShown = false;
}

} // namespace kestrelmoor

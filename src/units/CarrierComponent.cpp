/*
 * Runs the aircraft side of a carrier: planes shown on deck, landing and take-off animations, the
 * wheel opened by the unboard and restock buttons, and resupply of aircraft on board. A button
 * press sets the wheel's mode; a chosen tile sends an unload task, and the unload proper is held
 * back until the take-off animation ends. Landing aircraft that lack something join a queue, and
 * resupplyAirplane removes them once they need nothing more. The running animation node and the
 * input block belong together: planeAnimation takes both and removePlaneAnimation gives both back,
 * so other code here ends an animation only through that method.
 */
#include "src/units/CarrierComponent.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"
#include "service/audio/AudioPlayer.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/audio/SoundFadeAction.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/CarrierWheel.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/level/UnitTemplate.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/rules/HexGrid.h"
#include "src/sprite/CarrierLoadingSprite.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/GameQueries.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitRotation.h"
#include "src/util/PauseCounters.h"
#include "src/util/ResourceManager.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The marker number under which findUnloadTiles marks each tile it offers.
constexpr int32_t kCandidateMarker = 21;
constexpr int32_t kPlaneAnimationZ = 95;
// Slows both plane animations: at 0.6 a clip of 1.2 seconds lasts 2 seconds.
constexpr float kPlaneTimeScale = 0.6f;
constexpr float kTakeOffFadeSeconds = 1.0f;
constexpr float kLandingFadeSeconds = 0.1f;

// The message lives on the stack, so a listener must not keep its pointer after dispatchEvent
// returns.
void dispatchUnitMessage(int32_t id, int32_t param1, Unit* unit) {
    UnitMessage message(id, param1, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// A carrier without a transport component counts as holding nothing, so resupplyAirplane refuses
// every aircraft for it.
bool isAboard(const Unit* carrier, const Unit* aircraft) {
    const TransportComponent* hold = carrier->getTransportComponent();
    return hold && hold->holds(aircraft);
}

// The component is looked up under the name that create gives it. The casts turn a missing
// selection, a selected object that is no unit, or another kind of component into null, which both
// button getters rely on.
CarrierComponent* carrierOfSelection() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    return unit ? dynamic_cast<CarrierComponent*>(unit->getComponentByName("transporter")) : nullptr;
}

// Accepts null, so an empty layer of a tile can be passed straight in.
bool isCarrierOn(const Unit* unit) {
    return unit && unit->isCarrier();
}

} // namespace

// The animation node's end listener and its closing fade both point back at this object, so they
// must be detached before it goes, even if cleanup did not run.
CarrierComponent::~CarrierComponent() {
    removePlaneAnimation();
}

CarrierComponent* CarrierComponent::create(GameObject* owner) {
    return gannet::gnCreateAutoreleased<CarrierComponent>(
        [owner](CarrierComponent* carrier) { return carrier->init(owner, 0, "transporter", 0); });
}

// The deck sprite is optional: when it cannot be created init still succeeds, which is why its
// users check mLoadingSprite first.
bool CarrierComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitTransporter::init(owner, priority, name, id)) {
        return false;
    }
    if (CarrierLoadingSprite* sprite = CarrierLoadingSprite::create(mUnit)) {
        mLoadingSprite = sprite;
        mUnit->addChild(sprite);
    }
    return true;
}

// The buttons and an open wheel go with their carrier; a button the HUD still shows reaches nothing.
void CarrierComponent::cleanup() {
    removePlaneAnimation();
    if (mLaunchSound) {
        onLaunchSoundFinished(mLaunchSound.get());
    }
    if (mWheel) {
        // The local reference keeps the wheel alive through its removal, while mWheel is already
        // empty should the removal call back into this component.
        gannet::GNRetained<CarrierWheel> wheel(mWheel.get());
        mWheel.reset();
        wheel->removeFromParentAndCleanup(true);
    }
    // The callbacks capture this component as a plain pointer, so they are cleared before the
    // buttons are let go; the HUD may hold a button longer.
    for (auto* button : {&mUnboardButton, &mRestockButton}) {
        if (*button) {
            (*button)->setActivateCallback(nullptr);
            button->reset();
        }
    }
    mResupplyQueue.clear();
    UnitTransporter::cleanup();
}

// The tag doubles as the wheel mode: onButtonToggled hands it to setMode and compares it with
// getMode, so the two buttons need different tags.
void CarrierComponent::createPlaceButtons() {
    const auto make = [this](int32_t tag, const char* inactive, const char* active) {
        InteractionButton::Look look;
        look.tag = tag;
        look.inactiveFrame = inactive;
        look.activeFrame = active;
        look.controllerHint = false;
        return InteractionButton::create(look, [this](MenuButton* sender) { onButtonToggled(sender); });
    };
    mUnboardButton = make(kUnboardMode, "iconUnboardPlaneInactive", "iconUnboardPlaneActive");
    mRestockButton = make(kRestockMode, "iconRestockInactive", "iconRestockActive");
}

MenuButtonToggleSprite* CarrierComponent::getActiveSelectionUnboardButton() {
    CarrierComponent* carrier = carrierOfSelection();
    return carrier ? carrier->mUnboardButton.get() : nullptr;
}

// The restock button is withheld when the carrier has no supply component or its load is 0, even
// though the button itself exists.
MenuButtonToggleSprite* CarrierComponent::getActiveSelectionRestockButton() {
    CarrierComponent* carrier = carrierOfSelection();
    if (!carrier) {
        return nullptr;
    }
    const SupplyComponent* supply = carrier->mUnit->getSupplyComponent();
    return supply && supply->getSupplyLoad() > 0 ? carrier->mRestockButton.get() : nullptr;
}

void CarrierComponent::handleTask(TaskData* task) {
    if (!mUnit) {
        return;
    }
    // Handlers further down may drop the last outside reference to this component; this one keeps
    // it alive until the switch below is done.
    gannet::GNRetained<CarrierComponent> keepSelf(this);
    // Finishing at once must not wait for the take-off, so an unload that has not started is
    // started here. Removing the animation next also removes its end listener, which could
    // otherwise act later. All this precedes the base handler, which then sees a started unload.
    if (task->getId() == kFinishNowTask && isUnloading()) {
        if (!isUnloadAnimationStarted()) {
            UnitTransport::startUnload();
        }
        removePlaneAnimation();
        if (mLaunchSound) {
            onLaunchSoundFinished(mLaunchSound.get());
        }
    }
    UnitTransporter::handleTask(task);
    switch (task->getId()) {
    case kTurnBeginsTask:
        if (mWheel) {
            mWheel->hide(false, false);
            dropWheel();
        }
        break;
    case kCombatDeathTask:
        if (mLoadingSprite) {
            mLoadingSprite->removeAllPlanes();
        }
        break;
    case kUnselectedTask:
        // The wheel stays while an unload runs, because hiding it fully would switch off the
        // chosen plane's toggle and end that unload.
        if (mWheel && !isUnloading()) {
            mWheel->hide(false, false);
            dropWheel();
        }
        dispatchUnitMessage(kUnitButtonsChangedEvent, 1, mUnit);
        break;
    // Planes are detached for the duration of a turn and placed again when it finishes, with a
    // time of 0 so that they do not glide there.
    case kTurnTask:
        if (mLoadingSprite) {
            mLoadingSprite->detachPlanes();
        }
        break;
    case kTurnFinishedTask:
        if (mLoadingSprite) {
            mLoadingSprite->placePlanes(0.0f);
        }
        break;
    case kFinishNowTask:
        resetDeckPlanes();
        resetInputBlock();
        break;
    default:
        break;
    }
}

void CarrierComponent::dropWheel() {
    mWheel.reset();
}

// Called with the wheel to keep, or with null to let it go. Both buttons are switched off first,
// so neither stays lit for a closed wheel.
void CarrierComponent::closeWheel(CarrierWheel* wheel) {
    for (MenuButtonToggleSprite* button : {mUnboardButton.get(), mRestockButton.get()}) {
        if (button) {
            button->setToggled(false);
        }
    }
    // A wheel that closed itself is let go here rather than kept past its carrier.
    mWheel = wheel;
}

// Detaching before placing lays the planes out afresh, whatever an interrupted turn left behind.
void CarrierComponent::resetDeckPlanes() {
    if (mLoadingSprite) {
        mLoadingSprite->detachPlanes();
        mLoadingSprite->placePlanes(0.0f);
    }
}

void CarrierComponent::fadeInDeckPlanes(float seconds) {
    if (!mLoadingSprite) {
        return;
    }
    UnitRotation* rotation = mUnit->getRotationComponent();
    // During a turn the planes are left detached, since kTurnFinishedTask places them; placing
    // them here would undo what kTurnTask did.
    if (!rotation || !rotation->isRotating()) {
        resetDeckPlanes();
    }
    mLoadingSprite->fadeInLoadedPlanes(seconds);
}

void CarrierComponent::fadeOutDeckPlanes(float seconds) {
    if (mLoadingSprite) {
        mLoadingSprite->fadeOutLoadedPlanes(seconds);
    }
}

// The aircraft itself is not used: the deck sprite is only told how long showing its loaded planes
// takes.
void CarrierComponent::addCargoVisual(Unit* /*aircraft*/, float fadeSeconds) {
    if (mLoadingSprite) {
        mLoadingSprite->showLoadedPlanes(fadeSeconds);
    }
}

void CarrierComponent::removeCargoVisual(float fadeSeconds) {
    if (mLoadingSprite) {
        mLoadingSprite->hidePlanes(fadeSeconds);
    }
}

// Reports no loadable units in any mode, so the carrier itself offers none to pick up.
bool CarrierComponent::findLoadableUnits(bool /*onlyInLoadingMode*/, bool /*countOnly*/) {
    return false;
}

// Looks for tiles next to the carrier where the aircraft at the current place index can go. With
// countOnly it only answers whether one exists, without adding candidates or markers. A negative
// index, an empty place, or a missing map or own tile gives false.
bool CarrierComponent::findUnloadTiles(bool countOnly) {
    HexTile* own = mUnit->getTile();
    Unit* aircraft = getPlaceIndex() >= 0 ? mUnit->getTransportComponent()->getLoadedUnit(
                                                static_cast<size_t>(getPlaceIndex()))
                                          : nullptr;
    if (!aircraft || !getHexMap() || !own) {
        return false;
    }
    // A carrier of one tile searches around that tile; a longer one searches around each tile of
    // its line, laid out by radius and facing. Entries of that line may be null and are skipped
    // below.
    const std::vector<HexTile*> starts =
        mUnit->getFootprintSize() == 1
            ? std::vector<HexTile*>{own}
            : getHexMap()->getLineTiles(own, mUnit->getFootprintRadius(), mUnit->getFacing(), true);
    bool found = false;
    for (HexTile* start : starts) {
        if (!start) {
            continue;
        }
        const std::vector<int> ring = getTileRing(start->getMapPositionX(), start->getMapPositionY(), 1, 0);
        // The ring is a flat list whose coordinates start at index 1, as x and y pairs. A list of
        // 13 numbers gives the pairs (1,2), (3,4) up to (11,12), so six tiles; the test on i + 1
        // keeps a leftover single number from being read as a pair.
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            HexTile* tile = getHexMap()->getTileAt(ring[i], ring[i + 1]);
            // A tile is refused if it is off the map, has a flying unit, cannot be entered by this
            // aircraft's template (negative cost), or holds a carrier on the ground layer, either
            // directly or through its footprint. Other ground units do not block it.
            if (!tile || tile == start || tile->getUnitOnLayer(kFlyingLayer) ||
                tile->getMovementCostOrBlocked(aircraft->getTemplateId()) < 0 ||
                isCarrierOn(tile->getUnitOnLayer(kGroundLayer)) ||
                isCarrierOn(tile->getFootprintUnitOnLayer(kGroundLayer))) {
                continue;
            }
            found = true;
            if (countOnly) {
                break;
            }
            addUnloadCandidate(tile);
            if (const UnitTemplate* aircraftTemplate = UnitTemplate::getById(aircraft->getTemplateId())) {
                getHexMap()->getContext()->setString("unload.sprite", aircraftTemplate->unloadSpriteName);
            }
            tile->addMarker(kCandidateMarker, false);
        }
    }
    return found;
}

// Unloading takes two taps on the same tile: the first chooses it, the second sends the unload
// task with its map position. A tap on anything but a candidate returns early and leaves
// "selection.handled" untouched, so the tap is not claimed.
void CarrierComponent::selectUnloadTile(Unit* aircraft, HexTile* tile, const std::vector<HexTile*>& candidates) {
    if (!tile || std::find(candidates.begin(), candidates.end(), tile) == candidates.end()) {
        return;
    }
    if (tile == getSelectedTile()) {
        TargetedUnitInteractionTaskData unload(kUnloadTask, mUnit, aircraft, tile->getMapPositionX(),
                                               tile->getMapPositionY());
        mUnit->sendTask(&unload);
        clearSelection();
    } else {
        chooseUnloadTile(tile);
    }
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

// Animation names count facings from 1: facing 0 with "takeoff" gives "takeoff1", facing 5 gives
// "takeoff6".
std::string CarrierComponent::animationName(const char* kind) const {
    return kind + std::to_string(mUnit->getFacing() + 1);
}

// The need for supplies is checked on arrival and decides whether the aircraft is queued. The
// landing animation is left out while a recording plays back. The result is 0 whatever the base
// method returns, so callers get no waiting time for the landing.
float CarrierComponent::onLoaded(bool animate, Unit* aircraft) {
    if (needsResupply(aircraft)) {
        mResupplyQueue.push_back(aircraft);
    }
    if (!(ActionRecorder::sharedInstance() && ActionRecorder::sharedInstance()->isPlayingBack())) {
        planeAnimation(animationName("landing"), kLandingTrack);
    }
    dispatchUnitMessage(kDeckPlaneStartsEvent, 1, mUnit);
    UnitTransporter::onLoaded(animate, aircraft);
    return 0.0f;
}

// Only prepares the unload: it hides the cargo, then plays sound and take-off, and
// onPlaneAnimationEnded calls the base startUnload. In playback neither is played and the base is
// not called here; kFinishNowTask does that for an unload not yet started.
void CarrierComponent::startUnload() {
    // Out of sight only: a full hide would turn the chosen plane's toggle off and end the unload.
    if (mWheel) {
        mWheel->setVisible(false);
        mWheel->removeChosenItem();
    }
    removeCargoVisual(1.0f);
    const bool playingBack = ActionRecorder::sharedInstance() && ActionRecorder::sharedInstance()->isPlayingBack();
    if (!playingBack) {
        playLaunchSound();
        planeAnimation(animationName("takeoff"), kTakeOffTrack);
    }
    dispatchUnitMessage(kDeckPlaneStartsEvent, 1, mUnit);
    // Without a running take-off (its skeleton did not load) nothing would start the unload later.
    if (!playingBack && !mPlaneAnimationNode && !isUnloadAnimationStarted()) {
        UnitTransport::startUnload();
    }
}

// The aircraft leaves the resupply queue too, since resupplyAirplane refuses one that is no longer
// aboard and it would otherwise keep the queue from emptying.
float CarrierComponent::onUnloaded(bool animate, Unit* aircraft, HexTile* tile) {
    if (mWheel) {
        mWheel->restoreOverlay(aircraft);
    }
    eraseFromQueue(aircraft);
    return UnitTransporter::onUnloaded(animate, aircraft, tile);
}

// Undoes the hiding done by startUnload: with aircraft left, the wheel reappears and the unboard
// button is lit again for the next launch. With none left, the wheel is closed for good.
void CarrierComponent::afterUnloaded() {
    UnitTransporter::afterUnloaded();
    if (mUnit->getTransportComponent()->isEmpty()) {
        if (mWheel) {
            mWheel->hide(true, true);
            dropWheel();
        }
    } else if (mWheel) {
        mWheel->setVisible(true);
        mWheel->refreshOverlays();
        if (mUnboardButton) {
            mUnboardButton->setToggled(true);
        }
    }
}

void CarrierComponent::eraseFromQueue(Unit* aircraft) {
    const auto found = std::find(mResupplyQueue.begin(), mResupplyQueue.end(), aircraft);
    if (found != mResupplyQueue.end()) {
        mResupplyQueue.erase(found);
    }
}

// Plays the named animation once on the given track, and the track later tells
// onPlaneAnimationEnded whether it was a take-off or a landing. If the skeleton cannot be loaded,
// it returns with no node and no input block; startUnload checks for that.
void CarrierComponent::planeAnimation(const std::string& name, int32_t track) {
    // One node at a time: an older animation still running goes first, giving back its input block.
    removePlaneAnimation();
    const std::string faction = getFactionNameOfPlayer(mUnit->getPlayer());
    spine::GNSpineSkeletonData* data =
        ResourceManager::sharedInstance()->getSkeletonData(faction + "_CarrierPlanes.json", faction + "_CarrierPlanes.txt");
    SpineSocketComponent* socket = mUnit->getSpineSocketComponent();
    spine::GNSpineSkeletonNode* socketNode = socket ? socket->getSkeletonNode() : nullptr;
    spine::GNSpineSkeletonNode* node = data ? spine::GNSpineSkeletonNode::create(data) : nullptr;
    if (!node) {
        gannet::gnReportAssert("Failed to load Spine Carrier Plane Animation Skeleton Data!");
        return;
    }
    // The planes hang on the unit's "root" bone where possible; without a skeleton or if attaching
    // fails, the unit itself becomes the parent.
    if (!socketNode || !socketNode->attachNodeToBone("root", node, kPlaneAnimationZ)) {
        mUnit->addChild(node, kPlaneAnimationZ);
    }
    mPlaneAnimationNode = node;
    // Taken only once the node is stored, because removePlaneAnimation releases the block only
    // when it finds a node.
    blockInput();
    node->setAnimationOnTrack(track, name.c_str(), false);
    node->setTimeScale(kPlaneTimeScale);
    node->setEndListener([this](int trackIndex) { onPlaneAnimationEnded(trackIndex); });
    node->setScale(1.0f);
    // The animation still runs when hidden by fog, as its end is what starts the unload.
    if (mUnit->isHiddenByFog()) {
        node->setVisible(false);
    }
}

// A take-off starts the unload at its end, unless kFinishNowTask already did, and then fades for 1
// second; a landing just fades for 0.1. Input stays blocked until the fade is over and
// removePlaneAnimation runs. Other tracks are ignored.
void CarrierComponent::onPlaneAnimationEnded(int32_t track) {
    float fadeSeconds = 0.0f;
    if (track == kTakeOffTrack) {
        if (isUnloading() && !isUnloadAnimationStarted()) {
            UnitTransport::startUnload();
        }
        fadeSeconds = kTakeOffFadeSeconds;
    } else if (track == kLandingTrack) {
        fadeSeconds = kLandingFadeSeconds;
    } else {
        return;
    }
    if (mPlaneAnimationNode) {
        mPlaneAnimationNode->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNFadeOut::create(fadeSeconds),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&CarrierComponent::removePlaneAnimation))));
    }
}

// Can be called at any time and does nothing without a running animation. The member is emptied
// before the block is released, so one animation gives back exactly one block. The local reference
// keeps the node alive, which matters when this is called from the node's own fade.
void CarrierComponent::removePlaneAnimation() {
    if (!mPlaneAnimationNode) {
        return;
    }
    gannet::GNRetained<spine::GNSpineSkeletonNode> node(mPlaneAnimationNode.get());
    mPlaneAnimationNode.reset();
    unblockInput();
    node->setEndListener(nullptr);
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

// Plays the launching aircraft's own movement sound, named in its context; no cargo unit, name,
// sound system or player simply means silence. An earlier launch sound is ended first, so that
// only one is held.
void CarrierComponent::playLaunchSound() {
    Unit* aircraft = getCargoUnit();
    if (!aircraft) {
        return;
    }
    const std::string name = aircraft->getContext()->getString("movement.sound");
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    if (name.empty() || !sounds) {
        return;
    }
    if (mLaunchSound) {
        onLaunchSoundFinished(mLaunchSound.get());
    }
    mvutil::AudioPlayer* player = sounds->getSound(name);
    if (!player) {
        return;
    }
    player->setCompletionListener(this,
                                  mvutil::AudioPlayer::completionSelector(&CarrierComponent::onLaunchSoundFinished));
    mLaunchSound = player;
    // The fades run one after the other on the unit, not on the animation node, so removing the
    // plane animation does not cut them off.
    mUnit->runAction(
        gannet::GNSequence::createWithTwoActions(SoundFadeAction::createFadeIn(player, true, 0.8f),
                                                 SoundFadeAction::createFadeOut(player, true, 0.5f)));
}

// Besides being the player's completion listener, this is called directly wherever a launch sound
// must end early.
void CarrierComponent::onLaunchSoundFinished(mvutil::AudioPlayer* player) {
    SoundSystem::releaseKept(player, mLaunchSound);
}

void CarrierComponent::onButtonToggled(MenuButton* sender) {
    auto* button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    if (!button || !mUnit) {
        return;
    }
    gannet::GNRetained<CarrierComponent> keepSelf(this);
    Context* context = mUnit->getContext();
    // A movement path being planned is withdrawn first: its markers go, and the tasks with -1
    // clear the chosen target and range, so that moving and the wheel do not compete for taps.
    if (auto* path = dynamic_cast<Path*>(context->getObject("unit.path"))) {
        path->hideMarkers();
        TaskData::send(mUnit, kMoveTargetChosenTask, -1, -1);
        TaskData::send(mUnit, kMovementRangeTask, -1);
    }
    // The wheel is created on first use and again after dropWheel. Without a HUD it is kept but
    // not shown.
    if (!mWheel) {
        if (CarrierWheel* wheel = CarrierWheel::create(mUnit)) {
            mWheel = wheel;
            if (GlobalHud* hud = GlobalHud::current()) {
                hud->addChild(wheel, -900);
                wheel->setPosition(gannet::GNPoint(hud->getContentSize().width * 0.5f,
                                                   hud->getContentSize().height * 0.2f));
            }
        }
    }
    if (!mWheel) {
        return;
    }
    const int32_t tag = button->getTag();
    // Pressing the button of the mode already open closes the wheel. Any other press switches the
    // mode of the same wheel.
    if (mWheel->getMode() == tag) {
        mWheel->hide(false, true);
        dropWheel();
        dispatchUnitMessage(kInteractionModeLeftEvent, tag, mUnit);
        return;
    }
    MenuButtonToggleSprite* other = button == mUnboardButton.get() ? mRestockButton.get() : mUnboardButton.get();
    if (other) {
        other->setToggled(false);
    }
    mWheel->setMode(tag);
    // Two events go out, the other button's tag first and the pressed one last, so listeners that
    // keep the latest mode end with the pressed one.
    dispatchUnitMessage(kInteractionModeEnteredEvent, other ? other->getTag() : tag, mUnit);
    dispatchUnitMessage(kInteractionModeEnteredEvent, tag, mUnit);
}

// True when the carrier can improve something on one of its own player's aircraft. A shortage
// counts only if there are steps for it: health 7 of 10 with 2 repair steps is a need, with 0
// steps it is not. Missing plane turns count even without a supply component.
bool CarrierComponent::needsResupply(Unit* aircraft) const {
    if (!aircraft || aircraft->getPlayer() != mUnit->getPlayer()) {
        return false;
    }
    // Without a supply record the carrier gives no steps.
    const SupplyComponent* supply = mUnit->getSupplyComponent();
    const int32_t templateId = aircraft->getTemplateId();
    const AttackHandlerComponent* attacks = aircraft->getAttackHandler();
    const AirplaneComponent* airplane = aircraft->getAirplaneComponent();
    const SupplyComponent* ownLoad = aircraft->getSupplyComponent();
    return (supply && aircraft->getHealth() < aircraft->getMaxHealth() &&
            supply->getRepairSteps(templateId) != 0) ||
           (supply && attacks && attacks->getAmmo() < attacks->getMaxAmmo() &&
            supply->getAmmoSteps(templateId) != 0) ||
           (supply && aircraft->usesFuel() && aircraft->getFuel() < aircraft->getMaxFuel() &&
            supply->getFuelSteps(templateId) != 0) ||
           (mUnit->isStationarySupplier() && ownLoad &&
            ownLoad->getSupplyLoad() < ownLoad->getMaxSupplyLoad()) ||
           (airplane && airplane->getPlaneTurns() < airplane->getMaxPlaneTurns());
}

// Gives one resupply to an aircraft on board, then updates the queue, the wheel and the listeners.
void CarrierComponent::resupplyAirplane(Unit* aircraft) {
    if (!aircraft || !isAboard(mUnit, aircraft)) {
        gannet::gnLogError("Refused carrier resupply: the aircraft is not aboard");
        return;
    }
    gannet::GNRetained<Unit> keepAircraft(aircraft);
    // The step counts are read once, before any value changes or load is paid, so all three rest
    // on the same state. Without a supply component they are 0 and only the plane turns are
    // refilled.
    SupplyComponent* supply = mUnit->getSupplyComponent();
    const int32_t templateId = aircraft->getTemplateId();
    const int32_t repairs = supply ? supply->getRepairSteps(templateId) : 0;
    const int32_t fuels = supply ? supply->getFuelSteps(templateId) : 0;
    const int32_t ammos = supply ? supply->getAmmoSteps(templateId) : 0;
    const UnitTemplate* aircraftTemplate = UnitTemplate::getById(templateId);
    if (aircraft->getHealth() < aircraft->getMaxHealth() && repairs != 0) {
        // With health 4, 2 repair steps and a heal step of 3, the new health passed on is 10. An
        // unknown template heals 0.
        aircraft->setHealth(aircraft->getHealth() + repairs * (aircraftTemplate ? aircraftTemplate->healStep : 0));
    }
    if (aircraft->usesFuel() && fuels != 0) {
        aircraft->setFuel(aircraft->getFuel() + fuels * aircraft->getFuelResupplyStep());
    }
    if (AttackHandlerComponent* attacks = aircraft->getAttackHandler(); attacks && ammos != 0) {
        attacks->setAmmo(attacks->getAmmo() + ammos * attacks->getAmmoResupplyStep());
    }
    if (AirplaneComponent* airplane = aircraft->getAirplaneComponent()) {
        airplane->refillPlaneTurns();
    }
    // Every step costs one load, as every supply of an aircraft does.
    if (supply) {
        supply->consumeSupplyLoad(1);
    }
    TaskData::send(mUnit, kUnitPlacedTask);
    TaskData::send(aircraft, kUnitPlacedTask);
    // Checked after the refills, so an aircraft that still lacks something stays queued for
    // another round.
    if (!needsResupply(aircraft)) {
        eraseFromQueue(aircraft);
    }
    // When the last queued aircraft is done, the unboard button is activated so the player can go
    // on to launching; if it is not visible, the wheel is closed instead. A replay leaves the
    // interface alone.
    if (mResupplyQueue.empty() && !ActionRecorder::isReplaying()) {
        if (mUnboardButton && mUnboardButton->isVisible()) {
            mUnboardButton->activate();
        } else if (mWheel) {
            mWheel->hide(false, true);
            dropWheel();
        }
    }
    if (ActionRecorder::isReplaying()) {
        // Heard while the replay runs, so that nobody takes it for a new resupply once the replay has ended
        // in the same frame.
        UnitInteractionMessage resupplied(kCarrierResupplyEvent, mUnit, aircraft, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&resupplied);
    } else {
        GameEventDispatcher::sharedInstance()->queueEvent(
            new UnitInteractionMessage(kCarrierResupplyEvent, mUnit, aircraft, 0));
    }
    UnitInteractionTaskData sound(kResupplySoundTask, aircraft, nullptr);
    aircraft->sendTask(&sound);
}

} // namespace kestrelmoor

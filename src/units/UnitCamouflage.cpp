/*
 * Hides a unit from the opposing side and uncovers it when an enemy comes close, when it fights,
 * or when it moves without a mode that allows it. Unit tasks enter through handleTask and wider
 * game events through onGameEvent; both lead to startCamouflage, endCamouflage or
 * updateVisibility, which asks isDetected and may send the unit a reveal task. The unit holds the
 * camouflaged flag, while this component keeps the mode, silent-run and pending-step flags.
 * Starting and ending each finish in a later step, which finishAtOnce can bring forward.
 */
#include "src/units/UnitCamouflage.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/audio/AudioPlayer.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/InteractingUnits.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/object/UnitsMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"
#include "src/util/AnalyticsEvents.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

// Marks the delayed finishing step of both start and end, so that finishAtOnce can stop it on the
// unit.
constexpr int32_t kStepActionTag = 3;
constexpr float kFadeSeconds = 0.3f;

// Handed to setAbilityTasks in init, so they are subscribed while the component is enabled; each
// id has its case in handleTask.
const int32_t kSubscribedTasks[] = {kFinishNowTask, kCamouflageTask, kRevealTask, kWriteSaveDataTask,
                                    kApplySaveDataTask, kCombatOverTask, kDealDamageTask, kMoveStartedTask,
                                    kMoveEndedTask, kEnteredTileTask, kButtonOnTask};
const int32_t kMessages[] = {kUnitPlacedEvent,  kUnitsPlacedEvent, kUnloadingEndsEvent, kLoadingEndsEvent,
                             kCaptureEndsEvent, kMoveStepEvent,    kTurnEndedEvent,     kGameStartedEvent,
                             kTurnedEvent,      kTurnBeginsEvent};

// One set for all units with camouflage: a component retains the ones it needs in createButtons
// and releases the same ones in its destructor.
InteractionButton::Shared camouflageButton;
InteractionButton::Shared silentRunButton;
InteractionButton::Shared paidSilentRunButton;

// A price above 0 gives the gold badge, 0 gives none. The handler singleton is fetched at the
// press; only the method pointer is captured.
MenuButtonToggleSprite* buildButton(int32_t tag, const char* inactive, const char* active, int32_t price,
                                    void (InteractionButtonHandler::*press)(MenuButton*)) {
    InteractionButton::Look look;
    look.tag = tag;
    look.inactiveFrame = inactive;
    look.activeFrame = active;
    look.silent = true;
    look.badge = price > 0 ? InteractionButton::Badge::Gold : InteractionButton::Badge::None;
    look.price = price;
    return InteractionButton::create(
        look, [press](MenuButton* sender) { (InteractionButtonHandler::sharedInstance()->*press)(sender); });
}

// A shared button does not tell whose it is, so the getters pass it on only while the selected
// unit's own camouflage component is enabled. With no selection, a selected object that is no
// unit, or a disabled component, the result is null.
MenuButtonToggleSprite* whileSelectionCamouflaged(MenuButtonToggleSprite* button) {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    UnitCamouflage* camouflage = unit ? unit->getCamouflageComponent() : nullptr;
    return camouflage && camouflage->isEnabled() ? button : nullptr;
}

Player* activePlayer() {
    return dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
}

// The unit's tile and the footprint tiles of a multi-tile unit.
std::vector<HexTile*> footprintTiles(const Unit* unit, HexMap* map) {
    HexTile* tile = unit->getTile();
    if (!tile || !map) {
        return {};
    }
    return map->getLineTiles(tile, unit->getFootprintRadius(), unit->getFacing(), true);
}

// The tiles next to the footprint, the footprint itself left out.
std::vector<HexTile*> footprintNeighbours(const Unit* unit, HexMap* map) {
    // Empty when the unit has no tile or there is no map, so the loop below never reaches a null
    // map.
    const std::vector<HexTile*> footprint = footprintTiles(unit, map);
    std::vector<HexTile*> neighbours;
    for (HexTile* tile : footprint) {
        for (HexTile* near : map->getTilesInRange(tile, 1, false)) {
            // The ranges of adjacent footprint tiles overlap. Two side-by-side hexes away from the
            // map edge have eight distinct neighbours: six each, less the other hex for both, less
            // two shared ones that would count twice.
            if (std::find(footprint.begin(), footprint.end(), near) == footprint.end() &&
                std::find(neighbours.begin(), neighbours.end(), near) == neighbours.end()) {
                neighbours.push_back(near);
            }
        }
    }
    return neighbours;
}

std::vector<Unit*> unitsOn(const HexTile* tile) {
    std::vector<Unit*> units = tile->getUnits();
    for (Unit* covering : tile->getFootprintUnits()) {
        units.push_back(covering);
    }
    return units;
}

} // namespace

UnitCamouflage::UnitCamouflage() {
    mTypeId = kUnitCamouflageTypeId;
}

UnitCamouflage::~UnitCamouflage() {
    mDestroying = true;
    cleanup();
    // Mirrors createButtons: the flags recorded there, not the current mode or type, decide what
    // is given back.
    if (mHoldsButtons) {
        InteractionButton::releaseShared(camouflageButton);
        if (mHoldsSilentRunButton) {
            InteractionButton::releaseShared(silentRunButton);
        }
        if (mHoldsPaidSilentRunButton) {
            InteractionButton::releaseShared(paidSilentRunButton);
        }
    }
}

MenuButtonToggleSprite* UnitCamouflage::getCamouflageButton() {
    return whileSelectionCamouflaged(camouflageButton.button);
}

MenuButtonToggleSprite* UnitCamouflage::getSilentRunButton() {
    return whileSelectionCamouflaged(silentRunButton.button);
}

MenuButtonToggleSprite* UnitCamouflage::getPaidSilentRunButton() {
    return whileSelectionCamouflaged(paidSilentRunButton.button);
}

bool UnitCamouflage::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    if (unitTemplate && !unitTemplate->camouflages.empty()) {
        const CamouflageRecord& record = unitTemplate->camouflages.front();
        mCamouflageType = record.camouflageType;
        mMode = record.camouflageMode;
        mHiddenFromAircraft = record.camouflageFlag;
    }
    if (unitTemplate) {
        const std::string frameName = unitTemplate->spriteName + "Camouflaged";
        mCamouflagedFrame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
    }
    // Lets the enable below subscribe and retain the buttons without starting the camouflage;
    // later enables do start it, quietly but with sound.
    mInitializing = true;
    if (mCamouflageType == 3) {
        mSilentRunAvailable = true;
    }
    setAbilityTasks(kSubscribedTasks);
    enable();
    mInitializing = false;
    return true;
}

void UnitCamouflage::enable() {
    if (mActive || !mUnit) {
        return;
    }
    UnitAbilityComponent::enable();
    for (const int32_t messageId : kMessages) {
        GameEventDispatcher::sharedInstance()->addReceiver(this, messageId, 0);
    }
    mRegistered = true;
    if (!mInitializing) {
        startCamouflage(true, true);
    }
}

// The class-wide buttons stay held while the camouflage is switched off.
void UnitCamouflage::createButtons() {
    // The hook runs on each effective enable but retains once per component, which matches the
    // single release in the destructor.
    if (!mHoldsButtons) {
        mHoldsButtons = true;
        InteractionButton::retainShared(camouflageButton, [] {
            return buildButton(kCamouflageMode, "iconCamouflageInactive", "iconCamouflageActive",
                               InteractionButtonHandler::kCamouflagePrice, &InteractionButtonHandler::onCamouflageButton);
        });
        mHoldsSilentRunButton = mMode >= 1;
        mHoldsPaidSilentRunButton = mCamouflageType == 3;
        if (mHoldsSilentRunButton) {
            InteractionButton::retainShared(silentRunButton, [] {
                return buildButton(kSilentRunMode, "iconSilentRunInactive", "iconSilentRunActive", 0,
                                   &InteractionButtonHandler::onSilentRunButton);
            });
        }
        if (mHoldsPaidSilentRunButton) {
            InteractionButton::retainShared(paidSilentRunButton, [] {
                return buildButton(kSilentRunMode, "iconSilentRunInactive", "iconSilentRunActive",
                                   InteractionButtonHandler::kSilentRunPrice,
                                   &InteractionButtonHandler::onPaidSilentRunButton);
            });
        }
    }
}

void UnitCamouflage::disable() {
    if (!mActive) {
        return;
    }
    // A unit in its own teardown (no references left) is gone already: nothing may hold it again.
    if (!mDestroying && mUnit && mUnit->retainCount() > 0) {
        endCamouflage(true);
    }
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    mRegistered = false;
    UnitAbilityComponent::disable();
}

// Also run by the destructor, so it has to bear a second call: mRegistered keeps the receiver from
// being removed twice.
void UnitCamouflage::cleanup() {
    mCamouflagedFrame.reset();
    mNormalFrame.reset();
    if (mRegistered) {
        GameEventDispatcher::sharedInstance()->removeReceiver(this);
        mRegistered = false;
    }
    mCamouflageSound.detach();
    mMap.reset();
}

void UnitCamouflage::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kWriteSaveDataTask:
        if (auto* save = dynamic_cast<UnitSorageTaskData*>(task); save && save->getSaveData()) {
            save->getSaveData()->attackedThisTurn = mAttackedThisTurn;
        }
        break;
    case kApplySaveDataTask:
        showFrame(mUnit->isCamouflaged());
        if (auto* restore = dynamic_cast<UnitSorageTaskData*>(task); restore && restore->getSaveData()) {
            mAttackedThisTurn = restore->getSaveData()->attackedThisTurn;
        }
        break;
    case kCombatOverTask: {
        auto* combat = dynamic_cast<InteractingUnits*>(task);
        if (combat && combat->getUnit() == mUnit) {
            // Fighting costs the silent run, and a surviving unit is revealed with parameter 1,
            // which means quietly. A unit without health gets no reveal task.
            mSilentRunAvailable = false;
            if (mUnit->isCamouflaged() && mUnit->getHealth() > 0) {
                TaskData::send(mUnit, kRevealTask, 1);
            }
        }
        break;
    }
    case kDealDamageTask:
        if (mCamouflageType == 3) {
            if (Player* owner = ownerOrListed()) {
                mUnit->addDiscoveredBy(owner->getOpponent());
            }
            endCamouflage(true);
        }
        mEnding = true;
        endCamouflage(task->getParam1() == 1);
        break;
    case kMoveStartedTask: {
        const HexTile* tile = mUnit->getTile();
        // Modes 2 and up keep the camouflage on the move. Mode 1 keeps it only if mModeActive is
        // set and the unit sets off from a tile that can camouflage. startCamouflage does not set
        // mModeActive for mode 0.
        const bool silentFromCover = mModeActive && tile && tile->canCamouflage();
        if (mUnit->isCamouflaged() && mMode <= 1 && !silentFromCover) {
            endCamouflage(false);
        }
        break;
    }
    case kEnteredTileTask:
    case kMoveEndedTask:
        if (mCamouflageType != 3) {
            break;
        }
        if (task->getId() == kMoveEndedTask && !mUnit->isCamouflaged()) {
            Player* owner = ownerOrListed();
            Player* opponent = owner ? owner->getOpponent() : nullptr;
            const HexTile* tile = mUnit->getTile();
            // Visibility state 2 for the opponent keeps the unit uncovered; without an opponent
            // nothing stands in the way. Old discoveries are wiped before the visibility is worked
            // out again.
            if (tile && (!opponent || tile->getVisibilityState(opponent) != 2)) {
                mUnit->clearDiscoveredBy();
                mUnit->setCamouflaged(true);
                updateVisibility();
            }
        }
        // Spent action points end the chance of a silent run: 5 left of 6 clears it, 6 of 6 does
        // not. Replays, scripted moves and cutscene mode 1 do not count.
        if (getGameContext()->getInt("cutscene.mode") != 1 &&
            mUnit->getActionPoints() < mUnit->getMaxActionPoints() && !ActionRecorder::isReplaying() &&
            !mUnit->isScriptMoving()) {
            mSilentRunAvailable = false;
        }
        break;
    case kFinishNowTask:
        finishAtOnce();
        break;
    case kCamouflageTask:
        // Set before the start so that finishAtOnce knows a step is pending. Parameter 2 asks for
        // quiet and parameter 1 for sound, the reverse of their usual order.
        mStarting = true;
        startCamouflage(task->getParam2() == 1, task->getParam1() == 1);
        break;
    case kRevealTask:
        mEnding = true;
        endCamouflage(task->getParam1() == 1);
        break;
    case kButtonOnTask:
        if (task->getParam1() == kCamouflageMode) {
            // Parameters 1 and 0 mean with sound and not quiet, so the start events go out and the
            // quests are told.
            TaskData::send(mUnit, kCamouflageTask, 1, 0);
            reportCamouflageAchievement(mUnit);
        }
        break;
    default:
        break;
    }
}

void UnitCamouflage::onGameEvent(Message* message) {
    if (!mUnit || !mActive) {
        return;
    }
    // Handling can send tasks and dispatch further events; this reference keeps the component
    // alive until the switch is done, even if one of them lets it go.
    gannet::GNRetained<UnitCamouflage> keepSelf(this);
    switch (message->getId()) {
    case kTurnBeginsEvent: {
        mAttackedThisTurn = false;
        const bool ownTurn = mUnit->isOwnedByActivePlayer() && !ActionRecorder::isReplaying();
        // When its owner's turn begins, a unit of type 2 or 3 hides again unless it is detected;
        // types 0 and 1 get only the visibility update. In a replay no flag is set here.
        if (mCamouflageType == 2) {
            if (ownTurn) {
                mUnit->setCamouflaged(!isDetected());
            }
        } else if (mCamouflageType == 3) {
            mModeActive = false;
            if (ownTurn) {
                mUnit->setCamouflaged(!isDetected());
                updateVisibility();
                mSilentRunAvailable = true;
                mSilentRunPaid = false;
            }
        }
        updateVisibility();
        break;
    }
    case kUnitPlacedEvent:
        if (auto* placed = dynamic_cast<UnitMessage*>(message)) {
            onUnitPlaced(placed->getUnit());
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            onUnitPlaced(placed->getUnit());
        }
        break;
    case kMoveStepEvent:
    case kTurnedEvent:
        if (auto* moved = dynamic_cast<UnitMessage*>(message)) {
            onUnitMoved(moved->getUnit());
        }
        break;
    case kCaptureEndsEvent:
    case kUnloadingEndsEvent: {
        auto* interaction = dynamic_cast<InteractingUnits*>(message);
        auto* target = interaction ? interaction->getTargetUnit() : nullptr;
        if (target && standsNextTo(target)) {
            updateVisibility();
        }
        break;
    }
    case kLoadingEndsEvent: {
        auto* interaction = dynamic_cast<InteractingUnits*>(message);
        Unit* unit = interaction ? interaction->getUnit() : nullptr;
        if (interaction && !unit) {
            unit = interaction->getTargetUnit();
        }
        if (unit && standsNextTo(unit)) {
            updateVisibility();
        }
        break;
    }
    default:
        break;
    }
}

int32_t UnitCamouflage::ownerId() const {
    return mUnit->getPlayer() ? mUnit->getPlayer()->getId() : mUnit->getOwnerIndex();
}

// A unit can have an owner index without a player; the listed player whose id equals that index is
// then used. A negative index, a missing list or no match gives null.
Player* UnitCamouflage::ownerOrListed() const {
    if (mUnit->getPlayer()) {
        return mUnit->getPlayer();
    }
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    const int32_t index = mUnit->getOwnerIndex();
    for (uint32_t i = 0; players && index >= 0 && i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (player && player->getId() == index) {
            return player;
        }
    }
    return nullptr;
}

bool UnitCamouflage::isSelected() const {
    return mUnit->getContext()->getObject("active.selection") == mUnit;
}

// Respects both footprints: it walks the ring around the other unit and looks for this one there,
// also among units that only cover a tile. The other unit's own tiles are not part of the ring.
bool UnitCamouflage::standsNextTo(const Unit* other) const {
    if (!other || !mMap) {
        return false;
    }
    for (HexTile* tile : footprintNeighbours(other, mMap.get())) {
        const std::vector<Unit*> units = unitsOn(tile);
        if (std::find(units.begin(), units.end(), mUnit) != units.end()) {
            return true;
        }
    }
    return false;
}

// More than a query: it records discoveries, and for large type 3 units it also uncovers the other
// unit, so an extra call can change the game state.
bool UnitCamouflage::isDetected() {
    HexTile* tile = mUnit->getTile();
    if (!tile || !mMap) {
        return false;
    }
    // Type 3 units with a footprint size above 2 are checked along their whole footprint, and only
    // against units on their own layer. The first foreign unit found settles it, and each side is
    // marked as discovered by the other.
    if (mCamouflageType == 3 && mUnit->getFootprintSize() > 2) {
        for (HexTile* line : footprintTiles(mUnit, mMap.get())) {
            for (HexTile* near : mMap->getTilesInRange(line, 1, true)) {
                Unit* other = near->getUnitOnLayer(mUnit->getLayer());
                if (!other) {
                    other = near->getFootprintUnitOnLayer(mUnit->getLayer());
                }
                if (other && other != mUnit && other->getPlayer() && other->getPlayer() != mUnit->getPlayer()) {
                    mUnit->addDiscoveredBy(other->getPlayer());
                    other->addDiscoveredBy(ownerOrListed());
                    other->setCamouflaged(false);
                    return true;
                }
            }
        }
        return false;
    }
    Player* active = activePlayer();
    for (HexTile* near : mMap->getTilesInRange(tile, 1, false)) {
        Unit* other = near->getUnit();
        if (!other || !other->getPlayer() || other->getPlayer()->getId() == ownerId()) {
            continue;
        }
        // Type 1 notes the foreign players it meets, yet counts as detected only by the active
        // one: next to a unit of player A during player B's turn, A is recorded but the scan goes
        // on.
        if (mCamouflageType == 1) {
            mUnit->addDiscoveredBy(other->getPlayer());
            if (other->getPlayer() == active) {
                return true;
            }
        } else if (mCamouflageType == 0 || mCamouflageType == 2) {
            // A neighbour tile with a flying unit does not detect a unit hidden from aircraft; the
            // scan goes on, since another neighbour still can.
            if (mHiddenFromAircraft && tile->hidesFromAircraft() && near->getUnitOnLayer(kFlyingLayer)) {
                continue;
            }
            return true;
        }
    }
    return false;
}

// Settles how the unit looks to the active player, in this order: uncovered or already discovered
// units are shown; the active player's own stay shown but are revealed when detected; others are
// hidden unless detected. A reveal leads to endCamouflage, which clears the flag and calls back
// here, where the first check then stops the cycle.
void UnitCamouflage::updateVisibility() {
    Player* active = activePlayer();
    if (!mUnit->isCamouflaged() || (mCamouflageType == 1 && active && mUnit->isDiscoveredBy(active))) {
        mUnit->setHiddenByCamouflage(false, kFadeSeconds);
        return;
    }
    if (mUnit->isOwnedByActivePlayer() || (mCamouflageType == 1 && active && active->getId() == mUnit->getOwnerIndex())) {
        mUnit->setHiddenByCamouflage(false, kFadeSeconds);
        if (isDetected()) {
            TaskData::send(mUnit, kRevealTask, 1);
        }
        return;
    }
    if (!isDetected()) {
        mUnit->setHiddenByCamouflage(true, kFadeSeconds);
        return;
    }
    mModeActive = false;
    gannet::GNRetained<Unit> keepUnit(mUnit);
    TaskData::send(mUnit, kRevealTask, 1);
    // In a computer player's turn the pending end step is completed at once instead of waiting for
    // the unit's action.
    if (active && active->isComputer()) {
        TaskData::send(mUnit, kFinishNowTask);
    }
}

void UnitCamouflage::onUnitPlaced(Unit* placed) {
    if (!placed) {
        return;
    }
    // Type 0 stays as placed. Types 1 and 2 hide unless the opponent's visibility state for the
    // tile is 2, while type 3 is hidden by the next block in any case.
    if (placed == mUnit && mCamouflageType > 0 && !mUnit->isCamouflaged()) {
        Player* owner = ownerOrListed();
        Player* opponent = owner ? owner->getOpponent() : nullptr;
        const HexTile* tile = mUnit->getTile();
        if (owner && tile && (!opponent || tile->getVisibilityState(opponent) != 2)) {
            mUnit->setCamouflaged(true);
            updateVisibility();
        }
    }
    if (placed == mUnit && mCamouflageType == 3) {
        mUnit->setCamouflaged(true);
        mModeActive = false;
        mUnit->clearDiscoveredBy();
        // Placed in the opponent's turn, a unit gets its silent run when its own next turn begins;
        // in a replay it has it right away.
        mSilentRunAvailable = mUnit->isOwnedByActivePlayer() || ActionRecorder::isReplaying();
        updateVisibility();
    }
    if (standsNextTo(placed)) {
        updateVisibility();
    }
}

void UnitCamouflage::onUnitMoved(Unit* moved) {
    if (!moved || !mMap || !mUnit->isCamouflaged()) {
        return;
    }
    // A camouflaged unit looks again when an enemy (for type 3 any unit) moves next to it, and after its
    // own step when it now stands next to one.
    if (moved != mUnit) {
        if ((moved->getPlayer() != mUnit->getPlayer() || mCamouflageType == 3) && standsNextTo(moved)) {
            updateVisibility();
        }
        return;
    }
    for (HexTile* tile : footprintNeighbours(moved, mMap.get())) {
        for (Unit* other : unitsOn(tile)) {
            if (other->getPlayer() != moved->getPlayer() || mCamouflageType == 3) {
                updateVisibility();
                return;
            }
        }
    }
}

// Even with a delay of zero the callback goes through the unit's actions, so startDone or endDone
// is a step of its own and not a direct call. Start and end share the tag, so stopping by tag does
// not tell them apart.
void UnitCamouflage::runDone(void (UnitCamouflage::*done)()) {
    gannet::GNAction* action = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(0.0f), gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(done)));
    action->setTag(kStepActionTag);
    mUnit->runAction(action);
}

void UnitCamouflage::showFrame(bool camouflaged) {
    BaseVisualComponent* drawable = mUnit->getDrawable();
    gannet::GNSprite* sprite = drawable ? drawable->getSprite() : nullptr;
    if (!sprite || !mCamouflagedFrame) {
        return;
    }
    if (camouflaged) {
        // A repeated call must not store the camouflaged frame as the normal one, or the normal
        // look could not be restored.
        if (sprite->displayFrame() != mCamouflagedFrame.get()) {
            mNormalFrame = sprite->displayFrame();
        }
        sprite->setDisplayFrame(mCamouflagedFrame.get());
    } else if (mNormalFrame) {
        sprite->setDisplayFrame(mNormalFrame.get());
    }
}

void UnitCamouflage::startCamouflage(bool quiet, bool withSound) {
    mQuietStart = quiet;
    gannet::GNRetained<Unit> keepUnit(mUnit);
    if (!quiet) {
        UnitMessage starts(kCamouflageStartsEvent, 0, 0, mUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
    }
    // The start event goes out before the flag changes, and the flag must be set before
    // updateVisibility, which reads it.
    mUnit->setCamouflaged(true);
    runDone(&UnitCamouflage::startDone);
    showFrame(true);
    if (!mUnit->isInvisible() && mUnit->getContext()->getFloat("animation.speed") > 0.0f && withSound) {
        mCamouflageSound.replace("sfx_camouflage");
    }
    // Modes 0 and 3 have nothing to activate here. For the others a selected unit's movement range
    // is requested again after mModeActive has changed.
    if (mMode != 0 && mMode != 3) {
        mModeActive = true;
        if (isSelected()) {
            TaskData::send(mUnit, kMovementRangeTask, -1);
        }
    }
    updateVisibility();
}

void UnitCamouflage::startDone() {
    if (!mQuietStart) {
        UnitMessage started(kCamouflageStartedEvent, 0, 0, mUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&started);
        // The interaction mode is reset only if it is still the camouflage one, so another mode
        // chosen in the meantime survives.
        if (mUnit->getContext()->getInt("unit.interactionmode") == kCamouflageMode) {
            mUnit->getContext()->setInt("unit.interactionmode", -1);
        }
        QuestEvents::reportCamouflage(mUnit);
    }
    mStarting = false;
}

void UnitCamouflage::endCamouflage(bool quiet) {
    mQuietEnd = quiet;
    gannet::GNRetained<Unit> keepUnit(mUnit);
    if (!quiet) {
        UnitMessage ends(kCamouflageEndsEvent, 0, 0, mUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&ends);
    }
    mUnit->setCamouflaged(false);
    runDone(&UnitCamouflage::endDone);
    mSilentRunPaid = false;
    if (mMode >= 1) {
        mModeActive = false;
        if (isSelected() && mUnit->getTile()) {
            TaskData::send(mUnit, kMovementRangeTask, -1);
        }
    }
    showFrame(false);
    // With health below 1 the visibility update, which could send further tasks, is left out.
    if (mUnit->getHealth() >= 1) {
        updateVisibility();
    }
}

void UnitCamouflage::endDone() {
    if (!mQuietEnd) {
        UnitMessage ended(kCamouflageEndedEvent, 0, 0, mUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
        if (mUnit->getContext()->getInt("unit.interactionmode") == kCamouflageMode) {
            mUnit->getContext()->setInt("unit.interactionmode", -1);
        }
    }
    mEnding = false;
}

// Stopping the action first keeps the done method from running a second time later. mStarting and
// mEnding are set by the task handler, so a start made directly by enable is not completed here
// and runs through its own action.
void UnitCamouflage::finishAtOnce() {
    mCamouflageSound.stop();
    if (mStarting) {
        mUnit->stopActionByTag(kStepActionTag);
        startDone();
    }
    if (mEnding) {
        mUnit->stopActionByTag(kStepActionTag);
        endDone();
    }
}

} // namespace kestrelmoor

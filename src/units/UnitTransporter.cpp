/*
 * Finds units to take in and tiles to put cargo down on, and keeps the place buttons and the cargo
 * sprite of a holder in step with what it carries. Tasks start the searches, either directly or
 * through a selector that runs once, and taps go to the base together with the lists found. The
 * slot to unload comes from the pressed button and is kept in mPlaceIndex, with mPlacing telling
 * whether placing is on. When a load or unload happens, the rule functions work on the states of
 * the two units, and the live units are then brought into line with the outcome.
 */
#include "src/units/UnitTransporter.h"

#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "src/object/BaseVisualComponent.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/rules/HexGrid.h"
#include "src/rules/TransportCargo.h"
#include "src/units/GameQueries.h"
#include "src/units/QuestEvents.h"
#include "src/units/TransportComponent.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kCandidateMarker = 21;
constexpr int32_t kChosenMarker = 22;
// Equal to kCandidateMarker in value only: that one is a marker on a tile, this one the second
// parameter of the button tasks.
constexpr int32_t kButtonTaskFlag = 21;
constexpr int32_t kFadeOutTag = 1;
constexpr int32_t kFadeInTag = 2;
constexpr size_t kStateSuffixLength = 6; // "Active"

// Only the first transport record of a template is used. The result is null without a template or
// a record, and callers then go without the record's limits.
const TransportRecord* recordOf(const Unit* unit) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    return unitTemplate && !unitTemplate->transports.empty() ? &unitTemplate->transports.front() : nullptr;
}

bool listed(const std::vector<int>& types, int32_t type) {
    // An empty list sets no limit: type 3 passes against an empty list and fails against one
    // holding 1 and 2.
    return types.empty() || std::find(types.begin(), types.end(), type) != types.end();
}

void playOccupySound() {
    if (SoundSystem* sounds = SoundSystem::peekSharedInstance()) {
        sounds->playSound("sfx_occupy_bunker");
    }
}

} // namespace

UnitTransporter::~UnitTransporter() {
    // Waiting selectors and button callbacks both lead back to this object, so both are cut before
    // it goes.
    unscheduleFrames();
    releasePlaceButtons();
}

bool UnitTransporter::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    // Most methods here use the TransportComponent without testing it. They rely on this check, so
    // the unit must already have that component when init runs.
    if (!UnitTransport::init(owner, priority, name, id) || !mUnit->getTransportComponent()) {
        return false;
    }
    createPlaceButtons();
    return true;
}

void UnitTransporter::cleanup() {
    dropCargoSprite();
    releasePlaceButtons();
    UnitTransport::cleanup();
}

// The buttons go with their owner; one the HUD still shows no longer reaches the component.
void UnitTransporter::releasePlaceButtons() {
    for (const auto& icon : mCargoIcons) {
        icon->setVisible(false);
    }
    mCargoIcons.clear();
    for (const auto& button : mPlaceButtons) {
        // The callback captured a bare this pointer, so it has to be taken off while the component
        // still exists.
        button->setActivateCallback(nullptr);
    }
    mPlaceButtons.clear();
}

void UnitTransporter::dropCargoSprite() {
    if (mCargoSprite) {
        mCargoSprite->removeFromParentAndCleanup(true);
        // addCargoVisual does nothing while a sprite is held, so the reference must go as well, or
        // no later cargo would be drawn.
        mCargoSprite.reset();
    }
}

std::vector<MenuButtonToggleSprite*> UnitTransporter::getPlaceButtons() const {
    std::vector<MenuButtonToggleSprite*> buttons;
    for (const auto& button : mPlaceButtons) {
        buttons.push_back(button.get());
    }
    return buttons;
}

void UnitTransporter::createPlaceButtons() {
    const int32_t capacity = mUnit->getTransportComponent()->getCapacity();
    // The tag is also the interaction mode: slot 2 gets kFirstUnloadMode + 2, and task 111
    // subtracts the base again to find the slot. Slots that would pass kLastUnloadMode get no
    // button.
    for (int32_t i = 0; i < capacity && kFirstUnloadMode + i <= kLastUnloadMode; ++i) {
        InteractionButton::Look look;
        look.tag = kFirstUnloadMode + i;
        MenuButtonToggleSprite* button =
            InteractionButton::create(look, [this](MenuButton* sender) { onPlaceButtonToggled(sender); });
        if (button) {
            mPlaceButtons.emplace_back(button);
        }
    }
}

std::vector<MenuButtonToggleSprite*> UnitTransporter::getActiveSelectionPlaceButtons() {
    // Works on whatever unit the game context names as the active selection. No selection, an
    // object that is not a Unit and a unit without this component all give an empty list.
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    auto* transporter = unit ? dynamic_cast<UnitTransporter*>(unit->getComponentByName("transporter")) : nullptr;
    if (!transporter) {
        return {};
    }
    // The cargo may have changed since the icons were made, so they are rebuilt before the buttons
    // are handed out.
    transporter->refreshCargoIcons();
    return transporter->getPlaceButtons();
}

void UnitTransporter::addCargoIcons() {
    const std::vector<Unit*> loaded = mUnit->getTransportComponent()->getLoadedUnits();
    // Starts after the icons already present, so those stay as they are. With 1 icon, 3 loaded
    // units and 2 buttons, only index 1 is added.
    for (size_t i = mCargoIcons.size(); i < loaded.size() && i < mPlaceButtons.size(); ++i) {
        const UnitTemplate* cargoTemplate = UnitTemplate::getById(loaded[i]->getTemplateId());
        // The inactive name is made by cutting the last six characters: "foo_Active" becomes
        // "foo_Inactive". Only the length is tested, so the template's name has to end in "Active"
        // for this to fit.
        const std::string active = cargoTemplate ? cargoTemplate->unloadSpriteName : std::string();
        // A name too short to end in "Active" serves both states unchanged.
        const std::string inactive = active.size() >= kStateSuffixLength
                                         ? active.substr(0, active.size() - kStateSuffixLength) + "Inactive"
                                         : active;
        SpriteFrameToggleComponent* icon = SpriteFrameToggleComponent::create(
            mPlaceButtons[i].get(), 0, inactive.c_str(), active.c_str(), active.c_str());
        if (!icon) {
            // Icons and buttons are paired by index. Going on after a failure would shift each
            // later icon to the wrong button.
            break;
        }
        mPlaceButtons[i]->addComponent(icon);
        mCargoIcons.emplace_back(icon);
    }
}

void UnitTransporter::refreshCargoIcons() {
    // Each icon is hidden and taken off its button before the list is dropped, as the index is the
    // only link between the two.
    for (size_t i = 0; i < mCargoIcons.size(); ++i) {
        mCargoIcons[i]->setVisible(false);
        if (i < mPlaceButtons.size()) {
            mPlaceButtons[i]->removeComponent(mCargoIcons[i].get());
        }
    }
    mCargoIcons.clear();
    addCargoIcons();
}

void UnitTransporter::onPlaceButtonToggled(MenuButton* sender) {
    auto* button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    if (!button || !mUnit) {
        return;
    }
    // The tasks and events sent below can reach a good deal of other code, so the component holds
    // itself until the method returns.
    gannet::GNRetained<UnitTransporter> keepSelf(this);
    const int32_t mode = button->getTag();
    GlobalHud* hud = GlobalHud::current();
    // The toggle state read here is the new one: a button that is now off ends its mode.
    if (!button->isToggled()) {
        // Task 112 goes out while the context still holds the old mode; the event follows after
        // the mode has been set to -1.
        TaskData::send(mUnit, kButtonOffTask, mode, kButtonTaskFlag);
        mUnit->getContext()->setInt("unit.interactionmode", -1);
        UnitMessage left(kInteractionModeLeftEvent, mode, 0, mUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&left);
        InteractionButtonHandler::setSceneInteractionMode(false);
        if (hud) {
            hud->dismissTooltip();
        }
        return;
    }
    // Task 111 turns the other buttons off, which take their tooltip and the scene's flag with them: this
    // button's come after it.
    TaskData::send(mUnit, kButtonOnTask, mode, kButtonTaskFlag);
    const std::string tooltip = mvutil::Language::getString("T_INTERACTIVE_BUTTON_PLACE_UNIT");
    if (hud && !tooltip.empty()) {
        hud->showTooltip(tooltip, mode, mUnit->getId());
    }
    InteractionButtonHandler::giveInputToScene();
    InteractionButtonHandler::setSceneInteractionMode(true);
    // Must stay after task 111. Switching off another place button runs this same callback, which
    // writes -1 to the context, and an earlier write would be lost.
    mUnit->getContext()->setInt("unit.interactionmode", mode);
    UnitMessage entered(kInteractionModeEnteredEvent, mode, 0, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&entered);
}

// One sprite stands for the whole hold, so a second unit adds none. A holder without a player gets
// no sprite, because the frame's name begins with the player's faction.
void UnitTransporter::addCargoVisual(Unit* cargo, float /*fadeSeconds*/) {
    if (!cargo || mCargoSprite || !mUnit->getPlayer()) {
        return;
    }
    const TransportRecord* record = recordOf(mUnit);
    const UnitTemplate* cargoTemplate = UnitTemplate::getById(cargo->getTemplateId());
    const std::string middle = record ? record->cargoSpriteName : std::string();
    const std::string suffix = cargoTemplate ? cargoTemplate->secondSpriteName : std::string();
    // Each of the two name parts needs at least two characters. Otherwise the method ends here,
    // and the display name is left alone too.
    if (middle.size() < 2 || suffix.size() < 2) {
        return;
    }
    // The three parts are joined without separators: "red", "_truck_" and "gun" would look up
    // "red_truck_gun". If no such frame is cached, no sprite is made.
    const std::string frame = getFactionNameOfPlayer(mUnit->getPlayer()) + middle + suffix;
    if (gannet::GNSpriteFrame* found = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str())) {
        mCargoSprite = gannet::GNSprite::createWithSpriteFrame(found);
    }
    // A holder with a single slot takes on its cargo's name, whether or not a frame was found.
    if (mUnit->getTransportComponent()->getCapacity() == 1) {
        mUnit->setDisplayName(cargo->getDisplayName());
    }
    auto* drawable = dynamic_cast<BaseVisualComponent*>(mUnit->getComponentByName("drawable"));
    gannet::GNNode* body = drawable ? drawable->getMainNode() : nullptr;
    // As a child of the main node the sprite moves along with the holder.
    if (mCargoSprite && body) {
        mCargoSprite->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mCargoSprite->setPosition(gannet::GNPoint(0.0f, 0.0f));
        body->addChild(mCargoSprite.get());
    }
}

void UnitTransporter::removeCargoVisual(float /*fadeSeconds*/) {
    // The sprite stays until the last unit is out, so the hold must already be updated when this
    // is called.
    if (mUnit->getTransportComponent()->isEmpty()) {
        dropCargoSprite();
    }
}

std::vector<Unit*> UnitTransporter::getLoadCandidates() const {
    std::vector<Unit*> units;
    for (const auto& unit : mLoadCandidates) {
        units.push_back(unit.get());
    }
    return units;
}

std::vector<HexTile*> UnitTransporter::getUnloadCandidates() const {
    std::vector<HexTile*> tiles;
    for (const auto& tile : mUnloadCandidates) {
        tiles.push_back(tile.get());
    }
    return tiles;
}

void UnitTransporter::unscheduleFrames() {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    if (!scheduler) {
        return;
    }
    // Either search may still be waiting for its frame; both are taken off, scheduled or not.
    scheduler->unscheduleSelector(gannet::gnScheduleSelector(&UnitTransporter::onUnloadTilesFrame), this);
    scheduler->unscheduleSelector(gannet::gnScheduleSelector(&UnitTransporter::onLoadableUnitsFrame), this);
}

void UnitTransporter::onUnloadTilesFrame(float /*dt*/) {
    // Scheduled with an interval of 0, the selector would fire in each frame. It is removed first,
    // so one press gives one search.
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitTransporter::onUnloadTilesFrame), this);
    findUnloadTiles(false);
}

void UnitTransporter::onLoadableUnitsFrame(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitTransporter::onLoadableUnitsFrame), this);
    findLoadableUnits(false, false);
}

void UnitTransporter::setTargetsFlag(bool any) {
    mUnit->getContext()->setInt("unit.transportable.targets", any ? 1 : 0);
}

void UnitTransporter::handleTask(TaskData* task) {
    UnitTransport::handleTask(task);
    // Tested after the base has handled the task, since the cases below use mUnit freely.
    if (!mUnit) {
        return;
    }
    gannet::GNRetained<UnitTransporter> keepSelf(this);
    Context* context = mUnit->getContext();
    switch (task->getId()) {
    case kCombatDeathTask:
        dropCargoSprite();
        break;
    case kBecameVisibleTask:
        if (mCargoSprite) {
            const float seconds = floatFromTaskParam(task->getParam1());
            // Fades in both directions are stopped first, or an older one would go on changing the
            // opacity against the new one.
            mCargoSprite->stopActionByTag(kFadeOutTag);
            mCargoSprite->stopActionByTag(kFadeInTag);
            if (seconds == 0.0f) {
                mCargoSprite->setOpacity(255);
            }
            // A finished fade-out ends by hiding the sprite, so it must be made visible again or
            // the fade-in would not be seen.
            mCargoSprite->setVisible(true);
            gannet::GNAction* fade = gannet::GNFadeTo::create(seconds, 255);
            fade->setTag(kFadeInTag);
            mCargoSprite->runAction(fade);
        }
        break;
    case kBecameHiddenTask:
        if (mCargoSprite) {
            const float seconds = floatFromTaskParam(task->getParam1());
            mCargoSprite->stopActionByTag(kFadeOutTag);
            mCargoSprite->stopActionByTag(kFadeInTag);
            if (seconds == 0.0f) {
                mCargoSprite->setOpacity(0);
            }
            // Hiding is part of the tagged sequence, so stopping the fade by its tag also cancels
            // the hiding that would follow.
            gannet::GNAction* fade =
                gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(seconds, 0), gannet::GNHide::create());
            fade->setTag(kFadeOutTag);
            mCargoSprite->runAction(fade);
        }
        break;
    case 28:
        // One pass does both jobs here: it lists and marks the units, and its result sets the
        // flag.
        setTargetsFlag(findLoadableUnits(false, false));
        break;
    case 29:
        mPlacing = false;
        break;
    case 32:
        if (!context->getObject("selection.handled")) {
            if (auto* data = dynamic_cast<ObjectTaskData*>(task)) {
                selectLoadTarget(data->getObject(), getLoadCandidates());
            }
        }
        break;
    case 33: {
        TransportComponent* hold = mUnit->getTransportComponent();
        // The cargo is looked up from its slot at each tap and not remembered. An index below 0 or
        // a slot without a unit makes the tap do nothing.
        Unit* cargo = mPlaceIndex >= 0 ? hold->getLoadedUnit(static_cast<size_t>(mPlaceIndex)) : nullptr;
        if (mPlacing && !context->getObject("selection.handled") && cargo && getHexMap()) {
            selectUnloadTile(cargo, getHexMap()->getTileAt(task->getParam1(), task->getParam2()),
                             getUnloadCandidates());
        }
        break;
    }
    case 66:
        if (task->getParam1() == -1) {
            break;
        }
        // Loading mode goes before placing, and each renews its own candidates only. With neither
        // on, the flag and the loadable units are renewed, unless the unit is in attack mode.
        if (isInLoadingMode()) {
            findLoadableUnits(false, false);
        } else if (mPlacing) {
            findUnloadTiles(false);
        } else if (context->getInt("unit.interactionmode") != kAttackMode) {
            setTargetsFlag(findLoadableUnits(false, true));
            findLoadableUnits(false, false);
        }
        break;
    case 88:
        setTargetsFlag(findLoadableUnits(false, false));
        mPlacing = false;
        break;
    case 111: {
        const int32_t mode = task->getParam1();
        if (mode == kLoadingMode) {
            gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
                gannet::gnScheduleSelector(&UnitTransporter::onLoadableUnitsFrame), this, 0.0f, false);
        } else if (mode >= kFirstUnloadMode && mode <= kLastUnloadMode) {
            // Another place button still on would end this place mode when it goes off: it goes first.
            if (!mUnit->isCarrier()) {
                InteractionButtonHandler::sharedInstance()->untoggleOthers(mode);
            }
            // The marks of the previous slot go now; the tiles for the new slot are searched
            // later, in the scheduled call.
            clearSelection();
            mPlacing = true;
            // Reverses the numbering of createPlaceButtons: mode kFirstUnloadMode gives slot 0.
            mPlaceIndex = mode - kFirstUnloadMode;
            if (!mUnit->getTransportComponent()->isEmpty()) {
                gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
                    gannet::gnScheduleSelector(&UnitTransporter::onUnloadTilesFrame), this, 0.0f, false);
            }
        }
        break;
    }
    case 112: {
        const int32_t mode = task->getParam1();
        if (mode != kLoadingMode && (mode < kFirstUnloadMode || mode > kLastUnloadMode)) {
            findLoadableUnits(true, false);
        } else if (mode == mPlaceIndex + kFirstUnloadMode) {
            mPlacing = false;
            clearSelection();
            findLoadableUnits(false, false);
        }
        break;
    }
    default:
        break;
    }
}

// Tells whether any unit within reach could board, and lists and marks those it finds unless
// countOnly is set. With onlyInLoadingMode, units that are not occupyable are listed only while
// loading mode is on.
bool UnitTransporter::findLoadableUnits(bool onlyInLoadingMode, bool countOnly) {
    if (!mUnit->isOwnedByActivePlayer()) {
        return false;
    }
    TransportComponent* hold = mUnit->getTransportComponent();
    bool found = false;
    for (HexTile* tile : getReachableTiles(mUnit, 1, {})) {
        if (!tile || !tile->getUnit()) {
            continue;
        }
        Unit* candidate = nullptr;
        // The first unit of the same player and a fitting type stands for its tile. If it then
        // fails the tests below, no other unit on that tile is tried.
        for (Unit* unit : tile->getUnits()) {
            if (unit && unit->getPlayer() == mUnit->getPlayer() &&
                hold->canTransport(unit->getTemplateId())) {
                candidate = unit;
                break;
            }
        }
        if (!candidate || candidate == mUnit || candidate->isInvisible() ||
            !candidate->hasNoUnloadsThisTurn() || !hold->hasFreeSpace()) {
            continue;
        }
        // Set before any listing, so the answer holds even when nothing may be listed.
        found = true;
        if (countOnly) {
            break;
        }
        if (!onlyInLoadingMode || isInLoadingMode() || candidate->isOccupyable()) {
            // A unit listed already keeps the tile it was first found on, so repeated searches add
            // no duplicates. Task 44 is sent to it again all the same.
            if (std::none_of(mLoadCandidates.begin(), mLoadCandidates.end(),
                             [candidate](const gannet::GNRetained<Unit>& held) { return held.get() == candidate; })) {
                mLoadCandidates.emplace_back(candidate);
                targetTiles()[candidate].push_back(tile);
            }
            TaskData::send(candidate, 44);
        } else {
            // The first unit that may not be listed ends the whole search, with the result already
            // true.
            break;
        }
    }
    return found;
}

// Checks the tiles around the holder for the unit in the current slot. Tests on the tile itself
// come before the path. With countOnly the first fitting tile ends the search, and nothing is
// marked.
bool UnitTransporter::findUnloadTiles(bool countOnly) {
    TransportComponent* hold = mUnit->getTransportComponent();
    Unit* cargo = mPlaceIndex >= 0 ? hold->getLoadedUnit(static_cast<size_t>(mPlaceIndex)) : nullptr;
    if (!cargo || !getHexMap()) {
        return false;
    }
    const TransportRecord* record = recordOf(mUnit);
    HexTile* own = mUnit->getTile();
    // An empty list allows unloading from anywhere. If types are listed, a holder without a tile
    // is refused as well.
    if (record && !record->unloadFromTileTypes.empty() &&
        (!own || !listed(record->unloadFromTileTypes, own->getTileType()))) {
        return false;
    }
    const int32_t points = mUnit->getActionPoints();
    // The search may end on the transporter's own tile at no cost, so spent points are checked here.
    if (points <= 0) {
        return false;
    }
    const HexTile* from = own;
    const int32_t column = from ? from->getMapPositionX() : 0;
    const int32_t row = from ? from->getMapPositionY() : 0;
    const std::vector<int> ring = getTileRing(column, row, 1, 0);
    bool found = false;
    // The ring is a flat list with column and row pairs starting at index 1, so entry 0 is
    // skipped. A ring of 13 entries gives six tiles, read at 1, 3, 5, 7, 9 and 11.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        HexTile* tile = getHexMap()->getTileAt(ring[i], ring[i + 1]);
        if (!tile || tile == own) {
            continue;
        }
        Unit* mine = tile->getMine();
        // A mine of the holder's own player rules the tile out, except for aircraft. A mine of
        // another player is no reason to refuse it here.
        if (mine && mine->getPlayer() && mUnit->getPlayer() &&
            mine->getPlayer()->getId() == mUnit->getPlayer()->getId() && !cargo->getAirplaneComponent()) {
            continue;
        }
        // Passability is tested for the cargo, which will stand on the tile, while the path below
        // is the holder's.
        if (!tile->isPassableFor(cargo, mUnit->getFacing(), true, false, nullptr, false, false)) {
            continue;
        }
        if (record && !listed(record->unloadTileTypes, tile->getTileType())) {
            continue;
        }
        Path* path = Path::create(mUnit, ring[i], ring[i + 1], false, true, false, 1, false);
        // The holder's action points pay for the way: with 2 points left, a tile of cost 2 is
        // offered and one of cost 3 is not.
        if (!path || !path->isFound() || path->getCost() > points) {
            continue;
        }
        if (countOnly) {
            return true;
        }
        mUnloadCandidates.emplace_back(tile);
        if (const UnitTemplate* cargoTemplate = UnitTemplate::getById(cargo->getTemplateId())) {
            // Written before the marker is added, so whatever reads the map's context from then on
            // finds the sprite of this cargo.
            getHexMap()->getContext()->setString("unload.sprite", cargoTemplate->unloadSpriteName);
        }
        tile->addMarker(kCandidateMarker, false);
        found = true;
    }
    return found;
}

void UnitTransporter::dropCandidates() {
    for (auto& unit : mLoadCandidates) {
        // The chosen unit, like the chosen tile below, keeps its mark here, because this method
        // drops the offers and not the choice.
        if (unit.get() != getSelectedTarget()) {
            TaskData::send(unit.get(), 45);
        }
    }
    mLoadCandidates.clear();
    // Its keys are bare pointers kept alive by the list above, so the two are emptied together.
    targetTiles().clear();
    for (auto& tile : mUnloadCandidates) {
        if (tile.get() != getSelectedTile()) {
            // Both markers are removed, since a candidate may carry either one by now.
            tile->removeMarker(kChosenMarker);
            tile->removeMarker(kCandidateMarker);
        }
    }
    mUnloadCandidates.clear();
}

void UnitTransporter::clearSelection() {
    // dropCandidates passes over the selected tile, so its candidate marker is removed here, while
    // getSelectedTile still returns it.
    if (HexTile* selected = getSelectedTile()) {
        selected->removeMarker(kCandidateMarker);
    }
    dropCandidates();
    UnitTransport::clearSelection();
}

float UnitTransporter::onLoaded(bool animate, Unit* cargo) {
    Boarding boarding;
    boarding.transporterId = mUnit->getId();
    boarding.cargoId = cargo->getId();
    boarding.occupyable = mUnit->isOccupyable();
    // The rule function works on a battle state, and the holder and its cargo are the only two
    // units put into it.
    BattleState state;
    state.addUnit(mUnit->getState());
    state.addUnit(cargo->getState());
    const BoardingOutcome outcome = boardTransport(state, boarding);
    // Comes before the change of player below, so a bunker that was neutral until now gets no
    // cargo sprite.
    addCargoVisual(cargo, 1.0f);
    if (outcome.bunkerTaken) {
        mUnit->setPlayer(cargo->getPlayer());
        mUnit->setOwnerIndex(cargo->getPlayer() ? cargo->getPlayer()->getId() : -1);
        mUnit->setPreviousPlayer(nullptr);
        AttackHandlerComponent* bunkerAttacks = mUnit->getAttackHandler();
        AttackHandlerComponent* cargoAttacks = cargo->getAttackHandler();
        if (bunkerAttacks && cargoAttacks) {
            // The bunker goes on with the attacks its new occupant has left: a unit with 1 attack
            // brings 1, and one that has used them up brings 0.
            bunkerAttacks->setAttacksLeft(cargoAttacks->getAttacksLeft());
        }
    }
    TaskData::send(mUnit, 22);
    if (animate && mUnit->isOccupyable()) {
        playOccupySound();
    }
    QuestEvents::reportOccupy(mUnit, cargo);
    // This side asks for no waiting time of its own; the glide belongs to the cargo's side.
    return 0.0f;
}

void UnitTransporter::afterLoaded() {
    // Loads of a player who is not active change neither the selection nor the marks.
    if (!mUnit->isOwnedByActivePlayer()) {
        return;
    }
    TaskData::send(mUnit, 27, 1);
    UnitMessage message(kSelectionChangedEvent, 0, 0, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    // The old candidates include the unit that has just boarded, so they are dropped before the
    // new search. With the hold now full, that search finds nothing.
    clearSelection();
    findLoadableUnits(false, false);
}

// Has to run before the cargo's own onUnloaded, which counts on the records being up to date.
float UnitTransporter::onUnloaded(bool /*animate*/, Unit* cargo, HexTile* tile) {
    Unloading unloading;
    unloading.transporterId = mUnit->getId();
    unloading.cargoId = cargo->getId();
    unloading.column = tile->getMapPositionX();
    unloading.row = tile->getMapPositionY();
    unloading.shipTransport = mUnit->getTransportComponent()->isShipTransport();
    unloading.occupyable = mUnit->isOccupyable();
    BattleState state;
    state.addUnit(mUnit->getState());
    state.addUnit(cargo->getState());
    const UnloadingOutcome outcome = unloadCargo(state, unloading);
    // The current slot goes back to the first one, whichever slot the unit came from.
    mPlaceIndex = 0;
    if (outcome.bunkerFreed) {
        // The player is cleared before task 22 goes out, so its handlers already find the bunker
        // without an owner.
        mUnit->setPlayer(nullptr);
        TaskData::send(mUnit, 22);
        playOccupySound();
    } else {
        TaskData::send(mUnit, 22);
    }
    // A carrier keeps its cargo visuals here, even when the hold is empty.
    if (!mUnit->getCarrierComponent()) {
        removeCargoVisual(1.0f);
    }
    return 0.0f;
}

void UnitTransporter::afterUnloaded() {
    // During a cutscene, as for a player who is not active, the selection is left as it is.
    if (!mUnit->isOwnedByActivePlayer() || getGameContext()->getInt("cutscene.mode") != 0) {
        return;
    }
    if (!mUnit->isSelected()) {
        TaskData::send(mUnit, 6);
    }
    if (!mUnit->getCarrierComponent()) {
        // The counterpart of the 1 that afterLoaded sends with the same task; a carrier is not
        // sent it.
        TaskData::send(mUnit, 27, -1);
    }
    // Goes out last, after the tasks above have been sent to the unit.
    UnitMessage message(kSelectionChangedEvent, 0, 0, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace kestrelmoor

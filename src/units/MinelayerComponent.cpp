/*
 * Runs mine laying as a small mode driven by tasks. Turning the button on finds the allowed tiles
 * through the rules, marks them and starts targeting. A tap on one of them goes to layMine, which
 * reveals a hidden mine or spawns and pays for a new one, while a tap elsewhere, a move or
 * unselecting ends the mode. The candidate list is the shared state: layMine accepts only tiles in
 * it, and it is emptied through clearCandidates, because the markers would otherwise stay on the
 * tiles.
 */
#include "src/units/MinelayerComponent.h"

#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/object/BuildMessage.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/rules/LayMine.h"
#include "src/units/QuestEvents.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/AnalyticsEvents.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kCandidateMarker = 43;

// Only the first record counts. Null for a null unit, no template or no record; callers then use
// their defaults.
const MinelayerRecord* minelayerRecordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->minelayers.empty() ? &type->minelayers.front() : nullptr;
}

const MineRecord* mineRecordOf(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    return type && !type->mines.empty() ? &type->mines.front() : nullptr;
}

} // namespace

MinelayerComponent::MinelayerComponent() {
    mTypeId = kMinelayerTypeId;
}

MinelayerComponent::~MinelayerComponent() {
    // Tiles can outlive the component, and their markers would stay without this.
    clearCandidates();
}

MinelayerComponent* MinelayerComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<MinelayerComponent>(
        [&](MinelayerComponent* made) { return made->init(owner, priority, name); });
}

bool MinelayerComponent::init(GameObject* owner, int32_t priority, const char* name) {
    return init(owner, priority, name, 0);
}

bool MinelayerComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    // A unit without a record still gets an enabled component, with -1 as its mine template.
    const MinelayerRecord* record = minelayerRecordOf(mUnit);
    mMineTemplateId = record ? record->minelayerValue : -1;
    setAbilityTasks({kUnitTappedTask, kTileTappedTask, kSelectedTask, kUnselectedTask, kButtonOnTask,
                     kButtonOffTask, kMoveEndedTask, kMoveStartedTask});
    enable();
    return true;
}

bool MinelayerComponent::paysWithAmmo() const {
    const MinelayerRecord* record = minelayerRecordOf(mUnit);
    return record && record->minelayerFlag;
}

// Tests only that the paying component exists, not that it holds enough for the price.
bool MinelayerComponent::hasPayer() const {
    return mUnit && (paysWithAmmo() ? mUnit->getAttackHandler() != nullptr : mUnit->getSupplyComponent() != nullptr);
}

int32_t MinelayerComponent::getMinePrice() const {
    const UnitTemplate* mine = UnitTemplate::getById(mMineTemplateId);
    return mine ? mine->price : 0;
}

void MinelayerComponent::createButtons() {
    const MinelayerRecord* record = minelayerRecordOf(mUnit);
    InteractionButton::Look look;
    look.tag = kMode;
    look.inactiveFrame = record ? record->minelayerText2.c_str() : "";
    look.activeFrame = record ? record->minelayerText1.c_str() : "";
    look.badge = paysWithAmmo() ? InteractionButton::Badge::Ammunition : InteractionButton::Badge::Supplies;
    look.price = getMinePrice();
    mButton = InteractionButton::create(
        look, [](MenuButton* sender) { InteractionButtonHandler::sharedInstance()->onLayMinesButton(sender); });
}

MenuButtonToggleSprite* MinelayerComponent::getActiveSelectionButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    MinelayerComponent* layer = unit ? unit->getMinelayerComponent() : nullptr;
    // canLayMine comes last because it rebuilds the candidate list, which the cheaper tests can
    // spare.
    if (!layer || !layer->mButton || !layer->hasPayer() || !layer->canLayMine()) {
        return nullptr;
    }
    const bool ammo = layer->paysWithAmmo();
    if (gannet::GNNode* supplies = layer->mButton->getChildByTag(InteractionButton::kSuppliesIconTag)) {
        supplies->setVisible(!ammo);
    }
    if (gannet::GNNode* ammunition = layer->mButton->getChildByTag(InteractionButton::kAmmunitionIconTag)) {
        ammunition->setVisible(ammo);
    }
    return layer->mButton.get();
}

void MinelayerComponent::clearCandidates() {
    for (const auto& tile : mCandidateTiles) {
        tile->removeMarker(kCandidateMarker);
    }
    mCandidateTiles.clear();
}

void MinelayerComponent::findCandidates() {
    clearCandidates();
    if (!mUnit || !mUnit->getTile() || !mMap) {
        return;
    }
    static const std::vector<int> kNoTypes;
    const MineRecord* mineRecord = mineRecordOf(mMineTemplateId);
    for (const TilePlace& place :
         findMineSites(getPlayedBattle(), mUnit->getId(), mineRecord ? mineRecord->mineTemplateIds : kNoTypes)) {
        if (HexTile* tile = mMap->getTileAt(place.first, place.second)) {
            mCandidateTiles.emplace_back(tile);
        }
    }
}

void MinelayerComponent::markCandidates() {
    const MinelayerRecord* record = minelayerRecordOf(mUnit);
    for (const auto& tile : mCandidateTiles) {
        if (record) {
            tile->setCustomMarker(record->minelayerText1);
        }
        tile->addMarker(kCandidateMarker);
    }
}

bool MinelayerComponent::canLayMine() {
    if (!isEnabled()) {
        return false;
    }
    // More than a query: it drops the current markers and refills the list unmarked, so
    // markCandidates has to follow where the tiles should show.
    findCandidates();
    return !mCandidateTiles.empty();
}

void MinelayerComponent::layMine(HexTile* tile) {
    const auto found = std::find_if(mCandidateTiles.begin(), mCandidateTiles.end(),
                                    [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
    // Tiles are compared by pointer with the current candidates, so a tile that findCandidates did
    // not offer is ignored, with no event and no payment.
    if (!tile || found == mCandidateTiles.end()) {
        return;
    }
    // Keeps the unit alive to the end of the call, since the events and tasks sent below run other
    // code that may release it.
    gannet::GNRetained<Unit> self(mUnit);
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    Unit* hidden = tile->getMine();
    // The rules decide first: only when they report this very mine as revealed does the unit on
    // the map follow. This path returns before any spawn or payment; any other result goes on to
    // laying.
    if (hidden && revealMineAt(getPlayedBattle(), tile->getMapPositionX(), tile->getMapPositionY()) == hidden->getId()) {
        if (UnitMine* mine = hidden->getMineComponent()) {
            mine->reveal();
        }
        UnitMessage found(kMineRevealedEvent, 0, 0, hidden);
        dispatcher->dispatchEvent(&found);
        UnitMessage finished(kHiddenMineFoundEvent, 0, 0, mUnit);
        dispatcher->dispatchEvent(&finished);
        // The revealed mine can change which tiles are allowed, so the list is rebuilt and marked
        // again. mTargeting is left alone, so the player can go on to choose another tile.
        findCandidates();
        markCandidates();
        mAcceptsNextTap = false;
        return;
    }
    Message building(kBuildStartsEvent, 0, 0);
    dispatcher->dispatchEvent(&building);
    Player* owner = mUnit->getPlayer();
    Unit* mine = UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), mMineTemplateId,
                                                          owner ? owner->getPlayerId() : -1, tile->getMapPositionX(),
                                                          tile->getMapPositionY(), 0, nullptr);
    const int32_t price = getMinePrice();
    BuildMessage built(kUnitBuiltEvent, mUnit, mine, paysWithAmmo(), price);
    // Sent even if no unit was spawned, so receivers have to take a null mine; tracking, quest
    // report and payment follow only for a real one.
    dispatcher->dispatchEvent(&built);
    if (!mine) {
        return;
    }
    trackPurchaseEvent(price, kPurchaseUnit, getGameContext()->getInt("game.mode"), mMineTemplateId);
    QuestEvents::reportMinesLaid(mUnit);
    AttackHandlerComponent* handler = mUnit->getAttackHandler();
    SupplyComponent* supply = mUnit->getSupplyComponent();
    MinePayment payment;
    payment.layerId = mUnit->getId();
    payment.price = price;
    payment.paysWithAmmo = paysWithAmmo() && handler;
    payment.maxAmmo = handler ? handler->getMaxAmmo() : 0;
    payment.computerOwner = owner && owner->isComputer();
    payment.carriesLoad = supply != nullptr;
    payment.supplyLoad = supply ? supply->getSupplyLoad() : 0;
    // payForMine gets a battle state that holds only the laying unit, so the payment involves no
    // other unit.
    BattleState layerOnly;
    layerOnly.addUnit(mUnit->getState());
    // This relies on payForMine reporting paidWithLoad only when carriesLoad was set, as supply is
    // null otherwise. A change to the rule must keep that.
    if (const MinePaymentOutcome paid = payForMine(layerOnly, payment); paid.paidWithLoad) {
        supply->setSupplyLoad(paid.supplyLoad);
    }
    const MineRecord* mineRecord = mineRecordOf(mMineTemplateId);
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    if (mineRecord && sounds && !mineRecord->mineText2.empty()) {
        sounds->playSound(mineRecord->mineText2);
    }
    TaskData::send(mUnit, kUnitPlacedTask);
    clearCandidates();
    if (mButton) {
        // Through the button, so that the handler turns the mode off as for a tap.
        mButton->activate();
    }
    UnitMessage changed(kUnitButtonsChangedEvent, 0, 0, mUnit);
    dispatcher->dispatchEvent(&changed);
    // Marks the tap as used: while this object is set, the tile case of handleTask lays no mine
    // and only ends targeting.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

void MinelayerComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kSelectedTask:
        clearCandidates();
        break;
    // The allowed tiles depend on where the unit stands, so a move makes the list stale.
    case kUnselectedTask:
    case kMoveStartedTask:
    case kMoveEndedTask:
        mTargeting = false;
        clearCandidates();
        break;
    case kTileTappedTask:
        if (mTargeting && !mUnit->getContext()->getObject("selection.handled")) {
            HexTile* tile = mMap ? mMap->getTileAt(task->getParam1(), task->getParam2()) : nullptr;
            // The list holds no null tiles, so a tap off the map matches nothing. layMine tests
            // this again, but here the result also decides whether the tap ends targeting.
            const bool candidate = std::any_of(mCandidateTiles.begin(), mCandidateTiles.end(),
                                               [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
            if (candidate) {
                layMine(tile);
            } else {
                mTargeting = false;
                clearCandidates();
            }
        } else {
            mTargeting = false;
            clearCandidates();
        }
        break;
    case kButtonOnTask:
        // Buttons of other modes do not start targeting here. The list has to be filled before it
        // can be marked.
        if (task->getParam1() == kMode) {
            findCandidates();
            markCandidates();
            mTargeting = true;
        }
        break;
    case kButtonOffTask:
        // Any button turned off ends targeting, whatever its mode. The movement range is then
        // asked for again, except after kDetectMinesMode.
        mTargeting = false;
        clearCandidates();
        if (task->getParam1() != kDetectMinesMode) {
            TaskData::send(mUnit, kMovementRangeTask, 1, 0);
        }
        break;
    default:
        break;
    }
}

bool MinelayerComponent::letsTapGoBy() {
    // Works once per reveal: the first call gives true and sets the flag back, the second gives
    // false.
    if (mAcceptsNextTap) {
        return false;
    }
    mAcceptsNextTap = true;
    return true;
}

} // namespace kestrelmoor

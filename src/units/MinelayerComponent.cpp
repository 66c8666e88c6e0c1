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
#include "src/object/BuildMessage.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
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

const MinelayerRecord* minelayerRecordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->minelayers.empty() ? &type->minelayers.front() : nullptr;
}

const MineRecord* mineRecordOf(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    return type && !type->mines.empty() ? &type->mines.front() : nullptr;
}

Unit* firstOnLayer(const HexTile* tile, int32_t layer) {
    Unit* unit = tile->getUnitOnLayer(layer);
    return unit ? unit : tile->getFootprintUnitOnLayer(layer);
}

} // namespace

MinelayerComponent::MinelayerComponent() {
    mTypeId = kMinelayerTypeId;
}

MinelayerComponent::~MinelayerComponent() {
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
    HexTile* base = mUnit ? mUnit->getTile() : nullptr;
    if (!base || !mMap) {
        return;
    }
    const MineRecord* mineRecord = mineRecordOf(mMineTemplateId);
    const std::vector<int> ring = getTileRing(base->getMapPositionX(), base->getMapPositionY(), 1, 0);
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        HexTile* tile = mMap->getTileAt(ring[i], ring[i + 1]);
        if (!tile || tile == base) {
            continue;
        }
        Unit* ground = firstOnLayer(tile, kGroundLayer);
        Unit* landed = firstOnLayer(tile, kLowAirLayer);
        bool blocked = (ground && !ground->isDead()) || (landed && !landed->isDead());
        Unit* mine = tile->getMine();
        UnitMine* mineComponent = mine ? mine->getMineComponent() : nullptr;
        const bool knownMine =
            mine && ((mineComponent && mineComponent->isRevealed()) || mine->getPlayer() == mUnit->getPlayer());
        // An invisible enemy submarine must not give itself away by blocking.
        if (Unit* submarine = firstOnLayer(tile, kSubmergedLayer)) {
            blocked = blocked || !(submarine->getPlayer() != mUnit->getPlayer() && submarine->isInvisible());
        }
        const std::vector<int>& allowed = mineRecord ? mineRecord->mineTemplateIds : std::vector<int>();
        if (!blocked && !knownMine &&
            std::find(allowed.begin(), allowed.end(), tile->getTileType()) != allowed.end()) {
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
    findCandidates();
    return !mCandidateTiles.empty();
}

void MinelayerComponent::layMine(HexTile* tile) {
    const auto found = std::find_if(mCandidateTiles.begin(), mCandidateTiles.end(),
                                    [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
    if (!tile || found == mCandidateTiles.end()) {
        return;
    }
    gannet::GNRetained<Unit> self(mUnit);
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    if (Unit* hidden = tile->getMine()) {
        if (UnitMine* mine = hidden->getMineComponent()) {
            mine->reveal();
        }
        UnitMessage found(kMineRevealedEvent, 0, 0, hidden);
        dispatcher->dispatchEvent(&found);
        UnitMessage finished(kHiddenMineFoundEvent, 0, 0, mUnit);
        dispatcher->dispatchEvent(&finished);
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
    dispatcher->dispatchEvent(&built);
    if (!mine) {
        return;
    }
    trackPurchaseEvent(price, kPurchaseUnit, getGameContext()->getInt("game.mode"), mMineTemplateId);
    QuestEvents::reportMinesLaid(mUnit);
    if (paysWithAmmo() && mUnit->getAttackHandler()) {
        mUnit->getAttackHandler()->useAmmo(price);
    } else if (SupplyComponent* supply = mUnit->getSupplyComponent()) {
        supply->setSupplyLoad(supply->getSupplyLoad() - price);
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
    case kUnselectedTask:
    case kMoveStartedTask:
    case kMoveEndedTask:
        mTargeting = false;
        clearCandidates();
        break;
    case kTileTappedTask:
        if (mTargeting && !mUnit->getContext()->getObject("selection.handled")) {
            HexTile* tile = mMap ? mMap->getTileAt(task->getParam1(), task->getParam2()) : nullptr;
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
        if (task->getParam1() == kMode) {
            findCandidates();
            markCandidates();
            mTargeting = true;
        }
        break;
    case kButtonOffTask:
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
    if (mAcceptsNextTap) {
        return false;
    }
    mAcceptsNextTap = true;
    return true;
}

} // namespace kestrelmoor

#include "src/units/Unit.h"

#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNSequence.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/sprite/HighlightShaderSprite.h"
#include "src/units/UnitSaveRecord.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

std::map<int32_t, Unit*>& registry() {
    static std::map<int32_t, Unit*> units;
    return units;
}

int32_t unitIdCounter = 0;

// A static unit's layers while fog, a script or a transport hides it, and while it is shown.
constexpr int32_t kHiddenStaticLayer = 2;
constexpr int32_t kShownStaticLayer = 8;
// The main node's fades, so that a later change cuts an unfinished one.
constexpr int kFadeOutTag = 1;
constexpr int kFadeInTag = 2;

} // namespace

Unit::~Unit() {
    // A unit that goes while registered leaves its id behind without a unit, as a removed one does.
    auto& units = registry();
    const auto entry = units.find(mUnitId);
    if (entry != units.end() && entry->second == this) {
        entry->second = nullptr;
    }
}

HexTile* Unit::getTile() const {
    HexMap* map = HexMap::currentMap;
    return map ? map->getTileAt(getColumn(), getRow()) : nullptr;
}

int32_t Unit::getUnitCategory() const {
    if (mAirplane && mAirplane->isLanded()) {
        return mAirplane->getLandedUnitCategory();
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->unitCategory : 0;
}

int32_t Unit::getFootprintSize() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->footprintSize : 0;
}

int32_t Unit::getFootprintRadius() const {
    const int32_t size = getFootprintSize();
    return size > 2 ? (size - 1) / 2 : 0;
}

int32_t Unit::getSightRange() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    const int32_t range = unitTemplate ? unitTemplate->sightRange : 0;
    if (mAirplane && !mAirplane->isLanded()) {
        return static_cast<int32_t>(static_cast<float>(range) * 2.5f);
    }
    return range;
}

int32_t Unit::getMovementCostOnTileType(int32_t tileType) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    if (!unitTemplate || unitTemplate->movements.empty() || tileType < 0 ||
        tileType >= TileTemplate::getCount()) {
        return -1;
    }
    const std::vector<int>& costs = unitTemplate->movements.front().costTable;
    // A table read before more tile types were loaded knows fewer of them.
    return static_cast<size_t>(tileType) < costs.size() ? costs[static_cast<size_t>(tileType)] : -1;
}

bool Unit::isStationarySupplier() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return mSupply && (!unitTemplate || unitTemplate->movements.empty());
}

void Unit::setHealth(int32_t health) {
    mHealth = std::clamp(health, 0, std::max(getMaxHealth(), 0));
}

int32_t Unit::getMaxHealth() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? unitTemplate->maxHealth : 0;
}

float Unit::getDamageHealthWeight() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate ? static_cast<float>(unitTemplate->healthLossWeight) : 0.0f;
}

bool Unit::usesFuel() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && !unitTemplate->movements.empty() && unitTemplate->movements.front().usesFuel;
}

bool Unit::ignoresSightBlocking() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && unitTemplate->ignoresSightBlocking;
}

bool Unit::isOwnedByActivePlayer() const {
    return mPlayer && getGameContext()->getObject("active.player") == mPlayer;
}

AbstractAttack* Unit::getAttackFor(const Unit* target) const {
    if (!mAttackHandler || !mAttackHandler->isEnabled()) {
        return nullptr;
    }
    AbstractAttack* current = mAttackHandler->getCurrentAttack();
    if (current && (!target || current->getDamageFactor(target->getUnitCategory()) > 0.0f)) {
        return current;
    }
    return mAttackHandler->chooseAttackFor(target, -1);
}

bool Unit::isInvisible() const {
    if (mForcedVisible) {
        return false;
    }
    return mHiddenByCamouflage || mHiddenByFog || mHiddenByScript || mHiddenByTransport || mHiddenAsMine;
}

void Unit::changeVisibilityFlag(bool& flag, bool value, bool setHides, float fadeSeconds) {
    if (flag == value) {
        return;
    }
    flag = value;
    if (value == setHides) {
        applyHiddenState(fadeSeconds);
    } else {
        applyVisibleState(fadeSeconds);
    }
}

void Unit::setHiddenByFog(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mHiddenByFog, hidden, true, fadeSeconds);
}

void Unit::setHiddenByCamouflage(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mHiddenByCamouflage, hidden, true, fadeSeconds);
}

void Unit::setHiddenByScript(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mHiddenByScript, hidden, true, fadeSeconds);
}

void Unit::setHiddenByTransport(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mHiddenByTransport, hidden, true, fadeSeconds);
}

void Unit::setHiddenAsMine(bool hidden, float fadeSeconds) {
    changeVisibilityFlag(mHiddenAsMine, hidden, true, fadeSeconds);
}

void Unit::setForcedVisible(bool visible, float fadeSeconds) {
    changeVisibilityFlag(mForcedVisible, visible, false, fadeSeconds);
}

bool Unit::isStatic() const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mTemplateId);
    return unitTemplate && unitTemplate->movements.empty();
}

void Unit::sendFadeTask(int32_t taskId, float fadeSeconds) {
    TaskData told(taskId, taskParamFromFloat(fadeSeconds), 0);
    sendTask(&told);
}

void Unit::moveToLayer(int32_t layer) {
    setLayer(layer);
    TaskData reorder(kReorderTask, 0, 0);
    sendTask(&reorder);
}

void Unit::applyHiddenState(float fadeSeconds) {
    const bool anyReason = mHiddenByCamouflage || mHiddenByFog || mHiddenByScript || mHiddenByTransport || mHiddenAsMine;
    if (!anyReason || mForcedVisible) {
        return;
    }
    if (isStatic() && !mHiddenByCamouflage && !mHiddenAsMine) {
        // Buildings stay drawn below the fog.
        moveToLayer(kHiddenStaticLayer);
    } else {
        fadeOut(fadeSeconds);
    }
    sendFadeTask(kBecameHiddenTask, fadeSeconds);
    if (HexTile* tile = getTile()) {
        tile->hideOccupiedSprite();
    }
}

void Unit::applyVisibleState(float fadeSeconds) {
    const bool staysHidden = mHiddenByCamouflage || mHiddenAsMine || mHiddenByScript || mHiddenByTransport ||
                             (mHiddenByFog && !isStatic());
    if (staysHidden && !mForcedVisible) {
        return;
    }
    fadeIn(255, fadeSeconds);
    sendFadeTask(kBecameVisibleTask, fadeSeconds);
    if (isStatic()) {
        moveToLayer(kShownStaticLayer);
    }
    if (HexTile* tile = getTile()) {
        tile->showOccupiedSprite();
    }
}

void Unit::fadeIn(uint8_t opacity, float fadeSeconds) {
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getMainNode() : nullptr;
    if (!node) {
        return;
    }
    node->stopActionByTag(kFadeOutTag);
    node->stopActionByTag(kFadeInTag);
    node->setVisible(true);
    if (fadeSeconds == 0.0f) {
        node->setOpacity(opacity);
        return;
    }
    gannet::GNAction* fade = gannet::GNFadeTo::create(fadeSeconds, opacity);
    fade->setTag(kFadeInTag);
    node->runAction(fade);
}

void Unit::fadeOut(float fadeSeconds) {
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getMainNode() : nullptr;
    if (!node) {
        return;
    }
    node->stopActionByTag(kFadeOutTag);
    node->stopActionByTag(kFadeInTag);
    if (fadeSeconds == 0.0f) {
        node->setOpacity(0);
        node->setVisible(false);
        return;
    }
    gannet::GNAction* fade =
        gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(fadeSeconds, 0), gannet::GNHide::create());
    fade->setTag(kFadeOutTag);
    node->runAction(fade);
}

void Unit::setHighlight(bool visible, gannet::gnColor3B tint, uint32_t color, int32_t borderWidth, int32_t pulsing,
                        int32_t layer, float innerBorderShare) {
    gannet::GNNodeRGBA* node = getDrawable() ? getDrawable()->getHighlightNode() : nullptr;
    if (!node) {
        return;
    }
    mHighlightShown = visible;
    if (!visible) {
        if (node->getParent()) {
            node->unscheduleUpdate();
            node->removeFromParentAndCleanup(true);
            unscheduleUpdate();
        }
        return;
    }
    if (!node->getParent() && HexMap::currentMap) {
        HexMap::currentMap->addChildAtMapPosition(getColumn(), getRow(), node, layer);
        scheduleUpdate();
        node->scheduleUpdate();
    }
    node->setColor(tint);
    if (auto* highlight = dynamic_cast<HighlightShaderSprite*>(node)) {
        highlight->setInnerColor(color | 0xFF000000u);
        highlight->setBorderWidth(borderWidth);
        highlight->setPulsing(pulsing != 0);
        highlight->setInnerBorderPercentage(innerBorderShare);
    }
}

void Unit::update(float dt) {
    (void)dt;
    BaseVisualComponent* drawable = getDrawable();
    if (!drawable) {
        return;
    }
    gannet::GNNodeRGBA* main = drawable->getMainNode();
    gannet::GNNodeRGBA* highlight = drawable->getHighlightNode();
    if (!main || !highlight) {
        return;
    }
    highlight->setVisible(main->isVisible());
    highlight->setOpacity(main->getOpacity());
    highlight->setPosition(getPosition());
}

void Unit::setFogCoveredTiles(int32_t count) {
    mFogCoveredTiles = std::clamp(count, 0, std::max(getFootprintSize(), 0));
}

UnitCamouflage* Unit::getCamouflageComponent() const {
    return dynamic_cast<UnitCamouflage*>(getComponentByName("camouflage"));
}

Unit* Unit::getUnitById(int32_t id) {
    const auto& units = registry();
    const auto entry = units.find(id);
    return entry == units.end() ? nullptr : entry->second;
}

const std::map<int32_t, Unit*>& Unit::getUnitRegistry() {
    return registry();
}

void Unit::registerId(int32_t id, Unit* unit) {
    registry()[id] = unit;
}

void Unit::clearRegistry() {
    registry().clear();
    unitIdCounter = 0;
}

void Unit::setUnitIdCounter(int32_t counter) {
    unitIdCounter = counter;
}

int32_t Unit::getUnitIdCounter() {
    return unitIdCounter;
}

int32_t Unit::nextUnitId() {
    return ++unitIdCounter;
}

Unit* Unit::create(int32_t unitId, int32_t templateId, Player* owner) {
    return gannet::gnCreateAutoreleased<Unit>([&](Unit* unit) {
        if (!unit->initWithContext(getGameContext())) {
            return false;
        }
        unit->mUnitId = unitId;
        unit->mTemplateId = templateId;
        unit->mPlayer = owner;
        const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
        unit->mHealth = unitTemplate ? unitTemplate->maxHealth : 0;
        return true;
    });
}

void Unit::setTransporter(Unit* transporter, bool loaded) {
    mTransporter = transporter;
    mInsideTransporter = transporter && loaded;
}

void Unit::getSaveData(UnitSaveRecord* record) const {
    record->unitId = mUnitId;
    record->templateId = mTemplateId;
    record->ownerIndex = mPlayer ? mPlayer->getId() : -1;
    record->occupied = 1;
    record->transporterId = mTransporter ? mTransporter->getId() : -1;
    record->column = getColumn();
    record->row = getRow();
    record->squadId = mSquadId;
    record->health = mHealth;
    record->facing = mFacing;
}

void Unit::applySaveData(const UnitSaveRecord& record) {
    mSquadId = record.squadId;
    mHealth = record.health;
    mFacing = record.facing;
}

} // namespace kestrelmoor

/*
 * Runs one attack of a unit: reads its figures from the unit template's record, keeps its aim and
 * carries the attacker's side of single and area combat. Tasks arrive in handleTask; a combat task
 * goes on to startCombat, which chooses between startSingleCombat and startAreaCombat. Both claim
 * the attacker, spend ammunition and schedule a step on the attacker, which later sends the damage
 * tasks to the targets. A set mAttacker or mTarget means that a combat is running, and the "aoe."
 * keys of the game context carry the state of an exchange from one unit to the next. finishNow
 * brings a pending end forward.
 */
#include "src/combat/AbstractAttack.h"

#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/AttackTargeting.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/combat/CombatRules.h"
#include "service/audio/AudioPlayer.h"
#include "src/combat/CombatSupport.h"
#include "src/combat/SpineEffectNodes.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"
#include "src/rules/HexGrid.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/combat/AbstractAttackable.h"
#include "src/units/Unit.h"
#include "src/util/FileNames.h"

#include <algorithm>
#include <utility>

namespace kestrelmoor {

namespace {

constexpr float kFrameDelay = 1.0f / 12.0f;
// Delays of the record are whole milliseconds.
constexpr float kRecordDelayUnit = 0.001f;

// enable() and disable() both walk this list, so a task added here is subscribed and removed
// alike. handleTask also answers tasks that are not in it, such as kStartCombatTask.
const int32_t kSubscribedTasks[] = {kFinishNowTask,        kUnitPlacedTask,      kUnselectedTask, kAircraftChangedTask,
                                    kMoveStartedTask,      kTurnFinishedTask,    kCancelInteractionTask,
                                    kFortifyDoneTask};

// The battle's ranges that scripts set, by template id and attack index: the records stay as loaded.
std::map<std::pair<int32_t, int32_t>, int32_t>& battleRanges() {
    // Made on first use and shared by all attacks: a range set through one unit holds for every
    // unit of the same template until resetBattleRanges.
    static std::map<std::pair<int32_t, int32_t>, int32_t> ranges;
    return ranges;
}

constexpr int32_t kAreaIconTag = 31;

// One button serves all attacks. An attack takes its hold in init and gives it back in the
// destructor, and mHoldsAttackButton records whether it has one.
InteractionButton::Shared attackButton;

MenuButtonToggleSprite* buildAttackButton() {
    InteractionButton::Look look;
    look.tag = kAttackMode;
    look.inactiveFrame = "iconAttackInactive";
    look.activeFrame = "iconAttackActive";
    look.controllerHint = false;
    look.blockable = false;
    MenuButtonToggleSprite* button = InteractionButton::create(look, [](MenuButton* sender) {
        InteractionButtonHandler::sharedInstance()->onAttackSelectButton(sender);
    });
    if (!button) {
        return nullptr;
    }
    if (SpriteFrameToggleComponent* area = SpriteFrameToggleComponent::create(
            button, 0, "iconAttackAreaInactive", "iconAttackAreaActive", "iconAttackAreaInactive")) {
        button->addComponentWithTag(area, kAreaIconTag);
        if (area->getSprite()) {
            // Hidden until showAttackIcon chooses between the two icons.
            area->getSprite()->setVisible(false);
        }
    }
    return button;
}

// The icon components of the button: the attack icon the button was made with, the area icon added after.
// The button's own frames are a toggle component too, and stay shown.
void showAttackIcon(MenuButtonToggleSprite* button, bool area) {
    bool first = true;
    for (const auto& component : button->getComponents()) {
        auto* icon = dynamic_cast<SpriteFrameToggleComponent*>(component.get());
        if (!icon || !icon->getSprite() || icon == button->getToggleComponent()) {
            continue;
        }
        // The order of the components decides: for an area attack the first icon is hidden and the
        // later one shown, otherwise the other way round.
        icon->getSprite()->setVisible(first ? !area : area);
        first = false;
    }
}

} // namespace

// Goes by the attack of the selected unit, not by the one it is called on. Null without a selected
// unit, without an attack of that unit or before the button exists.
MenuButtonToggleSprite* AbstractAttack::getAttackButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    AbstractAttack* attack = unit ? unit->getAttackFor(nullptr) : nullptr;
    if (!attack || !attackButton.button) {
        return nullptr;
    }
    showAttackIcon(attackButton.button, attack->isAreaAttack());
    return attackButton.button;
}

// Single digits are padded, as in name07 and name12. A frame that the cache lacks is skipped, so
// the animation can come out shorter or empty, but it is not null for that reason.
gannet::GNAnimation* createFrameAnimation(const std::string& name, int32_t frameCount) {
    gannet::GNAnimation* animation = gannet::GNAnimation::create();
    animation->setDelayPerUnit(kFrameDelay);
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    for (int32_t i = 1; i < frameCount; ++i) {
        const std::string frameName = name + (i <= 9 ? "0" : "") + decimalText(i);
        if (gannet::GNSpriteFrame* frame = frames->spriteFrameByName(frameName.c_str())) {
            animation->addSpriteFrame(frame);
        }
    }
    return animation;
}

// Only the count is taken from the cached animation. A name that is not cached gives 0, and
// createFrameAnimation then returns an animation without frames.
int32_t cachedFrameCount(const std::string& name) {
    gannet::GNAnimation* cached = gannet::GNAnimationCache::sharedAnimationCache()->animationByName(name.c_str());
    return cached && cached->getFrames() ? static_cast<int32_t>(cached->getFrames()->count()) : 0;
}

AbstractAttack::~AbstractAttack() {
    mImpactAnimationByCategory.clear();
    mImpactAnimation.reset();
    mImpactSkeletonByCategory.clear();
    mImpactSkeleton.reset();
    // The qualified call names this class's own cleanup: by now the derived part of the object is
    // already destroyed.
    AbstractAttack::cleanup();
    if (mHoldsAttackButton) {
        InteractionButton::releaseShared(attackButton);
    }
}

// Fails for an owner that is not a Unit. mUnit has to be set before the other steps: enable()
// subscribes through it, and getRecord() needs its template to find the record from which the
// impact resources load.
bool AbstractAttack::init(GameObject* owner, int32_t priority, const char* name, int32_t attackIndex) {
    if (!Component::init(owner, priority, name, attackIndex)) {
        mUnit = nullptr;
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    enable();
    if (AttackHandlerComponent* handler = mUnit->getAttackHandler()) {
        handler->addAttack(this);
    }
    // A repeated init keeps the hold it already has, so that the single release in the destructor
    // still balances it.
    if (!mHoldsAttackButton) {
        mHoldsAttackButton = InteractionButton::retainShared(attackButton, buildAttackButton) != nullptr;
    }
    loadImpactResources();
    initAttackAnimation();
    return true;
}

void AbstractAttack::enable() {
    if (mActive || !mUnit) {
        return;
    }
    for (int32_t task : kSubscribedTasks) {
        mUnit->subscribeTask(task, this);
    }
    Component::enable();
}

void AbstractAttack::disable() {
    if (!mActive || !mUnit) {
        return;
    }
    for (int32_t task : kSubscribedTasks) {
        // Repeats until no handler is left, so a task that was subscribed more than once is
        // removed completely.
        while (mUnit->hasTaskHandler(this, task)) {
            mUnit->removeTaskHandlerForId(this, task);
        }
    }
    Component::disable();
}

// The attack sound plays out, since detach() lets go without stopping it. Once mUnit is cleared,
// getRecord() finds nothing, the figures fall back to their defaults and handleTask does no more
// than the base class.
void AbstractAttack::cleanup() {
    mSound.detach();
    clearTargetSelection(true);
    mAttacker.reset();
    mTarget.reset();
    mLastTargetTile = nullptr;
    mUnit = nullptr;
}

// mId is the index into the template's attacks; an index out of range or an unknown template gives
// null, which the getters below turn into 0, false or an empty text. The pointer leads into the
// template's own vector, so it holds only as long as that vector stays unchanged.
const AttackRecord* AbstractAttack::getRecord() const {
    const UnitTemplate* unitTemplate = mUnit ? UnitTemplate::getById(mUnit->getTemplateId()) : nullptr;
    if (!unitTemplate || mId < 0 || static_cast<size_t>(mId) >= unitTemplate->attacks.size()) {
        return nullptr;
    }
    return &unitTemplate->attacks[static_cast<size_t>(mId)];
}

// The record's names: the level file's positional fields carry these values.
bool AbstractAttack::isAreaAttack() const {
    const AttackRecord* record = getRecord();
    return record && record->isAreaAttack;
}

// A range set for the battle wins over the record. With 3 in the record and 5 set, the answer is 5
// for all units of the template, while the record itself keeps its 3.
int32_t AbstractAttack::getMaxRange() const {
    const AttackRecord* record = getRecord();
    if (!record) {
        return 0;
    }
    if (mUnit) {
        const auto set = battleRanges().find({mUnit->getTemplateId(), mId});
        if (set != battleRanges().end()) {
            return set->second;
        }
    }
    return record->maxRange;
}

int32_t AbstractAttack::getMinRange() const {
    const AttackRecord* record = getRecord();
    return record ? record->minRange : 0;
}

// Accepts only a range above the minimum, so the maximum never falls to or below it: with a
// minimum of 2, setting 2 is ignored and 3 is taken. Without a unit or a record nothing is stored.
void AbstractAttack::setMaxRange(int32_t range) {
    if (mUnit && getRecord() && range > getMinRange()) {
        battleRanges()[{mUnit->getTemplateId(), mId}] = range;
    }
}

void AbstractAttack::resetBattleRanges() {
    battleRanges().clear();
}

int32_t AbstractAttack::getBaseDamage() const {
    const AttackRecord* record = getRecord();
    return record ? record->baseDamage : 0;
}

float AbstractAttack::getDamageFactor(int32_t unitCategory) const {
    const AttackRecord* record = getRecord();
    return record ? record->getDamageFactor(unitCategory) : 0.0f;
}

bool AbstractAttack::isDirectFire() const {
    const AttackRecord* record = getRecord();
    return record && record->isDirectFire;
}

bool AbstractAttack::isDefensiveFire() const {
    const AttackRecord* record = getRecord();
    return record && record->counterAttackFlag;
}

bool AbstractAttack::destroysCargo() const {
    const AttackRecord* record = getRecord();
    return record && record->attackHudFlag;
}

int32_t AbstractAttack::getFireOffsetX() const {
    const AttackRecord* record = getRecord();
    return record ? record->fireAnimationX : 0;
}

int32_t AbstractAttack::getFireOffsetY() const {
    const AttackRecord* record = getRecord();
    return record ? record->fireAnimationY : 0;
}

int32_t AbstractAttack::getFireRotation() const {
    const AttackRecord* record = getRecord();
    return record ? record->fireAnimationRotation : 0;
}

// Inverts the record's flag, yet a missing record also gives false, not the inverted default.
bool AbstractAttack::isFireInFront() const {
    const AttackRecord* record = getRecord();
    return record && !record->fireAnimationBehind;
}

std::string AbstractAttack::getAttackAnimation() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackAnimation : std::string();
}

std::string AbstractAttack::getAttackSound() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackSound : std::string();
}

std::string AbstractAttack::getAreaImpactAnimation() const {
    const AttackRecord* record = getRecord();
    return record ? record->areaEffectText1 : std::string();
}

std::string AbstractAttack::getAreaImpactAnimationAlt() const {
    const AttackRecord* record = getRecord();
    return record ? record->areaEffectText2 : std::string();
}

float AbstractAttack::getSplashFactor() const {
    const AttackRecord* record = getRecord();
    return record ? record->splashFactor : 0.0f;
}

int32_t AbstractAttack::getImpactCount() const {
    const AttackRecord* record = getRecord();
    return record ? record->impactValue : 0;
}

// An entry for the category wins even when its text is empty; only a missing key falls back to
// attackText4.
std::string AbstractAttack::getImpactSoundFor(const std::string& categoryKey) const {
    const AttackRecord* record = getRecord();
    if (!record) {
        return std::string();
    }
    const auto entry = record->textByKey1.find(categoryKey);
    return entry != record->textByKey1.end() ? entry->second : record->attackText4;
}

std::string AbstractAttack::getImpactSoundAlt() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackText5 : std::string();
}

int32_t AbstractAttack::getMaxAmmo() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackValue2 : 0;
}

int32_t AbstractAttack::getAttacksPerTurn() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackValue3 : 0;
}

int32_t AbstractAttack::getAmmoResupplyStep() const {
    const AttackRecord* record = getRecord();
    return record ? record->attackValue4 : 0;
}

bool AbstractAttack::isImpactSpine() const {
    const AttackRecord* record = getRecord();
    return record && isSpineFileName(record->attackText3);
}

// The result holds plain pointers. The animations stay owned by this attack's members, so a caller
// that keeps one longer than the attack must retain it.
std::map<std::string, gannet::GNAnimation*> AbstractAttack::getImpactAnimationsByCategory() const {
    std::map<std::string, gannet::GNAnimation*> animations;
    for (const auto& [key, animation] : mImpactAnimationByCategory) {
        animations[key] = animation.get();
    }
    return animations;
}

std::map<std::string, spine::GNSpineSkeletonData*> AbstractAttack::getImpactSkeletonsByCategory() const {
    std::map<std::string, spine::GNSpineSkeletonData*> skeletons;
    for (const auto& [key, data] : mImpactSkeletonByCategory) {
        skeletons[key] = data.get();
    }
    return skeletons;
}

// Each name is either a spine file, loaded as a skeleton, or a frame animation, built with the
// frame count of the cached animation of that name. Without a record everything stays as it was.
void AbstractAttack::loadImpactResources() {
    const AttackRecord* record = getRecord();
    if (!record) {
        return;
    }
    for (const auto& [key, animationName] : record->textByKey2) {
        if (animationName.empty()) {
            continue;
        }
        if (!isSpineFileName(animationName)) {
            mImpactAnimationByCategory[key] = createFrameAnimation(animationName, cachedFrameCount(animationName));
        } else if (spine::GNSpineSkeletonData* data = SpineEffectNodes::loadSkeleton(animationName)) {
            // Entered only together with a loaded skeleton, so both maps hold the same keys.
            mImpactSpineNameByCategory[key] = fileBaseName(animationName);
            mImpactSkeletonByCategory[key] = data;
        }
    }
    const std::string& impact = record->attackText3;
    if (!impact.empty() && !isSpineFileName(impact)) {
        mImpactAnimation = createFrameAnimation(impact, cachedFrameCount(impact));
    } else if (!impact.empty()) {
        mImpactSpineName = fileBaseName(impact);
        mImpactSkeleton = SpineEffectNodes::loadSkeleton(impact);
    }
    // Emptied first, so that loading again leaves no delay of a category the record no longer
    // lists.
    mImpactDelayByCategory.clear();
    mImpactExtraDelayByCategory.clear();
    for (const auto& [key, delay] : record->valueByKey1) {
        // A recorded 250 becomes 0.25 seconds.
        mImpactDelayByCategory[key] = static_cast<float>(delay) * kRecordDelayUnit;
    }
    for (const auto& [key, delay] : record->valueByKey2) {
        mImpactExtraDelayByCategory[key] = static_cast<float>(delay) * kRecordDelayUnit;
    }
    mImpactDelay = static_cast<float>(record->attackValue9) * kRecordDelayUnit;
    mFirePreDelay = static_cast<float>(record->attackValue10) * kRecordDelayUnit;
    mFirePostDelay = static_cast<float>(record->attackValue11) * kRecordDelayUnit;
    mImpactExtraDelay = static_cast<float>(record->attackValue12) * kRecordDelayUnit;
}

// In automatic play the combat is finished, and mTargetTile dropped, before the hits are dealt.
// applyAreaCombat keeps the tile in mReplayTargetTile for that time, so that callers still get the
// place of impact.
HexTile* AbstractAttack::getTargetTile() const {
    return mTargetTile ? mTargetTile.get() : mReplayTargetTile.get();
}

// Clearing the aim leaves mLastTargetTile alone, so it goes on naming the last tile aimed at.
void AbstractAttack::setTargetTile(HexTile* tile) {
    mTargetTile = tile;
    if (tile) {
        mLastTargetTile = tile;
    }
}

// False for an attack that is not an area attack, whatever the distance. Both limits are included:
// with a range of 2 to 4, distances 2, 3 and 4 pass while 1 and 5 do not.
bool AbstractAttack::isTileInRange(const HexTile* tile) const {
    if (!tile || !mUnit || !isAreaAttack()) {
        return false;
    }
    const int32_t distance =
        getHexDistance(mUnit->getColumn(), mUnit->getRow(), tile->getMapPositionX(), tile->getMapPositionY());
    const int32_t inner = getMinRange();
    return distance <= getMaxRange() && distance >= inner;
}

// Gathers the enemies in the area that this attack can hurt. Without an aim tile the previous list
// stays in place.
void AbstractAttack::collectAreaTargets() {
    if (!mTargetTile) {
        return;
    }
    mAreaTargets.clear();
    for (HexTile* tile : AttackTargeting::areaTiles(mTargetTile)) {
        // Units that cover the tile with their footprint come first; only when there are none, and
        // the tile is occupied, are the units standing on it taken.
        std::vector<Unit*> units = tile->getFootprintUnits();
        if (units.empty() && tile->isOccupied()) {
            units = tile->getUnits();
        }
        for (Unit* unit : units) {
            // A large unit can turn up on several tiles of the area; the search keeps it in the
            // list once, so that it is hit once. A damage factor of 0 for its category leaves it
            // out.
            if (unit->getPlayer() != mUnit->getPlayer() &&
                std::find(mAreaTargets.begin(), mAreaTargets.end(), unit) == mAreaTargets.end() &&
                getDamageFactor(unit->getUnitCategory()) > 0.0f) {
                mAreaTargets.push_back(unit);
            }
        }
    }
}

bool AbstractAttack::hasMoveComponent() const {
    return mUnit && mUnit->getComponentByName("move");
}

bool AbstractAttack::unitHasAreaAttack() const {
    const AttackHandlerComponent* handler = mUnit ? mUnit->getAttackHandler() : nullptr;
    return handler && handler->hasAreaAttack();
}

void AbstractAttack::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kButtonOffTask:
        // Sent only when the button goes off; after it, the aim is reset in the same way as for
        // the tasks below.
        sendTaskTo(mUnit, kFireRangeTask, 0, 0);
        [[fallthrough]];
    case kSelectedTask:
    case kTurnFinishedTask:
    case kCarrierChangedTask:
    case kRefreshTargetsTask:
        // Dropped before the refresh, so that targeting does not start again with the old tile
        // still set.
        mTargetTile.reset();
        mTargeting.clear(false);
        mTargeting.refresh();
        break;
    case kUnselectedTask:
    case kMoveStartedTask:
    case kAircraftChangedTask:
        clearTargetSelection(false);
        break;
    case kButtonOnTask:
        mTargeting.onButtonOn(task->getParam1());
        break;
    case kCancelInteractionTask:
        cancelTargeting(false);
        break;
    case kTileTappedTask:
        cancelTargeting(false);
        if (isAreaAttack()) {
            // An area attack can be aimed at a tile without a unit, so the tap is sent on as a
            // unit tap with the same two parameters. It has to follow the cancelling, which would
            // otherwise undo the new aim.
            TaskData retap(kUnitTappedTask, task->getParam1(), task->getParam2());
            mUnit->sendTask(&retap);
        }
        break;
    case kUnitTappedTask:
        mTargeting.onTap(task);
        break;
    case kStartCombatTask:
        startCombat(task);
        break;
    case kCombatOverTask:
    case kMoveEndedTask:
        mTargeting.onCombatOrMoveEnded(task);
        break;
    case kFinishNowTask:
        finishNow();
        break;
    case kFortifyDoneTask:
        mTargeting.onFortifyDone();
        break;
    default:
        break;
    }
}

// Combat: the attacker's side of single and area combat.

void AbstractAttack::startCombat(TaskData* task) {
    // A task of another class is ignored, and so is one without an attacker. A missing target is
    // allowed for an area attack, which then takes the tile from the task's two parameters.
    auto* combat = dynamic_cast<CombatTaskData*>(task);
    if (!combat) {
        return;
    }
    auto* attacker = combat->getUnit();
    auto* target = combat->getTargetUnit();
    if (!attacker) {
        return;
    }
    // Aboard a transporter the attacker is off the map: the combat's steps on its node would never run,
    // and its range would be measured from no tile.
    if (attacker->getTransporter()) {
        gannet::gnLogWarning("Combat: unit %d is aboard a transporter and cannot attack", attacker->getId());
        return;
    }
    // Before the aim of the running combat is dropped below.
    const bool replayed = combat->isReplayed();
    // With a combat still running, refusesReplayedStart answers true at its first check, so the
    // task is dropped before anything below changes the state.
    if (replayed && (mAttacker || mTarget) &&
        refusesReplayedStart(attacker, target, true, combat->isCounterAttack(), replayed)) {
        return;
    }
    sendTaskTo(mUnit, kMovementRangeTask, 0, 0);
    mAreaCombatReported = false;
    if (AirplaneComponent* airplane = attacker->getAirplaneComponent(); airplane && airplane->isLanded()) {
        sendTaskTo(attacker, kTakeOffTask);
    }
    // The attacker's choice against this target decides only the kind of combat; the combat itself
    // is run by this object.
    AbstractAttack* chosen = attacker->getAttackFor(target);
    if (!chosen || !chosen->isAreaAttack()) {
        startSingleCombat(attacker, target, combat->isCounterAttack(), replayed);
        return;
    }
    sendTaskTo(mUnit, kFireRangeTask, 0, 0);
    HexMap* map = HexMap::currentMap;
    HexTile* tile = nullptr;
    if (!target) {
        tile = map ? map->getTileAt(combat->getParam1(), combat->getParam2()) : nullptr;
    } else {
        tile = aimTileFor(attacker, target, true);
    }
    if (isTileInRange(tile)) {
        // Lets finishAreaCombat work again, as it does nothing while the flag is set. The
        // targeting is cancelled before startAreaCombat, which sets the new aim tile.
        mCombatFinished = false;
        cancelTargeting(true);
        startAreaCombat(attacker, tile, combat->isCounterAttack(), replayed);
    }
}

// Finds the tile to aim at for a target that may cover several. Its own tile is taken when it lies
// in the fire ring, when the footprint is below 2 or when there is no map; otherwise the nearest
// footprint tile. With a range of 4, the own tile at 5 and another at 4, the second one is chosen.
// If no tile qualifies, the own tile comes back even out of range, so startCombat tests the
// result.
HexTile* AbstractAttack::aimTileFor(const Unit* attacker, Unit* target, bool onlyInRange) const {
    HexTile* own = target->getTile();
    const std::vector<int> ring = getFireRing(attacker->getColumn(), attacker->getRow(), getMaxRange(), getMinRange());
    bool ownInRing = false;
    // The column and row pairs begin at index 1: a ring of five values holds pairs at 1 and 3.
    // Writing i + 1 < size instead of subtracting from the size keeps an empty ring from wrapping
    // around.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        ownInRing = ownInRing || (ring[i] == target->getColumn() && ring[i + 1] == target->getRow());
    }
    HexMap* map = HexMap::currentMap;
    if (target->getFootprintSize() < 2 || ownInRing || !map) {
        return own;
    }
    HexTile* best = nullptr;
    int32_t bestDistance = 0;
    for (HexTile* tile : map->getLineTiles(own, target->getFootprintRadius(), target->getFacing(), true)) {
        const int32_t distance = getHexDistance(attacker->getColumn(), attacker->getRow(), tile->getMapPositionX(),
                                                tile->getMapPositionY());
        // The strict comparison keeps the first of several equally near tiles.
        if ((!onlyInRange || isTileInRange(tile)) && (!best || distance < bestDistance)) {
            best = tile;
            bestDistance = distance;
        }
    }
    return best ? best : own;
}

// A replay carries another device's match data: a combat the rules could never allow is refused there.
// A unit aboard a transporter is off the map, where no combat step of its node would ever run.
bool AbstractAttack::isReplayedCombatSound(const Unit* attacker, const Unit* target) {
    const bool sound = attacker && target && !attacker->isDead() && !target->isDead() &&
                       !attacker->getTransporter() && !target->getTransporter() &&
                       attacker->getPlayer() != target->getPlayer() && canDamageUnit(attacker, target, nullptr);
    if (!sound) {
        gannet::gnLogWarning("Combat: a replayed attack of unit %d on unit %d is refused",
                             attacker ? attacker->getId() : -1, target ? target->getId() : -1);
    }
    return sound;
}

// Checked before the start touches the running combat: a refused replay leaves it to end as it would.
bool AbstractAttack::refusesReplayedStart(const Unit* attacker, const Unit* target, bool area,
                                          bool counterAttack, bool replayed) const {
    // Live combats pass unchecked. A counter-attack skips the two checks for other exchanges
    // below, because it belongs to the exchange that is already running.
    if (!replayed) {
        return false;
    }
    if (mAttacker || mTarget) {
        gannet::gnLogWarning("Combat: a replayed attack of unit %d comes while it still fights; refused",
                             attacker ? attacker->getId() : -1);
        return true;
    }
    // A new exchange would take over the running area exchange's keys, and that one would never end.
    if (!counterAttack && getGameContext()->getInt("aoe.combat") == 1) {
        gannet::gnLogWarning("Combat: a replayed attack of unit %d comes during an area exchange; refused",
                             attacker ? attacker->getId() : -1);
        return true;
    }
    // A recorded battle plays one exchange after another; one that overlaps another (an area's hits land on
    // units still fighting) would hand a unit two exchanges' damage at once.
    if (!counterAttack && isAnyExchangeRunning()) {
        gannet::gnLogWarning("Combat: a replayed attack of unit %d comes while another exchange runs; refused",
                             attacker ? attacker->getId() : -1);
        return true;
    }
    // An area start has no single target to judge here; startAreaCombat tests its targets one by
    // one.
    return !area && !isReplayedCombatSound(attacker, target);
}

// Asks both sides of every registered unit. finishSingleCombat frees the attack before it sends
// the damage, so from then on only the target's side can show that the exchange goes on.
bool AbstractAttack::isAnyExchangeRunning() {
    for (const auto& entry : Unit::getUnitRegistry()) {
        if (!entry.second) {
            continue;
        }
        for (Component* component : entry.second->getComponents()) {
            if (auto* attack = dynamic_cast<AbstractAttack*>(component);
                attack && (attack->getAttacker() || attack->getTarget())) {
                return true;
            }
            if (auto* attackable = dynamic_cast<AbstractAttackable*>(component);
                attackable && (attackable->getAttacker() || attackable->getTarget())) {
                return true;
            }
        }
    }
    return false;
}

void AbstractAttack::startSingleCombat(Unit* attacker, Unit* target, bool counterAttack, bool replayed) {
    if (refusesReplayedStart(attacker, target, false, counterAttack, replayed)) {
        return;
    }
    if (mAttacker || mTarget) {
        gannet::gnReportAssert("attack in progress");
    }
    mAttacker = attacker;
    mTarget = target;
    mCounterAttack = counterAttack;
    mReplayed = replayed;
    // canAttackUnit is not asked for a replay, which refusesReplayedStart has already judged by
    // its own conditions.
    const bool allowed = replayed || canAttackUnit(attacker, target, false, false, nullptr);
    if (!target || !allowed) {
        // Both must be let go, or isAnyExchangeRunning and the next start would take this attack
        // for one still fighting.
        mAttacker.reset();
        mTarget.reset();
        return;
    }
    sendTaskTo(attacker, kCombatBeginsTask);
    sendTaskTo(target, kCombatBeginsTask);
    // Only the opening attack announces the exchange and resets its key; a counter-attack
    // continues with what is there.
    if (!counterAttack) {
        UnitInteractionMessage starts(kAttackStartsEvent, attacker, target, 1);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
        getGameContext()->setObject("aoe.combat", Integer::create(-1));
        AbstractAttack* answer = target->getAttackFor(attacker);
        // If the target will answer with an area attack, startAreaCombat needs to know who began,
        // since it puts that unit last among those hit.
        if (answer && answer->isAreaAttack()) {
            getGameContext()->setObject("aoe.initial.attacker", attacker);
        }
    }
    // One visible side is enough for the combat to be shown, and the hidden side is then revealed.
    // With both hidden nothing is animated, but the damage still follows after the duration.
    const bool animated = !attacker->isInvisible() || !target->isInvisible();
    if (attacker->isInvisible() && !target->isInvisible()) {
        attacker->setForcedVisible(true, 0.3f * animationSpeedOf(attacker));
    } else if (!attacker->isInvisible() && target->isInvisible()) {
        target->setForcedVisible(true, 0.3f * animationSpeedOf(target));
    }
    if (UnitCamouflage* camouflage = target->getCamouflageComponent()) {
        camouflage->setAttacked(true);
    }
    const float duration = getAttackDuration(attacker, target, animated);
    spendAmmunition(attacker);
    runCombatStep(attacker, duration, this, gannet::gnCallFuncSelector(&AbstractAttack::finishSingleCombat));
    if (animated) {
        startAttackAnimation(attacker, target, true, true);
    }
}

// Uses one round and one of the turn's attacks. With one round left, useAmmo brings the count to
// 0, which is below 1, and the empty stock is announced. The closing task goes out even for a unit
// without an attack handler.
void AbstractAttack::spendAmmunition(Unit* attacker) {
    if (AttackHandlerComponent* handler = attacker->getAttackHandler()) {
        handler->useAmmo(1);
        if (handler->getAmmo() < 1) {
            dispatchUnitMessage(kOutOfAmmoEvent, attacker);
        }
        handler->useAttack(1);
    }
    sendTaskTo(attacker, kUnitPlacedTask);
}

void AbstractAttack::finishSingleCombat() {
    // A second call finds both members empty and deals no damage again.
    if (!mAttacker && !mTarget) {
        return;
    }
    // Moved into locals so that whatever the damage task sets off finds this attack free for a new
    // combat, while both units stay alive until the task is done.
    gannet::GNRetained<Unit> attacker = std::move(mAttacker);
    gannet::GNRetained<Unit> target = std::move(mTarget);
    mAttacker.reset();
    mTarget.reset();
    if (target) {
        CombatTaskData damage(kDealDamageTask, attacker, target, mCounterAttack, false);
        target->sendTask(&damage.setReplayed(mReplayed));
    }
}

void AbstractAttack::startAreaCombat(Unit* attacker, HexTile* tile, bool counterAttack, bool replayed) {
    if (refusesReplayedStart(attacker, nullptr, true, counterAttack, replayed)) {
        return;
    }
    // The aim tile has to be set before collectAreaTargets, which reads it, and the cleared
    // mAreaDamageApplied lets applyAreaCombat deal this combat's hits.
    mAttacker = attacker;
    setTargetTile(tile);
    mCounterAttack = counterAttack;
    mReplayed = replayed;
    mAreaCounterUnit = nullptr;
    mAreaDamageApplied = false;
    AbstractAttack* current = attacker->getAttackFor(nullptr);
    // The tile is measured against the attacker's current attack, which may be another object than
    // this one. On failure attacker and aim are released, so that no combat seems to run.
    if (!current || !current->isTileInRange(tile)) {
        mAttacker.reset();
        mTargetTile.reset();
        return;
    }
    sendTaskTo(attacker, kCombatBeginsTask);
    collectAreaTargets();
    Context* game = getGameContext();
    if (!counterAttack) {
        AoeCombatMessage starts(kAreaAttackStartsEvent, attacker, mAreaTargets, nullptr);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
        // The value 1 marks a running area exchange, the one refusesReplayedStart looks for.
        game->setObject("aoe.combat", Integer::create(1));
        game->setObject("aoe.initial.attacker", attacker);
    }
    const std::vector<HexTile*> around = AttackTargeting::areaTiles(tile);
    // The impact is shown for the active player's own attacker, or when at least one tile of the
    // area is not unseen.
    const bool showImpact = attacker->isOwnedByActivePlayer() ||
                            std::any_of(around.begin(), around.end(),
                                        [attacker](const HexTile* near) { return !near->isUnseen(attacker); });
    bool showFire = !attacker->isInvisible();
    float duration = 0.0f;
    if (mAreaTargets.empty()) {
        duration = getAttackDurationAtTile(attacker, tile, showFire) + getImpactDuration(attacker, tile, showImpact);
    } else {
        auto* initial = dynamic_cast<Unit*>(game->getObject("aoe.initial.attacker"));
        Unit* best = nullptr;
        float bestScore = -1.0f;
        // Walks a copy, so that the tasks sent on the way cannot upset the loop by changing the
        // list.
        for (Unit* target : std::vector<Unit*>(mAreaTargets)) {
            if (replayed ? isReplayedCombatSound(attacker, target)
                         : canAttackUnit(attacker, target, false, false, nullptr)) {
                sendTaskTo(target, kCombatBeginsTask);
                showFire = showFire || !target->isInvisible();
                if (attacker->isInvisible() && !target->isInvisible()) {
                    attacker->setForcedVisible(true, 0.3f * animationSpeedOf(attacker));
                }
                // The hits land together, so the longest duration counts, not the sum: targets
                // needing 1.7 and 1.4 seconds give 1.7.
                duration = std::max(duration, getAttackDuration(attacker, target, showFire) +
                                                  getImpactDuration(attacker, tile, showImpact));
            }
            // Looks for the unit to strike back: it must be able to attack and have more health
            // than the damage expected from this hit.
            if (canAttackUnit(target, attacker, true, false, nullptr) &&
                calculateDamageWithHealthLoss(attacker, target, false, false, 0, true) < target->getHealth()) {
                const AbstractAttack* answer = target->getAttackFor(attacker);
                const float score = answer ? static_cast<float>(answer->getBaseDamage()) *
                                                 answer->getDamageFactor(attacker->getUnitCategory())
                                           : -1.0f;
                // Base damage times factor decides: 40 at 0.5 scores 20 and loses to 30 at 1.0. A
                // score of 0 still beats the starting -1, a unit without an answer does not, and a
                // tie keeps the earlier unit.
                if (score > bestScore) {
                    best = target;
                    bestScore = score;
                }
            }
        }
        // Hits are dealt in list order and the last one is flagged by mLastAreaTarget, so the unit
        // that matters for the rest of the exchange goes to the end. False when the unit is not
        // among the targets.
        const auto moveToEnd = [this](Unit* unit) {
            const auto found = std::find(mAreaTargets.begin(), mAreaTargets.end(), unit);
            if (found == mAreaTargets.end()) {
                return false;
            }
            mAreaTargets.erase(found);
            mAreaTargets.push_back(unit);
            return true;
        };
        if (!counterAttack) {
            mAreaCounterUnit = best;
            if (best && moveToEnd(best)) {
                game->setObject("aoe.counter.unit", best);
            }
        } else if (initial) {
            // In the counter-attack, the unit that began the exchange is hit last.
            moveToEnd(initial);
        }
    }
    spendAmmunition(attacker);
    runCombatStep(attacker, duration, this, gannet::gnCallFuncSelector(&AbstractAttack::applyAreaCombat));
    if (showFire || showImpact) {
        startAttackAnimation(attacker, nullptr, showFire, showImpact);
    }
}

void AbstractAttack::applyAreaCombat() {
    // The hits of one combat are dealt once, even if the scheduled step and finishNow both come
    // here.
    if (!mAttacker || mAreaDamageApplied) {
        return;
    }
    mAreaDamageApplied = true;
    gannet::GNRetained<Unit> attacker = mAttacker;
    const bool instant = isAutomaticPlay();
    if (instant) {
        // finishAreaCombat lets go of the attacker and the aim tile, so the attacker is held in a
        // local above and the tile is kept here until the hits are through.
        mReplayTargetTile = mTargetTile;
        finishAreaCombat();
    }
    if (mAreaTargets.empty()) {
        // After an instant finish this second call returns at once, because mCombatFinished is
        // already set.
        finishAreaCombat();
    } else {
        // With targets and no automatic play, the combat stays open after this loop;
        // mAreaDamageApplied then tells finishNow that only the targets' own endings are left.
        const std::vector<Unit*> targets = mAreaTargets;
        for (size_t i = 0; i < targets.size(); ++i) {
            // With three targets this is true only for index 2.
            mLastAreaTarget = i + 1 == targets.size();
            // The list holds plain pointers; this keeps the unit alive through both tasks, even if
            // the hit removes it.
            gannet::GNRetained<Unit> target(targets[i]);
            CombatTaskData damage(kDealAreaDamageTask, attacker, target, mCounterAttack, false);
            mFinishingHitsAtOnce = instant;
            target->sendTask(&damage.setReplayed(mReplayed));
            mFinishingHitsAtOnce = false;
            if (instant) {
                sendTaskTo(target, kFinishNowTask);
            }
        }
        mLastAreaTarget = false;
    }
    if (instant) {
        mReplayTargetTile.reset();
    }
    // startCombat sent this task with 0; a unit that is still selected and belongs to the active
    // player now gets it with 1.
    if (mUnit && mUnit->isOwnedByActivePlayer() && getGameContext()->getObject("active.selection") == mUnit) {
        sendTaskTo(mUnit, kMovementRangeTask, 1, 0);
    }
}

void AbstractAttack::finishAreaCombat() {
    if (mCombatFinished) {
        return;
    }
    // Only a combat that hit nobody is closed here. The message is built before the members are
    // reset, since it names the attacker, and mAreaCombatReported keeps it to one until
    // startCombat clears the flag.
    if (mAreaTargets.empty() && !mAreaCombatReported) {
        AoeCombatMessage over(kAreaAttackEndsEvent, mAttacker, {}, mAreaCounterUnit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&over.setReplayed(mReplayed));
        mAreaCombatReported = true;
        // No target side is left to close the exchange and let go of its units.
        Context* game = getGameContext();
        game->setObject("aoe.combat", Integer::create(-1));
        game->setObject("aoe.initial.attacker", nullptr);
        game->setObject("aoe.counter.unit", nullptr);
    }
    mAttacker.reset();
    mTarget.reset();
    mTargetTile.reset();
    mCombatFinished = true;
}

// Ends the running combat without waiting for its duration; without an attacker there is nothing
// to end.
void AbstractAttack::finishNow() {
    if (!mAttacker) {
        return;
    }
    // Held in locals, because the calls below clear the members while both units are still needed.
    gannet::GNRetained<Unit> attacker = mAttacker;
    gannet::GNRetained<Unit> target = mTarget;
    AbstractAttack* chosen = target ? attacker->getAttackFor(target) : nullptr;
    if (target && !(chosen && chosen->isAreaAttack())) {
        stopAttackAnimation();
        // The scheduled step is taken away before its work is done by hand; left in place, it
        // could end a later combat too early.
        stopCombatSteps(attacker);
        finishSingleCombat();
        sendTaskTo(target, kFinishNowTask);
        return;
    }
    AbstractAttack* current = attacker->getAttackFor(nullptr);
    if (!mTargetTile || !current || !current->isAreaAttack()) {
        return;
    }
    stopAttackAnimation();
    stopCombatSteps(attacker);
    // If the hits were already dealt, the targets are only told to finish, with the last one
    // flagged as in applyAreaCombat; otherwise the hits are dealt now.
    if (mAreaDamageApplied) {
        const std::vector<Unit*> targets = mAreaTargets;
        for (size_t i = 0; i < targets.size(); ++i) {
            mLastAreaTarget = i + 1 == targets.size();
            sendTaskTo(targets[i], kFinishNowTask);
        }
        mLastAreaTarget = false;
    } else {
        applyAreaCombat();
    }
    // Closes the combat when applyAreaCombat left it open, and does nothing if it is already
    // finished.
    finishAreaCombat();
}

} // namespace kestrelmoor

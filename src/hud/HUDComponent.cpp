/*
 * Builds and runs the status overlay that floats over a unit on the map. init creates the nodes
 * once through buildNodes, then enable hangs them on the map and the unit and subscribes to tasks
 * and game events; disable detaches them again and cleanup also releases them. Two groups share
 * one container, a full one and a compact one, and mCompactShown says which of them the show, hide
 * and blink methods act on. Tasks and events go to a short-lived HUDReactions that is handed this
 * object, while refreshStatus copies the unit's current values into bars, labels and icons.
 * Sprites, bars and labels may be null when their image is missing, so they are checked before
 * use.
 */
#include "src/hud/HUDComponent.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateTo.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNQuadBatchNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/hud/GNColoredProgressTimer.h"
#include "src/hud/HUDReactions.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/object/CombatTaskData.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/NodeContainer.h"
#include "src/object/UnitTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/util/Resolution.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;

// Green fills the health bars and red the preview bars behind them. Pale marks a normal status
// value, kWarning a low one, and black an empty one or the back of a status bar.
constexpr gannet::gnColor3B kGreen{125, 197, 1};
constexpr gannet::gnColor3B kRed{255, 0, 0};
constexpr gannet::gnColor3B kPale{255, 255, 213};
constexpr gannet::gnColor3B kWarning{200, 85, 43};
constexpr gannet::gnColor3B kWhite{255, 255, 255};
constexpr gannet::gnColor3B kBlack{0, 0, 0};

constexpr const char* kHealthBarImage = "gfx/greenBar.PNG";
constexpr const char* kStatusBarImage = "gfx/neutralBar.PNG";
constexpr const char* kDigitsImage = "gfx/numbers.PNG";
// Size of one digit cell at atlas scale 1; makeDigits multiplies both by digitFactor to match the
// loaded image.
constexpr uint32_t kDigitWidth = 6;
constexpr uint32_t kDigitHeight = 9;

constexpr int32_t kOverlayLayer = 15;
// The map's child that holds every unit's overlay, so that they draw in few batches.
constexpr int32_t kOverlayLayerTag = 0x48554431;
// Action tags that let hideOverlay and showOverlay cancel each other's scaling without touching
// other actions on the same group, such as the bobbing.
constexpr int32_t kHideTag = 0;
constexpr int32_t kShowTag = 1;
constexpr int32_t kSettleTag = 2;
constexpr int32_t kCompactPreviewBarTag = 22;
constexpr int32_t kCompactHealthBarTag = 21;
constexpr int32_t kPreviewBarTag = 32;
constexpr int32_t kHealthBarTag = 31;

// The position in this table is the icon index that showActionIcon, supplyIcon and boardingIcon
// work with, so the order has to match the icon constants of the class.
const char* const kActionIconFrames[HUDComponent::kActionIconCount] = {
    "iconAttackActive", "iconSupplyActive",  "iconRepairActive",     "iconCaptureActive", "iconRestockActive",
    "iconBoardActive",  "iconBoardShipActive", "iconBoardBunkerActive", "iconAlertActive"};

// Every task the overlay follows; 111 has no reaction.
constexpr int32_t kSubscribedTasks[] = {
    kUnitCreatedTask, kBecameVisibleTask, kBecameHiddenTask, kUnitPlacedTask, kSelectedTask, kUnselectedTask,
    kMoveTargetChosenTask, kMoveStartedTask, kMoveEndedTask, kRotationPreviewTask, kTurnTask, kTurnFinishedTask,
    kMarkAttackTargetTask, kRemoveMarksTask, kCombatOverTask, kShowPredictionTask, kHidePredictionTask,
    kCombatDeathTask, kMarkSupplyTargetTask, kUnmarkSupplyTargetTask, kSupplyFinishedTask,
    kMarkInteractionTargetTask, kUnmarkInteractionTargetTask, kCapturedTask, kMarkLoadTargetTask,
    kUnmarkLoadTargetTask, kLoadStartsTask, kCarrierChangedTask, kTransportChangedTask, kShowWarningTask,
    kHideWarningTask, kShowOverlayTask, kLoadedIntoTransporterTask, kAircraftChangedTask, kTakeOffTask,
    kRestartBobTask, kStopBobTask, kFortifyNowTask, kCamouflageTask, kButtonOnTask, kPlanClearedTask};

// One game event to listen for and the priority it is registered with.
struct EventRegistration {
    int32_t id;
    int32_t priority;
};

// enable registers each row with the dispatcher; disable needs no list, as it removes the receiver
// as a whole. Only the turn start and the sequence start ask for a priority other than 0.
constexpr EventRegistration kEvents[] = {
    {kTurnBeginsEvent, 100}, {kReplayStartsEvent, 0},     {kReplayFinishedEvent, 0}, {kSequenceStartsEvent, 10},
    {kSequenceEndsEvent, 0}, {kSelectionChangedEvent, 0}, {kAttackStartsEvent, 0},   {kAreaAttackStartsEvent, 0},
    {kSupplyStartsEvent, 0}, {kWheelOpenedEvent, 0},      {kWheelClosedEvent, 0}};

gannet::GNActionInterval* sineInOut(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// Sets the tag and hands the same action back, so that an action can be tagged inside the
// runAction call.
gannet::GNAction* tagged(gannet::GNAction* action, int32_t tag) {
    action->setTag(tag);
    return action;
}

// A maximum of 0 (possible in a level file) gives an empty bar rather than a division by zero.
float percentOf(int32_t value, int32_t maximum) {
    // The cast comes before the division, so fractions survive: 3 of 8 gives 37.5.
    return maximum > 0 ? static_cast<float>(value) * 100.0f / static_cast<float>(maximum) : 0.0f;
}

// A unit without a player counts as "Neutral". The result is appended to frame names, so a neutral
// unit looks for "enemyNeutral" and "triangleFlagNeutral".
std::string factionNameOf(const Unit* unit) {
    return unit->getPlayer() ? unit->getPlayer()->getFactionName() : "Neutral";
}

// Never below 1, because buildNodes divides by it and makeDigits multiplies the cell size by it.
int32_t digitFactor() {
    return std::max(atlasScaleFactor, 1);
}

// Skips a missing parent as well as a missing child, so a status panel without a frame simply
// leaves its icons and bars unattached.
void addIfMade(gannet::GNNode* parent, gannet::GNNode* child, int32_t tag = -1) {
    if (parent && child) {
        parent->addChild(child, 0, tag);
    }
}

} // namespace

// cleanup runs here too, in case nobody called it before; a second run finds the component
// inactive and the members already empty. The map is released last, since the container may still
// hang in a layer that belongs to it.
HUDComponent::~HUDComponent() {
    cleanup();
    mMap.reset();
}

HUDComponent* HUDComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<HUDComponent>(
        [&](HUDComponent* hud) { return hud->init(owner, priority, name, 0); });
}

// Fails when the owner is not a Unit, as the rest of the class reads its values from one. The id
// argument is ignored and 0 is passed on. buildNodes has to come before enable, which positions
// and attaches the nodes made there.
bool HUDComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t /*id*/) {
    auto* unit = dynamic_cast<Unit*>(owner);
    mTypeId = kHudTypeId;
    if (!unit || !Component::init(owner, priority, name, 0)) {
        return false;
    }
    mUnit = unit;
    mMap = HexMap::currentMap;
    mTileMarks.attach(mUnit, mMap.get());
    buildNodes();
    enable();
    return true;
}

// Returns null for an unknown frame and notes its name in mMissingFrames. buildNodes then logs the
// collected names in one line instead of one message per sprite.
gannet::GNSprite* HUDComponent::makeSprite(const std::string& frameName) {
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
    if (!frame) {
        mMissingFrames += (mMissingFrames.empty() ? "" : ", ") + frameName;
        return nullptr;
    }
    return gannet::GNSprite::createWithSpriteFrame(frame);
}

// Makes a horizontal bar anchored at its left end: the midpoint lies on the left edge and only x
// changes with the percentage. A green bar is a health bar and starts visible; a red one is a
// damage preview and stays hidden until startDamageBlink.
GNColoredProgressTimer* HUDComponent::makeBar(const char* image, float y, bool green) {
    GNColoredProgressTimer* bar = GNColoredProgressTimer::create(image);
    if (!bar) {
        return nullptr;
    }
    bar->setType(gannet::kGNProgressTimerTypeBar);
    bar->setMidpoint(GNPoint(0.0f, 0.5f));
    bar->setBarChangeRate(GNPoint(1.0f, 0.0f));
    bar->setPositionY(y);
    bar->setColor(green ? kGreen : kRed);
    bar->setVisible(green);
    return bar;
}

// The image is loaded first so that a missing file ends in a log line and a null label. With a
// factor of 2 the cells are 12 by 18, and callers scale the label by 1/factor to get back to 6 by
// 9.
gannet::GNLabelAtlas* HUDComponent::makeDigits() {
    if (!gannet::GNTextureCache::sharedTextureCache()->addImage(kDigitsImage)) {
        gannet::gnLogError("HUDComponent: no digits %s, left out of the overlay", kDigitsImage);
        return nullptr;
    }
    const auto factor = static_cast<uint32_t>(digitFactor());
    return gannet::GNLabelAtlas::create("00", kDigitsImage, kDigitWidth * factor, kDigitHeight * factor, '0');
}

// Fills the three members of one status value: icon, dark back bar and pale front bar. Only the
// fixed y, scale and colours are set here; the x positions depend on the columns in use and come
// later from placeStatusIcon and refreshBar.
void HUDComponent::buildStatusTrio(const char* iconFrame, gannet::GNRetained<gannet::GNSprite>& icon,
                                   gannet::GNRetained<GNColoredProgressTimer>& backBar,
                                   gannet::GNRetained<GNColoredProgressTimer>& bar) {
    icon = makeSprite(iconFrame);
    if (icon) {
        icon->setAnchorPoint(GNPoint(0.0f, 0.5f));
        icon->setPositionY(6.25f);
        icon->setColor(kWhite);
    }
    // Both bars are built alike so that they cover each other exactly; only the colour differs,
    // chosen by comparing the address with the front bar's.
    for (auto* held : {&bar, &backBar}) {
        GNColoredProgressTimer* made = GNColoredProgressTimer::create(kStatusBarImage);
        if (made) {
            made->setAnchorPoint(GNPoint(0.0f, 0.5f));
            made->setPositionY(6.0f);
            made->setScale(0.4f);
            made->setType(gannet::kGNProgressTimerTypeBar);
            made->setMidpoint(GNPoint(0.0f, 0.5f));
            made->setBarChangeRate(GNPoint(1.0f, 0.0f));
            made->setColor(held == &bar ? kPale : kBlack);
        }
        *held = made;
    }
}

// Decides which status values the unit has. With carrierHasSupplies a carrier counts as having
// supplies even without a supply component: buildNodes passes true to get the nodes made,
// refreshStatus passes false because it reads the component. Occupyable units and carriers get no
// cargo slots.
HUDComponent::StatusKinds HUDComponent::statusKinds(bool carrierHasSupplies) const {
    StatusKinds kinds;
    kinds.fuel = mUnit->usesFuel();
    kinds.ammo = mUnit->getAttackHandler() != nullptr;
    kinds.supplies = mUnit->getSupplyComponent() || (carrierHasSupplies && mUnit->isCarrier());
    kinds.aircraft = mUnit->getAirplaneComponent() != nullptr;
    kinds.slots = mUnit->getTransportComponent() && !mUnit->isOccupyable() && !mUnit->isCarrier();
    return kinds;
}

// Creates the nodes and puts them together but attaches nothing to the map or the unit; that is
// left to enable. Only the status nodes the unit's kinds call for are made, so the others stay
// null.
void HUDComponent::buildNodes() {
    const std::string faction = factionNameOf(mUnit);
    const float factor = static_cast<float>(digitFactor());

    mTriangle = makeSprite("triangle");
    mShotTriangle = makeSprite("triangleShot");
    if (mShotTriangle) {
        mShotTriangle->setVisible(false);
    }
    mEnemyBadge = makeSprite("enemy" + faction);
    mFactionFlag = makeSprite("triangleFlag" + faction);

    mHealthBar = makeBar(kHealthBarImage, 7.2f, true);
    mPreviewBar = makeBar(kHealthBarImage, 7.2f, false);
    mCompactHealthBar = makeBar(kHealthBarImage, -1.2f, true);
    mCompactPreviewBar = makeBar(kHealthBarImage, -1.2f, false);

    mActionPointsLabel = makeDigits();
    if (mActionPointsLabel) {
        // Undoes the enlarged digit cells, so the label has the same size at any atlas scale.
        mActionPointsLabel->setScale(1.0f / factor);
        mActionPointsLabel->setAnchorPoint(GNPoint(0.5f, 0.5f));
        mActionPointsLabel->setVisible(mUnit->getMaxActionPoints() != 0);
    }

    mSmallWings = makeSprite("smallWings");
    if (mSmallWings) {
        mSmallWings->setPositionY(0.3f);
    }

    // The panel frame depends on how many status values share it: more than one takes the wider
    // variant. The aircraft countdown is not counted, just as refreshStatus leaves it out when
    // choosing its column table.
    const StatusKinds kinds = statusKinds(true);
    const int32_t columns = int32_t(kinds.ammo) + int32_t(kinds.fuel) + int32_t(kinds.supplies) + int32_t(kinds.slots);
    mStatusPanel = makeSprite(columns > 1 ? "triangleExtention2" : "triangleExtention1");
    if (mStatusPanel) {
        mStatusPanel->setAnchorPoint(GNPoint(0.5f, 0.0f));
        mStatusPanel->setPositionY(9.8f);
    }

    mLeftWing = makeSprite("wing");
    if (mLeftWing) {
        // Anchors outside the sprite push the wings apart from their position: the left one sits
        // to the left of it, the right one is a flipped copy mirrored to the right.
        mLeftWing->setAnchorPoint(GNPoint(1.2f, -0.2f));
    }
    mRightWing = makeSprite("wing");
    if (mRightWing) {
        mRightWing->setFlipX(true);
        mRightWing->setAnchorPoint(GNPoint(-0.2f, -0.2f));
    }

    if (kinds.supplies) {
        buildStatusTrio("supplies icon", mSuppliesIcon, mSuppliesBackBar, mSuppliesBar);
    }
    if (kinds.ammo) {
        buildStatusTrio("ammo icon", mAmmoIcon, mAmmoBackBar, mAmmoBar);
        mAttackMarker = makeSprite("attackLeft");
        if (mAttackMarker) {
            mAttackMarker->setAnchorPoint(GNPoint(0.5f, 0.5f));
            mAttackMarker->setPositionY(-8.0f);
        }
    }
    if (kinds.fuel) {
        buildStatusTrio("fuel icon", mFuelIcon, mFuelBackBar, mFuelBar);
    }
    if (kinds.slots) {
        const int32_t capacity = mUnit->getTransportComponent()->getCapacity();
        for (size_t i = 0; i < mSlotIcons.size(); ++i) {
            mSlotIcons[i] = makeSprite("slot icon");
            if (mSlotIcons[i]) {
                mSlotIcons[i]->setAnchorPoint(GNPoint(0.5f, 0.5f));
                mSlotIcons[i]->setPositionY(6.25f);
                mSlotIcons[i]->setColor(kPale);
                // Slot icons beyond the transport's capacity stay hidden. With a capacity of 2,
                // icons 0 and 1 are visible and icon 2 is not.
                mSlotIcons[i]->setVisible(static_cast<int32_t>(i) < capacity);
            }
        }
    }
    if (kinds.aircraft) {
        mCountdownIcon = makeSprite("countdown icon");
        if (mCountdownIcon) {
            mCountdownIcon->setAnchorPoint(GNPoint(0.0f, 0.5f));
            mCountdownIcon->setPositionY(6.25f);
            mCountdownIcon->setColor(kPale);
        }
        mPlaneTurnsLabel = makeDigits();
        if (mPlaneTurnsLabel) {
            mPlaneTurnsLabel->setColor(kPale);
            // The countdown is drawn at 80 percent of the normal digit size, after dividing out
            // the atlas factor: 0.8 / 2 = 0.4 for a factor of 2.
            mPlaneTurnsLabel->setScale(0.8f / factor);
            const gannet::GNSize size = mPlaneTurnsLabel->getContentSize();
            mPlaneTurnsLabel->setContentSize(gannet::GNSize(size.width / factor, size.height / factor));
            mPlaneTurnsLabel->setAnchorPoint(GNPoint(0.0f, 0.5f));
            mPlaneTurnsLabel->setPositionY(6.25f);
        }
    }

    for (int32_t i = 0; i < kActionIconCount; ++i) {
        mActionIcons[i] = makeSprite(kActionIconFrames[i]);
        if (mActionIcons[i]) {
            mActionIcons[i]->setVisible(false);
        }
    }

    const gannet::GNSize unitSize = mUnit->getContentSize();
    const float triangleHeight = mTriangle ? mTriangle->getContentSize().height : 0.0f;
    // Resting height of both groups above the unit's origin. A unit 100 high with a triangle 20
    // high gives 75 + 10 = 85, or 60 + 10 = 70 when its footprint is larger than one tile. The
    // bobbing starts from this height and returns to it.
    mRestHeight = unitSize.height * (mUnit->getFootprintSize() > 1 ? 0.6f : 0.75f) + triangleHeight * 0.5f;
    const GNPoint groupPosition(unitSize.width * 0.5f, mRestHeight);

    mCompactGroup = gannet::GNNode::create();
    mCompactGroup->setPosition(groupPosition);
    // The preview bar is added before the health bar, in this group and in the full one, so that
    // the health bar covers it until a damage preview shortens the health bar.
    addIfMade(mCompactGroup, mEnemyBadge);
    addIfMade(mCompactGroup, mCompactPreviewBar, kCompactPreviewBarTag);
    addIfMade(mCompactGroup, mCompactHealthBar, kCompactHealthBarTag);

    mFullGroup = gannet::GNNode::create();
    mFullGroup->setPosition(groupPosition);
    for (gannet::GNNode* child : std::initializer_list<gannet::GNNode*>{
             mSmallWings, mFactionFlag, mLeftWing, mRightWing, mTriangle, mShotTriangle}) {
        addIfMade(mFullGroup, child);
    }
    addIfMade(mFullGroup, mPreviewBar, kPreviewBarTag);
    addIfMade(mFullGroup, mHealthBar, kHealthBarTag);
    addIfMade(mFullGroup, mActionPointsLabel);
    addIfMade(mFullGroup, mAttackMarker);
    addIfMade(mFullGroup, mStatusPanel);

    // Clearing the list after the report keeps old names out of a later one.
    if (!mMissingFrames.empty()) {
        gannet::gnLogError("HUDComponent: frames missing, left out of the overlay: %s", mMissingFrames.c_str());
        mMissingFrames.clear();
    }

    mContainer = NodeContainer::create(mUnit, kOverlayLayer);
    mContainer->addChild(mFullGroup);
    mContainer->addChild(mCompactGroup);

    // Each back bar is listed before its front bar so that the dark one lies underneath. Entries
    // the unit has no use for are null and are skipped by addIfMade.
    for (gannet::GNNode* child : std::initializer_list<gannet::GNNode*>{
             mSuppliesIcon, mSuppliesBackBar, mSuppliesBar, mSlotIcons[0], mSlotIcons[1], mSlotIcons[2], mAmmoIcon,
             mAmmoBackBar, mAmmoBar, mFuelIcon, mFuelBackBar, mFuelBar, mCountdownIcon, mPlaneTurnsLabel}) {
        addIfMade(mStatusPanel, child);
    }
}

// Finds the shared layer by its tag and creates it on first use, so the first unit that needs it
// adds it to the map and later units reuse it. Null without a map, in which case the container
// stays unattached.
gannet::GNNode* HUDComponent::overlayLayer() const {
    if (!mMap) {
        return nullptr;
    }
    gannet::GNNode* layer = mMap->getChildByTag(kOverlayLayerTag);
    if (!layer) {
        layer = gannet::GNQuadBatchNode::create();
        mMap->addChild(layer, mMap->getZOrderAtMapPosition(0, 0, kOverlayLayer), kOverlayLayerTag);
    }
    return layer;
}

// An endless two-second cycle, one second up and one second down. The lift is a fifth of the
// triangle's height, so 20 gives 4. Both targets are absolute positions, so the group must rest at
// half the unit's width and mRestHeight. Needs buildNodes to have set mRestHeight.
gannet::GNRepeatForever* HUDComponent::makeBobAction() const {
    const float x = mUnit->getContentSize().width * 0.5f;
    const float lift = mTriangle ? mTriangle->getContentSize().height * 0.2f : 0.0f;
    return gannet::GNRepeatForever::create(
        gannet::GNSequence::create(sineInOut(gannet::GNMoveTo::create(1.0f, GNPoint(x, mRestHeight + lift))),
                                   sineInOut(gannet::GNMoveTo::create(1.0f, GNPoint(x, mRestHeight))), nullptr));
}

// Attaches the overlay and starts listening. The check on mActive keeps a second call from
// subscribing twice and from adding nodes that already have a parent.
void HUDComponent::enable() {
    if (mActive || !mUnit) {
        return;
    }
    for (const int32_t taskId : kSubscribedTasks) {
        mUnit->subscribeTask(taskId, this);
    }
    const gannet::GNSize unitSize = mUnit->getContentSize();
    // The action icons hang on the unit itself and not in the container, so hiding the overlay
    // leaves them alone. They start at opacity 0 because showActionIcon fades them in from there.
    for (auto& icon : mActionIcons) {
        if (icon) {
            icon->setPosition(GNPoint(unitSize.width * 0.5f, unitSize.height * 0.5f));
            icon->setOpacity(0);
            mUnit->addChild(icon);
        }
    }
    if (gannet::GNNode* layer = overlayLayer()) {
        mContainer->setPosition(mMap->getTilePosition(0, 0));
        layer->addChild(mContainer);
    }
    mBobAction = makeBobAction();

    Component::enable();
    // The two calls bring both groups into a known state. Starting from the full group, the first
    // hides it and shows the compact one, the second swaps them back, which leaves the compact
    // group collapsed and hidden. The container must have its parent by now, since showing and
    // hiding do nothing without one.
    mCompactShown = false;
    showCompactGroup(0.0f);
    showFullGroup(0.0f);
    // closeStatusPanel returns at once while mPanelOpen is false, so the panel is opened first.
    // The immediate close then sets the folded pose that the opening animation starts from.
    mPanelOpen = false;
    openStatusPanel(0.0f);
    closeStatusPanel(0.0f);
    setHealthBars(2);

    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const EventRegistration& event : kEvents) {
        dispatcher->addReceiver(this, event.id, event.priority);
    }
}

// Reverses enable but keeps the nodes, so the component can be enabled again; only cleanup
// releases them. Does nothing when inactive.
void HUDComponent::disable() {
    if (!mActive) {
        return;
    }
    for (const int32_t taskId : kSubscribedTasks) {
        mUnit->removeTaskHandlerForId(this, taskId);
    }
    mContainer->stopAllActions();
    mContainer->removeFromParentAndCleanup(true);
    // These icons are children of the unit, so removing the container does not take them along.
    for (auto& icon : mActionIcons) {
        if (icon) {
            icon->stopAllActions();
            icon->removeFromParentAndCleanup(true);
        }
    }
    Component::disable();
    if (mBobbing && mBobAction) {
        mFullGroup->stopAction(mBobAction);
    }
    // enable builds a new bob action from the unit's size at that time.
    mBobAction.reset();
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

void HUDComponent::cleanup() {
    // The container draws through the unit, which must not go first.
    disable();
    // disable leaves early when the component is inactive, so the receiver is removed here in
    // either case.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    for (auto& icon : mActionIcons) {
        icon.reset();
    }
    // With the container gone, handleTask no longer passes tasks on to the reactions.
    mContainer.reset();
    mFullGroup.reset();
    mCompactGroup.reset();
    for (auto* held : {&mTriangle, &mShotTriangle, &mAttackMarker, &mFactionFlag, &mSmallWings, &mStatusPanel,
                       &mSuppliesIcon, &mCountdownIcon, &mAmmoIcon, &mFuelIcon, &mLeftWing, &mRightWing,
                       &mEnemyBadge, &mSlotIcons[0], &mSlotIcons[1], &mSlotIcons[2]}) {
        held->reset();
    }
    for (auto* held : {&mHealthBar, &mPreviewBar, &mSuppliesBar, &mSuppliesBackBar, &mAmmoBar, &mAmmoBackBar,
                       &mFuelBar, &mFuelBackBar, &mCompactHealthBar, &mCompactPreviewBar}) {
        held->reset();
    }
    mActionPointsLabel.reset();
    mPlaneTurnsLabel.reset();
    mBobAction.reset();
}

// Null for an index out of range as well as for an icon whose frame was missing. This lets the -1
// from supplyIcon pass through showActionIcon and hideActionIcon without effect.
gannet::GNSprite* HUDComponent::getActionIcon(int32_t index) const {
    return index >= 0 && index < kActionIconCount ? mActionIcons[index].get() : nullptr;
}

gannet::GNSprite* HUDComponent::getSlotIcon(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(mSlotIcons.size()) ? mSlotIcons[index].get() : nullptr;
}

// The group that showing and hiding act on. Change mCompactShown only between hiding the old group
// and showing the new one, as showCompactGroup and showFullGroup do.
gannet::GNNode* HUDComponent::currentGroup() const {
    return mCompactShown ? mCompactGroup.get() : mFullGroup.get();
}

// Shrinks the current group and then makes it invisible; a duration of exactly 0 does so at once.
// Does nothing while the container is not attached.
void HUDComponent::hideOverlay(float duration) {
    gannet::GNNode* group = currentGroup();
    if (!group || !mContainer || !mContainer->getParent()) {
        return;
    }
    // Both tags are stopped, because a show still running would work against the new scaling.
    // stopAllActions would also end the bobbing, which runs on the full group.
    group->stopActionByTag(kHideTag);
    group->stopActionByTag(kShowTag);
    if (duration == 0.0f) {
        group->setScaleX(0.0f);
        group->setScaleY(0.5f);
        group->setVisible(false);
        return;
    }
    group->runAction(tagged(gannet::GNSequence::create(sineInOut(gannet::GNScaleTo::create(duration, 0.0f, 0.5f)),
                                                       gannet::GNHide::create(), nullptr),
                            kHideTag));
}

// Counterpart of hideOverlay, with one more condition: mSuppressed blocks showing but not hiding.
void HUDComponent::showOverlay(float duration) {
    gannet::GNNode* group = currentGroup();
    if (!group || !mContainer || !mContainer->getParent() || mSuppressed) {
        return;
    }
    group->stopActionByTag(kHideTag);
    group->stopActionByTag(kShowTag);
    // Has to come before the scaling, since a finished hide leaves the group invisible. The stop
    // above also drops a pending hide, whose last step would make the group vanish again.
    group->setVisible(true);
    if (duration == 0.0f) {
        group->setScale(1.0f);
        return;
    }
    group->runAction(tagged(sineInOut(gannet::GNScaleTo::create(duration, 1.0f)), kShowTag));
}

// The order matters: hideOverlay and showOverlay both ask currentGroup, so the flag changes
// between them. It changes even when showing is refused, so a later showOverlay brings up the
// right group.
void HUDComponent::showCompactGroup(float duration) {
    if (mCompactShown) {
        return;
    }
    hideOverlay(duration);
    mCompactShown = true;
    showOverlay(duration);
}

void HUDComponent::showFullGroup(float duration) {
    if (!mCompactShown) {
        return;
    }
    hideOverlay(duration);
    mCompactShown = false;
    showOverlay(duration);
}

void HUDComponent::startBobbing() {
    if (mBobbing) {
        return;
    }
    mBobbing = true;
    if (!mBobAction) {
        mBobAction = makeBobAction();
        return;
    }
    mFullGroup->runAction(mBobAction);
}

// Stops the bob wherever it happens to be. Animated, the group eases back to its resting place in
// half a second; otherwise it is put there at once.
void HUDComponent::stopBobbing(bool animated) {
    if (!mBobbing) {
        return;
    }
    mBobbing = false;
    if (mBobAction) {
        mFullGroup->stopAction(mBobAction);
    }
    if (animated) {
        const GNPoint rest(mUnit->getContentSize().width * 0.5f, mRestHeight);
        mFullGroup->runAction(tagged(gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(0.5f, rest)), kSettleTag));
    } else {
        // Setting y is enough, because both ends of the bob share the same x.
        mFullGroup->setPositionY(mRestHeight);
    }
}

// Fades the icon in and lets it pulse between 85 and 100 percent in a two-second cycle until
// hideActionIcon stops it.
void HUDComponent::showActionIcon(int32_t index) {
    gannet::GNSprite* icon = getActionIcon(index);
    if (!icon) {
        return;
    }
    // Ends a fade-out still under way, whose final hide would otherwise remove the icon again, and
    // keeps repeated calls from stacking pulses.
    icon->stopAllActions();
    icon->setVisible(true);
    icon->runAction(gannet::GNFadeTo::create(0.3f, 255));
    icon->runAction(gannet::GNRepeatForever::create(
        gannet::GNSequence::create(sineInOut(gannet::GNScaleTo::create(1.0f, 0.85f)),
                                   sineInOut(gannet::GNScaleTo::create(1.0f, 1.0f)), nullptr)));
}

void HUDComponent::hideActionIcon(int32_t index) {
    gannet::GNSprite* icon = getActionIcon(index);
    if (!icon) {
        return;
    }
    icon->stopAllActions();
    icon->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(0.3f, 0), gannet::GNHide::create(), nullptr));
}

// Swaps the frames of the existing sprites to match the unit's current player, so their place,
// scale and running actions stay. If the new faction has no frame, the old picture remains.
void HUDComponent::updateFactionFlags() {
    if (!mUnit) {
        return;
    }
    const std::string faction = factionNameOf(mUnit);
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    if (gannet::GNSpriteFrame* badge = cache->spriteFrameByName(("enemy" + faction).c_str()); badge && mEnemyBadge) {
        mEnemyBadge->setDisplayFrame(badge);
    }
    if (gannet::GNSpriteFrame* flag = cache->spriteFrameByName(("triangleFlag" + faction).c_str());
        flag && mFactionFlag) {
        mFactionFlag->setDisplayFrame(flag);
    }
}

// Unfolds the panel, raises the flag and swings the wings out. A duration of 0 sets the final pose
// directly; otherwise the pieces run as overlapping actions.
void HUDComponent::openStatusPanel(float duration) {
    if (mPanelOpen) {
        return;
    }
    mPanelOpen = true;
    // A closing animation may still be running; its last steps would hide the panel and the wings
    // just after they were opened.
    for (gannet::GNNode* node : std::initializer_list<gannet::GNNode*>{mStatusPanel, mFactionFlag, mLeftWing, mRightWing}) {
        if (node) {
            node->stopAllActions();
        }
    }
    if (mStatusPanel) {
        mStatusPanel->setVisible(true);
    }
    // x1 is the outer turning point of the swing and x2 the final place. The right wing uses the
    // left one's values with the sign reversed.
    struct WingPose {
        gannet::GNSprite* wing;
        float x1;
        float x2;
    };
    const WingPose wings[] = {{mLeftWing, -12.9f, 8.6f}, {mRightWing, 12.9f, -8.6f}};
    if (duration == 0.0f) {
        if (mStatusPanel) {
            mStatusPanel->setScale(1.0f);
        }
        if (mFactionFlag) {
            mFactionFlag->setPosition(GNPoint(0.0f, 19.5f));
        }
        for (const WingPose& pose : wings) {
            if (pose.wing) {
                pose.wing->setVisible(true);
                pose.wing->setPosition(GNPoint(pose.x2, 8.55f));
                pose.wing->setOpacity(255);
                pose.wing->setRotation(0.0f);
            }
        }
        return;
    }
    if (mStatusPanel) {
        mStatusPanel->runAction(sineInOut(gannet::GNScaleTo::create(duration, 1.0f)));
    }
    if (mFactionFlag) {
        mFactionFlag->runAction(sineInOut(gannet::GNMoveTo::create(1.5f * duration, GNPoint(0.0f, 19.5f))));
    }
    // A wing waits 0.75 of the duration and then makes two moves of 1.25 each, while the fade
    // lasts 2.5 and so ends with the second move. For a duration of 0.2 that is 0.15 of waiting
    // plus 0.25 and 0.25, done at 0.65.
    const float swing = 1.25f * duration;
    for (const WingPose& pose : wings) {
        if (!pose.wing) {
            continue;
        }
        pose.wing->runAction(gannet::GNSequence::create(
            gannet::GNDelayTime::create(0.75f * duration), gannet::GNShow::create(),
            gannet::GNSpawn::create(
                gannet::GNSequence::create(
                    gannet::GNEaseSineIn::create(gannet::GNMoveTo::create(swing, GNPoint(pose.x1, 5.9f))),
                    gannet::GNSpawn::create(gannet::GNEaseSineOut::create(gannet::GNRotateTo::create(swing, 0.0f)),
                                            sineInOut(gannet::GNMoveTo::create(swing, GNPoint(pose.x2, 8.55f))),
                                            nullptr),
                    nullptr),
                gannet::GNFadeTo::create(2.5f * duration, 255), nullptr),
            nullptr));
    }
}

// Plays the opening backwards: the wings fold away first, then the panel collapses and the flag
// comes down. For a duration of 0.2 the wings are gone at 0.4 and the panel at 0.6.
void HUDComponent::closeStatusPanel(float duration) {
    if (!mPanelOpen) {
        return;
    }
    mPanelOpen = false;
    for (gannet::GNNode* node : std::initializer_list<gannet::GNNode*>{mStatusPanel, mFactionFlag, mLeftWing, mRightWing}) {
        if (node) {
            node->stopAllActions();
        }
    }
    struct WingPose {
        gannet::GNSprite* wing;
        float x1;
        float rotation;
        float x2;
    };
    const WingPose wings[] = {{mLeftWing, -12.9f, 78.0f, -8.6f}, {mRightWing, 12.9f, -78.0f, 8.6f}};
    if (duration == 0.0f) {
        if (mStatusPanel) {
            mStatusPanel->setVisible(false);
            // Full width and no height is the pose from which openStatusPanel scales the panel up
            // again.
            mStatusPanel->setScaleX(1.0f);
            mStatusPanel->setScaleY(0.0f);
        }
        if (mFactionFlag) {
            mFactionFlag->setPosition(GNPoint(0.0f, 7.0f));
        }
        for (const WingPose& pose : wings) {
            if (pose.wing) {
                pose.wing->setVisible(false);
                pose.wing->setPosition(GNPoint(pose.x2, -14.75f));
                pose.wing->setRotation(pose.rotation);
                pose.wing->setOpacity(0);
            }
        }
        return;
    }
    if (mStatusPanel) {
        // The wait of two durations matches the two moves of the wings, so the panel stays until
        // they have folded.
        mStatusPanel->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(2.0f * duration),
                                                           sineInOut(gannet::GNScaleTo::create(duration, 1.0f, 0.0f)),
                                                           gannet::GNHide::create(), nullptr));
    }
    if (mFactionFlag) {
        mFactionFlag->runAction(gannet::GNSequence::create(
            gannet::GNDelayTime::create(2.0f * duration),
            sineInOut(gannet::GNMoveTo::create(duration, GNPoint(0.0f, 7.0f))), nullptr));
    }
    for (const WingPose& pose : wings) {
        if (!pose.wing) {
            continue;
        }
        pose.wing->runAction(gannet::GNSequence::create(
            gannet::GNSpawn::create(
                gannet::GNSequence::create(
                    gannet::GNSpawn::create(sineInOut(gannet::GNMoveTo::create(duration, GNPoint(pose.x1, 4.425f))),
                                            gannet::GNEaseSineIn::create(gannet::GNRotateTo::create(duration, pose.rotation)),
                                            nullptr),
                    gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(duration, GNPoint(pose.x2, -14.75f))),
                    nullptr),
                gannet::GNFadeTo::create(2.0f * duration, 0), nullptr),
            gannet::GNHide::create(), nullptr));
    }
}

// Sets the health and preview bars of both groups to the unit's real health. A living unit shows
// at least the given minimum: 1 of 100 health with a minimum of 4 gives 4 percent, while 0 health
// stays at 0.
void HUDComponent::setHealthBars(int32_t minimum) {
    float percent = percentOf(mUnit->getHealth(), mUnit->getMaxHealth());
    if (percent > 0.0f) {
        percent = std::max(percent, static_cast<float>(minimum));
    }
    for (GNColoredProgressTimer* bar : {mHealthBar.get(), mPreviewBar.get(), mCompactHealthBar.get(),
                                        mCompactPreviewBar.get()}) {
        if (bar) {
            bar->setPercentage(percent);
        }
    }
}

// Places and fills one status value. It takes the x position from the icon, so placeStatusIcon
// must run first: an icon at 17 with a width of 10 puts both bars at 17 + 13 = 30.
void HUDComponent::refreshBar(GNColoredProgressTimer* back, GNColoredProgressTimer* bar, gannet::GNSprite* icon,
                              int32_t value, int32_t maximum, bool warning) {
    if (back) {
        back->setColor(kBlack);
        back->setPercentage(100.0f);
        if (icon) {
            back->setPositionX(icon->getPositionX() + icon->getContentSize().width * 1.3f);
        }
    }
    if (bar) {
        // An empty value turns black even if the warning is set; the warning colour is for what is
        // low but not yet used up.
        bar->setColor(value == 0 ? kBlack : (warning ? kWarning : kPale));
        if (back) {
            bar->setPositionX(back->getPositionX());
        }
        bar->setPercentage(percentOf(value, maximum));
    }
}

// Column 1 lies to the right, 0 in the middle and -1 to the left; another value puts the icon at x
// 0. A label follows its icon at 1.15 icon widths.
void HUDComponent::placeStatusIcon(gannet::GNLabelAtlas* label, gannet::GNSprite* icon, int32_t column,
                                   bool twoColumns) {
    if (!icon) {
        return;
    }
    // Columns 1, 0, -1 without a label, beside a one-digit label, beside a longer one.
    static constexpr float kTwoColumns[3][3] = {{33, 42, 33}, {17, 27, 17}, {9, 9, 9}};
    // The row is 1 - column, the entry in it depends on the label. Column 1 beside a one-digit
    // label in the one-column table reads row 0, entry 1, which is 31.
    static constexpr float kOneColumn[3][3] = {{25, 31, 25}, {17, 23, 17}, {11, 11, 11}};
    float x = 0.0f;
    if (column >= -1 && column <= 1) {
        const int32_t labelKind = !label ? 0 : (std::strlen(label->getString()) == 1 ? 1 : 2);
        x = (twoColumns ? kTwoColumns : kOneColumn)[1 - column][labelKind];
    }
    icon->setPositionX(x);
    if (label) {
        label->setPositionX(x + icon->getContentSize().width * 1.15f);
    }
}

// Spreads up to three slot icons from a first one: to the left from column 1, to the right from
// column -1, and centred in column 0. The count is capped at the number of icons that exist.
void HUDComponent::placeSlotIcons(int32_t count, int32_t column, bool twoColumns) {
    count = std::min(count, static_cast<int32_t>(mSlotIcons.size()));
    gannet::GNSprite* first = mSlotIcons[0].get();
    if (count < 1 || !first) {
        return;
    }
    placeStatusIcon(nullptr, first, column, twoColumns);
    const float width = first->getContentSize().width;
    float x = first->getPositionX();
    if (column == 1) {
        x += 12.0f;
    }
    x += static_cast<float>(column + 1) * 0.5f * width;
    // Moves the first icon back by half the row and then lays the rest out to the right, as in
    // column -1. Three icons 10 wide in the two-column table start at 17 + 5 - 10.5 = 11.5 and
    // follow at 22 and 32.5, centred on 22.
    if (column == 0) {
        x -= static_cast<float>(count - 1) * (width + 0.5f) * 0.5f;
        column = -1;
    }
    first->setPositionX(x);
    for (int32_t i = 1; i < count; ++i) {
        if (mSlotIcons[i]) {
            mSlotIcons[i]->setPositionX(x - static_cast<float>(column * i) * (width + 0.5f));
        }
    }
}

// Brings the overlay in line with the unit's current values. Columns are shared out by which
// values the unit has, so a change to one placement has to be checked against the others.
void HUDComponent::refreshStatus() {
    setHealthBars(4);
    if (mActionPointsLabel) {
        mActionPointsLabel->setString(std::to_string(mUnit->getActionPoints()).c_str());
    }
    // Without the carrier exception, kinds.supplies means there is a supply component, which the
    // supplies branch reads without a further check.
    const StatusKinds kinds = statusKinds(false);
    const bool twoColumns = int32_t(kinds.fuel) + int32_t(kinds.ammo) + int32_t(kinds.supplies) + int32_t(kinds.slots) > 1;

    if (kinds.fuel) {
        placeStatusIcon(nullptr, mFuelIcon, kinds.supplies || kinds.ammo || kinds.slots ? -1 : 0, twoColumns);
        const int32_t fuel = mUnit->getFuel();
        const int32_t maximum = mUnit->getMaxFuel();
        // Low means a fifth or less: 10 of 50 warns, 11 of 50 does not. A maximum of 0 or below
        // counts as low and avoids the division.
        const bool low = maximum <= 0 || static_cast<float>(fuel) / static_cast<float>(maximum) <= 0.2f;
        refreshBar(mFuelBackBar, mFuelBar, mFuelIcon, fuel, maximum, low);
    } else if (kinds.aircraft) {
        const int32_t turns = mUnit->getAirplaneComponent()->getPlaneTurns();
        if (mPlaneTurnsLabel) {
            mPlaneTurnsLabel->setString(std::to_string(turns).c_str());
            mPlaneTurnsLabel->setColor(turns > 0 ? kPale : kWarning);
        }
        // The countdown takes the place of the fuel bar, in the same left column, for aircraft
        // that use no fuel. The text is set before this because its length picks the position.
        placeStatusIcon(mPlaneTurnsLabel, mCountdownIcon, -1, twoColumns);
    }

    if (kinds.ammo) {
        AttackHandlerComponent* handler = mUnit->getAttackHandler();
        // Right of fuel or the countdown, left when only supplies are beside it, otherwise in the
        // middle or, next to cargo slots, the middle as well.
        placeStatusIcon(nullptr, mAmmoIcon, kinds.fuel || kinds.aircraft ? 1 : (kinds.supplies ? -1 : 0), twoColumns);
        refreshBar(mAmmoBackBar, mAmmoBar, mAmmoIcon, handler->getAmmo(), handler->getMaxAmmo(), handler->getAmmo() <= 1);
        if (handler->getAttacksLeft() > 0) {
            if (mAttackMarker) {
                mAttackMarker->setVisible(true);
            }
            if (mShotTriangle) {
                mShotTriangle->stopAllActions();
                mShotTriangle->setVisible(false);
            }
        } else {
            // The fade starts only while the triangle is hidden, so repeated refreshes with no
            // attacks left do not restart it.
            if (mShotTriangle && !mShotTriangle->isVisible()) {
                mShotTriangle->setOpacity(0);
                mShotTriangle->runAction(gannet::GNSequence::create(gannet::GNShow::create(),
                                                                    gannet::GNFadeTo::create(0.5f, 255), nullptr));
            }
            if (mAttackMarker) {
                mAttackMarker->setVisible(false);
            }
        }
    }

    if (kinds.supplies) {
        const SupplyComponent* supply = mUnit->getSupplyComponent();
        placeStatusIcon(nullptr, mSuppliesIcon, kinds.fuel || kinds.ammo || kinds.aircraft ? 1 : 0, twoColumns);
        refreshBar(mSuppliesBackBar, mSuppliesBar, mSuppliesIcon, supply->getSupplyLoad(), supply->getMaxSupplyLoad(),
                   supply->getSupplyLoad() <= 1);
    } else if (kinds.slots) {
        const TransportComponent* transport = mUnit->getTransportComponent();
        const auto loaded = static_cast<int32_t>(transport->getLoadedCount());
        for (int32_t i = 0; i < static_cast<int32_t>(mSlotIcons.size()); ++i) {
            if (mSlotIcons[i]) {
                mSlotIcons[i]->setColor(i < loaded ? kPale : kBlack);
            }
        }
        // With fuel or a countdown on the left, slots go to the middle if ammo takes the right and
        // to the right if it does not. With ammo alone they go left, and on their own they stay in
        // the middle.
        const int32_t column = kinds.fuel || kinds.aircraft ? (kinds.ammo ? 0 : 1) : (kinds.ammo ? -1 : 0);
        placeSlotIcons(transport->getCapacity(), column, twoColumns);
    }

    // The warning goes through the unit as a task, so other subscribers hear it too and this
    // component reacts through its own subscription. The hiding task is sent only while the alert
    // icon is visible, not on each refresh.
    if (mUnit->needsSupplyWarning()) {
        TaskData alert(kShowWarningTask, 0, 0);
        mUnit->sendTask(&alert);
    } else if (mActionIcons[kAlertIcon] && mActionIcons[kAlertIcon]->isVisible()) {
        TaskData alert(kHideWarningTask, 0, 0);
        mUnit->sendTask(&alert);
    }
    if (!isOwnedByActivePlayer()) {
        showCompactGroup(0.0f);
    }
    // Must come after the switch to the compact group, which makes a group visible again; a unit
    // inside a transporter shows no overlay.
    if (mUnit->getTransporter()) {
        hideOverlay(0.0f);
    }
}

bool HUDComponent::isOwnedByActivePlayer() const {
    return mUnit->isOwnedByActivePlayer();
}

// True while nobody at the device is choosing the moves: during a replay, or while a computer
// player has its turn.
bool HUDComponent::isObserving() const {
    if (ActionRecorder::isReplaying()) {
        return true;
    }
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    return active && active->isComputer();
}

// Chooses the boarding icon from this unit and the selected one, which must not be null. The
// bunker test comes first, so it wins if either unit is occupyable, even when this unit is also a
// carrier.
int32_t HUDComponent::boardingIcon(const Unit* selected) const {
    if (mUnit->isOccupyable() || selected->isOccupyable()) {
        return kBoardBunkerIcon;
    }
    if (mUnit->isCarrier() || (mUnit->getShipComponent() && mUnit->getTransportComponent())) {
        return kBoardShipIcon;
    }
    return kBoardIcon;
}

// Returns -1 when the task names no supplier. The supply component's id serves as index into the
// template's supplies and is checked against both ends; a record that repairs but gives neither
// ammo nor fuel gets the repair icon, the rest the supply icon.
int32_t HUDComponent::supplyIcon(TaskData* task) const {
    auto* named = dynamic_cast<UnitTaskData*>(task);
    const Unit* supplier = named ? named->getUnit() : nullptr;
    if (!supplier) {
        return -1;
    }
    const SupplyComponent* supply = supplier->getSupplyComponent();
    const UnitTemplate* unitTemplate = supplier->getTemplate();
    if (supply && unitTemplate && supply->getId() >= 0 &&
        supply->getId() < static_cast<int32_t>(unitTemplate->supplies.size())) {
        const SupplyRecord& record = unitTemplate->supplies[static_cast<size_t>(supply->getId())];
        if (record.repairs && !record.givesAmmo && !record.givesFuel) {
            return kRepairIcon;
        }
    }
    return kSupplyIcon;
}

// Shows how much health this unit would have left after the planned fight. The task names the
// acting unit and its target, and the bars here belong to one of the two.
void HUDComponent::showDamagePreview(TaskData* task) {
    auto* combat = dynamic_cast<CombatTaskData*>(task);
    if (!combat || !combat->getUnit() || !combat->getTargetUnit()) {
        return;
    }
    mDamagePreview = true;
    Unit* acting = combat->getUnit();
    Unit* target = combat->getTargetUnit();
    // The damage this unit would take: the target takes the acting unit's attack, the acting unit the reply.
    Unit* attacker = mUnit == target ? acting : target;
    Unit* defender = mUnit == target ? target : acting;
    // As the acting unit, expect no reply from a fuel-less transport target when the chosen attack
    // destroys cargo and this is not itself a counter attack; the bars then stay as they are.
    if (mUnit == acting) {
        const AbstractAttack* attack = acting->getAttackFor(target);
        if (attack && attack->destroysCargo() && !combat->isCounterAttack() && target->getTransportComponent() &&
            !target->usesFuel()) {
            return;
        }
    }
    if (!canAttackUnit(attacker, defender, true, false, nullptr)) {
        return;
    }
    const int32_t damage = calculateDamageWithHealthLoss(attacker, defender, false, false, combat->getParam1(), true);
    const int32_t maximum = mUnit->getMaxHealth();
    // Whole-number arithmetic that cuts off fractions: health 10, damage 3 and a maximum of 15
    // give 700 / 15 = 46.
    const int32_t percent = maximum > 0 ? (mUnit->getHealth() - damage) * 100 / maximum : 0;
    // Only the health bars shrink. The preview bars keep the health from before, so the part that
    // would be lost shows and blinks behind them.
    for (GNColoredProgressTimer* bar : {mHealthBar.get(), mCompactHealthBar.get()}) {
        if (bar) {
            bar->setPercentage(static_cast<float>(percent));
        }
    }
    startDamageBlink();
}

// Blinks the preview bar of the group in use between black and red, in a cycle of 2.1 seconds.
// Older actions are stopped first, so a repeated preview does not stack tints.
void HUDComponent::startDamageBlink() {
    GNColoredProgressTimer* bar = mCompactShown ? mCompactPreviewBar.get() : mPreviewBar.get();
    if (!bar) {
        return;
    }
    bar->setVisible(true);
    bar->stopAllActions();
    bar->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::create(
        sineInOut(gannet::GNTintTo::create(1.0f, kBlack.r, kBlack.g, kBlack.b)),
        sineInOut(gannet::GNTintTo::create(1.0f, kRed.r, kRed.g, kRed.b)), gannet::GNDelayTime::create(0.1f),
        nullptr)));
}

void HUDComponent::stopDamageBlink() {
    mDamagePreview = false;
    GNColoredProgressTimer* bar = mCompactShown ? mCompactPreviewBar.get() : mPreviewBar.get();
    if (!bar) {
        return;
    }
    bar->stopAllActions();
    bar->setVisible(false);
    // The tint may have been stopped halfway, so the bar is set back to red for its next use.
    bar->setColor(kRed);
}

// While observing, only the flag is cleared, and the lowered bars and the blinking stay on screen.
// Otherwise the health bars return to the real health, with at least 2 percent for a living unit.
void HUDComponent::hideDamagePreview(bool observing) {
    mDamagePreview = false;
    if (observing) {
        return;
    }
    for (GNColoredProgressTimer* bar : {mHealthBar.get(), mCompactHealthBar.get()}) {
        if (bar) {
            float percent = percentOf(mUnit->getHealth(), mUnit->getMaxHealth());
            bar->setPercentage(percent > 0.0f ? std::max(percent, 2.0f) : 0.0f);
        }
    }
    stopDamageBlink();
}

// The base class sees each task first, even when there is no container to update. The reactions
// object lives only for this call, so anything to be remembered between tasks has to be kept in
// this component.
void HUDComponent::handleTask(TaskData* task) {
    if (!task) {
        return;
    }
    Component::handleTask(task);
    if (!mUnit || !mContainer) {
        return;
    }
    HUDReactions(*this).onTask(task);
}

void HUDComponent::onGameEvent(Message* message) {
    HUDReactions(*this).onGameEvent(message);
}

} // namespace kestrelmoor

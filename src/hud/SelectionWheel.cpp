/*
 * Builds and runs a menu node for the units on one tile. init() records what can be done with the
 * units as entries, then turns each slot with entries into a hidden arm of buttons, a plate and an
 * overlay group borrowed from a unit's HUD component. show() moves and scales the arms out, a
 * button release sends the matching task, and close() takes the node down. Borrowed groups must
 * return to their units: the release does that when it completes an action, and close() does it
 * otherwise, with mActionTaken telling the two apart.
 */
#include "src/hud/SelectionWheel.h"

#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNAssert.h"
#include "src/combat/CombatRules.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/NodeContainer.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "src/util/FrameSprite.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Tried in this order for the surface slot; the first layer that settles the slot ends the search.
constexpr int32_t kSurfaceLayers[] = {2, 8, 10};
constexpr int32_t kEdgeTag = 300;
constexpr int32_t kMiddleTag = 200;
constexpr int32_t kIconTag = 100;
constexpr float kPlateEdgeX = -45.0f;

// Null for a null unit and also when its "hud" component is missing or of another type, so callers
// need a single test.
HUDComponent* overlayOf(const Unit* unit) {
    return unit ? dynamic_cast<HUDComponent*>(unit->getComponentByName("hud")) : nullptr;
}

// Without an active player in the context no unit counts as own. The unit itself must not be null.
bool isOwnUnit(const Unit* unit) {
    const auto* active = dynamic_cast<const Player*>(getGameContext()->getObject("active.player"));
    return active && unit->getPlayer() == active;
}

void dispatchWheelMessage(int32_t id, int32_t tag) {
    UnitMessage message(id, tag, 0, nullptr);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// The kind is the middle of the frame name: "Tank" gives iconTankInactive, iconTankActive and
// iconTankInactive again.
std::vector<std::string> framesOf(const std::string& kind) {
    return {"icon" + kind + "Inactive", "icon" + kind + "Active", "icon" + kind + "Inactive"};
}

// One beat takes 0.3 + 0.6 + 0.3 = 1.2 seconds and ends at scale 1.0, where a resting button
// starts, so the repeats join without a jump.
gannet::GNActionInterval* pulse() {
    return gannet::GNRepeatForever::create(gannet::GNSequence::create(
        gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.3f, 1.1f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.6f, 0.9f)),
        gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.3f, 1.0f)), nullptr));
}

} // namespace

SelectionWheel::~SelectionWheel() = default;

SelectionWheel* SelectionWheel::create(HexTile* tile, Unit* selected) {
    return gannet::gnCreateAutoreleased<SelectionWheel>(
        [&](SelectionWheel* wheel) { return wheel->init(tile, selected); });
}

bool SelectionWheel::init(HexTile* tile, Unit* selected) {
    if (!GNNodeRGBA::init() || !tile) {
        return false;
    }
    mTile = tile;
    mSelectedUnit = selected;
    // The low air layer is asked only if the flying layer did not settle the slot. Attackable
    // units on both layers therefore give the air slot two entries.
    if (!collectEntry(kFlyingLayer, kAirSlot)) {
        collectEntry(kLowAirLayer, kAirSlot);
    }
    for (const int32_t layer : kSurfaceLayers) {
        if (collectEntry(layer, kSurfaceSlot)) {
            break;
        }
    }
    collectEntry(kSubmergedLayer, kUnderWaterSlot);
    // Each arm carries its slot as tag. chooseArc() finds the arms by that tag and counts the
    // children, so it has to run after this loop and before other children are added.
    for (const int32_t slot : {kAirSlot, kSurfaceSlot, kUnderWaterSlot}) {
        if (gannet::GNNodeRGBA* arm = createArm(slot)) {
            arm->setTag(slot);
            arm->setVisible(false);
            addChild(arm);
            mArms.push_back(arm);
        }
    }
    chooseArc();
    linkControllerNavigation();
    return true;
}

// True only for an entry that settles the slot; an attack leaves a lower layer of the slot to be tried.
bool SelectionWheel::collectEntry(int32_t layer, int32_t slot) {
    // A unit found by its footprint goes before one registered on the layer itself.
    Unit* unit = mTile->getFootprintUnitOnLayer(layer);
    if (!unit) {
        unit = mTile->getUnitOnLayer(layer);
    }
    // A unit without health counts as an empty layer, so the caller may go on to the next one.
    if (!unit || unit->getHealth() <= 0) {
        return false;
    }
    // Tested before ownership: in supply mode a marked unit of the player's own gets a supply
    // entry, not a select entry.
    if (mSelectedUnit && mSelectedUnit->getContext()->getInt("unit.interactionmode") == kSupplyMode &&
        unit->isTargetMarked()) {
        mEntries.push_back({slot, kSupplyEntry, unit});
        return true;
    }
    if (isOwnUnit(unit)) {
        mEntries.push_back({slot, kSelectEntry, unit});
        return true;
    }
    if (mSelectedUnit && canAttackUnit(mSelectedUnit, unit, true, false, nullptr)) {
        mEntries.push_back({slot, kAttackEntry, unit});
    }
    return false;
}

gannet::GNNodeRGBA* SelectionWheel::createArm(int32_t slot) {
    gannet::GNNodeRGBA* arm = gannet::GNNodeRGBA::create();
    arm->init();
    Unit* plateUnit = nullptr;
    float x = 0.0f;
    int32_t index = 0;
    for (const Entry& entry : mEntries) {
        if (entry.slot != slot) {
            continue;
        }
        // The last entry of the slot wins, so with two entries the plate and the borrowed overlay
        // belong to the second unit.
        plateUnit = entry.unit;
        MenuButtonSprite* button = MenuButtonSprite::create("ButtonZoom", "ButtonZoomPressed", "ButtonZoomSelect", nullptr);
        if (!button) {
            continue;
        }
        const std::vector<std::string> icon =
            framesOf(entry.kind == kSelectEntry ? "Select" : entry.kind == kSupplyEntry ? "Supply" : "Attack");
        button->addComponent(SpriteFrameComponent::create(button, 0, icon[0].c_str(), icon[1].c_str(), icon[2].c_str()));
        button->setPressCallbacks([this](MenuButton* pressed) { onButtonPressed(pressed); },
                                  [this](MenuButton* released) { onButtonReleased(released); });
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setPosition(gannet::GNPoint(x, 0.0f));
        // Neighbouring buttons overlap by 4: with a width of 60 the next one is centred 56 further
        // right.
        x += button->getContentSize().width - 4.0f;
        // The tag depends on the slot alone: a surface button gets 600 + 1 = 601, the number
        // highlightButtons() compares with its ids.
        button->setTag(kButtonTagBase + slot);
        button->addComponent(ControllerButtonComponent::create(button, 'a', false, false, 0.0f, 0.0f, 1.0f));
        button->removeSoundComponents();
        button->setBlockButtonComponent(BlockButtonComponent::create(button, GlobalHud::current()));
        arm->addChild(button, index++);
        mButtonsBySlot[slot].push_back(button);
    }
    HUDComponent* overlay = overlayOf(plateUnit);
    // An arm needs at least one button and a unit with an overlay to lend; otherwise init() gets
    // null and adds nothing for the slot.
    if (arm->getChildrenCount() == 0 || !overlay) {
        return nullptr;
    }
    // The plate comes first because its icon, fetched by tag right after, decides where the
    // borrowed group is placed.
    addPlate(arm, slot, plateUnit);
    gannet::GNNode* icon = arm->getChildByTag(kIconTag);
    overlay->stopBobbing(false);
    gannet::GNNode* group = isOwnUnit(plateUnit) ? overlay->getFullGroup() : overlay->getCompactGroup();
    // Stored before the group leaves its parent: the retained reference keeps it alive until the
    // arm takes it as a child.
    mBorrowedOverlays[plateUnit->getId()] = group;
    group->removeFromParentAndCleanup(false);
    overlay->hideOverlay(0.0f);
    const gannet::GNSize iconSize = icon->getContentSize();
    // The icon is anchored at the middle of its left side, so half its width leads to its centre
    // and half its height to its top edge. A 40 by 40 icon at (-50, 0) puts the group at (-30,
    // 20).
    group->setPosition(gannet::GNPoint(icon->getPositionX() + iconSize.width * 0.5f,
                                       icon->getPositionY() + iconSize.height * 0.5f));
    // Visibility and scale are set after hideOverlay(), so whatever hiding did to them does not
    // carry over to the arm.
    group->setVisible(true);
    group->setScale(1.0f);
    arm->addChild(group, 0, kBorrowedOverlayTag);
    return arm;
}

void SelectionWheel::addPlate(gannet::GNNode* arm, int32_t slot, Unit* unit) {
    const std::vector<std::string> frames = getIconFrames(slot, unit);
    const auto buttons = static_cast<float>(mButtonsBySlot[slot].size());
    gannet::GNSprite* edge = frameSprite("CurrencyInfoEdge");
    // The edge is anchored on its right and the middle piece on its left, both at x = -45, so they
    // meet there however far the middle is stretched.
    edge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    edge->setPosition(gannet::GNPoint(kPlateEdgeX, 0.0f));
    gannet::GNSprite* middle = frameSprite("CurrencyInfoMiddle");
    middle->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    middle->setPosition(gannet::GNPoint(edge->getPositionX(), 0.0f));
    // The plate widens with the number of buttons: one gives a scale of 2, two give 2 + 4 = 6.
    middle->setScaleX((buttons > 1.0f ? 2.0f : 0.0f) + 2.0f * buttons);
    gannet::GNSprite* icon = frameSprite(frames.empty() ? std::string() : frames[0]);
    icon->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    icon->setPosition(gannet::GNPoint(edge->getPositionX() - 5.0f, edge->getPositionY()));
    arm->addChild(edge, -1, kEdgeTag);
    arm->addChild(middle, -1, kMiddleTag);
    arm->addChild(icon, -1, kIconTag);
}

void SelectionWheel::chooseArc() {
    const bool air = getChildByTag(kAirSlot) != nullptr;
    const bool surface = getChildByTag(kSurfaceSlot) != nullptr;
    const bool underWater = getChildByTag(kUnderWaterSlot) != nullptr;
    const int32_t children = static_cast<int32_t>(getChildrenCount());
    mArcType = 1;
    // Air with surface takes arc 2; a single arm, or surface with under water, takes arc 3. Three
    // arms, or air with under water, keep arc 1. The type picks the background frame here and the
    // wheel's offset in SelectionWheelSlot.
    if (children <= 2 && !(air && underWater)) {
        mArcType = air && surface ? 2 : 3;
    }
    mBackground = frameSprite("ArcMenu" + std::to_string(mArcType));
    mBackground->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mBackground->setPosition(gannet::GNPoint(0.0f, 10.0f));
    mBackground->setVisible(false);
    // The negative order puts the background behind the arms; with two arms it is -3.
    addChild(mBackground.get(), -(children + 1));
    setContentSize(mBackground->getContentSize());
    setOpacity(0);
}

// Across the arms the i-th buttons form a ring left to right; within an arm the buttons form a ring
// top to bottom.
void SelectionWheel::linkControllerNavigation() {
    size_t longest = 0;
    for (const auto& [slot, buttons] : mButtonsBySlot) {
        longest = std::max(longest, buttons.size());
    }
    for (size_t i = 0; i < longest; ++i) {
        std::vector<MenuButton*> row;
        for (const int32_t slot : {kAirSlot, kSurfaceSlot, kUnderWaterSlot}) {
            const auto found = mButtonsBySlot.find(slot);
            if (found != mButtonsBySlot.end() && i < found->second.size()) {
                row.push_back(found->second[i]);
            }
        }
        for (size_t k = 0; k < row.size(); ++k) {
            // The modulo closes the ring, and a button alone in its row becomes its own neighbour.
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero: in a row of three, the left neighbour of 0 is (0 + 3 - 1) % 3 = 2.
            row[k]->setRightNeighbor(row[(k + 1) % row.size()]);
            row[k]->setLeftNeighbor(row[(k + row.size() - 1) % row.size()]);
        }
    }
    for (auto& [slot, buttons] : mButtonsBySlot) {
        for (size_t k = 0; k < buttons.size(); ++k) {
            buttons[k]->setUpNeighbor(buttons[(k + buttons.size() - 1) % buttons.size()]);
            buttons[k]->setDownNeighbor(buttons[(k + 1) % buttons.size()]);
        }
    }
}

gannet::GNPoint SelectionWheel::getSlotOffset(int32_t slot) {
    switch (slot) {
    case kAirSlot:
        return gannet::GNPoint(-25.0f, 85.0f);
    case kSurfaceSlot:
        return gannet::GNPoint(-70.0f, 40.0f);
    case kUnderWaterSlot:
        return gannet::GNPoint(-75.0f, -15.0f);
    default:
        return gannet::GNPoint(0.0f, 0.0f);
    }
}

void SelectionWheel::show() {
    // The arms move by a relative offset, so a second run on an open wheel would push them out
    // twice as far.
    if (mOpen) {
        return;
    }
    const float turn = mMirrored ? 180.0f : 0.0f;
    mBackground->stopAllActions();
    mBackground->setScale(0.0f);
    mBackground->setVisible(true);
    mBackground->setRotationY(turn);
    mBackground->runAction(gannet::GNScaleTo::create(kOpenSeconds, 1.0f));
    for (gannet::GNNode* arm : mArms) {
        gannet::GNPoint offset = getSlotOffset(arm->getTag());
        if (mMirrored) {
            // Only the horizontal part flips: the air arm goes to (25, 85) instead of (-25, 85).
            offset.x = -offset.x;
        }
        arm->setScale(0.0f);
        arm->setVisible(true);
        if (auto* coloured = dynamic_cast<gannet::GNNodeRGBA*>(arm)) {
            coloured->setOpacity(255);
        }
        arm->setRotationY(turn);
        if (gannet::GNNode* borrowed = arm->getChildByTag(kBorrowedOverlayTag)) {
            // The group sits inside the turned arm, so its own half turn cancels the arm's and the
            // overlay is not shown mirrored. close() turns it back to 0.
            borrowed->setRotationY(turn);
        }
        arm->runAction(gannet::GNSpawn::createWithTwoActions(gannet::GNMoveBy::create(kOpenSeconds, offset),
                                                             gannet::GNScaleTo::create(kOpenSeconds, 1.0f)));
    }
    setOpacity(255);
    // Set before the event goes out, so a handler that calls close() finds the wheel open and
    // really closes it.
    mOpen = true;
    dispatchMessageNow(kWheelOpenedEvent, 0, 0);
}

// A press only announces the button's tag; the task waits for the release.
void SelectionWheel::onButtonPressed(MenuButton* button) {
    dispatchWheelMessage(kInteractionModeEnteredEvent, button->getTag());
}

void SelectionWheel::onButtonReleased(MenuButton* button) {
    // Once an action has been completed, further releases are ignored. The check for entries also
    // guarantees that the fallback to the last entry below has one to take.
    if (mActionTaken || mEntries.empty()) {
        return;
    }
    // The HUD lets go of the wheel on message 70, and units may go while their tasks run.
    gannet::GNRetained<SelectionWheel> keepSelf(this);
    // The parent arm's tag is the slot. A button without a parent gives -1, which matches no entry
    // and leads to the last one.
    const int32_t slot = button->getParent() ? button->getParent()->getTag() : -1;
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), [slot](const Entry& entry) { return entry.slot == slot; });
    const Entry entry = found != mEntries.end() ? *found : mEntries.back();
    gannet::GNRetained<Unit> target(entry.unit);
    gannet::GNRetained<Unit> selected(mSelectedUnit);
    if (entry.kind == kAttackEntry && mSelectedUnit) {
        CombatTaskData attack(kStartCombatTask, mSelectedUnit, entry.unit, false, false);
        mSelectedUnit->sendTask(&attack);
    } else if (entry.kind == kSupplyEntry && mSelectedUnit) {
        UnitInteractionTaskData supply(kSupplyTask, mSelectedUnit, entry.unit);
        mSelectedUnit->sendTask(&supply);
        const SupplyComponent* supplier = mSelectedUnit->getSupplyComponent();
        // As long as the supplier can still serve this unit and has load left, the wheel stays
        // open with its overlays borrowed, so the player can supply again.
        if (supplier && supplier->canSupply(entry.unit) && supplier->getSupplyLoad() > 0) {
            return;
        }
    }
    // If the wheel was closed while the task was handled, close() has already given the overlays
    // back, as no action was marked as taken yet.
    if (!mOpen) {
        return;
    }
    restoreOverlays();
    // Set before the message goes out: a handler may close the wheel, and close() must then know
    // that the overlays are already back.
    mActionTaken = true;
    dispatchWheelMessage(kInteractionModeLeftEvent, button->getTag());
    if (entry.kind == kSelectEntry) {
        TaskData select(kDeselectTask, 0, 0);
        entry.unit->sendTask(&select);
    }
}

void SelectionWheel::close() {
    if (!mOpen) {
        return;
    }
    // Leaving the parent may drop the last other reference, while members are still needed for the
    // overlays and messages below.
    gannet::GNRetained<SelectionWheel> keepSelf(this);
    for (const Entry& entry : mEntries) {
        // Only units still on the tile are known to live: the wheel does not hold them.
        if (!mTile->containsUnit(entry.unit) && !mTile->hasFootprintUnit(entry.unit)) {
            continue;
        }
        if (HUDComponent* overlay = overlayOf(entry.unit)) {
            // Undoes the half turn from show(); otherwise a mirrored wheel would leave the overlay
            // reversed above its unit.
            overlay->getFullGroup()->setRotationY(0.0f);
            overlay->getCompactGroup()->setRotationY(0.0f);
        }
    }
    // Cleared before the messages, so a nested close() returns at once.
    mOpen = false;
    setOpacity(0);
    // The opening actions hold the arms until they are stopped, also when nobody added the wheel.
    if (getParent()) {
        removeFromParentAndCleanup(true);
    } else {
        cleanup();
    }
    if (!mActionTaken) {
        restoreOverlays();
    }
    dispatchMessageNow(kWheelClosedEvent, 0, 0);
    if (GlobalHud* hud = GlobalHud::current()) {
        hud->releaseSelectionWheel();
    }
}

void SelectionWheel::restoreOverlays() {
    mBorrowedOverlays.clear();
    // Goes by the units now on the tile rather than by the entries, whose units may be gone. Units
    // that lent nothing take the same path.
    std::vector<Unit*> units = mTile->getUnits();
    const std::vector<Unit*> footprint = mTile->getFootprintUnits();
    units.insert(units.end(), footprint.begin(), footprint.end());
    for (Unit* unit : units) {
        giveOverlayBack(unit);
    }
}

void SelectionWheel::giveOverlayBack(Unit* unit) {
    HUDComponent* overlay = overlayOf(unit);
    if (!overlay) {
        return;
    }
    for (gannet::GNNode* group : {overlay->getFullGroup(), overlay->getCompactGroup()}) {
        // Both groups are detached from wherever they hang, arm or container, so it does not
        // matter which one was lent. Each is then centred over the unit: a width of 80 gives x =
        // 40.
        group->removeFromParentAndCleanup(false);
        group->setPosition(gannet::GNPoint(unit->getContentSize().width * 0.5f, overlay->getRestHeight()));
        overlay->getContainer()->addChild(group);
    }
    overlay->startBobbing();
}

void SelectionWheel::highlightButtons(const std::vector<int32_t>& ids) {
    for (gannet::GNNode* arm : mArms) {
        const int32_t tag = kButtonTagBase + arm->getTag();
        if (gannet::GNNode* button = arm->getChildByTag(tag)) {
            highlightButton(button, std::find(ids.begin(), ids.end(), tag) != ids.end());
        }
    }
}

void SelectionWheel::highlightButton(gannet::GNNode* button, bool highlighted) {
    // The tagged action is the only record of the state. Without this test, repeated highlighting
    // would stack a second pulse on the first.
    const bool pulsing = button->getActionByTag(kPulseActionTag) != nullptr;
    if (!highlighted && pulsing) {
        button->stopActionByTag(kPulseActionTag);
        // A pulse can stop anywhere between 0.9 and 1.1, so a short action leads the button back
        // to its normal size.
        button->runAction(gannet::GNScaleTo::create(0.1f, 1.0f));
    } else if (highlighted && !pulsing) {
        gannet::GNAction* action = button->runAction(pulse());
        action->setTag(kPulseActionTag);
    }
}

std::vector<std::string> SelectionWheel::getIconFrames(int32_t slot, const Unit* unit) {
    if (slot == kAirSlot) {
        return framesOf("Plane");
    }
    if (slot == kUnderWaterSlot) {
        return framesOf("Submarine");
    }
    if (slot != kSurfaceSlot) {
        gannet::gnReportAssert("Unknown DialogActionType!");
        return {};
    }
    const UnitTemplate* unitTemplate = unit ? UnitTemplate::getById(unit->getTemplateId()) : nullptr;
    const std::string group = unitTemplate ? unitTemplate->typeGroup : std::string();
    // The order of the tests sets the precedence: a ship component beats all else, then a template
    // without movements marks a fixed unit, and only then do type group and airplane component
    // count. With a null unit each test fails and the result is the infantry icon.
    if (unit && unit->getShipComponent()) {
        return framesOf("Ship");
    }
    if (unitTemplate && unitTemplate->movements.empty()) {
        // The unit needs no null check here, since a template is looked up only for a unit that
        // exists.
        if (unit->getUnitCategoryName() == "UNIT_CAT_ARTILLERY") {
            return framesOf("Artilery");
        }
        return framesOf(unit->getTransportComponent() ? "Bunker" : "Building");
    }
    if (group == "_Tanks") {
        return framesOf("Tank");
    }
    if (unit && unit->getAirplaneComponent()) {
        return framesOf("Plane");
    }
    if (group == "_Transporters" || group == "_Trucks") {
        return framesOf("Truck");
    }
    return framesOf("Infantry");
}

} // namespace kestrelmoor

/*
 * Builds and runs a fan of buttons over a carrier, one item for each aircraft aboard. Every item
 * holds a launch toggle and a restock button in the same place, and setMode decides which is
 * visible, opens the wheel or closes it again. Tags tie it together: an item's tag is the
 * aircraft's index in the carrier's hold, and its children carry that index plus a base. The
 * aircraft's overlays move into the items while the wheel exists. Button callbacks and hide can
 * make the carrier drop the wheel, so they retain it first.
 */
#include "src/hud/CarrierWheel.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SelectionWheel.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/units/CarrierComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrelmoor {

namespace {

// How far the centre of the items' circle lies below the wheel's origin.
constexpr float kItemsBelowOrigin = 140.0f;

// The task lives on the stack, so the receiver must be done with it when sendTask returns. Mode 0
// goes out while the wheel is in use, mode 1 when it closes.
void sendRange(Unit* carrier, int32_t mode) {
    TaskData task(kMovementRangeTask, mode, 0);
    carrier->sendTask(&task);
}

void dispatchCarrierMessage(int32_t id, int32_t tag, Unit* carrier) {
    UnitMessage message(id, tag, 0, carrier);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// If the frame is not loaded, an empty sprite takes its place, so the wheel can still be built
// without its arc.
gannet::GNSprite* arcSprite() {
    gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("ArcMenu4");
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
}

// An unknown template gives an empty name, for which createItem adds no icon.
std::string iconFrameOf(const Unit* aircraft) {
    const UnitTemplate* aircraftTemplate = UnitTemplate::getById(aircraft->getTemplateId());
    return aircraftTemplate ? aircraftTemplate->iconFrameName : std::string();
}

HUDComponent* overlayOf(const Unit* unit) {
    return unit ? dynamic_cast<HUDComponent*>(unit->getComponentByName("hud")) : nullptr;
}

// Finds the toggle through the item's own tag, so the two tags must be changed together, as
// removeChosenItem does. Null for an item without buttons.
MenuButtonToggleSprite* launchToggleOf(gannet::GNNode* item) {
    return dynamic_cast<MenuButtonToggleSprite*>(item->getChildByTag(item->getTag() + CarrierWheel::kLaunchTagBase));
}

} // namespace

CarrierWheel::~CarrierWheel() {
    // A wheel that goes with its carrier without hiding leaves no pointer behind in the HUD.
    GlobalHud* hud = GlobalHud::current();
    // Another wheel may have been entered in the HUD since, and that one must stay.
    if (hud && hud->getCarrierWheel() == this) {
        hud->setCarrierWheel(nullptr);
    }
}

CarrierWheel* CarrierWheel::create(Unit* carrier) {
    return gannet::gnCreateAutoreleased<CarrierWheel>([carrier](CarrierWheel* wheel) { return wheel->init(carrier); });
}

bool CarrierWheel::init(Unit* carrier) {
    if (!GNNodeRGBA::init() || !carrier) {
        return false;
    }
    mCarrier = carrier;
    setVisible(false);
    // The picture is only the left half of the arc. Anchored at its right edge, it meets the
    // mirrored copy in the middle, hence the doubled width below.
    mArc = arcSprite();
    mArc->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    gannet::GNSprite* rightHalf = arcSprite();
    rightHalf->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    rightHalf->setFlipX(true);
    addChild(mArc.get());
    addChild(rightHalf);
    const gannet::GNSize arcSize = mArc->getContentSize();
    setContentSize(gannet::GNSize(arcSize.width * 2.0f, arcSize.height));
    // Items are numbered in the order of the hold; onRestockButton relies on this when it turns a
    // tag back into an aircraft.
    const std::vector<Unit*> aboard = loadedAircraft();
    for (size_t i = 0; i < aboard.size(); ++i) {
        gannet::GNNodeRGBA* item = createItem(aboard[i], static_cast<int32_t>(i));
        addChild(item);
        mItems.push_back(item);
    }
    layOutItems();
    mMode = 0;
    return true;
}

std::vector<Unit*> CarrierWheel::loadedAircraft() const {
    const TransportComponent* hold = mCarrier->getTransportComponent();
    return hold ? hold->getLoadedUnits() : std::vector<Unit*>();
}

// Whole degrees per step, spread evenly about straight up.
float CarrierWheel::itemAngle(int32_t capacity, int32_t count, int32_t index) {
    // The division drops the remainder: a capacity of 4 gives steps of 22 degrees, so three
    // aircraft stand at 68, 90 and 112. The step depends on the capacity, not the count, so the
    // spacing stays the same as aircraft leave. A capacity of 0 puts all items at 90.
    const int32_t step = capacity != 0 ? 90 / capacity : 0;
    const float start = 90.0f - static_cast<float>(step) * 0.5f * static_cast<float>(count - 1);
    return start + static_cast<float>(step * index);
}

void CarrierWheel::layOutItems() {
    const TransportComponent* hold = mCarrier->getTransportComponent();
    const int32_t capacity = hold ? hold->getCapacity() : 0;
    const float radius = mArc->getContentSize().width + 10.0f;
    const auto count = static_cast<int32_t>(mItems.size());
    for (int32_t i = 0; i < count; ++i) {
        // The cosine is negated below so that the items run from left to right. With a radius of
        // 200, an item at 90 degrees sits at x 0 and y 200 - 140 = 60.
        const float radians = itemAngle(capacity, count, i) * static_cast<float>(M_PI) / 180.0f;
        mItems[static_cast<size_t>(i)]->setPosition(
            gannet::GNPoint(-radius * std::cos(radians), radius * std::sin(radians) - kItemsBelowOrigin));
    }
}

gannet::GNNodeRGBA* CarrierWheel::createItem(Unit* aircraft, int32_t index) {
    gannet::GNNodeRGBA* item = gannet::GNNodeRGBA::create();
    item->init();
    item->setTag(index);
    const std::string icon = iconFrameOf(aircraft);
    GlobalHud* hud = GlobalHud::current();
    MenuButtonToggleSprite* launch = MenuButtonToggleSprite::create(
        "ButtonZoom", "ButtonZoomPressed", "ButtonZoomSelect", [this](MenuButton* button) { onLaunchButton(button); });
    MenuButtonSprite* restock = MenuButtonSprite::create("ButtonZoom", "ButtonZoomPressed", "ButtonZoomSelect",
                                                         [this](MenuButton* button) { onRestockButton(button); });
    // An item without its buttons still takes its place in the fan and keeps the numbering intact;
    // the other methods skip it.
    if (!launch || !restock) {
        return item;
    }
    launch->setTag(index + kLaunchTagBase);
    restock->setTag(index + kRestockTagBase);
    if (!icon.empty()) {
        launch->addComponent(SpriteFrameToggleComponent::create(launch, 0, icon.c_str(), icon.c_str(), icon.c_str()));
        restock->addComponent(SpriteFrameComponent::create(restock, 0, icon.c_str(), icon.c_str(), icon.c_str()));
    }
    // The veto goes by the button's tag, which is set above. Both buttons stay hidden until
    // setMode picks one.
    for (MenuButton* button : {static_cast<MenuButton*>(launch), static_cast<MenuButton*>(restock)}) {
        button->setBlockButtonComponent(BlockButtonComponent::create(button, hud));
        button->setVisible(false);
    }
    // The supply icon is remembered for each button so that onRestockButton can take it off once
    // restocking is no longer possible.
    if (canRestock(aircraft)) {
        if (SpriteFrameComponent* supply = SpriteFrameComponent::create(restock, 0, "iconSupplyInactive",
                                                                        "iconSupplyActive", "iconSupplyInactive")) {
            restock->addComponent(supply);
            mSupplyIcons[restock] = supply;
        }
    }
    if (HUDComponent* overlay = overlayOf(aircraft)) {
        // The overlay's own node moves into the item, not a copy. Its movements are stopped first
        // so that they do not shift it in its new place, and placeOverlayAbove comes last because
        // it makes the node visible again after hideOverlay.
        overlay->stopBobbing(false);
        gannet::GNNode* group = overlay->getFullGroup();
        group->stopAllActions();
        mBorrowedOverlays[aircraft->getId()] = group;
        group->removeFromParentAndCleanup(false);
        overlay->hideOverlay(0.0f);
        item->addChild(group, 0, index + kOverlayTagBase);
        placeOverlayAbove(item, launch);
    }
    item->addChild(launch);
    item->addChild(restock);
    return item;
}

// Centres the overlay on the button with a gap of 10 above its upper edge: a button 80 high at y 0
// puts it at y 50. Without an overlay in the item nothing happens.
void CarrierWheel::placeOverlayAbove(gannet::GNNode* item, gannet::GNNode* button) {
    gannet::GNNode* group = item->getChildByTag(item->getTag() + kOverlayTagBase);
    if (!group || !button) {
        return;
    }
    group->setPosition(gannet::GNPoint(button->getPositionX(),
                                       button->getPositionY() + button->getContentSize().height * 0.5f + 10.0f));
    group->setVisible(true);
    group->setScale(1.0f);
}

// The aircraft must need supplies and the carrier must have some left; a carrier lacking either
// component cannot restock.
bool CarrierWheel::canRestock(Unit* aircraft) const {
    const CarrierComponent* carrier = mCarrier->getCarrierComponent();
    const SupplyComponent* supply = mCarrier->getSupplyComponent();
    return carrier && carrier->needsResupply(aircraft) && supply && supply->getSupplyLoad() > 0;
}

void CarrierWheel::setMode(int32_t mode) {
    if (mode == 0) {
        mMode = mode;
        return;
    }
    // Choosing the current mode a second time closes the wheel. Mode 0 is handled before this and
    // only resets the stored mode, without hiding anything.
    if (mode == mMode) {
        hide(true, true);
        return;
    }
    gannet::GNRetained<CarrierWheel> keepSelf(this);
    // Works on a copy, because switching a toggle off runs callbacks that may change mItems.
    for (gannet::GNNodeRGBA* item : std::vector<gannet::GNNodeRGBA*>(mItems)) {
        MenuButtonToggleSprite* launch = launchToggleOf(item);
        gannet::GNNode* restock = item->getChildByTag(item->getTag() + kRestockTagBase);
        if (!launch || !restock) {
            continue;
        }
        if (mode == kLaunchMode) {
            launch->setVisible(true);
            restock->setVisible(false);
        } else if (mode == kRestockMode) {
            // The toggle is switched off through activate, not just hidden, so that onLaunchButton
            // also clears the chosen item and informs the transporter.
            if (launch->isToggled()) {
                launch->activate();
            }
            launch->setVisible(false);
            restock->setVisible(true);
        }
    }
    if (!mShown) {
        show();
    }
    // Set last, so callbacks run from the loop still see the previous mode.
    mMode = mode;
}

void CarrierWheel::show() {
    if (mShown) {
        return;
    }
    if (GlobalHud* hud = GlobalHud::current()) {
        hud->setCarrierWheel(this);
    }
    setVisible(true);
    setOpacity(255);
    mShown = true;
    sendRange(mCarrier, 0);
}

void CarrierWheel::hide(bool restore, bool notify) {
    if (!mShown) {
        return;
    }
    // The carrier lets go of the wheel on the way.
    gannet::GNRetained<CarrierWheel> keepSelf(this);
    // A plane still chosen is deselected first, while the wheel and its carrier are still
    // connected.
    for (gannet::GNNodeRGBA* item : std::vector<gannet::GNNodeRGBA*>(mItems)) {
        MenuButtonToggleSprite* launch = launchToggleOf(item);
        if (launch && launch->isToggled()) {
            launch->activate();
        }
    }
    // With no aircraft left aboard there is nothing to give back.
    if (restore && !loadedAircraft().empty()) {
        restoreOverlay(loadedAircraft().front());
    }
    mBorrowedOverlays.clear();
    setOpacity(0);
    if (GlobalHud* hud = GlobalHud::current(); hud && hud->getCarrierWheel() == this) {
        hud->setCarrierWheel(nullptr);
    }
    CarrierComponent* carrier = mCarrier->getCarrierComponent();
    if (carrier) {
        carrier->closeWheel(nullptr);
    }
    removeFromParentAndCleanup(true);
    mShown = false;
    // A carrier that stays selected gets its range back even without notify, unless it is
    // unloading.
    if (mCarrier->isSelected() && !(carrier && carrier->isUnloading())) {
        sendRange(mCarrier, 1);
    }
    if (notify) {
        sendRange(mCarrier, 1);
    }
}

void CarrierWheel::onLaunchButton(MenuButton* button) {
    auto* pressed = dynamic_cast<MenuButtonToggleSprite*>(button);
    if (!pressed) {
        return;
    }
    gannet::GNRetained<CarrierWheel> keepSelf(this);
    gannet::GNNodeRGBA* match = nullptr;
    for (gannet::GNNodeRGBA* item : mItems) {
        if (launchToggleOf(item) == pressed) {
            match = item;
        }
    }
    // Must be read before the loop, since the nested callbacks change mChosenItem.
    const bool alreadyChosen = match && match == mChosenItem;
    // Only one plane can be chosen: turning another toggle off runs its callback, which comes back here.
    for (gannet::GNNodeRGBA* item : std::vector<gannet::GNNodeRGBA*>(mItems)) {
        MenuButtonToggleSprite* launch = launchToggleOf(item);
        // Example: A is chosen and B is pressed. B switches A off, and A's nested call finds
        // itself already chosen and clears mChosenItem. It leaves B alone because A is no longer
        // toggled, which ends the recursion. Back in the outer call, B becomes the chosen item.
        if (item != match && launch && launch->isToggled() && pressed->isToggled()) {
            launch->activate();
        }
    }
    mChosenItem = alreadyChosen ? nullptr : match;
    if (auto* transporter = dynamic_cast<UnitTransporter*>(mCarrier->getComponentByName("transporter"))) {
        transporter->onPlaceButtonToggled(pressed);
    }
    sendRange(mCarrier, 0);
}

void CarrierWheel::onRestockButton(MenuButton* button) {
    // The button's tag leads back to the aircraft, so the hold must still be in the order in which
    // the items are numbered.
    const int32_t index = button->getTag() - kRestockTagBase;
    const std::vector<Unit*> aboard = loadedAircraft();
    CarrierComponent* carrier = mCarrier->getCarrierComponent();
    if (index < 0 || static_cast<size_t>(index) >= aboard.size() || !carrier) {
        return;
    }
    Unit* aircraft = aboard[static_cast<size_t>(index)];
    // Checked again at the press, because the supplies may have changed since the item was built.
    if (!canRestock(aircraft)) {
        return;
    }
    // The last step may close the wheel and hand the carrier over to launching.
    gannet::GNRetained<CarrierWheel> keepSelf(this);
    gannet::GNRetained<MenuButton> keepButton(button);
    gannet::GNRetained<Unit> keepAircraft(aircraft);
    gannet::GNRetained<Unit> keepCarrier(mCarrier);
    dispatchCarrierMessage(kInteractionModeEnteredEvent, button->getTag(), mCarrier);
    carrier->resupplyAirplane(aircraft);
    dispatchCarrierMessage(kInteractionModeLeftEvent, button->getTag(), mCarrier);
    const auto supply = mSupplyIcons.find(button);
    // The icon goes only when this aircraft can no longer be restocked. The map entry is erased
    // last, as both calls before it still use it.
    if (!canRestock(aircraft) && supply != mSupplyIcons.end()) {
        supply->second->setVisible(false);
        button->removeComponent(supply->second);
        mSupplyIcons.erase(supply);
    }
    if (button->getParent()) {
        placeOverlayAbove(button->getParent(), button);
    }
}

// Takes the launched plane's item out and closes the gap. Of items 0, 1 and 2, removing 1 turns
// item 2 into 1, along with the tags of its children. The numbers fit the aircraft again only when
// the carrier's hold has lost the same plane.
void CarrierWheel::removeChosenItem() {
    const auto found = std::find(mItems.begin(), mItems.end(), mChosenItem);
    if (!mChosenItem || found == mItems.end()) {
        return;
    }
    // Erased before the node is removed, since the removal may free the item and leave a dangling
    // pointer in the list.
    mItems.erase(found);
    mChosenItem->removeFromParentAndCleanup(true);
    mChosenItem = nullptr;
    for (size_t i = 0; i < mItems.size(); ++i) {
        gannet::GNNodeRGBA* item = mItems[i];
        const int32_t old = item->getTag();
        const auto index = static_cast<int32_t>(i);
        for (const int32_t base : {kOverlayTagBase, kLaunchTagBase, kRestockTagBase}) {
            // Children are looked up by the old number, so it is saved before anything is
            // renumbered.
            if (gannet::GNNode* child = item->getChildByTag(old + base)) {
                child->setTag(index + base);
            }
        }
        item->setTag(index);
    }
    layOutItems();
}

void CarrierWheel::restoreOverlay(Unit* aircraft) {
    SelectionWheel::giveOverlayBack(aircraft);
}

void CarrierWheel::refreshOverlays() {
    for (Unit* aircraft : loadedAircraft()) {
        if (HUDComponent* overlay = overlayOf(aircraft)) {
            overlay->showOverlay(0.1f);
        }
    }
    for (gannet::GNNodeRGBA* item : mItems) {
        // Both buttons sit at the item's origin, so the restock button serves as the anchor in
        // either mode.
        placeOverlayAbove(item, item->getChildByTag(item->getTag() + kRestockTagBase));
    }
}

// The ids are button tags, base included, so kLaunchTagBase + 2 means the third item while
// launching. Buttons not in the list are told so too, which lets an empty list clear every
// highlight of the current mode.
void CarrierWheel::highlightButtons(const std::vector<int32_t>& ids) {
    const int32_t base = mMode == kRestockMode ? kRestockTagBase : kLaunchTagBase;
    for (gannet::GNNodeRGBA* item : mItems) {
        const int32_t tag = item->getTag() + base;
        if (gannet::GNNode* button = item->getChildByTag(tag)) {
            SelectionWheel::highlightButton(button, std::find(ids.begin(), ids.end(), tag) != ids.end());
        }
    }
}

} // namespace kestrelmoor

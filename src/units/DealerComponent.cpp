/*
 * Sells new units from a dealer: it builds a button for each offer, finds the tiles where the
 * purchase may stand, spawns the unit and takes the gold. A tap reaches onOfferButton, which
 * checks unit limit, tiles and gold, then sends kButtonOnTask back to the unit. handleTask marks
 * the spawn tiles and waits for a tile tap, which placeUnit turns into a purchase. Carriers sort
 * their offers under category buttons and load bought aircraft into their hold. Larger units are
 * bought at once on the reinforcement start tile and walk to the target, and onGameEvent finishes
 * the deal when they arrive.
 */
#include "src/units/DealerComponent.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SoundComponent.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/level/LevelData.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/HexGrid.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/GameQueries.h"
#include "src/units/ShipComponent.h"
#include "src/units/SortedTemplateLists.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitSaveData.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/IBattleScene.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kSpawnMarker = 21;
constexpr int32_t kChosenSpawnMarker = 38;
constexpr int32_t kReinforcementMarker = 47;
constexpr int32_t kValuesChangedTask = 22;
// How far from a harbour the sea may begin.
constexpr int32_t kShipSearchRings = 5;
// Seconds between placing a unit with a footprint below 2 and the call to onBoughtUnitReady.
constexpr float kBoughtUnitDelay = 0.1f;
constexpr float kAppearSeconds = 0.5f;

const int32_t kSubscribedTasks[] = {kUnitTappedTask, kTileTappedTask, kSelectedTask,
                                    kUnselectedTask, kButtonOnTask,   kButtonOffTask,
                                    kCancelInteractionTask, kMoveEndedTask, kMoveStartedTask, kCapturedTask};

// A null object is skipped, so lookups can be passed in unchecked. The task lives on the stack, so
// a receiver must not keep the pointer after the call.
void sendTo(GameObject* object, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
    if (object) {
        TaskData task(id, param1, param2);
        object->sendTask(&task);
    }
}

void dispatchNow(int32_t id, int32_t param1, Unit* unit) {
    UnitMessage message(id, param1, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// Only the first dealer record of a template counts. A null unit, a missing template and an empty
// record list all give null.
const DealerRecord* dealerRecordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->dealers.empty() ? &type->dealers.front() : nullptr;
}

// An unknown id gives 0 and therefore passes the tests for a single-tile unit, which ask for less
// than 2 or at most 1.
int32_t footprintOf(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    return type ? type->footprintSize : 0;
}

int32_t priceOf(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    return type ? type->price : 0;
}

// Decides what counts towards the multiplayer unit limit: units whose template has no movement
// record are left out.
bool hasMovementRecord(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->movements.empty();
}

// A surface unit (or a landed aircraft) stands on the tile or covers it.
bool holdsSurfaceUnit(const HexTile* tile) {
    return tile->getUnitOnLayer(kGroundLayer) || tile->getUnitOnLayer(kLowAirLayer) ||
           tile->getFootprintUnitOnLayer(kGroundLayer) || tile->getFootprintUnitOnLayer(kLowAirLayer);
}

// Null without a HUD, so callers need a fallback; offerList then reads the game mode and the map's
// level instead.
IBattleScene* battleScene() {
    GlobalHud* hud = GlobalHud::current();
    return hud ? hud->getScene() : nullptr;
}

// The cast gives null both when nothing is selected and when the selection is not a Unit.
Unit* selectedUnit() {
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

// The buttons outlive no dealer's use: a tap goes to the dealer of the unit selected then.
DealerComponent* selectedDealer() {
    Unit* unit = selectedUnit();
    return unit ? unit->getDealerComponent() : nullptr;
}

// Hands out plain pointers without references: they stay valid only while the held list or someone
// else keeps the buttons.
void append(std::vector<MenuButtonToggleSprite*>* buttons,
            const std::vector<gannet::GNRetained<MenuButtonToggleSprite>>& held) {
    for (const auto& button : held) {
        buttons->push_back(button.get());
    }
}

} // namespace

DealerComponent::DealerComponent() {
    mTypeId = kDealerTypeId;
}

// cleanup leaves the buttons alone, so they are released separately here.
DealerComponent::~DealerComponent() {
    cleanup();
    releaseButtons();
}

DealerComponent* DealerComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<DealerComponent>(
        [&](DealerComponent* made) { return made->init(owner, priority, name, 0); });
}

// Without a dealer record the sale flags, the excluded ids and the delivery template keep their
// initial values, yet the component is still subscribed and enabled.
bool DealerComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    if (const DealerRecord* record = dealerRecordOf(mUnit)) {
        mSellsAircraft = record->dealerFlag1;
        mSellsGround = record->dealerFlag2;
        mSellsShips = record->dealerFlag3;
        // These ids are a block list: offers turns them down even when the flag of their category
        // is set.
        mExcludedTemplateIds.assign(record->dealerTemplateIds.begin(), record->dealerTemplateIds.end());
        // The type that brings a bought unit to a tile it can't enter itself. A negative value
        // means that there is none.
        mDeliveryTemplateId = record->dealerValue;
    }
    // Saving and restoring go on while the dealer is switched off.
    keepTasks({kWriteSaveDataTask, kApplySaveDataTask});
    setAbilityTasks(kSubscribedTasks);
    enable();
    return true;
}

// Takes the markers off while the tiles are still held, and ends the wait for a reinforcement that
// may still be walking. Once the map is let go, collecting spawn tiles finds nothing.
void DealerComponent::cleanup() {
    clearSpawnTiles();
    hideReinforcementMarker();
    GameEventDispatcher::sharedInstance()->removeReceiver(this, kMoveEndsEvent);
    mMap.reset();
}

void DealerComponent::releaseButtons() {
    mMainButtons.clear();
    mAircraftOffers.clear();
    mGroundOffers.clear();
    mShipOffers.clear();
}

// The order of the result is the order of the buttons: open ground or ship offers come before the
// main buttons, open aircraft offers after them. A dealer that is no carrier has all its offers
// among the main buttons, so the category doesn't matter there. Without a selected dealer the list
// is empty.
std::vector<MenuButtonToggleSprite*> DealerComponent::getActiveSelectionButtons() {
    std::vector<MenuButtonToggleSprite*> buttons;
    Unit* unit = selectedUnit();
    DealerComponent* dealer = unit ? unit->getDealerComponent() : nullptr;
    if (!dealer) {
        return buttons;
    }
    if (dealer->mSelectedCategory == kGround) {
        append(&buttons, dealer->mGroundOffers);
    } else if (dealer->mSelectedCategory == kShips) {
        append(&buttons, dealer->mShipOffers);
    }
    append(&buttons, dealer->mMainButtons);
    if (dealer->mSelectedCategory == kAircraft) {
        append(&buttons, dealer->mAircraftOffers);
    }
    return buttons;
}

// Airplane records are tested first, so a type with both airplane and movement records counts as
// aircraft. A type with neither is not for sale, and whatever moves but is no ship or submarine
// falls to ground.
int32_t DealerComponent::getCategory(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    if (!type) {
        return kNotForSale;
    }
    if (!type->airplanes.empty()) {
        return kAircraft;
    }
    if (type->movements.empty()) {
        return kNotForSale;
    }
    const std::string& name = UnitCategories::getName(type->unitCategory);
    return name == "UNIT_CAT_SHIP" || name == "UNIT_CAT_SUBMARINE" ? kShips : kGround;
}

bool DealerComponent::offers(int32_t templateId) const {
    if (std::find(mExcludedTemplateIds.begin(), mExcludedTemplateIds.end(), templateId) != mExcludedTemplateIds.end()) {
        return false;
    }
    switch (getCategory(templateId)) {
    case kGround:
        return mSellsGround;
    case kAircraft:
        return mSellsAircraft;
    case kShips:
        return mSellsShips;
    default:
        return false;
    }
}

// Multiplayer offers depend on the owner's faction, with -1 for a dealer without owner; otherwise
// the level lists what can be bought. An unknown level sells nothing.
std::vector<int32_t> DealerComponent::offerList() const {
    IBattleScene* scene = battleScene();
    const bool multiplayer = scene ? scene->isMultiplayer() : getGameContext()->getInt("game.mode") != kSinglePlayer;
    if (multiplayer) {
        const Player* owner = mUnit->getPlayer();
        return SortedTemplateLists::getSortedTemplateIds(owner ? owner->getFaction() : -1);
    }
    const int32_t levelId = scene ? scene->getLevelId() : (mMap ? mMap->getLevelId() : -1);
    const LevelData* level = LevelData::getLevelById(levelId);
    if (!level) {
        return {};
    }
    const std::vector<int>& ids = level->getPurchasableUnitIds();
    return std::vector<int32_t>(ids.begin(), ids.end());
}

MenuButtonToggleSprite* DealerComponent::createOfferButton(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    InteractionButton::Look look;
    // onOfferButton gets the template id back by subtracting kOfferTagBase, so the tag must stay
    // this plain sum. Template 7 has the tag kOfferTagBase + 7.
    look.tag = kOfferTagBase + templateId;
    look.inactiveFrame = type ? type->spriteName.c_str() : "";
    look.activeFrame = look.inactiveFrame;
    look.badge = InteractionButton::Badge::Gold;
    look.price = type ? type->price : 0;
    MenuButtonToggleSprite* button = InteractionButton::create(look, [](MenuButton* sender) {
        if (DealerComponent* dealer = selectedDealer()) {
            dealer->onOfferButton(sender);
        }
    });
    if (!button) {
        return nullptr;
    }
    auto* sound = new SoundComponent(0);
    button->addComponent(sound);
    // Gives up the reference from new; the button keeps the component from here on.
    sound->release();
    // The unit's own sprite fills the button, a little beyond its frame.
    const gannet::GNSize size = button->getContentSize();
    for (const auto& component : button->getComponents()) {
        auto* icon = dynamic_cast<SpriteFrameToggleComponent*>(component.get());
        gannet::GNSprite* sprite = icon ? icon->getSprite() : nullptr;
        const gannet::GNSize iconSize = sprite ? sprite->getContentSize() : gannet::GNSize();
        // An empty sprite would make the divisions below divide by zero.
        if (iconSize.width > 0.0f && iconSize.height > 0.0f) {
            // The smaller ratio keeps the proportions and fits both sides: a 90 by 90 button with
            // a 200 by 100 sprite gives min(100 / 200, 100 / 100) = 0.5.
            sprite->setScale(std::min((size.width + 10.0f) / iconSize.width, (size.height + 10.0f) / iconSize.height));
        }
    }
    return button;
}

// Category buttons go into mMainButtons, which getActiveSelectionButtons returns whichever
// category is open, so the player can always switch or close it.
void DealerComponent::addCategoryButton(int32_t tag, const char* inactiveFrame, const char* activeFrame) {
    InteractionButton::Look look;
    look.tag = tag;
    look.inactiveFrame = inactiveFrame;
    look.activeFrame = activeFrame;
    look.controllerHint = false;
    if (MenuButtonToggleSprite* button =
            InteractionButton::create(look, [](MenuButton* sender) {
                if (DealerComponent* dealer = selectedDealer()) {
                    dealer->onCategoryButton(sender);
                }
            })) {
        mMainButtons.emplace_back(button);
    }
}

// Only appends to the lists, so they must be emptied with releaseButtons before a second call. A
// carrier's offers are split by category, and a category without offers gets no button.
void DealerComponent::createButtons() {
    const bool carrier = mUnit->isCarrier();
    for (const int32_t templateId : offerList()) {
        if (!offers(templateId)) {
            continue;
        }
        MenuButtonToggleSprite* button = createOfferButton(templateId);
        if (!button) {
            continue;
        }
        if (!carrier) {
            mMainButtons.emplace_back(button);
            continue;
        }
        switch (getCategory(templateId)) {
        case kAircraft:
            mAircraftOffers.emplace_back(button);
            break;
        case kShips:
            mShipOffers.emplace_back(button);
            break;
        // offers has already turned away types that are not for sale, so only ground types arrive
        // here.
        default:
            mGroundOffers.emplace_back(button);
            break;
        }
    }
    if (!carrier) {
        return;
    }
    if (!mAircraftOffers.empty()) {
        addCategoryButton(kAircraftTab, "iconPlaneInactive", "iconPlaneActive");
    }
    if (!mGroundOffers.empty()) {
        addCategoryButton(kGroundTab, "iconTankInactive", "iconTankActive");
    }
    if (!mShipOffers.empty()) {
        addCategoryButton(kShipsTab, "iconShipInactive", "iconShipActive");
    }
}

// Opens the tapped category, or closes it if it is the open one. The category is the tag minus
// kGroundTab, so the tab tags must follow the same order as the category values, with kGround
// equal to 0.
void DealerComponent::onCategoryButton(MenuButton* sender) {
    auto* button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    if (!button || !mUnit) {
        return;
    }
    // Keeps the unit alive through the button activations and event handlers that run below.
    gannet::GNRetained<Unit> keep(mUnit);
    const int32_t tag = button->getTag();
    if (mSelectedCategory == tag - kGroundTab) {
        mSelectedCategory = -1;
        // Switches off an offer still waiting for a tile. Aircraft offers need no such step: on a
        // carrier each path of onOfferButton that handles a switched-on aircraft offer ends by
        // switching it off again.
        for (const auto* list : {&mGroundOffers, &mShipOffers}) {
            for (const auto& offer : *list) {
                if (offer->isToggled()) {
                    offer->activate();
                }
            }
        }
        if (tag == kShipsTab) {
            hideReinforcementMarker();
        }
        dispatchNow(kInteractionModeLeftEvent, tag, mUnit);
    } else {
        // Must come before mSelectedCategory changes. Another open tab is activated here and
        // returns to this method, where it finds its own category still selected and takes the
        // closing branch. With the new value already set it would open itself again.
        turnOffOtherButtons(button, false);
        dispatchNow(kInteractionModeEnteredEvent, tag, mUnit);
        mSelectedCategory = tag - kGroundTab;
        if (tag == kShipsTab) {
            showReinforcementMarker();
        }
    }
    dispatchNow(kUnitButtonsChangedEvent, 1, mUnit);
}

// Covers the selected dealer's buttons and those in the action bar, each listed once, and
// activates those that are on so that their own handlers end what they started. With skipOffers
// the offers stay untouched and are left to untoggleOtherOffers.
void DealerComponent::turnOffOtherButtons(const MenuButtonToggleSprite* tapped, bool skipOffers) {
    std::vector<MenuButtonToggleSprite*> buttons = getActiveSelectionButtons();
    GlobalHud* hud = GlobalHud::current();
    for (MenuButton* button : hud ? hud->getActionBarButtons() : std::vector<MenuButton*>()) {
        auto* shown = dynamic_cast<MenuButtonToggleSprite*>(button);
        if (shown && std::find(buttons.begin(), buttons.end(), shown) == buttons.end()) {
            buttons.push_back(shown);
        }
    }
    for (MenuButtonToggleSprite* other : buttons) {
        gannet::GNRetained<MenuButtonToggleSprite> keep(other);
        if (other != tapped && other->isToggled() && !(skipOffers && other->getTag() > kOfferTagBase)) {
            other->activate();
        }
    }
}

// Goes through all four lists, so offers under a closed category are reset too. Offers and
// category buttons can share mMainButtons, and the tag above kOfferTagBase tells an offer apart.
void DealerComponent::untoggleOtherOffers(const MenuButtonToggleSprite* kept) {
    for (const auto* list : {&mMainButtons, &mAircraftOffers, &mGroundOffers, &mShipOffers}) {
        for (const auto& button : *list) {
            if (button.get() != kept && button->getTag() > kOfferTagBase) {
                button->setToggled(false);
            }
        }
    }
}

// Activating the button again switches it off, which leads back into the untoggled branch of
// onOfferButton and ends the interaction mode there. Callers must return right afterwards. A null
// key refuses without a subtitle, which also serves to reset the button after a successful
// aircraft purchase.
void DealerComponent::refuse(MenuButtonToggleSprite* button, const char* subtitleKey) {
    if (subtitleKey) {
        InteractionButtonHandler::sharedInstance()->showSubtitle(subtitleKey);
    }
    button->activate();
}

// Runs for switching on and off alike. The checks go from unit limit over tiles and gold to hold
// space, and the first that fails refuses the offer before anything is spawned or paid.
void DealerComponent::onOfferButton(MenuButton* sender) {
    auto* button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    Unit* selected = selectedUnit();
    if (!button || !selected || !mUnit) {
        return;
    }
    gannet::GNRetained<Unit> keepUnit(selected);
    gannet::GNRetained<MenuButtonToggleSprite> keepButton(button);
    const int32_t tag = button->getTag();
    const int32_t templateId = tag - kOfferTagBase;
    // Undoes what the end of this method sets up: the waiting for a tile, the unit's interaction
    // mode and the scene's interaction mode.
    if (!button->isToggled()) {
        sendTo(selected, kButtonOffTask, kOfferTagBase, templateId);
        selected->getContext()->setInt("unit.interactionmode", -1);
        dispatchNow(kInteractionModeLeftEvent, tag, selected);
        InteractionButtonHandler::setSceneInteractionMode(false);
        return;
    }
    const bool carrier = mUnit->isCarrier();
    // On a carrier this would also activate the open category button and so close the category the
    // offer belongs to. There only the other offers are reset.
    if (!carrier) {
        turnOffOtherButtons(button, true);
    }
    untoggleOtherOffers(button);
    Player* owner = mUnit->getPlayer();
    if (owner && getGameContext()->getInt("game.mode") != kSinglePlayer) {
        const std::vector<Unit*> units = owner->getUnits();
        const auto mobile = std::count_if(units.begin(), units.end(), hasMovementRecord);
        // The limit counts units already owned, so a player holding exactly kUnitLimit mobile
        // units can't buy another. Single player has no such limit.
        if (mobile >= kUnitLimit) {
            refuse(button, "T_MULTIPLAYER_LIMIT_REACHED");
            return;
        }
    }
    const bool aircraft = getCategory(templateId) == kAircraft;
    DealerComponent* dealer = selected->getDealerComponent();
    const bool placeable = dealer && dealer->prepareSpawnTiles(templateId, carrier && !aircraft);
    // An aircraft bought on a carrier goes into the hold, so it may go on without a spawn tile;
    // its room is checked further down.
    if (!placeable && !(carrier && aircraft)) {
        refuse(button, "T_TILE_INVALID");
        return;
    }
    // Both kinds of gold count together and an exact match is enough: a price of 500 passes with
    // 300 and 200. A dealer without owner ends up here as well.
    if (!owner || owner->getGold() + owner->getMatchGold() < priceOf(templateId)) {
        if (GlobalHud* hud = GlobalHud::current()) {
            hud->showVisitShopPopup(mvutil::Language::getString("T_POPUP_OUT_OF_GOLD_PURCHASEZERO"));
        }
        refuse(button, nullptr);
        return;
    }
    if (carrier && aircraft) {
        TransportComponent* hold = mUnit->getTransportComponent();
        if (!hold || !hold->hasFreeSpace()) {
            refuse(button, "T_SUBTITLE_REINFORCMENT");
            return;
        }
        // The carrier's own tile tells placeUnit to load the aircraft instead of setting it on the
        // map. The button is then reset without a message, so the next tap buys again.
        placeUnit(templateId, mUnit->getTile());
        refuse(button, nullptr);
        return;
    }
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    if (GlobalHud* hud = GlobalHud::current()) {
        hud->showTooltip(mvutil::Language::getString(type ? type->displayNameKey : ""), tag, mUnit->getId());
    }
    InteractionButtonHandler::giveInputToScene();
    InteractionButtonHandler::setSceneInteractionMode(true);
    // Paired with the same task sent with 1 when handleTask receives kButtonOffTask.
    sendTo(mUnit, kMovementRangeTask, 0);
    // Arrives in handleTask, which marks the spawn tiles. For a footprint above 1 the whole
    // purchase already happens inside this call.
    sendTo(selected, kButtonOnTask, kOfferTagBase, templateId);
    selected->getContext()->setInt("unit.interactionmode", tag);
    dispatchNow(kInteractionModeEnteredEvent, tag, selected);
}

// The old marker has to go first: it sits on the old target tile, which can't be reached any more
// once mReinforcementTarget is replaced. Without a map both points become null, and reinforcements
// can't be bought.
void DealerComponent::setReinforcementPoint(int32_t startColumn, int32_t startRow, int32_t targetColumn,
                                            int32_t targetRow) {
    hideReinforcementMarker();
    mReinforcementStart = mMap ? mMap->getTileAt(startColumn, startRow) : nullptr;
    mReinforcementTarget = mMap ? mMap->getTileAt(targetColumn, targetRow) : nullptr;
}

std::vector<HexTile*> DealerComponent::getSpawnTiles() const {
    std::vector<HexTile*> tiles;
    for (const auto& tile : mSpawnTiles) {
        tiles.push_back(tile.get());
    }
    return tiles;
}

bool DealerComponent::isSpawnTile(const HexTile* tile) const {
    return std::any_of(mSpawnTiles.begin(), mSpawnTiles.end(),
                       [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
}

// With checkDelivery set and a delivery template 12, a purchase of template 40 is judged as 12;
// without the flag it is judged as 40.
int32_t DealerComponent::judgedTemplate(int32_t templateId, bool checkDelivery) const {
    // A negative delivery type names no template: the unit's own rules judge the tile then.
    return checkDelivery && mDeliveryTemplateId >= 0 ? mDeliveryTemplateId : templateId;
}

// Tells whether the unit could be placed at all and leaves the usable tiles in mSpawnTiles, still
// without markers. Footprints of 3 and more don't use that list: they need room at both
// reinforcement points.
bool DealerComponent::prepareSpawnTiles(int32_t templateId, bool checkDelivery) {
    if (!mActive) {
        return false;
    }
    if (footprintOf(templateId) >= 3) {
        return canPlaceMultiTile(templateId, mReinforcementTarget.get()) &&
               canPlaceMultiTile(templateId, mReinforcementStart.get());
    }
    collectSpawnTiles(templateId);
    const int32_t judged = judgedTemplate(templateId, checkDelivery);
    // The ground search accepts a tile that either the bought type or the delivery type can enter,
    // while here only the judged template decides. The result is built aside because mSpawnTiles
    // must not shrink while the loop walks it.
    std::vector<gannet::GNRetained<HexTile>> standing;
    for (const auto& tile : mSpawnTiles) {
        if (tile->getMovementCostOrBlocked(judged) >= 0) {
            standing.push_back(tile);
        } else {
            tile->removeMarker(kChosenSpawnMarker);
            tile->removeMarker(kSpawnMarker);
        }
    }
    mSpawnTiles.swap(standing);
    return !mSpawnTiles.empty();
}

// Tries the unit's line of tiles in three facings and is content with the first that fits. Only
// units of the same category block it, whether they stand on a tile or merely cover it. The line
// reaches (footprint - 1) / 2 tiles from the centre: 1 for a footprint of 3, 2 for 5.
bool DealerComponent::canPlaceMultiTile(int32_t templateId, HexTile* tile) const {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    if (!tile || !type || type->footprintSize <= 2 || !mMap) {
        return false;
    }
    for (const int32_t facing : {1, 0, 2}) {
        bool fits = true;
        for (HexTile* lineTile : mMap->getLineTiles(tile, (type->footprintSize - 1) / 2, facing, true)) {
            std::vector<Unit*> units = lineTile->getUnits();
            const std::vector<Unit*> covering = lineTile->getFootprintUnits();
            units.insert(units.end(), covering.begin(), covering.end());
            fits = fits && std::none_of(units.begin(), units.end(), [type](const Unit* unit) {
                       return unit && unit->getUnitCategory() == type->unitCategory;
                   });
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

// A dealer larger than one tile searches from each tile of its footprint, so the tiles along its
// whole length count as neighbours. The empty result without tile or map lets the callers' loops
// do nothing.
std::vector<HexTile*> DealerComponent::originTiles() const {
    HexTile* own = mUnit->getTile();
    if (!own || !mMap) {
        return {};
    }
    if (mUnit->getFootprintSize() > 1) {
        return mMap->getLineTiles(own, mUnit->getFootprintRadius(), mUnit->getFacing(), false);
    }
    return {own};
}

void DealerComponent::collectGroundTiles(int32_t templateId) {
    const Player* owner = mUnit->getPlayer();
    for (HexTile* origin : originTiles()) {
        for (HexTile* tile : mMap->getTilesInRange(origin, 1, true)) {
            // Neighbouring origins share adjacent tiles, so a tile already collected is skipped.
            if (!tile || tile == origin || isSpawnTile(tile)) {
                continue;
            }
            const Unit* mine = tile->getMine();
            // Only a mine of the dealer's own player rules a tile out; another player's mine
            // doesn't.
            const bool ownMine = mine && owner && mine->getPlayer() == owner;
            const bool enters = tile->getMovementCostOrBlocked(templateId) > 0 ||
                                (mDeliveryTemplateId >= 0 && tile->getMovementCostOrBlocked(mDeliveryTemplateId) >= 1);
            if (!ownMine && enters && !holdsSurfaceUnit(tile)) {
                mSpawnTiles.emplace_back(tile);
            }
        }
    }
}

// Searches outwards ring by ring and stops at the first ring holding a tile the ship can enter. If
// ring 1 is all land and ring 2 has two sea tiles, one of them occupied, the result is the other
// one and ring 3 is not looked at.
void DealerComponent::collectShipTiles(int32_t templateId) {
    const std::vector<HexTile*> origins = originTiles();
    for (int32_t ring = 1; ring <= kShipSearchRings; ++ring) {
        bool anyEnterable = false;
        for (HexTile* origin : origins) {
            const std::vector<int> places =
                getTileRing(origin->getMapPositionX(), origin->getMapPositionY(), ring, ring - 1);
            // The first element is skipped; after it come column and row in turn. Five elements
            // give the pairs at 1, 2 and 3, 4, and the bound keeps an incomplete pair from being
            // read.
            for (size_t i = 1; i + 1 < places.size(); i += 2) {
                HexTile* tile = mMap->getTileAt(places[i], places[i + 1]);
                if (!tile || tile->getMovementCostOrBlocked(templateId) < 0) {
                    continue;
                }
                // Set before the test for occupants, so a ring whose enterable tiles are all taken
                // still ends the search. The list then stays empty rather than offering tiles
                // further away.
                anyEnterable = true;
                if (tile != origin && !holdsSurfaceUnit(tile) && !isSpawnTile(tile)) {
                    mSpawnTiles.emplace_back(tile);
                }
            }
        }
        if (anyEnterable) {
            return;
        }
    }
}

// Aircraft appear on the landing tiles of a stationary supplier or along a ship with a footprint
// above 2. For other dealers the list stays empty.
void DealerComponent::collectAircraftTiles() {
    std::vector<HexTile*> candidates;
    HexTile* own = mUnit->getTile();
    if (SupplyComponent* supply = mUnit->getSupplyComponent(); supply && mUnit->isStationarySupplier()) {
        candidates = supply->getLandingTiles();
    } else if (own && mUnit->getShipComponent() && mUnit->getFootprintSize() > 2) {
        candidates = mMap->getLineTiles(own, mUnit->getFootprintRadius(), mUnit->getFacing(), false);
    }
    const bool ship = mUnit->getShipComponent() != nullptr;
    for (HexTile* tile : candidates) {
        if (!tile || tile->getUnitOnLayer(kGroundLayer) || tile->getUnitOnLayer(kLowAirLayer)) {
            continue;
        }
        // A ship skips this test because its candidates are tiles that it may cover itself, so its
        // own body would block them.
        if (!ship && tile->getFootprintUnitOnLayer(kGroundLayer)) {
            continue;
        }
        mSpawnTiles.emplace_back(tile);
    }
}

// Starts from an empty list and removes the markers of the previous offer. The map check here is
// what lets the ground, ship and aircraft searches use mMap unchecked.
void DealerComponent::collectSpawnTiles(int32_t templateId) {
    clearSpawnTiles();
    if (!mMap) {
        return;
    }
    switch (getCategory(templateId)) {
    case kGround:
        if (mSellsGround) {
            collectGroundTiles(templateId);
        }
        break;
    case kShips:
        if (mSellsShips) {
            collectShipTiles(templateId);
        }
        break;
    case kAircraft:
        if (mSellsAircraft) {
            collectAircraftTiles();
        }
        break;
    default:
        break;
    }
}

void DealerComponent::markSpawnTiles(int32_t templateId) {
    const UnitTemplate* type = UnitTemplate::getById(templateId);
    if (mMap && type) {
        // showReinforcementMarker writes the same entry with its own icon, so the later of the two
        // wins. Both set it before adding kSpawnMarker; keep that order.
        mMap->getContext()->setString("unload.sprite", type->unloadSpriteName);
    }
    for (const auto& tile : mSpawnTiles) {
        tile->addMarker(kSpawnMarker);
    }
}

// The markers have to come off before the list is emptied, as the list is the record of which
// tiles carry them.
void DealerComponent::clearSpawnTiles() {
    for (const auto& tile : mSpawnTiles) {
        tile->removeMarker(kChosenSpawnMarker);
        tile->removeMarker(kSpawnMarker);
    }
    mSpawnTiles.clear();
}

// Needs both points, although only the target gets markers.
void DealerComponent::showReinforcementMarker() {
    if (!mReinforcementStart || !mReinforcementTarget) {
        return;
    }
    mReinforcementTarget->addMarker(kReinforcementMarker);
    if (mMap) {
        mMap->getContext()->setString("unload.sprite", "iconUnboardShipActive");
    }
    mReinforcementTarget->addMarker(kSpawnMarker);
}

void DealerComponent::hideReinforcementMarker() {
    if (mReinforcementTarget) {
        mReinforcementTarget->removeMarker(kReinforcementMarker);
        mReinforcementTarget->removeMarker(kSpawnMarker);
    }
}

// Spawns the unit in one of three ways (with a delivery unit, into the dealer's own hold or
// straight onto the tile) and takes the gold only after that has worked. It doesn't check the gold
// itself; onOfferButton must have done so.
void DealerComponent::placeUnit(int32_t templateId, HexTile* tile) {
    if (!tile || !mUnit) {
        return;
    }
    gannet::GNRetained<Unit> keep(mUnit);
    const bool carrier = mUnit->isCarrier();
    const bool aircraft = getCategory(templateId) == kAircraft;
    // A single-tile unit may only go to a collected tile, so a tap elsewhere buys nothing. Larger
    // units come in at the reinforcement start and carrier aircraft go into the hold; neither
    // depends on the list.
    if (!isSpawnTile(tile) && footprintOf(templateId) < 2 && !(carrier && aircraft)) {
        return;
    }
    // A reinforcement is judged by the tile it will walk to, not by the one it appears on.
    HexTile* costTile = tile == mReinforcementStart.get() && mReinforcementTarget ? mReinforcementTarget.get() : tile;
    const int32_t cost = costTile->getMovementCost(templateId);
    Player* owner = mUnit->getPlayer();
    const int32_t ownerId = owner ? owner->getPlayerId() : -1;
    const int32_t column = tile->getMapPositionX();
    const int32_t row = tile->getMapPositionY();
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* placed = nullptr;
    bool delivered = false;
    // The unit can't enter the tile itself, so it arrives as the cargo of the delivery type. Cargo
    // and transporter each need an id of their own.
    if (cost < 0 && carrier && mDeliveryTemplateId >= 0) {
        const int32_t cargoId = Unit::nextUnitId();
        placed = factory->spawnUnitWithCargo({cargoId, templateId}, Unit::nextUnitId(), mDeliveryTemplateId, ownerId,
                                             column, row, 0);
        delivered = placed != nullptr;
    } else if (tile == mUnit->getTile()) {
        // Using the dealer itself as the placed unit marks a purchase into its hold; the actual
        // spawning follows below.
        placed = mUnit;
    } else {
        placed = factory->spawnUnit(Unit::nextUnitId(), templateId, ownerId, column, row, 0, nullptr);
    }
    if (!placed) {
        return;
    }
    gannet::GNRetained<Unit> keepPlaced(placed);
    Unit* bought = placed;
    if (placed == mUnit) {
        bought = factory->spawnUnitOrLoad(Unit::nextUnitId(), templateId, ownerId, -1, -1, 0, mUnit->getId(), -1);
        // A dealer without a hold takes nothing aboard: nothing was bought, nothing is paid.
        if (!bought) {
            return;
        }
        sendTo(bought, kValuesChangedTask);
        reportUnitLanded(bought, false);
    } else {
        reportUnitLanded(placed, delivered);
    }
    // Taken from the bought type, so the delivery unit that brings it costs nothing extra.
    const int32_t price = priceOf(templateId);
    QuestEvents::reportPurchase(bought);
    const int32_t gameMode = getGameContext()->getInt("game.mode");
    if (owner) {
        owner->addGold(-price);
        // The profile counts only what the local player spends, and nothing in local multiplayer.
        if (gameMode != kLocalMultiplayer && owner == getLocalPlayer()) {
            PlayerProfile::sharedInstance()->reportGoldSpent(price);
        }
    }
    trackPurchaseEvent(price, kPurchaseUnit, gameMode, templateId);
    // After loading an aircraft into a carrier the selection and interaction stay as they are, so
    // the player can go on buying.
    if (!(carrier && placed == mUnit)) {
        clearSpawnTiles();
        const bool infantry = placed->getUnitCategoryName() == "UNIT_CAT_INFANTRY";
        if (!infantry) {
            // Hidden at once and then shown over kAppearSeconds, which makes the unit fade in.
            // Infantry gets kAppearanceTask instead.
            placed->setHiddenByFog(true, 0.0f);
            placed->setHiddenByFog(false, kAppearSeconds);
        }
        InteractionButtonHandler::setSceneInteractionMode(false);
        sendTo(mUnit, kDeselectTask, 1);
        if (infantry) {
            sendTo(placed, kAppearanceTask);
        }
        if (SoundSystem* sounds = SoundSystem::peekSharedInstance()) {
            sounds->playSound("sfx_kaching");
        }
        // placeUnit returns nothing; purchaseReinforcement, onBoughtUnitReady and onGameEvent find
        // the unit through this field.
        mBoughtUnit = placed;
        // Units of footprint 2 and more get no delayed call, since purchaseReinforcement sends
        // them walking and onGameEvent announces them on arrival.
        if (footprintOf(templateId) < 2) {
            placed->runAction(gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(kBoughtUnitDelay),
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DealerComponent::onBoughtUnitReady))));
        }
    }
    sendTo(placed, kValuesChangedTask);
    dispatchNow(kUnitButtonsChangedEvent, 1, mUnit);
}

// Announces a unit that was placed directly. The field is cleared before the event goes out, and
// while a reinforcement is walking the announcement is left to onGameEvent.
void DealerComponent::onBoughtUnitReady() {
    Unit* bought = mBoughtUnit;
    mBoughtUnit = nullptr;
    if (mMovingUnit || !bought) {
        return;
    }
    gannet::GNRetained<Unit> keep(bought);
    sendTo(bought, kDeselectTask, 0);
    dispatchNow(kUnitDealtEvent, priceOf(bought->getTemplateId()), bought);
}

// Buys on the start tile without waiting for a tile tap, then walks the unit to the target. It
// does nothing unless both points are set.
void DealerComponent::purchaseReinforcement(int32_t templateId) {
    if (!mReinforcementStart || !mReinforcementTarget) {
        return;
    }
    placeUnit(templateId, mReinforcementStart.get());
    Unit* unit = mBoughtUnit;
    if (!unit) {
        return;
    }
    Path* path = Path::createAvoidingThreats(unit, mReinforcementTarget->getMapPositionX(),
                                             mReinforcementTarget->getMapPositionY(), true, true, false, nullptr,
                                             false, 1, true, true);
    // Without a path of at least one step the unit stays on the start tile, and no end of a move
    // is waited for.
    if (!path || !path->isFound() || path->getRemainingLength() < 1) {
        return;
    }
    mMovingUnit = unit;
    if (mMap) {
        HexTile* own = mUnit->getTile();
        const int32_t distance =
            own ? getHexDistance(own->getMapPositionX(), own->getMapPositionY(), mReinforcementTarget->getMapPositionX(),
                                 mReinforcementTarget->getMapPositionY())
                : 0;
        if (gannet::GNAction* focus =
                mMap->createFocusAction(mReinforcementTarget.get(), std::max(static_cast<float>(distance) * 0.1f, 0.5f))) {
            mMap->runAction(focus);
        }
    }
    sendTo(unit, kLoadedIntoTransporterTask);
    // The path is handed over through the unit's context, so it must be there before kMoveTask is
    // sent.
    unit->getContext()->setObject("unit.path", path);
    // Only a purchase walks the bought unit in; a recording plays the walk's steps itself.
    ActionTaskData::send(unit, kMoveTask, 0, 1, false);
    GameEventDispatcher::sharedInstance()->addReceiver(this, kMoveEndsEvent, 0);
}

// Other units' moves raise the same event, so anything but the awaited reinforcement is ignored.
void DealerComponent::onGameEvent(Message* message) {
    auto* ended = dynamic_cast<UnitMessage*>(message);
    if (!ended || message->getId() != kMoveEndsEvent || !mMovingUnit || ended->getUnit() != mMovingUnit) {
        return;
    }
    gannet::GNRetained<Unit> unit(mMovingUnit);
    // Refills what the walk from the start tile used up, so the new unit begins with a full tank.
    if (unit->usesFuel()) {
        unit->setFuel(unit->getMaxFuel());
    }
    unit->startTurn();
    sendTo(unit.get(), kDeselectTask, 0);
    const int32_t price = priceOf(mBoughtUnit ? mBoughtUnit->getTemplateId() : unit->getTemplateId());
    dispatchNow(kUnitDealtEvent, price, unit.get());
    // The deal is closed: clearing both fields and unregistering makes each reinforcement count
    // once, and the next purchase registers again.
    mMovingUnit = nullptr;
    mBoughtUnit = nullptr;
    GameEventDispatcher::sharedInstance()->removeReceiver(this, kMoveEndsEvent);
}

void DealerComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Purchases and events started from the cases below must not destroy the unit while this
    // method still uses it.
    gannet::GNRetained<Unit> keep(mUnit);
    switch (task->getId()) {
    case kWriteSaveDataTask:
        if (auto* storage = dynamic_cast<UnitSorageTaskData*>(task); storage && storage->getSaveData()) {
            UnitSaveData* record = storage->getSaveData();
            // A missing point is written as -1 for both column and row. Restoring looks the tiles
            // up again by these coordinates and needs the map for that.
            record->reinforcementStartColumn = mReinforcementStart ? mReinforcementStart->getMapPositionX() : -1;
            record->reinforcementStartRow = mReinforcementStart ? mReinforcementStart->getMapPositionY() : -1;
            record->reinforcementTargetColumn = mReinforcementTarget ? mReinforcementTarget->getMapPositionX() : -1;
            record->reinforcementTargetRow = mReinforcementTarget ? mReinforcementTarget->getMapPositionY() : -1;
        }
        break;
    case kApplySaveDataTask:
        if (auto* storage = dynamic_cast<UnitSorageTaskData*>(task); storage && storage->getSaveData()) {
            const UnitSaveData* record = storage->getSaveData();
            mReinforcementStart =
                mMap ? mMap->getTileAt(record->reinforcementStartColumn, record->reinforcementStartRow) : nullptr;
            mReinforcementTarget =
                mMap ? mMap->getTileAt(record->reinforcementTargetColumn, record->reinforcementTargetRow) : nullptr;
        }
        break;
    case kSelectedTask:
        clearSpawnTiles();
        // Such a dealer shows its reinforcement point as soon as it is selected; on a carrier the
        // ships tab does so when opened.
        if (sellsShipsOnly()) {
            showReinforcementMarker();
        }
        break;
    case kUnselectedTask:
        mWaitingForTile = false;
        mSelectedCategory = -1;
        clearSpawnTiles();
        hideReinforcementMarker();
        break;
    case kTileTappedTask:
        // A tap something else has already handled ends the wait instead of buying. A tap beside
        // the spawn tiles is dropped by placeUnit, and the wait goes on.
        if (mWaitingForTile && !mUnit->getContext()->getObject("selection.handled")) {
            placeUnit(mSelectedTemplate, mMap ? mMap->getTileAt(task->getParam1(), task->getParam2()) : nullptr);
        } else {
            mWaitingForTile = false;
            clearSpawnTiles();
        }
        break;
    case kMoveStartedTask:
    case kMoveEndedTask:
        // The tiles were collected around the dealer's old position, so they no longer hold once
        // it moves.
        mWaitingForTile = false;
        clearSpawnTiles();
        break;
    case kCapturedTask:
        if (!ActionRecorder::isReplaying()) {
            // Multiplayer offers depend on the owner's faction, so a new owner needs new buttons.
            // The old ones must go first because createButtons only adds. During a replay the
            // buttons stay as they are.
            releaseButtons();
            createButtons();
        }
        break;
    case kButtonOnTask:
        // Other buttons send this task as well; kOfferTagBase in the first parameter marks an
        // offer, and the second then holds the template id.
        if (task->getParam1() == kOfferTagBase) {
            clearSpawnTiles();
            mSelectedTemplate = task->getParam2();
            // Units of at most one tile wait for the player to choose a tile; larger ones are
            // bought immediately at the reinforcement point.
            if (footprintOf(mSelectedTemplate) <= 1) {
                collectSpawnTiles(mSelectedTemplate);
                markSpawnTiles(mSelectedTemplate);
                mWaitingForTile = true;
                hideReinforcementMarker();
            } else {
                purchaseReinforcement(mSelectedTemplate);
            }
        }
        break;
    case kButtonOffTask:
        mWaitingForTile = false;
        clearSpawnTiles();
        // The marker was hidden when the offer went on, so it is put back for a dealer that sells
        // only ships.
        if (sellsShipsOnly()) {
            showReinforcementMarker();
        }
        sendTo(mUnit, kMovementRangeTask, 1);
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor

/*
 * Lets a unit build others on nearby tiles and pays for them from its supply load. A build button
 * starts it: the template is remembered, the allowed tiles are gathered in mBuildTiles and marked,
 * and mWaitingForTile makes the next tap on a tile a choice. build() then spawns the unit, charges
 * the builder, settles camouflage and leaves the mode through the same button. A tap that was used
 * is noted in the context as "selection.handled".
 */
#include "src/units/BuilderComponent.h"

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
#include "src/object/UnitTaskData.h"
#include "src/players/Player.h"
#include "src/rules/FindBuildPlaces.h"
#include "src/rules/PayForBuild.h"
#include "src/units/QuestEvents.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/AnalyticsEvents.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kBuildTileMarker = 18;
// A built unit of this camouflage type starts hidden unless the enemy sees its tile.
constexpr int32_t kBuiltCamouflageType = 1;
constexpr float kFadeInSeconds = 0.5f;

// Gives the first builder record of the unit's template, or null when the unit can't build. The
// pointer leads into the template's own list and must not be kept beyond it.
const BuilderRecord* builderRecordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->builders.empty() ? &type->builders.front() : nullptr;
}

// The option's fields by what they mean.
int32_t supplyCostOf(const BuildOption& option) {
    return option.optionValue2;
}
int32_t builtTemplateOf(const BuildOption& option) {
    return option.optionValue1;
}
const std::vector<int>& tileTypesOf(const BuildOption& option) {
    return option.optionTemplateIds;
}

void dispatchUnit(int32_t id, Unit* unit) {
    UnitMessage message(id, 0, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace

BuilderComponent::BuilderComponent() {
    mTypeId = kBuilderTypeId;
}

BuilderComponent::~BuilderComponent() {
    // Named with its class because a destructor can't reach an override in a derived class. It
    // takes the markers off tiles that may outlive the builder.
    BuilderComponent::cleanup();
    mBuildButtons.clear();
}

BuilderComponent* BuilderComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<BuilderComponent>(
        [&](BuilderComponent* made) { return made->init(owner, priority, name, 0); });
}

bool BuilderComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    setAbilityTasks({kUnitTappedTask, kTileTappedTask, kSelectedTask, kUnselectedTask, kButtonOnTask,
                     kButtonOffTask, kCancelInteractionTask, kMoveEndedTask, kMoveStartedTask});
    enable();
    return true;
}

// Also the way to have the buttons made anew, since createButtons() does nothing while there are
// any.
void BuilderComponent::releaseButtons() {
    mBuildButtons.clear();
}

void BuilderComponent::cleanup() {
    clearBuildTiles();
    // Without the map no build tiles can be found until it is set again.
    mMap.reset();
}

void BuilderComponent::createButtons() {
    const BuilderRecord* record = builderRecordOf(mUnit);
    if (!record || !mBuildButtons.empty()) {
        return;
    }
    for (const BuildOption& option : record->buildOptions) {
        const UnitTemplate* built = UnitTemplate::getById(builtTemplateOf(option));
        const char* icon = built ? built->spriteName.c_str() : "";
        InteractionButton::Look look;
        // The tag ties a button to its template; build() looks for the same sum to find the button
        // that was used.
        look.tag = kModeBase + builtTemplateOf(option);
        look.inactiveFrame = icon;
        look.activeFrame = icon;
        look.scaleIcon = true;
        look.badge = InteractionButton::Badge::Supplies;
        look.price = supplyCostOf(option);
        MenuButtonToggleSprite* button = InteractionButton::create(
            look, [](MenuButton* sender) { InteractionButtonHandler::sharedInstance()->onBuildButton(sender); });
        if (button) {
            mBuildButtons.emplace_back(button);
        }
    }
}

std::vector<MenuButtonToggleSprite*> BuilderComponent::getActiveSelectionButtons() {
    // Goes by the selected unit in the game context and not by this component. The list is empty
    // when nothing is selected or the selection can't build, and its pointers are not retained:
    // the builder's own list holds the buttons.
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    BuilderComponent* builder = unit ? unit->getBuilderComponent() : nullptr;
    std::vector<MenuButtonToggleSprite*> buttons;
    if (builder) {
        for (const auto& button : builder->mBuildButtons) {
            buttons.push_back(button.get());
        }
    }
    return buttons;
}

const BuildOption* BuilderComponent::getBuildOption(int32_t templateId) const {
    const BuilderRecord* record = builderRecordOf(mUnit);
    if (!record) {
        return nullptr;
    }
    // If a template is listed twice, the first entry sets both cost and tile types.
    const auto found = std::find_if(record->buildOptions.begin(), record->buildOptions.end(),
                                    [templateId](const BuildOption& option) { return builtTemplateOf(option) == templateId; });
    return found == record->buildOptions.end() ? nullptr : &*found;
}

bool BuilderComponent::buildsTemplate(int32_t templateId) const {
    return getBuildOption(templateId) != nullptr;
}

int32_t BuilderComponent::getSupplyCost(int32_t templateId) const {
    const BuildOption* option = getBuildOption(templateId);
    // A cost of 0 can also mean that the template isn't on offer; buildsTemplate() tells the two
    // apart.
    return option ? supplyCostOf(*option) : 0;
}

void BuilderComponent::chargeBuilder(Unit* builder, int32_t cost, bool withAmmo) {
    if (!builder) {
        return;
    }
    AttackHandlerComponent* handler = builder->getAttackHandler();
    SupplyComponent* supply = builder->getSupplyComponent();
    const Player* owner = builder->getPlayer();
    BuildPayment payment;
    payment.builderId = builder->getId();
    payment.cost = cost;
    // Ammunition and supply load exclude each other: with ammo asked for and no attack handler,
    // neither flag is set, and it does not fall back to the load.
    payment.paysWithAmmo = withAmmo && handler;
    payment.maxAmmo = handler ? handler->getMaxAmmo() : 0;
    payment.computerOwner = owner && owner->isComputer();
    payment.carriesLoad = !withAmmo && supply;
    payment.maxSupplyLoad = supply ? supply->getMaxSupplyLoad() : 0;
    // The payment rule works on a battle state and finds the payer by id, so a state that holds
    // just the builder is enough.
    BattleState builderOnly;
    builderOnly.addUnit(builder->getState());
    payForBuild(builderOnly, payment);
}

bool BuilderComponent::canBuild(int32_t templateId) {
    // Without a supply component nothing could pay for the build.
    if (!isEnabled() || !mUnit || !mUnit->getSupplyComponent()) {
        return false;
    }
    // Asking has a side effect: the tiles of an earlier template lose their markers and are
    // replaced by those of this one, still unmarked.
    prepareBuildTiles(templateId);
    return !mBuildTiles.empty();
}

void BuilderComponent::prepareBuildTiles(int32_t templateId) {
    clearBuildTiles();
    HexTile* base = mUnit ? mUnit->getTile() : nullptr;
    if (!base || !mMap) {
        return;
    }
    BuildSite site;
    site.column = base->getMapPositionX();
    site.row = base->getMapPositionY();
    if (const BuildOption* option = getBuildOption(templateId)) {
        site.tileTypes = tileTypesOf(*option);
    }
    // The rule hears just of mines that are known. It can't tell a hidden one from none, which
    // would give the mine away, so build() looks at the chosen tile again.
    const auto knownMineAt = [this](int32_t column, int32_t row) {
        return UnitMine::isKnownMineOn(mMap->getTileAt(column, row));
    };
    for (const TilePlace& place : findBuildPlaces(getPlayedBattle(), site, knownMineAt)) {
        // A place without a tile on the map is left out, so the list holds no nulls and the loops
        // over it need no check.
        if (HexTile* tile = mMap->getTileAt(place.first, place.second)) {
            mBuildTiles.emplace_back(tile);
        }
    }
}

void BuilderComponent::markBuildTiles() {
    for (const auto& tile : mBuildTiles) {
        tile->addMarker(kBuildTileMarker);
    }
}

void BuilderComponent::clearBuildTiles() {
    // The list is the sole record of which tiles were marked, so the markers must come off before
    // it is emptied.
    for (const auto& tile : mBuildTiles) {
        tile->removeMarker(kBuildTileMarker);
    }
    mBuildTiles.clear();
}

bool BuilderComponent::isBuildTile(const HexTile* tile) const {
    return tile && std::any_of(mBuildTiles.begin(), mBuildTiles.end(),
                               [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
}

// Both go together: waiting on without marked tiles would leave a tap with nothing to choose from.
void BuilderComponent::hideMarkersAndStopWaiting() {
    mWaitingForTile = false;
    clearBuildTiles();
}

void BuilderComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kSelectedTask:
        clearBuildTiles();
        break;
    case kUnselectedTask:
    case kMoveEndedTask:
        hideMarkersAndStopWaiting();
        break;
    case kTileTappedTask:
        // A tap that something else has already used ends the mode instead of building.
        if (mWaitingForTile && !mUnit->getContext()->getObject("selection.handled")) {
            // A tap outside the map or the marked tiles is ignored by build(), and the builder
            // goes on waiting.
            build(mSelectedTemplate, mMap ? mMap->getTileAt(task->getParam1(), task->getParam2()) : nullptr);
        } else {
            hideMarkersAndStopWaiting();
        }
        break;
    case kButtonOnTask:
        // The first parameter names the mode and the second the template; buttons of other modes
        // pass by here.
        if (task->getParam1() == kModeBase) {
            TaskData::send(mUnit, kMovementRangeTask, 0);
            clearBuildTiles();
            // Kept because the tap that follows brings just a position.
            mSelectedTemplate = task->getParam2();
            prepareBuildTiles(mSelectedTemplate);
            markBuildTiles();
            mWaitingForTile = true;
        }
        break;
    case kButtonOffTask:
        hideMarkersAndStopWaiting();
        if (task->getParam1() != kDetectMinesMode) {
            TaskData::send(mUnit, kMovementRangeTask, 1);
        }
        break;
    default:
        break;
    }
}

void BuilderComponent::build(int32_t templateId, HexTile* tile) {
    if (!isBuildTile(tile)) {
        return;
    }
    // The events sent below can run code that lets go of the builder or the tile, so both are held
    // until the end. Clearing mBuildTiles would also drop its hold on the tile.
    gannet::GNRetained<Unit> self(mUnit);
    gannet::GNRetained<HexTile> held(tile);
    // A hidden mine stops the build before anything is spawned or charged. It is revealed and the
    // tiles are gathered again with that knowledge, and as mWaitingForTile stays set the player
    // can pick another tile at once.
    if (Unit* mine = tile->getMine(); mine && mine->getMineComponent()) {
        mine->getMineComponent()->reveal();
        dispatchUnit(kMineRevealedEvent, mine);
        dispatchUnit(kHiddenMineFoundEvent, mUnit);
        prepareBuildTiles(templateId);
        markBuildTiles();
        return;
    }
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    Message starts(kBuildStartsEvent, 0, 0);
    dispatcher->dispatchEvent(&starts);
    Player* owner = mUnit->getPlayer();
    const int32_t ownerIndex = owner ? owner->getPlayerId() : -1;
    const int32_t cost = getSupplyCost(templateId);
    Unit* built = UnitFactory::sharedInstance()->spawnUnitOrLoad(Unit::nextUnitId(), templateId, -1,
                                                                 tile->getMapPositionX(), tile->getMapPositionY(), 0,
                                                                 -1, ownerIndex);
    // Sent even when no unit came about, with null in its place, so that the start event above is
    // always answered. Listeners must expect the null.
    BuildMessage done(kUnitBuiltEvent, mUnit, built, false, cost);
    dispatcher->dispatchEvent(&done);
    // Nothing has been charged yet, so a failed spawn costs the builder nothing.
    if (!built) {
        return;
    }
    gannet::GNRetained<Unit> keepBuilt(built);
    QuestEvents::reportBuild(mUnit, built);
    trackPurchaseEvent(cost, kPurchaseUnit, getGameContext()->getInt("game.mode"), templateId);
    // Paid from the supply load, not with ammunition.
    chargeBuilder(mUnit, cost, false);
    TaskData::send(mUnit, kUnitPlacedTask);
    UnitCamouflage* camouflage = built->getCamouflageComponent();
    if (camouflage && camouflage->getCamouflageType() == kBuiltCamouflageType) {
        Player* opponent = owner ? owner->getOpponent() : nullptr;
        // An opponent who sees the tile has watched the unit appear, so it starts in the open and
        // as discovered. Without an opponent, or unseen, it starts camouflaged.
        if (opponent && opponent->seesTile(tile->getMapPositionX(), tile->getMapPositionY())) {
            built->setCamouflaged(false);
            built->addDiscoveredBy(opponent);
        } else {
            built->setCamouflaged(true);
            TaskData::send(built, kCamouflageTask);
        }
    }
    built->setOwnerIndex(ownerIndex);
    clearBuildTiles();
    // Hidden in no time and then shown over half a second, which together make the new unit fade
    // in.
    built->setHiddenByFog(true, 0.0f);
    built->setHiddenByFog(false, kFadeInSeconds);
    if (SoundSystem* sounds = SoundSystem::peekSharedInstance()) {
        sounds->playSound("sfx_kaching");
    }
    TaskData::send(built, kUnitPlacedTask);
    // Works on a copy that retains the buttons, because activating one runs its handler, which may
    // change or clear mBuildButtons during the loop.
    const std::vector<gannet::GNRetained<MenuButtonToggleSprite>> buttons = mBuildButtons;
    for (const auto& button : buttons) {
        // Just a button that is switched on is activated; activating one that is off would start
        // the mode instead of leaving it. For template 45 the tag looked for is kModeBase + 45.
        if (button->getTag() == kModeBase + templateId && button->isToggled()) {
            // Through the button, so that the mode is left as for a tap.
            button->activate();
        }
    }
    UnitTaskData builtNext(kUnitBuiltNextTask, built);
    mUnit->sendTask(&builtNext);
    dispatchUnit(kUnitButtonsChangedEvent, mUnit);
    // Marks this tap as used; handleTask() checks for it, so that the same tap can't build again.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

} // namespace kestrelmoor

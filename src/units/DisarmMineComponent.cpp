/*
 * Lets a unit clear an enemy mine with two taps. Switching the button on starts targeting and
 * marks the mines that can be cleared; the first tap on a mine chooses it and, if it is not
 * adjacent, plans a path. A second tap on the same mine disarms it when adjacent or else sends the
 * unit off, and finishApproachStep disarms it after the move. mTargeting has to stay set during
 * that move, and reset is the common way back that drops marks, path and target.
 */
#include "src/units/DisarmMineComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/map/Path.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/ActionTaskData.h"
#include "src/object/CombatTaskData.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/ClearMine.h"
#include "src/rules/HexGrid.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "src/util/AnalyticsEvents.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kChosenMarker = 11;

// Only the template's first clearer record counts; without one the result is null, the price 0 and
// the button frames empty.
const DisarmMineRecord* recordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->mineClearers.empty() ? &type->mineClearers.front() : nullptr;
}

void dispatchTile(int32_t id, const Unit* mine) {
    Message message(id, mine->getColumn(), mine->getRow());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// Exactly 1, so a unit standing on the mine's own tile does not count as next to it.
bool nextTo(const Unit* a, const Unit* b) {
    return getHexDistance(a->getColumn(), a->getRow(), b->getColumn(), b->getRow()) == 1;
}

// Enemy mines count as impassable while the reach or a path to a mine is searched.
class MinesBlock {
public:
    // Sets a flag shared by path searches, so an instance should live just as long as the one
    // search it is meant for. The destructor sets false rather than the earlier value, which means
    // that two of these must not be nested.
    MinesBlock() { mineClearingSearch = true; }
    ~MinesBlock() { mineClearingSearch = false; }
};

} // namespace

DisarmMineComponent::DisarmMineComponent() {
    mTypeId = kDisarmMineTypeId;
}

DisarmMineComponent::~DisarmMineComponent() {
    DisarmMineComponent::cleanup();
}

DisarmMineComponent* DisarmMineComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<DisarmMineComponent>(
        [&](DisarmMineComponent* made) { return made->init(owner, priority, name); });
}

bool DisarmMineComponent::init(GameObject* owner, int32_t priority, const char* name) {
    return init(owner, priority, name, 0);
}

bool DisarmMineComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    setAbilityTasks({kButtonOnTask, kButtonOffTask, kFinishNowTask, kTileTappedTask, kUnitTappedTask,
                     kMoveStartedTask, kMoveEndedTask, kSelectedTask, kUnselectedTask, kCombatBeginsTask});
    enable();
    return true;
}

void DisarmMineComponent::createButtons() {
    const DisarmMineRecord* record = recordOf(mUnit);
    InteractionButton::Look look;
    look.tag = kMode;
    look.inactiveFrame = record ? record->disarmText2.c_str() : "";
    look.activeFrame = record ? record->disarmText1.c_str() : "";
    look.badge = getDisarmCost() > 0 ? InteractionButton::Badge::Gold : InteractionButton::Badge::None;
    look.price = getDisarmCost();
    mButton = InteractionButton::create(look, [](MenuButton* sender) {
        InteractionButtonHandler::sharedInstance()->onClearMinesButton(sender);
    });
}

// The scheduler must forget this object before it goes away, or a pending finishApproachStep would
// be called on it. reset then takes the markers off mines and tiles that outlive the component.
void DisarmMineComponent::cleanup() {
    if (mUnit) {
        gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    }
    reset(true, false);
    mMap = nullptr;
}

int32_t DisarmMineComponent::getDisarmCost() const {
    const DisarmMineRecord* record = recordOf(mUnit);
    return record ? record->disarmValue : 0;
}

MenuButtonToggleSprite* DisarmMineComponent::getActiveSelectionButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    DisarmMineComponent* disarmer = unit ? unit->getDisarmMineComponent() : nullptr;
    // Asks with checkOnly, so no marker changes, but each call still runs a reach search.
    return disarmer && disarmer->markMines(true) ? disarmer->mButton.get() : nullptr;
}

void DisarmMineComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Set once a tap has been used, by selectTarget among others. Without this test, one tap
    // arriving both as a unit and as a tile task could choose a mine and disarm it in one go.
    const bool handled = mUnit->getContext()->getObject("selection.handled") != nullptr;
    switch (task->getId()) {
    case kUnselectedTask:
        mTargeting = false;
        reset(true, false);
        break;
    case kUnitTappedTask:
        if (auto* tapped = dynamic_cast<ObjectTaskData*>(task); tapped && !handled) {
            if (Unit* unit = tapped->getObject()) {
                selectTarget(unit->getColumn(), unit->getRow());
            }
        }
        break;
    case kTileTappedTask:
        if (!handled) {
            selectTarget(task->getParam1(), task->getParam2());
        }
        break;
    case kCombatBeginsTask:
        if (!ActionRecorder::isReplaying()) {
            UnitMessage changed(kUnitButtonsChangedEvent, 1, 1, mUnit);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&changed);
        }
        mTargeting = false;
        reset(true, false);
        break;
    case kMoveStartedTask:
        // Hides the offered mines only. The path and the chosen mine must survive the move,
        // because finishApproachStep needs the target at its end.
        reset(false, false);
        break;
    case kMoveEndedTask:
        // Interval 0 calls the step on a coming frame instead of inside this task, so the
        // remaining handling of the move's end is done first.
        gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gannet::gnScheduleSelector(&DisarmMineComponent::finishApproachStep), this, 0.0f, false);
        break;
    case kButtonOnTask:
        if (task->getParam1() == kMode) {
            mTargeting = true;
            markMines(false);
        }
        break;
    case kButtonOffTask:
        reset(true, false);
        mTargeting = false;
        break;
    default:
        break;
    }
}

// With checkOnly it stops at the first clearable mine and changes nothing; otherwise it replaces
// the current marks with a fresh set. Units not owned by the active player get false, and marks
// that exist then stay as they are.
bool DisarmMineComponent::markMines(bool checkOnly) {
    if (!mUnit || !mUnit->isOwnedByActivePlayer()) {
        return false;
    }
    if (!checkOnly) {
        for (const auto& mine : mMarkedMines) {
            TaskData::send(mine.get(), kHideMineMarkerTask);
        }
        mMarkedMines.clear();
    }
    std::vector<HexTile*> reach;
    {
        // The inner scope ends the blocking right after the search, so later searches treat mines
        // as usual.
        MinesBlock blocking;
        reach = getReachableTiles(mUnit, 1, {});
    }
    std::vector<TilePlace> places;
    places.reserve(reach.size());
    for (const HexTile* tile : reach) {
        places.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
    }
    bool found = false;
    for (int32_t mineId : findClearableMines(getPlayedBattle(), mUnit->getId(), places)) {
        Unit* mine = getUnitOf(getPlayedBattle().getUnit(mineId));
        if (!mine) {
            continue;
        }
        if (checkOnly) {
            return true;
        }
        // A mine is held and told to show its marker once, even if the rules list it more than
        // once.
        if (std::none_of(mMarkedMines.begin(), mMarkedMines.end(),
                         [mine](const gannet::GNRetained<Unit>& held) { return held.get() == mine; })) {
            mMarkedMines.emplace_back(mine);
            TaskData::send(mine, kShowMineMarkerTask);
        }
        found = true;
    }
    return found;
}

// Takes a tap while targeting. A tile without a mine leaves everything unchanged, including
// selection.handled, so the tap remains free for others.
void DisarmMineComponent::selectTarget(int32_t column, int32_t row) {
    HexTile* tile = mTargeting && mMap ? mMap->getTileAt(column, row) : nullptr;
    Unit* mine = tile ? tile->getMine() : nullptr;
    if (!mine) {
        return;
    }
    if (mine->getPlayer() == mUnit->getPlayer()) {
        reset(false, true);
        return;
    }
    // disarm and reset drop the component's own references to the mine, which is still needed
    // further down.
    gannet::GNRetained<Unit> held(mine);
    // Second tap on the chosen mine: act on it. An adjacent mine goes at once; otherwise the
    // planned path is handed to the unit and the move started, with mTargeting left on for
    // finishApproachStep.
    if (mine == mTargetMine.get()) {
        if (nextTo(mUnit, mine)) {
            disarm(mine);
            mTargeting = false;
            mAcceptsNextTap = false;
        } else if (mPath && mPath->isFound()) {
            mUnit->getContext()->setObject("unit.path", mPath.get());
            ActionTaskData::send(mUnit, kMoveTask, -1, 1, false);
            mAcceptsNextTap = false;
        }
    } else {
        // Another mine was tapped: the old path and target go first, with their markers and the
        // dropped event. The offered mines are left to markMines, which rebuilds them.
        reset(true, true);
        markMines(false);
        if (nextTo(mUnit, mine)) {
            mTargetMine = mine;
            mAcceptsNextTap = false;
            tile->addMarker(kChosenMarker);
            dispatchTile(kTileChosenEvent, mine);
        } else {
            Path* path = nullptr;
            {
                MinesBlock blocking;
                path = Path::create(mUnit, column, row, false, true, false, 1, false);
            }
            // The whole path must be paid for now, in action points and, for units that use fuel,
            // in fuel as well. A path of cost 4 is accepted with exactly 4 of both and refused
            // with 3 of either. When refused, no target is chosen.
            const bool affordable = path && path->isFound() && path->getCost() <= mUnit->getActionPoints() &&
                                    (!mUnit->usesFuel() || mUnit->getFuel() >= path->getCost());
            if (affordable) {
                mPath = path;
                mTargetMine = mine;
                mAcceptsNextTap = false;
                // A path planned earlier for an ordinary move would otherwise stay drawn beside
                // this one. Only its markers go; the context keeps it until the second tap
                // replaces it.
                if (auto* planned = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"));
                    planned && planned->isFound()) {
                    planned->hideMarkers();
                }
                mPath->showMarkers();
                tile->addMarker(kChosenMarker);
                dispatchTile(kTileChosenEvent, mine);
            }
        }
    }
    // Reached for every tap on an enemy mine, even when no affordable path was found.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

void DisarmMineComponent::finishApproachStep(float /*dt*/) {
    // A scheduled selector repeats, so it is removed first and the step runs once per move.
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&DisarmMineComponent::finishApproachStep), this);
    // The unit may have stopped short: at distance 2 nothing is disarmed, and the choice is
    // dropped below all the same.
    if (mTargeting && mTargetMine && nextTo(mUnit, mTargetMine.get())) {
        disarm(mTargetMine.get());
    }
    mTargeting = false;
    reset(true, false);
}

// keepOffered spares the marks on the clearable mines; full also drops the path and the chosen
// mine. The two are independent, so a started move can clear the marks and keep the target.
void DisarmMineComponent::reset(bool full, bool keepOffered) {
    if (!keepOffered) {
        for (const auto& mine : mMarkedMines) {
            TaskData::send(mine.get(), kHideMineMarkerTask);
        }
        mMarkedMines.clear();
    }
    if (!full) {
        return;
    }
    if (mPath) {
        mPath->hideMarkers();
        mPath.reset();
    }
    if (mTargetMine) {
        // The local reference keeps the mine alive for the calls below, while the member is
        // already empty when listeners of the dropped event run. A mine that has left its tile has
        // no marker to remove, but the event is still sent with its position.
        gannet::GNRetained<Unit> mine = mTargetMine;
        mTargetMine.reset();
        if (HexTile* tile = mine->getTile()) {
            tile->removeMarker(kChosenMarker);
        }
        dispatchTile(kTileDroppedEvent, mine.get());
    }
}

void DisarmMineComponent::disarm(Unit* mine) {
    const int32_t price = getDisarmCost();
    MineClearing clearing;
    clearing.clearerId = mUnit->getId();
    clearing.mineId = mine->getId();
    clearing.price = price;
    // Only a tap clears a mine; a recording plays the mine's removal itself.
    clearing.replayed = false;
    // The rules judge the clearing on a battle holding just these two units. If they refuse, the
    // method returns before any gold is taken or any task is sent.
    BattleState pair;
    pair.addUnit(mUnit->getState());
    pair.addUnit(mine->getState());
    const MineClearingOutcome outcome = clearMine(pair, clearing);
    if (!outcome.cleared) {
        return;
    }
    // The caller may have passed the pointer held by mTargetMine, which reset empties below, so
    // both units are held until the end.
    gannet::GNRetained<Unit> held(mine);
    gannet::GNRetained<Unit> self(mUnit);
    if (mine->isSelected()) {
        TaskData::send(mine, kDeselectTask);
    }
    // Comes before the mine is destroyed, so that the chosen marker is taken off while the mine
    // still has its tile.
    reset(true, false);
    Player* owner = mUnit->getPlayer();
    if (owner && outcome.goldPaid > 0) {
        owner->addGold(-outcome.goldPaid);
    }
    if (mine->getTile()) {
        TaskData::send(mine, kDestroyedTask);
        // The same task that combat sends for a death, so the mine's components react as they do
        // there; DeathSound, for one, plays after the impact duration.
        CombatTaskData destroyed(kCombatDeathTask, mUnit, mine, false, false);
        mine->sendTask(&destroyed);
    }
    const int32_t gameMode = getGameContext()->getInt("game.mode");
    trackPurchaseEvent(price, kPurchaseDisarmMine, gameMode, -1);
    // Spending counts for the profile only when the local player owns the unit, and not in local
    // multiplayer.
    if (gameMode != kLocalMultiplayer && owner && owner == getLocalPlayer()) {
        PlayerProfile::sharedInstance()->reportGoldSpent(price);
    }
    reportMineDisarmedAchievement(mUnit);
    QuestEvents::reportMineDisarmed(mine);
    UnitTaskData disarmed(kMineExplodedTask, mine);
    mUnit->sendTask(&disarmed);
    // Queued rather than dispatched, so the message has to outlive this call and is created with
    // new, unlike the messages on the stack elsewhere here.
    GameEventDispatcher::sharedInstance()->queueEvent(new UnitInteractionMessage(kMineDisarmedEvent, mUnit, mine, 0));
}

// Answers true exactly once after selectTarget has used a tap. The tap clears mAcceptsNextTap, the
// first question returns true and sets it again, and the next one gets false.
bool DisarmMineComponent::letsTapGoBy() {
    if (mAcceptsNextTap) {
        return false;
    }
    mAcceptsNextTap = true;
    return true;
}

} // namespace kestrelmoor

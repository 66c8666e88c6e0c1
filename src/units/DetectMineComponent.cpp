/*
 * Runs a timed mine search around a unit and shows it as a widening wave. start reveals the mines
 * at once through the battle rules, then puts two tagged actions on the unit: one calls waveStep
 * again and again, the other calls finish after the detection time. finish takes the area display
 * down and only then announces the revealed mines, so listeners hear of them at the end of the
 * search. The wave is display only and has no influence on what is found.
 */
#include "src/units/DetectMineComponent.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "src/BackgroundMap/HexTileMesh.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/rules/DetectMines.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"


namespace kestrelmoor {

namespace {

constexpr int32_t kAreaMarker = 9;
// Both actions run on the unit, so they need different tags: finish stops the endless wave by
// kWaveTag without touching anything else the unit is doing. kFinishTag is also handed to the base
// class in the constructor.
constexpr int32_t kFinishTag = 357;
constexpr int32_t kWaveTag = 366;
constexpr float kFadeSeconds = 0.3f;
constexpr float kDetectionSeconds = 2.0f;
// Red 250, green 25, blue 0 at opacity 150, red in the lowest byte.
constexpr AreaSearchComponent::Outline kAreaOutline{0x960019FA, 0xFFFFFF, 15.0f};
const gannet::gnColor3B kWaveColour{255, 0, 0};
constexpr float kWaveOpacity = 0.3f;

// Only the first detector record of a template counts. The pointer leads into the template's own
// list; it is null for a type without detectors, which the getters turn into radius 0 and cost 0.
const DetectMineRecord* recordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->mineDetectors.empty() ? &type->mineDetectors.front() : nullptr;
}

void runTagged(gannet::GNNode* node, gannet::GNAction* action, int32_t tag) {
    action->setTag(tag);
    node->runAction(action);
}

} // namespace

DetectMineComponent::DetectMineComponent() : AreaSearchComponent(kMode, kDetectMinesTask, kFinishTag) {
    mTypeId = kDetectMineTypeId;
}

DetectMineComponent::~DetectMineComponent() {
    DetectMineComponent::cleanup();
}

DetectMineComponent* DetectMineComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<DetectMineComponent>(
        [&](DetectMineComponent* made) { return made->init(owner, priority, name); });
}

bool DetectMineComponent::init(GameObject* owner, int32_t priority, const char* name) {
    return init(owner, priority, name, 0);
}

bool DetectMineComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    if (const DetectMineRecord* record = recordOf(mUnit)) {
        mDetectableTemplateIds = record->detectTemplateIds;
    }
    setAbilityTasks({kButtonOnTask, kButtonOffTask, kDetectMinesTask, kFinishNowTask});
    enable();
    return true;
}

void DetectMineComponent::createButtons() {
    const DetectMineRecord* record = recordOf(mUnit);
    InteractionButton::Look look;
    look.tag = kMode;
    look.inactiveFrame = record ? record->detectText2.c_str() : "";
    look.activeFrame = record ? record->detectText1.c_str() : "";
    look.silent = true;
    look.badge = InteractionButton::Badge::Gold;
    look.price = getDetectCost();
    mButton = InteractionButton::create(look, [](MenuButton* sender) {
        InteractionButtonHandler::sharedInstance()->onDetectMinesButton(sender);
    });
}

// The destructor calls this too, so it has to bear a second run: the lists are simply emptied
// again, and the mesh pointer is reset once the mesh has been removed.
void DetectMineComponent::cleanup() {
    mTilesInRange.clear();
    mWaveTiles.clear();
    mRevealedMines.clear();
    mSound.detach();
    if (mAreaMesh) {
        mAreaMesh->removeFromParentAndCleanup(true);
        mAreaMesh.reset();
    }
    mMap = nullptr;
}

int32_t DetectMineComponent::getDetectRadius() const {
    const DetectMineRecord* record = recordOf(mUnit);
    return record ? record->detectValue2 : 0;
}

int32_t DetectMineComponent::getDetectCost() const {
    const DetectMineRecord* record = recordOf(mUnit);
    return record ? record->detectValue1 : 0;
}

MenuButtonToggleSprite* DetectMineComponent::getActiveSelectionButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    DetectMineComponent* detector = unit ? unit->getDetectMineComponent() : nullptr;
    return detector && detector->getDetectRadius() > 0 ? detector->mButton.get() : nullptr;
}

void DetectMineComponent::start(int32_t /*param1*/) {
    if (!mReplayed) {
        mTilesInRange.clear();
    }
    mRunning = true;
    HexTile* own = mUnit->getTile();
    const int32_t radius = getDetectRadius();
    gatherTiles(own, radius);
    if (own) {
        own->addMarker(kAreaMarker);
    }
    // The rules search the battle state by detector id and radius, not by mTilesInRange, which
    // serves the markers and the outline alone.
    MineSearch search;
    search.detectorId = mUnit->getId();
    search.radius = radius;
    search.detectableTemplateIds = mDetectableTemplateIds;
    BattleState& battle = getPlayedBattle();
    for (int32_t mineId : detectMines(battle, search)) {
        Unit* mine = getUnitOf(battle.getUnit(mineId));
        if (UnitMine* component = mine ? mine->getMineComponent() : nullptr) {
            // The mine is revealed now, but its event waits for finish; the retained entry keeps
            // the unit alive until then.
            component->reveal();
            mRevealedMines.emplace_back(mine);
        }
    }
    gannet::GNArray* area = gannet::GNArray::create();
    for (HexTile* tile : mTilesInRange) {
        // The unit's own tile already got its marker above; a second addMarker is avoided, and the
        // tile stays out of the outlined area.
        if (tile == own) {
            continue;
        }
        tile->addMarker(kAreaMarker);
        area->addObject(tile);
    }
    outlineArea(area, kAreaOutline);
    if (!mAreaMesh || !mMap) {
        // Nothing to show: the search still ends as every search does, on the next frame.
        runTagged(mUnit, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DetectMineComponent::finish)),
                  kFinishTag);
        return;
    }
    showArea();
    runTagged(mUnit,
              gannet::GNSequence::createWithTwoActions(
                  gannet::GNDelayTime::create(kDetectionSeconds),
                  gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DetectMineComponent::finish))),
              kFinishTag);
    markRange();
    // One step lasts 1 / (radius + 1) seconds, so the rings and the closing step together take one
    // second whatever the radius. With radius 3 that is four steps of 0.25 s: rings 1, 2 and 3,
    // then the fade of the last ring. The added 1 also keeps radius 0 from dividing by zero.
    runTagged(mUnit,
              gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
                  gannet::GNDelayTime::create(1.0f / static_cast<float>(radius + 1)),
                  gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DetectMineComponent::waveStep)))),
              kWaveTag);
    const DetectMineRecord* record = recordOf(mUnit);
    if (record) {
        mSound.play(record->detectText3);
    }
    mWaveRing = 0;
    mWaveActive = true;
}

// Each step fades the previous ring and lights the next. The action repeats until finish stops it,
// so mWaveActive makes the steps after the last ring do nothing.
void DetectMineComponent::waveStep() {
    if (!mWaveActive || !mUnit) {
        return;
    }
    const int32_t radius = getDetectRadius();
    // Compares the ring already shown, then counts on. With radius 2, the first two steps see 0
    // and 1 and light rings 1 and 2; the third sees 2, sets the ring back to 0 and ends the wave
    // after fading ring 2.
    const int32_t reached = mWaveRing++;
    if (reached >= radius) {
        mWaveRing = 0;
        mWaveActive = false;
    }
    for (HexTile* tile : mWaveTiles) {
        // With radius 0 this division is never reached: no ring has been lit, so the list is
        // empty.
        tile->showColouredArea(kWaveColour, false, 0.0f, 1.0f / static_cast<float>(radius));
    }
    mWaveTiles.clear();
    if (mWaveRing <= 0 || !mMap) {
        return;
    }
    const std::vector<int> ring = getTileRing(mUnit->getColumn(), mUnit->getRow(), mWaveRing, mWaveRing - 1);
    // The ring is a flat list of column and row pairs that begin at index 1, hence the step of 2.
    // Testing i + 1 keeps an empty or odd-sized list from being read past its end, and places
    // without a tile are skipped.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        if (HexTile* tile = mMap->getTileAt(ring[i], ring[i + 1])) {
            tile->showColouredArea(kWaveColour, true, kWaveOpacity, 0.0f);
            mWaveTiles.push_back(tile);
        }
    }
}

void DetectMineComponent::finish() {
    if (!mUnit) {
        return;
    }
    // Keeps the unit alive through the events below, whose listeners may let go of it, as mUnit is
    // still used afterwards.
    gannet::GNRetained<Unit> self(mUnit);
    if (mAreaMesh) {
        // The fade is for the player whose unit searched and for replays; for others the area
        // vanishes at once. Either way the member is reset here, so a second finish does not
        // unblock the input twice.
        if (mUnit->isOwnedByActivePlayer() || mReplayed) {
            mAreaMesh->runAction(HexTileMesh::createFadeOutAndRemove(mAreaMesh.get(), kFadeSeconds));
        } else {
            mAreaMesh->removeFromParentAndCleanup(true);
        }
        mAreaMesh.reset();
        unblockInput();
    }
    mUnit->stopActionByTag(kWaveTag);
    unmarkRange();
    mWaveTiles.clear();
    mWaveActive = false;
    // The movement range comes back only for a live search of the active player, not in a replay
    // or a cutscene.
    if (mUnit->isOwnedByActivePlayer() && !mReplayed &&
        mUnit->getContext()->getInt("cutscene.mode") == 0) {
        TaskData::send(mUnit, kMovementRangeTask, 1, 0);
    }
    mSound.stop();
    mRunning = false;
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // The list is moved out before dispatching, so a listener that starts another search or cleans
    // this component up cannot change the list being walked.
    const std::vector<gannet::GNRetained<Unit>> revealed = std::move(mRevealedMines);
    mRevealedMines.clear();
    for (const auto& mine : revealed) {
        UnitMessage found(kMineRevealedEvent, 0, 0, mine.get());
        dispatcher->dispatchEvent(&found);
    }
    UnitMessage finished(kHiddenMineFoundEvent, 0, 0, mUnit);
    dispatcher->dispatchEvent(&finished);
    // Set after the events, so their listeners still find the search's interaction mode in the
    // unit's context.
    mUnit->getContext()->setInt("unit.interactionmode", -1);
}

} // namespace kestrelmoor

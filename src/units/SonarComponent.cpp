/*
 * Runs a ship's sonar ping, from finding its targets to the turning sweep line and the contact
 * marks that outlast it. start gathers the tiles in range and calls scan, which lets the rules
 * decide the findings and applies them at once; the sweep that follows is display. A repeating
 * action calls sweepStep until a full circle is done, and finish then undoes what start set up.
 * The contact tiles are kept across turns: onGameEvent counts down their remaining turns, and
 * showContacts redraws their markers as units move or come into view.
 */
#include "src/units/SonarComponent.h"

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
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/rules/SonarPing.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaMarker = 9;
constexpr int32_t kContactMarker = 40;
constexpr int32_t kContactAtOnceMarker = 41;
// Carried by the delayed call of finish, and also handed to the base class in the constructor.
constexpr int32_t kFinishTag = 356;
// Lets finish stop the repeating sweep, which does not end by itself.
constexpr int32_t kSweepTag = 366;
constexpr float kFadeSeconds = 0.3f;
// Red 255, green 25, blue 0 at opacity 150, red in the lowest byte.
constexpr AreaSearchComponent::Outline kAreaOutline{0x960019FF, 0xFFFFFF, 25.0f};
const gannet::gnColor3B kSweepColour{255, 25, 0};
const gannet::gnColor3B kFadeColour{255, 0, 0};
constexpr float kSweepOpacity = 0.3f;
// The distance between two sample points along the sweep line; a tile crossed over a shorter
// stretch than this can be passed over.
constexpr float kSweepSpacing = 10.0f;
constexpr float kPi = 3.14159265358979f;

// One button serves all sonar units. Each component retains it in init and releases it in its
// destructor.
InteractionButton::Shared sharedButton;

// Just the first sonar record of the template is used. Null without a unit, a template or a
// record, which the getters turn into 0.
const SonarRecord* recordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->sonars.empty() ? &type->sonars.front() : nullptr;
}

void runTagged(gannet::GNNode* node, gannet::GNAction* action, int32_t tag) {
    // The tag is set before the action runs, so that stopActionByTag can find it from the start.
    action->setTag(tag);
    node->runAction(action);
}

// The tile's units followed by the units whose footprint covers it.
std::vector<Unit*> unitsOn(const HexTile* tile) {
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> footprint = tile->getFootprintUnits();
    units.insert(units.end(), footprint.begin(), footprint.end());
    return units;
}

bool contains(const std::vector<HexTile*>& tiles, const HexTile* tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

} // namespace

SonarComponent::SonarComponent() : AreaSearchComponent(kMode, kSonarTask, kFinishTag) {}

SonarComponent::~SonarComponent() {
    // Named with its class, since a virtual call in a destructor would not reach a derived class
    // anyway. Cleanup may have run before; its lists and flags are then already empty and the
    // repeat does no harm.
    SonarComponent::cleanup();
    // Set at the end of init, so a component whose init failed early does not release a button it
    // never retained.
    if (mHoldsButton) {
        InteractionButton::releaseShared(sharedButton);
    }
}

SonarComponent* SonarComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<SonarComponent>(
        [&](SonarComponent* made) { return made->init(owner, priority, name); });
}

bool SonarComponent::init(GameObject* owner, int32_t priority, const char* name) {
    return init(owner, priority, name, 0);
}

bool SonarComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    keepTasks({kButtonOnTask, kSonarTask, kFinishNowTask});
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // These events can change what a contact tile shows or whose turn it is; onGameEvent sorts
    // them. cleanup removes the receiver again.
    for (int32_t event : {kTurnEndedEvent, kTurnBeginsEvent, kMoveEndsEvent, kUnitSelectedEvent, kUnitDeselectedEvent,
                          kLoadingEndsEvent, kUnloadingEndsEvent, kUnitPlacedEvent, kUnitsPlacedEvent,
                          kCaptureEndsEvent, kUnitKilledEvent, kUnitRemovedEvent}) {
        dispatcher->addReceiver(this, event, 0);
    }
    // Copied into the builder below by value, so the shared button does not depend on this
    // component staying alive.
    const int32_t price = getSonarCost();
    InteractionButton::retainShared(sharedButton, [price] {
        InteractionButton::Look look;
        look.tag = kMode;
        look.inactiveFrame = "iconRadarInactive";
        look.activeFrame = "iconRadarActive";
        look.silent = true;
        look.badge = InteractionButton::Badge::Gold;
        look.price = price;
        return InteractionButton::create(
            look, [](MenuButton* sender) { InteractionButtonHandler::sharedInstance()->onSonarButton(sender); });
    });
    mHoldsButton = true;
    return true;
}

void SonarComponent::cleanup() {
    // The markers come off before the list is emptied, since the list is what tells which tiles
    // carry them.
    for (HexTile* tile : mPingTiles) {
        tile->removeMarker(kContactAtOnceMarker);
    }
    mPingTiles.clear();
    mTilesInRange.clear();
    mSweptTiles.clear();
    mLastSweptTile = nullptr;
    mSound.stop();
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (mAreaMesh) {
        mAreaMesh->removeFromParentAndCleanup(true);
        mAreaMesh.reset();
    }
    // A ping cut short never reaches finish, so the input it blocked is given back here.
    if (mInputBlocked) {
        unblockInput();
        mInputBlocked = false;
    }
    // With no map sweepStep returns at once, should its action still fire.
    mMap = nullptr;
}

int32_t SonarComponent::getSonarCost() const {
    const SonarRecord* record = recordOf(mUnit);
    return record ? record->sonarValue1 : 0;
}

int32_t SonarComponent::getSonarRadius() const {
    const SonarRecord* record = recordOf(mUnit);
    return record ? record->sonarValue2 : 0;
}

// Degrees the line turns per step, six steps for each tile of radius. Radius 3 gives 360 / 18 = 20
// degrees; radius 7 gives 360 / 42, cut down to 8. Without a radius a single step makes the full
// turn.
int32_t SonarComponent::sweepStepFor(int32_t radius) {
    // Above a radius of 60 the whole-degree step would be 0 and the line would never come round.
    return radius > 0 ? std::max(1, 360 / (radius * 6)) : 360;
}

MenuButtonToggleSprite* SonarComponent::getSharedButton() {
    return sharedButton.button;
}

// Null unless the selected unit has a sonar component whose radius is above 0, so a unit without a
// sonar record offers no button.
MenuButtonToggleSprite* SonarComponent::getActiveSelectionButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    SonarComponent* sonar = unit ? unit->getSonarComponent() : nullptr;
    return sonar && sonar->getSonarRadius() > 0 ? sharedButton.button : nullptr;
}

void SonarComponent::clearContacts() {
    for (HexTile* tile : mPingTiles) {
        tile->removeMarker(kContactAtOnceMarker);
    }
    mPingTiles.clear();
    mTilesInRange.clear();
}

void SonarComponent::start(int32_t firstInt) {
    mRunning = true;
    // Read once, so that both decisions below agree whatever the events sent in between set off.
    const bool replay = mReplayed;
    if (!replay) {
        // A fresh ping forgets the old contacts before scan collects new ones. A replay keeps
        // them, and scan passes them on to the rules.
        clearContacts();
    } else if (mUnit->isHiddenByFog()) {
        if (HexTile* own = mUnit->getTile()) {
            own->addMarker(kContactMarker);
            mReplayMarker = true;
        }
    }
    HexTile* own = mUnit->getTile();
    const int32_t radius = getSonarRadius();
    gatherTiles(own, radius);
    // A first value of 0 announces the ping. The message names the first unit found of another
    // player, or none; units without a player are passed over. finish sends the closing message
    // just when this one went out.
    if (firstInt == 0) {
        Unit* first = nullptr;
        for (HexTile* tile : mTilesInRange) {
            for (Unit* unit : unitsOn(tile)) {
                if (!first && unit->getPlayer() && unit->getPlayer() != mUnit->getPlayer()) {
                    first = unit;
                }
            }
        }
        UnitInteractionMessage starts(kSonarPingStartsEvent, mUnit, first, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
        mStartMessageSent = true;
    }
    // The findings are settled before the sweep begins, so the result does not depend on the
    // animation running to its end.
    scan(own);
    if (mAreaMesh && mMap) {
        showArea();
        // Records that input has to be given back, which finish or cleanup then does once.
        mInputBlocked = true;
        const SonarRecord* record = recordOf(mUnit);
        if (record) {
            mSound.play(record->sonarText);
        }
        mSweepActive = true;
        mSweepDone = false;
        mSweepAngle = 0.0f;
        markRange();
        // Scales the wait between steps. At speed 1 and radius 3 it is 2 / 18, about 0.11 seconds,
        // and with steps of 20 degrees the 18 steps of a circle take about 2 seconds.
        const float speed = getGameContext()->getFloat("animation.speed");
        runTagged(mUnit,
                  gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
                      gannet::GNDelayTime::create(2.0f * speed / static_cast<float>(radius * 6)),
                      gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&SonarComponent::sweepStep)))),
                  kSweepTag);
    } else {
        // Nothing swept: the ping still ends as every ping does, on the next frame.
        runTagged(mUnit, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&SonarComponent::finish)),
                  kFinishTag);
    }
    // A replay leaves the remaining turns of the contacts as they were.
    if (!replay) {
        const SonarRecord* record = recordOf(mUnit);
        mContactTurnsLeft = record ? record->sonarValue3 : 0;
    }
    if (mUnit->isOwnedByActivePlayer()) {
        showContacts(false);
    }
    Player* owner = mUnit->getPlayer();
    if (owner && owner->isComputer() && mUnit->isOwnedByActivePlayer()) {
        // The computer's own ping is told to finish at once.
        TaskData::send(mUnit, kFinishNowTask);
    }
}

// Describes the tiles and units in range to pingSonar, which judges them against the battle state,
// and then carries its findings out on the units. Contact tiles, events, quest and achievement
// reports all come from this one pass.
void SonarComponent::scan(HexTile* own) {
    if (own) {
        own->addMarker(kAreaMarker);
    }
    Player* sonarOwner = mUnit->getPlayer();
    SonarPing ping;
    ping.sonarId = mUnit->getId();
    ping.replayed = mReplayed;
    for (HexTile* tile : mTilesInRange) {
        ping.places.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
        for (Unit* unit : unitsOn(tile)) {
            ping.targets.emplace(unit->getId(), targetOf(unit));
        }
    }
    // Empty after a fresh start, which has just cleared the list; filled in a replay.
    for (const HexTile* tile : mPingTiles) {
        ping.contactPlaces.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
    }
    BattleState& battle = getPlayedBattle();
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const SonarFinding& finding : pingSonar(battle, ping).findings) {
        Unit* unit = getUnitOf(battle.getUnit(finding.unitId));
        // A finding can name a battle unit that has no unit object; it is skipped.
        if (!unit) {
            continue;
        }
        // Each report sends a contact event. Its place is remembered just when the rules ask for a
        // mark and the map has a tile there.
        const auto report = [&](const SonarReport& made) {
            UnitMessage found(kSonarContactEvent, mUnit->getId(), 0, unit);
            dispatcher->dispatchEvent(&found);
            if (made.marksPlace && mMap) {
                if (HexTile* marked = mMap->getTileAt(made.place.first, made.place.second)) {
                    mPingTiles.push_back(marked);
                }
            }
        };
        // Revealing comes before the reports, so receivers of the contact event meet a unit that
        // has already been sent its reveal task.
        if (finding.revealed) {
            TaskData::send(unit, kRevealTask);
            if (sonarOwner && sonarOwner->isComputer()) {
                TaskData::send(unit, kFinishNowTask);
            }
            if (finding.discovered) {
                unit->addDiscoveredBy(sonarOwner);
            }
            if (finding.revealReport.made) {
                report(finding.revealReport);
            }
        }
        // Separate from the revealing: a finding with both reports sends two contact events, but
        // the quest is told of this one alone.
        if (finding.unseenReport.made) {
            report(finding.unseenReport);
            QuestEvents::reportSonarContact(mUnit, unit);
        }
        reportSonarDetections(mUnit, finding.detections);
    }
    gannet::GNArray* area = gannet::GNArray::create();
    for (HexTile* tile : mTilesInRange) {
        area->addObject(tile);
        tile->addMarker(kAreaMarker);
    }
    outlineArea(area, kAreaOutline);
    // Taken off last, in case the loop above marked the ship's own tile as well.
    if (own) {
        own->removeMarker(kAreaMarker);
    }
}

// Copies what the rules need to know of a unit into plain values. Without a camouflage component
// the camouflage fields keep their defaults.
SonarTarget SonarComponent::targetOf(const Unit* unit) const {
    SonarTarget target;
    target.ship = unit->getShipComponent() != nullptr;
    target.ownedByActivePlayer = unit->isOwnedByActivePlayer();
    if (const UnitCamouflage* camouflage = unit->getCamouflageComponent()) {
        target.hasCamouflage = true;
        target.camouflageType = camouflage->getCamouflageType();
        target.silentRunPaid = camouflage->isSilentRunPaid();
    }
    Player* owner = unit->getPlayer();
    Player* opponent = owner ? owner->getOpponent() : nullptr;
    // True as soon as the opponent of the unit's owner sees one tile of the footprint. Without an
    // opponent, a map or a tile the default stays.
    if (opponent && mMap && unit->getTile()) {
        for (HexTile* covered :
             mMap->getLineTiles(unit->getTile(), unit->getFootprintRadius(), unit->getFacing(), true)) {
            target.inOpponentSight =
                target.inOpponentSight || opponent->seesTile(covered->getMapPositionX(), covered->getMapPositionY());
        }
    }
    return target;
}

// One tick of the sweep: the tiles lit by the previous tick start to fade, then the line is
// sampled at its new angle. With steps of 20 degrees tick 18 reaches 360 and ends the turning;
// tick 19 fades the last tiles and arranges the call of finish.
void SonarComponent::sweepStep() {
    if (!mUnit || !mMap) {
        return;
    }
    mSweepAngle += static_cast<float>(getSweepStep());
    const float length = mMap->getColumnWidth() * static_cast<float>(getSonarRadius());
    HexTile* own = mUnit->getTile();
    const gannet::GNPoint origin = own ? own->getPosition() : mUnit->getPosition();
    float longest = 0.0f;
    for (const auto& [tile, distance] : mSweptTiles) {
        const float seconds = length > 0.0f ? distance / length : 0.0f;
        tile->showColouredArea(kFadeColour, false, 0.0f, seconds);
        longest = std::max(longest, seconds);
    }
    mSweptTiles.clear();
    if (!mSweepActive) {
        if (mSweepDone) {
            runTagged(mUnit,
                      gannet::GNSequence::createWithTwoActions(
                          gannet::GNDelayTime::create(longest),
                          gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&SonarComponent::finish))),
                      kFinishTag);
            // Cleared so that further ticks, which go on until finish stops them, do not arrange
            // finish again.
            mSweepDone = false;
        }
        return;
    }
    const float radians = mSweepAngle * kPi / 180.0f;
    for (float d = 0.0f; d <= length; d += kSweepSpacing) {
        const gannet::GNPoint place =
            mMap->getMapPositionAt(origin.x + std::cos(radians) * d, origin.y + std::sin(radians) * d);
        HexTile* tile = mMap->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
        // Neighbouring samples often fall in the same tile; skipping repeats keeps the distance at
        // which the line entered it. Tiles outside the gathered range stay unlit.
        if (tile && tile != mLastSweptTile && contains(mTilesInRange, tile)) {
            tile->showColouredArea(kSweepColour, true, kSweepOpacity, 0.0f);
            mLastSweptTile = tile;
            mSweptTiles[tile] = d;
        }
    }
    // Tested after drawing, so the line is still shown at the full angle. The end itself is left
    // to the next tick, which fades these tiles first.
    if (mSweepAngle >= 360.0f) {
        mSweepActive = false;
        mSweepDone = true;
        mSweepAngle = 0.0f;
    }
}

void SonarComponent::dropArea() {
    // Fades the mesh out if it is on screen; the fade action also removes it from its parent. This
    // component lets go of it right away, so a new ping can outline a new area meanwhile.
    if (mAreaMesh && mAreaMesh->getParent()) {
        mAreaMesh->runAction(HexTileMesh::createFadeOutAndRemove(mAreaMesh.get(), kFadeSeconds));
    }
    mAreaMesh.reset();
}

// Undoes what start set up. The steps are guarded by their own flags, so it also serves a ping
// that never swept.
void SonarComponent::finish() {
    if (!mUnit) {
        return;
    }
    mSweepActive = false;
    // Keeps the unit alive to the end of this method, while actions are stopped and events run
    // other code.
    gannet::GNRetained<Unit> self(mUnit);
    dropArea();
    mUnit->stopActionByTag(kSweepTag);
    unmarkRange();
    mSweptTiles.clear();
    mLastSweptTile = nullptr;
    if (mInputBlocked) {
        unblockInput();
        mInputBlocked = false;
    }
    if (mReplayMarker) {
        if (HexTile* own = mUnit->getTile()) {
            own->removeMarker(kContactMarker);
        }
        mReplayMarker = false;
    }
    mSound.stop();
    if (mUnit->isOwnedByActivePlayer()) {
        TaskData::send(mUnit, kMovementRangeTask, 1, 0);
    }
    // Sent just when the start was announced, so receivers get the two messages in pairs. The flag
    // is cleared first, so a receiver that ends the ping again sends no second one.
    if (mStartMessageSent) {
        mStartMessageSent = false;
        UnitInteractionMessage ends(kSonarPingEndsEvent, mUnit, nullptr, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&ends);
    }
    // Comes last, so receivers of the closing message still find the ping running.
    mRunning = false;
}

// Decides for each contact tile whether it still needs a marker. With refresh the old marker comes
// off first, so a tile whose unit can now be seen loses it; without refresh nothing happens once
// the contact turns are used up.
void SonarComponent::showContacts(bool refresh) {
    if (!refresh && mContactTurnsLeft < 1) {
        return;
    }
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    for (HexTile* tile : mPingTiles) {
        if (refresh) {
            tile->removeMarker(kContactMarker);
        }
        Unit* unit = tile->getUnit();
        // A unit in plain view needs no marker. Mines and invisible units go on to the checks
        // below, as does an empty tile.
        if (unit && !unit->getMineComponent() && !unit->isInvisible()) {
            continue;
        }
        // Something that cannot move and lies in fog gets no marker when it has no camouflage, or
        // when it has type 1 and the active player has already discovered it.
        if (unit && unit->isHiddenByFog() && unit->getTemplate() && unit->getTemplate()->movements.empty()) {
            UnitCamouflage* camouflage = unit->getCamouflageComponent();
            if (!camouflage || (camouflage->getCamouflageType() == 1 && unit->isDiscoveredBy(active))) {
                continue;
            }
        }
        if (tile->isUnseen(unit)) {
            tile->addMarker(kContactMarker);
        }
    }
}

void SonarComponent::onGameEvent(Message* message) {
    if (!mUnit) {
        return;
    }
    const int32_t id = message->getId();
    // Comes before the owner test, so the outlined area goes away at the end of any player's turn.
    if (id == kTurnEndedEvent) {
        dropArea();
    }
    if (!mUnit->isOwnedByActivePlayer()) {
        return;
    }
    switch (id) {
    case kTurnBeginsEvent:
        mTurnEnded = false;
        // With 2 contact turns a ping's marks survive the first turn's end, which leaves 1, and
        // are shown again at the owner's next turn. That turn's end leaves 0, and the turn after
        // it clears them here.
        if (mContactTurnsLeft < 1) {
            clearContacts();
        } else {
            showContacts(false);
        }
        mStartMessageSent = false;
        break;
    case kTurnEndedEvent:
        mTurnEnded = true;
        if (mContactTurnsLeft > 0) {
            --mContactTurnsLeft;
            for (HexTile* tile : mPingTiles) {
                tile->removeMarker(kContactAtOnceMarker);
            }
        } else {
            clearContacts();
        }
        break;
    case kUnitDeselectedEvent:
        // After the turn has ended a deselection does not bring the markers back; they wait for
        // the next turn to begin.
        if (!mTurnEnded) {
            showContacts(true);
        }
        break;
    default:
        // The remaining events may have moved, revealed or removed a unit on a contact tile, so
        // each marker is judged anew.
        showContacts(true);
        break;
    }
}

} // namespace kestrelmoor

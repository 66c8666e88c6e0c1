/*
 * Gathers a running battle into one save record, writes it to a file, and rebuilds a battle from
 * such a record. Saving asks the players, turn handler, units, missions, triggers, script and
 * recorder for their parts. Restoring hands the parts back in a fixed order: setup, players, map
 * and handlers, units, the managers, disabled components, and last the random seed and the start
 * of play. Later steps look up what earlier ones made, such as units by id. A false result stops
 * at the failing step and leaves what was restored before it in place.
 */
#include "src/scenes/BattleSave.h"

#include "gannet/base/GNArray.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/map/HexMap.h"
#include "src/object/Component.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/AiPlayer.h"
#include "src/players/HumanPlayer.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/hud/MissionManager.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"
#include "src/units/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/DataOutputStream.h"
#include "src/util/DisplayNames.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using gannet::GNArray;

namespace kestrelmoor {

namespace {

// The most gold a side of another device's match file may hold.
constexpr int32_t kMostPeerGold = 10000000;

Player* playerAt(GNArray* players, uint32_t index) {
    // Null comes back for a missing array, an index past the end or an object of another class.
    return players && index < players->count() ? dynamic_cast<Player*>(players->objectAtIndex(index))
                                               : nullptr;
}

// The last computer player in player order owns the computer's blocks.
AiPlayer* computerPlayerOf(GNArray* players) {
    AiPlayer* computer = nullptr;
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* ai = dynamic_cast<AiPlayer*>(playerAt(players, i))) {
            computer = ai;
        }
    }
    return computer;
}

// A match file comes from the other device: what it says of a side is shown or counted here.
void sanitisePeerPlayer(PlayerSaveRecord* saved) {
    saved->name = plainDisplayName(saved->name);
    // A gold of -5 becomes 0 and one of 20000000 becomes 10000000; values between the bounds pass
    // unchanged.
    saved->gold = std::clamp(saved->gold, 0, kMostPeerGold);
    saved->matchGold = std::clamp(saved->matchGold, 0, kMostPeerGold);
}

} // namespace

BattleSave::BattleSave(GameScene* scene) : mScene(scene) {}

void BattleSave::getSaveData(int32_t version, BattleSaveRecord* record) const {
    const GameScene& scene = *mScene;
    const bool online = scene.getGameMode() == GameSetup::kOnlineMatch;
    *record = BattleSaveRecord();
    record->version = version;
    record->levelId = scene.mLevelId;
    record->gameSetup = scene.mGameSetup;
    record->winnerParticipantId = scene.mWinnerParticipantId;
    record->goldPot = scene.mGoldPot;
    record->resultShown = scene.mResultShown;
    GNArray* players = scene.mPlayers.get();
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        Player* player = playerAt(players, i);
        record->players.emplace_back();
        player->getSaveData(&record->players.back());
        if (online) {
            // The other device learns the names from the service, not from the file.
            record->players.back().name = mvutil::Language::getString("T_MULTIPLAYER_PLAYER_UNKNOWN");
            // The participants are listed for online matches only, one for each player and in the
            // same order.
            record->participants.emplace_back(player->getParticipantId(), player->getFaction());
        }
    }
    if (scene.mTurnHandler) {
        scene.mTurnHandler->getSaveData(&record->turns);
    }

    // A std::map is walked by rising key, so the units are written in order of their ids.
    const std::map<int32_t, Unit*> registry = Unit::getUnitRegistry();
    record->unitIdCounter = Unit::getUnitIdCounter();
    record->units.reserve(registry.size());
    record->disabledComponents.reserve(registry.size());
    for (const auto& [unitId, unit] : registry) {
        // A null entry marks an id whose unit is gone. Its placeholder carries the gone health, by
        // which loadUnits knows to register the id without a unit. It adds no entry to
        // disabledComponents, so the two lists can differ in length and are matched by unit id,
        // not by position.
        if (!unit) {
            record->units.emplace_back();
            record->units.back().unitId = unitId;
            record->units.back().health = UnitSaveData::kGoneHealth;
            continue;
        }
        record->units.push_back(unit->getSaveData());
        record->disabledComponents.emplace_back();
        DisabledComponentsSaveRecord& disabled = record->disabledComponents.back();
        disabled.unitId = unitId;
        for (Component* component : unit->getComponents()) {
            // Type and id together are the key by which restoreDisabledComponents finds the
            // component again; one with the type -1 is left out.
            if (!component->isEnabled() && component->getTypeId() != -1) {
                disabled.components.emplace_back(component->getTypeId(), component->getId());
            }
        }
    }
    if (AiPlayer* computer = computerPlayerOf(players)) {
        record->hasComputerPlayer = true;
        // The type of the argument picks the overload: the orders first, then the squads.
        computer->getSaveData(&record->aiOrders);
        computer->getSaveData(&record->aiSquads);
    }
    MissionManager::sharedInstance()->getSaveData(&record->missions);
    TriggerManager::sharedInstance()->getSaveData(&record->triggers);
    if (ScriptManager* script = ScriptManager::sharedInstance()) {
        // The flag tells applySaveData whether a script manager has to be created before the
        // script's part is applied.
        record->hasScript = true;
        script->getSaveData(&record->script);
    }
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    // This comes before the recorder is read, so that the saved recording is the compacted one.
    recorder->compactRotations();
    recorder->getSaveData(&record->recorder);
    if (scene.mHexMap) {
        record->remains = scene.mHexMap->getUnitRemains();
    }
    record->xpTotal = scene.mXpTotal;
    // The seed is stored signed and cast back to unsigned on restoring, which gives the same
    // value, large ones included.
    record->randomSeed = static_cast<int64_t>(getRandomSeed());
}

bool BattleSave::writeFile(const std::string& path, int32_t version, int32_t* size) const {
    // An empty path is not handed to the stream at all and ends in the same error as a stream that
    // could not be created.
    DataOutputStream* stream = path.empty() ? nullptr : DataOutputStream::create(path);
    if (!stream) {
        gannet::gnLogError("GameScene: cannot save the battle to %s", gannet::gnQuotedExcerpt(path).c_str());
        return false;
    }
    BattleSaveRecord record;
    getSaveData(version, &record);
    record.write(stream);
    // The position after the last write is the size of the file, and it has to be read while the
    // stream is still open.
    const int32_t written = stream->tell();
    stream->close();
    // The failure flag is asked after the close, so an error noted while closing counts as well.
    if (written < 0 || stream->hasFailed()) {
        gannet::gnLogError("GameScene: the battle could not be saved to %s",
                           gannet::gnQuotedExcerpt(path).c_str());
        return false;
    }
    // The caller may pass null when the size does not matter; after a failure the value is left
    // untouched.
    if (size) {
        *size = written;
    }
    return true;
}

bool BattleSave::applySaveData(const BattleSaveRecord& record, bool showAi) {
    GameScene& scene = *mScene;
    // restorePlayers appends to this array, so it has to start out empty.
    scene.mPlayers = GNArray::create();
    scene.mSaveVersion = record.version;
    scene.mLevelId = record.levelId;
    // Four fields are taken over one by one; whatever else the scene's setup holds stays as it is.
    scene.mGameSetup.gameMode = record.gameSetup.gameMode;
    scene.mGameSetup.matchMode = record.gameSetup.matchMode;
    scene.mGameSetup.faction = record.gameSetup.faction;
    scene.mGameSetup.startGold = record.gameSetup.startGold;
    scene.mWinnerParticipantId = record.winnerParticipantId;
    scene.mGoldPot = record.goldPot;
    scene.mResultShown = record.resultShown;

    Context* context = getGameContext();
    context->setInt("game.mode", scene.getGameMode());
    if (scene.getGameMode() == GameSetup::kOnlineMatch && scene.mMatch) {
        context->setString("game.tbmp.match.id", scene.mMatch->getMatchId());
    }
    context->setInt("ai.vs", scene.isSinglePlayer() ? 1 : 0);
    context->setInt("ai.show", showAi ? 1 : 0);
    context->setInt("game.tutorial", 0);
    // The state stays 0 while the battle is rebuilt and becomes 1 after startBattle; a failed
    // restore leaves it at 0.
    context->setInt("game.state", 0);

    // The game mode must be set by now, since it decides which class of player is made and how its
    // data is treated.
    if (!restorePlayers(record)) {
        return false;
    }
    // The context gets the list once all players have been accepted, and before the map and
    // handlers are created.
    context->setObject("player.list", scene.mPlayers);
    scene.createMapAndHandlers();
    // The order of the operands is the order of the work: turns, then the HUD, then the units. The
    // first failure skips the rest.
    if (!scene.mHexMap || !scene.mTurnHandler->applySaveData(record.turns) || !scene.createHud() ||
        !restoreUnits(record)) {
        return false;
    }
    // What decides here is whether a computer player was restored, not the record's
    // hasComputerPlayer flag.
    if (AiPlayer* computer = computerPlayerOf(scene.mPlayers)) {
        computer->applySaveData(record.aiOrders);
        computer->applySaveData(record.aiSquads);
    }
    MissionManager::sharedInstance()->applySaveData(record.missions);
    TriggerManager::sharedInstance()->applySaveData(record.triggers);
    if (record.hasScript) {
        // The shared instance used below exists only after a successful create, so a failure ends
        // the restore.
        if (!ScriptManager::create(&scene, true)) {
            return false;
        }
        ScriptManager::sharedInstance()->applySaveData(record.script);
    }
    ActionRecorder::sharedInstance()->applySaveData(record.recorder);
    // The units are looked up by id, so this can run only after restoreUnits. Coming after the
    // units' own data as well, it has the last word on what is disabled.
    restoreDisabledComponents(record);
    for (const UnitRemains& remains : record.remains) {
        scene.mHexMap->restoreUnitRemains(remains);
    }
    scene.mXpTotal = record.xpTotal;
    // Setting the seed after the rebuilding keeps random numbers drawn there from shifting the
    // saved sequence; startBattle already continues from it.
    setRandomSeed(static_cast<uint64_t>(record.randomSeed));

    scene.startBattle();
    scene.mHexMap->resetVisibility();
    context->setInt("game.state", 1);
    scene.announceGameStart(1);
    return true;
}

bool BattleSave::restorePlayers(const BattleSaveRecord& record) {
    GameScene& scene = *mScene;
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    for (size_t i = 0; i < record.players.size(); ++i) {
        // The record is const, so the peer's values are cleaned in a copy.
        PlayerSaveRecord saved = record.players[i];
        if (scene.getGameMode() == GameSetup::kOnlineMatch) {
            sanitisePeerPlayer(&saved);
        }
        Player* player = nullptr;
        // In a single player battle the first player is the human and all later ones are
        // computers; in other modes each player is made as a human.
        if (i > 0 && scene.isSinglePlayer()) {
            player = AiPlayer::createFromSaveData(saved);
        } else {
            player = HumanPlayer::createFromSaveData(saved);
        }
        if (!player) {
            return false;
        }
        if (scene.isSinglePlayer() && i == 0) {
            // The profile's gold replaces the saved amount, so loading an older save does not
            // bring back gold spent since.
            player->setGold(profile->getGold());
            player->raiseXp(profile->getXp());
        } else if (scene.getGameMode() == GameSetup::kOnlineMatch && !player->isComputer() && scene.mMatch) {
            mvutil::TurnbasedMatch* match = scene.mMatch.get();
            const std::string localId = profile->getLocalPlayerId();
            mvutil::MultiplayerParticipant* current = match->getCurrentParticipant();
            // A saved player without a participant id takes the match's current participant,
            // provided that participant is this device's player. On another device's turn the id
            // stays empty and the check at the end refuses the record.
            if (current && player->getParticipantId().empty() && current->getPlayerId() == localId) {
                player->setParticipantId(match->getCurrentParticipantId());
                player->setName(current->getDisplayName());
            }
            // The lookup uses the id that may have been set just above. The name found replaces
            // the placeholder that getSaveData wrote, and only this device's player gets the
            // profile's gold and experience.
            if (mvutil::MultiplayerParticipant* participant =
                    mvutil::MultiplayerManager::sharedInstance()->getParticipant(
                        match->getMatchId(), player->getParticipantId())) {
                player->setName(participant->getDisplayName());
                if (participant->getPlayerId() == localId) {
                    player->setGold(profile->getGold());
                    player->raiseXp(profile->getXp());
                }
            }
        }
        scene.mPlayers->addObject(player);
    }
    // The participants are known only now: an online player may have just taken this device's one.
    GNArray* players = scene.mPlayers.get();
    // An empty winner id means there is no winner to look for; otherwise one of the players must
    // carry it, or the restore fails.
    bool winnerKnown = scene.mWinnerParticipantId.empty();
    for (uint32_t i = 0; i < players->count(); ++i) {
        const std::string& participantId = playerAt(players, i)->getParticipantId();
        winnerKnown = winnerKnown || participantId == scene.mWinnerParticipantId;
        // Online, each player needs a participant id, and none after the first may share the first
        // one's.
        if (scene.getGameMode() == GameSetup::kOnlineMatch &&
            (participantId.empty() || (i > 0 && participantId == playerAt(players, 0)->getParticipantId()))) {
            return false;
        }
    }
    return winnerKnown;
}

bool BattleSave::restoreUnits(const BattleSaveRecord& record) {
    return loadUnits(record.units, record.unitIdCounter);
}

bool BattleSave::loadUnits(const std::vector<UnitSaveData>& records, int32_t unitIdCounter) {
    // Clearing the registry forgets the units registered so far, so it must precede the first
    // spawn.
    Unit::resetRegistry();
    Unit::setUnitIdCounter(unitIdCounter);
    UnitFactory* factory = UnitFactory::sharedInstance();
    // Cargo is paired with its transporter after the loop, because a transporter may come later in
    // the records than what it carries.
    std::vector<std::pair<int32_t, int32_t>> loaded;
    for (const UnitSaveData& saved : records) {
        if (saved.isGone()) {
            // Registering null keeps the id known as gone, so the next save writes its placeholder
            // again.
            Unit::registerUnit(nullptr, saved.unitId);
            continue;
        }
        Unit* unit = factory->spawnUnit(saved.unitId, saved.templateId, saved.playerId, saved.column, saved.row,
                                        saved.squadId, nullptr);
        if (!unit) {
            return false;
        }
        unit->applySaveData(saved);
        // A transporter id of -1 means the unit is not aboard anything.
        if (saved.transporterId != -1) {
            loaded.emplace_back(saved.unitId, saved.transporterId);
        }
    }
    // Loads as accepted so far, cargo to transporter: a pair that would close a circle is dropped.
    std::map<int32_t, int32_t> carriedBy;
    // Climbs from the transporter through its own carriers. With 1 in 2 and 2 in 3 accepted,
    // putting 3 into 1 climbs 1, 2, 3, meets the unit itself and is refused. A unit loaded into
    // itself is caught at the first step.
    const auto closesCircle = [&carriedBy](int32_t unitId, int32_t transporterId) {
        // A chain through n accepted loads has at most n + 1 units, so the bound lets each be
        // looked at once and still ends the loop if the chain should repeat.
        for (int32_t at = transporterId, steps = 0; steps <= static_cast<int32_t>(carriedBy.size()); ++steps) {
            if (at == unitId) {
                return true;
            }
            const auto next = carriedBy.find(at);
            if (next == carriedBy.end()) {
                return false;
            }
            at = next->second;
        }
        return true;
    };
    for (const auto& [unitId, transporterId] : loaded) {
        Unit* unit = Unit::getUnitById(unitId);
        Unit* transporter = Unit::getUnitById(transporterId);
        // A pair with an unknown or gone id is skipped, and the unit stays where it was spawned.
        if (!unit || !transporter) {
            continue;
        }
        TransportComponent* hold = transporter->getTransportComponent();
        if (!hold || closesCircle(unitId, transporterId)) {
            gannet::gnLogWarning("GameScene: unit %d cannot be loaded into unit %d", unitId, transporterId);
            continue;
        }
        // Noted only once accepted, so a refused pair does not count against later ones.
        carriedBy[unitId] = transporterId;
        hold->addUnit(unit);
        unit->setTransporter(transporter);
        // The task goes out last, when the hold and the unit already refer to each other.
        TaskData inside(kLoadedIntoTransporterTask);
        unit->sendTask(&inside);
    }
    return true;
}

void BattleSave::restoreDisabledComponents(const BattleSaveRecord& record) {
    for (const DisabledComponentsSaveRecord& disabled : record.disabledComponents) {
        Unit* unit = Unit::getUnitById(disabled.unitId);
        if (!unit) {
            continue;
        }
        for (const auto& [typeId, id] : disabled.components) {
            for (Component* component : unit->getComponents()) {
                // The search does not stop at a match, so several components with the same type
                // and id are all disabled.
                if (component->getTypeId() == typeId && component->getId() == id) {
                    component->disable();
                }
            }
        }
    }
}

} // namespace kestrelmoor

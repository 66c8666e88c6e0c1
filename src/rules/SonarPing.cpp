/*
 * Walks the swept places in order and turns the enemy ships met there into findings with up to two
 * reports each, one for a reveal and one for an unseen place. The contact list grows during the
 * walk, so an earlier contact can keep a later one from marking a place.
 */
#include "src/rules/SonarPing.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool lists(const std::vector<TilePlace>& places, const TilePlace& place) {
    return std::find(places.begin(), places.end(), place) != places.end();
}

} // namespace

SonarPingOutcome pingSonar(const BattleState& state, const SonarPing& ping) {
    SonarPingOutcome outcome;
    outcome.contactPlaces = ping.contactPlaces;
    const UnitState* sonar = state.getUnit(ping.sonarId);
    const MapState* map = state.getMap();
    if (!sonar || !map) {
        return outcome;
    }
    std::vector<int32_t> handled;
    for (const TilePlace& place : ping.places) {
        const TileState* tile = map->getTile(place.first, place.second);
        if (!tile) {
            continue;
        }
        std::vector<const UnitState*> units = tile->getUnits(state);
        const std::vector<const UnitState*> covering = tile->getFootprintUnits(state);
        units.insert(units.end(), covering.begin(), covering.end());
        for (const UnitState* unit : units) {
            const auto known = ping.targets.find(unit->id);
            if (known == ping.targets.end() || unit->owner == sonar->owner || !known->second.ship ||
                std::find(handled.begin(), handled.end(), unit->id) != handled.end()) {
                continue;
            }
            const SonarTarget& target = known->second;
            if (target.hasCamouflage && target.silentRunPaid) {
                continue;
            }
            SonarFinding finding;
            finding.unitId = unit->id;
            // Only a contact that marks a place puts its unit in handled, which ends further
            // findings for it. When a ship on its own, still unlisted tile is both revealed and
            // unseen, the first report marks the tile and the second carries no place.
            const auto report = [&](SonarReport& made) {
                made.made = true;
                if (!lists(outcome.contactPlaces, place) && map->getTile(unit->column, unit->row)) {
                    made.marksPlace = true;
                    made.place = TilePlace(unit->column, unit->row);
                    outcome.contactPlaces.push_back(made.place);
                    handled.push_back(unit->id);
                }
            };
            // In a replay the active player's own ship is revealed too, but without a report.
            if (target.hasCamouflage && target.inOpponentSight && (!target.ownedByActivePlayer || ping.replayed)) {
                finding.revealed = true;
                if (!target.ownedByActivePlayer) {
                    if (target.camouflageType == 1) {
                        finding.discovered = true;
                        finding.detections = 1;
                    }
                    report(finding.revealReport);
                }
            }
            // A replayed ping skips ships with camouflage here. A kind 1 ship already discovered
            // above reaches 2 detections if it is also unseen; any other unseen ship gets 1.
            if (map->isUnseen(*tile, place.first, place.second, unit) && (!target.hasCamouflage || !ping.replayed)) {
                report(finding.unseenReport);
                ++finding.detections;
            }
            outcome.findings.push_back(finding);
        }
    }
    return outcome;
}

} // namespace kestrelmoor

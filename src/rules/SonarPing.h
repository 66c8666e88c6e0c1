#pragma once

// A sonar's ping on the battle's records: which enemy ships in the swept places come out of camouflage,
// become known to the sonar's side or turn into contacts whose places stay marked. The sonar component
// tells what the records do not hold (ships, camouflage, the sides' sight), plays the outcome in order and
// draws the sweep. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

// What the sonar's component tells of a unit in the swept places.
struct SonarTarget {
    bool ship = false;
    // It can camouflage, whether or not it is now.
    bool hasCamouflage = false;
    // Kind 1 is known to a side that found it once.
    int32_t camouflageType = 0;
    // Paid silent running hides a ship from every sonar.
    bool silentRunPaid = false;
    // The opponent of the ship's side sees one of the places it covers.
    bool inOpponentSight = false;
    bool ownedByActivePlayer = false;
};

struct SonarPing {
    int32_t sonarId = 0;
    // The places swept, in order.
    std::vector<TilePlace> places;
    // Units without an entry are passed over.
    std::map<int32_t, SonarTarget> targets;
    // Contact places kept from earlier pings; a contact adds its unit's place once.
    std::vector<TilePlace> contactPlaces;
    // A ping played again from a recording: its contacts are there already, only the reveals play.
    bool replayed = false;
};

// A contact told to the game, and the place it marked, if any.
struct SonarReport {
    bool made = false;
    bool marksPlace = false;
    TilePlace place;
};

// One ship found, in the order they are met; a ship covering several swept places may be met more than
// once until a contact marks its place.
struct SonarFinding {
    int32_t unitId = 0;
    // Out of camouflage, in the opponent's sight.
    bool revealed = false;
    // Its kind-1 camouflage is known to the sonar's side from now on.
    bool discovered = false;
    SonarReport revealReport;
    // On a place the ship's own view leaves fogged.
    SonarReport unseenReport;
    int32_t detections = 0;
};

struct SonarPingOutcome {
    std::vector<SonarFinding> findings;
    std::vector<TilePlace> contactPlaces;
};

// Nothing without the sonar's record or a map.
SonarPingOutcome pingSonar(const BattleState& state, const SonarPing& ping);

} // namespace kestrelmoor

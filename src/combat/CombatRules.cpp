/*
 * Answers combat questions from the current state of two units and, where needed, one attack; it
 * keeps no state of its own. For damage, gatherDamageTerms collects every input into one
 * DamageTerms and computeDamage turns that into a number. For permission, canAttackUnit goes
 * through the simple refusals, then asks canDamageUnit, and leaves the fire range to the end. That
 * last question is not a pure query: it sends the attacker a task that moves the range markers on
 * the map and replaces the range stored in the attacker's context.
 */
#include "src/combat/CombatRules.h"

#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/map/UnitFogView.h"
#include "src/rules/MapState.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr int32_t kFireRangeForAttack = 2;
constexpr const char* kBunkerCategory = "UNIT_CAT_BUNKER";

bool isMine(const Unit* unit) {
    return unit->getMineComponent() != nullptr;
}

// Gives live map tiles, while footprintPlacesOf gives bare coordinates from the battle's map
// state. Both are empty when there is no map.
std::vector<HexTile*> footprintOf(const Unit* unit, const HexMap* map) {
    return map ? map->getLineTiles(unit->getTile(), unit->getFootprintRadius(), unit->getFacing(), true)
               : std::vector<HexTile*>();
}

// The places the unit's footprint covers on the current map state.
std::vector<TilePlace> footprintPlacesOf(const Unit* unit) {
    std::vector<TilePlace> places;
    if (const MapState* state = getPlayedBattle().getMap()) {
        state->visitLineTiles(unit->getColumn(), unit->getRow(), unit->getFootprintRadius(), unit->getFacing(), true,
                              [&places](int32_t column, int32_t row) {
                                  places.emplace_back(column, row);
                                  return true;
                              });
    }
    return places;
}

const std::string& categoryNameOf(const Unit* unit) {
    // A template that cannot be found is looked up as category -1.
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    return UnitCategories::getName(unitTemplate ? unitTemplate->unitCategory : -1);
}

bool hasUnitOnLayer(const HexTile* tile, int32_t layer) {
    const std::vector<Unit*> units = tile->getUnits();
    return std::any_of(units.begin(), units.end(), [layer](const Unit* unit) { return unit->getLayer() == layer; });
}

// Whether the attacker's fire range, as the attacker's own component stores it, holds the target.
bool isInFireRange(Unit* attacker, const Unit* target, const AbstractAttack& attack) {
    // The attack's id is passed as the index into the attacker's attack list, so the two have to
    // agree. The task is handled before sendTask returns, which is why the context can be read
    // straight afterwards.
    TaskData fireRange(kFireRangeTask, kFireRangeForAttack, attack.getId());
    attacker->sendTask(&fireRange);
    Context* context = attacker->getContext();
    // A missing entry and an object of another type both end up as null here and count as out of
    // range.
    auto* range = context ? dynamic_cast<gannet::GNArray*>(context->getObject("fire.range")) : nullptr;
    if (!range) {
        return false;
    }
    // One tile decides for a target of a single tile, and also for an attack with a chosen tile,
    // whatever the target's size.
    if (target->getFootprintSize() < 2 || attack.getTargetTile()) {
        HexTile* aimed = attack.getTargetTile() ? attack.getTargetTile() : target->getTile();
        return aimed && range->containsObject(aimed);
    }
    // For a larger target one tile in range is enough. If it is submerged and the attacker is not,
    // tiles that also hold a unit on the ground layer do not count: with two of three tiles
    // covered that way, only the third can bring it into range.
    const bool onlyOpenWater = target->getLayer() == kSubmergedLayer && attacker->getLayer() != kSubmergedLayer;
    for (HexTile* tile : footprintOf(target, HexMap::currentMap)) {
        if (range->containsObject(tile) && !(onlyOpenWater && hasUnitOnLayer(tile, kGroundLayer))) {
            return true;
        }
    }
    return false;
}

} // namespace

// Writes to gathered only when it returns true, so a caller must not read it after a false result.
bool gatherDamageTerms(const Unit* attacker, const Unit* target, bool halve, bool randomize, int32_t healthLoss,
                       bool average, DamageTerms* gathered) {
    const AbstractAttack* attack = attacker && target ? attacker->getAttackFor(target) : nullptr;
    if (!attack) {
        return false;
    }
    // The tiles under the units' nodes, which may lie between tiles while they move.
    const MapState* state = getPlayedBattle().getMap();
    // Without a map state both places are (-1, -1) and both tiles null, so the terrain modifiers
    // keep the defaults of DamageTerms.
    const TilePlace attackerPlace = state ? UnitFogView::getPlaceUnderNode(*state, *attacker) : TilePlace(-1, -1);
    const TilePlace targetPlace = state ? UnitFogView::getPlaceUnderNode(*state, *target) : TilePlace(-1, -1);
    const TileState* attackerTile = state ? state->getTile(attackerPlace.first, attackerPlace.second) : nullptr;
    const TileState* targetTile = state ? state->getTile(targetPlace.first, targetPlace.second) : nullptr;

    DamageTerms terms;
    terms.damageFactor = attack->getDamageFactor(target->getUnitCategory());
    terms.baseDamage = attack->getBaseDamage();
    // Terrain does not count for aircraft, neither for their attack here nor for their defence
    // below.
    if (!attacker->getAirplaneComponent() && attackerTile) {
        terms.attackModifier = attackerTile->getAttackModifier();
    }
    if (!target->getAirplaneComponent() && targetTile) {
        terms.defenseModifier = targetTile->getDefenseModifier();
    }
    terms.halve = halve;
    terms.healthWeight = attacker->getDamageModifier();
    terms.maxHealth = attacker->getMaxHealth();
    terms.health = attacker->getHealth();
    terms.healthLoss = healthLoss;
    terms.randomize = randomize;
    terms.average = average;
    terms.bonusLower = UnitCategories::getRandomBonusLower();
    terms.bonusUpper = UnitCategories::getRandomBonusUpper();
    const HexTile* aimed = attack->getTargetTile();
    // Coordinates are compared because the aimed tile is a HexTile and the target's a TileState,
    // two different types. With an area attack aimed at (4, 7), a target on (4, 7) keeps the
    // default area factor and one on (4, 8) gets the splash factor.
    const bool onAimedTile = aimed ? targetTile && targetPlace == TilePlace(aimed->getMapPositionX(),
                                                                           aimed->getMapPositionY())
                                   : !targetTile;
    if (attack->isAreaAttack() && !onAimedTile) {
        terms.areaFactor = attack->getSplashFactor();
    }
    terms.fortified = target->isFortified();
    *gathered = terms;
    return true;
}

int32_t calculateDamageWithHealthLoss(const Unit* attacker, const Unit* target, bool halve, bool randomize,
                                      int32_t healthLoss, bool average) {
    DamageTerms terms;
    if (!gatherDamageTerms(attacker, target, halve, randomize, healthLoss, average, &terms)) {
        return 0;
    }
    // The shared random source is handed over in every case; the randomize and average terms
    // travel with it in the gathered terms.
    return computeDamage(terms, mvutil::defaultRandom());
}

int32_t calculateDamage(const Unit* attacker, const Unit* target, bool halve, bool randomize) {
    return calculateDamageWithHealthLoss(attacker, target, halve, randomize, 0, false);
}

bool canDamageUnit(const Unit* attacker, const Unit* target, const AbstractAttack* attack) {
    if (!attacker || !target) {
        return false;
    }
    if (!attack) {
        attack = attacker->getAttackFor(target);
    }
    if (!attack) {
        return false;
    }
    bool allowed = true;
    if (const AirplaneComponent* airplane = attacker->getAirplaneComponent()) {
        const Player* owner = attacker->getPlayer();
        // An aircraft in the air passes at once; the owner and the turn matter only for a landed
        // one.
        allowed = !airplane->isLanded() || (owner && owner->isComputer() && attacker->isOwnedByActivePlayer());
    }
    // A factor of 0 for the target's category means that the attack cannot hurt it at all.
    return allowed && attack->getDamageFactor(target->getUnitCategory()) > 0.0f;
}

bool isOnSameTiles(const Unit* a, const Unit* b) {
    if (!a || !b) {
        return false;
    }
    if (a->getFootprintSize() < 2 && b->getFootprintSize() < 2) {
        return a->getColumn() == b->getColumn() && a->getRow() == b->getRow();
    }
    // With a larger footprint involved, the unit on the higher layer is the outer one, and on
    // equal layers it is b. The result is true when the outer unit covers every place of the inner
    // one: (2, 3) and (2, 4) lie within (2, 3), (2, 4) and (2, 5), but not the other way round. An
    // inner unit without places counts as covered.
    const bool aOutside = a->getLayer() > b->getLayer();
    const Unit* outer = aOutside ? a : b;
    const Unit* inner = aOutside ? b : a;
    const std::vector<TilePlace> outerPlaces = footprintPlacesOf(outer);
    const std::vector<TilePlace> innerPlaces = footprintPlacesOf(inner);
    return std::all_of(innerPlaces.begin(), innerPlaces.end(), [&outerPlaces](const TilePlace& place) {
        return std::find(outerPlaces.begin(), outerPlaces.end(), place) != outerPlaces.end();
    });
}

bool canAttackUnit(Unit* attacker, const Unit* target, bool checkRange, bool allowHidden,
                   const AbstractAttack* attack) {
    if (!attacker || !target || target->getHealth() < 1 || !target->isAttackable()) {
        return false;
    }
    const TransportComponent* bunker = attacker->getTransportComponent();
    // A bunker fires only with someone inside.
    if (bunker && categoryNameOf(attacker) == kBunkerCategory && bunker->isEmpty()) {
        return false;
    }
    if (!attack) {
        attack = attacker->getAttackFor(target);
    }
    if (!attack) {
        return false;
    }
    // A negative minimum range is what lets an attack hit a unit on the attacker's own tiles.
    if (attack->getMinRange() >= 0 && isOnSameTiles(attacker, target)) {
        return false;
    }
    // The attacker needs a player, but the target does not: a unit without one can be attacked by
    // anybody.
    if (!attacker->getPlayer() || target->getPlayer() == attacker->getPlayer()) {
        return false;
    }
    // Mines may go for invisible units even when the caller does not allow hidden targets.
    if (!allowHidden && target->isInvisible() && !isMine(attacker)) {
        return false;
    }
    const AttackHandlerComponent* handler = attacker->getAttackHandler();
    if (!handler || handler->getAttacksLeft() <= 0 || handler->getAmmo() <= 0 ||
        !canDamageUnit(attacker, target, attack)) {
        return false;
    }
    // A submerged target goes on to the range test even if the caller waived it, since the rule
    // about tiles covered by ground units is applied there.
    if ((!checkRange && target->getLayer() != kSubmergedLayer) || isMine(attacker)) {
        return true;
    }
    return isInFireRange(attacker, target, *attack);
}

} // namespace kestrelmoor

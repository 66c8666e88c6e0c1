/*
 * Fills new action records from the acting unit and answers what the opponent can see of it. A
 * caller starts with recordOf, which leaves the tile at -1, and adds placeAt where the record
 * needs one.
 */
#include "src/players/RecordedActionTypes.h"

#include "src/players/Player.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"

namespace kestrelmoor {

bool recordsTemplate(int32_t type) {
    switch (type) {
    case kAttack:
    case kAreaAttack:
    case kSpawn:
    case kSpawnIntoTransporter:
    case kSpawnWithCargo:
    case kBuild:
    case kRemoval:
    case kTransformation:
        return true;
    default:
        return false;
    }
}

RecordedAction recordOf(int32_t type, const Unit* unit) {
    RecordedAction action;
    action.type = type;
    action.unitId = unit->getId();
    // A rotation record gets -1 here, an attack record the unit's template id.
    action.templateId = recordsTemplate(type) ? unit->getTemplateId() : -1;
    action.squadId = unit->getSquadId();
    return action;
}

void placeAt(RecordedAction* action, const Unit* unit) {
    action->column = unit->getColumn();
    action->row = unit->getRow();
}

bool opponentSeesTileOf(const Unit* unit, int32_t column, int32_t row) {
    Player* opponent = unit->getPlayer() ? unit->getPlayer()->getOpponent() : nullptr;
    // Without a player or an opponent nobody sees the tile.
    return opponent && opponent->seesTile(column, row);
}

bool placedVisibly(const Unit* unit) {
    if (unit->isCamouflaged()) {
        return false;
    }
    // Type 3 camouflage counts as hidden even while the unit does not report itself camouflaged.
    const UnitCamouflage* camouflage = unit->getCamouflageComponent();
    return !camouflage || camouflage->getCamouflageType() != 3;
}

} // namespace kestrelmoor

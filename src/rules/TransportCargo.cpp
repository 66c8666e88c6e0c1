/*
 * Moves units in and out of a transporter by changing two records together: the cargo ids of the
 * transporter and the place of the cargo. checkBoarding only reads, and boardTransport does not
 * call it, so a caller who wants type, room and side respected must ask first. unloadCargo undoes
 * a boarding, while loseCargo reports the losses and leaves the hold's list to its callback.
 */
#include "src/rules/TransportCargo.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool isAboard(const UnitState& transporter, int32_t cargoId) {
    return std::find(transporter.cargo.begin(), transporter.cargo.end(), cargoId) != transporter.cargo.end();
}

} // namespace

BoardingCheck checkBoarding(const BattleState& state, const Boarding& boarding) {
    const UnitState* transporter = state.getUnit(boarding.transporterId);
    const UnitState* cargo = state.getUnit(boarding.cargoId);
    if (!transporter || !cargo) {
        return BoardingCheck::MissingRecord;
    }
    if (transporter == cargo) {
        return BoardingCheck::Itself;
    }
    if (!boarding.takesCargoType) {
        return BoardingCheck::TypeNotCarried;
    }
    // With a capacity of 2, one unit aboard leaves room and two are full; a capacity of 0 takes
    // nobody.
    if (static_cast<int32_t>(transporter->cargo.size()) >= boarding.capacity) {
        return BoardingCheck::Full;
    }
    const bool sameSide = transporter->owner == cargo->owner;
    // Owner 0 stands for no side, so a foreign side gets in only when the transporter has no owner
    // and may be occupied.
    if (!sameSide && !(transporter->owner == 0 && boarding.occupyable)) {
        return BoardingCheck::OtherSide;
    }
    return BoardingCheck::Allowed;
}

BoardingOutcome boardTransport(BattleState& state, const Boarding& boarding) {
    BoardingOutcome outcome;
    UnitState* transporter = state.getUnit(boarding.transporterId);
    UnitState* cargo = state.getUnit(boarding.cargoId);
    if (!transporter || !cargo) {
        outcome.check = BoardingCheck::MissingRecord;
        return outcome;
    }
    if (transporter == cargo) {
        outcome.check = BoardingCheck::Itself;
        return outcome;
    }
    // An id listed twice would outlast its unloading, which erases one occurrence.
    if (isAboard(*transporter, cargo->id)) {
        outcome.check = BoardingCheck::AboardAlready;
        return outcome;
    }
    outcome.boarded = true;
    transporter->cargo.push_back(cargo->id);
    // A place of -1, -1 takes the cargo off the map until unloadCargo gives it a tile again.
    cargo->column = -1;
    cargo->row = -1;
    if (boarding.occupyable) {
        transporter->owner = cargo->owner;
        outcome.bunkerTaken = true;
    }
    return outcome;
}

UnloadingOutcome unloadCargo(BattleState& state, const Unloading& unloading) {
    UnloadingOutcome outcome;
    UnitState* transporter = state.getUnit(unloading.transporterId);
    UnitState* cargo = state.getUnit(unloading.cargoId);
    if (!transporter || !cargo || !isAboard(*transporter, cargo->id)) {
        return outcome;
    }
    outcome.unloaded = true;
    // isAboard has succeeded above, so the search finds an element; erasing the end iterator would
    // be undefined.
    transporter->cargo.erase(std::find(transporter->cargo.begin(), transporter->cargo.end(), cargo->id));
    cargo->column = unloading.column;
    cargo->row = unloading.row;
    if (unloading.occupyable) {
        transporter->owner = 0;
        outcome.bunkerFreed = true;
    }
    if (!unloading.shipTransport) {
        cargo->actionPoints = 0;
        ++cargo->unloadsThisTurn;
        outcome.turnSpent = true;
    }
    return outcome;
}

std::vector<int32_t> loseCargo(BattleState& state, const CarrierLoss& loss,
                               const std::function<void(int32_t cargoId)>& lose) {
    std::vector<int32_t> lost;
    const UnitState* carrier = state.getUnit(loss.carrierId);
    if (!carrier) {
        return lost;
    }
    // The callback may take units out of the hold, which would invalidate iterators into the live
    // list, so the loop walks a copy and asks the live list again before each loss.
    const std::vector<int32_t> aboard = carrier->cargo;
    for (const int32_t id : aboard) {
        UnitState* cargo = state.getUnit(id);
        if (!cargo || !isAboard(*carrier, id)) {
            continue;
        }
        // The health goes before the callback runs, so whoever it informs already reads 0.
        if (loss.cargoHealthLost) {
            cargo->health = 0;
        }
        lost.push_back(id);
        if (lose) {
            lose(id);
        }
    }
    return lost;
}

} // namespace kestrelmoor

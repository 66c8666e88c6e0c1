#pragma once

#include "src/players/AiEvaluation.h"
#include "src/players/Order.h"

namespace kestrelmoor {

class Path;

// The order to bring a squad, or one unit, into an area: each step walks one unit toward the tile the
// planner gave it, within the points the squad may use, and may hand over to an attack when enemies come
// into reach. Main thread only.
class MoveOrder : public Order {
public:
    // Error codes of its steps.
    static constexpr int32_t kCannotAct = 0;
    static constexpr int32_t kNoStepLeft = 1;
    static constexpr int32_t kNoDestination = 2;
    static constexpr int32_t kAllArrived = 5;

    // Autoreleased; null on failure. A move order never names a unit.
    static MoveOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);

    int32_t getOrderType() const override { return kMove; }
    void prepareStep() override;
    bool execute(Unit* unit) override;

    const MovePlan& getPlan() const { return mPlan; }
    int32_t getGroupActionPoints() const { return mGroupActionPoints; }

private:
    Unit* findActingUnit() const;
    bool hasArrived(Unit* acting) const;
    Path* leaderPath(Unit* unit, HexTile* goal, int32_t budget, const AiData* data) const;
    Path* memberPath(Unit* unit, HexTile* goal, const AiData* data) const;
    bool engagesOnTheWay(Unit* unit, const std::vector<Unit*>& squad);
    void unloadFirstCargo(Unit* transporter) const;
    void checkCompletion(Unit* unit, const std::vector<Unit*>& squad);
    bool parentIsAttack() const;

    int32_t mGroupActionPoints = 0;
    MovePlan mPlan;
};

} // namespace kestrelmoor

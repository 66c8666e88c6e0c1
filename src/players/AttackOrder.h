#pragma once

#include "src/object/IGameEventReceiver.h"
#include "src/players/Order.h"

#include <map>
#include <vector>

namespace kestrelmoor {

class AbstractAttack;

// The order to fight the enemies in an area: each step lets one unit attack the best target it can hit,
// sends it closer when nothing is in reach, and completes when the area is clear (or advances into it).
// Besides, the battle's tables through which scripts and defend orders steer the choice of targets. Main
// thread only.
class AttackOrder : public Order, public IGameEventReceiver {
public:
    // A target whose lowest priority is this or less is never attacked.
    static constexpr int32_t kNeverTarget = -100;

    // Autoreleased; null on failure.
    static AttackOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);
    ~AttackOrder() override;

    int32_t getOrderType() const override { return kAttack; }
    void prepareStep() override;
    bool execute(Unit* unit) override;
    void finishStep() override;
    void onGameEvent(Message* message) override;

    std::vector<Unit*> getTargets() const;
    // Ranks the targets for the attacker: the order's own target unit first, then by priority, then the
    // weaker ones it hits at least as hard.
    virtual void sortTargets(Unit* attacker);

    // Priority tables; an absent key reads 0. Template and unit priorities belong to scripts, defend
    // priorities to defend orders.
    static void setTemplatePriority(int32_t templateId, int32_t value);
    static void setUnitPriority(int32_t unitId, int32_t value);
    static void setDefendPriority(int32_t unitId, int32_t value);
    static int32_t getTemplatePriority(int32_t templateId);
    static int32_t getUnitPriority(int32_t unitId);
    static int32_t getDefendPriority(int32_t unitId);
    // The tables themselves, for the save.
    static std::map<int32_t, int32_t>& templatePriorities();
    static std::map<int32_t, int32_t>& unitPriorities();
    static std::map<int32_t, int32_t>& defendPriorities();
    // The scripts' two tables; the defend table stays.
    static void clearScriptPriorities();
    // All three: a new battle, or a load.
    static void clearAllPriorities();
    // The lowest and the highest of the unit's three priorities.
    static int32_t getTargetFloor(const Unit* unit);
    static int32_t getSortKey(const Unit* unit);

private:
    Unit* targetInFireRange(Unit* unit, bool fogAllowed);
    Unit* targetFromList(Unit* unit, bool fogAllowed);
    Unit* nearestEnemyInFireRange(Unit* unit, bool fogAllowed);
    bool groupOutOfReach(Unit* unit, bool alone);
    bool groupInPosition(Unit* unit, bool alone);
    bool hasViableTarget(Unit* unit) const;
    HexTile* areaPoint(const Unit* unit) const;
    void attack(Unit* unit, Unit* target);
    void startOccupying(Unit* unit);
    bool closeInAsGroup(Unit* unit);
    void closeInAlone(Unit* unit, Unit* target, int32_t radius);
    void completeWhenClear(Unit* unit);

    std::vector<gannet::GNRetained<Unit>> mTargets;
    std::vector<Unit*> mDone;
    bool mOccupying = false;
};

// Some unit of another side within radius of centre that one of the attackers (the unit alone, or its whole
// squad) can damage: detectable (detect) or visible, alive, attackable and not excluded by its priorities.
bool hasEnemyInReach(Unit* unit, HexTile* centre, int32_t radius, bool wholeSquad, bool detect);
// An acceptable target of the attacker; fog-hidden ones only when fogAllowed.
bool isAcceptableTarget(Unit* attacker, Unit* target, bool fogAllowed);
// The fire range test of the attack against the target (task 26); no attack against it counts as in range.
bool isInFireRange(Unit* attacker, Unit* target);
// The largest sight range or attack reach over the units.
int32_t squadReach(const std::vector<Unit*>& units);

} // namespace kestrelmoor

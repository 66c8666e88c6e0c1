#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"
#include "src/rules/UnitState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrelmoor {

class AbstractAttack;
class HexTile;
class Unit;

// A unit's attacks, its ammunition and attacks per turn: it chooses the attack for a target, turns taps into
// target previews and attacks, and routes the combat tasks to the attacks. Main thread only.
class AttackHandlerComponent : public Component {
public:
    AttackHandlerComponent() { mTypeId = kAttackHandlerTypeId; }

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void enable() override;
    void disable() override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    // Raises the stock to the attack record's values; an attack already listed is ignored.
    void addAttack(AbstractAttack* attack);
    std::vector<AbstractAttack*> getAttacks() const;
    int32_t getMaxAmmo() const { return mMaxAmmo; }
    int32_t getAmmo() const { return mState->ammo; }
    int32_t getAmmoResupplyStep() const { return mAmmoResupplyStep; }
    int32_t getAttacksLeft() const { return mAttacksLeft; }
    int32_t getAttacksPerTurn() const { return mAttacksPerTurn; }
    // Held between 0 and the maximum; a computer player's unit stays full.
    void setAmmo(int32_t ammo);
    void useAmmo(int32_t count) { setAmmo(mState->ammo - count); }
    void refillAmmo() { mState->ammo = mMaxAmmo; }
    void setAttacksLeft(int32_t attacks) { mAttacksLeft = attacks; }
    void resetAttacksLeft() { mAttacksLeft = mAttacksPerTurn; }
    void useAttack(int32_t count) { mAttacksLeft -= count; }
    bool isAttackMode() const { return mAttackMode; }
    void setAttackMode(bool on) { mAttackMode = on; }
    bool hasAreaAttack() const;
    // Null while the unit has none; owned by the unit's component list.
    AbstractAttack* getCurrentAttack() const { return mCurrentAttack; }
    // templateIndex >= 0 chooses against that template's category (planning); -1 against the target's.
    AbstractAttack* getAttackForTarget(const Unit* target, int32_t templateIndex) const;
    AbstractAttack* getAttackForTile(const HexTile* tile) const;

protected:
    void onUnitTapped(Unit* tapped);
    void onTileTapped(int32_t column, int32_t row);
    void clearButtonFlags();
    void forward(TaskData* task);
    // The in-range attacks for the distances, once per matching distance.
    std::vector<AbstractAttack*> inRangeCandidates(const std::vector<int32_t>& distances) const;
    AbstractAttack* bestAgainstCategory(const std::vector<AbstractAttack*>& candidates, int32_t category) const;
    HexTile* aimTileFor(AbstractAttack* attack, Unit* target) const;

    Unit* mUnit = nullptr;
    AbstractAttack* mCurrentAttack = nullptr;
    std::vector<gannet::GNRetained<AbstractAttack>> mAttacks;
    int32_t mMaxAmmo = 0;
    // The unit's record once the handler has a unit; the ammunition lives there.
    std::shared_ptr<UnitState> mState = std::make_shared<UnitState>();
    int32_t mAmmoResupplyStep = 0;
    int32_t mAttacksPerTurn = 0;
    int32_t mAttacksLeft = 0;
    bool mAttackMode = false;
    bool mContainsAreaAttack = false;
};

} // namespace kestrelmoor

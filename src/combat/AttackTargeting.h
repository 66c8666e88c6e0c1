#pragma once

#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class AbstractAttack;
class HexTile;
class TaskData;
class Unit;

// The player's choice of a target for one attack: the units marked in range, the one chosen by a first tap,
// an area attack's aimed tile with its markers and previews. Held by its attack, which runs the combat once
// a second tap confirms. Main thread only.
class AttackTargeting {
public:
    explicit AttackTargeting(AbstractAttack& attack) : mAttack(attack) {}

    // The tile and its neighbours, which an area attack hits.
    static std::vector<HexTile*> areaTiles(HexTile* tile);
    static void showAreaMarkers(HexTile* tile);
    static void hideAreaMarkers(HexTile* tile);

    bool isMarked(const Unit* unit) const;
    // Marked as in range without the range display's task to the unit.
    void addMarked(Unit* unit) { mMarked.emplace_back(unit); }
    Unit* getSelected() const { return mSelected; }
    void setSelected(Unit* unit) { mSelected = unit; }
    // Marks the units in the attack's fire range that a tap may choose; markAll also marks those the HUD's
    // buttons act on (capture, occupy, another layer).
    void showInRange(bool markAll);
    void selectUnit(Unit* target);
    void selectArea(Unit* target, HexTile* tile);
    void cancel(bool releaseTargetTile);
    void clear(bool keepOwnerPreview);

    // The attack's task handling for the choice.
    void refresh();
    void onButtonOn(int32_t mode);
    void onTap(TaskData* task);
    void onFortifyDone();
    void onCombatOrMoveEnded(TaskData* task);

private:
    void showAreaPreview(Unit* owner, int32_t mark);
    void showCounterPreview(Unit* target);

    AbstractAttack& mAttack;
    std::vector<gannet::GNRetained<Unit>> mMarked;
    gannet::GNRetained<Unit> mSelected;
};

} // namespace kestrelmoor

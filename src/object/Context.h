#pragma once

// The battle's shared state: dotted keys mapped to engine objects, in a tree of contexts. A lookup made
// through a unit's context finds the unit's own keys first and the battle's keys behind them.
//
// Keys the game uses (value class; held in):
//   "game.mode"            Integer: 0 single player against the computer, 1 pass and play, 2 online match
//   (global) "game.state"           Integer: 0 set up or loading, 1 running, 2 ended (global) "game.tutorial"
//   Integer, non-zero in a tutorial level (global) "game.tbmp.match.id"   GNString: id of the online match
//   (global) "ai.vs"                Integer: 1 when "game.mode" is 0, else 0 (global) "ai.show" Integer:
//   whether the computer player's turn is shown (global) "player.list"          GNArray of Player in turn
//   order (global) "active.player"        Player whose turn it is; replaced through updateObject (global)
//   "active.selection"     the selected Unit or null; replaced through updateObject (global)
//   "animation.speed"      Float: time factor of this turn's animations, 0 for none (global)
//   "damage.modifier"      Integer percentage, 100 leaves damage unchanged (global)
//   "aoe.combat"           Integer, -1 while no area combat runs (global)
//   "aoe.initial.attacker" Unit that started the running area combat, or null (global)
//   "aoe.counter.unit"     Unit counter-attacking in the running area combat, or null (global)
//   "cutscene.mode"        Integer, 1 while a mission script runs a cutscene (global)
//   "ai.data"              the computer player's AiData (that player's context)
//   "game.last.tile"       HexTile last chosen (object)
//   "game.clicked.tile"    HexTile just tapped for an interaction (object)
//   "unit.path"            Path planned for the unit, or null (object)
//   "fire.range"           GNArray of HexTile the unit can fire at, or null (object)
//   "movement.range"       GNArray of reachable HexTile, or null (object)
//   "unit.sightrange"      GNArray of HexTile in sight, or null (object)
//   "unit.interactionmode" Integer: -1 without a chosen interaction button, else its id (object)
//   "selection.handled"    Integer 1 once a component has taken the current tap, else null (object)
//   "unit.supplyable.targets", "unit.transportable.targets", "unit.mobile.transporter.targets",
//   "unit.transport.inloadingmode"  Integer counts and modes (object)
//   "transform.sprite", "unload.sprite"  GNString sprite frame names shown on tiles (object)
//   "movement.sound", "movement.end.sound", "attack.sound", "death.sound", "attack.animation"
//                          GNString from the unit's template (object; the constants below)
//   "impact.duration"      Float: seconds the impact animation on the hit unit lasts (object)
//
// Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelmoor {

class Context : public gannet::GNObject {
public:
    // Keys that writers and readers share as one string.
    static constexpr const char* kMovementSound = "movement.sound";
    static constexpr const char* kMovementEndSound = "movement.end.sound";
    static constexpr const char* kAttackSound = "attack.sound";
    static constexpr const char* kDeathSound = "death.sound";
    static constexpr const char* kAttackAnimation = "attack.animation";
    static constexpr const char* kImpactDuration = "impact.duration";

    ~Context() override;

    // Autoreleased; parent may be null (a root).
    static Context* create(Context* parent);

    // A child keeps its parent alive; the parent lists its children without owning them, so a context
    // leaves its parent's list when it dies or moves to another parent.
    void setParent(Context* parent);
    Context* getParent() const { return mParent; }
    const std::vector<Context*>& getChildren() const { return mChildren; }

    // The first context on the way up that holds the key decides, also with a null value; null when none
    // holds it.
    gannet::GNObject* getObject(std::string_view key) const;
    // The deciding value's content when it has the asked class; "", 0 or 0.0 when the key is missing,
    // null or of another class (the walk never goes on past a value of the wrong class).
    std::string getString(std::string_view key) const;
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;

    // Stores in this context only; storing the value already held keeps it alive.
    void setObject(std::string_view key, gannet::GNObject* value);
    void setString(std::string_view key, const std::string& text);
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    // Stores in the first context on the way up that holds the key, else in this one.
    void updateObject(std::string_view key, gannet::GNObject* value);
    // Every value becomes null; the keys stay.
    void releaseValues();

private:
    using Entries = std::map<std::string, gannet::GNRetained<gannet::GNObject>, std::less<>>;

    // The entry that decides a lookup of key from this context, or null.
    const gannet::GNRetained<gannet::GNObject>* findDeciding(std::string_view key) const;
    Context* findHolder(std::string_view key);
    void leaveParent();

    Entries mEntries;
    gannet::GNRetained<Context> mParent;
    std::vector<Context*> mChildren;
};

// The battle's root context, created on the first call after start or after a reset.
Context* getGameContext();
// Empties the root context and lets it go; contexts made under it keep it, with null values.
void resetGameContext();

} // namespace kestrelmoor

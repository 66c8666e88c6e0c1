#pragma once

namespace kestrelmoor {

class HUDComponent;
class Message;
class TaskData;
class Unit;
class UnitTileMarks;

// How the unit overlay answers its unit's tasks and the battle's messages: which group shows, the bob,
// the status panel, the action icons and the tile marks. Made on the spot by the overlay for each task or
// message; it keeps no state of its own. Main thread only.
class HUDReactions {
public:
    explicit HUDReactions(HUDComponent& hud);

    void onTask(TaskData* task);
    void onGameEvent(Message* message);

private:
    void onSelectionChanged(Message* message);
    void onTurnBegins(Message* message);
    void placeAircraftContainer();

    HUDComponent& mHud;
    Unit* mUnit;
    UnitTileMarks& mMarks;
};

} // namespace kestrelmoor

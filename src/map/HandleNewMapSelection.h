#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Unit;

// Turns a tile tapped for the selected unit (task 33) into its next step: the first tap on a reachable
// tile shows the path there, a second tap on the same tile starts the walk; in rotation mode the first tap
// previews the turn and a second one carries it out. Every unit has one. Main thread only.
class HandleNewMapSelection : public Component {
public:
    // What the component shows.
    enum State : int32_t { kNothingShown = 0, kPathShown = 1, kRotationPreviewed = 2 };

    ~HandleNewMapSelection() override;

    // Autoreleased, no name; null without an owner.
    static HandleNewMapSelection* create(GameObject* owner, int32_t priority);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    // Takes the tile-selection marker from the tile of the unit's player's "game.last.tile" and stores the
    // tile at (column, row) there; (0, 0) only takes the marker.
    void updateLastTile(int32_t column, int32_t row);
    // The signed steps the unit turns so that its axis points at the tile; 0 when none are needed or the
    // tile is not one or two steps away in a straight line.
    int32_t rotationStepsTo(const HexTile* tile) const;
    void showPathTo(int32_t column, int32_t row);
    // Drops a shown path (message 19, task 62 to the selection) and forgets the tile.
    void clearSelection();

    int32_t getLastColumn() const { return mLastColumn; }
    int32_t getLastRow() const { return mLastRow; }
    int32_t getPendingSteps() const { return mPendingSteps; }
    int32_t getState() const { return mState; }

private:
    void reset();
    void tapped(int32_t column, int32_t row);
    // Step 4 of a tap: a component of the unit that acted on this tap itself lets it go by once; the
    // components are asked in the unit's order.
    bool passesTapToOffer();
    void dispatchTileMessage(int32_t messageId, int32_t column, int32_t row);
    void dispatchReleasedTile();
    void sendToUnit(int32_t taskId, int32_t param1 = 0, int32_t param2 = 0);

    Unit* mUnit = nullptr;
    int32_t mLastColumn = -1;
    int32_t mLastRow = -1;
    int32_t mPendingSteps = 0;
    int32_t mState = kNothingShown;
    gannet::GNRetained<HexMap> mMap;
};

} // namespace kestrelmoor

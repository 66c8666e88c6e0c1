#pragma once

// What a replay shows of a record: whether the watching player sees it, and where the camera goes for
// it. Main thread only.

#include "src/players/RecordedAction.h"

namespace gannet {
class GNNode;
} // namespace gannet

namespace kestrelmoor {

class HexTile;
class Player;
class Unit;

// The unit is the record's acting unit (may be null).
bool isRecordVisibleTo(Player* viewer, const RecordedAction& action, Unit* unit);
// Whether the camera's pan-pending flag flips before the record plays.
bool flipsReplayCameraPan(const RecordedAction& action, const Unit* unit, const Unit* other, bool panPending);
// Inside the window by the tile's own size.
bool isTileOnScreen(HexTile* tile);
// The camera to the tile between the acting unit and the action's focus, over the seconds.
void panReplayCameraTo(const RecordedAction& action, float seconds);
// The action's tile, else its other unit, else its unit; what the camera moves to.
gannet::GNNode* replayFocusNodeOf(const RecordedAction& action);

} // namespace kestrelmoor

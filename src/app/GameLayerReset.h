#pragma once

// Puts the game layer back to the state of a fresh process: the application delegate's teardown, and
// tests between battles. Main thread only.

namespace kestrelmoor {

// Purges, in this order: the controller manager, the library delegate, the resource manager, the deep
// link handler, the level tables (LevelData::unloadAll), the campaigns, the game context, the profile, the
// sound system, the quest handler and the input manager; then what a battle leaves behind: the
// multiplayer manager, the notification manager, the touch timer, the unit factory, the pause overlay's
// suppression, the reported analytics events, the input block, the unit registry, the fog's change flag;
// and last the user defaults, which are written out when unsaved.
void resetGameLayer();

} // namespace kestrelmoor

#pragma once

// The table of the maps that can be played online: level id to online index, from which a new online
// match's variant is formed. The splash scene fills it. Main thread only.

#include <cstdint>

namespace kestrelmoor {

// Empties the table and enters the online maps.
void fillOnlineGameIds();
// The level's online index, -1 when the level cannot be played online (or before the table is filled).
int32_t getOnlineGameIndex(int32_t levelId);
// The smallest level id with the index, -1 when none has it.
int32_t getOnlineGameLevelId(int32_t index);

} // namespace kestrelmoor

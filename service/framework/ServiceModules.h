#pragma once

namespace mvinternal {

// Registers the game's service modules with their backends and versions, and their plugin registry
// entries. Called once, by the library's start.
void registerServiceModules();

} // namespace mvinternal

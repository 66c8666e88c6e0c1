#pragma once

// The list of libraries and backends the program carries, filled at start-up and by static initialisers
// of backends. Main thread (or static initialisation) only.

#include "service/core/PluginRegistryEntry.h"

#include <vector>

namespace mvutil {

class PluginRegistry {
public:
    // Takes ownership of the entry.
    static void registerPlugin(PluginRegistryEntry* entry);
    // Empty when nothing was registered.
    static std::vector<PluginRegistryEntry*> getPlugins();
    // Deletes every entry and the registry.
    static void clear();
    // Writes the list to the log, a line per entry under a line with their count; nothing when nothing was
    // registered.
    static void dump();
};

} // namespace mvutil

#include "service/core/PluginRegistry.h"

#include "gannet/support/GNLog.h"

#include <string>

namespace mvutil {

namespace {
// Absent until the first registration, which may come from a static initialiser of another file.
std::vector<PluginRegistryEntry*>* registry = nullptr;
} // namespace

void PluginRegistry::registerPlugin(PluginRegistryEntry* entry) {
    if (!registry) {
        registry = new std::vector<PluginRegistryEntry*>();
    }
    registry->push_back(entry);
}

std::vector<PluginRegistryEntry*> PluginRegistry::getPlugins() {
    return registry ? *registry : std::vector<PluginRegistryEntry*>();
}

void PluginRegistry::clear() {
    if (!registry) {
        return;
    }
    for (PluginRegistryEntry* entry : *registry) {
        delete entry;
    }
    delete registry;
    registry = nullptr;
}

void PluginRegistry::dump() {
    if (!registry) {
        return;
    }
    std::string text = "Dump Plugin Registry: " + std::to_string(registry->size()) + "\n";
    for (const PluginRegistryEntry* entry : *registry) {
        text += "    " + entry->getName() + ": Version " + entry->getVersion() + "\n";
    }
    text.pop_back(); // the log ends the line itself
    gannet::GNLog("%s", text.c_str());
}

} // namespace mvutil

/*
 * Copies all three strings into the entry, so the arguments need not outlive the constructor call.
 */
#include "service/core/PluginRegistryEntry.h"

namespace mvutil {

PluginRegistryEntry::PluginRegistryEntry(const std::string& name, const std::string& version,
                                         const std::string& infoTextKey)
    : mName(name), mVersion(version), mInfoTextKey(infoTextKey) {}

} // namespace mvutil

#pragma once

// Typed reads of the service backends' configuration values, kept as texts by key.

#include <map>
#include <string>

namespace mvutil {

// The value under the key, even an empty one; the default when the key is absent.
std::string getStringProperty(const std::string& key, const std::map<std::string, std::string>& values,
                              std::string defaultValue);
// Exactly "true" or "false"; anything else, an empty value or a missing key gives the default.
bool getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        bool defaultValue);

} // namespace mvutil

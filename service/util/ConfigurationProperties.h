#pragma once

// Typed reads of the service backends' configuration values, kept as texts by key.

#include <cstdint>
#include <map>
#include <string>

namespace mvutil {

// The value under the key, even an empty one; the default when the key is absent.
std::string getStringProperty(const std::string& key, const std::map<std::string, std::string>& values,
                              std::string defaultValue);
// Exactly "true" or "false"; anything else, an empty value or a missing key gives the default.
bool getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        bool defaultValue);
// The leading decimal number of the value (white space and a sign before it allowed; 0 without digits,
// the type's limit when too large); the default only when the key is absent.
int32_t getIntegerProperty(const std::string& key, const std::map<std::string, std::string>& values,
                           int32_t defaultValue);
int64_t getLongProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        int64_t defaultValue);
float getFloatProperty(const std::string& key, const std::map<std::string, std::string>& values,
                       float defaultValue);

} // namespace mvutil
